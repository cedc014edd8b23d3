#include "sales/SalesSteps.h"

#include "core/DataModule.h"
#include "core/OrdersRecord.h"
#include "core/StatementCache.h"
#include "customers/MoneyVoucherService.h"
#include "sales/UntShoukuanSell.h"
#include "warehouse/TradeDocumentSteps.h"

#include <QSqlQuery>

SalesStepSettings SalesStepSettings::fromLogin()
{
    SalesStepSettings s;
    s.document = StockDocSettings::fromLogin();
    s.fulfilOnApproval = DM_data->SysParams[31];
    s.receiptAfter = DM_data->SysParams[34];
    return s;
}

SalesSteps::SalesSteps(QSqlDatabase db, SalesStepSettings settings, TStockDocType kind)
    : m_db(db), m_settings(settings), m_service(db, kind, settings.document)
{
}

SalesSteps SalesSteps::ofLogin(TStockDocType kind)
{
    return SalesSteps(DM_data->db(), SalesStepSettings::fromLogin(), kind);
}

bool SalesSteps::receiptAt(DocumentStep step) const
{
    return HandOffAt(m_settings.receiptAfter, m_settings.document.approveSeparately, step);
}

bool SalesSteps::receiptFor(int key, DocumentStep step) const
{
    if (!receiptAt(step))
        return false;
    QSqlQuery* q = RunCached(m_db, QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = :key"),
                             {{QStringLiteral(":key"), key}});
    if (!q || !q->next())
        return false;
    const int flags = q->value(0).toInt();
    q->finish();
    return !(flags & dsSplitPiece);
}

bool SalesSteps::shipsAt(DocumentStep step) const
{
    return FulfilAt(m_settings.fulfilOnApproval, m_settings.document.approveSeparately, step);
}

StepOutcome SalesSteps::save(const StockDocument& doc)
{
    return m_service.save(doc);
}

StepOutcome SalesSteps::print(const ShownRecord& doc, const StockDocumentService::Render& render, const PrintOutput& output,
                              const std::optional<MoneyVoucherInput>& receipt)
{
    std::optional<RenderedReport> receiptPages;
    const StepOutcome out = m_service.print(
        doc, render, output,
        FulfilAndVoucherWrites(shipsAt(StepPrint), odSalesOrder, &TFrmShoukuanSell::write, receipt, receiptPages));
    PrintVoucherAfter(out, receipt, receiptPages);
    return out;
}

StepOutcome SalesSteps::approve(const ShownRecord& doc, const std::optional<MoneyVoucherInput>& receipt)
{
    std::optional<RenderedReport> receiptPages;
    const StepOutcome out = m_service.approve(
        doc, FulfilAndVoucherWrites(shipsAt(StepApprove), odSalesOrder, &TFrmShoukuanSell::write, receipt,
                                    receiptPages));
    PrintVoucherAfter(out, receipt, receiptPages);
    return out;
}

StepOutcome SalesSteps::remove(const ShownRecord& doc)
{
    const int p31 = m_settings.fulfilOnApproval;
    StepOutcome out = m_service.remove(doc, [p31](StockDocStep& s) {
        QString number;
        return TakeBackFulfilment(s, p31, odSalesOrder, &number)
               && (number.isEmpty() || MoneyVouchers::reverseMemberTenders(s.db, number, s.operatorId, &s.error));
    });
    if (out.status == StepOutcome::Failed)
        out.fail(QStringLiteral("删除出错！"));
    return out;
}

std::optional<MoneyVoucherInput> GatherSalesReceipt(int documentId)
{
    return GatherVoucherInput(new TFrmShoukuanSell(documentId, RegisteredStockDocTraits(sdSalesIssue).moneyVoucherKind));
}
