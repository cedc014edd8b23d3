/*
 * Supplies the table of vehicle record kinds and the logic that depends on the kind, so one
 * register, one table (CarFuzhuInfo) and one dialog class can serve them. makeKinds describes the
 * kinds as data, VehicleRecordKinds keeps that list for the whole run, and traits() turns an entry
 * into register settings, hooking in the approval and removal functions defined above it. Those
 * hooks carry an approved inspection, insurance or maintenance record over to its vehicle in
 * CarListInfo, within the operator's scope. The free functions at the end compute totals from
 * typed text and look up contacts and approval. The enum's numbers, the list's order and the
 * arrays indexed by kind must agree.
 */
#include "delivery/VehicleRecordKinds.h"

#include "core/DocumentLine.h"
#include "core/Numbering.h"
#include "core/PrintCounters.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "delivery/VehicleFile.h"
#include "masterdata/PictureStore.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Drops the time of day, so 2024-05-03 14:30 is bound as the text 2024-05-03 and the cast to
// timestamp in the updates gives midnight. A null or invalid date becomes NullText() rather than
// an empty string, which the cast could not read.
QVariant dayOf(const QVariant& v)
{
    const QDate d = v.toDate();
    return !v.isNull() && d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : NullText();
}

// A vehicle of the record's plate that the operator's scope (the picker's)
// leaves out refuses the record; a plate of no vehicle is the user's to type.
bool plateOutOfScope(QSqlDatabase db, const QSqlRecord& row, QString& refusal, QSqlError& error)
{
    // Goes through TypedText just as updateVehicle does, so the check and the later update look
    // for the same plate.
    const QString plate = TypedText(row.value(QStringLiteral("CarCPH")).toString());
    // True when the plate exists but no vehicle bearing it lies in scope. If two vehicles share a
    // plate and one is in scope, the record passes; an unknown plate fails the first exists and
    // passes too.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select exists (select 1 from CarListInfo a where a.CarCPH = :plate) "
                                            "and not exists (select 1 from CarListInfo a where a.CarCPH = :same")
                                 + Vehicles::ScopeCondition(QStringLiteral("a")) + QLatin1Char(')'),
                             {{QStringLiteral(":plate"), plate}, {QStringLiteral(":same"), plate}}, &error);
    // False means the query failed, with the reason in error. A refusal is reported the other way:
    // the function returns true and fills the refusal text, so a caller has to look at both.
    if (!q || !q->next())
        return false;
    if (q->value(0).toBool())
        refusal = VehicleOutOfScopeText;
    // The statement is kept for reuse, so its result is released as soon as the value has been
    // read.
    q->finish();
    return true;
}

// Writes the vehicle of the record's plate, within the operator's scope.
bool updateVehicle(QSqlDatabase db, const QString& set, QVariantMap values, const QSqlRecord& row, QSqlError& error)
{
    // values is taken by copy, so the plate can be added to the caller's bindings here; a set
    // clause must therefore not use :plate for anything else.
    values.insert(QStringLiteral(":plate"), TypedText(row.value(QStringLiteral("CarCPH")).toString()));
    // The set clause becomes part of the SQL text and has to come from code, with record data
    // going through the bindings. arg() applies to the first literal alone, before the scope
    // condition is appended. The result says whether the statement ran, not whether a row matched:
    // a plate without a vehicle in scope changes nothing and still counts as success.
    return RunCached(db,
                     QStringLiteral("update CarListInfo a set %1 where a.CarCPH = :plate").arg(set)
                         + Vehicles::ScopeCondition(QStringLiteral("a")),
                     values, &error)
           != nullptr;
}

// The approval's effects on the vehicle, from the record as read under its lock.
bool approveInspection(QSqlDatabase db, const QSqlRecord& row, QSqlError& error)
{
    return updateVehicle(db, QStringLiteral("YearCheckDaoqiDate = cast(:end as timestamp)"),
                         {{QStringLiteral(":end"), dayOf(row.value(QStringLiteral("EndDate")))}}, row, error);
}

