#include "db/SchemaTool.h"

#include "core/PasswordHash.h"
#include "core/SqlBinding.h"
#include "db/SqlScript.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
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

bool SchemaTool::ensureStepTable(QString* error)
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("create table if not exists velmora_schema_steps ("
                               "step varchar(200) primary key, "
                               "applied_at timestamp not null default localtimestamp)"))) {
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
    if (!ensureStepTable(error))
        return false;
    const QStringList applied = appliedSteps();
    const QList<Step> all = steps();
    const qsizetype count = limit < 0 ? all.size() : qMin<qsizetype>(limit, all.size());
    for (qsizetype i = 0; i < count; ++i) {
        const Step& step = all[i];
        if (applied.contains(step.id))
            continue;
        QFile file(step.resource);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read %1").arg(step.resource);
            return false;
        }
        const QStringList statements = SplitSqlScript(QString::fromUtf8(file.readAll()));
        if (!m_db.transaction()) {
            if (error)
                *error = m_db.lastError().text();
            return false;
        }
        QSqlQuery q(m_db);
        for (const QString& statement : statements) {
            if (!q.exec(statement)) {
                if (error)
                    *error = step.id + QStringLiteral(": ") + q.lastError().text();
                m_db.rollback();
                return false;
            }
        }
        q.prepare(QStringLiteral("insert into velmora_schema_steps (step) values (:step)"));
        BindValue(q, QStringLiteral(":step"), step.id);
        if (!q.exec() || !m_db.commit()) {
            if (error)
                *error = step.id + QStringLiteral(": ") + q.lastError().text();
            m_db.rollback();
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
