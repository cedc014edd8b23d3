/*
 * Builds the queries and carries out the changes for the person table DepartPeson: two list
 * statements, a department move, a delete, a batch edit and a row-by-row import. The statement
 * builders run nothing; they return SQL text with its bound values in placeholder order. remove
 * and applyBatch work through personListRun inside RunInTransaction, so a false from one step ends
 * the whole operation, and both ask accountMustStay before a login account would go. A successful
 * delete, batch or imported row is followed by MasterDataChanged for PersonTable. In an import,
 * convert produces the record that write binds.
 */
#include "masterdata/PersonListService.h"

#include "core/CatalogTree.h"
#include "core/MasterDataChanges.h"
#include "core/PasswordHash.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/PersonService.h"
#include "masterdata/SmsSendList.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// Binds the values by position, so their order must be that of the question marks in the text. On
// success the query stands before its first row and the caller has to call next(); running it
// again on the same query drops the earlier result.
bool personListRun(QSqlQuery& q, const QString& sql, const QVariantList& values, QSqlError* error)
{
    if (q.prepare(sql)) {
        for (const QVariant& v : values)
            AddBindValue(q, v);
        if (q.exec())
            return true;
    }
    // Reached when either prepare or exec failed; both leave their error in the query, so one copy
    // serves for the two.
    if (error)
        *error = q.lastError();
    return false;
}

// The role names in the order the list shows them.
const QList<QPair<int, const char*>>& roleNames()
{
    // Each number is a bit mask tested against UserClass, so one person can hold several roles.
    // The names are UTF-8 bytes and have to be read with fromUtf8. listStatement uses this list
    // twice, for the text it shows and for its role filter.
    static const QList<QPair<int, const char*>> names = {
        {ucDriver, "驾驶员"}, {ucSalesman, "业务员"}, {ucFinance, "财务员"}, {ucStorekeeper, "库管员"},
        {ucPorter, "搬运员"}, {ucProduction, "生产员"}, {ucServiceTech, "安装售后员"}, {ucOtherStaff, "其他人员"}};
    return names;
}

// This year's birthday: the birthday moved into the current year (29 Feb
// becomes 28 Feb in other years).
const char* kThisYearBirthday =
    "(a.DT_birthday + make_interval(years => (extract(year from current_date) - extract(year from a.DT_birthday))::int))::date";

