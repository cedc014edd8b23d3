/*
 * Loads, lists and saves follow-ups. load() turns a customer or sales document into a Subject,
 * which the editor hands back inside an Entry; save() then takes the customer id and document
 * number from it instead of reading them again. Read helpers throw QueryError, whereas save()
 * reports a failed write through its SaveResult. The list functions build SQL conditions without
 * running them, and both customer lists share one translated filter.
 */
#include "customers/FollowUpService.h"

#include "core/ColumnLengths.h"
#include "core/Common.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "customers/CustomerList.h"
#include "masterdata/DictionaryService.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace FollowUp {

namespace {
const QString SaveFailed = QStringLiteral("保存失败,请重新操作!");

// Binds the values by position, so their order must match the question marks. The result stands
// before its first row: callers need next() before reading a field.
QSqlQuery run(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        AddBindValue(q, v);
    if (!q.exec())
        throw QueryError(q.lastError());
    return q;
}

QString field(const QSqlQuery& q, const char* name)
{
    return q.value(QLatin1String(name)).toString().trimmed();
}

// When the customer row is gone, the subject keeps the customerId set by load() and its other
// fields stay empty.
void readCustomer(QSqlDatabase db, int customerId, Subject& s)
{
    QSqlQuery q = run(db, QStringLiteral("select * from CustomInfo where CustomID = ?"), {customerId});
    if (!q.next())
        return;
    s.code = field(q, "CustomCode");
    s.name = field(q, "CustomName");
    s.customType = q.value(QStringLiteral("CustomType")).toInt();
    s.sex = field(q, "CustomSex");
    s.phone = field(q, "CustomTel");
    s.address = field(q, "CustomAdder");
    s.departId = q.value(QStringLiteral("DepartID")).toInt();
    // Earlier dates count as no birthday: 1901-01-01 leaves the field null, 1901-01-02 is kept.
    const QDate birthday = q.value(QStringLiteral("BirthDate")).toDate();
    if (birthday.isValid() && birthday >= QDate(1901, 1, 2))
        s.birthday = birthday;
    // Kept as variants so that NULL stays distinct from 0, unlike the type and department above,
    // where NULL becomes 0.
    s.points = q.value(QStringLiteral("DanJifen"));
    s.balance = q.value(QStringLiteral("DanMoneys"));
    s.notes = field(q, "Notes");
}

// Returns false so that a transaction step can record the error and stop in one statement.
bool failWith(QSqlError& stepError, const QSqlQuery& q)
{
    stepError = q.lastError();
    return false;
}

// An empty group is stored as an empty text, never NULL.
QVariant joinedOptions(const QStringList& ticked)
{
    // A default QString is null and would be bound as NULL, hence the one built from an empty
    // literal. Two ticks "A" and "B" are stored as "A,B".
    return ticked.isEmpty() ? QString(QLatin1String("")) : ticked.join(QLatin1Char(','));
}
} // namespace

const QStringList& ResultTexts()
{
    static const QStringList texts{QStringLiteral("非常满意"), QStringLiteral("满意"), QStringLiteral("一般"),
                                   QStringLiteral("不满意"), QStringLiteral("非常不满意")};
    return texts;
}

Subject load(QSqlDatabase db, int recordId, TFollowUpKind mode)
{
    Subject s;
    if (recordId <= 0)
        return s;
    if (mode == fuCustomer) {
        s.customerId = recordId;
    } else {
        QSqlQuery q = run(db, QStringLiteral("select InOutNo, CustomCode, UserName, UserAddress, UserTele, DepartID, "
                                             "CustomID from StoreGoodsInOut where InOutRecnum = ?"),
                          {recordId});
        if (!q.next())
            return s;
        s.documentNumber = field(q, "InOutNo");
        s.customerId = q.value(QStringLiteral("CustomID")).toInt();
        // A document without a customer, NULL included, supplies the buyer's data from its own
        // columns. With a customer id these columns are ignored and readCustomer() fills the
        // subject from the customer's row.
        if (s.customerId <= 0) {
            s.customerId = 0;
            s.code = field(q, "CustomCode");
            s.name = field(q, "UserName");
            s.phone = field(q, "UserTele");
            s.address = field(q, "UserAddress");
            s.departId = q.value(QStringLiteral("DepartID")).toInt();
        }
    }
    if (s.customerId > 0)
        readCustomer(db, s.customerId, s);
    return s;
}

