/*
 * Builds the business and the profit summary from one shared form. A SummaryReportKind holds what
 * differs between them, and specOf() turns it into the spec the base form is constructed with, set
 * up for the first report type. From then on the index of CBType drives everything: statement()
 * picks the server function by it, and typeChanged() picks the first column's title and the export
 * title. Suffixes, FirstTitles and each kind's types are therefore parallel lists that must keep
 * the same order and length.
 */
#include "accounts/BusinessSummaries.h"

#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <algorithm>

namespace {
namespace summaries {
using F = FilterControl;

// These names tie the two date boxes of the filter to the arguments and to dateNames, which all
// look them up here.
const QStringList Range{QStringLiteral("InOutDate1"), QStringLiteral("InOutDate2")};
// the functions of the report types, after the kind's prefix
const QStringList Suffixes{QStringLiteral("DaySum"), QStringLiteral("MonthSum"), QStringLiteral("YearSum"),
                           QStringLiteral("DepartIDSum")};
// the first column's title of each report type
const QStringList FirstTitles{QStringLiteral("日期"), QStringLiteral("月份"), QStringLiteral("年份"),
                              QStringLiteral("部门")};

// Turns field and title pairs into grid columns, all 70 wide. Titles go through fromUtf8 because
// they hold Chinese text; the field names are plain ASCII.
QList<GridColumn> columns(const QList<std::pair<const char*, const char*>>& fields)
{
    QList<GridColumn> out;
    for (const auto& [field, title] : fields)
        out.append({QString::fromLatin1(field), QString::fromUtf8(title), 70});
    return out;
}

// Describes the form as it opens, with the first report type chosen. The values taken with first()
// here are the ones that statement() and typeChanged() later work out from the combo's index.
ProcedureReportSpec specOf(const SummaryReportKind& kind)
{
    ProcedureReportSpec s;
    QueryListConfig& c = s.list;
    c.objectName = kind.objectName;
    c.caption = kind.caption;
    c.filters = {F::dates(Range, QStringLiteral("日期范围"), {}),
                 F::master(QStringLiteral("DepartID"), QStringLiteral("部门"), {}, sckDepartments, {},
                           [](QComboBox* combo) { SelectDepartment(combo); })};
    c.panelHeight = 60;
    // DangqianDate is the first column for every report type, the department one included; only
    // its title changes. typeChanged() finds the column by this field name, so the two must stay
    // equal.
    c.columns = QList<GridColumn>{{QStringLiteral("DangqianDate"), FirstTitles.first(), 80}} + kind.figures;
    c.layoutKey = kind.layoutKey;
    c.countFields = kind.counts;
    // For the business kind this gives 营业 + 日报表 = 营业日报表, the same text typeChanged() builds when
    // the combo returns to its first entry.
    c.exportTitle = kind.exportPrefix + kind.types.first();
    s.function = kind.functionPrefix + Suffixes.first();
    // The order is the functions' parameter order: first date, second date, department, operator.
    // statement() passes this same list to whichever of the four functions is chosen, so all of
    // them have to accept it.
    s.arguments = [](const TQueryFilterPanel& p) {
        // the second date as shown: the functions count it
        return QVariantList{ProcedureArgs::date(p, Range.at(0)), ProcedureArgs::date(p, Range.at(1)),
                            ProcedureArgs::idOrNone(p, QStringLiteral("DepartID")), ProcedureArgs::operatorId()};
    };
    // The status line gives only the number of rows; the model is not used and no figure is summed
    // here.
    s.totals = [](const GridModel&, int rows) { return QStringLiteral("合计: %1").arg(rows); };
    s.dateNames = Range;
    s.note = kind.note;
    return s;
}
} // namespace summaries
} // namespace

// The base is built from the spec first, and CBType exists only after that, so nothing that runs
// during the base's construction may use it. Connecting after the combo is filled keeps
// typeChanged() from running for the initial index 0, whose title and export title the spec
// already carries.
TFrmSummaryReport::TFrmSummaryReport(const SummaryReportKind& kind, QWidget* parent)
    : TFrmProcedureReport(summaries::specOf(kind), parent), m_prefix(kind.functionPrefix),
      m_exportPrefix(kind.exportPrefix)
{
    CBType = addSortCombo(QStringLiteral("报表类型→"), kind.types, 0);
    CBType->setObjectName(QStringLiteral("CBType"));
    connect(CBType, &QComboBox::currentIndexChanged, this, &TFrmSummaryReport::typeChanged);
}

SqlCondition TFrmSummaryReport::statement() const
{
    // currentIndex() is -1 when nothing is selected, which the clamp turns into 0, the daily
    // report. The upper bound is 3 for the four suffixes, so at() stays in range even if a kind
    // listed more types.
    const int type = std::clamp(CBType->currentIndex(), 0, static_cast<int>(summaries::Suffixes.size()) - 1);
    // With the business prefix, index 1 calls P_RepSearch_YingyeMonthSum and index 3
    // P_RepSearch_YingyeDepartIDSum. The function named in the spec is not consulted here.
    return ProcedureCall(m_prefix + summaries::Suffixes.at(type), spec().arguments(*Panel));
}

