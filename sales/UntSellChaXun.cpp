/*
 * Describes the sales document query as one TradeQuerySpec and leaves the running of it to the
 * shared query form. salesSpec puts together the filter panel, the grid columns and what can be
 * done with a row, and the form class adds only what depends on how it was opened. When the form
 * serves as a picker, prepareShown locks filters to suit the picker mode, and appendLeadConditions
 * then adds conditions on split documents from the tick box and the mode. PickSalesDocument opens
 * the same form as a picker, so a filter or column changed here changes there too.
 */
#include "sales/UntSellChaXun.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "sales/SalesDocumentEntry.h"
#include "sales/SalesSteps.h"
#include "sales/UntSellCheck.h"
#include "sales/UntSellNoCheck.h"
#include "sales/UntSellOut.h"
#include "sales/UntSellTuiDan.h"
#include "warehouse/StockDocument.h"
#include "widgets/DataGrid.h"
#include "widgets/ModuleForm.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// Used to create the box in salesSpec and to find it again in prepareShown and
// appendLeadConditions, so the uses have to share one name.
const QString SplitSourcesBox = QStringLiteral("CBSplitSources");
const QString QueryCheckCombo = QStringLiteral("cmbCheck");
const QString QueryTypeCombo = QStringLiteral("cmbType");
const QString QueryMoneyCombo = QStringLiteral("cmbMoney");

