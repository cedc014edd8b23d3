#pragma once

#include "platform/spreadsheet/SpreadsheetReader.h"

// The .xls back-end (the binary format of the older spreadsheet programs),
// through FreeXL.  FreeXL gives dates and times by the cell's format.
class XlsReader : public SpreadsheetReader
{
public:
    XlsReader() = default;
    ~XlsReader() override;
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

protected:
    bool load(const QString& path, QStringList& names) override;
    bool loadSheet(int index) override;

private:
    void close();

    const void* m_handle = nullptr;
};