// Every column a record names a person by (his code), with the words the
// delete's refusal names the record by.  The operator's own account rows
// (z_sys_user, UserPower, DataGuanxia) go with him; the log keeps the code.
struct PersonColumns
{
    // Pasted into the SQL as an identifier, like the column names, so it has to be a constant of
    // the program and never input.
    const char* table;
    QStringList columns;
    // UTF-8 text placed between single quotes in the SQL, so it must hold no quote mark. Tables
    // that share the same words are reported as one kind of record.
    const char* words;
};
const QList<PersonColumns>& personColumns()
{
    // The position in this list is also the order in which the kinds are reported. A new column
    // that holds a person's code belongs here, otherwise the delete learns of it only if the
    // database has a foreign key on it.
    static const QList<PersonColumns> columns = {
        {"StoreGoodsInOut", {"SellMan", "SellMan2", "ShiyongMan", "ZDMan", "CheckMan", "PrintMan", "ChangePriceMan",
                             "EndHuifangMan", "FenpDepMan", "FenpFixMan", "FenpQXMan", "FixCheckMan", "QueRenMan",
                             "QuxiaoMan", "SongHuoCheckMan", "SongHuoPdMan"}, "库房单据"},
        {"StorePD", {"CZY"}, "库房盘点"},
        {"OrderInOut", {"SellMan", "ZDMan", "CheckMan", "PrintMan", "ReslutMan"}, "订单"},
        {"SellTypeSet", {"SellMan", "InputMan"}, "销售目标"},
        {"ClientYewu", {"SellMan", "ZDMan"}, "往来帐"},
        {"FinSyInfo", {"SyMan", "InputMan", "PrintMan", "DuizhangMan"}, "收付款记录"},
        {"qtsk", {"SellMan", "ZDMan", "CheckMan", "PrintMan"}, "费用单据"},
        {"FinInvoiceInOut", {"InputMan", "PrintMan", "DuizhangMan", "ZuofeiMan"}, "发票"},
        {"CarDelivery", {"SongLaMan", "InputMan", "PrintMan", "ResultMan", "UpdateMan"}, "送货安装任务"},
        {"CarDelivery_Detail", {"TruckMan"}, "送货安装任务"},
        {"CarListInfo", {"JsyMan", "ChuliMan", "HFMan", "InputMan", "PrintMan"}, "车辆档案"},
        {"CarFuzhuInfo", {"JsMan", "CheckMan", "InputMan", "PrintMan"}, "车辆维护记录"},
        {"MadeInfoMaster", {"SellMan", "MassMan", "SafeMan", "CBHSMan", "CheckMan", "InputMan", "PrintMan",
                            "SuccEndMan"}, "生产单"},
        {"MadeInfo_Stuff", {"LYMan", "SYMan", "TJMan", "ZBMan"}, "生产单"},
        {"MadeInfo_Log", {"InputMan"}, "生产单"},
        {"MadeChangeStuff", {"InputMan"}, "生产单"},
        {"MadeManListGs", {"SellMan", "InputMan", "CheckMan", "PrintMan"}, "计件工资"},
        {"MadeBaoPrice", {"SellMan", "InputMan", "CheckMan", "PrintMan"}, "生产报价"},
        {"MadeDesignInfo", {"SellMan", "InputMan"}, "设计单"},
        {"MadeTypeSet", {"SellMan", "InputMan"}, "生产工序"},
        {"MadeType_Detail", {"SellMan", "UpdateMan"}, "生产工序"},
        {"Made_FuzhuInfo", {"JsMan", "CheckMan", "ChuliMan", "InputMan", "PrintMan"}, "生产维护记录"},
        {"FixRepInfo", {"ZDMan", "CheckMan", "PrintMan", "PaidanMan", "WtMan", "WtSYMan", "SYMan", "InWangongMan",
                        "EndFuwuMan", "HuifangMan", "ZhiliangMan"}, "服务单"},
        {"FixRepInfo_Penson", {"C_code"}, "服务单"},
        {"FixRepInfo_Change", {"ZDman"}, "服务单"},
        {"FixRepInfo_WaitPJ", {"ZDman"}, "服务单"},
        {"RepInfo_TelReced", {"ZdMan"}, "来电记录"},
        {"FixRepGs", {"C_code", "InputMan"}, "工资提成"},
        {"FixRepGs_Detail", {"C_code", "InputMan"}, "工资提成"},
        {"CashCouponInfo", {"JsrMan", "SyJsrMan", "InputMan"}, "代金券"},
        {"CustomInfo", {"InputMan"}, "会员资料"},
        {"CustomInfo_Xf", {"JsrMan", "InputMan", "PrintMan"}, "会员消费记录"},
        {"CustomInfo_Hf", {"HuifangMan"}, "客户回访"},
        {"CustomInfo_Hmd", {"InputMan"}, "黑名单"},
        {"TSCL", {"BToushuMan", "ChuliMan", "ZDMan", "PrintMan"}, "客户投诉"},
        {"DX", {"czy"}, "短信"},
        {"Department", {"PersonFZR"}, "部门负责人"},
        {"FixedListInfo", {"ChangeMan", "ChuliMan", "HFMan", "InputMan", "PrintMan"}, "固定资产"},
        {"Fixed_FuzhuInfo", {"JsMan", "CheckMan", "ChuliMan", "InputMan", "PrintMan"}, "资产维护记录"},
        {"Fixed_DepValue", {"InputMan"}, "资产折旧"},
        {"Fixed_WorkValue", {"InputMan"}, "资产折旧"},
        {"Workplan", {"ZherenMan", "InputMan", "CheckMan", "PrintMan"}, "工作计划"},
        {"WorkKaohe", {"C_code", "InputMan", "CheckMan", "PrintMan"}, "考勤记录"},
        {"WorkZhaoP", {"ZpMan", "KaoheMan", "InputMan", "CheckMan", "PrintMan"}, "招聘记录"},
        {"WorkZhaoP_Values", {"MsMan", "MsMan2", "MsMan3", "InputMan"}, "招聘记录"},
        {"WorkPeiXun", {"PxMan", "InputMan", "CheckMan", "PrintMan"}, "培训记录"},
        {"WorkKaoshi", {"KsMan", "KaoheMan", "InputMan", "CheckMan", "PrintMan"}, "考试记录"},
        {"WorkGongw", {"GwMan", "InputMan", "CheckMan", "PrintMan"}, "公文"},
        {"WorkKaihui", {"KhMan", "InputMan", "CheckMan", "PrintMan"}, "会议记录"},
        {"WorkZlList", {"BgyMan", "InputMan", "PrintMan"}, "资料登记"},
        {"WorkZlChange_Values", {"ChangeMan", "GhMan", "InputMan", "PrintMan"}, "资料借阅"},
        {"WorkPapersList", {"BgyMan", "InputMan", "PrintMan"}, "证件登记"},
        {"WorkPapersCh_Values", {"ChangeMan", "GhMan", "InputMan", "PrintMan"}, "证件借阅"},
    };
    return columns;
}

