/*
 * Builds the asset query form and the two choice filters that other asset queries can reuse. The
 * configuration function lists the panel's filters and the grid's columns, and the constructor
 * hands it to the base form. When the form asks for its SQL, the department scope and the panel's
 * filled conditions are gathered in one builder, then passed to the register's query. The
 * fragments here use the alias a for the asset table, so the scope and that query have to use the
 * same alias.
 */
#include "assets/UntFixedListSearch.h"

#include "assets/AssetRegister.h"
#include "assets/AssetSpecs.h"
#include "assets/UntFixedList.h"
#include "masterdata/Pickers.h"
#include "widgets/ScopedCombo.h"

// FixFlag is a set of bits, so each state tests bit 1 alone and leaves the others free. An asset
// with FixFlag 3 counts as 已减少 here (3 & 1 = 1) and as 已变更 in the query form's own filter (3 & 2 =
// 2). The empty fragment of 全部 adds no condition.
FilterControl AssetStateFilter()
{
    return FilterControl::choice(QStringLiteral("FixFlag"), QStringLiteral("资产状态"),
                                 {QStringLiteral("全部"), QStringLiteral("正常"), QStringLiteral("已减少")},
                                 {QString(), QStringLiteral(" and a.FixFlag & 1 = 0"),
                                  QStringLiteral(" and a.FixFlag & 1 = 1")},
                                 1);
}

// The captions and the fragments run in parallel, so a method added to one list needs its partner
// at the same position in the other.
FilterControl DepreciationMethodFilter()
{
    // The name goes into the SQL as a quoted literal, not as a bound value. That works because
    // just the four fixed names below pass through it; typed text must not.
    const auto method = [](const char* name) {
        return QStringLiteral(" and a.ZheOldType = '%1'").arg(QString::fromUtf8(name));
    };
    return FilterControl::choice(QStringLiteral("ZheOldType"), QStringLiteral("折旧方式"),
                                 {QStringLiteral("年限平均法"), QStringLiteral("工作量法"),
                                  QStringLiteral("双倍余额递减法"), QStringLiteral("年数总和法")},
                                 {method("年限平均法"), method("工作量法"), method("双倍余额递减法"),
                                  method("年数总和法")});
}

namespace {
// Each filter carries its control name, its caption and the column or fragments it tests. The
// controls' names are separate from the columns: SelfCode, for one, filters a.FixCode.
QueryListConfig searchConfig()
{
    // Shared by the two department filters, the owning one on a.DepartID and the disposing one on
    // a.ChuliDepartID.
    const auto pickDepartment = [](QComboBox* combo) { SelectDepartment(combo); };
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmFixedListSearch");
    c.caption = QStringLiteral("资产查询");
    // in the order the conditions are appended
    c.filters = {
        FilterControl::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                                  QStringLiteral("InOutDate2")},
                                 QStringLiteral("制单日期"),
                                 {{QStringLiteral("制单日期"), QStringLiteral("a.InPutDate")},
                                  {QStringLiteral("出厂日期"), QStringLiteral("a.OutDate")},
                                  {QStringLiteral("购买日期"), QStringLiteral("a.BuyDate")},
                                  {QStringLiteral("减少日期"), QStringLiteral("a.ChuliDate")},
                                  {QStringLiteral("需保养日期"), QStringLiteral("a.BaoyangDate")},
                                  {QStringLiteral("需巡检日期"), QStringLiteral("a.NextXunjianDate")}},
                                 0),
        FilterControl::text(QStringLiteral("SelfCode"), QStringLiteral("资产编号"), QStringLiteral("a.FixCode")),
        FilterControl::text(QStringLiteral("GoodsName"), QStringLiteral("资产名称"), QStringLiteral("a.FixName")),
        FilterControl::text(QStringLiteral("Model"), QStringLiteral("资产型号"), QStringLiteral("a.FixModel")),
        FilterControl::master(QStringLiteral("DepartID"), QStringLiteral("所属部门"), QStringLiteral("a.DepartID"),
                              sckDepartments, {}, pickDepartment),
        AssetStateFilter(),
        FilterControl::choice(QStringLiteral("CBChange"), QStringLiteral("变更情况"),
                              {QStringLiteral("全部"), QStringLiteral("未变更"), QStringLiteral("已变更")},
                              {QString(), QStringLiteral(" and a.FixFlag & 2 = 0"),
                               QStringLiteral(" and a.FixFlag & 2 = 2")},
                              1),
        FilterControl::dictionaryText(QStringLiteral("ShiyongType"), QStringLiteral("使用情况"),
                                      QStringLiteral("a.ShiyongType"), 28),
        DepreciationMethodFilter(),
        FilterControl::dictionaryText(QStringLiteral("FixCome"), QStringLiteral("资产来源"), QStringLiteral("a.FixCome"),
                                      27),
        FilterControl::dictionaryText(QStringLiteral("AddType"), QStringLiteral("增加方式"), QStringLiteral("a.AddType"),
                                      26),
        FilterControl::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        FilterControl::master(QStringLiteral("ChuliDepartID"), QStringLiteral("处理部门"),
                              QStringLiteral("a.ChuliDepartID"), sckDepartments, {}, pickDepartment),
        FilterControl::dictionary(QStringLiteral("ChuliFlag"), QStringLiteral("减少方式"), QStringLiteral("a.ChuliFlag"),
                                  19),
        FilterControl::treeNode(QStringLiteral("CBFixClassID"), QStringLiteral("资产类型"), QStringLiteral("a.FixClassID"),
                                AssetCategoryDropDown(), 300)};
    c.panelHeight = 130;
    // The register's own columns sit in the middle, so a change in AssetColumns shows up here too.
    // The first name of each column is the field it shows, which the query has to deliver.
    c.columns = QList<GridColumn>{{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                                  {QStringLiteral("FixClassName"), QStringLiteral("资产类型"), 80}}
                + AssetColumns()
                + QList<GridColumn>{{QStringLiteral("FixFlagName"), QStringLiteral("资产状态"), 60},
                                    {QStringLiteral("ChuliDate"), QStringLiteral("减少日期"), 80},
                                    {QStringLiteral("ChuliName"), QStringLiteral("单位个人"), 80},
                                    {QStringLiteral("ChuliDepartIDName"), QStringLiteral("处理部门"), 80},
                                    {QStringLiteral("ChuliFlagName"), QStringLiteral("减少方式"), 70},
                                    {QStringLiteral("ChuliManName"), QStringLiteral("处理人员"), 60},
                                    {QStringLiteral("ChuliNote"), QStringLiteral("减少说明"), 120}};
    c.layoutKey = QStringLiteral("DBGrid1_FixedListSearch");
    c.exportTitle = QStringLiteral("资产查询表");
    return c;
}
} // namespace

// The configuration comes from a free function because it is needed before the base class, and so
// this object, is constructed.
TFrmFixedListSearch::TFrmFixedListSearch(QWidget* parent) : TFrmQueryList(searchConfig(), parent) {}

// The scope goes in before the panel's conditions, and the builder keeps the SQL text and its
// bound values together. With an empty panel the department scope still applies.
SqlCondition TFrmFixedListSearch::statement() const
{
    FilterBuilder f;
    f.departScope(QStringLiteral("a"));
    Panel->appendConditions(f);
    return Assets::queryStatement(f.conditions());
}
