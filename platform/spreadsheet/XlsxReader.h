#pragma once

#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/spreadsheet/ZipReader.h"

#include <QHash>

// The .xlsx back-end, over our own ZipReader and QXmlStreamReader.  Numbers
// stay numbers unless the cell's number format is a date or time format; a
// formula gives its cached value.
class XlsxReader : public SpreadsheetReader
{
public:
    // The cell texts of every row of the sheet read.
    QVector<QStringList> rows() const;
    QString cell(int row, int column) const { return text(row, column); }

    // Whether the compound file at path is an encrypted .xlsx package (what a
    // workbook with an opening password is saved as).
    static bool isEncryptedPackage(const QString& path);

protected:
    bool load(const QString& path, QStringList& names) override;
    bool loadSheet(int index) override;

private:
    bool readXml(const QString& member, QByteArray& out);
    bool readStyles();

    ZipReader m_zip;
    QStringList m_targets;
    QStringList m_shared;
    QVector<NumberKind> m_styleKinds;   // by the cell's style index
    bool m_date1904 = false;
};
