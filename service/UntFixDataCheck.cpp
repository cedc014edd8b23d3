/*
 * Lists the sales documents that await approval for installation and approves the marked ones. The
 * base class does the querying and marking from the ApprovalSpec settings, memberConditions
 * narrows the list, and BtnUpdateClick passes the marked documents to InstallationWorkflow and
 * then queries again.
 */
#include "service/UntFixDataCheck.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "service/InstallWorkList.h"
#include "service/InstallationWorkflow.h"
#include "widgets/DataGrid.h"

#include <QToolButton>

namespace {
DocumentWorkListSpec ApprovalSpec()
{
    // Starts from the settings shared by the installation work lists; the lines below replace what
    // differs here.
    DocumentWorkListSpec s = InstallWorkListSpec(QStringLiteral("责任人销售员"));
    s.objectName = QStringLiteral("FrmFixDataCheck");
    s.caption = QStringLiteral("安装审批");
    s.layoutKey = QStringLiteral("DBGrid1_FixDataInfoCX");
    s.helpLine = QStringLiteral("说明：1.在安装信息需要修改可以在销售特权修改中修改 "
                                "2.一单需要多次安装的可以开分批单进行拆分单据");
    s.actionName = QStringLiteral("BtnUpdate");
    s.actionCaption = QStringLiteral("安装批准");
    return s;
}
} // namespace

TFrmFixDataCheck::TFrmFixDataCheck(QWidget* parent) : TFrmDocumentWorkList(ApprovalSpec(), parent)
{
    connect(BtnAction, &QToolButton::clicked, this, &TFrmFixDataCheck::BtnUpdateClick);
}

void TFrmFixDataCheck::memberConditions(FilterBuilder& filters) const
{
    // Parameter 48 is asked for whenever the conditions are built, not kept in the form.
    filters.add(InstallationWorkflow::awaitingApproval(GetSysParam(48)));
}

void TFrmFixDataCheck::BtnUpdateClick()
{
    // Without a query or any rows there is nothing to approve, so the click is ignored without a
    // message.
    if (!isQueried() || DBGrid1->recordCount() == 0)
        return;
    const QList<InstallDocumentRef> documents = MarkedInstallDocuments(this);
    if (documents.isEmpty()) {
        ShowMessage(QStringLiteral("请选择单据后操作！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    const InstallStepResult result =
        InstallationWorkflow(DM_data->db(), DM_data->LoginUserID, GetTerminalName()).approve(documents);
    ShowMessage(InstallationWorkflow::approvalMessage(result), QStringLiteral("系统提示"),
                result.allDone() ? MsgIcon::Information : MsgIcon::Warning);
    // Queried again after a partial success too, so that approved documents leave the list.
    QueryClick();
}
