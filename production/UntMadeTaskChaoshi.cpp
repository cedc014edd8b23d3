/*
 * Sets up two reminder lists over orders that differ only in their configuration, reminder kind
 * and day parameter; all behaviour sits in the shared base form. ReminderConfig supplies filters,
 * columns and captions, and the first show collects the rights to open orders before the base
 * class runs the query. Each query gets its SQL from statement(), which joins the day window with
 * the conditions set in the panel. A double click then uses the current row and the collected
 * rights to decide whether an order form opens.
 */
#include "production/UntMadeTaskChaoshi.h"

#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/Pickers.h"
#include "production/ProductionOrderRecord.h"
#include "warehouse/StockDocument.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/ListToolbar.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QToolButton>

namespace {

// Keeps the source order, so an index into the result is also an index into the column list. mid()
// returns fewer entries when the list is shorter than count.
QList<FilterOption> firstOptions(const QList<MadeOrderColumn>& columns, int count)
{
    QList<FilterOption> options;
    for (const MadeOrderColumn& c : columns.mid(0, count))
        options.append({c.caption, c.column});
    return options;
}

// One function serves both lists so that their common filters and columns stay the same;
// `inspection` switches the parts that differ.
QueryListConfig ReminderConfig(bool inspection)
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = inspection ? QStringLiteral("FrmMadeSafeXunjian") : QStringLiteral("FrmMadeTaskChaoshi");
    c.caption = inspection ? QStringLiteral("生产安全巡检") : QStringLiteral("生产到期");
    // 制单日期, 打印日期, 审核日期; the inspection list adds the next inspection
    QList<FilterOption> dateKinds = firstOptions(MadeOrderDateKinds(), 3);
    // The three shared kinds take indexes 0 to 2, so this entry gets index 3. The second date
    // range below is given 3 for the inspection list and 2 for the other, so the index must follow
    // if entries are added or moved.
    if (inspection)
        dateKinds.append({QStringLiteral("巡检日期"), QStringLiteral("a.NexCkeckDate")});
    // Control names and fields are plain ASCII, but the labels are Chinese and must be decoded as
    // UTF-8; fromLatin1 would garble them.
    const auto text = [](const char* name, const char* label, const char* field) {
        return F::text(QString::fromLatin1(name), QString::fromUtf8(label), QString::fromLatin1(field));
    };
    // The prefixes a. and c. are table aliases, so the statement these conditions are added to has
    // to define both.
    c.filters = {
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("制单日期"), dateKinds, 0),
        F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("制单日期"), dateKinds, inspection ? 3 : 2),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("门店委托"), QStringLiteral("a.ClientID"),
                  sckSuppliersAndStores, {}, [](QComboBox* combo) { SelectPartner(combo, 10); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        text("SelfCode", "商品编号", "c.SelfCode"),
        text("GoodsName", "商品名称", "c.GoodsName"),
        text("Model", "商品型号", "c.Model"),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID")),
        text("UserName", "用户姓名", "a.UserName"),
        text("UserTele", "联系电话", "a.UserTele"),
        F::exactText(QStringLiteral("UserAddress"), QStringLiteral("联系地址"), QStringLiteral("a.UserAddress")),
        text("InOutNo", "生产单号", "a.InOutNo"),
        text("MadeBaoCode", "报价单号", "a.MadeBaoCode"),
        text("DesignCode", "设计单号", "a.DesignCode"),
        text("OldInOutNo", "计划单号", "a.OldInOutNo"),
        text("Note", "备    注", "a.Notes"),
    };
    // Only the due list gets these filters. 说明 searches the order's MadeInfo_Stuff lines through a
    // subquery, so an order is listed once however many lines match. The approval items and their
    // fragments are both cut to two, which keeps each item paired with its SQL by index.
    if (!inspection)
        c.filters += {
            F::textWithin(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("s.Notes"),
                          QStringLiteral(" and a.ScRecNum in (select s.ScRecNum from MadeInfo_Stuff s where %1) ")),
            F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"), MadeOrderApprovalItems().mid(0, 2),
                      MadeOrderApprovalFragments().mid(0, 2)),
            F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"), MadeOrderPrintItems(),
                      PrintStateFragments()),
            F::choice(QStringLiteral("CMBInOutType"), QStringLiteral("单据类型"), MadeOrderKindItems(),
                      MadeOrderKindFragments()),
        };
    // Appended after the branch so that the person filter comes last in both lists.
    c.filters.append(F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"), firstOptions(MadeOrderRoles(), 6),
                               0, [](QComboBox* combo) { SelectPerson(combo); }));
    // The inspection panel holds four filters fewer and needs less height.
    c.panelHeight = inspection ? 146 : 168;

    c.columns = {GridColumnOf("InOutDate", "制单日期", 120),    GridColumnOf("InOutNo", "生产单号", 110),
                 GridColumnOf("SelfCode", "商品编号", 100),     GridColumnOf("GoodsName", "商品名称", 120),
                 GridColumnOf("Model", "型号", 80),             GridColumnOf("Style", "规格", 80),
                 GridColumnOf("MadeNumber", "生产数量", 70),    GridColumnOf("SuccNumber", "已完成数", 70),
                 GridColumnOf("BanCengNumber", "半成品数", 70), GridColumnOf("MadePrice", "生产单价", 70),
                 GridColumnOf("DJMoneys", "单据金额", 80),      GridColumnOf("StoreName", "库房", 80),
                 GridColumnOf("ClientName", "门店|委托单位", 120), GridColumnOf("DepartName", "部门", 80),
                 GridColumnOf("UserName", "用户姓名", 80),      GridColumnOf("UserTele", "联系电话", 90),
                 GridColumnOf("UserAddress", "联系地址", 150)};
    // These columns differ by list and sit between the shared ones, so the order of the three
    // column steps is the order on screen.
    if (inspection)
        c.columns += {GridColumnOf("BeginDate", "开始日期", 90), GridColumnOf("EndDate", "结束日期", 90),
                      GridColumnOf("NexCkeckDate", "计划巡检日期", 90)};
    else
        c.columns += {GridColumnOf("OldInOutNo", "计划单号", 110), GridColumnOf("DesignCode", "设计单号", 110),
                      GridColumnOf("MadeBaoCode", "报价单号", 110), GridColumnOf("BeginDate", "开始日期", 90),
                      GridColumnOf("EndDate", "结束日期", 90)};
    c.columns += {GridColumnOf("SellManName", "总负责人", 70), GridColumnOf("SafeManName", "总安全员", 70),
                  GridColumnOf("MassManName", "总质检员", 70), GridColumnOf("ZDManName", "制单人", 60),
                  GridColumnOf("CheckManName", "审核人", 60),  GridColumnOf("CheckDate", "审核日期", 120),
                  GridColumnOf("Notes", "备注", 150)};
    // Each list has a layout key of its own because the column sets differ.
    c.layoutKey = inspection ? QStringLiteral("DBGrid1_MadeSafeXunjian") : QStringLiteral("DBGrid1_MadeTaskChaoshi");
    c.exportTitle = inspection ? QStringLiteral("生产安全巡检表") : QStringLiteral("生产到期表");
    c.showDatabaseMessage = true;
    // Querying on show is the reason showEvent collects the rights before it calls the base.
    c.queryOnShow = true;
    return c;
}

} // namespace

