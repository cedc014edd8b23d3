/*
 * Shows the material lines of one production order and books the quantities typed on them. One
 * dialog class serves all four steps, with its captions, columns and layout key taken from the
 * step's traits. Loading an order runs the query of MaterialMovement into the grid; the action
 * button collects the rows as entries, hands them to save and either closes the dialog or shows
 * why nothing was booked. The functions at the end each open the form of one step.
 */
#include "production/MaterialMovementForms.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "widgets/EditableGrid.h"
#include "widgets/ListToolbar.h"
#include "widgets/UntDingwei.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

OrderBoundSpec specOf(const MaterialMoveTraits& t)
{
    OrderBoundSpec s;
    // The step's number keeps the names apart: issue, with kind 1, becomes FrmMaterial1.
    s.objectName = QStringLiteral("FrmMaterial%1").arg(int(t.kind));
    s.caption = t.caption();
    s.actionCaption = t.saveCaption();
    return s;
}

GridColumn movementColumn(const char* field, const QString& title, int width)
{
    return {QString::fromLatin1(field), title, width};
}

QList<GridColumn> columnsOf(const MaterialMoveTraits& t)
{
    QList<GridColumn> c{movementColumn("SelfCode", QStringLiteral("辅料编号"), 100), movementColumn("GoodsName", QStringLiteral("辅料名称"), 120),
                        movementColumn("Model", QStringLiteral("型号"), 80),         movementColumn("Style", QStringLiteral("规格"), 80),
                        movementColumn("Unit", QStringLiteral("单位"), 40),          movementColumn("GoodsState", QStringLiteral("状态"), 50),
                        movementColumn("Amount", QStringLiteral("需要数量"), 60),    movementColumn("ZBAmount", QStringLiteral("已备数量"), 60),
                        movementColumn("LYAmount", QStringLiteral("已领数量"), 60),  movementColumn("SYAmount", QStringLiteral("已用数量"), 60),
                        movementColumn("TJAmount", QStringLiteral("已退数量"), 60)};
    // The same flag decides whether linesSql selects YuAmount, so the column and its field come
    // and go together.
    if (t.showsHeld)
        c << movementColumn("YuAmount", QStringLiteral("剩余数量"), 60);
    c << movementColumn("CYAmount", t.openTitle, 60) << movementColumn("BCAmount", t.quantityTitle(), 70)
      << movementColumn("Notes", QStringLiteral("说明"), 150) << movementColumn("SalePrice", QStringLiteral("价格"), 70)
      << movementColumn("Moneys", QStringLiteral("金额"), 80);
    return c;
}

} // namespace

TFrmMaterialMovement::TFrmMaterialMovement(TMaterialMoveType kind, QWidget* parent)
    : TFrmOrderBoundDialog(specOf(MaterialMoveTraitsOf(kind)), parent), m_traits(MaterialMoveTraitsOf(kind))
{
    DBGrid1 = new EditableDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(m_traits.layoutKey);
    const QList<GridColumn> columns = columnsOf(m_traits);
    DBGrid1->setColumns(columns);
    // Without a data module the grid gets -1 in place of the configured number of decimals.
    DBGrid1->setFieldDecimals(DM_data ? DM_data->DecimalCount : -1);
    EditableGridModel* model = DBGrid1->editableModel();
    model->setKeyFields({QStringLiteral("RecNum")});
    model->setSavedTable(QStringLiteral("MadeChangeStuff"));
    model->setEditableField(QStringLiteral("BCAmount"), CellRule::money());
    model->setEditableField(QStringLiteral("Notes"));
    // Positions are looked up by field name because the optional YuAmount column shifts them:
    // BCAmount is at position 13 with it and 12 without it.
    QList<int> typed;
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).field == QStringLiteral("BCAmount") || columns.at(c).field == QStringLiteral("Notes"))
            typed << c;
    DBGrid1->highlightColumns(typed);
    setLowerPart(DBGrid1);

    PopupLines = addGridPopup(DBGrid1);
    PopupLines->setObjectName(QStringLiteral("PopupLines"));

    LblCount = addStatusPane("LblCount");
    LblAmount = addStatusPane("LblAmount");
    LblDone = addStatusPane("LblDone");
    LblOpen = addStatusPane("LblOpen");
    // Has to follow the creation of the grid and the four panes, since it reads the one and writes
    // the others.
    showTotals();
}

