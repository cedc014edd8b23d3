/*
 * Reads, checks and writes the rows of one table that holds two lists, told apart by a flag. A
 * save runs in one transaction: an existing row is locked and its version compared, then the
 * checks run, and an id above 0 decides between update and insert. Refusals leave the transaction
 * through a captured problem, database failures through its error, and both become a message only
 * after it has ended.
 */
#include "customers/CustomTypeService.h"

#include "core/SqlBinding.h"
#include "core/DocumentLine.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace CustomTypes {

namespace {
const QString DuplicateTypeMessage = QStringLiteral("信息重复，不能保存!");

// Text that parse() rejects becomes a null of string type, which save() replaces by a default or
// stores as NULL.
QVariant amountOrNull(const QString& text)
{
    const std::optional<Decimal4> d = Decimal4::parse(text);
    return d ? d->toSql() : QVariant(QMetaType(QMetaType::QString));
}
} // namespace

QString listStatement()
{
    return QStringLiteral("select *, %1 from CustomInfo_Type where TypeFlag = ? order by CustomType")
        .arg(RowVersionColumn());
}

QString nameLabel(int flag)
{
    return flag == ckGift ? QStringLiteral("赠品名称") : QStringLiteral("类型名称");
}

QString pointsLabel(int flag)
{
    return flag == ckGift ? QStringLiteral("需要积分") : QStringLiteral("积分/消费1元");
}

Problem check(QSqlDatabase db, int flag, const CustomTypeRecord& record)
{
    const QString name = record.name.trimmed();
    if (name.isEmpty())
        return {nameLabel(flag) + QStringLiteral("不能为空!"), Field::Name};
    if (flag == ckGift && record.points.trimmed().isEmpty())
        return {pointsLabel(flag) + QStringLiteral("不能为空!"), Field::Points};
    QSqlQuery q(db);
    // The record's own id is left out of the search, so saving under an unchanged name passes; a
    // new row brings id 0 and is compared with the whole list.
    q.prepare(QStringLiteral("select 1 from CustomInfo_Type where TypeName = ? and TypeFlag = ? and CustomType <> ? "
                             "limit 1"));
    AddBindValue(q, name);
    AddBindValue(q, flag);
    AddBindValue(q, record.id);
    if (!q.exec())
        return {q.lastError().text(), Field::None};
    return q.next() ? Problem{DuplicateTypeMessage, Field::Name} : Problem{};
}

Problem save(QSqlDatabase db, int flag, CustomTypeRecord& record)
{
    Problem problem;
    int newId = 0;
    QSqlError failure;
    QSqlQuery q(db);
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        if (record.id > 0) {
            LockedVersion row;
            if (!LockRowVersion(db, QStringLiteral("CustomInfo_Type"), QStringLiteral("CustomType = :key"),
                                {{QStringLiteral(":key"), record.id}}, row, err))
                return false;
            if (row.changedSince(record.version)) {
                problem = {RecordChangedText, Field::None};
                return false;
            }
        }
        // The check does not lock the name: two new rows with the same name can both pass here,
        // and the 23505 branch below answers the second.
        problem = check(db, flag, record);
        if (!problem.isEmpty())
            return false;
        // Both statements take the same five values in the same order; the update needs the id as
        // a sixth, bound last.
        if (record.id <= 0)
            q.prepare(QStringLiteral("insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, TypeNote, TypeFlag) "
                                     "values (?, ?::numeric, ?::numeric, ?, ?) returning CustomType"));
        else
            q.prepare(QStringLiteral("update CustomInfo_Type set TypeName = ?, TypeDis = ?::numeric, "
                                     "TypeJifen = ?::numeric, TypeNote = ?, TypeFlag = ? where CustomType = ?"));
        AddBindValue(q, record.name.trimmed());
        QVariant discount = amountOrNull(record.discount);
        if (discount.isNull() && flag == ckCustomerType)
            discount = QStringLiteral("1");
        AddBindValue(q, discount);
        const QVariant points = amountOrNull(record.points);
        AddBindValue(q, points.isNull() ? QVariant(QStringLiteral("0")) : points);
        AddBindValue(q, record.note.trimmed());
        AddBindValue(q, flag);
        if (record.id > 0)
            AddBindValue(q, record.id);
        if (!q.exec()) {
            err = q.lastError();
            return false;
        }
        if (record.id <= 0) {
            if (!q.next())
                return false;
            // Kept aside until the transaction has succeeded: a record that already carried the id
            // of a failed insert would be saved next time as an update of a row that does not
            // exist.
            newId = q.value(0).toInt();
        } else if (q.numRowsAffected() != 1) {
            // The update ran without an error but matched no row, so the id is gone.
            problem = {QStringLiteral("该信息已被删除，不能保存!"), Field::None};
            return false;
        }
        return true;
    }, &failure);
    if (done) {
        if (record.id <= 0)
            record.id = newId;
        return {};
    }
    if (!problem.isEmpty())
        return problem;
    // another workstation saved the same name meanwhile
    if (failure.nativeErrorCode() == QLatin1String("23505"))
        return {DuplicateTypeMessage, Field::Name};
    LogIgnoredError(failure, QStringLiteral("CustomTypeService.save"), {});
    // A save can fail without a database error, for example when the insert returns no row, hence
    // the fixed text.
    return {failure.isValid() ? failure.text() : QStringLiteral("数据保存失败!"), Field::None};
}

QString remove(QSqlDatabase db, int id)
{
    QSqlError failure;
    QSqlQuery q(db);
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        q.prepare(QStringLiteral("delete from CustomInfo_Type where CustomType = ?"));
        AddBindValue(q, id);
        // The number of rows is not looked at, so deleting an id that is already gone counts as
        // success.
        if (q.exec())
            return true;
        err = q.lastError();
        return false;
    }, &failure);
    if (done)
        return {};
    // customers name their type by a foreign key
    if (IsForeignKeyViolation(failure))
        return QStringLiteral("该客户类型已有客户使用，不能删除!");
    LogIgnoredError(failure, QStringLiteral("CustomTypeService.remove"), {});
    return QStringLiteral("删除失败!");
}

} // namespace CustomTypes