// The vehicle carries a copy of the policy's end date, number and insurer, so approving a later
// policy overwrites the previous one's. The insurer is stored as the name in DanLianxiName, not as
// a key.
bool approveInsurance(QSqlDatabase db, const QSqlRecord& row, QSqlError& error)
{
    // The end date is written even when the record has none, unlike the next service date in
    // approveMaintenance, which is skipped when empty.
    return updateVehicle(db,
                         QStringLiteral("BaoxianDaoqiDate = cast(:end as timestamp), BaoxianCode = :code, "
                                        "BaoxianGs = :insurer"),
                         {{QStringLiteral(":end"), dayOf(row.value(QStringLiteral("EndDate")))},
                          {QStringLiteral(":code"), row.value(QStringLiteral("InfoCode"))},
                          {QStringLiteral(":insurer"), row.value(QStringLiteral("DanLianxiName"))}},
                         row, error);
}

bool approveMaintenance(QSqlDatabase db, const QSqlRecord& row, QSqlError& error)
{
    // Tested before dayOf, because passing an empty date on would overwrite the date the vehicle
    // already has. Returning true reports success with nothing to do.
    const QVariant next = row.value(QStringLiteral("NextDate"));
    if (next.isNull())
        return true;  // an empty 下次保养 leaves the vehicle's date
    return updateVehicle(db, QStringLiteral("NextBaoyangDate = cast(:next as timestamp)"),
                         {{QStringLiteral(":next"), dayOf(next)}}, row, error);
}

// Pictures are tied to their owner by number plus a kind flag. Without the Flag condition the
// delete could also take pictures of another kind that happen to carry the same number.
bool removeAccidentPictures(QSqlDatabase db, const QSqlRecord& row, QSqlError& error)
{
    return RunCached(db, QStringLiteral("delete from ImgDataInfo where FixNum = :key and Flag = :kind"),
                     {{QStringLiteral(":key"), row.value(QStringLiteral("Recnum"))},
                      {QStringLiteral(":kind"), int(imVehicleAccident)}},
                     &error)
           != nullptr;
}

// Starts from a fresh VehicleRecordKind, so whatever makeKinds does not set afterwards keeps the
// struct's default and nothing carries over from the kind built before. Captions are decoded as
// UTF-8; the form and grid names go through Latin-1 and must stay plain ASCII.
VehicleRecordKind kind(TVehicleRecordType type, const char* caption, const char* list, const char* edit,
                       const char* grid)
{
    VehicleRecordKind k;
    k.type = type;
    k.caption = QString::fromUtf8(caption);
    k.listForm = QLatin1String(list);
    k.editForm = QLatin1String(edit);
    k.gridName = QLatin1String(grid);
    k.exportTitle = k.caption + QStringLiteral("表");
    return k;
}

using In = VehicleFieldInput;

// The caption may contain spaces that pad it to the width of its neighbours, as in "车 牌 号";
// fieldCaption removes them for other uses.
VehicleRecordField field(const char* column, const char* caption, In input = In::Text)
{
    return {QLatin1String(column), QString::fromUtf8(caption), input};
}

VehicleRecordCheck check(const char* column, const char* message)
{
    return {QLatin1String(column), QString::fromUtf8(message)};
}

// Shared by the kinds, whose field lists and checks all begin with the plate. Both constants are
// built during static initialisation, so the list of kinds must not be requested from another
// static object's constructor.
const VehicleRecordField plateField = field("CarCPH", "车 牌 号");
const VehicleRecordCheck plateCheck = check("CarCPH", "车牌号不能为空!");

