/*
 * Lets the user enter a store's opening quantities and prices. A query loads all lines of the
 * chosen store's opening record, narrows them in memory by the text and state boxes, and remembers
 * the record in m_pdid. Edits collect in the grid's model until saveEdits passes them to
 * StockOpening::save, either from the save button or from the question asked before a new query
 * replaces them. The store list is filled on first showing, so a store can be chosen only after
 * that.
 */
#include "warehouse/UntStoreInit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/Pickers.h"
#include "warehouse/StockCount.h"
#include "warehouse/UntStorePandian.h"
#include "widgets/EditableGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString OpeningTitle = QStringLiteral("系统提示");
} // namespace

TFrmStoreInit::TFrmStoreInit(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmStoreInit"));
    setCaption(QStringLiteral("库房期初"));

    DBGrid1 = new EditableDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_StoreInit"));
    DBGrid1->setExportTitle(QStringLiteral("期初信息表"));
    // Besides the columns, this shared helper sets the key fields and the editing rules for
    // SRNumber and AvePrice, which is why just the two figures are named here.
    SetCountLineColumns(DBGrid1, {{QStringLiteral("SRNumber"), QStringLiteral("期初数量"), 80},
                                  {QStringLiteral("AvePrice"), QStringLiteral("均价"), 80}});

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    // The toolbar carries no query or save button; those sit in the head with the filters.
    Toolbar->setButtons({Toolbar->BtnSearch, Toolbar->BtnExport, Toolbar->BtnExit});

    auto* head = new QWidget(this);
    auto* grid = new QGridLayout(head);
    grid->setContentsMargins(4, 2, 4, 2);
    auto edit = [head](const QString& name) {
        auto* e = new QLineEdit(head);
        e->setObjectName(name);
        return e;
    };
    SelfCode = edit(QStringLiteral("SelfCode"));
    GoodsName = edit(QStringLiteral("GoodsName"));
    Model = edit(QStringLiteral("Model"));
    CMBStore = StoreChoice(head);
    BtnStore = CountButton(head, QStringLiteral("BtnStore"), QStringLiteral("..."));
    GoodsState = new QComboBox(head);
    GoodsState->setObjectName(QStringLiteral("GoodsState"));
    // The blank first entry is the starting choice, so no state is picked until the user picks
    // one.
    GoodsState->addItems({QString(), QStringLiteral("成品"), QStringLiteral("半成品"), QStringLiteral("样品")});
    grid->addWidget(new QLabel(QStringLiteral("商品编号"), head), 0, 0);
    grid->addWidget(SelfCode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("商品名称"), head), 0, 2);
    grid->addWidget(GoodsName, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("商品型号"), head), 0, 4);
    grid->addWidget(Model, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("库房名称"), head), 1, 0);
    auto* storeCell = new QHBoxLayout;
    storeCell->addWidget(CMBStore, 1);
    storeCell->addWidget(BtnStore);
    grid->addLayout(storeCell, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("状态"), head), 1, 2);
    grid->addWidget(GoodsState, 1, 3);
    BtnQuery = CountButton(head, QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    BtnSave = CountButton(head, QStringLiteral("BtnSave"), QStringLiteral("保存"));
    BtnClose = CountButton(head, QStringLiteral("BtnClose"), QStringLiteral("关闭"));
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {BtnQuery, BtnSave, BtnClose})
        buttons->addWidget(b);
    grid->addLayout(buttons, 1, 5);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar);
    layout->addWidget(head);
    layout->addWidget(DBGrid1, 1);

    connect(BtnStore, &QToolButton::clicked, this, [this] { SelectStore(CMBStore); });
    connect(BtnQuery, &QToolButton::clicked, this, &TFrmStoreInit::QueryClick);
    connect(BtnSave, &QToolButton::clicked, this, &TFrmStoreInit::SaveClick);
    connect(BtnClose, &QToolButton::clicked, this, &TFrmStoreInit::requestClose);
    // Export stays off until a query has put at least one row in the grid.
    Toolbar->setExportEnabled(false);
    ApplyFormSkin(this);
}

void TFrmStoreInit::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // A form can be shown more than once, for instance after being hidden. Filling the list again
    // would drop the store already chosen.
    if (m_prepared)
        return;
    m_prepared = true;
    FillStoresInUse(CMBStore);
}

