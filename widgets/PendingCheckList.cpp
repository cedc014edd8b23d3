/*
 * Runs a window with a header grid above and the current header's lines below, driven by a
 * PendingListConfig that supplies statement, columns, buttons and callbacks. QueryClick fills the
 * upper grid, and showLines follows the current row, setting the row buttons and loading the
 * lines. CheckClick either runs the configured action or calls approve, reports and logs the
 * outcome, and queries again. As a picker the window emits the chosen row's number and asks to
 * close.
 */
#include "widgets/PendingCheckList.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString PendingTitle = QStringLiteral("系统提示");

void ShowPendingMessage(const QString& text, MsgPurpose purpose)
{
    Tell(purpose, text, PendingTitle);
}
} // namespace

// The fields carry the names that OrderPendingConfig's line query selects, including its computed
// Moneys; a column renamed there must be renamed here too.
QList<GridColumn> PendingLineColumns()
{
    return {{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
            {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
            {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
            {QStringLiteral("Model"), QStringLiteral("型号"), 80},
            {QStringLiteral("Style"), QStringLiteral("规格"), 80},
            {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
            {QStringLiteral("GoodsState"), QStringLiteral("状态"), 50},
            {QStringLiteral("Amount"), QStringLiteral("数量"), 60},
            {QStringLiteral("SalePrice"), QStringLiteral("价格"), 70},
            {QStringLiteral("Moneys"), QStringLiteral("金额"), 80},
            {QStringLiteral("Notes"), QStringLiteral("说明"), 150}};
}

// The parameter is moved away before the body runs, so the body must read m_config. The grid has
// to exist before the toolbar, and the toolbar before the panel, as each is handed to the next.
TFrmPendingCheckList::TFrmPendingCheckList(PendingListConfig config, QWidget* parent)
    : ModuleForm(parent), m_config(std::move(config))
{
    setObjectName(m_config.objectName);
    setCaption(m_config.caption);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(m_config.layoutKey);
    DBGrid1->setExportTitle(m_config.exportTitle);
    DBGrid1->setColumns(m_config.columns);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    DBGridLines = new DataGrid(this);
    DBGridLines->setObjectName(QStringLiteral("DBGridLines"));
    DBGridLines->setColumns(m_config.lineColumns);
    DBGridLines->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnQuery = Toolbar->addButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    const bool acts = bool(m_config.action.run);
    // The button is created even when there is neither an action nor an approval, and then hidden,
    // so other methods can use BtnCheck without a null test.
    BtnCheck = Toolbar->addButton(acts && !m_config.action.objectName.isEmpty() ? m_config.action.objectName
                                                                                : QStringLiteral("BtnCheck"),
                                  acts ? m_config.action.caption : QStringLiteral("立即审核"));
    BtnCheck->setVisible(acts || bool(m_config.approve));
    for (const PendingCommand& command : m_config.commands) {
        QToolButton* button = Toolbar->addButton(command.objectName, command.caption);
        connect(button, &QToolButton::clicked, this, [this, button, run = command.run] {
            if (button->isEnabled())
                run(*this);
        });
        // Only commands with a right or a row rule depend on the current row. They start disabled
        // and are kept for showLines to judge; the others stay enabled and must cope with having
        // no row themselves.
        if (command.right != 0 || command.allowsRow) {
            button->setEnabled(false);
            m_rowCommands.append({button, command});
        }
    }
    BtnTake = Toolbar->addButton(QStringLiteral("BtnTake"), QStringLiteral("选中返回"));
    BtnTake->hide();
    BtnDetail = Toolbar->addButton(QStringLiteral("BtnDetail"), QStringLiteral("单据详情"));
    BtnDetail->setVisible(bool(m_config.showDetail));
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));

    Panel = new TQueryFilterPanel(m_config.filters, this);
    Panel->setTopBar(Toolbar);
    Panel->setExpandedHeight(m_config.panelHeight);
    Panel->setFoldButton(BtnFull);

    StatusTotal = new QLabel(this);
    StatusTotal->setObjectName(QStringLiteral("StatusTotal"));
    StatusTotal->setContentsMargins(4, 2, 4, 4);  // the last line clear of the edge

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGrid1);
    split->addWidget(DBGridLines);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel);
    layout->addWidget(split, 1);
    layout->addWidget(StatusTotal);

    connect(BtnQuery, &QToolButton::clicked, this, &TFrmPendingCheckList::QueryClick);
    connect(BtnCheck, &QToolButton::clicked, this, &TFrmPendingCheckList::CheckClick);
    connect(BtnDetail, &QToolButton::clicked, this, &TFrmPendingCheckList::DetailClick);
    connect(BtnTake, &QToolButton::clicked, this, &TFrmPendingCheckList::TakeClick);
    // This binds to the selection model the grid has now. Qt creates a new one on setModel, so
    // replacing the model later would cut the lines off from the current row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmPendingCheckList::showLines);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmPendingCheckList::gridDoubleClicked);
    ApplyFormSkin(this);
}