// The order of the blocks matters: VehicleRecordKindOf uses the enum value as a position here, so
// a new kind must go where its enum number says. Within a block, dateKinds and dateColumns run in
// parallel, the caption at one position naming the column at the same position. Columns are reused
// with different meanings: NextDate is 到期日期 for internal use but 下次保养 for maintenance.
QList<VehicleRecordKind> makeKinds()
{
    const QString entry = QStringLiteral("制单日期");
    QList<VehicleRecordKind> kinds;

    VehicleRecordKind k = kind(vrInternalUse, "内部用车", "TFrmSelfCarInfo", "TFrmSelfCarInfoEdit", "SelfCarList");
    k.total = VehicleRecordTotal::SumOfPrices;
    k.datesFromEntry = true;
    k.totals = {{QStringLiteral("油费："), QStringLiteral("DanPrice")},
                {QStringLiteral("过路费："), QStringLiteral("DanPrice2")},
                {QStringLiteral("停车："), QStringLiteral("DanPrice3")},
                {QStringLiteral("其他费用："), QStringLiteral("DanPrice4")},
                {QStringLiteral("总费用："), QStringLiteral("DanMoney")}};
    k.dateKinds = {entry, QStringLiteral("用车日期"), QStringLiteral("还车日期")};
    k.dateColumns = {QStringLiteral("DanDate"), QStringLiteral("BeginDate"), QStringLiteral("EndDate")};
    k.defaultDateKind = 1;
    k.stateFilter = VehicleRecordStateFilter::StatesAndReturn;
    k.statisticsPage = QStringLiteral("部门人员");
    // JiashiYuan is a Person field here but plain text for violations and accidents, which is why
    // listSelect resolves it to a name for this kind alone.
    k.fields = {plateField,
                field("JiashiYuan", "用车人员", In::Person),
                field("InfoAdder", "目 的 地"),
                field("DanjuName", "用车事由"),
                field("BeginDate", "用车日期", In::DateTime),
                field("NextDate", "到期日期", In::DateTime),
                field("EndDate", "还车日期", In::OptionalDate),
                field("DanjuName2", "还车情况"),
                field("DanNumber", "出车里程", In::Amount),
                field("DanNumber2", "收车里程", In::Amount),
                field("DanPrice", "油    费", In::Amount),
                field("DanPrice2", "过 路 费", In::Amount),
                field("DanPrice3", "停 车 费", In::Amount),
                field("DanPrice4", "其他费用", In::Amount),
                field("DanMoney", "总 费 用", In::Total)};
    k.checks = {plateCheck, check("JiashiYuan", "用车人员不能为空!"), check("InfoAdder", "目的地不能为空!"),
                check("DanjuName", "用车事由不能为空!")};
    k.departCaption = QStringLiteral("用车部门");
    k.departMissing = QStringLiteral("请选择用车部门!");
    k.presetsDepart = false;
    kinds << k;

    k = kind(vrInspection, "车辆年检", "TFrmCarYearCheck", "TFrmCarYearCheckEdit", "YearCheck");
    k.counterpartyKind = 5;
    k.endDaysAfterEntry = 365;
    k.totals = {{QStringLiteral("年检金额："), QStringLiteral("DanMoney")}};
    k.dateKinds = {entry};
    k.dateColumns = {QStringLiteral("DanDate")};
    k.fields = {plateField,
                field("DanLianxiName", "车 管 所", In::Counterparty),
                field("InfoCode", "年检单号"),
                field("BeginDate", "年检日期", In::Date),
                field("EndDate", "到期日期", In::Date),
                field("DanMoney", "年检金额", In::Amount)};
    k.checks = {plateCheck, check("DanLianxiName", "车管所不能为空!")};
    kinds << k;

    k = kind(vrInsurance, "车辆保险", "TFrmCarBaoxian", "TFrmCarBaoxianEdit", "BaoxianList");
    // The item number in SBItemValue whose entries RanyouType refers to; listSelect puts it into
    // its lookup. Each kind with a Dictionary field needs its own number here, or the list has no
    // RanyouTypeName column.
    k.dictionaryList = 15;
    k.counterpartyKind = 2;
    k.endDaysAfterEntry = 365;
    k.totals = {{QStringLiteral("投保金额："), QStringLiteral("DanMoney")}};
    k.dateKinds = {entry};
    k.dateColumns = {QStringLiteral("DanDate")};
    k.statisticsPage = QStringLiteral("保险公司");
    k.fields = {plateField,
                field("DanLianxiName", "保险公司", In::Counterparty),
                field("RanyouType", "保险类型", In::Dictionary),
                field("InfoCode", "保险单号"),
                field("BeginDate", "保险日期", In::Date),
                field("EndDate", "到期日期", In::Date),
                field("DanMoney", "保险金额", In::Amount)};
    k.checks = {plateCheck, check("DanLianxiName", "保险公司不能为空!"), check("RanyouType", "保险类型不能为空!"),
                check("InfoCode", "保险单号不能为空!")};
    k.dictionaryNotListed = QStringLiteral("请选择保险类型！");
    kinds << k;

    k = kind(vrMaintenance, "维修保养", "TFrmCarBaoYang", "TFrmCarBaoYangEdit", "BaoYangList");
    k.dictionaryList = 14;
    k.counterpartyKind = 3;
    k.total = VehicleRecordTotal::SumOfPrices;
    k.totals = {{QStringLiteral("上门费："), QStringLiteral("DanPrice")},
                {QStringLiteral("人工费："), QStringLiteral("DanPrice2")},
                {QStringLiteral("材料费："), QStringLiteral("DanPrice3")},
                {QStringLiteral("其他费："), QStringLiteral("DanPrice4")},
                {QStringLiteral("总费用："), QStringLiteral("DanMoney")}};
    k.dateKinds = {entry, QStringLiteral("维保日期"), QStringLiteral("完工日期")};
    k.dateColumns = {QStringLiteral("DanDate"), QStringLiteral("BeginDate"), QStringLiteral("EndDate")};
    k.defaultDateKind = 1;
    k.statisticsPage = QStringLiteral("维保公司");
    k.fields = {plateField,
                field("DanLianxiName", "维保公司", In::Counterparty),
                field("RanyouType", "维保类型", In::Dictionary),
                field("DanLianxiAdder", "联系地址"),
                field("DanLianxiTel", "联系电话"),
                field("DanjuName", "维保内容"),
                field("InfoCode", "维保单号"),
                field("DanjuName2", "处理措施"),
                field("BeginDate", "维保日期", In::Date),
                field("DanPrice", "上 门 费", In::Amount),
                field("DanPrice2", "人 工 费", In::Amount),
                field("DanPrice3", "材 料 费", In::Amount),
                field("DanPrice4", "其 他 费", In::Amount),
                field("DanMoney", "总 费 用", In::Total),
                field("EndDate", "完工日期", In::OptionalDate),
                field("NextDate", "下次保养", In::OptionalDate)};
    k.checks = {plateCheck, check("DanLianxiName", "维保公司不能为空!"), check("RanyouType", "保养类型不能为空!"),
                check("DanjuName", "维保内容不能为空!")};
    k.dictionaryNotListed = QStringLiteral("请选择维保类型！");
    kinds << k;

    k = kind(vrRefuel, "加油记录", "TFrmAddYou", "TFrmAddYouEdit", "AddYouList");
    k.dictionaryList = 6;
    k.counterpartyKind = 4;
    // The amount is price times quantity, so both boxes are also required in the checks below;
    // VehicleProductText gives an empty total when either is missing.
    k.total = VehicleRecordTotal::PriceByQuantity;
    k.totals = {{QStringLiteral("加油量："), QStringLiteral("DanNumber")},
                {QStringLiteral("金额："), QStringLiteral("DanMoney")}};
    k.dateKinds = {entry, QStringLiteral("加油日期")};
    k.dateColumns = {QStringLiteral("DanDate"), QStringLiteral("BeginDate")};
    k.defaultDateKind = 1;
    k.stateFilter = VehicleRecordStateFilter::States;
    k.statisticsPage = QStringLiteral("加油站");
    k.fields = {plateField,
                field("DanLianxiName", "加 油 站", In::Counterparty),
                field("RanyouType", "燃油类型", In::Dictionary),
                field("DanLianxiAdder", "加油地址"),
                field("InfoCode", "加油单号"),
                field("BeginDate", "加油日期", In::Date),
                field("DanPrice", "加油单价", In::Amount),
                field("DanNumber", "加 油 量", In::Amount),
                field("DanMoney", "加油金额", In::Total)};
    k.checks = {plateCheck, check("DanLianxiName", "加油公司不能为空!"), check("RanyouType", "燃油类型不能为空!"),
                check("DanNumber", "加油量不能为空!"), check("DanPrice", "加油单价不能为空!")};
    k.dictionaryNotListed = QStringLiteral("请选择燃油类型！");
    kinds << k;

    k = kind(vrViolation, "违章登记", "TFrmCarWeizhang", "TFrmCarWeizhangEdit", "WeizhangList");
    k.totals = {{QStringLiteral("处罚金额："), QStringLiteral("DanPrice")}};
    k.dateKinds = {entry, QStringLiteral("违章日期"), QStringLiteral("处理日期")};
    k.dateColumns = {QStringLiteral("DanDate"), QStringLiteral("BeginDate"), QStringLiteral("EndDate")};
    k.defaultDateKind = 1;
    // DanjuName6 holds a person here and an insurer in the accident kind, so listSelect looks up a
    // person's name for it in this kind only.
    k.fields = {plateField,
                field("JiashiYuan", "驾 驶 员"),
                field("InfoCode", "违章单号"),
                field("BeginDate", "违章日期", In::Date),
                field("InfoAdder", "违章地点"),
                field("DanjuName", "违章情况"),
                field("DanjuName2", "处罚情况"),
                field("DanjuName3", "处理情况"),
                field("DanjuName4", "交管部门"),
                field("DanjuName5", "责 任 方"),
                field("DanjuName6", "责 任 人", In::Person),
                field("EndDate", "处理日期", In::OptionalDate),
                field("DanPrice", "处罚金额", In::Amount)};
    k.checks = {plateCheck, check("JiashiYuan", "驾驶员不能为空!"), check("InfoAdder", "违章地点不能为空!")};
    kinds << k;

    k = kind(vrAccident, "事故记录", "TFrmCarShigu", "TFrmCarShiguEdit", "ShiguList");
    // The same kind of counterparty as maintenance uses for its repair companies, while
    // insurerKind matches the insurance kind's counterparties. This record has two company fields,
    // so it needs two numbers.
    k.counterpartyKind = 3;
    k.insurerKind = 2;
    k.pictures = true;
    k.totals = {{QStringLiteral("车损金额："), QStringLiteral("DanPrice")},
                {QStringLiteral("赔偿金额："), QStringLiteral("DanPrice2")}};
    k.dateKinds = {entry, QStringLiteral("事故日期"), QStringLiteral("处理日期")};
    k.dateColumns = {QStringLiteral("DanDate"), QStringLiteral("BeginDate"), QStringLiteral("EndDate")};
    k.defaultDateKind = 1;
    k.fields = {plateField,
                field("DanLianxiName", "维修公司", In::Counterparty),
                field("DanLianxiAdder", "维修地址"),
                field("DanjuName6", "保险公司", In::Insurer),
                field("JiashiYuan", "驾 驶 员"),
                field("InfoCode", "事故单号"),
                field("BeginDate", "事故日期", In::Date),
                field("InfoAdder", "发生地点"),
                field("DanjuName", "事故说明"),
                field("DanjuName2", "处理情况"),
                field("DanjuName3", "处理结果"),
                field("DanjuName4", "判 定 人"),
                field("DanjuName5", "责 任 方"),
                field("EndDate", "处理日期", In::OptionalDate),
                field("DanPrice", "车损金额", In::Amount),
                field("DanPrice2", "赔偿金额", In::Amount)};
    k.checks = {plateCheck, check("JiashiYuan", "驾驶员不能为空!"), check("InfoAdder", "发生地点不能为空!"),
                check("DanjuName", "事故说明不能为空!")};
    kinds << k;

    // every list also filters by the print and approval dates
    for (VehicleRecordKind& each : kinds) {
        // Appended at the end so earlier positions stay put and a defaultDateKind of 1 still means
        // the kind's own second date. Caption and column are added in the same order to keep the
        // two lists parallel: inspection ends up with 制单日期, 打印日期, 审核日期 over DanDate, PrintDate,
        // CheckDate.
        each.dateKinds << QStringLiteral("打印日期") << QStringLiteral("审核日期");
        each.dateColumns << QStringLiteral("PrintDate") << QStringLiteral("CheckDate");
    }
    return kinds;
}

} // namespace