// One statement naming the kinds of record that name the person (bound as
// often as it has columns), in the order of the list, each once.
QString personUsesStatement(QVariantList& values, const QString& code)
{
    QStringList parts;
    // Numbers the tables from 0, because a union has no order of its own and the outer select
    // needs something to sort by.
    int place = 0;
    for (const PersonColumns& t : personColumns()) {
        QStringList tests;
        for (const QString& column : t.columns) {
            // Both sides are lowered so that a record whose code differs only in case still counts
            // as a use. The value is added in the same step as its question mark, which keeps the
            // two lists equally long.
            tests << QStringLiteral("lower(%1) = lower(?)").arg(column);
            values << code;
        }
        // For the second table, StorePD, this gives: select 1 as place, '库房盘点'::text as words
        // where exists (select 1 from StorePD where lower(CZY) = lower(?)). With exists, a table
        // yields one row or none, however many of its records name the person.
        parts << QStringLiteral("select %1 as place, '%2'::text as words where exists (select 1 from %3 where %4)")
                     .arg(place++)
                     .arg(QString::fromUtf8(t.words), QString::fromLatin1(t.table), tests.join(QStringLiteral(" or ")));
    }
    // Grouping by the words merges tables of one kind, and min(place) puts the group where its
    // first table stands: CarDelivery (8) and CarDelivery_Detail (9) give a single 送货安装任务 at place
    // 8.
    return QStringLiteral("select words from (%1) u group by words order by min(place)")
        .arg(parts.join(QStringLiteral("\nunion all\n")));
}
} // namespace

