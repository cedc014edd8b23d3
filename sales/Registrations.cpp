/*
 * Enters the sales module in the program's registries: a voucher member, record families, document
 * kinds, and the names under which forms, routines and pickers are opened. Docked forms are
 * registered by type under their class name, while most routines get a lambda that converts a list
 * of texts into typed arguments. Nothing is shown here; the lambdas run later, when a name is
 * opened. The kinds are registered ahead of the forms that write them.
 */
#include "sales/Registrations.h"

#include "core/RecordFamilies.h"
#include "sales/SalesKinds.h"
#include "sales/UntSellOrder.h"
#include "sales/UntSellOrderChaXun.h"
#include "sales/UntSellChaXun.h"
#include "sales/UntSellFenxi.h"
#include "sales/UntSellRenwuFenxi.h"
#include "sales/UntSellmanSumList.h"
#include "sales/UntSellMaoliList.h"
#include "sales/UntSellOrderList.h"
#include "sales/UntSellCheck.h"
#include "sales/UntSellFenPi.h"
#include "sales/UntSellUpdate.h"
#include "sales/UntSellInfoDataInPut.h"
#include "sales/UntSellNoCheck.h"
#include "sales/UntSellYukuan.h"
#include "sales/UntSellOrderCheck.h"
#include "sales/UntSellOrderNoCheck.h"
#include "sales/UntSellOut.h"
#include "sales/UntSellTuiDan.h"
#include "sales/UntSellTypeSet.h"
#include "sales/UntShoukuanSell.h"
#include "sales/UntSellResult.h"
#include "widgets/Openers.h"
#include "masterdata/MoneyVoucherService.h"