// The order matters: the panel is prepared, then the member's defaults are set over it, and the
// optional query comes last so that it already uses them.
void TFrmPendingCheckList::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (m_prepared)
        return;
    m_prepared = true;
    Panel->prepareAtFirstShow(objectName(), m_config.caption);
    if (m_config.panelDefaults)
        m_config.panelDefaults(*Panel);
    // An action needs a row, so its button starts disabled and showLines takes over; an approval
    // button depends on the right alone. This must precede the query below, or it would disable an
    // action the first row had just enabled.
    BtnCheck->setEnabled(!m_config.action.run && HasRight(m_config.approveRight));
    if (m_config.foldedOnShow)
        Panel->setFolded(true);
    if (m_config.queryOnShow)
        QueryClick();
}

int TFrmPendingCheckList::buttonRight() const
{
    return m_config.action.run ? m_config.action.right : m_config.approveRight;
}

// Member conditions come after the panel's and receive the panel too, so they can read its
// controls.
SqlCondition TFrmPendingCheckList::statement() const
{
    return m_config.query.statement([this](FilterBuilder& f) {
        Panel->appendConditions(f);
        if (m_config.memberConditions)
            m_config.memberConditions(*Panel, f);
    });
}

void TFrmPendingCheckList::QueryClick()
{
    // a refused box stands emptied: the rows of what it chose before go
    const bool resolved = Panel->resolveTypedBoxes();
    if (resolved) {
        const SqlCondition s = statement();
        DBGrid1->open(s.sql, s.values);
    } else {
        DBGrid1->gridModel()->clearRows();
    }
    // TakeClick relies on this: a refused box counts as no query, even if an earlier one
    // succeeded.
    m_queried = resolved;
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(0);
    // An empty result may bring no change of the current row and so no signal; the direct call
    // makes sure that old lines and button states go as well.
    showLines();
    StatusTotal->setText(QStringLiteral("合计：") + QString::number(DBGrid1->recordCount()) + QStringLiteral("条"));
}

// Returns 0 when no row is current, so callers treat only positive keys as a row.
int TFrmPendingCheckList::currentKey() const
{
    const GridModel* model = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= model->recordCount())
        return 0;
    return model->value(row, model->fieldIndex(m_config.keyField)).toInt();
}

// Empty when no row is current or when the statement does not select the version field, so approve
// must accept an empty version.
QString TFrmPendingCheckList::currentVersion() const
{
    const GridModel* model = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    const int field = model->fieldIndex(RowVersionField);
    return row < 0 || row >= model->recordCount() || field < 0 ? QString() : model->value(row, field).toString();
}

// A positive key is required in any case. Invalid flags mean the statement has no InOutFlags, and
// the row rule is then passed over: key 15 without flags is decided by the right alone. A right of
// 0 asks for none.
bool TFrmPendingCheckList::commandAllows(const PendingCommand& command, int key, const QVariant& flags)
{
    const bool allowed = key > 0 && (!command.allowsRow || !flags.isValid() || command.allowsRow(flags.toInt()));
    return allowed && (command.right == 0 || HasRight(command.right));
}

