#pragma once

#include "warehouse/StockDocumentService.h"
#include "widgets/DocumentEntry.h"

// A document form of the stock subsystem: its print, approval and delete go
// through the stock document service of its kind (the config's kind), the
// print rendering with the member's layout.  Members give the header, the
// list and the save.
class TFrmStockDocumentEntry : public TFrmDocumentEntry
{
    Q_OBJECT
public:
    TFrmStockDocumentEntry(const DocumentEntryConfig& config, StockDocumentService::Render render,
                           QWidget* parent = nullptr);

protected:
    TStockDocType kind() const { return static_cast<TStockDocType>(config().inOutType); }
    StockDocumentService service() const { return StockDocumentService::ofLogin(kind()); }

    StepOutcome printDocument(int key, const PrintOutput& output) override;
    StepOutcome approveDocument(int key) override;
    StepOutcome removeDocument(int key) override;

private:
    StockDocumentService::Render m_render;
};