namespace PersonList {

// Starts from "where 1 = 1" so that each filter can add a line beginning with "and". A filter with
// a question mark must append its value at the same point, since the values are bound in the order
// of the lines.
SqlCondition listStatement(const Filter& filter)
{
    QString roles;
    // Makes one case expression per role, each giving a space and the name or an empty text,
    // joined by the SQL operator ||. A person with the driver and finance bits gets " 驾驶员 财务员",
    // and ltrim in the select removes the leading space.
    for (const auto& r : roleNames())
        roles += QStringLiteral("case when a.UserClass & %1 = %1 then ' %2' else '' end || ")
                     .arg(r.first)
                     .arg(QString::fromUtf8(r.second));
    // Cuts the four characters " || " left after the last role; with them the expression would not
    // parse.
    roles.chop(4);
    const QString birthday = QString::fromLatin1(kThisYearBirthday);
    QStringList lines;
    // BirthDay is the number of days until this year's birthday: 9 on 1 March for a birthday on 10
    // March, 0 on the day itself, and null once it has passed or when no birthday is recorded. The
    // limit 1 keeps the department lookup to a single value.
    lines << QStringLiteral(
                 "select (select SBValues from SBItemValue x where x.ItemID = 3 and x.ValueOrder = a.C_duty) as C_duty,\n"
                 " (select SBValues from SBItemValue x where x.ItemID = 2 and x.ValueOrder = a.C_dutyS) as C_dutyS,\n"
                 " ltrim(%1) as PensonSx,\n"
                 " case when a.I_signed = 1 then '在岗' else '离岗' end as I_signedName,\n"
                 " null::varchar as TichengFlagName,\n"
                 " (select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName,\n"
                 " case when %2 >= current_date then %2 - current_date end as BirthDay,\n"
                 " a.C_code, a.C_name, a.DepartID, a.C_sex, a.nl, a.DT_birthday, a.jiguan, a.C_sfnumber, a.C_addtel,\n"
                 " a.qtdianhua, a.C_commail, a.QQ, a.weixin, a.Xueli, a.beyexuexiao, a.C_adder, a.OnWorkDate,\n"
                 " a.OffWorkDate, a.BasicSalary, a.OntherM, a.ywtc, a.PensonGsbl, a.PensonClbl, a.C_sremark,\n"
                 " a.JszCode, a.I_signed, a.UserClass, a.FlagInt\n"
                 "from DepartPeson a where 1 = 1")
                 .arg(roles, birthday);
    SqlCondition statement;
    // A negative id means all departments. With subtree the condition and its values come from
    // CatalogTree, otherwise only persons directly in this department match.
    if (filter.departId >= 0) {
        if (filter.subtree) {
            const SqlCondition sub = CatalogTree::subtreeCondition(Departments::spec(), filter.departId,
                                                                   QStringLiteral("a.DepartID"));
            lines << QStringLiteral(" and ") + sub.sql;
            statement.values << sub.values;
        } else {
            lines << QStringLiteral(" and a.DepartID = ?");
            statement.values << filter.departId;
        }
    }
    // An unused text filter gives an empty condition, which has to be skipped: appending it would
    // leave an "and" with nothing behind it.
    const SqlCondition code = ContainsCondition({QStringLiteral("a.C_code")}, filter.code);
    if (!code.isEmpty()) {
        lines << QStringLiteral(" and ") + code.sql;
        statement.values << code.values;
    }
    const SqlCondition name = ContainsCondition({QStringLiteral("a.C_name")}, filter.name);
    if (!name.isEmpty()) {
        lines << QStringLiteral(" and ") + name.sql;
        statement.values << name.values;
    }
    // Each chosen role adds its own "and", so a person must hold all of them, not just one.
    // PostgreSQL binds & tighter than =, unlike C++, so the test reads (a.UserClass & 4) = 4
    // without brackets; a UserClass of 6 passes it.
    for (const auto& r : roleNames())
        if (filter.roles & r.first)
            lines << QStringLiteral(" and a.UserClass & %1 = %1").arg(r.first);
    // on duty only, unless "含停用" says otherwise
    if (!filter.includeInactive)
        lines << QStringLiteral(" and a.I_signed = 1");
    // A negative number switches the filter off and 0 asks for today's birthdays. Both ends count:
    // 7 on 1 March keeps 1 to 8 March. The cast makes the parameter a whole number, so that adding
    // it to current_date gives a date.
    if (filter.birthdayDays >= 0) {
        lines << QStringLiteral(" and a.DT_birthday is not null and %1 between current_date and current_date + ?::int")
                     .arg(birthday);
        statement.values << filter.birthdayDays;
    }
    lines << QStringLiteral("order by a.C_code");
    statement.sql = lines.join(QLatin1Char('\n'));
    return statement;
}

// Grows its text as listStatement does, over a smaller set of columns. A negative post means any
// post; duty 1 keeps those on duty, 2 those off duty, and any other number keeps both.
SqlCondition phoneBookStatement(const QString& code, const QString& name, int post, int duty)
{
    QStringList lines{QStringLiteral(
        "select C_code, C_name, C_sex, C_sfnumber,\n"
        " (select SBValues from SBItemValue where ItemID = 2 and SBItemValue.ValueOrder = DepartPeson.C_dutyS) as C_dutyS,\n"
        " OnWorkDate, OffWorkDate, C_adder, C_addtel,\n"
        " case I_signed when 1 then '在岗' else '离岗' end as I_signed\n"
        "from DepartPeson where 1 = 1")};
    SqlCondition statement;
    // The code's condition comes before the name's, and text and values are appended in the same
    // pass, so the bound values follow the question marks.
    for (const SqlCondition& c : {ContainsCondition({QStringLiteral("C_code")}, code),
                                  ContainsCondition({QStringLiteral("C_name")}, name)}) {
        if (c.isEmpty())
            continue;
        lines << QStringLiteral(" and ") + c.sql;
        statement.values << c.values;
    }
    if (post >= 0) {
        lines << QStringLiteral(" and C_dutyS = ?");
        statement.values << post;
    }
    if (duty == 1)
        lines << QStringLiteral(" and I_signed = 1");
    else if (duty == 2)
        lines << QStringLiteral(" and I_signed = 0");
    statement.sql = lines.join(QLatin1Char('\n'));
    return statement;
}

// Hands a list of one trimmed code to the row move that CatalogTree offers for the department
// tree, and passes its answer on unchanged.
bool moveToDepartment(QSqlDatabase db, const QString& code, int departId)
{
    const bool done = CatalogTree::moveRows(db, Departments::spec(), QStringLiteral("DepartPeson"),
                                            QStringLiteral("DepartID"), QStringLiteral("C_code"),
                                            {code.trimmed()}, departId);
    return done;
}

// Checks first and deletes last: accounts that must stay are turned away before the database is
// touched, then the person is locked, his uses are looked up, and only without any are his rows
// removed. uses may be null and is written only for InUse.
RemoveOutcome remove(QSqlDatabase db, const QString& code, const QString& loginUser, QString* uses)
{
    const QString key = code.trimmed();
    switch (accountMustStay(key, loginUser)) {
    case KeptAccount::OwnAccount:
        return RemoveOutcome::OwnPerson;
    case KeptAccount::MasterOperator:
        return RemoveOutcome::MasterOperator;
    case KeptAccount::None:
        break;
    }
    // These live outside the transaction body because a plain false from it cannot say why it
    // stopped; after the transaction they tell a person in use from a failure.
    bool inUse = false;
    QStringList usedBy;
    QSqlError failure;
    QSqlQuery q(db);
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        // Cleared at the start of the body, so that the answers describe the current run of it
        // only.
        inUse = false;
        usedBy.clear();
        // Locks the person's row until the transaction ends. Another transaction cannot change or
        // delete him meanwhile, and an insert that refers to the row through a foreign key has to
        // wait.
        if (!personListRun(q, QStringLiteral("select 1 from DepartPeson where C_code = ? for update"), {key}, &err))
            return false;
        // No row means the code does not exist. The body stops without setting an error, which
        // leads to Failed below.
        if (!q.next())
            return false;
        QVariantList values;
        // Within the body this name is the SQL text and hides the function's output pointer, which
        // is filled only after the transaction.
        const QString uses = personUsesStatement(values, key);
        if (!personListRun(q, uses, values, &err))
            return false;
        while (q.next())
            usedBy << q.value(0).toString();
        // Nothing has been deleted at this point. Returning false ends the transaction, and inUse
        // marks this as a refusal.
        if (!usedBy.isEmpty()) {
            inUse = true;
            return false;
        }
        // The && stops at the first statement that fails. The rows holding the person's code go
        // first and the person last, all in one transaction, so no account is left behind without
        // its person.
        return personListRun(q, QStringLiteral("delete from DataGuanxia where C_code = ?"), {key}, &err)
               && personListRun(q, QStringLiteral("delete from UserPower where UserID = ?"), {key}, &err)
               && personListRun(q, QStringLiteral("delete from z_sys_user where C_userid = ?"), {key}, &err)
               && personListRun(q, QStringLiteral("delete from DepartPeson where C_code = ?"), {key}, &err);
    }, &failure);
    // Announced only after the transaction has succeeded, so that whoever reloads the persons
    // finds the row gone.
    if (done) {
        MasterDataChanged(db, PersonTable);
        return RemoveOutcome::Deleted;
    }
    // a table that names the person by key (a service order) refuses the delete
    if (inUse || IsForeignKeyViolation(failure)) {
        // When only a foreign key refused the delete, usedBy is empty and the caller receives an
        // empty text, so a message must be able to do without the list.
        if (uses)
            *uses = usedBy.join(QStringLiteral("、"));
        return RemoveOutcome::InUse;
    }
    // A person who was not found leaves no database error from the body, so there is something to
    // log only when the error is valid.
    if (failure.isValid())
        LogIgnoredError(failure, QStringLiteral("PersonList.remove"), {});
    return RemoveOutcome::Failed;
}

