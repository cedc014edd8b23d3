/*
 * Builds the settings of two list forms over unsettled sales documents, 余款处理 and 约定收款, which share
 * one query, one filter panel and one set of columns. SalesBalanceConfig takes the texts and
 * switches that differ from a fixed record chosen by its flag, adds the common parts and returns
 * the whole to the form's constructor, so the two classes add no behaviour of their own. The flag
 * also decides whether the rows are narrowed by agreed date or the panel starts with a ticked box.
 * A button opens the sales receipt for the current row.
 */
#include "sales/UntSellYukuan.h"

#include "core/DataModule.h"
#include "masterdata/Pickers.h"
#include "sales/UntSellNoCheck.h"
#include "sales/UntShoukuanSell.h"
#include "warehouse/DocumentViewer.h"
#include "warehouse/TradeLists.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>

PendingListQuery SalesBalanceQuery()
{
    // The condition is attached to the shared trade statement, hence the leading " and " and its
    // alias a. PostgreSQL binds & before =, so flags 80 (64 + 16) give 64 and drop the row, while
    // flags 16 give 0 and keep it.
    return TradeBalanceQuery(SalesListSide(), QStringLiteral(" and a.InOutFlags & 64 = 0 "));
}

namespace {
// What the two lists over the one panel differ in.
struct SalesBalanceList
{
    QString objectName;
    QString caption;
    QString layoutKey;
    QString exportTitle;
    bool agreedOnly;       // only agreed dates due within parameter 14's days, queried when shown
    bool installDate;      // 安装日期 among the date kinds
    QString deliveryLabel; // the label of the delivery combo
};

const SalesBalanceList& salesBalanceList(bool agreedOnly)
{
    // Both records are function statics: each is built on the first call and lives until the
    // program ends, so the returned reference stays valid.
    static const SalesBalanceList balances{QStringLiteral("FrmSellYukuan"),
                                           QStringLiteral("余款处理"),
                                           QStringLiteral("DBGrid1_SellYukuanCX"),
                                           QStringLiteral("余款处理信息表"),
                                           false,
                                           true,
                                           QStringLiteral("送货安装")};
    static const SalesBalanceList agreed{QStringLiteral("FrmSellYuYue"),
                                         QStringLiteral("约定收款"),
                                         QStringLiteral("DBGrid1_SellYuYueCX"),
                                         QStringLiteral("约定收款信息表"),
                                         true,
                                         false,
                                         QStringLiteral("送货情况")};
    return agreedOnly ? agreed : balances;
}
} // namespace

PendingListConfig SalesBalanceConfig(bool agreedOnly)
{
    const SalesBalanceList& list = salesBalanceList(agreedOnly);
    QList<FilterOption> dateKinds{{QStringLiteral("销售日期"), QStringLiteral("a.InOutDate")},
                                  {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                                  {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                                  {QStringLiteral("送货日期"), QStringLiteral("a.SonghuoDate")},
                                  {QStringLiteral("回访日期"), QStringLiteral("a.EndHuifangDate")},
                                  {QStringLiteral("约定收款日期"), QStringLiteral("a.NextSkDate")}};
    // Appended last on purpose: the entries before it keep their positions, so the indexes passed
    // with the date captions below fit both lists.
    if (list.installDate)
        dateKinds << FilterOption{QStringLiteral("安装日期"), QStringLiteral("a.FixOrderDate")};
    PendingListConfig c;
    c.objectName = list.objectName;
    c.caption = list.caption;
    c.query = SalesBalanceQuery();
    TradeFilterParts filters = SalesFilterParts(list.deliveryLabel, true);
    // 0 and 5 are the positions of 销售日期 and 约定收款日期 in dateKinds. A kind inserted before either one
    // must move its number too.
    filters.dates = TradeDateRanges(dateKinds, QStringLiteral("销售日期"), 0, QStringLiteral("约定收款日期"), 5);
    c.filters = TradeFilters(filters);
    c.panelHeight = 170;
    // The adjacent literals join into one string of field names, so each piece but the last ends
    // in a space. Without it two names would run together, as in WKmoneysNextSkDate.
    c.columns = TradeListColumns(SalesListWords(), QStringLiteral("InOutDate InOutNo StoreName ClientName DepartName DJMoneys SYmoneys WKmoneys "
                                                    "NextSkDate CustomCode UserName UserTele UserAddress SonghuoDate OldInOutNo "
                                                    "InoutName ZDManName SellManName SellManName2 CheckManName CheckDate PrintManName "
                                                    "PrintDate EndHuifangManName HuifangEnd YewuHuifangResult EndHuifangDate Note"));
    c.layoutKey = list.layoutKey;
    c.exportTitle = list.exportTitle;
    c.linesSql = PendingStockLinesText();
    c.lineColumns = SalesPendingLineColumns();
    c.showDetail = [](int key) { ShowInOutDetail(key); };
    // Inside this lambda `list` is the form whose button was clicked, not the record of texts
    // above. A key of 0 or less opens nothing.
    c.action = {QStringLiteral("BtnReceive"), QStringLiteral("立即收款"), [](TFrmPendingCheckList& list) {
                    const int key = list.currentKey();
                    if (key > 0)
                        ShowSalesReceipt(key, 12, QString(), Decimal4());
                }, 0, {}};
    // Parameter 14 is read when the conditions are built, not when the form is configured, so a
    // changed value counts from the next query.
    if (list.agreedOnly)
        c.memberConditions = [](const TQueryFilterPanel&, FilterBuilder& filters) {
            AddAgreedDateDue(filters, DM_data->SysParams[14]);
        };
    else
        c.panelDefaults = [](TQueryFilterPanel& panel) {
            // The panel must hold a check box named CBZhidan, which the filter parts above have to
            // supply; the cast result is used directly.
            qobject_cast<QCheckBox*>(panel.control(QStringLiteral("CBZhidan")))->setChecked(true);
        };
    c.queryOnShow = list.agreedOnly;
    return c;
}

TFrmSellYukuan::TFrmSellYukuan(QWidget* parent) : TFrmPendingCheckList(SalesBalanceConfig(false), parent) {}

TFrmSellYuYue::TFrmSellYuYue(QWidget* parent) : TFrmPendingCheckList(SalesBalanceConfig(true), parent) {}
