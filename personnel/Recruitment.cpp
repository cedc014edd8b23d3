/*
 * Saves and deletes the interview candidates of a recruitment, and reads both kinds of row. A
 * change runs inside RunStep in a fixed order: the recruitment is locked and checked to be open,
 * then an existing candidate is locked and its version compared, and after that the row is
 * written. A refusal travels in the step's outcome, a failed statement in its error. The row locks
 * last until the transaction ends, so what was checked still holds at the write.
 */
#include "personnel/Recruitment.h"

#include "core/Common.h"
#include "personnel/PersonnelRows.h"
#include "core/StatementCache.h"

#include <QSqlQuery>
#include <QStringList>

namespace {
// Used for a missing candidate as well as for a missing recruitment.
const QString RecruitmentGone = QStringLiteral("该单据不存在或已被删除！");

// Locks the recruitment; a refusal in `out` when it is gone or handled.
// Its number in `number`.
bool lockOpenRecruitment(QSqlDatabase db, int recruitment, StepOutcome& out, QString& number, QSqlError& error)
{
    // "for update" makes a second change to the same recruitment wait here until the first
    // transaction ends, so its result cannot be handled between this check and the write.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select SjWanchengDate, Dancode from WorkZhaoP where Recnum = :key for update"),
                             {{QStringLiteral(":key"), recruitment}}, &error);
    // False with `out` untouched means a failed statement; false with a refusal in `out` means the
    // rules forbid the change.
    if (!q)
        return false;
    // The values are read before finish(), after which the row is no longer available.
    const bool there = q->next();
    const bool handled = there && !q->value(0).isNull();
    number = there ? q->value(1).toString() : QString();
    q->finish();
    if (!there || handled) {
        out = StepOutcome::refused(there ? InterviewsClosedText : RecruitmentGone);
        return false;
    }
    return true;
}

// Locks the candidate of the recruitment; a refusal when it is gone or
// changed since `version`.  Its name in `name`.
bool lockCandidate(QSqlDatabase db, int recruitment, const ShownRecord& candidate, StepOutcome& out, QString& name,
                   QSqlError& error)
{
    // Matching Recnum as well makes a candidate of another recruitment count as gone; otherwise a
    // row could be changed whose own recruitment was never locked or checked.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select UserName, ") + RowVersionSql()
                                 + QStringLiteral(" from WorkZhaoP_Values where MxRecnum = :key and Recnum = :recnum "
                                                  "for update"),
                             {{QStringLiteral(":key"), candidate.key}, {QStringLiteral(":recnum"), recruitment}},
                             &error);
    if (!q)
        return false;
    const bool there = q->next();
    name = there ? q->value(0).toString() : QString();
    const QString version = there ? q->value(1).toString() : QString();
    q->finish();
    if (!there) {
        out = StepOutcome::refused(RecruitmentGone);
        return false;
    }
    // Compared while the row is locked, so no other transaction can change the candidate between
    // this test and the write.
    if (ChangedSince(candidate.version, version)) {
        out = RecordChangedRefusal();
        return false;
    }
    return true;
}
} // namespace

QString InterviewListSelect()
{
    // The placeholder takes the recruitment key. MxRecnum settles the order among equal or missing
    // interview dates, and the left joins keep a candidate whose interviewers are not all set.
    return QStringLiteral(
        "select b.*, %1, m1.C_name as MsManName, z.GwName, m2.C_name as MsManName2, m3.C_name as MsManName3 "
        "from WorkZhaoP_Values b join WorkZhaoP z on z.Recnum = b.Recnum "
        "left join DepartPeson m1 on m1.C_code = b.MsMan "
        "left join DepartPeson m2 on m2.C_code = b.MsMan2 "
        "left join DepartPeson m3 on m3.C_code = b.MsMan3 "
        "where b.Recnum = ? order by b.MsDate nulls last, b.MxRecnum")
        .arg(RowVersionColumn(QStringLiteral("b")));
}