// Asks whether a choice was made, not what it is: an operator box set to "no" is still a change.
// An amount that was chosen but left blank counts too, and batchRefusal then answers it.
bool BatchChange::isEmpty() const
{
    return roles.isEmpty() && !inactive && !isOperator && !basicSalary && !otherAllowance && !salesRate
           && !serviceRate && !materialRate;
}

namespace {
// Ties an amount's column to its caption and to the entered text, so that the check and the update
// go through the same list and cannot cover different amounts.
struct BatchAmount
{
    const char* column;
    const char* caption;
    // Points into the BatchChange it was made from and is valid only as long as that lives. An
    // optional without a value means the column stays as it is.
    const std::optional<QString>* text;
};
QList<BatchAmount> batchAmounts(const BatchChange& change)
{
    return {{"BasicSalary", "基本工资", &change.basicSalary},
            {"OntherM", "其他补贴", &change.otherAllowance},
            {"ywtc", "业务提成", &change.salesRate},
            {"PensonGsbl", "服务提成", &change.serviceRate},
            {"PensonClbl", "材料提成", &change.materialRate}};
}
} // namespace

// Returns the first objection as a message for the operator, or an empty text when the batch may
// go ahead. The amounts are tested before the accounts, and nothing is read from the database
// here.
QString batchRefusal(const QStringList& codes, const BatchChange& change, const QString& loggedInId)
{
    for (const BatchAmount& a : batchAmounts(change)) {
        // The first star follows the pointer and the ! asks the optional whether it holds a value;
        // amounts that were not chosen are passed over.
        if (!*a.text)
            continue;
        const QString text = (*a.text)->trimmed();
        if (text.isEmpty())
            return QStringLiteral("请输入%1！").arg(QString::fromUtf8(a.caption));
        if (!IsCurrency(text))
            return QStringLiteral("%1输入错误！").arg(QString::fromUtf8(a.caption));
    }
    // Matters only when the operator box is being taken away, since applyBatch then deletes the
    // login accounts. One account that must stay refuses the whole batch.
    if (change.isOperator && !*change.isOperator) {
        for (const QString& code : codes) {
            const KeptAccount kept = accountMustStay(code, loggedInId);
            if (kept != KeptAccount::None)
                return keptAccountMessage(kept);
        }
    }
    return {};
}