void TFrmSummaryReport::typeChanged()
{
    const int type = std::clamp(CBType->currentIndex(), 0, static_cast<int>(summaries::FirstTitles.size()) - 1);
    QList<GridColumn> shown = DBGrid1->columns();
    // The loop changes a title in a copy of the column list; applyColumns() is what hands the copy
    // back to the grid.
    for (GridColumn& column : shown) {
        if (column.field == QLatin1String("DangqianDate"))
            column.title = summaries::FirstTitles.at(type);
    }
    DBGrid1->applyColumns(shown);
    // The rows in the grid came from the previous type's function and would be wrong under the new
    // title, so they go. Export is switched off below for the same reason: the new export title
    // has no rows yet.
    dropRows();
    DBGrid1->setExportTitle(m_exportPrefix + CBType->currentText());
    Toolbar->setExportEnabled(false);
}

namespace {
// The type texts are for display and for the export title, and the index alone selects the
// function: 门店表 stands at index 3 and so runs the DepartIDSum function.
SummaryReportKind businessKind()
{
    SummaryReportKind k;
    k.objectName = QStringLiteral("FrmYingyeSum");
    k.caption = QStringLiteral("营业总表");
    k.functionPrefix = QStringLiteral("P_RepSearch_Yingye");
    k.exportPrefix = QStringLiteral("营业");
    k.layoutKey = QStringLiteral("DBGrid1_YingyeRepSum");
    k.types = {QStringLiteral("日报表"), QStringLiteral("月报表"), QStringLiteral("年报表"), QStringLiteral("门店表")};
    // The first of each pair is a lookup key, not display text, so its spelling matters: MadeAmout
    // here and MadeAmount in the profit list are two different fields.
    k.figures = summaries::columns({
        {"CaigouSum", "采购笔数"}, {"CaigouAmount", "采购数量"}, {"CaigouMoneys", "采购金额"}, {"TCaigouSum", "采退笔数"},
        {"TCaigouAmount", "采退数量"}, {"TCaigouMoneys", "采退金额"}, {"CaigouFKMoneys", "采购付款"},
        {"TJCaigouMoneys", "采购调价"}, {"MadeSum", "生产笔数"}, {"MadeAmout", "生产数量"}, {"MadeWT", "委托笔数"},
        {"MadeWTMoney", "委托金额"}, {"MadeWTFKMoneys", "委托付款"}, {"MadeCLBJAmout", "备料数量"}, {"MadeCLLJAmout", "领料数量"},
        {"MadeCLYLAmout", "用料数量"}, {"MadeCLTLAmout", "退料数量"}, {"MadeInAmount", "成品入库"},
        {"MadeBCInAmount", "半成品入库"}, {"MadeWGSum", "生产完工"}, {"SellSum", "销售笔数"}, {"SellAmount", "销售数量"},
        {"SellMoneys", "销售金额"}, {"TSellSum", "销退笔数"}, {"TSellAmount", "销退数量"}, {"TSellMoneys", "销退金额"},
        {"SellFKMoneys", "销售收款"}, {"DeliverySum", "送货笔数"}, {"DeliverySum2", "拉货笔数"}, {"DeliveryWGSum", "送货完成"},
        {"DeliveryWGSum2", "拉货完成"}, {"FwDan", "服务笔数"}, {"FwPdDan", "服务派单"}, {"FwWgDan", "完工笔数"},
        {"FwDJMoneys", "服务金额"}, {"FwWtDan", "分包笔数"}, {"FwWtMoneys", "分包金额"}, {"OntherInSum", "其他入库"},
        {"OntherOutSum", "其他出库"}, {"OntherDBSum", "调拨笔数"}, {"OntherSumIn", "入库总数"}, {"OntherSumOut", "出库总数"},
        {"FixedSum", "新增资产"}, {"CZMoneys", "充值提现"}, {"DKMoneys", "余额抵扣"}, {"DJQMoney", "代金券额"},
        {"DhNumber", "兑换数量"}, {"NewhySum", "新增会员"}, {"ToushuSum", "投诉次数"}, {"WeiZhangCs", "违章次数"},
        {"WeiZhangFee", "违章金额"}, {"AddNumberCs", "加油量"}, {"AddYouFee", "加油费用"}, {"WeiBaoCs", "维保次数"},
        {"WeiBaoFee", "维保费用"}, {"ShiguCs", "事故次数"}, {"ChesunFee", "事故金额"}, {"PeichanFee", "赔偿金额"},
        {"YearCs", "年检次数"}, {"YearFee", "年检费用"}, {"BaoxianCs", "保险次数"}, {"BaoxianFee", "保险费用"}, {"SelfCs", "内用次数"},
        {"SelfFee", "内用费用"}, {"OnthSkMoneys", "其他收入"}, {"OnthFKMoneys", "其他支出"}, {"OnthCYMoneys", "其他差额"},
        {"FeeSkMoneys", "费用申请"}, {"FeeFKMoneys", "费用报销"}, {"FeeCYMoneys", "费用差额"}, {"SkMoneys", "总收款"},
        {"FKMoneys", "总付款"}, {"CYMoneys", "收付差异"}});
    // Each name here also appears among the figures above. Money columns are left out, and so is
    // AddNumberCs, which is titled as a fuel quantity in spite of its ending.
    k.counts = {QStringLiteral("CaigouSum"), QStringLiteral("TCaigouSum"), QStringLiteral("MadeSum"),
                QStringLiteral("MadeWT"), QStringLiteral("MadeWGSum"), QStringLiteral("SellSum"),
                QStringLiteral("TSellSum"), QStringLiteral("DeliverySum"), QStringLiteral("DeliverySum2"),
                QStringLiteral("DeliveryWGSum"), QStringLiteral("DeliveryWGSum2"), QStringLiteral("FwDan"),
                QStringLiteral("FwPdDan"), QStringLiteral("FwWgDan"), QStringLiteral("FwWtDan"),
                QStringLiteral("OntherInSum"), QStringLiteral("OntherOutSum"), QStringLiteral("OntherDBSum"),
                QStringLiteral("OntherSumIn"), QStringLiteral("OntherSumOut"), QStringLiteral("FixedSum"),
                QStringLiteral("NewhySum"), QStringLiteral("ToushuSum"), QStringLiteral("WeiZhangCs"),
                QStringLiteral("WeiBaoCs"), QStringLiteral("ShiguCs"), QStringLiteral("YearCs"),
                QStringLiteral("BaoxianCs"), QStringLiteral("SelfCs")};
    return k;
}

// Shares the first three report types with the business kind and names the fourth 部门表. It is the
// only one of the two kinds that sets a note, which specOf() passes on to the spec.
SummaryReportKind profitKind()
{
    SummaryReportKind k;
    k.objectName = QStringLiteral("FrmLirunSumRep");
    k.caption = QStringLiteral("利润总表");
    k.functionPrefix = QStringLiteral("P_RepSearch_Lirun");
    k.exportPrefix = QStringLiteral("利润");
    k.layoutKey = QStringLiteral("DBGrid1_LirunRepSum");
    k.types = {QStringLiteral("日报表"), QStringLiteral("月报表"), QStringLiteral("年报表"), QStringLiteral("部门表")};
    k.figures = summaries::columns({
        {"SellSum", "销售笔数"}, {"SellAmount", "销售数量"}, {"SumMoneys", "销售收入"}, {"CaigouSum", "采购笔数"},
        {"CaigouAmount", "采购数量"}, {"CaigouMoneys", "采购支出"}, {"MadeSum", "生产笔数"}, {"MadeAmount", "生产数量"},
        {"MadeWT", "委托笔数"}, {"MadeWTMoney", "委托支出"}, {"MadeCBMoneys", "生产成本"}, {"FwDan", "服务单数"},
        {"FwDJMoneys", "服务收入"}, {"FwWtMoneyscb", "分包支出"}, {"FwGscb", "服务提成"}, {"CBSumMoney", "支出合计"},
        {"MaoliMoney", "毛利"}, {"MaoliLv", "毛利率(%)"}, {"SkMoneys", "总收款"}, {"FKMoneys", "总付款"},
        {"CYMoneys", "收付差异"}, {"DKMoneys", "余额抵扣"}, {"DJQMoney", "代金券额"}, {"SFKCY", "收付实额"},
        {"OnthSkMoneys", "其他收入"}, {"OnthFKMoneys", "其他支出"}, {"OnthCYMoneys", "其他差额"}, {"FeeSkMoneys", "费用申请"},
        {"FeeFKMoneys", "费用报销"}, {"FeeCYMoneys", "费用差额"}, {"CarFuzhuFee", "车辆费用"}, {"SelfFee", "内用费用"}});
    k.counts = {QStringLiteral("SellSum"), QStringLiteral("CaigouSum"), QStringLiteral("MadeSum"),
                QStringLiteral("MadeWT"), QStringLiteral("FwDan")};
    k.note = QStringLiteral("特殊说明：利润表只做参考，由于工资和其他不定因素暂时未统计，还有部分收支、费用申请均有可能"
                            "未进入收付款操作..");
    return k;
}
} // namespace

// The kind is a temporary that ends with this initializer, so the base class copies the prefixes
// it needs later.
TFrmYingyeSum::TFrmYingyeSum(QWidget* parent) : TFrmSummaryReport(businessKind(), parent) {}

TFrmLirunSumRep::TFrmLirunSumRep(QWidget* parent) : TFrmSummaryReport(profitKind(), parent) {}
