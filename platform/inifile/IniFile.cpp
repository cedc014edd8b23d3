/*
 * Turns INI text into an ordered list of sections with their entries, and that list back into
 * text. Reading and writing share this one in-memory document: load() fills it through parse(),
 * the write and erase methods change it in memory only, and nothing reaches the disk until save().
 * Lookups are linear scans that ignore letter case.
 */
#include "platform/inifile/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load()
{
    // Cleared before the open, so that a failed load does not leave the sections of an earlier
    // one.
    m_sections.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    parse(QString::fromUtf8(file.readAll()));
    return true;
}

// Comments, lines without "=" and entries ahead of the first section header are dropped here, so a
// later save() writes the file without them.
void IniFile::parse(const QString& text)
{
    m_sections.clear();
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // trimmed() does not remove a byte order mark, and one left before "[" would keep the line
        // from being seen as a header.
        if (!line.isEmpty() && line.front() == QChar(0xFEFF))
            line.remove(0, 1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            // For "[ab]" the bracket is at 3 and 2 characters are taken; with no closing bracket
            // the rest of the line is the name.
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // A section that appears twice is merged into its first occurrence, under that
            // spelling.
            current = findSection(name);
            if (!current) {
                m_sections.push_back({name, {}});
                // Taken anew after each push_back, which may move the sections and leave older
                // pointers dangling.
                current = &m_sections.back();
            }
            continue;
        }
        // Only the first "=" separates: "a=b=c" gives key "a" and value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.isEmpty())
            continue;
        // For a repeated key the last value wins, at the position and in the spelling of the
        // first.
        bool replaced = false;
        for (Entry& e : current->entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                e.value = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->entries.push_back({key, value});
    }
}

QString IniFile::toText() const
{
    QString out;
    for (const Section& s : m_sections) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const Entry& e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out;
}

bool IniFile::save() const
{
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toText().toUtf8());
    // The text goes to a temporary file that replaces the old one only here; after a failed write
    // commit() returns false and the old file stays.
    return file.commit();
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    // as_const picks the const overload; without it this would call itself without end.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return fallback;
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    // A missing key reads as empty text, which fails to convert just as "12px" or a number beyond
    // int does, and so gives the fallback.
    const int value = readString(section, key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            names << e.key;
    return names;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    Section* s = findSection(section);
    if (!s) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    for (Entry& e : s->entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    s->entries.push_back({key, value});
}

void IniFile::eraseSection(const QString& section)
{
    std::erase_if(m_sections, [&](const Section& s) {
        return s.name.compare(section, Qt::CaseInsensitive) == 0;
    });
}

bool IniFile::writeValue(const QString& path, const QString& section, const QString& key,
                         const QString& value)
{
    IniFile ini(path);
    // Loaded first so that the other entries survive the save; for a missing file the document
    // starts empty.
    ini.load();
    ini.writeString(section, key, value);
    return ini.save();
}
