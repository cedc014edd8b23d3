#include "masterdata/SystemSettings.h"

#include "core/SqlBinding.h"
#include "platform/inifile/IniFile.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const char* const SettingsRowKey = "(select min(RecNum) from SysSetInfo)";
}

namespace SystemSettings {

const QStringList& columns()
{
    static const QStringList names{
        "SoftName", "DatabaseDate", "UserNo",   "DayFlag",  "Day1",     "Day2",     "FuwuGsbl",
        "CliaoGsbl", "PenFen1",     "PenFen2",  "PenFen3",  "PenFen4",  "PenFen5",  "HfFee1",
        "HfFee2",   "HfFee3",       "HfFee4",   "HfFee5",   "LvWork1",  "LvWork2",  "LvWork3",
        "LvWork4",  "LvWork5"};
    return names;
}

bool read(QSqlDatabase db, QHash<QString, QVariant>* values, QString* error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select ") + columns().join(QStringLiteral(", "))
                + QStringLiteral(" from SysSetInfo where RecNum = ") + QLatin1String(SettingsRowKey))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (!q.next())
        return false;
    values->clear();
    for (int i = 0; i < columns().size(); ++i)
        values->insert(columns()[i], q.value(i));
    return true;
}

bool save(QSqlDatabase db, const QHash<QString, QVariant>& values, QString* error)
{
    QStringList sets;
    for (const QString& c : columns())
        sets << c + QStringLiteral(" = :") + c;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update SysSetInfo set ") + sets.join(QStringLiteral(", "))
              + QStringLiteral(" where RecNum = ") + QLatin1String(SettingsRowKey));
    for (const QString& c : columns()) {
        QVariant v = values.value(c);
        if (c == QLatin1String("SoftName") || c == QLatin1String("UserNo"))
            v = v.isNull() ? v : QVariant(v.toString().trimmed());
        BindValue(q, QLatin1Char(':') + c, v);
    }
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return q.numRowsAffected() > 0;
}

bool writeColors(const QString& iniPath, const TDM_data::SchemeColors& colors)
{
    IniFile ini(iniPath);
    ini.load();
    TDM_data::writeColors(ini, colors);
    return ini.save();
}

} // namespace SystemSettings
