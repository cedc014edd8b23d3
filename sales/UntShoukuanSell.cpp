/*
 * Sets up the receipt voucher for sales documents. salesConfig describes what the form asks for
 * and shows, while member() describes how a receipt is printed, locked and settled. The
 * constructor and the static write both take member(), so a receipt written without the window
 * settles by the same rules as one from the form.
 */
#include "sales/UntShoukuanSell.h"

#include "widgets/ScopedCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Only the kind comes from the caller; the rest is the same for each sales receipt.
MoneyVoucherConfig salesConfig(int kind)
{
    MoneyVoucherConfig c;
    c.caption = QStringLiteral("销售收款");
    c.kind = kind;
    c.rules.payment = false;
    c.rules.leads = {{MoneyVoucherField::Department, QStringLiteral("请选择部门！")},
                     {MoneyVoucherField::Partner, QStringLiteral("请选择门店！")}};
    c.rules.offersBalance = true;
    c.rules.offersVouchers = true;
    c.defaultNote = QStringLiteral("销售收款");
    c.sourceLabel = QStringLiteral("销售单号");
    c.sourceEditable = true;
    c.hasSummary = true;
    c.showsNextDate = true;
    c.partnerComboKind = sckStorePartners;
    c.partnerPickerKind = 1;
    c.partnerLabel = QStringLiteral("门    店");
    c.tendersTitle = QStringLiteral("收款明细>>");
    c.documentPicker = QStringLiteral("PickSalesDocument");
    return c;
}

} // namespace

// The kinds 16 and 17 stand again in member()'s settlement. Change both together, or the form and
// the settlement would cover different documents.
TFrmShoukuanSell::TFrmShoukuanSell(int documentId, int kind, QWidget* parent)
    : TFrmDocumentVoucher(salesConfig(kind),
                          {.kinds = {16, 17}, .outstandingLabel = QStringLiteral("应收余款："),
                           .partners = PartnerKinds::Stores},
                          member(), documentId, parent)
{
    setObjectName(QStringLiteral("TFrmShoukuanSell"));
    // the customer comes from the document
    EdtCustomCode->setEnabled(false);
    EdtUserName->setReadOnly(false);
}

MoneyVoucherMember TFrmShoukuanSell::member()
{
    MoneyVoucherMember m;
    m.printKind = 23;
    m.templateName = QStringLiteral("销售收款单");
    m.settle = MoneyVouchers::documentSettlement(TLedgerDataType::leSalesReceipt, 33, {16, 17});
    m.documentLock = MoneyVouchers::StockDocumentLock;
    return m;
}

MoneyVoucherResult TFrmShoukuanSell::write(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return MoneyVouchers::write(db, input, member());
}

void ShowSalesReceipt(int documentId, int kind, const QString& note, Decimal4 fixedAmount)
{
    // The new form is handed to ExecDocumentVoucher and not touched here again.
    ExecDocumentVoucher(new TFrmShoukuanSell(documentId, kind), note, fixedAmount);
}