// Keeps the order of the texts, which matters because the labels of a choice and its SQL
// conditions are two separate lists that pair up by position.
QStringList QueryFragments(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

TradeQuerySpec TFrmSellChaXun::salesSpec()
{
    TradeListWords words = SalesListWords();
    // Set before the words are passed on, because the date kinds and the grid columns are both
    // made from them.
    words.address = QStringLiteral("用户地址");
    QList<FilterOption> dateKinds = TradeQueryDateKinds(words);
    // Index 4 makes the follow-up date the fifth kind, so TradeQueryDateKinds has to deliver at
    // least four entries. Both additions must be in place before TradeQueryDateRanges receives the
    // list.
    dateKinds.insert(4, {QStringLiteral("回访日期"), QStringLiteral("a.EndHuifangDate")});
    dateKinds.append({QStringLiteral("安装日期"), QStringLiteral("a.FixOrderDate")});
    TradeQuerySpec s(SalesListSide(), {700902, 700903, 700904}, QStringLiteral("删除销售单号："));
    QueryListConfig& c = s.list;
    c.objectName = QStringLiteral("FrmSellChaXun");
    c.caption = QStringLiteral("销售查询");
    const QList<FilterOption> persons = {{QStringLiteral("销售员"), QStringLiteral("a.SellMan"), true},
                                         {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                                         {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                                         {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                                         {QStringLiteral("回访员"), QStringLiteral("a.EndHuifangMan")}};
    const QStringList results = {QStringLiteral("非常满意"), QStringLiteral("满意"), QStringLiteral("一般"),
                                 QStringLiteral("不满意"), QStringLiteral("非常不满意")};
    // A rating is looked for in two columns, so a document with 满意 in one and 一般 in the other is
    // found under either. The parentheses keep the "or" from breaking up the "and" conditions
    // around it, and one arg call fills both %1 places. The label is also the value compared, so
    // rewording it changes which rows are found.
    QStringList resultFragments;
    for (const QString& r : results)
        resultFragments << QStringLiteral(" and (a.HuifangEnd = '%1' or a.YewuHuifangResult = '%1')").arg(r);
    using F = FilterControl;
    // in the order the conditions are built
    c.filters = {F::check(SplitSourcesBox, QStringLiteral("含分批原单"))};
    c.filters += TradeQueryDateRanges(dateKinds);
    // The prefixes follow the statement: a is the document, b its line, c the goods. The flag
    // choices test bits: YewuFlag & 1 = 1 finds 1 and 3 (delivery, with or without installation),
    // while & 3 = 1 finds only 1 of these. For InOutFlags, & 6 = 2 wants bit 2 set and bit 4
    // clear, so 2 matches and 6 does not. The money labels are listed here but their conditions
    // come from TradeMoneyStateFragments, so both must stay in the same order.
    c.filters += {
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("门店"), QStringLiteral("a.ClientID"),
                  sckStorePartners, {}, [](QComboBox* combo) { SelectPartner(combo, 1); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model")),
        F::goodsState(QStringLiteral("CBState"), QStringLiteral("商品状态"), QStringLiteral("b.GoodsState")),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID")),
        F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("用户地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("OldInOutNo"), QStringLiteral("订 单 号"), QStringLiteral("a.OldInOutNo")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("销售单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说明"), QStringLiteral("b.Notes")),
        F::exactText(QStringLiteral("CustomCode"), QStringLiteral("客户编号"), QStringLiteral("a.CustomCode")),
        F::text(QStringLiteral("Invoice"), QStringLiteral("发票号"), QStringLiteral("a.Invoice")),
        F::choice(QStringLiteral("cmbSonghuo"), QStringLiteral("送货安装"),
                  QueryFragments({"需送货", "不需送货", "需安装", "不需安装", "需送货不安装", "需安装不送货", "需送货安装",
                             "都不需要"}),
                  QueryFragments({" and a.YewuFlag & 1 = 1 ", " and a.YewuFlag & 1 = 0 ", " and a.YewuFlag & 2 = 2 ",
                             " and a.YewuFlag & 2 = 0 ", " and a.YewuFlag & 3 = 1 ", " and a.YewuFlag & 3 = 2 ",
                             " and a.YewuFlag & 3 = 3 ", " and a.YewuFlag & 3 = 0 "})),
        F::choice(QueryCheckCombo, QStringLiteral("审核打印"), QueryFragments({"未审核", "已审核", "未打印", "已打印", "已打印未审核"}),
                  QueryFragments({" and a.InOutFlags & 4 = 0 ", " and a.InOutFlags & 4 = 4 ", " and a.InOutFlags & 2 = 0 ",
                             " and a.InOutFlags & 2 = 2 ", " and a.InOutFlags & 6 = 2 "})),
        F::choice(QueryMoneyCombo, QStringLiteral("收款状态"), QueryFragments({"未收款", "已收部分", "未收和收部分", "全款"}),
                  TradeMoneyStateFragments()),
        // a split piece carries bit 64; bit 32 means followed up
        F::choice(QueryTypeCombo, QStringLiteral("单据类型"), QueryFragments({"销售单", "销售退货单", "销售分批原单", "销售分批单"}),
                  QueryFragments({" and a.InOutType = 16 ", " and a.InOutType = 17 ",
                             " and a.InOutType = 16 and a.InOutFlags & 24 = 24",
                             " and a.InOutType = 16 and a.InOutFlags & 64 = 64 "})),
        F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"), persons, -1,
                  [](QComboBox* combo) { SelectPerson(combo); }),
        F::choice(QStringLiteral("cmbHuifang"), QStringLiteral("回访情况"), QueryFragments({"已回访", "未回访"}),
                  QueryFragments({" and a.InOutFlags & 32 = 32 ", " and a.InOutFlags & 32 = 0 "})),
        F::choice(QStringLiteral("cmbResult"), QStringLiteral("回访结果"), results, resultFragments),
    };
    c.panelHeight = 193;
    // Each key is an anchor column and its value the column to add beside it. Some anchors are
    // themselves added here: SYDate brings EndHuifangManName, which anchors YewuHuifangResult, and
    // so on down to Introducer. Taking one entry out of such a chain removes the anchor of the
    // next.
    c.columns = TradeQueryColumns(words,
                                  {{QStringLiteral("Notes"), {QStringLiteral("CBPrice"), QStringLiteral("成本价"), 70}},
                                   {QStringLiteral("CBPrice"), {QStringLiteral("CBMoneyes"), QStringLiteral("成本金额"), 80}},
                                   {QStringLiteral("SellManName"), {QStringLiteral("SellManName2"), QStringLiteral("销售员二"), 60}},
                                   {QStringLiteral("OldInOutNo"), {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 90}},
                                   {QStringLiteral("SonghuoDate"), {QStringLiteral("FixOrderDate"), QStringLiteral("安装日期"), 120}},
                                   // the follow-up between the money and the remark
                                   {QStringLiteral("SYDate"), {QStringLiteral("EndHuifangManName"), QStringLiteral("回访人员"), 60}},
                                   {QStringLiteral("EndHuifangManName"), {QStringLiteral("YewuHuifangResult"), QStringLiteral("销售员回访"), 100}},
                                   {QStringLiteral("YewuHuifangResult"), {QStringLiteral("EndHuifangDate"), QStringLiteral("回访日期"), 120}},
                                   {QStringLiteral("EndHuifangDate"), {QStringLiteral("HuifangEnd"), QStringLiteral("送货员回访"), 100}},
                                   {QStringLiteral("HuifangEnd"), {QStringLiteral("Introducer"), QStringLiteral("介绍人"), 80}}});
    c.layoutKey = QStringLiteral("DBGrid1_SellInfoCX");
    c.exportTitle = QStringLiteral("销售信息表");
    // The kind of the row's document selects the form that opens it, so a sale and a return each
    // need an entry.
    s.entries = {{sdSalesIssue, 700402, [](int key) { ShowSalesDocument(key, -1, 1); }},
                 {sdSalesReturn, 700502, [](int key) { ShowSalesReturn(key, -1, 1, 0); }}};
    s.check = {QStringLiteral("出库审核"), 700600, {}, {}, [](int key) { ShowSalesCheck(key, 1); }};
    // The key of the sale goes in last, with -1 in first place, whereas opening an existing return
    // passes the return's own key first and 0 last. Mixing up the two would take a sale's key for
    // a return's.
    s.giveBack = {{QStringLiteral("销售退货"), 700500, {}, {}, [](int key) { ShowSalesReturn(-1, 0, 1, key); }}, sdSalesIssue};
    s.privilegedEdit = {QStringLiteral("特权修改"), 700800, {}, QStringLiteral("ShowSalesPrivilegedEdit"), {}};
    // The steps are made when the deletion is asked for, from the kind of that row, so sales and
    // returns are each removed by the steps of their own kind.
    s.remove = [](const ShownRecord& doc, int kind) { return SalesSteps::ofLogin(TStockDocType(kind)).remove(doc); };
    return s;
}

// The spec must be complete before the base class is constructed; this works because salesSpec is
// static and touches no member.
TFrmSellChaXun::TFrmSellChaXun(QWidget* parent) : TFrmTradeDocumentQuery(salesSpec(), parent) {}

// Opened as a plain query, the form leaves the filters free. Modes 2 and 5 fix the document type
// and mode 100 the money state and the split box; other modes lock nothing here.
void TFrmSellChaXun::prepareShown()
{
    if (!isPicking())
        return;
    if (pickerMode() == 2 || pickerMode() == 5)
        lockChoice(QueryTypeCombo, 1);
    if (pickerMode() == 100) {
        lockChoice(QueryMoneyCombo, 3);
        // The cast relies on salesSpec declaring this name as a check box. Ticking the box drops
        // the bit 16 condition of appendLeadConditions, and disabling it keeps the user from
        // bringing that back.
        auto* sources = qobject_cast<QCheckBox*>(Panel->control(SplitSourcesBox));
        sources->setChecked(true);
        sources->setEnabled(false);
    }
}

void TFrmSellChaXun::appendLeadConditions(FilterBuilder& f) const
{
    // Split sources stay out unless asked for. In mode 100 the box is locked on, so a document
    // with flags 24 passes both tests while one with bit 64 is held back by the second.
    if (!Panel->isTicked(SplitSourcesBox))
        f.add(QStringLiteral(" and a.InOutFlags & 16 = 0"));
    // the receipt dialog takes no split piece: its money is its source's
    if (pickerMode() == 100)
        f.add(QStringLiteral(" and a.InOutFlags & 64 = 0"));
}

QString PickSalesDocument(int mode)
{
    // The new form is handed over to PickTradeDocument and not used again here.
    return PickTradeDocument(new TFrmSellChaXun, mode);
}
