#pragma once

#include "sales/SalesImport.h"
#include "widgets/ImportDialog.h"

class ScopedComboBox;

// "导入销售单": sales documents from a sheet.  The column map is kept in
// "SYS.INI", section "SetSellInfoQuery"; the documents go into the store
// chosen in "库房名称" and are saved through the sales steps, unprinted.
class TFrmSellDataInPut : public TFrmImportDialog
{
    Q_OBJECT
public:
    explicit TFrmSellDataInPut(QWidget* parent = nullptr);

    ScopedComboBox* CmbStore;

    // Tests give the sales steps' settings; the login's otherwise.
    void setStepSettings(const SalesStepSettings& settings) { m_settings = settings; }

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;
    bool canSaveMap(const QList<ImportField>& fields) const override;
    bool canImport() override;
    void imported(const ImportResult& result) override;
    std::optional<ImportRunMark> unfinishedRun(const QString& path, const QString& sheet) override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<SalesStepSettings> m_settings;
    SalesImportSink* m_sink = nullptr;  // of the run in progress
    bool m_filled = false;
};

// Opens the sales document import modally.
void ShowSalesImport();
