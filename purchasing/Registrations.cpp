/*
 * Fills the registry of openers, through which menus and buttons reach the purchasing forms and
 * routines by a text name. Docked forms are registered by their type, while routines are wrapped
 * in lambdas that turn a list of strings into typed arguments. The money voucher member and the
 * document kinds go in ahead of all of these.
 */
#include "purchasing/Registrations.h"

#include "purchasing/PurchaseKinds.h"
#include "purchasing/UntCGChangePrice.h"
#include "purchasing/UntCaigouChaXun.h"
#include "purchasing/UntCaigouCheck.h"
#include "purchasing/UntCaigouNoCheck.h"
#include "purchasing/UntCaogouFenxi.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "purchasing/UntCaigouIn.h"
#include "purchasing/UntCaigouOrderList.h"
#include "purchasing/UntStoreQuehuo.h"
#include "purchasing/UntCaigouFkChaXun.h"
#include "purchasing/UntCaigouYukuan.h"
#include "purchasing/UntCaigouOut.h"
#include "purchasing/UntCaigouUpdate.h"
#include "purchasing/UntInOrderCheck.h"
#include "purchasing/UntInOrderInfo.h"
#include "purchasing/UntOrderInNoCheck.h"
#include "purchasing/UntOrderInOutChaXun.h"
#include "widgets/Openers.h"
#include "masterdata/MoneyVoucherService.h"

void RegisterPurchasingTargets()
{
    // the money voucher members it owns (walked by the family's tests)
    MoneyVouchers::registerMember(QStringLiteral("采购付款"), &TFrmCaigouFkInfo::member);
    // the kinds before any form that writes them
    RegisterPurchasingKinds();
    // Arguments are read by position, and a short list is allowed: a missing entry reads as an
    // empty string, which toInt turns into 0. With "15" and "11" alone the call gets 15, 11, an
    // empty text and the default amount, which also replaces a fourth argument that is no number.
    Openers::registerRoutine(QStringLiteral("ShowPurchasePayment"), [](const QStringList& a) {
        ShowPurchasePayment(a.value(0).toInt(), a.value(1).toInt(), a.value(2),
                            Decimal4::parse(a.value(3)).value_or(Decimal4()));
    });
    Openers::registerDocked<TFrmInOrderInfo>(QStringLiteral("TFrmInOrderInfo"));
    // (plan key, edit-on-open flag, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowPurchasePlanEntry"), [](const QStringList& a) {
        // Flags must come as digits: "1" passes 1, but a word such as "true" is no number and
        // passes 0.
        ShowPurchasePlanEntry(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmInOrderCheck>(QStringLiteral("TFrmInOrderCheck"));
    // (plan key, mode, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowPurchasePlanCheck"), [](const QStringList& a) {
        ShowPurchasePlanCheck(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmOrderInOutChaXun>(QStringLiteral("TFrmOrderInOutChaXun"));
    Openers::registerDocked<TFrmCaigouYukuan>(QStringLiteral("TFrmCaigouYukuan"));
    Openers::registerDocked<TFrmCaigouYuYue>(QStringLiteral("TFrmCaigouYuYue"));
    Openers::registerDocked<TFrmCaigouFkChaXun>(QStringLiteral("TFrmCaigouFkChaXun"));
    Openers::registerDocked<TFrmCaogouFenxi>(QStringLiteral("TFrmCaogouFenxi"));
    Openers::registerDocked<TFrmCaogouWeeks>(QStringLiteral("TFrmCaogouWeeks"));
    Openers::registerDocked<TFrmCaogouMonths>(QStringLiteral("TFrmCaogouMonths"));
    Openers::registerDocked<TFrmCaigouOrderList>(QStringLiteral("TFrmCaigouOrderList"));
    Openers::registerDocked<TFrmStoreQuehuo>(QStringLiteral("TFrmStoreQuehuo"));
    // (mode): the number picked is the routine's to hand on; callers in this
    // subsystem call PickPurchasePlan
    Openers::registerRoutine(QStringLiteral("PickPurchasePlan"), [](const QStringList& a) {
        PickPurchasePlan(a.value(0).toInt());
    });
    Openers::registerDocked<TFrmOrderInNoCheck>(QStringLiteral("TFrmOrderInNoCheck"));
    Openers::registerDocked<TFrmCaigouIn>(QStringLiteral("TFrmCaigouIn"));
    // (receipt key, mode, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowPurchaseReceiptEntry"), [](const QStringList& a) {
        ShowPurchaseReceiptEntry(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmCaigouOut>(QStringLiteral("TFrmCaigouOut"));
    // (return key, mode, modal flag, source receipt key)
    Openers::registerRoutine(QStringLiteral("ShowPurchaseReturnEntry"), [](const QStringList& a) {
        // With three arguments the source key becomes 0, the value the purchase query passes for a
        // return that already exists. For a new return it passes -1 as the return key and the
        // receipt as the source.
        ShowPurchaseReturnEntry(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toInt());
    });
    Openers::registerDocked<TFrmCaigouCheck>(QStringLiteral("TFrmCaigouCheck"));
    // (document key, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowPurchaseCheck"), [](const QStringList& a) {
        // There is no mode here, so the modal flag is the second argument and not the third as in
        // the entry routines.
        ShowPurchaseCheck(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerDocked<TFrmCaigouNoCheck>(QStringLiteral("TFrmCaigouNoCheck"));
    Openers::registerDocked<TFrmCaigouChaXun>(QStringLiteral("TFrmCaigouChaXun"));
    // Registered as the function itself, since its result, the number picked, has to reach the
    // caller. The price change form names this key as text together with its mode 5, so both
    // places must keep the same spelling.
    Openers::registerPicker(QStringLiteral("PickPurchaseDocument"), PickPurchaseDocument);
    // (document key, mode, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowPurchasePrivilegedEdit"), [](const QStringList& a) {
        // The purchase query names this routine as text in its specification; changing the key
        // here means changing it there.
        ShowPurchasePrivilegedEdit(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmCGChangePrice>(QStringLiteral("TFrmCGChangePrice"));
    // (document key, mode, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowPurchasePriceChange"), [](const QStringList& a) {
        // Only the document key has an effect, as the routine ignores the mode and the modal flag.
        ShowPurchasePriceChange(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
}
