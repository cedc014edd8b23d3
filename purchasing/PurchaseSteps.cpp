#include "purchasing/PurchaseSteps.h"

#include "core/DataModule.h"
#include "core/OrdersRecord.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "warehouse/TradeDocumentSteps.h"

PurchaseStepSettings PurchaseStepSettings::fromLogin()
{
    PurchaseStepSettings s;
    s.document = StockDocSettings::fromLogin();
    s.fulfilOnApproval = DM_data->SysParams[31];
    s.paymentAfter = DM_data->SysParams[22];
    return s;
}

PurchaseSteps::PurchaseSteps(QSqlDatabase db, PurchaseStepSettings settings, TStockDocType kind)
    : m_settings(settings), m_service(db, kind, settings.document)
{
}

PurchaseSteps PurchaseSteps::ofLogin(TStockDocType kind)
{
    return PurchaseSteps(DM_data->db(), PurchaseStepSettings::fromLogin(), kind);
}

bool PurchaseSteps::paymentAt(DocumentStep step) const
{
    return HandOffAt(m_settings.paymentAfter, m_settings.document.approveSeparately, step);
}

bool PurchaseSteps::receivesAt(DocumentStep step) const
{
    return FulfilAt(m_settings.fulfilOnApproval, m_settings.document.approveSeparately, step);
}

StepOutcome PurchaseSteps::save(const StockDocument& doc)
{
    return m_service.save(doc);
}

StepOutcome PurchaseSteps::print(const ShownRecord& doc, const StockDocumentService::Render& render, const PrintOutput& output,
                                 const std::optional<MoneyVoucherInput>& payment)
{
    std::optional<RenderedReport> paymentPages;
    const StepOutcome out = m_service.print(
        doc, render, output,
        FulfilAndVoucherWrites(receivesAt(StepPrint), odPurchasePlan, &TFrmCaigouFkInfo::write, payment, paymentPages));
    PrintVoucherAfter(out, payment, paymentPages);
    return out;
}

StepOutcome PurchaseSteps::approve(const ShownRecord& doc, const std::optional<MoneyVoucherInput>& payment)
{
    std::optional<RenderedReport> paymentPages;
    const StepOutcome out = m_service.approve(
        doc, FulfilAndVoucherWrites(receivesAt(StepApprove), odPurchasePlan, &TFrmCaigouFkInfo::write, payment,
                                    paymentPages));
    PrintVoucherAfter(out, payment, paymentPages);
    return out;
}

StepOutcome PurchaseSteps::remove(const ShownRecord& doc)
{
    const int p31 = m_settings.fulfilOnApproval;
    StepOutcome out =
        m_service.remove(doc, [p31](StockDocStep& s) { return TakeBackFulfilment(s, p31, odPurchasePlan); });
    if (out.status == StepOutcome::Failed)
        out.fail(QStringLiteral("删除出错！"));
    return out;
}

std::optional<MoneyVoucherInput> GatherPurchasePayment(int documentId, TStockDocType kind)
{
    return GatherVoucherInput(new TFrmCaigouFkInfo(documentId, RegisteredStockDocTraits(kind).moneyVoucherKind));
}
