#include "accounts/Registrations.h"

#include "accounts/DecisionReports.h"
#include "accounts/UntChangeSyInfo.h"
#include "accounts/UntOtherVoucher.h"
#include "widgets/Openers.h"

namespace {

// (record id, kind, note, fixed amount)
void showVoucher(void (*show)(int, int, const QString&, Decimal4), const QStringList& a)
{
    show(a.value(0).toInt(), a.value(1).toInt(), a.value(2),
         Decimal4::parse(a.value(3)).value_or(Decimal4()));
}

} // namespace

void RegisterAccountsTargets()
{
    Openers::registerRoutine(QStringLiteral("ShowOtherReceipt"),
                             [](const QStringList& a) { showVoucher(ShowOtherReceipt, a); });
    Openers::registerRoutine(QStringLiteral("ShowPayment"), [](const QStringList& a) { showVoucher(ShowPayment, a); });
    Openers::registerAction(QStringLiteral("ShowAccountTransfer"), [] { ShowAccountTransfer(); });
    Openers::registerDocked<TFrmHuifangSum>("TFrmHuifangSum");
    Openers::registerDocked<TFrmCustomSum>("TFrmCustomSum");
}
