#include "db/SchemaTool.h"

#include "core/PasswordHash.h"
#include "core/SqlBinding.h"
#include "db/SqlScript.h"
#include "db/StepLookAhead.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// The scripts live in a static library: their resource must be pulled in by name.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

SchemaTool::SchemaTool(QSqlDatabase db) : m_db(std::move(db)) {}

QList<SchemaTool::Step> SchemaTool::steps()
{
    // Folders are named "<order>_<subsystem>" by the build; files keep their names.
    initSchemaResources();
    QList<Step> result;
    QDir root(QStringLiteral(":/sql"));
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& folder : folders) {
        const QString subsystem = folder.section(QLatin1Char('_'), 1);
        QDir dir(root.filePath(folder));
        for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            result.append({subsystem + QLatin1Char('/') + file, dir.filePath(file)});
    }
    return result;
}

int SchemaTool::stepIndex(const QString& id)
{
    const QList<Step> all = steps();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].id == id)
            return i;
    return -1;
}

SchemaTool::Difference SchemaTool::compareWithProgram() const
{
    Difference difference;
    QStringList applied;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select to_regclass('velmora_schema_steps') is not null"))) {
        difference.readable = false;
        difference.error = q.lastError().text();
        return difference;
    }
    if (q.next() && q.value(0).toBool()) {
        if (!q.exec(QStringLiteral("select step from velmora_schema_steps order by step"))) {
            difference.readable = false;
            difference.error = q.lastError().text();
            return difference;
        }
        while (q.next())
            applied << q.value(0).toString();
    }
    QStringList known;
    for (const Step& step : steps()) {
        known << step.id;
        if (!applied.contains(step.id))
            difference.missing << step.id;
    }
    for (const QString& step : std::as_const(applied))
        if (!known.contains(step))
            difference.unknown << step;
    return difference;
}

// Steps as a count with the first and last: a list of every one would push
// the box's button off the screen.
static QString stepSpan(const QStringList& ids)
{
    if (ids.size() == 1)
        return ids.first();
    return ids.first() + (ids.size() == 2 ? QStringLiteral("、") : QStringLiteral(" … ")) + ids.last();
}

// A company that a newer program upgraded is neither opened (the login) nor
// upgraded (applyPending), in these words; `named` names its unknown steps.
static QString newerProgramsCompany(const QStringList& unknown, const QString& named)
{
    return QStringLiteral("程序和数据库不匹配：数据库已由更新的程序升级，请更换为新版程序。\n"
                          "本程序不认识它的 %1 个升级步骤：%2")
        .arg(unknown.size())
        .arg(named);
}

QString SchemaTool::mismatch(const QString& upgradeFailure) const
{
    const Difference difference = compareWithProgram();
    if (difference.none())
        return {};
    // What to mend comes first, then which steps differ.  A newer program's
    // company is only mended by a newer program: its upgrade refused for
    // the unknown steps alone, so neither that upgrade's words nor the
    // advice to upgrade belong here.
    const bool newer = !difference.unknown.isEmpty();
    QStringList parts;
    if (!upgradeFailure.isEmpty() && !newer)
        parts << QStringLiteral("程序和数据库不匹配：本次启动时的升级没有完成。\n") + upgradeFailure;
    if (!difference.readable)
        parts << QStringLiteral("程序和数据库不匹配：读不出数据库的升级步骤（%1）。").arg(difference.error);
    if (newer)
        parts << newerProgramsCompany(difference.unknown, stepSpan(difference.unknown));
    if (!difference.missing.isEmpty())
        parts << (upgradeFailure.isEmpty() && !newer ? QStringLiteral("程序和数据库不匹配：请管理员用 velmora-db upgrade "
                                                                      "升级数据库后再登录。\n")
                                                     : QString())
                     + QStringLiteral("数据库缺少本程序的 %1 个升级步骤：%2")
                           .arg(difference.missing.size())
                           .arg(stepSpan(difference.missing));
    parts << QStringLiteral("程序将退出，没有做任何改动。");
    return parts.join(QStringLiteral("\n\n"));
}