const QList<VehicleRecordKind>& VehicleRecordKinds()
{
    // Built on the first call and never changed or freed before exit, so references to its
    // entries, such as the one a dialog holds, stay valid.
    static const QList<VehicleRecordKind> kinds = makeKinds();
    return kinds;
}

const VehicleRecordKind& VehicleRecordKindOf(TVehicleRecordType type)
{
    // No search takes place: the enum value is the index, and a value outside the list breaks
    // at()'s precondition.
    return VehicleRecordKinds().at(int(type));
}

RegisterTraits VehicleRecordKind::traits() const
{
    // Indexed by the enum value, in the order of makeKinds. The numbers do not simply ascend:
    // violation, sixth in the list, has 400800 and accident, seventh, has 400700.
    static const int rightsBases[VehicleRecordKindCount] = {400900, 400300, 400400, 400500, 400600, 400800, 400700};
    RegisterTraits t;
    t.caption = caption;
    t.table = QStringLiteral("CarFuzhuInfo");
    t.keyColumn = QStringLiteral("Recnum");
    t.kindColumn = QStringLiteral("DanjuType");
    t.kindValue = type;
    t.numberColumn = QStringLiteral("Danhao");
    // The numbering series and the print counter are reached by adding the kind's number to a
    // base, so both enums must keep consecutive entries for these kinds in the same order as
    // TVehicleRecordType.
    t.series = xnVehicleInternalUse + type;
    t.printKind = pcVehicleRecord + type;
    // the counter finds the record printed, not every record of its number
    t.printCountsByKey = true;
    t.templateName = caption + QStringLiteral("单");
    t.rightsBase = rightsBases[type];
    t.state = RegisterStateModel::Bits;
    t.approveLogPrefix = QStringLiteral("审核") + caption + QStringLiteral("单号：");
    t.notPrintedText = VehicleRecordNotPrintedText;
    t.operatorColumn = QStringLiteral("InputMan");
    // The scope refusal accompanies the three kinds whose approval writes to the vehicle. Without
    // it, updateVehicle would skip a vehicle out of scope and still report success. The other
    // kinds have no effect on approval.
    switch (type) {
    case vrInspection: t.onApprove = approveInspection; t.rowRefusal = plateOutOfScope; break;
    case vrInsurance: t.onApprove = approveInsurance; t.rowRefusal = plateOutOfScope; break;
    case vrMaintenance: t.onApprove = approveMaintenance; t.rowRefusal = plateOutOfScope; break;
    case vrAccident: t.onRemove = removeAccidentPictures; break;
    default: break;
    }
    // Copied into locals so the lambda owns its strings and does not capture this; the traits can
    // then outlive the kind they came from.
    const QString select = listSelect();
    const QString name = t.templateName;
    t.render = [select, name](QSqlDatabase db, const QSqlRecord& row) {
        return RegisterBook::renderListRow(db, name, select, QStringLiteral("Recnum"), row.value(QStringLiteral("Recnum")));
    };
    return t;
}

