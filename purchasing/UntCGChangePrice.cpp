/*
 * Runs the price change form on top of the receipt form's header and lines. Loading copies each
 * line's quantity, price and amount into extra fields, and a typed price then recomputes the new
 * amount and the totals. Saving reads the grid into a request. The difference comes from the pairs
 * PurchasePriceChange builds, and it decides whether a payment is gathered before the save.
 */
#include "purchasing/UntCGChangePrice.h"

#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "purchasing/UntCaigouInDetail.h"
#include "widgets/EditableGrid.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>

#include <array>

namespace {

const QString NewAmount = QStringLiteral("NewAmount");
const QString NewPrice = QStringLiteral("NewPrice");
const QString NewMoneys = QStringLiteral("NewMoneys");

// Text that is no number counts as 0 here, so the grid can still show an amount.
Decimal4 CellDecimal(const GridModel& m, int row, const QString& field)
{
    return Decimal4::parse(m.value(row, m.fieldIndex(field)).toString()).value_or(Decimal4());
}

} // namespace

DocumentEntryConfig TFrmCGChangePrice::entryConfig()
{
    using C = LineColumn;
    DocumentEntryConfig c = kindConfig(sdPurchaseReceipt, QStringLiteral("DBGrid1_CGChangePrice"), {});
    c.headerColumns << QStringLiteral("SonghuoDate");
    c.caption = QStringLiteral("采购调价");
    c.enterRemark = QStringLiteral("进入采购调价");
    // Locks the document as a whole; the two line fields named further down and the remark,
    // enabled in layoutApplied, are the exceptions.
    c.readOnly = true;
    c.steps = StepSave;  // its own button only
    // the family's figures, found by their fields, as the old ones; the new
    // ones before the note
    c.columns = FamilyLineColumns();
    const QList<std::array<QString, 3>> old{
        {QStringLiteral("Amount"), QStringLiteral("原数量"), QStringLiteral("原数量：")},
        {QStringLiteral("SalePrice"), QStringLiteral("原单价"), QString()},
        {QStringLiteral("Moneys"), QStringLiteral("原金额"), QStringLiteral("原金额：")}};
    for (LineColumn& column : c.columns)
        for (const auto& [field, title, sumLabel] : old)
            if (column.field == field) {
                column.title = title;
                column.sumLabel = sumLabel;
            }
    const QList<LineColumn> changed{
        {NewAmount, QStringLiteral("调价数量"), 60, C::Quantity, QStringLiteral("调价数量："), -1},
        {NewPrice, QStringLiteral("新价格"), 70, C::Money},
        {NewMoneys, QStringLiteral("新金额"), 80, C::Money, QStringLiteral("调价金额：")}};
    qsizetype at = 0;
    while (at < c.columns.size() && c.columns.at(at).field != QLatin1String("Notes"))
        ++at;
    // The running index keeps the given order: with the notes at 6, the new columns land at 6, 7
    // and 8 and the notes move to 9. Without a notes column they are appended at the end.
    for (const LineColumn& column : changed)
        c.columns.insert(at++, column);
    // the quantity changed is the old one, so that the amount is the pairs'
    c.editableLineFields = {NewPrice, QStringLiteral("Notes")};
    c.editableLineRules.insert(NewPrice, CellRule::money());
    return c;
}

TFrmCGChangePrice::TFrmCGChangePrice(QWidget* parent)
    : TFrmDocumentCheck<TFrmCaigouIn>({QStringLiteral("采购单号 → "), QStringLiteral("该单号不存在或已经调过价！"),
                                       QStringLiteral("PickPurchaseDocument"), QStringLiteral("5")},
                                      entryConfig(), &EditPurchaseReceiptLine, 1, parent)
{
    setObjectName(QStringLiteral("FrmCGChangePrice"));
    BtnChangeSave = addAction("BtnChangeSave", QStringLiteral("调价保存"));
    connect(BtnChangeSave, &QPushButton::clicked, this, &TFrmCGChangePrice::ChangeSaveClick);
    if (auto* grid = qobject_cast<EditableDataGrid*>(DBGrid1)) {
        // The new amount is computed from its row and never typed: a quantity of 10 at a new price
        // of 4.5 shows 45.
        grid->editableModel()->setDerivedField(NewMoneys, [](const GridModel& m, int row) {
            return QVariant((CellDecimal(m, row, NewPrice) * CellDecimal(m, row, NewAmount)).toString());
        });
        connect(grid->model(), &QAbstractItemModel::dataChanged, this, [this] { showTotals(); });
    }
    m_payment = [](int client, int depart, Decimal4 due) {
        // The price change has no key yet, so the dialog is made with -1 and learns supplier,
        // department and amount from setComingDocument. That has to happen before
        // GatherVoucherInput takes the dialog over.
        auto* dialog = new TFrmCaigouFkInfo(-1, 11);
        dialog->setComingDocument(client, depart, due);
        return GatherVoucherInput(dialog);
    };
}