void TFrmPendingCheckList::showLines()
{
    const int key = currentKey();
    const GridModel* model = DBGrid1->gridModel();
    const int flagsField = model->fieldIndex(QStringLiteral("InOutFlags"));
    const QVariant flags = key > 0 && flagsField >= 0 ? model->value(DBGrid1->currentIndex().row(), flagsField)
                                                      : QVariant();
    if (m_config.action.run)
        BtnCheck->setEnabled(commandAllows(m_config.action, key, flags));
    for (const auto& [button, command] : std::as_const(m_rowCommands))
        button->setEnabled(commandAllows(command, key, flags));
    // Without a row the line grid is emptied and no statement is sent.
    if (key <= 0)
        DBGridLines->gridModel()->clearRows();
    else
        DBGridLines->open(m_config.linesSql, {key});
}

// The right is asked again at the click, because the button's state may date from an earlier
// moment and double-clicks arrive here too. A right of 0 skips that test.
void TFrmPendingCheckList::CheckClick()
{
    const int key = currentKey();
    if (key <= 0 || !BtnCheck->isEnabled() || (buttonRight() != 0 && !HasRight(buttonRight())))
        return;
    // The action does its own reporting and logging. The list is read again whatever it did, since
    // it returns no result to judge by.
    if (m_config.action.run) {
        m_config.action.run(*this);
        QueryClick();
        return;
    }
    if (!m_config.approve)
        return;
    // The version is the one listed in the grid, not one read afresh, so approve learns which
    // state the operator was looking at.
    const PendingApproval outcome = m_config.approve({key, currentVersion()});
    // A refusal shows approve's own message, a failure only a fixed text. Both leave before the
    // logging and the new query, so the grid keeps its rows.
    switch (outcome.status) {
    case PendingApproval::Refused:
        ShowPendingMessage(outcome.message, MsgPurpose::Refusal);
        return;
    case PendingApproval::Failed:
        ShowPendingMessage(QStringLiteral("审核出错！"), MsgPurpose::Failure);
        return;
    case PendingApproval::Done:
        break;
    }
    write_sys_log(DM_data->LoginUserID, m_config.approvalLogModule, m_config.approvalLogText + outcome.number);
    // A second entry is written only when the approval also posted and a posting text is
    // configured; without a module of its own it goes under the approval's.
    if (outcome.posted && !m_config.postingLogText.isEmpty())
        write_sys_log(DM_data->LoginUserID,
                      m_config.postingLogModule.isEmpty() ? m_config.approvalLogModule : m_config.postingLogModule,
                      m_config.postingLogText + outcome.number);
    ShowPendingMessage(QStringLiteral("审核成功!"), MsgPurpose::Success);
    QueryClick();
}

void TFrmPendingCheckList::DetailClick()
{
    const int key = currentKey();
    if (key > 0 && m_config.showDetail)
        m_config.showDetail(key);
}

// The second argument is the text shown when the operator tries to take a row before a successful
// query.
void TFrmPendingCheckList::setPicking(const QString& numberField, const QString& notQueried)
{
    m_picking = true;
    m_pickField = numberField;
    m_notQueried = notQueried;
    BtnTake->show();
}

// Without a successful query the window refuses and stays open. After one, having no current row
// still emits, with an empty string, and closes, so receivers must expect an empty number.
void TFrmPendingCheckList::TakeClick()
{
    if (!m_queried) {
        ShowPendingMessage(m_notQueried, MsgPurpose::Refusal);
        return;
    }
    const GridModel* model = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    m_taken = row >= 0 && row < model->recordCount()
                  ? model->value(row, model->fieldIndex(m_pickField)).toString().trimmed()
                  : QString();
    emit picked(m_taken);
    requestClose();
}

void TFrmPendingCheckList::gridDoubleClicked()
{
    // A configured command replaces the default routes completely: if it is disabled, the
    // double-click does nothing. It is looked up among the row commands, so it needs a right or a
    // row rule to be found.
    if (!m_config.doubleClickCommand.isEmpty()) {
        for (const auto& [button, command] : std::as_const(m_rowCommands))
            if (command.objectName == m_config.doubleClickCommand && button->isEnabled())
                command.run(*this);
        return;
    }
    // The approval's (or the action's) right guards every way to it.
    if ((m_config.approve || m_config.action.run) && BtnCheck->isEnabled())
        CheckClick();
    else
        DetailClick();
}
