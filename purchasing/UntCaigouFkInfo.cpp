#include "purchasing/UntCaigouFkInfo.h"

#include "widgets/ScopedCombo.h"

#include <QLineEdit>

MoneyVoucherConfig PurchasePaymentConfig(int kind)
{
    MoneyVoucherConfig c;
    c.caption = QStringLiteral("采购付款");
    c.kind = kind;
    c.rules.payment = true;
    c.rules.leads = {{MoneyVoucherField::Partner, QStringLiteral("请选择供应商！")},
                     {MoneyVoucherField::Department, QStringLiteral("请选择部门！")}};
    c.defaultNote = QStringLiteral("采购付款");
    c.sourceLabel = QStringLiteral("采购单号");
    c.sourceEditable = true;
    c.showsCustomer = false;
    c.hasSummary = true;
    c.showsNextDate = true;
    c.partnerComboKind = sckPartners;
    c.partnerComboCondition = QStringLiteral(" and LeixingFlag = 0");
    c.partnerPickerKind = 0;
    c.partnerLabel = QStringLiteral("供 应 商");
    c.sourceTitle = QStringLiteral("付款对象>>");
    c.tendersTitle = QStringLiteral("付款明细>>");
    c.documentPicker = QStringLiteral("PickPurchaseDocument");
    return c;
}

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
    m.settle = MoneyVouchers::documentSettlement(TLedgerDataType::lePurchasePayment, 21, {11, 12, 13});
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