// Names come from scalar subselects rather than joins, so a record stays one row and shows null
// where nothing matches. The text ends inside the where clause, which lets a caller append further
// conditions with "and", using the alias a.
QString VehicleRecordKind::listSelect() const
{
    // Filled with a column and its alias: JsMan gives a lookup on a.JsMan named JsManName.
    const QString person = QStringLiteral("(select p.C_name from DepartPeson p where p.C_code = a.%1 limit 1) as %2");
    QStringList columns{
        QStringLiteral("a.*"),
        RegisterTraits{}.stateTextSql(QStringLiteral("a")) + QStringLiteral(" as InoutName"),
        QStringLiteral("(select d.DepartName from Department d where d.DepartID = a.DepartID) as DepartName"),
        QStringLiteral("(select c.CarName from CarListInfo c where c.CarCPH = a.CarCPH) as CarName")};
    for (const char* column : {"JsMan", "InputMan", "CheckMan", "PrintMan"})
        columns << person.arg(QLatin1String(column), QLatin1String(column) + QStringLiteral("Name"));
    if (type == vrInternalUse)
        columns << person.arg(QStringLiteral("JiashiYuan"), QStringLiteral("JiashiYuanName"));
    if (type == vrViolation)
        columns << person.arg(QStringLiteral("DanjuName6"), QStringLiteral("DanjuNameName6"));
    if (dictionaryList > 0)
        columns << QStringLiteral("(select t.SBValues from SBItemValue t where t.ItemID = %1 "
                                  "and t.ValueOrder = a.RanyouType) as RanyouTypeName")
                       .arg(dictionaryList);
    // arg() binds to the last literal only, so a percent sign within the joined columns is left
    // alone.
    return QStringLiteral("select ") + columns.join(QStringLiteral(", "))
           + QStringLiteral(" from CarFuzhuInfo a where a.DanjuType = %1").arg(int(type));
}