QString SchemaTool::refusalHead()
{
    return untouched() + QStringLiteral("有些数据会使升级失败。请先按下面所说改正，再升级。");
}

QString SchemaTool::untouched()
{
    return QStringLiteral("数据库没有升级，也没有任何改动：");
}

QString SchemaTool::stepFailure(const QString& step, const QString& statement, const QSqlError& failure)
{
    QStringList words{untouched() + QStringLiteral("升级步骤 %1 没能完成。").arg(step)};
    // The server names the duplicated key in its detail; the statement names the table.
    static const QRegularExpression duplicated(QStringLiteral("Key \\((.*)\\)=\\((.*)\\) is duplicated"));
    static const QRegularExpression table(
        QStringLiteral("\\b(?:alter\\s+table(?:\\s+if\\s+exists)?(?:\\s+only)?|\\son)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch key = duplicated.match(failure.databaseText());
    if (key.hasMatch())
        words << QStringLiteral("表 %1 中以下值重复（%2）：%3，请先修改其中一行。")
                     .arg(table.match(statement).captured(1), key.captured(1), key.captured(2));
    words << QStringLiteral("数据库服务器的原话：") + failure.databaseText().trimmed();
    return words.join(QLatin1Char('\n'));
}

bool SchemaTool::lookAhead(const QStringList& pending, QString* error)
{
    // A look-ahead reads only, inside the upgrade's transaction, before any step.
    constexpr int MostLines = 100;
    QSqlQuery q(m_db);
    QStringList findings;
    QStringList ran;
    for (const StepLookAhead& check : StepLookAheads()) {
        if (!pending.contains(check.step) || ran.contains(check.query))
            continue;
        ran << check.query;
        q.exec(QStringLiteral("savepoint look_ahead"));
        if (!q.exec(check.query)) {
            const QSqlError failure = q.lastError();
            q.exec(QStringLiteral("rollback to savepoint look_ahead"));
            // A table or column that a step still to come creates holds no rows.
            const QString state = failure.nativeErrorCode();
            if (state == QLatin1String("42P01") || state == QLatin1String("42703"))
                continue;
            if (error)
                *error = check.step + QStringLiteral(": ") + failure.text();
            return false;
        }
        QStringList lines;
        int count = 0;
        while (q.next())
            if (++count <= MostLines)
                lines << q.value(0).toString();
        if (count > MostLines)
            lines << QStringLiteral("……另有 %1 处").arg(count - MostLines);
        if (count > 0)
            findings << check.headline + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
        q.exec(QStringLiteral("release savepoint look_ahead"));
    }
    if (findings.isEmpty())
        return true;
    if (error)
        *error = refusalHead() + QStringLiteral("\n\n") + findings.join(QStringLiteral("\n\n"));
    return false;
}

bool SchemaTool::ensureStepTable(QString* error)
{
    QSqlQuery q(m_db);
    // A second upgrade of the same company waits here for the first to end,
    // then finds its steps applied; the login's reading is not blocked.
    if (!q.exec(QStringLiteral("create table if not exists velmora_schema_steps ("
                               "step varchar(200) primary key, "
                               "applied_at timestamp not null default localtimestamp)"))
        || !q.exec(QStringLiteral("lock table velmora_schema_steps in exclusive mode"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

QStringList SchemaTool::appliedSteps() const
{
    QStringList applied;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("select step from velmora_schema_steps order by applied_at, step")))
        while (q.next())
            applied << q.value(0).toString();
    return applied;
}

bool SchemaTool::apply(QString* error, int limit)
{
    // "already exists, skipping" notices (the step table's own included)
    // are no news on the console.
    QSqlQuery(m_db).exec(QStringLiteral("set client_min_messages = warning"));
    // Every pending step and its row commit together or not at all: a
    // failure, a kill or a server stop leaves the company as it was.
    if (!m_db.transaction()) {
        if (error)
            *error = m_db.lastError().text();
        return false;
    }
    QString failure;
    // Alive until the rollback: a prepared statement is freed only outside a failed transaction.
    QSqlQuery q(m_db);
    if (applyPending(q, limit, &failure)) {
        if (m_db.commit())
            return true;
        failure = m_db.lastError().text();
    }
    m_db.rollback();
    if (error)
        *error = failure.startsWith(untouched()) ? failure : untouched() + failure;
    return false;
}

bool SchemaTool::applyPending(QSqlQuery& q, int limit, QString* error)
{
    if (!ensureStepTable(error))
        return false;
    // Read under the step table's lock, before any step: a company holding
    // steps this program does not know (a newer program's) gets none of
    // ours, not even those it lacks.  These words name every such step (the
    // login's box only the first and last).
    const Difference difference = compareWithProgram();
    if (!difference.readable) {
        if (error)
            *error = difference.error;
        return false;
    }
    if (!difference.unknown.isEmpty()) {
        if (error)
            *error = newerProgramsCompany(difference.unknown, difference.unknown.join(QStringLiteral("、")));
        return false;
    }
    const QStringList applied = appliedSteps();
    const QList<Step> all = steps();
    const qsizetype count = limit < 0 ? all.size() : qMin<qsizetype>(limit, all.size());
    QList<Step> pending;
    QStringList pendingIds;
    for (qsizetype i = 0; i < count; ++i)
        if (!applied.contains(all[i].id)) {
            pending << all[i];
            pendingIds << all[i].id;
        }
    // A new company (no step applied yet) holds no rows a step could fail
    // on, nor any of the tables the look-aheads read: they run on an older
    // company only, so a first start asks the server nothing it must refuse.
    if (!applied.isEmpty() && !lookAhead(pendingIds, error))
        return false;
    for (const Step& step : std::as_const(pending)) {
        QFile file(step.resource);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read %1").arg(step.resource);
            return false;
        }
        for (const QString& statement : SplitSqlScript(QString::fromUtf8(file.readAll())))
            if (!q.exec(statement)) {
                if (error)
                    *error = stepFailure(step.id, statement, q.lastError());
                return false;
            }
        // Every row of one transaction has the same localtimestamp: the
        // clock keeps the steps' order readable.
        q.prepare(QStringLiteral("insert into velmora_schema_steps (step, applied_at) values (:step, clock_timestamp())"));
        BindValue(q, QStringLiteral(":step"), step.id);
        if (!q.exec()) {
            if (error)
                *error = stepFailure(step.id, {}, q.lastError());
            return false;
        }
    }
    return true;
}

bool SchemaTool::seed(QString* error)
{
    if (!m_db.transaction()) {
        if (error)
            *error = m_db.lastError().text();
        return false;
    }
    QSqlQuery q(m_db);
    bool ok = q.exec(QStringLiteral("select 1 from z_sys_user where upper(trim(C_userid)) = 'ADMIN'"));
    if (ok && !q.next()) {
        q.prepare(QStringLiteral("insert into z_sys_user (C_userid, C_username, pwd, C_deptid) "
                                 "values ('ADMIN', :name, :pwd, 1)"));
        BindValue(q, QStringLiteral(":name"), QStringLiteral("系统管理员"));
        BindValue(q, QStringLiteral(":pwd"), PasswordHash::make(InitialPassword));
        ok = q.exec();
    }
    if (ok)
        ok = q.exec(QStringLiteral(
            "insert into DepartPeson (C_code, C_name, I_signed, UserClass, FlagInt) "
            "select 'ADMIN', '系统管理员', 1, 0, 1 "
            "where not exists (select 1 from DepartPeson where upper(trim(C_code)) = 'ADMIN')"));
    if (!ok || !m_db.commit()) {
        if (error)
            *error = q.lastError().text();
        m_db.rollback();
        return false;
    }
    return true;
}
