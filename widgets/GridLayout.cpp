/*
 * Keeps the width, visibility, field and title of grid columns in an ini file, addressed by
 * position from 1. The two load functions overlay stored entries on the designed columns and write
 * an entry where one is missing; the two save functions store what the grid has at the end. Each
 * call reads the file afresh and saves it whole, so nothing is held between calls. SaveGridLayout
 * relies on LoadGridLayout having created the entries it rewrites.
 */
#include "widgets/GridLayout.h"

#include "core/Messages.h"
#include "platform/inifile/IniFile.h"
#include "platform/system/SettingsFolder.h"

#include <QSet>

GridColumn GridColumnOf(const char* field, const char* title, int width)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width};
}

namespace {
constexpr int MaxColumns = 151;

QString entryName(int position)
{
    return QStringLiteral("FieldName") + QString::number(position);
}

// The comma-separated parts of a value, blanks around them dropped.
QStringList partsOf(const QString& value)
{
    // The closing comma of an entry yields one more, empty part: "1,1,65," gives 1, 1, 65 and an
    // empty text.
    QStringList parts = value.split(QLatin1Char(','));
    for (QString& p : parts)
        p = p.trimmed();
    return parts;
}

int positionsOf(const QList<GridColumn>& columns)
{
    return static_cast<int>(qMin<qsizetype>(columns.size(), MaxColumns));
}

IniFile loadLayoutFile()
{
    IniFile ini(GridLayoutFile());
    ini.load();
    return ini;
}
} // namespace

QString GridLayoutFile()
{
    return SettingsFolder::file(QStringLiteral("FieldData.ini"));
}

QList<GridColumn> LoadGridLayout(QList<GridColumn> columns, const QString& key)
{
    for (GridColumn& c : columns) {
        // Done before the file is read, so that a missing entry is written with 65 already. A
        // stored width still replaces it below.
        if (c.width == 64)
            c.width = 65;
    }
    IniFile ini = loadLayoutFile();
    bool written = false;
    for (int i = 1; i <= positionsOf(columns); ++i) {
        GridColumn& c = columns[i - 1];
        const QString name = entryName(i);
        if (!ini.hasKey(key, name)) {
            ini.writeString(key, name, QStringLiteral("%1,%2,%3,").arg(i).arg(c.visible ? 1 : 0).arg(c.width));
            written = true;
            continue;
        }
        const QStringList parts = partsOf(ini.readString(key, name));
        // Only "1" shows the column; a missing or other text hides it. A width that is no number
        // or not above zero leaves the width as it was.
        c.visible = parts.value(1) == QLatin1String("1");
        bool ok = false;
        const int width = parts.value(2).toInt(&ok);
        if (ok && width > 0)
            c.width = width;
    }
    if (written)
        ini.save();
    return columns;
}

QList<GridColumn> LoadGridColumns(QList<GridColumn> columns, const QSet<QString>& knownFields,
                                  const QString& key)
{
    // A stored field the grid cannot show (a hand-edited or outdated file)
    // leaves the column as designed.
    IniFile ini = loadLayoutFile();
    bool written = false;
    for (int i = 1; i <= positionsOf(columns); ++i) {
        GridColumn& c = columns[i - 1];
        const QString name = entryName(i);
        if (!ini.hasKey(key, name)) {
            ini.writeString(key, name, c.field + QLatin1Char(',') + c.title + QLatin1Char(','));
            written = true;
            continue;
        }
        const QStringList parts = partsOf(ini.readString(key, name));
        const QString field = parts.value(0);
        // The field is compared in lower case but taken over as it is spelled in the file. "Name,"
        // has two parts and gives an empty title; "Name" alone has one and is passed over.
        if (field.isEmpty() || !knownFields.contains(field.toLower()) || parts.size() < 2)
            continue;
        c.field = field;
        c.title = parts.value(1);
    }
    if (written)
        ini.save();
    return columns;
}

void SaveGridLayout(const QList<GridColumn>& columns, const QString& key)
{
    IniFile ini = loadLayoutFile();
    bool written = false;
    for (int i = 1; i <= positionsOf(columns); ++i) {
        const QString name = entryName(i);
        // Entries are written in one run from position 1: a gap ends them.
        if (!ini.hasKey(key, name))
            break;
        // The first number is written back as it was read, not replaced by the position.
        const QString first = partsOf(ini.readString(key, name)).value(0);
        if (first.isEmpty())
            break;
        const GridColumn& c = columns[i - 1];
        const int width = c.width == 64 ? 63 : c.width;
        ini.writeString(key, name, QStringLiteral("%1,%2,%3,").arg(first).arg(c.visible ? 1 : 0).arg(width));
        written = true;
    }
    if (written)
        ini.save();
}

void WriteGridColumns(const QList<GridColumn>& columns, const QString& key)
{
    // With no columns there is nothing to store, and the file is not touched.
    if (columns.isEmpty())
        return;
    IniFile ini = loadLayoutFile();
    // Unlike SaveGridLayout, this creates entries that do not exist yet.
    for (int i = 1; i <= positionsOf(columns); ++i) {
        const GridColumn& c = columns[i - 1];
        ini.writeString(key, entryName(i), c.field + QLatin1Char(',') + c.title + QLatin1Char(','));
    }
    ini.save();
}

bool ResetGridLayout(const QString& key)
{
    if (AskYesNo(QStringLiteral("是否恢复默认显示列？")) != IDYES)
        return false;
    // The open grid is not changed here. Its designed columns return when the load functions next
    // find the entries gone and write them anew.
    IniFile ini = loadLayoutFile();
    ini.eraseSection(key);
    ini.eraseSection(key + QStringLiteral("_sx"));
    if (!ini.save()) {
        ShowError(QStringLiteral("无法写入文件 %1").arg(GridLayoutFile()));
        return false;
    }
    ShowInfo(QStringLiteral("恢复成功，请重新打开界面后查看！"));
    return true;
}
