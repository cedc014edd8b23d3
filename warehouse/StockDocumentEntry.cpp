#include "warehouse/StockDocumentEntry.h"

TFrmStockDocumentEntry::TFrmStockDocumentEntry(const DocumentEntryConfig& config,
                                               StockDocumentService::Render render, QWidget* parent)
    : TFrmDocumentEntry(config, parent), m_render(std::move(render))
{
}

StepOutcome TFrmStockDocumentEntry::printDocument(int key, const PrintOutput& output)
{
    return service().print(key, m_render, output);
}

StepOutcome TFrmStockDocumentEntry::approveDocument(int key)
{
    return service().approve(key);
}

StepOutcome TFrmStockDocumentEntry::removeDocument(int key)
{
    return service().remove(key);
}
