/*
 * Hooks the customer screens into the program's shared registries so that menus and buttons can
 * reach them by name. The one function enters the SMS kinds, import rules and voucher parts, names
 * the table and key column behind the record families, then binds opener names to forms and
 * functions. The lambdas handed over run later, when their name is called, and turn their text
 * arguments into numbers themselves.
 */
#include "customers/Registrations.h"

#include "core/RecordFamilies.h"
#include "customers/CustomerImport.h"
#include "customers/CustomerSmsKinds.h"
#include "customers/MemberAccount.h"
#include "customers/UntCustomBrth.h"
#include "customers/UntCustomList.h"
#include "customers/UntMsginfoSum.h"
#include "customers/UntCashCouponInfo.h"
#include "customers/UntChongzhiDuihuan.h"
#include "customers/UntJifenClear.h"
#include "customers/UntCustomListXiaofei.h"
#include "customers/UntCustomType.h"
#include "customers/UntDuanxin.h"
#include "customers/UntMsgChuxiao.h"
#include "customers/UntMsgSet.h"
#include "customers/UntPensonBrth.h"
#include "widgets/Openers.h"
#include "customers/UntHeimingdan.h"
#include "customers/UntKefuToushu.h"
#include "customers/UntHuifangEdit.h"
#include "customers/UntHuifangList.h"
#include "widgets/DataGrid.h"
#include "masterdata/MoneyVoucherService.h"
#include "customers/UntFinSyInfo.h"

void RegisterCustomersTargets()
{
    RegisterCustomerSmsKinds();
    // the table import of its customers keeps to the record's department rule
    RegisterCustomerImportRules();
    // the money voucher members it owns (walked by the family's tests)
    MoneyVouchers::registerMember(QStringLiteral("收款"), &TFrmFinSyInfo::member);
    // the record families its dialogs save (core/RecordFamilies.h)
    RecordFamilies::declare({QStringLiteral("客户档案"), QStringLiteral("CustomInfo"), QStringLiteral("CustomID")});
    RecordFamilies::declare({QStringLiteral("黑名单"), QStringLiteral("CustomInfo_Hmd"), QStringLiteral("CustomID")});
    // This family and the next name the same table and key, so a complaint and its penalty are one
    // row of Tscl; a change of the key column has to be made in both.
    RecordFamilies::declare({QStringLiteral("投诉处理"), QStringLiteral("Tscl"), QStringLiteral("TsRecnum")});
    RecordFamilies::declare({QStringLiteral("投诉处罚处理"), QStringLiteral("Tscl"), QStringLiteral("TsRecnum")});
    RecordFamilies::declare({QStringLiteral("代金券"), QStringLiteral("CashCouponInfo"), QStringLiteral("DjRecnum")});
    // Customer types and gifts share CustomInfo_Type too; the family name alone tells them apart
    // here.
    RecordFamilies::declare({QStringLiteral("客户类型"), QStringLiteral("CustomInfo_Type"), QStringLiteral("CustomType")});
    RecordFamilies::declare({QStringLiteral("赠品"), QStringLiteral("CustomInfo_Type"), QStringLiteral("CustomType")});
    RecordFamilies::declare({QStringLiteral("短信"), QStringLiteral("dx"), QStringLiteral("bh")});
    // the settings row, versioned by the columns this form writes
    RecordFamilies::declare({QStringLiteral("短信设置"), QStringLiteral("SysSetInfo"), QStringLiteral("RecNum")});
    // the money vouchers' balance parts book on the member accounts
    MemberAccount::InstallTenderBooking();
    // QStringList::value gives an empty string past the end and toInt turns that into 0, so a call
    // without arguments becomes ShowCustomTypes(0) instead of failing.
    Openers::registerRoutine(QStringLiteral("ShowCustomTypes"),
                             [](const QStringList& args) { ShowCustomTypes(args.value(0).toInt()); });
    // The form's class is fixed by the template argument, while the text is the lookup name; the
    // compiler does not compare the two, so a renamed class needs both changed.
    Openers::registerDocked<TFrmCustomListXiaofei>(QStringLiteral("TFrmCustomListXiaofei"));
    Openers::registerDocked<TFrmCustomList>(QStringLiteral("TFrmCustomList"));
    Openers::registerDocked<TFrmMsginfoSum>(QStringLiteral("TFrmMsginfoSum"));
    Openers::registerDocked<TFrmCustomBrth>(QStringLiteral("TFrmCustomBrth"));
    Openers::registerDocked<TFrmPensonBrth>(QStringLiteral("TFrmPensonBrth"));
    Openers::registerDocked<TFrmCashCouponInfo>(QStringLiteral("TFrmCashCouponInfo"));
    Openers::registerAction(QStringLiteral("ShowSmsSettings"), [] { ShowSmsSettings(); });
    Openers::registerDocked<TDuanxin>(QStringLiteral("TDuanxin"));
    Openers::registerAction(QStringLiteral("ShowSmsPromotion"), [] { ShowSmsPromotion(); });
    Openers::registerDocked<TFrmHeimingdan>(QStringLiteral("TFrmHeimingdan"));
    Openers::registerDocked<TFrmKefuToushu>(QStringLiteral("TFrmKefuToushu"));
    Openers::registerDocked<TFrmHuifangList>(QStringLiteral("TFrmHuifangList"));
    // Arguments go by position: "1", "25" calls ShowTopUp(1, 25), and "1" alone calls ShowTopUp(1,
    // 0).
    Openers::registerRoutine(QStringLiteral("ShowTopUp"),
                             [](const QStringList& args) { ShowTopUp(args.value(0).toInt(), args.value(1).toInt()); });
    Openers::registerAction(QStringLiteral("ShowPointsClearing"), [] { ShowPointsClearing(); });
    // args: the record and its kind (TFollowUpKind); the context: the grid to walk through
    Openers::registerContextRoutine(QStringLiteral("ShowFollowUp"), [](const QStringList& args, QWidget* context) {
        // A missing or non-numeric id becomes 0 and opens nothing. A context that is no DataGrid
        // is cast to null, and the follow-up still opens, without a grid.
        const int recordId = args.value(0).toInt();
        if (recordId > 0)
            ShowFollowUp(recordId, static_cast<TFollowUpKind>(args.value(1).toInt()), qobject_cast<DataGrid*>(context));
    });
    Openers::registerChooser(QStringLiteral("PickCustomerCode"), [](QWidget* owner) { return PickCustomerCode(owner); });
}
