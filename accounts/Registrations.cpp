/*
 * Makes the accounts' forms, dialogs and record families reachable by name. Docked forms are
 * registered by type, actions are called without arguments, and routines receive a list of texts
 * that is converted here by position. Registration has to run before a target is opened by its
 * name.
 */
#include "accounts/Registrations.h"

#include "core/RecordFamilies.h"
#include "accounts/BusinessSummaries.h"
#include "accounts/DecisionReports.h"
#include "accounts/DepartmentPartnerStatistics.h"
#include "accounts/UntChangeSyInfo.h"
#include "accounts/UntDayInfo.h"
#include "accounts/UntFyYuE.h"
#include "accounts/UntFinInvoiceInOut.h"
#include "accounts/UntIntroducerList.h"
#include "accounts/UntOtherMoney.h"
#include "accounts/UntOtherMoneyEdit.h"
#include "accounts/UntOtherVoucher.h"
#include "accounts/UntPartnerStatistics.h"
#include "accounts/UntSettlement.h"
#include "accounts/UntShouFuChaXun.h"
#include "accounts/UntShouFuSum.h"
#include "accounts/UntZhangwuYuE.h"
#include "widgets/Openers.h"

namespace {

// (record id, kind, note, fixed amount)
void showVoucher(void (*show)(int, int, const QString&, Decimal4), const QStringList& a)
{
    // Arguments are read by position, and a short list is allowed: value() gives an empty text
    // past the end, which toInt turns into 0. The list "57", "3", "rent" thus calls show with 57,
    // 3, "rent" and the default Decimal4, which also replaces an amount that does not parse.
    show(a.value(0).toInt(), a.value(1).toInt(), a.value(2),
         Decimal4::parse(a.value(3)).value_or(Decimal4()));
}

} // namespace

void RegisterAccountsTargets()
{
    // the record families its dialogs save (core/RecordFamilies.h)
    RecordFamilies::declare({QStringLiteral("发票"), QStringLiteral("FinInvoiceInOut"), QStringLiteral("Recnum")});
    // Four families share one table and one key column, so the name alone tells them apart, not
    // the table.
    RecordFamilies::declare({QStringLiteral("其他收入"), QStringLiteral("qtsk"), QStringLiteral("SkRecnum")});
    RecordFamilies::declare({QStringLiteral("其他费用"), QStringLiteral("qtsk"), QStringLiteral("SkRecnum")});
    RecordFamilies::declare({QStringLiteral("费用申请"), QStringLiteral("qtsk"), QStringLiteral("SkRecnum")});
    RecordFamilies::declare({QStringLiteral("费用报销"), QStringLiteral("qtsk"), QStringLiteral("SkRecnum")});
    // Both voucher functions are passed as plain pointers and must keep the same four parameters.
    // Default arguments do not apply through a pointer, so showVoucher supplies all four.
    Openers::registerRoutine(QStringLiteral("ShowOtherReceipt"),
                             [](const QStringList& a) { showVoucher(ShowOtherReceipt, a); });
    Openers::registerRoutine(QStringLiteral("ShowPayment"), [](const QStringList& a) { showVoucher(ShowPayment, a); });
    Openers::registerAction(QStringLiteral("ShowAccountTransfer"), [] { ShowAccountTransfer(); });
    // The name is a separate text beside the type, and the compiler does not check that the two
    // agree. When a form's class is renamed, the text is a lookup key of its own and has to be
    // considered with whatever asks for it.
    Openers::registerDocked<TFrmSellShoukuan>(QStringLiteral("TFrmSellShoukuan"));
    Openers::registerDocked<TFrmCaigouFukuan>(QStringLiteral("TFrmCaigouFukuan"));
    Openers::registerDocked<TFrmSumClientYShou>(QStringLiteral("TFrmSumClientYShou"));
    Openers::registerDocked<TFrmSumClientYF>(QStringLiteral("TFrmSumClientYF"));
    Openers::registerDocked<TFrmIntroducerList>(QStringLiteral("TFrmIntroducerList"));
    Openers::registerDocked<TFrmFinInvoiceInOut>(QStringLiteral("TFrmFinInvoiceInOut"));
    Openers::registerDocked<TFrmShouFuChaXun>(QStringLiteral("TFrmShouFuChaXun"));
    Openers::registerDocked<TFrmShouyinChaXun>(QStringLiteral("TFrmShouyinChaXun"));
    Openers::registerDocked<TFrmZhangwuYuE>(QStringLiteral("TFrmZhangwuYuE"));
    Openers::registerDocked<TFrmShouFuSum>(QStringLiteral("TFrmShouFuSum"));
    Openers::registerDocked<TFrmShouRu>("TFrmShouRu");
    Openers::registerDocked<TFrmFeiyong>("TFrmFeiyong");
    // (document key or 0)
    Openers::registerRoutine(QStringLiteral("ShowOtherIncomeEdit"),
                             [](const QStringList& a) { ShowOtherIncomeEdit(a.value(0).toInt()); });
    // A missing or non-numeric argument arrives as 0, the same value as for no document.
    Openers::registerRoutine(QStringLiteral("ShowOtherExpenseEdit"),
                             [](const QStringList& a) { ShowOtherExpenseEdit(a.value(0).toInt()); });
    Openers::registerDocked<TFrmFyShenqing>("TFrmFyShenqing");
    Openers::registerDocked<TFrmFyBaoxiao>("TFrmFyBaoxiao");
    Openers::registerDocked<TFrmFyYuE>("TFrmFyYuE");
    // (document key or 0)
    Openers::registerRoutine(QStringLiteral("ShowExpenseApplicationEdit"),
                             [](const QStringList& a) { ShowExpenseApplicationEdit(a.value(0).toInt()); });
    Openers::registerRoutine(QStringLiteral("ShowReimbursementEdit"),
                             [](const QStringList& a) { ShowReimbursementEdit(a.value(0).toInt()); });
    Openers::registerDocked<TFrmHuifangSum>("TFrmHuifangSum");
    Openers::registerDocked<TFrmCustomSum>("TFrmCustomSum");
    Openers::registerDocked<TFrmDepartIDSum>("TFrmDepartIDSum");
    Openers::registerDocked<TFrmClientIDSum>("TFrmClientIDSum");
    // An action gets no argument list, so a target that needs a key has to be registered as a
    // routine.
    Openers::registerAction(QStringLiteral("ShowDailyOverview"), [] { ShowDailyOverview(); });
    Openers::registerDocked<TFrmYingyeSum>("TFrmYingyeSum");
    Openers::registerDocked<TFrmLirunSumRep>("TFrmLirunSumRep");
}
