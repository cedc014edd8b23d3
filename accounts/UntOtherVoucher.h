#pragma once

#include "accounts/OtherVouchers.h"
#include "widgets/MoneyVoucher.h"

// "其他收款" (TFrmOntherSyInfo) and "付款"/"其他付款" (TFrmFinFkInfo): the
// accounts' members of the money voucher family, one class told apart by its
// twin.  Cash, three banks and an other item; no balance or voucher rows.
// 客户名称 and 业务单号 are typed only on a free entry; with a source they
// come from the accounts document.
class TFrmOtherVoucher : public TFrmMoneyVoucher
{
    Q_OBJECT
public:
    // recordId -1: a free entry (kind 100)
    TFrmOtherVoucher(const OtherVoucherTwin& twin, int recordId, int kind, QWidget* parent = nullptr);

    const OtherVoucherTwin& twin() const { return m_twin; }
    // The 业务单号 shown instead of the source's own (a reversal copy not
    // written yet).
    void setShownCode(const QString& code) { m_shownCode = code; }

protected:
    MoneyVoucherResult writeInput(QSqlDatabase db, const MoneyVoucherInput& input) override;
    void loadSource() override;
    QString logModule() const override;
    QString enterRemark() const override;
    QString exitRemark() const override;

private:
    bool isFree() const { return sourceId() <= 0; }

    const OtherVoucherTwin& m_twin;
    int m_kind;
    QString m_shownCode;
};

// From the menu: a free entry, or a source's voucher written on its own in
// one transaction ("保存成功！").  A fixed amount is read-only and the dialog
// is then left only by saving.
void ShowOtherReceipt(int recordId, int kind, const QString& note, Decimal4 fixedAmount);
void ShowPayment(int recordId, int kind, const QString& note, Decimal4 fixedAmount);

// The money step of an accounts document: the dialog checks and hands back
// the entry (`entry`, when given) and its total (`amount`), writing nothing;
// the step writes it with OtherVouchers::write inside its own transaction.
// False: closed unsaved.  A fixed amount is read-only; with `lock` the dialog
// is left only by saving.  `shownCode`: the 业务单号 shown instead of the
// source's (empty: the source's).
bool ShowOtherReceiptForDocument(int recordId, int kind, Decimal4& amount, Decimal4 fixedAmount, bool lock,
                                 const QString& note, MoneyVoucherInput* entry = nullptr,
                                 const QString& shownCode = {});
bool ShowPaymentForDocument(int recordId, int kind, Decimal4& amount, Decimal4 fixedAmount, bool lock,
                            const QString& note, MoneyVoucherInput* entry = nullptr, const QString& shownCode = {});
