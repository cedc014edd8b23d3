/*
 * Describes the list of other issues waiting for approval: its query, filters, columns, lines,
 * approval and log texts, all gathered in one configuration. TFrmPendingCheckList does the work
 * from that configuration, and a double of it with receipt wording serves the other receipt list.
 */
#include "warehouse/UntOntherOutNoCheck.h"

#include "core/DataModule.h"
#include "masterdata/Pickers.h"
#include "warehouse/PendingQueries.h"
#include "warehouse/UntGoodscodeInoutInfo.h"
#include "widgets/ScopedCombo.h"

// Returns a new configuration by value on each call, which lets OtherReceiptPendingConfig alter
// its copy freely. That function looks for the filter names CMBClientID, UserName and InOutNo, so
// renaming one of them here means changing it there as well.
PendingListConfig OtherIssuePendingConfig()
{
    using F = FilterControl;
    PendingListConfig c;
    c.objectName = QStringLiteral("FrmOntherOutNoCheck");
    c.caption = QStringLiteral("其他出库未审核");
    c.query = OtherIssuePendingQuery();
    c.filters = PendingDateRanges(QStringLiteral("制单日期"));
    // Each filter carries the column it tests, with its alias, so the query has to use the aliases
    // a and b in the same way. The partner combo and its picker both leave out suppliers, by
    // LeixingFlag <> 0 and by the kind 100, and need to be changed together.
    c.filters += {
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("往来单位"), QStringLiteral("a.ClientID"), sckPartners,
                  QStringLiteral(" and LeixingFlag <> 0"), [](QComboBox* combo) { SelectPartner(combo, 100); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
    };
    c.filters += PendingGoodsFilters();
    // a.Note and b.Notes are different columns: the first is the remark of the document, the
    // second the note on one of its lines.
    c.filters += {
        F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("用户地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("出库单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("b.Notes")),
    };
    c.filters += PendingStateFilters();
    c.panelHeight = 147;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("单据日期"), 130},
                 {QStringLiteral("InOutNo"), QStringLiteral("出库单号"), 100},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("门店"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("DJMoneys"), QStringLiteral("单据金额"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 70},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("用户地址"), 150},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    c.layoutKey = QStringLiteral("DBGrid1_OntherOutNoCheckCX");
    c.exportTitle = QStringLiteral("其他出库未审核信息表");
    // The lines statement and the line columns belong together, since the columns name fields the
    // statement returns.
    c.linesSql = PendingStockLinesText();
    c.lineColumns = PendingLineColumns();
    c.approveRight = 800204;
    // The approver's kind must agree with the documents the query lists, here other issues.
    c.approve = StockDocApprover(sdOtherIssue);
    c.approvalLogModule = QStringLiteral("出库审核");
    c.approvalLogText = QStringLiteral("审核其他出库单号：");
    // Only the posting text is set here; the posting module keeps the default of
    // PendingListConfig, while the receipt list sets its own.
    c.postingLogText = QStringLiteral("挂账其他出库单号：");
    // The key of the chosen document opens the read-only detail window.
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    return c;
}

TFrmOntherOutNoCheck::TFrmOntherOutNoCheck(QWidget* parent) : TFrmPendingCheckList(OtherIssuePendingConfig(), parent)
{
}