// Runs batchRefusal itself, so the rules hold even if the caller did not ask first. All persons
// are changed in one transaction: a failure at one of them leaves none changed.
BatchResult applyBatch(QSqlDatabase db, const QStringList& codes, const BatchChange& change,
                       const QString& loggedInId)
{
    BatchResult result;
    result.refusal = batchRefusal(codes, change, loggedInId);
    if (!result.refusal.isEmpty()) {
        result.outcome = BatchResult::Outcome::Refused;
        return result;
    }
    // Roles that are not in the map appear in neither mask and keep their state. Clearing 4 and
    // setting 2 on a UserClass of 5 gives (5 & ~4) | 2 = 3.
    int setBits = 0;
    int clearBits = 0;
    for (auto it = change.roles.cbegin(); it != change.roles.cend(); ++it)
        (it.value() ? setBits : clearBits) |= it.key();
    // Each entry in sets is matched by its values in the same order, here the bits to clear before
    // the bits to set. With no role chosen both are 0 and the bits stay as they were; a null
    // UserClass becomes 0.
    QStringList sets{QStringLiteral("UserClass = (coalesce(UserClass, 0) & ~?::int) | ?::int")};
    QVariantList values{clearBits, setBits};
    if (change.inactive) {
        sets << QStringLiteral("I_signed = ?");
        // The sense turns round here: the change says inactive, while I_signed holds 1 for a
        // person on duty.
        values << (*change.inactive ? 0 : 1);
    }
    if (change.isOperator) {
        // Only the lowest bit is cleared before the new flag is put in, so the other bits of
        // FlagInt survive: taking the flag from 7 leaves 6.
        sets << QStringLiteral("FlagInt = (coalesce(FlagInt, 0) & ~1) | ?::int");
        values << (*change.isOperator ? PersonOperatorFlag : 0);
    }
    for (const BatchAmount& a : batchAmounts(change)) {
        if (!*a.text)
            continue;
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(a.column));
        values << (*a.text)->trimmed();  // read by the database at the column's precision
    }
    // returning C_name answers two questions at once: whether the person still exists, and which
    // name his login account should carry.
    const QString update = QStringLiteral("update DepartPeson set %1 where C_code = ? returning C_name")
                               .arg(sets.join(QStringLiteral(", ")));
    QSqlQuery q(db);
    QSqlQuery account(db);
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        for (const QString& c : codes) {
            const QString code = c.trimmed();
            if (!personListRun(q, update, values + QVariantList{code}, &err))
                return false;
            // One missing person fails the entire batch; no database error is set in this case.
            if (!q.next())
                return false;  // the person is gone
            const QString name = q.value(0).toString().trimmed();
            // Without a choice for the operator box the login accounts are left alone.
            if (!change.isOperator)
                continue;
            // as the person record does: the account follows the operator box
            if (!*change.isOperator) {
                if (!personListRun(account, QStringLiteral("delete from z_sys_user where C_userid = ?"), {code}, &err))
                    return false;
                continue;
            }
            // Updates before it inserts, so an account that already exists keeps its password,
            // which this statement does not touch.
            if (!personListRun(account, QStringLiteral("update z_sys_user set C_deptid = 1, C_username = ? where C_userid = ?"),
                               {name, code}, &err))
                return false;
            // No row updated means there is no account yet, so one is created with the hash of the
            // initial password.
            if (account.numRowsAffected() == 0
                && !personListRun(account, QStringLiteral("insert into z_sys_user (C_userid, C_username, pwd) values (?, ?, ?)"),
                                  {code, name, PasswordHash::make(InitialPassword)}, &err))
                return false;
        }
        return true;
    }, &result.error);
    // The error is logged and also stays in the result for the caller.
    if (!done) {
        LogIgnoredError(result.error, QStringLiteral("PersonList.applyBatch"), {});
        result.outcome = BatchResult::Outcome::Failed;
        return result;
    }
    result.outcome = BatchResult::Outcome::Applied;
    MasterDataChanged(db, PersonTable);
    return result;
}

