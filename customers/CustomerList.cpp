/*
 * Builds the SQL of the customer list and of the two birthday lists, and deletes customers. Each
 * list gathers its conditions and their values in a FilterBuilder, appends them to a fixed select
 * text and then puts the day for the BirthDay column in front of the values. The same day goes to
 * that column and to the birthday window, so both count from one date. Deleting locks the customer
 * first, then looks for reasons to refuse, and only then removes anything.
 */
#include "customers/CustomerList.h"

#include "core/QueryServices.h"
#include "core/Transaction.h"
#include "masterdata/PictureStore.h"

#include <QSqlError>
#include <QSqlQuery>

namespace CustomerList {

namespace {
// Type and department by their keys: joined, not looked up once a row.
const QString ListDesign = QStringLiteral(
    "select t.TypeName, d.DepartName, "
    "case when a.CustomFlag & 1 = 1 then '停用' else '正常' end as CustomFlagName, "
    "%1, a.* from CustomInfo a "
    "left join CustomInfo_Type t on t.CustomType = a.CustomType and t.TypeFlag = 0 "
    "left join Department d on d.DepartID = a.DepartID where 1 = 1");

// The cast gives the placeholder a type even when NULL is bound, and coalesce then falls back to
// the server's date.
const QString TodaySql = QStringLiteral("coalesce(cast(? as date), current_date)");

// Documents of the kinds that sell goods (StockKindRole 4, sales and their
// returns) naming the customer.
const QString SoldTo = QStringLiteral(
    "exists (select 1 from StoreGoodsInOut s where s.CustomID = a.CustomID "
    "and exists (select 1 from StockKindRole k where k.InOutType = s.InOutType and k.Roles & 4 <> 0))");
} // namespace

QString BirthdayDaysColumn(const QString& column)
{
    return QStringLiteral("birthday_days(%1, %2) as BirthDay").arg(column, TodaySql);
}

QVariant BirthdayDayValue(const QDate& today)
{
    // A valid day travels as ISO text such as 2024-02-29, which the cast to date reads; an invalid
    // one becomes a null string.
    return today.isValid() ? QVariant(today.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>());
}

void addBirthdayWindow(FilterBuilder& b, const QString& column, int days, const QDate& today)
{
    const QVariant day = BirthdayDayValue(today);
    // The day's expression occurs twice, so the day is bound twice with the number of days
    // between; the three values must keep the order of the placeholders. A negative number of days
    // is raised to 0, which leaves a window of the day alone.
    b.add(QStringLiteral(" and %1 is not null and birthday_key(%1) between birthday_key(%2) "
                         "and birthday_window_end(cast(? as integer), %2) ")
              .arg(column, TodaySql),
          {day, std::max(0, days), day});
}

void addPhonePrefix(FilterBuilder& b, const QString& alias, const QString& phone)
{
    const QString text = phone.trimmed();
    if (text.isEmpty())
        return;
    // The typed text is escaped so that a % or _ in it is searched literally; only the % added at
    // the end is a wildcard, so 138 finds the numbers that begin with 138.
    const QString pattern = EscapeLikeText(text) + QLatin1Char('%');
    b.add(QStringLiteral(" and (%1.CustomTel ILIKE ? ESCAPE '\\' or %1.CustomByTel ILIKE ? ESCAPE '\\') ").arg(alias),
          {pattern, pattern});
}

void addConditions(FilterBuilder& b, const Filter& f)
{
    b.departScope(QStringLiteral("a"));
    if (f.byDate)
        b.dateRange(QStringLiteral("a.InPutDate"), f.from, f.to);
    b.contains(QStringLiteral("a.CustomCode"), f.code);
    b.contains(QStringLiteral("a.CustomName"), f.name);
    addPhonePrefix(b, QStringLiteral("a"), f.phone);
    b.contains(QStringLiteral("a.CustomAdder"), f.address);
    b.contains(QStringLiteral("a.CustomSex"), f.sex);
    b.contains(QStringLiteral("a.JszCode"), f.introducer);
    b.contains(QStringLiteral("a.DanbaoRen"), f.guarantor);
    b.contains(QStringLiteral("a.Notes"), f.notes);
    b.id(QStringLiteral("a.CustomType"), f.customType);
    b.id(QStringLiteral("a.DepartID"), f.departId);
    // Status 1 takes the first condition and 2 the second; 0 adds none, so active and disabled
    // customers are both listed.
    b.choice(f.status, {QStringLiteral(" and a.CustomFlag & 1 = 0 "), QStringLiteral(" and a.CustomFlag & 1 = 1 ")});
    // The filter's number is one more than the days ahead: 1 gives a window of 0 days, today only,
    // 8 reaches 7 days ahead, and 0 adds no condition.
    if (f.birthday > 0)
        addBirthdayWindow(b, QStringLiteral("a.BirthDate"), f.birthday - 1, f.today);
    b.choice(f.consumption, {QStringLiteral(" and ") + SoldTo + QLatin1Char(' '),
                             QStringLiteral(" and not ") + SoldTo + QLatin1Char(' ')});
}

SqlCondition statement(const Filter& f)
{
    // The conditions written out here begin with "and", so the text they are appended to must
    // already be inside a where clause; ListDesign ends in "where 1 = 1" for that.
    FilterBuilder b;
    addConditions(b, f);
    // by code and name: the code is unique, so the name never decides, and
    // the code alone lets custominfo_code give the order without a sort
    SqlCondition s = b.appended(ListDesign.arg(BirthdayDaysColumn(QStringLiteral("a.BirthDate"))),
                                QStringLiteral(" order by a.CustomCode"));
    // The placeholder of the BirthDay column stands in the select list, ahead of those of the
    // filters. Its value has to come first, or each later value would be bound one place off.
    s.values.prepend(BirthdayDayValue(f.today));
    return s;
}

SqlCondition customerBirthdays(int days, const QDate& today)
{
    // Type and department come from subselects limited to one row, so they can neither multiply
    // nor drop a customer. The where clause already leaves out disabled customers.
    static const QString design = QStringLiteral(
        "select (select t.TypeName from CustomInfo_Type t where t.CustomType = a.CustomType and t.TypeFlag = 0 "
        "limit 1) as TypeName, "
        "(select d.DepartName from Department d where d.DepartID = a.DepartID limit 1) as DepartName, "
        "%1, a.* from CustomInfo a where a.CustomFlag & 1 = 0");
    FilterBuilder b;
    b.departScope(QStringLiteral("a"));
    addBirthdayWindow(b, QStringLiteral("a.BirthDate"), days, today);
    SqlCondition s = b.appended(design.arg(BirthdayDaysColumn(QStringLiteral("a.BirthDate"))),
                                QStringLiteral(" order by a.CustomCode, a.CustomName"));
    s.values.prepend(BirthdayDayValue(today));
    return s;
}

SqlCondition staffBirthdays(int days, const QDate& today)
{
    // The roles are bits of UserClass, strung together with a leading space that ltrim removes
    // from the first one: a value of 6 (2 + 4) gives "业务员 财务人员". Duty and position are stored as
    // numbers and looked up as texts in SBItemValue under items 2 and 3.
    static const QString design = QStringLiteral(
        "select (select d.DepartName from Department d where d.DepartID = a.DepartID limit 1) as DepartName, "
        "(select x.SBValues from SBItemValue x where x.ItemID = 2 and x.ValueOrder = a.C_duty limit 1) as C_duty, "
        "(select x.SBValues from SBItemValue x where x.ItemID = 3 and x.ValueOrder = a.C_dutyS limit 1) as C_dutyS, "
        "ltrim((case when a.UserClass & 1 = 1 then '驾驶员' else '' end) "
        "|| (case when a.UserClass & 2 = 2 then ' 业务员' else '' end) "
        "|| (case when a.UserClass & 4 = 4 then ' 财务人员' else '' end) "
        "|| (case when a.UserClass & 8 = 8 then ' 信息人员' else '' end) "
        "|| (case when a.UserClass & 16 = 16 then ' 其他人员' else '' end)) as PensonSx, "
        "%1, a.C_code, a.C_name, a.C_sex, a.DT_birthday, a.OnWorkDate, a.C_addtel, a.C_adder, a.C_sfnumber, "
        "a.JszCode, a.C_sremark, a.DepartID "
        "from DepartPeson a where a.I_signed = 1");
    FilterBuilder b;
    b.departScope(QStringLiteral("a"));
    addBirthdayWindow(b, QStringLiteral("a.DT_birthday"), days, today);
    SqlCondition s = b.appended(design.arg(BirthdayDaysColumn(QStringLiteral("a.DT_birthday"))),
                                QStringLiteral(" order by a.C_code"));
    s.values.prepend(BirthdayDayValue(today));
    return s;
}

Removal remove(QSqlDatabase db, int customerId)
{
    Removal out;
    QSqlError error;
    // A refusal fills out.message and returns false with no error set, while a failed statement
    // leaves its error in e. The code after the transaction tells the two apart by the message.
    const bool ok = RunInTransaction(db, [&](QSqlError& e) {
        QSqlQuery q(db);
        // the balances as the lock finds them: a top-up or a sale's deduction
        // locks the same row, so none lands between this reading and the delete
        if (!ExecBound(q, QStringLiteral("select coalesce(DanMoneys, 0) <> 0 or coalesce(DanJifen, 0) <> 0 "
                                         "from CustomInfo where CustomID = ? for update"),
                       {customerId}, e))
            return false;
        if (!q.next()) {
            out.message = QStringLiteral("该客户已不存在!");
            return false;
        }
        if (q.value(0).toBool()) {
            out.message = QStringLiteral("该客户还有余额或积分，不能删除!");
            return false;
        }
        // the rows that name a customer by id without a key: none is left
        // naming one that is gone
        if (!ExecBound(q, QStringLiteral("select exists (select 1 from CustomInfo_Xf where CustomID = ?), "
                                         "exists (select 1 from StoreGoodsInOut s where s.CustomID = ? and exists "
                                         "(select 1 from StockKindRole k where k.InOutType = s.InOutType "
                                         "and k.Roles & 4 <> 0)), "
                                         "exists (select 1 from StoreGoodsInOut where CustomID = ?), "
                                         "exists (select 1 from CustomInfo_Hf where CustomID = ?)"),
                       {customerId, customerId, customerId, customerId}, e)
            || !q.next())
            return false;
        // The texts stand in the order of the four exists columns, and the first true one decides.
        // Sales documents come before stock documents in general: a sale satisfies both questions
        // and gets the more exact words.
        static const QString refusals[] = {QStringLiteral("该客户已有会员交易记录，不能删除!"),
                                           QStringLiteral("该客户已有销售单据，不能删除!"),
                                           QStringLiteral("该客户已有出入库单据，不能删除!"),
                                           QStringLiteral("该客户已有回访记录，不能删除!")};
        for (int i = 0; i < 4; ++i)
            if (q.value(i).toBool()) {
                out.message = refusals[i];
                return false;
            }
        // Pictures are found by number and kind together, since the number alone could also belong
        // to a picture of another kind. If their delete fails, the customer's is not tried.
        return ExecBound(q, QStringLiteral("delete from ImgDataInfo where FixNum = ? and Flag = ?"),
                         {customerId, int(imCustomer)}, e)
               && ExecBound(q, QStringLiteral("delete from CustomInfo where CustomID = ?"), {customerId}, e);
    }, &error);
    out.done = ok;
    // An empty message means that no refusal was given, so the database stopped the delete; a
    // foreign key that still names the customer gets words of its own.
    if (!ok && out.message.isEmpty())
        out.message = IsForeignKeyViolation(error) ? QStringLiteral("该客户已被其他资料使用，不能删除!")
                                                   : QStringLiteral("删除失败!\n") + error.text();
    return out;
}

} // namespace CustomerList