bool VehicleRecordKind::hasField(const QString& column) const
{
    for (const VehicleRecordField& f : fields)
        if (f.column == column)
            return true;
    return false;
}

// Works on a copy, since remove() edits in place: "油    费" comes back as "油费" while the field
// keeps its padding. The number and the notes belong to no kind's field list and are answered
// separately; an unknown column gives an empty string.
QString VehicleRecordKind::fieldCaption(const QString& column) const
{
    for (const VehicleRecordField& f : fields)
        if (f.column == column)
            return QString(f.caption).remove(QLatin1Char(' '));
    if (column == QLatin1String("Danhao"))
        return QStringLiteral("单据编号");
    if (column == QLatin1String("Notes"))
        return QStringLiteral("备注");
    return {};
}

namespace {
// Checks the format before parsing, so text that is no amount yields no value instead of a zero,
// letting callers tell the two apart.
std::optional<Decimal4> amountOf(const QString& text)
{
    const QString t = text.trimmed();
    return IsCurrency(t) ? Decimal4::parse(t) : std::nullopt;
}

QString shownUnlessZero(Decimal4 figure)
{
    // Validity is tested first so that an invalid figure is not mistaken for zero and shown as an
    // empty box.
    return figure.isValid() && figure.isZero() ? QString() : figure.toShortString();
}
} // namespace