// The keys are the column names of DepartPeson. convert stores its values under them and write
// reads them back, so a field added here also needs a place in both.
QList<ImportField> importFields()
{
    const QList<std::tuple<const char*, const char*, bool>> rows = {
        {"C_code", "人员编号", true},     {"C_name", "人员姓名", true},   {"C_adder", "地址", false},
        {"C_addtel", "电话手机", false},  {"BasicSalary", "基本工资", false}, {"C_sremark", "备注", false},
        {"C_sfnumber", "证件号码", false}, {"OnWorkDate", "入职日期", false}, {"OntherM", "其他补贴", false},
        {"DT_birthday", "出生日期", false}};
    QList<ImportField> fields;
    for (const auto& [key, caption, required] : rows) {
        ImportField f;
        f.key = QLatin1String(key);
        f.caption = QString::fromUtf8(caption);
        f.required = required;
        fields << f;
    }
    return fields;
}

namespace {
// Text columns and their declared lengths: a longer cell skips its row.
const QList<QPair<const char*, int>>& personImportTexts()
{
    // Covers just the text fields; the two amounts and two dates are converted separately.
    static const QList<QPair<const char*, int>> texts = {{"C_code", 20}, {"C_name", 20}, {"C_adder", 100},
                                                         {"C_addtel", 50}, {"C_sremark", 200}, {"C_sfnumber", 30}};
    return texts;
}
} // namespace

// Stops at the first problem and puts it in reason. The record may be partly filled by then, so it
// is usable only after true.
bool PersonImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    for (const auto& [key, length] : personImportTexts()) {
        const QString field = QLatin1String(key);
        const QString text = row.text(field);
        // A text of exactly the limit passes: 20 characters for C_code are accepted, 21 are not.
        // size() counts UTF-16 units, so a character outside the basic plane counts as two.
        if (text.size() > length) {
            *reason = QStringLiteral("%1超过%2个字").arg(field).arg(length);
            return false;
        }
        // Optional texts that are empty are stored as null. Code and name stay empty texts here
        // and are refused just below.
        record->insert(field, text.isEmpty() && field != QLatin1String("C_code") && field != QLatin1String("C_name")
                                  ? QVariant()
                                  : QVariant(text));
    }
    if (row.text(QStringLiteral("C_code")).isEmpty()) {
        *reason = QStringLiteral("人员编号为空");
        return false;
    }
    if (row.text(QStringLiteral("C_name")).isEmpty()) {
        *reason = QStringLiteral("人员姓名为空");
        return false;
    }
    for (const char* key : {"BasicSalary", "OntherM"}) {
        QVariant amount;
        // The cell's raw value is converted, while the message quotes its text, so the operator
        // sees what was entered.
        if (!ImportAmount(row.value(QLatin1String(key)), &amount)) {
            *reason = QStringLiteral("%1不是数字：%2").arg(ImportCaption(importFields(), QLatin1String(key)),
                                                            row.text(QLatin1String(key)));
            return false;
        }
        record->insert(QLatin1String(key), amount);
    }
    for (const char* key : {"OnWorkDate", "DT_birthday"}) {
        QVariant when;
        if (!ImportDateTime(row.value(QLatin1String(key)), &when)) {
            *reason = QStringLiteral("日期不正确");
            return false;
        }
        // Only the date is kept and a time of day is dropped. An empty result becomes a plain null
        // instead of an invalid date.
        record->insert(QLatin1String(key), when.isNull() ? QVariant() : QVariant(when.toDateTime().date()));
    }
    return true;
}

