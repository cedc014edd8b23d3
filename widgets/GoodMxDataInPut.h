#pragma once

#include "core/DocumentLine.h"
#include "core/DocumentLineImport.h"
#include "widgets/ImportDialog.h"


// "商品明细导入": fills the line grid of a document being entered from a
// sheet.  The columns are one map for every document kind ("SYS.INI",
// section "GoodMxInputQuery"); the lines go into the caller's lines.
class TFrmGoodMxDataInPut : public TFrmImportDialog
{
    Q_OBJECT
public:
    TFrmGoodMxDataInPut(LineImport::Kind kind, LineSink& lines,
                        LineImport::Quantities quantities = LineImport::Quantities::AsGiven,
                        QWidget* parent = nullptr);

    const LineImport::Kind& kind() const { return m_kind; }

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;
    bool canSaveMap(const QList<ImportField>& fields) const override;
    void imported(const ImportResult& result) override;

private:
    LineImport::Kind m_kind;
    LineImport::Quantities m_quantities;
    LineSink& m_lines;
    DocumentLineImportSink* m_sink = nullptr;  // of the run in progress
};

// The import of a document form's lines, as the form's owner declares it
// (the caption is the import form's); modal.
void ImportDocumentLines(LineSink& lines, const LineImport::Kind& kind,
                         LineImport::Quantities quantities = LineImport::Quantities::AsGiven);
