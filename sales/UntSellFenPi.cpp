/*
 * Divides one sale into the goods that go now and the rest, and saves both pieces in one step.
 * Once listCondition has found the sale, showHeader copies its wishes into the fields of the
 * remainder, and layoutApplied opens the fields of the two pieces on an otherwise read-only
 * header. On saving, SplitSaveClick closes the cell being edited, request gathers the controls and
 * the grid into a SplitRequest, and SalesSplit::split works on the database from that alone.
 */
#include "sales/UntSellFenPi.h"

#include "sales/SalesKinds.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "widgets/ColumnLimits.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Ties together the extra line field, its column, its edit rule and the reading in request.
const QString BatchQuantity = QStringLiteral("BCAmount");

// The values must stand in the order of SplitPiece's members. The tick travels separately from the
// date, so a date text goes along even when its tick is off.
SplitPiece PieceOf(const QComboBox* store, const TickedDate* delivery, const TickedDate* installation,
                   const QLineEdit* note)
{
    return {ComboSelectedID(store),        delivery->tick->isChecked(),     delivery->date->text(),
            installation->tick->isChecked(), installation->date->text(), note->text().trimmed()};
}

} // namespace

DocumentEntryConfig TFrmSellFenPi::entryConfig()
{
    using C = LineColumn;
    DocumentEntryConfig c = salesConfig(sdSalesIssue, QStringLiteral("DBGrid1_SellFenPiKd"), {});
    c.caption = QStringLiteral("分批单");
    c.enterRemark = QStringLiteral("进入分批单");
    c.readOnly = true;
    c.steps = StepSave;  // its own button only
    c.lineColumns << BatchQuantity;
    // the family's columns, the batch quantity before the note
    c.columns = FamilyLineColumns();
    // Addresses the quantity column by position, so a column put in before it in FamilyLineColumns
    // would give this title to the wrong one.
    c.columns[7].title = QStringLiteral("原数量");
    // Inserting at size() - 1 lands just before the last column: with ten columns the new one gets
    // index 9 and the note moves to 10.
    c.columns.insert(c.columns.size() - 1, {BatchQuantity, QStringLiteral("本次分批数量"), 90, C::Quantity});
    // The document as a whole is read-only; these two fields are the exceptions.
    c.editableLineFields = {BatchQuantity, QStringLiteral("Notes")};
    c.editableLineRules.insert(BatchQuantity, CellRule::money());
    return c;
}

TFrmSellFenPi::TFrmSellFenPi(QWidget* parent)
    : TFrmDocumentCheck<TFrmSalesDocumentEntry>({QStringLiteral("销售单号 → "), QStringLiteral("该单号不存在或已经分批！"),
                                                 QStringLiteral("PickSalesDocument"), QStringLiteral("5")},
                                                entryConfig(), false, parent)
{
    setObjectName(QStringLiteral("FrmSellFenPi"));
    // the header's store, wishes and remark are this batch's
    const QList<std::pair<QString, QString>> batchLabels{{QStringLiteral("库房名称"), QStringLiteral("本次库房")},
                                                         {QStringLiteral("送货日期"), QStringLiteral("本次送货")},
                                                         {QStringLiteral("安装日期"), QStringLiteral("本次安装")},
                                                         {QStringLiteral("备注"), QStringLiteral("本次备注")}};
    // Labels are matched by their full displayed text, so one reworded in the sales header would
    // keep its plain name here without an error. No new text equals an old one, so a label changes
    // at most once.
    for (QLabel* label : PanelHeader->findChildren<QLabel*>())
        for (const auto& [was, now] : batchLabels)
            if (label->text() == was)
                label->setText(now);
    CMBStore2 = headerCombo("CMBStore2");
    BtnStore2 = headerPicker("BtnStore2");
    Delivery2 = new TickedDate(QStringLiteral("需送货"), QStringLiteral("CBLahuo2"), QStringLiteral("SonghuoDate2"),
                               PanelHeader);
    Installation2 = new TickedDate(QStringLiteral("需安装"), QStringLiteral("CBFix2"), QStringLiteral("FixOrderDate2"),
                                   PanelHeader);
    Note2 = new QLineEdit(PanelHeader);
    Note2->setObjectName(QStringLiteral("Note2"));
    LimitToColumn(Note2, config().headerTable, QStringLiteral("Note"));
    addHeaderField(6, 0, QStringLiteral("剩余库房"), withPicker(CMBStore2, BtnStore2));
    addHeaderField(6, 1, QStringLiteral("剩余送货"), Delivery2->makeLayout());
    addHeaderField(6, 2, QStringLiteral("剩余安装"), Installation2->makeLayout());
    addHeaderField(7, 0, QStringLiteral("剩余备注"), Note2, 4);
    // A failed query for the stores is only logged, and the form still opens.
    try {
        FillScopedCombo(CMBStore2, sckStores);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), metaObject()->className(), QStringLiteral("fillCombos"));
    }
    connect(BtnStore2, &QPushButton::clicked, this, [this] { SelectStore(CMBStore2); });
    BtnSplitSave = addAction("BtnSplitSave", QStringLiteral("保存分批"));
    connect(BtnSplitSave, &QPushButton::clicked, this, &TFrmSellFenPi::SplitSaveClick);
}