// Never overwrites a person: on a code that is already taken the insert does nothing and raises no
// error, so a surrounding PostgreSQL transaction stays usable. That row is reported as Skipped,
// including a code repeated by a later row.
ImportSink::Outcome PersonImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                            QSqlError* error)
{
    static const QString insert = QStringLiteral(
        "insert into DepartPeson (C_code, C_name, DepartID, C_adder, C_addtel, BasicSalary, C_sremark, C_sfnumber, "
        "OnWorkDate, OntherM, DT_birthday) values (:code, :name, :depart, :adder, :tel, :salary, :remark, "
        ":idno, :onwork, :other, :birthday) on conflict (C_code) do nothing");
    // All rows enter the department held by the sink, as the record carries none. A null result
    // means the statement failed, with the details in error.
    QSqlQuery* q = RunCached(db, insert,
                             {{QStringLiteral(":code"), record.value(QStringLiteral("C_code"))},
                              {QStringLiteral(":name"), record.value(QStringLiteral("C_name"))},
                              {QStringLiteral(":depart"), m_departId},
                              {QStringLiteral(":adder"), record.value(QStringLiteral("C_adder"))},
                              {QStringLiteral(":tel"), record.value(QStringLiteral("C_addtel"))},
                              {QStringLiteral(":salary"), record.value(QStringLiteral("BasicSalary"))},
                              {QStringLiteral(":remark"), record.value(QStringLiteral("C_sremark"))},
                              {QStringLiteral(":idno"), record.value(QStringLiteral("C_sfnumber"))},
                              {QStringLiteral(":onwork"), record.value(QStringLiteral("OnWorkDate"))},
                              {QStringLiteral(":other"), record.value(QStringLiteral("OntherM"))},
                              {QStringLiteral(":birthday"), record.value(QStringLiteral("DT_birthday"))}},
                             error);
    if (!q)
        return Outcome::Failed;
    // Zero rows is the only sign of the conflict, since the statement itself succeeded.
    if (q->numRowsAffected() == 0) {
        *reason = QStringLiteral("人员编号已存在：") + record.value(QStringLiteral("C_code")).toString();
        return Outcome::Skipped;
    }
    MasterDataChanged(db, PersonTable);
    return Outcome::Written;
}

} // namespace PersonList

// Describes two kinds of message to persons, both taking the name from C_name and the phone number
// from C_addtel, so rows offered for sending need these fields.
void RegisterPersonSmsKinds()
{
    SmsKind staff;
    staff.kind = SmsStaffKind;
    staff.caption = QStringLiteral("员工短信");
    staff.nameField = QStringLiteral("C_name");
    staff.phoneField = QStringLiteral("C_addtel");
    staff.ticks = SmsStartTicks::None;
    staff.templateColumn = QStringLiteral("ZulinPensonDx");
    // Pairs each label with the field that supplies its value. The rows therefore also need
    // DT_birthday, which listStatement selects.
    staff.labelFields = {{QStringLiteral("员工姓名"), QStringLiteral("C_name")},
                         {QStringLiteral("员工生日"), QStringLiteral("DT_birthday")}};
    staff.listedInQueue = true;
    RegisterSmsKind(staff);

    // The plain kind has no template column and no labels; the settings not given here keep the
    // defaults of SmsKind.
    SmsKind plain;
    plain.kind = SmsPersonsPlainKind;
    plain.caption = QStringLiteral("短信发送");
    plain.nameField = QStringLiteral("C_name");
    plain.phoneField = QStringLiteral("C_addtel");
    RegisterSmsKind(plain);
}
