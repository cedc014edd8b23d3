#pragma once

#include "masterdata/MoneyVoucherService.h"
#include "widgets/MoneyVoucher.h"

// "收款": the receipt of a member transaction (the top-up's money), the
// home member of the money voucher family.  Every kind above 0 leaves out
// the stored-balance and voucher rows.
class TFrmFinSyInfo : public TFrmMoneyVoucher
{
    Q_OBJECT
public:
    TFrmFinSyInfo(int recordId, int kind, QWidget* parent = nullptr);

    // The member's write of checked input inside the caller's transaction
    // (it settles nothing else).
    static MoneyVoucherResult write(QSqlDatabase db, const MoneyVoucherInput& input);
    static MoneyVoucherMember member();

protected:
    MoneyVoucherResult writeInput(QSqlDatabase db, const MoneyVoucherInput& input) override;
    void loadSource() override;
    QString enterRemark() const override;
};

struct ReceiptShown
{
    bool saved = false;
    Decimal4 amount;
};

// Shows the receipt of a member transaction modally (quiet: no "保存成功！")
// and writes it in a transaction of its own.  `note` is the summary
// ("收款" when empty); a fixed amount is shown read-only, and with `locked`
// the dialog cannot be closed unsaved.  Closed unsaved: {false, 0}.
ReceiptShown ShowReceipt(int recordId, int kind, const QString& note, bool locked, Decimal4 fixedAmount);

// The receipt of a member transaction about to be written: the dialog shows
// the customer's code and name, the transaction's number (taken beforehand;
// its entry log names it too) and the department, gathers and checks the
// input and writes nothing.  The caller writes it inside its own transaction
// with TFrmFinSyInfo::write, naming the new transaction in
// sourceId/sourceCode.  Closed unsaved: nothing.
std::optional<MoneyVoucherInput> GatherReceipt(const QString& customCode, const QString& transactionCode, int departId,
                                               int kind, const QString& note, bool locked, Decimal4 fixedAmount);
