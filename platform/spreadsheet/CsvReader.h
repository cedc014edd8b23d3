#pragma once

#include "platform/spreadsheet/SpreadsheetReader.h"

// The .csv back-end: one sheet named after the file, comma-separated cells,
// quoted cells with doubled quotes and line breaks.  UTF-8 with or without a
// byte-order mark, else GBK (what Chinese spreadsheet programs save).  Cells
// stay text: the importer converts each field by its type, and a code such as
// "007" keeps its zeros.
class CsvReader : public SpreadsheetReader
{
protected:
    bool load(const QString& path, QStringList& names) override;
    bool loadSheet(int index) override;

private:
    QString m_text;
};