// printed, not approved, neither split nor superseded
SqlCondition TFrmSellFenPi::listCondition() const
{
    // Printed and approved are compared in one test: with printed as 2 and approved as 4, flags 2
    // pass, while 0 (unprinted) and 6 (already approved) do not. Only constants are put into the
    // text; the document number is bound to the placeholder.
    return {QStringLiteral(" where a.InOutFlags & %1 = 0 and a.InOutType = %2 and a.InOutFlags & %3 = %4 "
                           "and a.InOutNo = ?")
                .arg(dsSplit | dsSuperseded)
                .arg(int(sdSalesIssue))
                .arg(dsPrinted | dsChecked)
                .arg(int(dsPrinted)),
            {lookupNumber()}};
}

// the remainder starts as the source stands
void TFrmSellFenPi::showHeader(const QSqlRecord* row)
{
    TFrmDocumentCheck<TFrmSalesDocumentEntry>::showHeader(row);
    // A null row means no document: the flags count as 0, so both wishes are shown unticked, and
    // the store, dates and note receive empty values.
    const int flags = row ? row->value(QStringLiteral("YewuFlag")).toInt() : 0;
    ComboShowStoredID(CMBStore2, row ? row->value(QStringLiteral("StoreID")) : QVariant(), {});
    Delivery2->show((flags & yfDelivery) != 0, row ? row->value(QStringLiteral("SonghuoDate")) : QVariant());
    Installation2->show((flags & yfInstallation) != 0, row ? row->value(QStringLiteral("FixOrderDate")) : QVariant());
    Note2->setText(row ? row->value(QStringLiteral("Note")).toString() : QString());
}

void TFrmSellFenPi::layoutApplied()
{
    // The base goes first so that the enabling below has the last word over the layout it applies.
    TFrmDocumentCheck<TFrmSalesDocumentEntry>::layoutApplied();
    const bool shown = currentKey() > 0;
    for (QWidget* w : QList<QWidget*>{CmbStore, BtnStore, Delivery->tick, Installation->tick, EdtNote, CMBStore2,
                                      BtnStore2, Delivery2->tick, Installation2->tick, Note2})
        w->setEnabled(shown);
    // A date can be typed only while a document is shown and its own tick is set.
    for (const TickedDate* d : {Delivery, Installation, Delivery2, Installation2})
        d->date->setEnabled(shown && d->tick->isChecked());
}

SplitRequest TFrmSellFenPi::request() const
{
    SplitRequest r;
    r.key = currentKey();
    r.batch = PieceOf(CmbStore, Delivery, Installation, EdtNote);
    r.remainder = PieceOf(CMBStore2, Delivery2, Installation2, Note2);
    // Quantities and notes are read from the same grid in the same way, so that position i in both
    // lists means the same line.
    for (const QVariant& q : typedLineValues(BatchQuantity))
        r.quantities << q.toString();
    for (const QVariant& note : typedLineValues(QStringLiteral("Notes")))
        r.notes << note.toString().trimmed();
    return r;
}

void TFrmSellFenPi::SplitSaveClick()
{
    // A value still in the cell editor would be missing from the request, so editing is finished
    // first; if that fails, nothing is saved.
    if (!finishLineEditing())
        return;
    // The request is built inside the lambda, when runSave calls it, not when the button handler
    // starts. The map gives runSave the combo that belongs to each of the two store fields.
    runSave(0, [this] { return SalesSplit::split(DM_data->db(), request(), DM_data->LoginUserID); },
            {{QStringLiteral("StoreID"), CmbStore}, {QStringLiteral("StoreID2"), CMBStore2}}, {});
}
