/*
 * Lists the database sessions of this program in a grid and ends the one on the current row. The
 * first show event runs the query through RefreshClick; the refresh button and every confirmed
 * delete run it again, so the total under the grid comes from the same read as the rows.
 * DeleteClick takes the session id from the grid's model and hands it to TerminalSessions, which
 * also supplies the list statement.
 */
#include "shell/UntZhongduan.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "shell/TerminalService.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFrmZhongduan::TFrmZhongduan(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmZhongduan"));
    setCaption(QStringLiteral("在线终端"));

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("TFrmZhongduan"));
    // The title is built from the caption, so setCaption has to run first; here it gives 在线终端表.
    DBGrid1->setExportTitle(caption() + QStringLiteral("表"));
    DBGrid1->setFieldDecimals(0);
    DBGrid1->setColumns({{QStringLiteral("spid"), QStringLiteral("ID"), 60, true},
                         {QStringLiteral("hostName"), QStringLiteral("终端名"), 120, true},
                         {QStringLiteral("login_time"), QStringLiteral("登录时间"), 140, true}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnRefresh = Toolbar->addButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新"));
    BtnDelete = Toolbar->addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    // The toolbar brings its own export button, so this member is just a second pointer to it and
    // no click is connected here.
    BtnExport = Toolbar->BtnExport;
    Toolbar->setButtons({BtnRefresh, BtnExport, BtnDelete, Toolbar->BtnExit});
    connect(BtnRefresh, &QToolButton::clicked, this, &TFrmZhongduan::RefreshClick);
    connect(BtnDelete, &QToolButton::clicked, this, &TFrmZhongduan::DeleteClick);

    StatusPane = new QLabel(QStringLiteral("合计:"), this);
    StatusPane->setObjectName(QStringLiteral("StatusPane"));
    StatusPane->setFrameShape(QFrame::Panel);
    StatusPane->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusPane);
    resize(370, 297);
    ApplyFormSkin(this);
}

void TFrmZhongduan::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // A window can get further show events, for instance when it is hidden and shown again; the
    // flag keeps those from running the query and moving the current row.
    if (m_shown)
        return;
    m_shown = true;
    RefreshClick();
}

void TFrmZhongduan::RefreshClick()
{
    const QString prefix = TerminalSessions::applicationPrefix();
    // The statement takes three parameters, and the same prefix is bound to each.
    DBGrid1->open(TerminalSessions::listStatement(), {prefix, prefix, prefix});
    // Making row 0 current gives DeleteClick a target right after a read. With an empty list there
    // is no current row, and DeleteClick returns without a word.
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(0);
    StatusPane->setText(QStringLiteral("合计:") + QString::number(DBGrid1->recordCount()));
}

void TFrmZhongduan::DeleteClick()
{
    if (!DM_data->RightDelete) {
        ShowMessage(QStringLiteral("没有删除基础资料权限！"), QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    }
    const GridModel* model = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    const int pidField = model->fieldIndex(QStringLiteral("spid"));
    // The question stands last in the chain, so the operator is not asked when no row is current
    // or the result has no spid field (index -1).
    if (row < 0 || row >= model->recordCount() || pidField < 0
        || AskYesNo(QStringLiteral("您是否确定要删除该用户的登录信息？")) != IDYES)
        return;
    QSqlError error;
    const auto outcome = TerminalSessions::end(DM_data->db(), model->value(row, pidField).toInt(), &error);
    // A failed statement is logged with the database's text. Every outcome but Ended then gets the
    // same failure message below.
    if (outcome == TerminalSessions::EndOutcome::Failed)
        AppendErrorRecord(QDateTime::currentDateTime(), error.text(), QStringLiteral("QSqlError"),
                          QStringLiteral("UntZhongduan"), QStringLiteral("BtnDeleteClick"),
                          QStringLiteral("结束终端连接错误！"));
    ShowInfo(outcome == TerminalSessions::EndOutcome::Ended ? QStringLiteral("删除成功!")
                                                            : QStringLiteral("删除出错(不能删除自己)!"));
    // The list is read again after a failure too, since the session may have ended by itself in
    // the meantime.
    RefreshClick();
}

void ShowZhongduan()
{
    ModalHost::show(new TFrmZhongduan, QApplication::activeWindow());
}
