#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A plain INI file as the legacy settings files use it: sections and keys are
// matched without regard to letter case, values come back raw (commas and all),
// the order of sections and keys is kept, and the file is UTF-8.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(QString path);

    // Reads the file; a missing or unreadable file gives an empty document.
    bool load();
    // Writes the whole document back; false when the file cannot be written.
    bool save() const;

    QString path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
    int readInteger(const QString& section, const QString& key, int fallback) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void eraseSection(const QString& section);

    // Convenience: load, write one value, save.
    static bool writeValue(const QString& path, const QString& section, const QString& key,
                           const QString& value);

    void parse(const QString& text);
    QString toText() const;

private:
    struct Entry { QString key; QString value; };
    struct Section { QString name; std::vector<Entry> entries; };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);

    QString m_path;
    std::vector<Section> m_sections;
};