TFrmMadeOrderReminder::TFrmMadeOrderReminder(QueryListConfig config, OrderReminder reminder, int daysParameter,
                                             QWidget* parent)
    : TFrmQueryList(std::move(config), parent), m_reminder(reminder), m_daysParameter(daysParameter)
{
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    // The panel is given the 全屏 button as its fold control, so no click handler is connected here.
    Panel->setFoldButton(BtnFull);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmMadeOrderReminder::GridDoubleClick);
}

void TFrmMadeOrderReminder::showEvent(QShowEvent* event)
{
    // the rights first: the list is queried as the base shows it
    if (!m_shownOnce) {
        // Qt sends a show event each time the form is shown again; the flag keeps the rights from
        // being asked for and appended twice.
        m_shownOnce = true;
        for (const TMadeOrderType kind : {moProductionOrder, moOutsourcingOrder})
            if (const int right = MadeOrderTraitsOf(kind).modifyRight(); HasRight(right))
                m_rights << right;
    }
    TFrmQueryList::showEvent(event);
}

// The day window is read here and not kept, so a changed parameter takes effect at the next query.
// The callback adds the panel's conditions to the builder that OrderReminderStatement hands it.
SqlCondition TFrmMadeOrderReminder::statement() const
{
    return OrderReminderStatement(m_reminder, GetSysParam(m_daysParameter),
                                  [this](FilterBuilder& f) { Panel->appendConditions(f); });
}

void TFrmMadeOrderReminder::updateRowButtons()
{
    Toolbar->setExportEnabled(DBGrid1->recordCount() > 0);
}

void TFrmMadeOrderReminder::GridDoubleClick()
{
    // An invalid or null key means there is no usable current row. Unapproved orders are also
    // ignored here, without a message.
    const QVariant key = current(QStringLiteral("ScRecNum"));
    if (!key.isValid() || key.isNull() || !(current(QStringLiteral("InOutFlags")).toInt() & dsChecked))
        return;
    // Only the outsourcing value selects the outsourcing form; every other InOutType is handled as
    // a production order.
    const bool outsourcing = current(QStringLiteral("InOutType")).toInt() == moOutsourcingOrder;
    const TMadeOrderType kind = outsourcing ? moOutsourcingOrder : moProductionOrder;
    if (!m_rights.contains(MadeOrderTraitsOf(kind).modifyRight()))
        return;
    // The arguments are the order key, edit flag 0 for viewing, and the modal flag.
    Openers::open(outsourcing ? QStringLiteral("ShowOutsourcingOrder") : QStringLiteral("ShowProductionOrder"),
                  {key.toString(), QStringLiteral("0"), QStringLiteral("1")});
}

// The `false` configuration and OrderReminder::Due belong together: the first shapes the form, the
// second selects the orders, and nothing checks that they agree.
TFrmMadeTaskChaoshi::TFrmMadeTaskChaoshi(QWidget* parent)
    : TFrmMadeOrderReminder(ReminderConfig(false), OrderReminder::Due, 44, parent)
{
}

TFrmMadeSafeXunjian::TFrmMadeSafeXunjian(QWidget* parent)
    : TFrmMadeOrderReminder(ReminderConfig(true), OrderReminder::SafetyInspection, 13, parent)
{
}
