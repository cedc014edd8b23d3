/*
 * Describes four kinds of sales settings as data: a specification for the edit dialog, a list form
 * with its columns, and an Edit function that joins the two. A list form gives its base an editor
 * callback; when called, it passes the owner and setting id to the kind's Edit function, which
 * builds the specification and runs EditSellSetting(). List and dialog have to name the same set
 * class, or the list would show one kind while its dialog edits another. Three kinds belong to a
 * store partner with a numeric id, the fourth to a salesperson with a text code.
 */
#include "sales/UntSellTypeSet.h"

#include "widgets/GridLayout.h"

namespace {

// 门店, then the dates when the kind has them, then the goods columns.
QList<GridColumn> partnerColumns(bool dates)
{
    // Commission rates are the one kind listed without dates, in step with their edit
    // specification, which turns dates off. Change both together.
    QList<GridColumn> c{GridColumnOf("ClientName", "门店", 100)};
    if (dates)
        c += {GridColumnOf("BeginDate", "开始日期", 80), GridColumnOf("EndDate", "结束日期", 80)};
    c += {GridColumnOf("MuluName", "商品类型", 90), GridColumnOf("SelfCode", "商品编号", 90), GridColumnOf("ChucangCode", "出厂编码", 80),
          GridColumnOf("GoodsName", "商品名称", 130), GridColumnOf("Model", "型号", 80), GridColumnOf("Style", "规格", 70),
          GridColumnOf("Unit", "单位", 50)};
    return c;
}

SellSettingListSpec listSpec(int setClass, const char* objectName, const char* caption, QList<GridColumn> columns,
                             std::function<bool(const QVariant&, int, DataGrid*)> editor)
{
    // Captions are Chinese text in narrow literals and have to be decoded as UTF-8. Object names
    // are read as Latin-1, so they must stay plain ASCII.
    return {setClass, QLatin1String(objectName), QString::fromUtf8(caption), std::move(columns), std::move(editor)};
}

} // namespace

SellSettingEditSpec QuotePriceEditSpec()
{
    // Members not set here keep the defaults of SellSettingEditSpec, so a changed default reaches
    // every kind that does not set the member itself.
    SellSettingEditSpec s;
    s.setClass = scQuotePrice;
    s.objectName = QStringLiteral("FrmSellTypeSetEdit");
    s.caption = QStringLiteral("报价设置");
    s.priceFromGoods = true;
    s.valueLabel = QStringLiteral("单    价");
    s.valueMissing = QStringLiteral("请输入单价后保存!");
    return s;
}

SellSettingEditSpec PromotionEditSpec()
{
    SellSettingEditSpec s;
    s.setClass = scPromotion;
    s.objectName = QStringLiteral("FrmSellTypeSetEdit_CX");
    s.caption = QStringLiteral("促销活动");
    s.category = true;
    s.valueLabel = QStringLiteral("打折比列");
    s.valueSuffix = QStringLiteral("%");
    s.valueMissing = QStringLiteral("请输入打折比例后保存!");
    // Promotions and sales targets are the two kinds with a number label, and also the two whose
    // lists have a SetNumber column.
    s.numberLabel = QStringLiteral("总 数 量");
    return s;
}

SellSettingEditSpec CommissionRateEditSpec()
{
    SellSettingEditSpec s;
    s.setClass = scCommissionRate;
    s.objectName = QStringLiteral("FrmSellTypeSetEdit_TC");
    s.caption = QStringLiteral("销售提成");
    s.category = true;
    // Matches partnerColumns(false) in the list of this kind.
    s.dates = false;
    s.valueLabel = QStringLiteral("提成比列");
    s.valueSuffix = QStringLiteral("%");
    s.valueMissing = QStringLiteral("请输入提成比例后保存!");
    return s;
}