SqlCondition historyStatement(int recordId, TFollowUpKind mode)
{
    // %1 takes the condition while the id itself is bound. HfRecnum settles the order of rows with
    // the same date.
    static const QString design = QStringLiteral(
        "select (select p.C_name from DepartPeson p where p.C_code = b.HuifangMan limit 1) as HuifangManName, "
        "b.Dancode, b.HuifangDate, b.HuifangEnd, b.HuifangNote1, b.HuifangNote2, b.HuifangNote3, b.Notes, "
        "b.YewuHuifangResult from CustomInfo_Hf b where 1 = 1 %1 order by b.HuifangDate desc, b.HfRecnum desc");
    if (mode == fuCustomer)
        return {design.arg(QStringLiteral(" and b.CustomID = ? ")), {recordId}};
    // ZhuRecNum is matched together with flag 0, so that a row of another kind carrying the same
    // number is not listed. The customer branch has no flag test and therefore includes sales
    // follow-ups that name the customer.
    return {design.arg(QStringLiteral(" and b.ZhuRecNum = ? and b.HuifangFlag = 0 ")), {recordId}};
}

QList<OptionGroup> optionGroups(QSqlDatabase db)
{
    const QList<std::pair<QString, int>> lists{{QStringLiteral("<好评选项>"), 16},
                                               {QStringLiteral("<差评选项>"), 17},
                                               {QStringLiteral("<服务建议>"), 18}};
    QList<OptionGroup> groups;
    // A group is added even if its dictionary list is empty, so the result keeps three groups, in
    // step with the three lists of Entry::ticked.
    for (const auto& [header, itemId] : lists) {
        OptionGroup g{header, {}};
        for (const QString& text : Dictionary::texts(db, itemId))
            g.entries << text.trimmed();
        groups << g;
    }
    return groups;
}

// Checks the input first, then inserts the follow-up, marks the sales document and writes the log
// in one transaction. A refused input returns before anything is written.
SaveResult save(QSqlDatabase db, const Entry& e)
{
    // typed text as it is stored: a pasted control character alone is blank
    const QString result = TypedText(e.result);
    if (result.isEmpty())
        return {false, QStringLiteral("请选择回访结果!")};
    const QString notes = e.notes.trimmed();
    // The trimmed text is measured, as that is what gets stored. With a width of 2000, 2000
    // characters pass and 2001 are refused; a width of 0 or less means no check.
    if (const int width = ColumnMaxLength(db, QStringLiteral("CustomInfo_Hf"), QStringLiteral("Notes"));
        width > 0 && CharacterCount(notes) > width)
        return {false, TooLongText(QStringLiteral("回访说明"), width)};
    const bool sales = e.mode == fuSalesDocument;
    const QVariant nullId{QMetaType(QMetaType::Int)};
    // For a customer follow-up the record id is the customer id. A sales follow-up takes it from
    // the subject, and 0 becomes NULL so that no customer numbered 0 is stored.
    const QVariant customer = sales ? (e.subject.customerId > 0 ? QVariant(e.subject.customerId) : nullId)
                                    : QVariant(e.recordId);
    // A null value makes the coalesce in the insert fall back to the server's time. A chosen date
    // such as 2024-05-01 is cast to midnight of that day.
    const QVariant when = e.date.isValid() ? QVariant(e.date.toString(Qt::ISODate))
                                           : QVariant(QMetaType(QMetaType::QString));
    QSqlError error;
    const bool done = RunInTransaction(db, [&](QSqlError& stepError) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "insert into CustomInfo_Hf (HuifangFlag, ZhuRecNum, CustomID, Notes, HuifangMan, YewuHuifangResult, "
            "HuifangNote1, HuifangNote2, HuifangNote3, HuifangDate, Dancode) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, coalesce(cast(? as timestamp), localtimestamp), ?)"));
        // The bindings from here on follow the column list of the insert; moving one shifts values
        // into the wrong columns.
        AddBindValue(q, sales ? int(fuSalesDocument) : int(fuCustomer));
        AddBindValue(q, sales ? QVariant(e.recordId) : nullId);
        AddBindValue(q, customer);
        AddBindValue(q, notes);
        AddBindValue(q, e.operatorId);
        AddBindValue(q, result);
        // Fills HuifangNote1 to HuifangNote3, one per group, in the order of optionGroups().
        for (const QStringList& ticked : e.ticked)
            AddBindValue(q, joinedOptions(ticked));
        AddBindValue(q, when);
        AddBindValue(q, sales ? e.subject.documentNumber : QString(QLatin1String("")));
        if (!q.exec())
            return failWith(stepError, q);
        if (sales) {
            QSqlQuery mark(db);
            // The bitwise or leaves the document's other flags alone: 5 becomes 37, and a second
            // follow-up keeps 37. Without the coalesce, NULL flags would stay NULL and lose the
            // mark.
            mark.prepare(QStringLiteral("update StoreGoodsInOut set YewuHuifangResult = ?, EndHuifangDate = localtimestamp, "
                                        "InOutFlags = coalesce(InOutFlags, 0) | ?, EndHuifangMan = ? "
                                        "where InOutRecnum = ?"));
            AddBindValue(mark, result);
            AddBindValue(mark, FollowedUpBit);
            AddBindValue(mark, e.operatorId);
            AddBindValue(mark, e.recordId);
            if (!mark.exec())
                return failWith(stepError, mark);
            // An update that matches no row is no SQL error, so the count is tested; returning
            // false also undoes the follow-up inserted above.
            if (mark.numRowsAffected() != 1) {
                stepError = QSqlError(QStringLiteral("the sales document is gone"), {}, QSqlError::StatementError);
                return false;
            }
        }
        // Part of the same transaction, so a follow-up is not kept without its log row.
        QSqlQuery log(db);
        log.prepare(QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) values (?, ?, ?, '')"));
        AddBindValue(log, e.operatorId);
        AddBindValue(log, sales ? QStringLiteral("销售回访") : QStringLiteral("客户回访"));
        AddBindValue(log, sales ? QStringLiteral("销售单号：") + e.subject.documentNumber
                                : QStringLiteral("客户回访 客户编号：") + e.subject.code);
        return log.exec() || failWith(stepError, log);
    }, &error);
    // The database error goes to the log, while the user gets the general message.
    if (!done) {
        LogError(error, QStringLiteral("FollowUpService"), QStringLiteral("save"), SaveFailed);
        return {false, SaveFailed};
    }
    return {true, QStringLiteral("保存成功!")};
}

} // namespace FollowUp


