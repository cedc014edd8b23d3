#include "sales/SalesSteps.h"

#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/FollowOn.h"
#include "core/OrdersRecord.h"
#include "core/StatementCache.h"
#include "customers/MoneyVoucherService.h"
#include "sales/UntShoukuanSell.h"
#include "widgets/ModuleForm.h"

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>

namespace {

// The receipt kind the sales steps open the dialog with.
constexpr int SalesReceiptKind = 12;

// The stored document's order number and lines: the shipped quantities
// follow what was saved, not what a form shows (`sign` -1 takes them back).
bool ShipStoredLines(StockDocStep& step, int sign = 1)
{
    QSqlQuery* q = RunCached(step.db,
                             QStringLiteral("select trim(h.OldInOutNo), d.GoodsCode, d.GoodsState, d.Amount::text "
                                            "from StoreGoodsInOut h join StoreGoodsInOutDetail d "
                                            "on d.InOutRecnum = h.InOutRecnum where h.InOutRecnum = :key "
                                            "and coalesce(trim(h.OldInOutNo), '') <> '' order by d.MXRecNum"),
                             {{QStringLiteral(":key"), step.keys.value(0)}}, &step.error);
    if (!q)
        return false;
    QString order;
    QList<ShippedLine> lines;
    while (q->next()) {
        order = q->value(0).toString();
        const Decimal4 amount = Decimal4::parse(q->value(3).toString()).value_or(Decimal4());
        lines << ShippedLine{q->value(1).toInt(), q->value(2).toString(), sign < 0 ? Decimal4() - amount : amount};
    }
    return lines.isEmpty() || AddShippedAmounts(step.db, lines, order, odSalesOrder, &step.error);
}

} // namespace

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
    const int p34 = m_settings.receiptAfter;
    if (step == StepApprove)
        return p34 == 2;
    return step == StepPrint && (p34 == 1 || (p34 == 2 && m_settings.document.approveSeparately == 0));
}

bool SalesSteps::shipsAt(DocumentStep step) const
{
    const int p31 = m_settings.fulfilOnApproval;
    if (step == StepApprove)
        return p31 == 1;
    return step == StepPrint && (p31 == 0 || (p31 == 1 && m_settings.document.approveSeparately == 0));
}

StepOutcome SalesSteps::save(const StockDocument& doc)
{
    return m_service.save(doc);
}

StockDocumentService::StepWrites SalesSteps::writes(DocumentStep step, const std::optional<MoneyVoucherInput>& receipt,
                                                    std::optional<RenderedReport>& receiptPages) const
{
    const bool ships = shipsAt(step);
    return [ships, &receipt, &receiptPages](StockDocStep& s) {
        receiptPages.reset();
        if (ships && !ShipStoredLines(s))
            return false;
        if (!receipt)
            return true;
        const MoneyVoucherResult written = TFrmShoukuanSell::write(s.db, *receipt);
        if (written.status == MoneyVoucherResult::Status::Refused) {
            s.out.status = StepOutcome::Refused;
            s.out.message = written.message;
            return false;
        }
        if (!written.saved()) {
            s.error = written.error;
            return false;
        }
        receiptPages = written.pages;
        return true;
    };
}

StepOutcome SalesSteps::print(int key, const StockDocumentService::Render& render, const PrintOutput& output,
                              const std::optional<MoneyVoucherInput>& receipt)
{
    std::optional<RenderedReport> receiptPages;
    const StepOutcome out = m_service.print(key, render, output, writes(StepPrint, receipt, receiptPages));
    if (out.done() && receipt && receipt->print && receiptPages)
        PrintDocument(*receiptPages, receipt->output);
    return out;
}

StepOutcome SalesSteps::approve(int key, const std::optional<MoneyVoucherInput>& receipt)
{
    std::optional<RenderedReport> receiptPages;
    const StepOutcome out = m_service.approve(key, writes(StepApprove, receipt, receiptPages));
    if (out.done() && receipt && receipt->print && receiptPages)
        PrintDocument(*receiptPages, receipt->output);
    return out;
}

StepOutcome SalesSteps::remove(int key)
{
    const int p31 = m_settings.fulfilOnApproval;
    StepOutcome out = m_service.remove(key, [p31](StockDocStep& s) {
        QSqlQuery* q = RunCached(s.db, QStringLiteral("select InOutFlags, InOutNo from StoreGoodsInOut where InOutRecnum = :key"),
                                 {{QStringLiteral(":key"), s.keys.value(0)}}, &s.error);
        if (!q || !q->next())
            return false;
        const int flags = q->value(0).toInt();
        const QString number = q->value(1).toString().trimmed();
        q->finish();
        const bool printed = flags & dsPrinted;
        const bool shipped = (p31 == 0 && printed) || (p31 == 1 && printed && (flags & dsChecked));
        if (shipped && !ShipStoredLines(s, -1))
            return false;
        return number.isEmpty() || MoneyVouchers::reverseMemberTenders(s.db, number, s.operatorId, &s.error);
    });
    if (out.status == StepOutcome::Failed)
        out.message = QStringLiteral("删除出错！");
    return out;
}

std::optional<MoneyVoucherInput> GatherSalesReceipt(int documentId)
{
    // the dialog frees itself when it closes: its input is taken as it goes
    QPointer<TFrmShoukuanSell> dialog = new TFrmShoukuanSell(documentId, SalesReceiptKind);
    std::optional<MoneyVoucherInput> gathered;
    QObject::connect(dialog, &TFrmMoneyVoucher::voucherFinished, dialog,
                     [&gathered, dialog] { gathered = dialog->gathered(); });
    dialog->setGatherOnly(true);
    dialog->prepare();
    ModalHost::exec(dialog, QApplication::activeWindow());
    return gathered;
}