// approved receipts and returns never re-priced
SqlCondition TFrmCGChangePrice::listCondition() const
{
    // The single dsChecked argument fills both places of %1. The typed number travels as a bound
    // value, while the flag and the kinds are constants written into the text.
    return {QStringLiteral(" where a.InOutFlags & %1 = %1 and a.InOutType in (%2, %3) and a.ChangePriceDate is null "
                           "and a.InOutNo = ?")
                .arg(int(dsChecked))
                .arg(int(sdPurchaseReceipt))
                .arg(int(sdPurchaseReturn)),
            {lookupNumber()}};
}

// by key too, a receipt or a return only: a price change is no source
SqlCondition TFrmCGChangePrice::oneDocumentStatement() const
{
    // A source already re-priced is turned away by the save, which re-reads it under lock.
    return {documentSelect() + QStringLiteral(" where a.InOutRecnum = ? and a.InOutType in (%1, %2)")
                                   .arg(int(sdPurchaseReceipt))
                                   .arg(int(sdPurchaseReturn)),
            {documentKey()}};
}

// the new figures start as the old ones
void TFrmCGChangePrice::loadLines(int key)
{
    // A line of 10 at 5 starts with 10, 5 and 50 as its new figures. Until a price is typed the
    // difference is therefore 0, because unchanged lines give no pair.
    QList<DocumentLine> shown = storedLines(key);
    for (DocumentLine& l : shown) {
        l.extra.insert(NewAmount, l.amount.toString());
        l.extra.insert(NewPrice, l.salePrice.toString());
        l.extra.insert(NewMoneys, (l.amount * l.salePrice).toString());
    }
    lines().setLines(shown);
}

void TFrmCGChangePrice::layoutApplied()
{
    // The base goes first, so that the state of the remark set here is the last word on it.
    // Without a loaded document the remark stays disabled.
    TFrmDocumentCheck<TFrmCaigouIn>::layoutApplied();
    EdtNote->setEnabled(currentKey() > 0);
}

PriceChangeRequest TFrmCGChangePrice::request() const
{
    // Prices stay text as typed, so that the save can refuse one that is no number and name its
    // line.
    PriceChangeRequest r;
    r.sourceKey = currentKey();
    r.note = EdtNote->text().trimmed();
    for (const QVariant& price : typedLineValues(NewPrice))
        r.newPrices << price.toString();
    for (const QVariant& note : typedLineValues(QStringLiteral("Notes")))
        r.notes << note.toString().trimmed();
    return r;
}

Decimal4 TFrmCGChangePrice::difference() const
{
    // Prices and lines are matched by index, so both must be in grid order. A line of 10 going
    // from 5 to 6 gives -50 and +60, a difference of 10.
    const PriceChangeRequest r = request();
    QList<Decimal4> prices;
    for (const QString& p : r.newPrices)
        prices << Decimal4::parse(p).value_or(Decimal4());
    QList<DocumentLine> shown;
    for (int i = 0; i < lines(0).count(); ++i)
        shown << lines(0).at(i);
    return DocumentMoney(PurchasePriceChange::pricePairs(shown, prices, r.notes));
}

void TFrmCGChangePrice::ChangeSaveClick()
{
    // A cell still being edited must hand over its value first, since request() reads the grid. If
    // that fails, nothing is gathered or saved.
    if (!finishLineEditing())
        return;
    runSave(
        0,
        [this] {
            const PurchaseStepSettings settings = PurchaseSteps::settingsOfLogin();
            std::optional<MoneyVoucherInput> payment;
            // gathered before the transaction, so that no lock waits on the cashier
            const Decimal4 due = difference();
            // A negative department id becomes 0, meaning none. If the dialog is closed unsaved,
            // the payment stays empty and the save is still called.
            if (PurchasePriceChange::wantsPayment(settings, due) && m_payment)
                payment = m_payment(ComboSelectedID(CmbClient), std::max(0, ComboSelectedID(CmbDepart)), due);
            return PurchasePriceChange::save(DM_data->db(), request(), settings, payment);
        },
        {}, QStringLiteral("调价成功!"));
}

void ShowPurchasePriceChange(int key, int mode, int modal)
{
    Q_UNUSED(mode);
    Q_UNUSED(modal);  // always modal over the caller
    ShowCheckFormModally<TFrmCGChangePrice>(key);
}