// A fee that is no amount is skipped, so a half-typed box does not wipe out the total: 12.5, an
// unreadable entry and 7.5 add up to 20. A sum of zero gives an empty text.
QString VehicleFeeTotalText(const QStringList& fees)
{
    Decimal4 sum;
    for (const QString& fee : fees)
        if (const std::optional<Decimal4> amount = amountOf(fee))
            sum += *amount;
    return shownUnlessZero(sum);
}

// Unlike the fee total, one unreadable operand empties the result. A price of 7.5 and a quantity
// of 40 make 300; a zero on either side also gives an empty text.
QString VehicleProductText(const QString& price, const QString& quantity)
{
    const std::optional<Decimal4> p = amountOf(price);
    const std::optional<Decimal4> q = amountOf(quantity);
    return p && q ? shownUnlessZero(*p * *q) : QString();
}

// Both pointers must be valid. They are written only when a client is found, so on false the
// caller's strings are unchanged. A failed query looks the same as an unknown name, and among
// clients sharing a name whichever row comes first is used. Mobile and landline are joined by a
// space, which trimming removes when one is absent.
bool VehicleCounterpartyContact(QSqlDatabase db, const QString& name, QString* address, QString* phone)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select Address, MobilePhone, TelePhone from ClientInfo "
                                                "where ClientName = :name limit 1"),
                             {{QStringLiteral(":name"), name}});
    if (!q || !q->next())
        return false;
    *address = q->value(0).toString().trimmed();
    *phone = (q->value(1).toString() + QLatin1Char(' ') + q->value(2).toString()).trimmed();
    q->finish();
    return true;
}

// A missing record and a failed query both answer false, so false does not prove that the record
// exists and is unapproved.
bool VehicleRecordApproved(QSqlDatabase db, int key)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select DanjuFlag from CarFuzhuInfo where Recnum = :key"),
                             {{QStringLiteral(":key"), key}});
    if (!q || !q->next())
        return false;
    // Approval is one bit of DanjuFlag, so it is masked rather than compared whole: 2 and 3 count
    // as approved, 1 does not, and a null flag reads as 0.
    const bool approved = (q->value(0).toInt() & 2) == 2;
    q->finish();
    return approved;
}
