/*
 * Shows the system log in a grid, where it can be queried, exported and, for an operator with
 * DM_data->RightDelete, deleted by selection or cleared. The query dialog gathers an operator, a
 * text and a date range into SysLog::Conditions; the viewer has SysLog turn these, or the default
 * device list, into a statement. Every read goes through openList(), which reports a failure and
 * resets the buttons itself, while after a success the caller runs updateButtons() so that they
 * follow the rows and the right. A deletion reloads the list; clearing by the button empties the
 * grid in place.
 */
#include "shell/usyslog.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"
#include "widgets/SelectList.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace {
// These tags go to LogError with a procedure tag. Several procedure tags, such as
// RzToolButton7Click, differ from the method names here, so search for the text when tracing a
// logged error.
const QString UnitTag = QStringLiteral("usyslog");
const QString QueryUnitTag = QStringLiteral("Usyslog_query");
} // namespace

// ---------------------------------------------------------------- query dialog

TFrm_syslog_query::TFrm_syslog_query(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_syslog_query"));
    setWindowTitle(QStringLiteral("查询条件设置"));

    EdtOperator = new QLineEdit(this);
    EdtOperator->setObjectName(QStringLiteral("EdtOperator"));
    BtnOperator = new QToolButton(this);
    BtnOperator->setObjectName(QStringLiteral("BtnOperator"));
    BtnOperator->setText(QStringLiteral("…"));
    EdtRemark = new QLineEdit(this);
    EdtRemark->setObjectName(QStringLiteral("EdtRemark"));
    auto dateEdit = [this](const char* name, const QDateTime& value) {
        auto* edit = new QDateTimeEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        edit->setDate(value.date());
        return edit;
    };
    // The pickers show dates; the range keeps the time of day it was opened
    // at.  The log rows carry the server's clock, so "now" is the server's.
    const QDateTime now = GetServerDateTime();
    // Opened on the 20th at 14:30, the range runs from the 10th at 14:30 to the 20th at 14:30.
    // Changing a date in a picker leaves both times of day as they are.
    m_fromTime = now.addDays(-10).time();
    m_toTime = now.time();
    DateFrom = dateEdit("DateFrom", now.addDays(-10));
    DateTo = dateEdit("DateTo", now);
    BtnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("返回(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // BtnOK keeps the auto-default a push button has in a dialog, so Enter in a text box confirms
    // and does not cancel.
    BtnCancel->setAutoDefault(false);

    auto* operatorRow = new QHBoxLayout;
    operatorRow->addWidget(EdtOperator);
    operatorRow->addWidget(BtnOperator);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("操作员"), this), 0, 0);
    grid->addLayout(operatorRow, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("操作内容"), this), 1, 0);
    grid->addWidget(EdtRemark, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("操作日期"), this), 2, 0);
    grid->addWidget(DateFrom, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), this), 2, 2);
    grid->addWidget(DateTo, 2, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(BtnOperator, &QToolButton::clicked, this, &TFrm_syslog_query::BtnOperatorClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrm_syslog_query::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A typed text is looked up again on "确定"; a picked one keeps its key until edited.
    connect(EdtOperator, &QLineEdit::textEdited, this, [this] { m_operatorId.clear(); });
    ApplyFormSkin(this);
}

SysLog::Conditions TFrm_syslog_query::conditions() const
{
    // m_operatorId is settled by BtnOKClick, so read this after the dialog was accepted. The id is
    // then either a matched operator or empty for no operator condition.
    return {m_operatorId, EdtRemark->text().trimmed(), QDateTime(DateFrom->date(), m_fromTime),
            QDateTime(DateTo->date(), m_toTime)};
}

void TFrm_syslog_query::BtnOperatorClick()
{
    // The picker and this dialog talk through shared fields of DM_data: the statement and field
    // names go in, the selected key and text come out.
    DM_data->SelectSQL = SysLog::operatorPickerSql();
    DM_data->SelectKeyField = QStringLiteral("C_userid");
    DM_data->SelectTextField = QStringLiteral("C_username");
    // Emptied first, so that a result left from an earlier use of the picker is not taken for a
    // choice made now.
    DM_data->SelectedKey.clear();
    DM_data->SelectedText.clear();
    Tfrm_select list(this);
    if (list.exec() == QDialog::Accepted && !DM_data->SelectedKey.isEmpty()) {
        // setText does not emit textEdited, so the handler that clears m_operatorId on typing does
        // not run here and the picked key survives.
        EdtOperator->setText(DM_data->SelectedText);
        m_operatorId = DM_data->SelectedKey;
    }
}

void TFrm_syslog_query::BtnOKClick()
{
    if (!EdtOperator->text().trimmed().isEmpty()) {
        QSqlError error;
        // A picked key goes before the shown name, because one name may belong to several
        // operators and the key tells them apart.
        const QString typed = m_operatorId.isEmpty() ? EdtOperator->text() : m_operatorId;
        const SysLog::OperatorMatch match = SysLog::matchOperator(DM_data->db(), typed, &error);
        if (match.kind == SysLog::OperatorMatch::Failed) {
            LogError(error, QueryUnitTag, QStringLiteral("RzBitBtn1Click"), QStringLiteral("显示操作员信息！"));
            return;
        }
        // a name that names no one operator is no condition to drop silently:
        // the typed box's rule, the dialog kept to mend it
        if (match.kind != SysLog::OperatorMatch::Found) {
            m_operatorId.clear();
            ShowMessage(match.kind == SysLog::OperatorMatch::Shared ? ComboSharedNameText()
                                                                    : ComboUnknownNameText(QStringLiteral("操作员")),
                        QStringLiteral("系统提示"), MsgIcon::Information);
            EdtOperator->clear();
            EdtOperator->setFocus();
            return;
        }
        // From here on the id stands for what was typed, which is what conditions() hands to the
        // query.
        m_operatorId = match.id;
    } else {
        // A blank box means no operator condition, so an id left from an earlier pick must not
        // remain.
        m_operatorId.clear();
    }
    accept();
}

// ---------------------------------------------------------------- viewer

Tfrm_syslog::Tfrm_syslog(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("frm_syslog"));
    setCaption(QStringLiteral("系统日志"));

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("Tfrm_syslog"));
    DBGrid1->setExportTitle(QStringLiteral("操作日志表"));
    DBGrid1->setFieldDecimals(0);
    // a failed read is told by the form, under its own tags
    DBGrid1->setQuietErrors(true);
    DBGrid1->setColumns({{QStringLiteral("dt_date"), QStringLiteral("操作日期"), 130, true},
                         {QStringLiteral("c_username"), QStringLiteral("操作员"), 90, true},
                         {QStringLiteral("c_menu"), QStringLiteral("操作模块"), 120, true},
                         {QStringLiteral("c_remarks"), QStringLiteral("操作"), 360, true}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setToolTip(QStringLiteral("按CTRL键可多选"));
    // Mouse and wheel events of a scroll area arrive at its viewport, so a filter on the grid
    // itself would not see them there.
    DBGrid1->viewport()->installEventFilter(this);

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnClear = Toolbar->addButton(QStringLiteral("BtnClear"), QStringLiteral("清除"));
    BtnClear->setToolTip(QStringLiteral("清除所有的日志信息"));
    BtnDelete = Toolbar->addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    BtnDelete->setToolTip(QStringLiteral("删除选定的日志信息"));
    BtnQuery = Toolbar->addButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    BtnQuery->setToolTip(QStringLiteral("按输入的条件查询日志"));
    BtnRefresh = Toolbar->addButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新"));
    BtnRefresh->setToolTip(QStringLiteral("重新显示日志信息"));
    // Export and exit are the toolbar's own buttons; this form sets their tooltips and places them
    // in its button order.
    BtnExport = Toolbar->BtnExport;
    BtnExport->setToolTip(QStringLiteral("保存为EXCEL"));
    Toolbar->BtnExit->setToolTip(QStringLiteral("退出该窗口"));
    Toolbar->setButtons({BtnClear, BtnDelete, BtnQuery, BtnRefresh, BtnExport, Toolbar->BtnExit});
    // Erasing and exporting start disabled and are enabled by updateButtons() once a list has been
    // read. If FormShow returns early on an error, they stay disabled.
    for (QToolButton* b : {BtnClear, BtnDelete})
        b->setEnabled(false);
    Toolbar->setExportEnabled(false);

    connect(BtnClear, &QToolButton::clicked, this, &Tfrm_syslog::ClearClick);
    connect(BtnDelete, &QToolButton::clicked, this, &Tfrm_syslog::DeleteClick);
    connect(BtnQuery, &QToolButton::clicked, this, &Tfrm_syslog::QueryClick);
    connect(BtnRefresh, &QToolButton::clicked, this, &Tfrm_syslog::RefreshClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &Tfrm_syslog::updateDeleteButton);
    // clicked alone would miss selections made with the keyboard. The connection belongs to the
    // grid's present selection model, so giving the grid another model would lose it.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Tfrm_syslog::updateDeleteButton);

    // Alt with a letter acts as a button (the letters in either case).
    const std::pair<Qt::Key, QToolButton*> keys[] = {
        {Qt::Key_A, BtnClear}, {Qt::Key_O, BtnDelete},       {Qt::Key_K, Toolbar->BtnExit},
        {Qt::Key_Q, BtnQuery}, {Qt::Key_R, BtnRefresh},      {Qt::Key_I, BtnExport}};
    for (const auto& [key, button] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
        // The shortcuts act only while the focus is within this form, so the same letters can
        // serve other forms in the same window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // A structured binding cannot be captured by a lambda before C++20, hence the plain
        // pointer copy.
        QToolButton* target = button;
        connect(shortcut, &QShortcut::activated, target, [target] {
            if (target->isEnabled())
                target->click();
        });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar);
    layout->addWidget(DBGrid1, 1);
    ApplyFormSkin(this);
}

void Tfrm_syslog::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // The row count check, its question and the first load run once, not at every later show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfrm_syslog::FormShow()
{
    QSqlDatabase db = DM_data->db();
    // Only an operator who may erase the log is offered to clear it.
    if (DM_data->RightDelete) {
        QSqlError error;
        const qint64 count = SysLog::deviceRowCount(db, &error);
        // A negative count reports a failed query, while zero is a valid answer. Returning here
        // leaves the list unopened and the buttons disabled.
        if (count < 0) {
            LogError(error, UnitTag, QStringLiteral("FormShow"), QStringLiteral("检测是否超过了日志报警数目！"));
            return;
        }
        // The order of the conditions matters: the question comes only above the threshold, the
        // rows are cleared only after a yes, and the branch is entered only if clearing fails. A
        // count equal to WarnRowCount asks nothing, and after a no the list opens as usual.
        if (count > SysLog::WarnRowCount
            && AskYesNo(QStringLiteral("系统日志已经超过") + QString::number(SysLog::WarnRowCount)
                        + QStringLiteral("  条，需要清除吗?"))
                   == IDYES
            && !SysLog::clearDeviceRows(db, DM_data->LoginUserID, &error)) {
            LogError(error, UnitTag, QStringLiteral("FormShow"), QStringLiteral("清除所有日志！"));
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = openList(SysLog::deviceList(), QStringLiteral("FormShow"), QStringLiteral("显示所有日志！"));
    QApplication::restoreOverrideCursor();
    if (ok)
        updateButtons();
}

// Runs the statement with its values in the grid. On true the caller still has to call
// updateButtons(); on false the error has been logged and the buttons already reset, so the caller
// just stops.
bool Tfrm_syslog::openList(const SqlCondition& list, const QString& procTag, const QString& note)
{
    if (DBGrid1->open(list.sql, list.values))
        return true;
    // Takes off the wait cursor set by FormShow before the error is reported. Qt ignores a restore
    // when no override cursor is set, as in a call from RefreshClick or at FormShow's own restore
    // afterwards.
    QApplication::restoreOverrideCursor();
    LogError(DBGrid1->lastError(), UnitTag, procTag, note);
    // the grid is empty now: nothing to erase or export
    updateButtons();
    return false;
}

void Tfrm_syslog::updateButtons()
{
    const bool rows = DBGrid1->recordCount() > 0;
    // Clearing needs both rows and the right to delete, while exporting needs rows only.
    BtnClear->setEnabled(rows && DM_data->RightDelete);
    Toolbar->setExportEnabled(rows);
    updateDeleteButton();
}

void Tfrm_syslog::updateDeleteButton()
{
    // Runs on clicks and selection changes and from updateButtons() too, because a reload can
    // change the row count or the selection without a click.
    BtnDelete->setEnabled(DM_data->RightDelete && DBGrid1->recordCount() > 0
                          && DBGrid1->selectionModel()->hasSelection());
}

void Tfrm_syslog::RefreshClick()
{
    // This opens the default device list again, so the conditions of an earlier query are dropped.
    if (openList(SysLog::deviceList(), QStringLiteral("Timer1Timer"), QStringLiteral("刷新日志信息！")))
        updateButtons();
}

void Tfrm_syslog::QueryClick()
{
    std::optional<SysLog::Conditions> conditions;
    // A provider, when set, takes the dialog's place and may likewise return no conditions.
    if (m_queryProvider) {
        conditions = m_queryProvider();
    } else {
        TFrm_syslog_query dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            conditions = dialog.conditions();
    }
    // A cancelled dialog does not stop the method: queryList() then gets a null pointer and the
    // list is read all the same. The pointer refers to the local optional, which outlives the
    // call.
    if (!openList(SysLog::queryList(conditions ? &*conditions : nullptr), QStringLiteral("RzToolButton7Click"),
                  QStringLiteral("查询日志信息！")))
        return;
    updateButtons();
    if (DBGrid1->recordCount() == 0)
        ShowInfo(QStringLiteral("没有满足条件的记录！"));
}

void Tfrm_syslog::DeleteClick()
{
    // The right is tested in the slot as well, so it does not rest on the button being disabled.
    if (!DM_data->RightDelete)
        return;
    const GridModel* model = DBGrid1->gridModel();
    // i_id is not among the displayed columns, so it is found by field name; a negative index
    // means the result has no such field.
    const int idField = model->fieldIndex(QStringLiteral("i_id"));
    // selectedRows() gives one index per row, and only for rows selected across their full width,
    // which the SelectRows behaviour ensures.
    QModelIndexList selected = DBGrid1->selectionModel()->selectedRows();
    const int current = DBGrid1->currentIndex().row();
    // The question stands last, so it is asked only when there is a current row, a selection and
    // an id field to delete by.
    if (idField < 0 || current < 0 || selected.isEmpty()
        || AskYesNo(QStringLiteral("您确定要删除您选定的日志信息吗?")) != IDYES)
        return;
    // The ids are gathered before anything is removed, because row numbers lose their meaning once
    // the list is reloaded. Three selected rows give three ids in a single removeRows() call.
    QList<qint64> ids;
    for (const QModelIndex& index : selected)
        ids << model->value(index.row(), idField).toLongLong();
    QSqlError error;
    if (!SysLog::removeRows(DM_data->db(), ids, DM_data->LoginUserID, &error)) {
        LogError(error, UnitTag, QStringLiteral("RzToolButton5Click"), QStringLiteral("删除您选定的日志信息！"));
        return;
    }
    // The reload shows the default device list, even if the deleted rows were chosen from a query
    // result.
    RefreshClick();
}

void Tfrm_syslog::ClearClick()
{
    if (!DM_data->RightDelete || DBGrid1->recordCount() == 0
        || AskYesNo(QStringLiteral("您确定要清除所有的日志信息吗?")) != IDYES)
        return;
    QSqlError error;
    // This button uses clearAll(), whereas the warning in FormShow uses clearDeviceRows(); do not
    // merge the two.
    if (!SysLog::clearAll(DM_data->db(), DM_data->LoginUserID, &error)) {
        LogError(error, UnitTag, QStringLiteral("RzToolButton3Click"), QStringLiteral("清除所有的日志信息！"));
        return;
    }
    // The grid is emptied without a new read, so rows logged in the meantime appear only after a
    // refresh or query. updateButtons() then disables clearing, deleting and exporting.
    DBGrid1->gridModel()->clearRows();
    updateButtons();
}

bool Tfrm_syslog::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel moves the current record one row instead of scrolling.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::Wheel) {
        const int count = DBGrid1->recordCount();
        // With no rows the upper bound would be -1, below the lower bound 0, and std::clamp is
        // undefined for such a range.
        if (count > 0) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            const int row = DBGrid1->currentIndex().row();
            // One event moves one row, however large its delta. In a list of 50 rows, wheeling
            // down from row 10 gives 11 and wheeling up gives 9; at row 0, up yields -1, clamped
            // to 0, so nothing moves. With no current row, -1 becomes 0 in either direction.
            const int next = std::clamp(delta < 0 ? row + 1 : row - 1, 0, count - 1);
            if (delta != 0 && next != row)
                DBGrid1->setCurrentRow(next);
        }
        // The wheel event is consumed even when no row changes, so the view does not scroll by
        // itself at the ends of the list or on a purely horizontal turn.
        return true;
    }
    return ModuleForm::eventFilter(watched, event);
}