SellSettingEditSpec SalesTargetEditSpec()
{
    SellSettingEditSpec s;
    s.setClass = scSalesTarget;
    s.objectName = QStringLiteral("FrmSellTypeSetEdit_RW");
    s.caption = QStringLiteral("销售任务");
    // A target is set for a person as a whole, so the dialog asks for no goods and the list has no
    // goods columns. Dates are not switched off here, and the list shows them.
    s.goods = false;
    s.valueLabel = QStringLiteral("销售金额");
    s.valueMissing = QStringLiteral("请输入销售金额后保存!");
    s.numberLabel = QStringLiteral("销售数量");
    return s;
}

TFrmSellTypeSet::TFrmSellTypeSet(QWidget* parent)
    : TFrmSellSettingList(listSpec(scQuotePrice, "FrmSellTypeSet", "报价设置",
                                   partnerColumns(true) + QList<GridColumn>{GridColumnOf("SetValue", "单价", 80),
                                                                            GridColumnOf("Notes", "说明", 160)},
                                   [](const QVariant& owner, int setId, DataGrid* list) {
                                       // The owner arrives as a QVariant because one base class
                                       // serves numeric and text owners. QVariant::toInt() gives 0
                                       // for a value that is not a number.
                                       return EditQuotePrice(owner.toInt(), setId, list);
                                   }),
                          parent)
{
}

TFrmSellTypeSet_CX::TFrmSellTypeSet_CX(QWidget* parent)
    : TFrmSellSettingList(listSpec(scPromotion, "FrmSellTypeSet_CX", "促销活动",
                                   partnerColumns(true) + QList<GridColumn>{GridColumnOf("SetNumber", "总数量", 70),
                                                                            GridColumnOf("SetValue", "打折比例(%)", 80),
                                                                            GridColumnOf("Notes", "说明", 160)},
                                   [](const QVariant& owner, int setId, DataGrid* list) {
                                       return EditPromotion(owner.toInt(), setId, list);
                                   }),
                          parent)
{
}

TFrmSellTypeSet_TC::TFrmSellTypeSet_TC(QWidget* parent)
    : TFrmSellSettingList(listSpec(scCommissionRate, "FrmSellTypeSet_TC", "销售提成",
                                   partnerColumns(false) + QList<GridColumn>{GridColumnOf("SetValue", "提成比例(%)", 80),
                                                                             GridColumnOf("Notes", "说明", 160)},
                                   [](const QVariant& owner, int setId, DataGrid* list) {
                                       return EditCommissionRate(owner.toInt(), setId, list);
                                   }),
                          parent)
{
}

// The owner here is a salesperson, so the ClientName field, headed "门店" in the other lists,
// carries the person's name.
TFrmSellTypeSet_RW::TFrmSellTypeSet_RW(QWidget* parent)
    : TFrmSellSettingList(
          listSpec(scSalesTarget, "FrmSellTypeSet_RW", "销售任务",
                   {GridColumnOf("SellMan", "人员编号", 80), GridColumnOf("ClientName", "姓名", 90), GridColumnOf("BeginDate", "开始日期", 80),
                    GridColumnOf("EndDate", "结束日期", 80), GridColumnOf("SetNumber", "销售数量", 80), GridColumnOf("SetValue", "销售金额", 90),
                    GridColumnOf("Notes", "说明", 160)},
                   [](const QVariant& owner, int setId, DataGrid* list) {
                       // The code has to stay text: a code such as 007 would turn into 7 as a
                       // number and no longer name the same person.
                       return EditSalesTarget(owner.toString(), setId, list);
                   }),
          parent)
{
}

bool EditQuotePrice(int clientId, int setId, DataGrid* list)
{
    return EditSellSetting(QuotePriceEditSpec(), clientId, setId, list);
}

bool EditPromotion(int clientId, int setId, DataGrid* list)
{
    return EditSellSetting(PromotionEditSpec(), clientId, setId, list);
}

bool EditCommissionRate(int clientId, int setId, DataGrid* list)
{
    return EditSellSetting(CommissionRateEditSpec(), clientId, setId, list);
}

bool EditSalesTarget(const QString& sellMan, int setId, DataGrid* list)
{
    return EditSellSetting(SalesTargetEditSpec(), sellMan, setId, list);
}
