#include "db/StepLookAhead.h"

// Which steps need a look-ahead, and why the others need none:
// * a unique index or key made over rows already there, or one that a type
//   change rebuilds to compare without letter case (citext), fails on rows
//   equal under the new key: each such step lists the groups of rows that
//   would be equal.  A key on a column the step adds itself (an identity, a
//   column NULL or its default everywhere) and a table the step creates
//   hold no equal rows;
// * a NOT NULL on an existing column: every such step first fills the empty
//   rows (`update … set … where … is null`), so none can fail;
// * a foreign key over existing rows: every such step first empties the
//   optional references that name nothing, or adds the key "not valid",
//   but the stock documents' store and their lines' goods (warehouse/0002,
//   0003: required references), listed;
// * a type change fails on a value the new type cannot hold: the citextN
//   domains are as long as the columns they replace (only the keys above
//   can fail), and the coupons' money (double precision to numeric(18,4))
//   is listed when it is out of range;
// * a check constraint over existing rows: the service orders' trimmed
//   number trims first (its trimmed numbers may collide, listed), the
//   inspection items' name is listed when blank.
namespace {

// The groups of rows that one key would make equal: one line per group, its
// members (`member`, a text expression) joined by " / " in the order of
// their characters' codes (upper case before lower).
QString sameKey(const QString& table, const QString& key, const QString& member, const QString& where = {})
{
    return QStringLiteral("select string_agg(%3, ' / ' order by (%3) collate \"C\") from %1%4 group by %2 "
                          "having count(*) > 1 "
                          "order by 1")
        .arg(table, key, member, where.isEmpty() ? QString() : QStringLiteral(" where ") + where);
}

// Rows that the condition finds, one line each.
QString rows(const QString& table, const QString& condition, const QString& member)
{
    return QStringLiteral("select %3 from %1 where %2 order by 1").arg(table, condition, member);
}

// A number with its name or note in brackets: "A01（某公司）".
QString named(const QString& number, const QString& name)
{
    return QStringLiteral("%1 || '（' || coalesce(%2::text, '') || '）'").arg(number, name);
}

// A document number with its kind and date: "XS00000001（销售单，2026-03-01）".
QString dated(const QString& number, const QString& kind, const QString& date)
{
    return QStringLiteral("%1 || '（' || %2 || '，' || coalesce(to_char(%3, 'YYYY-MM-DD'), '无日期') || '）'")
        .arg(number, kind, date);
}

const QString CaseOnly = QStringLiteral("仅大小写不同");
const QString CaseOrBlanks = QStringLiteral("仅大小写或前后空格不同");

// Codes that a case-blind unique key would make one, one group per line.
StepLookAhead caseBlindCodes(const QString& step, const QString& what, const QString& table, const QString& column,
                             const QString& member, const QString& where = {}, bool trimmed = false)
{
    const QString key = trimmed ? QStringLiteral("lower(btrim(%1))").arg(column) : QStringLiteral("lower(%1)").arg(column);
    const QString filter = where.isEmpty() ? column + QStringLiteral(" is not null") : where;
    return {step,
            QStringLiteral("以下%1%2，请先修改其中一个的%1：").arg(what, trimmed ? CaseOrBlanks : CaseOnly),
            sameKey(table, key, member, filter)};
}

// The stock documents whose number one kind may hold once (sales and their
// returns), compared without letter case as the numbers are from
// warehouse/0014 on.
QString salesNumberPairs()
{
    return sameKey(QStringLiteral("StoreGoodsInOut"), QStringLiteral("InOutType, lower(InOutNo)"),
                   dated(QStringLiteral("InOutNo"),
                         QStringLiteral("case InOutType when 16 then '销售单' else '销售退货单' end"),
                         QStringLiteral("InOutDate")),
                   QStringLiteral("InOutType in (16, 17) and InOutNo is not null"));
}

QString planAndOrderPairs()
{
    return sameKey(QStringLiteral("OrderInOut"), QStringLiteral("InOutType, lower(InOutNo)"),
                   dated(QStringLiteral("InOutNo"),
                         QStringLiteral("case InOutType when 0 then '采购计划' when 1 then '销售订单' "
                                        "when 2 then '生产计划' else '计划' end"),
                         QStringLiteral("InOutDate")),
                   QStringLiteral("InOutNo is not null"));
}

QString productionOrderPairs()
{
    return sameKey(QStringLiteral("MadeInfoMaster"), QStringLiteral("lower(InOutNo)"),
                   dated(QStringLiteral("InOutNo"), QStringLiteral("'生产单'"), QStringLiteral("InOutDate")),
                   QStringLiteral("InOutNo is not null"));
}

QList<StepLookAhead> build()
{
    const QString documents = QStringLiteral("以下单号仅大小写不同，请先修改其中一张的单号：");
    const QString office = QStringLiteral("personnel/");
    QList<StepLookAhead> all;
    // core
    all << caseBlindCodes(QStringLiteral("core/0003_text_comparison.sql"), QStringLiteral("操作员编号"),
                          QStringLiteral("z_sys_user"), QStringLiteral("C_userid"),
                          named(QStringLiteral("C_userid"), QStringLiteral("C_username")))
        << StepLookAhead{QStringLiteral("core/0003_text_comparison.sql"),
                         QStringLiteral("以下操作员权限仅操作员编号的大小写不同，请先删除其中一条："),
                         sameKey(QStringLiteral("UserPower"), QStringLiteral("lower(UserID), PowerID"),
                                 QStringLiteral("UserID || ' 权限 ' || PowerID"))}
        << caseBlindCodes(QStringLiteral("core/0003_text_comparison.sql"), QStringLiteral("终端名称"),
                          QStringLiteral("UserSysOk"), QStringLiteral("Zhongduan"), QStringLiteral("Zhongduan"));
    // masterdata
    all << caseBlindCodes(QStringLiteral("masterdata/0004_person_codes_without_case.sql"), QStringLiteral("人员编号"),
                          QStringLiteral("DepartPeson"), QStringLiteral("C_code"),
                          named(QStringLiteral("C_code"), QStringLiteral("C_name")))
        << StepLookAhead{QStringLiteral("masterdata/0005_store_code_name.sql"),
                         QStringLiteral("以下库房（或同类设置）的编号和名称仅大小写不同，请先修改其中一个："),
                         // a unique index counts rows with an absent part apart
                         sameKey(QStringLiteral("YansecimaKf"),
                                 QStringLiteral("TypeFlags, lower(TypeCode), lower(TypeName)"),
                                 QStringLiteral("TypeCode || ' ' || TypeName"),
                                 QStringLiteral("TypeFlags is not null and TypeCode is not null "
                                                "and TypeName is not null"))}
        << caseBlindCodes(QStringLiteral("masterdata/0007_partner_codes.sql"), QStringLiteral("往来单位编号"),
                          QStringLiteral("ClientInfo"), QStringLiteral("ClientCode"),
                          named(QStringLiteral("ClientCode"), QStringLiteral("ClientName")))
        << caseBlindCodes(QStringLiteral("masterdata/0008_goods_codes_regions.sql"), QStringLiteral("商品编号"),
                          QStringLiteral("GoodsInfoList"), QStringLiteral("SelfCode"),
                          QStringLiteral("'“' || SelfCode || '”'"), {}, true);
    // warehouse: the stock documents' store and goods keys were declared
    // without emptying anything (a document's store and a line's goods are
    // required).
    const QString document = dated(QStringLiteral("coalesce(d.InOutNo, '无单号')"),
                                   QStringLiteral("'类型 ' || d.InOutType"), QStringLiteral("d.InOutDate"));
    all << StepLookAhead{QStringLiteral("warehouse/0002_store_foreign_key.sql"),
                         QStringLiteral("以下单据的库房已被删除，请先改为现有的库房："),
                         rows(QStringLiteral("StoreGoodsInOut d"),
                              QStringLiteral("not exists (select 1 from YansecimaKf k where k.StoreID = d.StoreID)"),
                              document + QStringLiteral(" || ' 库房 ' || d.StoreID"))}
        << StepLookAhead{QStringLiteral("warehouse/0003_goods_foreign_key.sql"),
                         QStringLiteral("以下单据的明细行所用商品已被删除，请先改为现有的商品："),
                         rows(QStringLiteral("StoreGoodsInOutDetail l join StoreGoodsInOut d on d.InOutRecnum = l.InOutRecnum"),
                              QStringLiteral("not exists (select 1 from GoodsInfoList g where g.GoodsCode = l.GoodsCode)"),
                              document + QStringLiteral(" || ' 商品 ' || l.GoodsCode"))};
    // warehouse: the numbers of a kind become case-blind, and the sales
    // kinds' unique number (sales/0008) is rebuilt on them.
    all << StepLookAhead{QStringLiteral("warehouse/0014_numbers_without_case.sql"), documents, salesNumberPairs()};
    // customers
    all << caseBlindCodes(QStringLiteral("customers/0007_vouchers.sql"), QStringLiteral("代金券编号"),
                          QStringLiteral("CashCouponInfo"), QStringLiteral("DjCode"), QStringLiteral("DjCode"))
        << StepLookAhead{QStringLiteral("customers/0007_vouchers.sql"),
                         QStringLiteral("以下代金券的金额超出范围（须小于一百万亿），请先改正："),
                         rows(QStringLiteral("CashCouponInfo"),
                              // as the step converts: to 15 digits, then to 4 places
                              QStringLiteral("Moneys = 'NaN' or SyMoneys = 'NaN' "
                                             "or abs(round(Moneys::numeric, 4)) >= 1e14 "
                                             "or abs(round(SyMoneys::numeric, 4)) >= 1e14"),
                              QStringLiteral("DjCode"))};
    // sales
    all << StepLookAhead{QStringLiteral("sales/0005_order_numbers.sql"), documents, planAndOrderPairs()}
        << StepLookAhead{QStringLiteral("sales/0008_split_numbers.sql"), documents, salesNumberPairs()};
    // production
    all << StepLookAhead{QStringLiteral("production/0004_production_tables.sql"), documents, productionOrderPairs()}
        << StepLookAhead{QStringLiteral("production/0009_numbers_without_case.sql"), documents, productionOrderPairs()}
        << StepLookAhead{QStringLiteral("production/0009_numbers_without_case.sql"), documents, planAndOrderPairs()}
        << caseBlindCodes(QStringLiteral("production/0009_numbers_without_case.sql"), QStringLiteral("报价单号"),
                          QStringLiteral("MadeBaoPrice"), QStringLiteral("MadeBaoCode"), QStringLiteral("MadeBaoCode"))
        << caseBlindCodes(QStringLiteral("production/0009_numbers_without_case.sql"), QStringLiteral("设计单号"),
                          QStringLiteral("MadeDesignInfo"), QStringLiteral("DesignCode"),
                          dated(QStringLiteral("DesignCode"), QStringLiteral("'设计'"), QStringLiteral("DanDate")));
    // service
    all << caseBlindCodes(QStringLiteral("service/0006_service_order_record.sql"), QStringLiteral("服务单号"),
                          QStringLiteral("FixRepInfo"), QStringLiteral("FixCode"), QStringLiteral("'“' || FixCode || '”'"),
                          {}, true);
    // delivery
    all << StepLookAhead{QStringLiteral("delivery/0007_delivery_workflow.sql"),
                         QStringLiteral("以下派车单号在同一类派车单中重复，请先修改其中一张的单号："),
                         sameKey(QStringLiteral("CarDelivery"), QStringLiteral("DelClassID, DelCode"),
                                 dated(QStringLiteral("DelCode"), QStringLiteral("'派车单'"), QStringLiteral("DelDate")),
                                 QStringLiteral("DelCode is not null and DelCode <> ''"))}
        << caseBlindCodes(QStringLiteral("delivery/0008_vehicle_plates_without_case.sql"), QStringLiteral("车牌号"),
                          QStringLiteral("CarListInfo"), QStringLiteral("CarCPH"), QStringLiteral("'“' || CarCPH || '”'"),
                          {}, true);
    // assets
    all << caseBlindCodes(QStringLiteral("assets/0005_asset_categories.sql"), QStringLiteral("资产编号"),
                          QStringLiteral("FixedListInfo"), QStringLiteral("FixCode"),
                          named(QStringLiteral("'“' || FixCode || '”'"), QStringLiteral("FixName")), {}, true)
        << StepLookAhead{QStringLiteral("assets/0010_inspection_items.sql"),
                         QStringLiteral("以下巡检项目没有名称，请先填写名称或删除："),
                         rows(QStringLiteral("FixedCheckClass"), QStringLiteral("btrim(TypeName) = ''"),
                              QStringLiteral("'编号 ' || CheckID"))};
    // personnel: the office records' numbers were their keys and become
    // case-blind unique numbers.
    const struct
    {
        const char* step;
        const char* what;
        const char* table;
        const char* column;
        bool trimmed;
    } records[] = {
        {"0002_work_plans.sql", "工作计划编号", "Workplan", "JihuaCode", false},
        {"0003_overtime_leave.sql", "加班请假单号", "WorkKaohe", "Danhao", false},
        {"0004_office_records.sql", "培训单号", "WorkPeiXun", "Dancode", false},
        {"0004_office_records.sql", "考试单号", "WorkKaoshi", "Dancode", false},
        {"0004_office_records.sql", "公文单号", "WorkGongw", "Dancode", false},
        {"0004_office_records.sql", "会议单号", "WorkKaihui", "Dancode", false},
        {"0005_recruitment.sql", "招聘单号", "WorkZhaoP", "Dancode", false},
        // their numbers also become the registers' trimmed codes
        {"0006_office_registers.sql", "证件登记单号", "WorkPapersList", "Dancode", true},
        {"0006_office_registers.sql", "资料登记单号", "WorkZlList", "Dancode", true},
        {"0007_office_borrowing.sql", "证件借用单号", "WorkPapersCh_Values", "JYCode", false},
        {"0007_office_borrowing.sql", "资料借用单号", "WorkZlChange_Values", "JYCode", false},
    };
    for (const auto& r : records) {
        const QString column = QString::fromUtf8(r.column);
        all << caseBlindCodes(office + QString::fromUtf8(r.step), QString::fromUtf8(r.what), QString::fromUtf8(r.table),
                              column, QStringLiteral("'“' || %1 || '”'").arg(column), {}, r.trimmed);
    }
    return all;
}

} // namespace

const QList<StepLookAhead>& StepLookAheads()
{
    static const QList<StepLookAhead> all = build();
    return all;
}