StepOutcome SaveInterview(QSqlDatabase db, InterviewSave& candidate, const QString& operatorId)
{
    StepOutcome done = RunStep(db, QStringLiteral("保存失败,请重新操作!"), [&](StepOutcome& out, QSqlError& error) {
        QString number, name;
        if (!lockOpenRecruitment(db, candidate.recruitment, out, number, error))
            return false;
        // A new candidate has no row to lock; the lock on its recruitment is enough.
        if (candidate.key > 0 && !lockCandidate(db, candidate.recruitment, {candidate.key, candidate.version}, out,
                                                name, error))
            return false;
        QVariantMap values{{QStringLiteral(":recnum"), candidate.recruitment}, {QStringLiteral(":man"), operatorId}};
        QStringList columns, places;
        // QVariantMap iterates in key order, so the same set of columns gives the same SQL text
        // and the cached statement can serve again. Fields MsDate and UserName become :f0 and :f1.
        // The column names enter the text unescaped and must not include Recnum or InputMan, which
        // are written separately.
        for (auto it = candidate.fields.cbegin(); it != candidate.fields.cend(); ++it) {
            const QString p = QStringLiteral(":f%1").arg(columns.size());
            columns << it.key();
            places << p;
            values.insert(p, it.value());
        }
        QString sql;
        if (candidate.key > 0) {
            QStringList sets{QStringLiteral("InputMan = :man")};
            for (int i = 0; i < columns.size(); ++i)
                sets << columns[i] + QStringLiteral(" = ") + places[i];
            sql = QStringLiteral("update WorkZhaoP_Values set ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" where MxRecnum = :key returning MxRecnum, ") + RowVersionSql();
            values.insert(QStringLiteral(":key"), candidate.key);
        } else {
            // Needs at least one field: with none, the column list would end in a comma and the
            // insert would not parse.
            sql = QStringLiteral("insert into WorkZhaoP_Values (Recnum, InputMan, %1) values (:recnum, :man, %2) "
                                 "returning MxRecnum, ")
                      .arg(columns.join(QStringLiteral(", ")), places.join(QStringLiteral(", ")))
                  + RowVersionSql();
        }
        QSqlQuery* q = RunCached(db, sql, values, &error);
        // No returned row counts as a failure too. "returning" gives the generated key and the new
        // version without a second read.
        if (!q || !q->next())
            return false;
        out.key = q->value(0).toInt();
        out.version = q->value(1).toString();
        q->finish();
        return true;
    });
    // The caller's record changes after success alone, so a refused or failed save can be repeated
    // with the old key and version. A new candidate now has its key, and its next save is an
    // update.
    if (done.done()) {
        candidate.key = done.key;
        candidate.version = done.version;
    }
    return done;
}

StepOutcome RemoveInterview(QSqlDatabase db, int recruitment, const ShownRecord& candidate, const QString& operatorId)
{
    return RunStep(db, QStringLiteral("删除失败！"), [&](StepOutcome& out, QSqlError& error) {
        QString number, name;
        // The same lock order as in SaveInterview(), so that a save and a delete of one candidate
        // cannot each hold a lock the other waits for.
        if (!lockOpenRecruitment(db, recruitment, out, number, error)
            || !lockCandidate(db, recruitment, candidate, out, name, error))
            return false;
        if (!RunCached(db, QStringLiteral("delete from WorkZhaoP_Values where MxRecnum = :key"),
                       {{QStringLiteral(":key"), candidate.key}}, &error))
            return false;
        // Number and name were read under the locks; the deleted row could no longer supply the
        // name.
        write_sys_log(db, operatorId, QStringLiteral("人事招聘"),
                      QStringLiteral("删除招聘单号：") + number + QStringLiteral(" 面试人员：") + name);
        out.key = candidate.key;
        return true;
    });
}

QSqlRecord ReadRecruitment(QSqlDatabase db, int recruitment)
{
    return ReadPersonnelRow(db, QStringLiteral("WorkZhaoP"), QStringLiteral("Recnum"), recruitment);
}

QSqlRecord ReadInterview(QSqlDatabase db, int key)
{
    return ReadPersonnelRow(db, QStringLiteral("WorkZhaoP_Values"), QStringLiteral("MxRecnum"), key);
}