void RegisterSalesTargets()
{
    // the money voucher members it owns (walked by the family's tests)
    MoneyVouchers::registerMember(QStringLiteral("销售收款"), &TFrmShoukuanSell::member);
    // the record families its dialogs save (core/RecordFamilies.h)
    RecordFamilies::declare({QStringLiteral("报价设置"), QStringLiteral("SellTypeSet"), QStringLiteral("SetID")});
    // This family and the two after it share the table SellTypeSet and the key SetID with 报价设置;
    // only the family name tells the four apart.
    RecordFamilies::declare({QStringLiteral("促销活动"), QStringLiteral("SellTypeSet"), QStringLiteral("SetID")});
    RecordFamilies::declare({QStringLiteral("销售提成"), QStringLiteral("SellTypeSet"), QStringLiteral("SetID")});
    RecordFamilies::declare({QStringLiteral("销售任务"), QStringLiteral("SellTypeSet"), QStringLiteral("SetID")});
    // the kinds before any form that writes them
    RegisterSalesKinds();
    RegisterSalesSmsKinds();
    // The four SellTypeSet forms are separate types, so each needs its own entry although their
    // record families share one table.
    Openers::registerDocked<TFrmSellTypeSet>("TFrmSellTypeSet");
    Openers::registerDocked<TFrmSellTypeSet_CX>("TFrmSellTypeSet_CX");
    Openers::registerDocked<TFrmSellTypeSet_TC>("TFrmSellTypeSet_TC");
    Openers::registerDocked<TFrmSellTypeSet_RW>("TFrmSellTypeSet_RW");
    Openers::registerRoutine(QStringLiteral("ShowSalesReceipt"), [](const QStringList& a) {
        // The first two arguments become numbers, the third stays text and the fourth is read as a
        // decimal. An amount that is missing or does not parse becomes zero, so a caller may leave
        // it out.
        ShowSalesReceipt(a.value(0).toInt(), a.value(1).toInt(), a.value(2),
                         Decimal4::parse(a.value(3)).value_or(Decimal4()));
    });
    Openers::registerDocked<TFrmSellOut>(QStringLiteral("TFrmSellOut"));
    // (document key, edit-on-open flag, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowSalesDocument"), [](const QStringList& a) {
        // value() gives an empty text past the end of the list and toInt() gives 0 for text that
        // is no number. A call with only "42" therefore arrives as 42, 0, 0.
        ShowSalesDocument(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmSellResult>(QStringLiteral("TFrmSellResult"));
    Openers::registerDocked<TFrmSellResultNo>(QStringLiteral("TFrmSellResultNo"));
    Openers::registerDocked<TFrmSellOrder>(QStringLiteral("TFrmSellOrder"));
    Openers::registerDocked<TFrmSellOrderChaXun>(QStringLiteral("TFrmSellOrderChaXun"));
    // (order key, edit-on-open flag, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowSalesOrderEntry"), [](const QStringList& a) {
        // The positions are the only link between caller and routine: swapping two arguments still
        // compiles, as all three are integers.
        ShowSalesOrderEntry(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    // (mode): the approval form's "..." gets the number; the sales document
    // calls PickSalesOrder through its own hook
    Openers::registerPicker(QStringLiteral("PickSalesOrder"), PickSalesOrder);
    // The same picker is reached in two ways, by name through Openers and through this hook, so a
    // change to PickSalesOrder affects both.
    SetSalesOrderPicker([](int mode) { return PickSalesOrder(mode); });
    Openers::registerDocked<TFrmSellTuiDan>(QStringLiteral("TFrmSellTuiDan"));
    // (document key, edit-on-open flag, modal flag, source sales document key)
    Openers::registerRoutine(QStringLiteral("ShowSalesReturn"), [](const QStringList& a) {
        // The fourth argument is the source document; a caller that sends only three passes 0 for
        // it.
        ShowSalesReturn(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toInt());
    });
    Openers::registerDocked<TFrmSellCheck>(QStringLiteral("TFrmSellCheck"));
    // (document key, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowSalesCheck"), [](const QStringList& a) {
        // The modal flag is second here, not third as in the routines that also take an edit flag
        // or a mode.
        ShowSalesCheck(a.value(0).toInt(), a.value(1).toInt());
    });
    // Arguments are accepted but ignored, because a registered routine is always handed a list.
    Openers::registerRoutine(QStringLiteral("ShowSalesImport"), [](const QStringList&) { ShowSalesImport(); });
    Openers::registerDocked<TFrmSellNoCheck>(QStringLiteral("TFrmSellNoCheck"));
    Openers::registerDocked<TFrmSellYukuan>(QStringLiteral("TFrmSellYukuan"));
    Openers::registerDocked<TFrmSellYuYue>(QStringLiteral("TFrmSellYuYue"));
    Openers::registerDocked<TFrmSellOrderCheck>(QStringLiteral("TFrmSellOrderCheck"));
    // (order key, mode, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowSalesOrderCheck"), [](const QStringList& a) {
        // The second argument is a mode here, where ShowSalesOrderEntry has its edit flag in the
        // same place.
        ShowSalesOrderCheck(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmSellOrderNoCheck>(QStringLiteral("TFrmSellOrderNoCheck"));
    Openers::registerDocked<TFrmSellChaXun>(QStringLiteral("TFrmSellChaXun"));
    Openers::registerDocked<TFrmSellFenxi>(QStringLiteral("TFrmSellFenxi"));
    Openers::registerDocked<TFrmSellWeeks>(QStringLiteral("TFrmSellWeeks"));
    Openers::registerDocked<TFrmSellMonths>(QStringLiteral("TFrmSellMonths"));
    Openers::registerDocked<TFrmSellRenwuFenxi>(QStringLiteral("TFrmSellRenwuFenxi"));
    Openers::registerDocked<TFrmSellmanSumList>(QStringLiteral("TFrmSellmanSumList"));
    Openers::registerDocked<TFrmSellOrderList>(QStringLiteral("TFrmSellOrderList"));
    Openers::registerDocked<TFrmSellMaoliList>(QStringLiteral("TFrmSellMaoliList"));
    // Registered without a wrapping lambda, so its signature has to stay one that registerPicker
    // accepts.
    Openers::registerPicker(QStringLiteral("PickSalesDocument"), PickSalesDocument);
    // (document key, mode, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowSalesPrivilegedEdit"), [](const QStringList& a) {
        // As in the other routines, a missing or unreadable key arrives as 0.
        ShowSalesPrivilegedEdit(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmSellFenPi>(QStringLiteral("TFrmSellFenPi"));
}
