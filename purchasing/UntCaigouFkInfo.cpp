/*
 * Specialises the supplier payment voucher for settling purchase documents: the constructor sets
 * up the dialog, and member() holds the printing, settling and locking rules. The dialog and the
 * static write() take these rules from the same place, so a payment written without a window
 * follows them too.
 */
#include "purchasing/UntCaigouFkInfo.h"

#include <QLineEdit>

MoneyVoucherConfig PurchasePaymentConfig(int kind)
{
    MoneyVoucherConfig c = SupplierPaymentConfig(kind);
    c.caption = QStringLiteral("采购付款");
    c.defaultNote = QStringLiteral("采购付款");
    c.sourceLabel = QStringLiteral("采购单号");
    c.documentPicker = QStringLiteral("PickPurchaseDocument");
    return c;
}

// member() can be called among the base's arguments because it is static and needs no finished
// form.
TFrmCaigouFkInfo::TFrmCaigouFkInfo(int documentId, int kind, QWidget* parent)
    : TFrmDocumentVoucher(PurchasePaymentConfig(kind),
                          {.kinds = {11, 12, 13}, .outstandingLabel = QStringLiteral("应付余款："),
                           .partners = PartnerKinds::Suppliers},
                          member(), documentId, parent)
{
    setObjectName(QStringLiteral("TFrmCaigouFkInfo"));
}

MoneyVoucherMember TFrmCaigouFkInfo::member()
{
    MoneyVoucherMember m;
    m.printKind = 24;
    m.templateName = QStringLiteral("采购付款单");
    // The kinds repeat the list the constructor gives the dialog; a kind added to one belongs in
    // the other as well.
    m.settle = MoneyVouchers::documentSettlement(TLedgerDataType::lePurchasePayment, 21, {11, 12, 13});
    m.documentLock = MoneyVouchers::StockDocumentLock;
    return m;
}

MoneyVoucherResult TFrmCaigouFkInfo::write(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return MoneyVouchers::write(db, input, member());
}

void ShowPurchasePayment(int documentId, int kind, const QString& note, Decimal4 fixedAmount)
{
    ExecDocumentVoucher(new TFrmCaigouFkInfo(documentId, kind), note, fixedAmount);
}