namespace FollowUp {

namespace {
// Carries over the conditions on the customer alone. The result, note and dates belong to the
// follow-up row and are added by followUpsStatement(). Switching byDate off keeps the customer
// list's own date condition out.
CustomerList::Filter CustomerFilter(const ListFilter& f)
{
    CustomerList::Filter c;
    c.byDate = false;
    c.code = f.code;
    c.name = f.name;
    c.phone = f.phone;
    c.address = f.address;
    c.sex = f.sex;
    c.customType = f.customType;
    c.departId = f.departId;
    c.status = f.status;
    return c;
}
} // namespace

SqlCondition customersStatement(const ListFilter& f)
{
    return CustomerList::statement(CustomerFilter(f));
}

SqlCondition followUpsStatement(const ListFilter& f)
{
    // The join gives one row per follow-up, so a customer with three appears three times and one
    // with none is left out. The text ends inside its where clause, so that further conditions can
    // be appended.
    static const QString design = QStringLiteral(
        "select (select t.TypeName from CustomInfo_Type t where t.CustomType = a.CustomType and t.TypeFlag = 0 limit 1) "
        "as TypeName, (select d.DepartName from Department d where d.DepartID = a.DepartID limit 1) as DepartName, "
        "a.CustomCode, a.CustomName, a.CustomID, a.CustomSex, a.CustomTel, a.CustomAdder, "
        "(select p.C_name from DepartPeson p where p.C_code = b.HuifangMan limit 1) as HuifangManName, "
        "b.HuifangDate, b.HuifangEnd, b.HuifangNote1, b.HuifangNote2, b.HuifangNote3, b.Notes, b.YewuHuifangResult "
        "from CustomInfo a join CustomInfo_Hf b on b.CustomID = a.CustomID where b.HuifangFlag = 1");
    FilterBuilder b;
    CustomerList::addConditions(b, CustomerFilter(f));
    const QString result = TypedText(f.result);
    // The text may match either result column, so it is bound twice, once for each question mark.
    if (!result.isEmpty())
        b.add(QStringLiteral(" and (b.HuifangEnd = ? or b.YewuHuifangResult = ?) "), {result, result});
    b.dateRange(QStringLiteral("b.HuifangDate"), f.from, f.to);
    b.contains(QStringLiteral("b.Notes"), f.note);
    // The sort order is handed over separately because it has to follow the added conditions.
    return b.appended(design, QStringLiteral(" order by b.HuifangDate desc, a.CustomCode, a.CustomName"));
}

} // namespace FollowUp
