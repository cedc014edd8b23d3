/*
 * Undoes the dispatch of marked documents. CancelSpec sets up the base list, memberConditions
 * limits it to dispatched documents, and BtnUpdateClick passes the marked ones to
 * InstallationWorkflow::cancel and reports the result.
 */
#include "service/UntFixDataQuxiao.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "service/InstallWorkList.h"
#include "service/InstallationWorkflow.h"
#include "widgets/DataGrid.h"

#include <QToolButton>

namespace {
DocumentWorkListSpec CancelSpec()
{
    DocumentWorkListSpec s = InstallWorkListSpec(QStringLiteral("销售员"));
    s.objectName = QStringLiteral("FrmFixDataQuxiao");
    s.caption = QStringLiteral("分派取消");
    s.module = QStringLiteral("安装取消");
    s.layoutKey = QStringLiteral("DBGrid1_FixDataInfoCXQX");
    s.helpLine = QStringLiteral("说明：安装分派取消将删除掉以前派工生成的安装单");
    s.actionName = QStringLiteral("BtnUpdate");
    s.actionCaption = QStringLiteral("安装取消");
    return s;
}
} // namespace

TFrmFixDataQuxiao::TFrmFixDataQuxiao(QWidget* parent) : TFrmDocumentWorkList(CancelSpec(), parent)
{
    connect(BtnAction, &QToolButton::clicked, this, &TFrmFixDataQuxiao::BtnUpdateClick);
}

void TFrmFixDataQuxiao::memberConditions(FilterBuilder& filters) const
{
    filters.add(InstallationWorkflow::dispatched());
}

void TFrmFixDataQuxiao::BtnUpdateClick()
{
    if (!isQueried() || DBGrid1->recordCount() == 0)
        return;
    // The marked list goes to cancel even when it is empty; the answer for that case comes back in
    // the result and is worded by cancelMessage.
    const InstallStepResult result =
        InstallationWorkflow(DM_data->db(), DM_data->LoginUserID, GetTerminalName()).cancel(MarkedInstallDocuments(this));
    ShowMessage(InstallationWorkflow::cancelMessage(result), QStringLiteral("系统提示"),
                result.allDone() ? MsgIcon::Information : MsgIcon::Warning);
    // After a refusal the list is not read again, so the marks stay for another try. Otherwise a
    // new query drops the documents that are no longer dispatched.
    if (result.refusal.isEmpty())
        QueryClick();
}