void TFrmMaterialMovement::orderLoaded()
{
    // The settings are read afresh here and again on saving, so the saving step applies the
    // parameters in force at that moment.
    const MaterialMovement step(DM_data->db(), m_traits.kind, MaterialMoveSettings::fromLogin());
    DBGrid1->open(step.linesSql(), {orderKey()});
    showTotals();
}

void TFrmMaterialMovement::showTotals()
{
    const GridModel* m = DBGrid1->gridModel();
    LblCount->setText(QStringLiteral("合计：") + QString::number(m->recordCount()));
    LblAmount->setText(QStringLiteral("需要数量：") + m->total(QStringLiteral("Amount")).toShortString());
    // The field is put together from the step's prefix, so for issue, with LY, this pane totals
    // LYAmount.
    LblDone->setText(m_traits.doneTitle + QStringLiteral("：")
                     + m->total(m_traits.column + QStringLiteral("Amount")).toShortString());
    LblOpen->setText(m_traits.openTitle + QStringLiteral("：") + m->total(QStringLiteral("CYAmount")).toShortString());
}

// Returns an entry for every row, typed on or not; save sorts out those with nothing to book.
QList<MaterialMoveEntry> TFrmMaterialMovement::typedEntries() const
{
    QList<MaterialMoveEntry> entries;
    const GridModel* m = DBGrid1->gridModel();
    const int rec = m->fieldIndex(QStringLiteral("RecNum"));
    const int quantity = m->fieldIndex(QStringLiteral("BCAmount"));
    const int notes = m->fieldIndex(QStringLiteral("Notes"));
    for (int row = 0; row < m->recordCount(); ++row) {
        const QVariant typed = m->value(row, quantity);
        // A null cell gives a default Decimal4, but text that cannot be parsed gives an invalid
        // one. This keeps a typing error apart from a blank cell, so that save can refuse it.
        entries.append({m->value(row, rec).toInt(),
                        typed.isNull() ? Decimal4() : Decimal4::parse(typed.toString()).value_or(Decimal4::invalid()),
                        m->value(row, notes).toString()});
    }
    return entries;
}

void TFrmMaterialMovement::ActionClick()
{
    // finishEditing comes before the rows are read, so that a quantity still in the cell editor is
    // not missed; if it fails, nothing is saved.
    if (orderKey() <= 0 || !DBGrid1->finishEditing())
        return;
    MaterialMovement step(DM_data->db(), m_traits.kind, MaterialMoveSettings::fromLogin());
    const StepOutcome out = step.save(orderKey(), typedEntries());
    if (out.done()) {
        ShowMessage(m_traits.successText(), QStringLiteral("系统提示"), MsgIcon::Information);
        requestClose();
        return;
    }
    // Only failures are logged. A refusal is an ordinary answer to the user, and the dialog stays
    // open after both, with the typed quantities still there.
    if (out.status == StepOutcome::Failed)
        LogIgnoredError(out.error, QStringLiteral("TFrmMaterialMovement.save"), out.message);
    // The outcome does not say which refusal it is, so the text is compared; save takes it from
    // the same emptyMessage(), which keeps the two equal.
    const bool empty = out.message == m_traits.emptyMessage();
    ShowMessage(out.message, empty ? QStringLiteral("提示") : QStringLiteral("系统提示"), MsgIcon::Information);
}

namespace {
template <class Form>
void showStep(int orderKey)
{
    // Creates a new form for each call, so Form must be constructible without arguments.
    TFrmOrderBoundDialog::showFor(new Form, orderKey);
}
} // namespace

void ShowMaterialPreparation(int orderKey, int modal)
{
    Q_UNUSED(modal);  // always modal: no tab is touched
    showStep<TFrmMadeBeiLiao>(orderKey);
}

void ShowMaterialIssue(int orderKey, int modal)
{
    // The parameter is accepted and ignored, which gives the four entry points one signature.
    Q_UNUSED(modal);
    showStep<TFrmMadeLingLiao>(orderKey);
}

void ShowMaterialUse(int orderKey, int modal)
{
    Q_UNUSED(modal);
    showStep<TFrmMadeJinLiao>(orderKey);
}

void ShowMaterialReturn(int orderKey, int modal)
{
    Q_UNUSED(modal);
    showStep<TFrmMadeTuiLiao>(orderKey);
}
