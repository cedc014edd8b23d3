/*
 * Shows the documents that wait for delivery approval and approves the marked ones. ApprovalSpec
 * describes the window to TFrmDocumentWorkList, which builds the filters, the grid and the action
 * button, and memberConditions narrows its query to the rows the current approval mode lets
 * through. A click on the button turns the marked rows into document references, passes them to
 * DeliveryWorkflow, reports the outcome and queries again.
 */
#include "delivery/UntCarDeliveryCheck.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "delivery/DeliveryWorkflow.h"
#include "widgets/DataGrid.h"

#include <QToolButton>

namespace {
DocumentWorkListSpec ApprovalSpec()
{
    DocumentWorkListSpec s;
    s.objectName = QStringLiteral("FrmCarDeliveryCheck");
    s.caption = QStringLiteral("配送审批");
    s.layoutKey = QStringLiteral("DBGrid1_CarDeliveryInfoCX");
    // printed and not approved follows the approval mode (memberConditions)
    s.baseRows = DeliveryWorkflow::listedRow();
    // The remaining settings choose among the filters and kinds that the shared work list offers;
    // this function runs no query itself.
    s.storeRouteAddress = true;
    s.dateKinds = WorkListDateKinds(QStringLiteral("拉送日期"), QStringLiteral("a.SonghuoDate"));
    s.firstDateKind = 0;
    s.secondDateKind = 3;
    s.personKinds = WorkListPersonKinds(QStringLiteral("责任人销售员"));
    s.documentKinds = WorkListDocumentKinds();
    s.extras = {WorkListDirectionFilter()};
    // ApproveClick collects its documents through markedRows(), so the rows must be markable.
    s.marks = true;
    s.helpLine = QStringLiteral("说明：1.在配送之前送货信息需要修改可以在销售特权修改中修改 "
                                "2.一单需要多次送货的可以开分批单进行拆分单据");
    s.actionName = QStringLiteral("BtnApprove");
    s.actionCaption = QStringLiteral("配送批准");
    s.panelHeight = 130;
    // InOutNo is read back by ApproveClick. That method also needs InOutType, which has no column
    // here and so must come with the query result itself.
    s.columns = {{QStringLiteral("InOutDate"), QStringLiteral("制单日期"), 120},
                 {QStringLiteral("InOutNo"), QStringLiteral("单据编号"), 110},
                 {QStringLiteral("InOutTypeName"), QStringLiteral("单据类型"), 80},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("往来单位"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("UserName"), QStringLiteral("客户姓名"), 80},
                 {QStringLiteral("UserTele"), QStringLiteral("客户电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("拉送地址"), 160},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品信息"), 200},
                 {QStringLiteral("SonghuoDate"), QStringLiteral("拉送日期"), 120},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
                 {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120},
                 {QStringLiteral("Note"), QStringLiteral("业务备注"), 150}};
    return s;
}
} // namespace

TFrmCarDeliveryCheck::TFrmCarDeliveryCheck(QWidget* parent) : TFrmDocumentWorkList(ApprovalSpec(), parent)
{
    connect(BtnAction, &QToolButton::clicked, this, &TFrmCarDeliveryCheck::ApproveClick);
}

// The mode is asked for on each call and not kept, so a later query follows a mode changed in
// between.
void TFrmCarDeliveryCheck::memberConditions(FilterBuilder& filters) const
{
    filters.add(DeliveryWorkflow::awaitingApproval(DeliveryWorkflow::approvalMode()));
}

void TFrmCarDeliveryCheck::ApproveClick()
{
    // Without a query or without rows there is nothing to mark, so the click is ignored silently;
    // the message below is for a filled list with no mark.
    if (!isQueried() || DBGrid1->recordCount() == 0)
        return;
    const QList<int> rows = markedRows();
    if (rows.isEmpty()) {
        ShowMessage(QStringLiteral("请选择单据后操作！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    QList<DeliveryDocumentRef> documents;
    // A document is identified by number and type together, so both are taken from the same row.
    for (int r : rows)
        documents << DeliveryDocumentRef{rowValue(r, QStringLiteral("InOutNo")).toString(),
                                         rowValue(r, QStringLiteral("InOutType")).toInt()};
    const DeliveryStepResult result = DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID).approve(documents);
    ShowMessage(DeliveryWorkflow::approvalMessage(result), QStringLiteral("系统提示"),
                result.allDone() ? MsgIcon::Information : MsgIcon::Warning);
    // Queries again after a partial failure too, since some documents may have been approved and
    // the marked rows no longer show the current state.
    QueryClick();
}