void TFrmStoreInit::QueryClick()
{
    // 查询 takes no focus: the store typed is resolved as leaving it would
    if (!ResolveTypedCombo(CMBStore))
        return;
    const int store = ComboSelectedID(CMBStore);
    if (store <= 0) {
        ShowMessage(QStringLiteral("请选择库房！"), OpeningTitle, MsgIcon::Warning);
        return;
    }
    // A cell still open is closed first, so that its value is among the changes tested and saved
    // below. If it cannot be closed, the query stops and the user stays in the cell's row.
    if (!DBGrid1->finishEditing())
        return;
    // The question comes only when a record is loaded and has edits. Any answer but yes goes on,
    // and the edits are lost once the new rows arrive.
    if (m_pdid > 0 && DBGrid1->editableModel()->hasChanges()
        && ShowMessage(QStringLiteral("期初数据是否保存？"), OpeningTitle, MsgIcon::Question, MsgButtons::YesNo)
               == IDYES) {
        // A save that fails ends the query, since loading would overwrite the edits just kept for
        // another try.
        if (!saveEdits())
            return;
    }
    const SqlCondition statement = StockOpening::rowsStatement(DM_data->LoginUserID, store);
    // Rows go into a separate model first. If loading fails, the grid, its edits and m_pdid stay
    // as they were.
    GridModel all;
    QSqlError error;
    if (!LoadGridRows(all, DM_data->db(), statement.sql, statement.values, &error)) {
        // Some database errors stand for a refusal with its own wording; an empty text means an
        // ordinary failure, which is logged and shown below.
        if (const QString refusal = StockOpening::rowsRefusal(error); !refusal.isEmpty()) {
            ShowMessage(refusal, OpeningTitle, MsgIcon::Warning);
            return;
        }
        // one box: the database's own message
        AppendErrorRecord(QDateTime::currentDateTime(), error.text(), QStringLiteral("QSqlError"), objectName(),
                          QStringLiteral("QueryClick"), {});
        ShowMessage(error.text(), OpeningTitle, MsgIcon::Error);
        return;
    }
    // The filters work on the loaded lines and are no part of the SQL. Changing a box has no
    // effect until the next query.
    const StockOpening::RowFilter filter{SelfCode->text(), GoodsName->text(), Model->text(), GoodsState->currentText()};
    // Field positions are looked up once, before the loop, instead of once per row.
    const int code = all.fieldIndex(QStringLiteral("SelfCode"));
    const int name = all.fieldIndex(QStringLiteral("GoodsName"));
    const int model = all.fieldIndex(QStringLiteral("Model"));
    const int state = all.fieldIndex(QStringLiteral("GoodsState"));
    std::vector<GridModel::Row> rows;
    for (int r = 0; r < all.recordCount(); ++r) {
        if (!filter.accepts(all.value(r, code).toString(), all.value(r, name).toString(),
                            all.value(r, model).toString(), all.value(r, state).toString()))
            continue;
        // The whole row is copied, not just the visible columns, because saving needs the key
        // fields PDRecNum and PDID.
        GridModel::Row row(all.fields().size());
        for (int f = 0; f < all.fields().size(); ++f)
            row[f] = all.value(r, f);
        rows.push_back(std::move(row));
    }
    // The record number is taken from the unfiltered lines. With 40 lines loaded and none passing
    // the filters, the grid is empty but m_pdid still names the record; it becomes 0 only when the
    // store returns no lines, or the first line's PDID reads as 0.
    m_pdid = all.recordCount() > 0 ? all.value(0, all.fieldIndex(QStringLiteral("PDID"))).toInt() : 0;
    GridModel* shown = DBGrid1->gridModel();
    shown->setRows(all.fields(), std::move(rows));
    // The formats are set after setRows, because they apply to the fields it has just given the
    // model.
    SetFieldFormats(shown, DM_data->DecimalCount);
    Toolbar->setExportEnabled(shown->recordCount() > 0);
}

// Returns true only when the edits are stored and accepted by the model. The success message is
// left to SaveClick, so a save made on the way to a new query stays silent.
bool TFrmStoreInit::saveEdits()
{
    EditableGridModel* model = DBGrid1->editableModel();
    const CountStep step = StockOpening::save(DM_data->db(), m_pdid, model->changes(), DM_data->LoginUserID);
    // the edits stay in the grid for another try
    if (step.status == CountStep::Refused) {
        const QString goods = QStringLiteral("GoodsName");
        // Lines changed by someone else are reported first, then lines that no longer exist, each
        // by goods name; the step's own message is used when neither list has entries.
        ShowMessage(!step.lines.changedElsewhere.isEmpty() ? model->changedRowsText(step.lines, goods)
                    : !step.lines.gone.isEmpty() ? GoneRowsText(QStringLiteral("商品"), model->rowNames(step.lines.gone, goods))
                                                 : step.message,
                    OpeningTitle, MsgIcon::Warning);
        return false;
    }
    if (!step.done()) {
        // The database's text is preferred, and the general message stands in when it is blank.
        const QString reason = step.error.text().trimmed();
        ShowMessage(reason.isEmpty() ? QStringLiteral("保存失败！") : reason, OpeningTitle, MsgIcon::Error);
        return false;
    }
    // Accepting with step.lines ends the pending state of the edits, so the next query does not
    // ask about them again.
    model->acceptChanges(step.lines);
    return true;
}

void TFrmStoreInit::SaveClick()
{
    // Until a query has found a record there is nothing to save to, and the button does nothing.
    if (m_pdid <= 0)
        return;
    if (!DBGrid1->finishEditing())
        return;
    if (saveEdits())
        ShowMessage(QStringLiteral("保存成功！"), OpeningTitle, MsgIcon::Information);
}
