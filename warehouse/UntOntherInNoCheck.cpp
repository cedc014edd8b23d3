/*
 * Describes the list of other receipts waiting for approval. It starts from the configuration of
 * the other issue list and replaces what differs for receipts, then hands the result to the
 * generic pending list form. What isn't replaced here, such as the store and department filters or
 * the panel height, follows the issue list, so a change there shows here too.
 */
#include "warehouse/UntOntherInNoCheck.h"

#include "masterdata/Pickers.h"
#include "warehouse/PendingQueries.h"
#include "warehouse/UntGoodscodeInoutInfo.h"
#include "warehouse/UntOntherOutNoCheck.h"
#include "widgets/ScopedCombo.h"

PendingListConfig OtherReceiptPendingConfig()
{
    using F = FilterControl;
    const QList<FilterOption> dateKinds{{QStringLiteral("开单日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")}};
    PendingListConfig c = OtherIssuePendingConfig();
    c.objectName = QStringLiteral("FrmOntherInNoCheck");
    c.caption = QStringLiteral("其他入库未审核");
    c.query = OtherReceiptPendingQuery();
    // The loop changes the copied filters in place and finds them by kind or name. If a name
    // changes in OtherIssuePendingConfig, the branch here no longer matches and the issue wording
    // stays.
    for (FilterControl& f : c.filters) {
        if (f.kind == FilterControl::Kind::DateRange) {
            f.label = QStringLiteral("开单日期");
            f.options = dateKinds;
        } else if (f.name == QStringLiteral("CMBClientID")) {
            // The whole filter is replaced, not just its label, because the combo's condition and
            // the picker's kind must both switch to suppliers. Its position in the panel stays the
            // same.
            f = F::master(QStringLiteral("CMBClientID"), QStringLiteral("供 应 商"), QStringLiteral("a.ClientID"),
                          sckPartners, QStringLiteral(" and LeixingFlag = 0"),
                          [](QComboBox* combo) { SelectPartner(combo, 0); });
        } else if (f.name == QStringLiteral("UserName")) {
            f.label = QStringLiteral("联 系 人");
        } else if (f.name == QStringLiteral("InOutNo")) {
            f.label = QStringLiteral("入库单号");
        }
    }
    // Replaces the issue columns as a whole; unlike that list, this one has no DJMoneys column.
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("单据日期"), 130},
                 {QStringLiteral("InOutNo"), QStringLiteral("入库单号"), 100},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("供应商"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("联系人"), 70},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("用户地址"), 150},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_OntherInNoCheckCX");
    c.exportTitle = QStringLiteral("其他入库未审核表");
    // Only the statement is replaced. The line columns remain those of the issue list, so this
    // statement has to return the fields they name.
    c.linesSql = OtherReceiptLinesStatement();
    c.approveRight = 800104;
    c.approve = StockDocApprover(sdOtherReceipt);
    c.approvalLogModule = QStringLiteral("其他审核");
    c.approvalLogText = QStringLiteral("审核其他入库单号：");
    c.postingLogModule = QStringLiteral("入库审核");
    c.postingLogText = QStringLiteral("挂账其他入库单号：");
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    return c;
}

TFrmOntherInNoCheck::TFrmOntherInNoCheck(QWidget* parent) : TFrmPendingCheckList(OtherReceiptPendingConfig(), parent)
{
}
