/*
 * Fills the program's registries with the production entries: a money voucher member, the record
 * families with their table and key column, the production kinds, and the names that open forms,
 * routines and pickers. The Show functions are called from stored lambdas later, not while this
 * code runs. Such a lambda gets its arguments as a list of strings and converts them by position
 * to what its function takes. QStringList::value() gives an empty string past the end and toInt()
 * gives 0 for text that is no number, so a missing argument arrives as 0 or as empty text.
 */
#include "production/Registrations.h"

#include "core/RecordFamilies.h"
#include "production/ProductionKinds.h"
#include "production/CheckItemForms.h"
#include "production/CompletionForm.h"
#include "production/MaterialMovementForms.h"
#include "production/ReceiptForms.h"
#include "production/StepForms.h"
#include "production/GroupedOrderReports.h"
#include "production/UntMadeWorkpiece.h"
#include "production/StepProgressForm.h"
#include "production/WorkDispatchForm.h"
#include "production/UntMadePlane.h"
#include "production/UntMadeInoutChaXun.h"
#include "production/UntMadeTaskChaoshi.h"
#include "production/CheckRecordForms.h"
#include "production/UntMadeBaoPrice.h"
#include "production/UntMadeDesignInfo.h"
#include "production/UntGongziIn.h"
#include "production/UntMadePlaneCheck.h"
#include "production/UntMadePlaneCx.h"
#include "production/UntMadePlaneNoCheck.h"
#include "production/UntMadeTaskCx.h"
#include "production/UntEntrustFkInfo.h"
#include "production/UntMadeFenxi.h"
#include "production/UntMadeOrderList.h"
#include "production/UntMadeEntrustCx.h"
#include "production/UntMadeEntrustDan.h"
#include "production/UntMadeEntrustYukuan.h"
#include "production/UntMadeTaskDan.h"
#include "production/UntMadeUpdataEdit.h"
#include "production/UntRepChangeEdit.h"
#include "widgets/Openers.h"
#include "masterdata/MoneyVoucherService.h"
#include "production/OutsourcePayment.h"

// To add a target, include its header above and register it here. A lambda must read the positions
// in the order in which the callers list them: the compiler checks neither the number of strings
// nor their meaning, so a swapped pair would show up only when the target is opened.
void RegisterProductionTargets()
{
    // the money voucher members it owns (walked by the family's tests)
    MoneyVouchers::registerMember(QStringLiteral("委托付款"), &OutsourcePaymentMember);
    // the record families its dialogs save (core/RecordFamilies.h)
    RecordFamilies::declare({QStringLiteral("工序信息"), QStringLiteral("MadeTypeSet"), QStringLiteral("SetID")});
    // The safety and quality items both use a key column called CheckID, but in different tables.
    // A key value therefore identifies an item only together with its table.
    RecordFamilies::declare({QStringLiteral("安全巡检项目信息"), QStringLiteral("MadeSafeClass"), QStringLiteral("CheckID")});
    RecordFamilies::declare({QStringLiteral("质量检验项目信息"), QStringLiteral("MadeMassClass"), QStringLiteral("CheckID")});
    // This family and the next share the table Made_FuzhuInfo and the key FuRecNum. The key alone
    // does not tell which of the two families a row belongs to.
    RecordFamilies::declare({QStringLiteral("安全巡检记录"), QStringLiteral("Made_FuzhuInfo"), QStringLiteral("FuRecNum")});
    RecordFamilies::declare({QStringLiteral("质量检查记录"), QStringLiteral("Made_FuzhuInfo"), QStringLiteral("FuRecNum")});
    RecordFamilies::declare({QStringLiteral("生产报价记录"), QStringLiteral("MadeBaoPrice"), QStringLiteral("PriceID")});
    RecordFamilies::declare({QStringLiteral("设计记录"), QStringLiteral("MadeDesignInfo"), QStringLiteral("DesignID")});
    RecordFamilies::declare({QStringLiteral("计件工资"), QStringLiteral("MadeManListGs"), QStringLiteral("GsRecnum")});
    // The record of this family is the production order itself: MadeInfoMaster is the table
    // StepProgress locks by ScRecNum before it saves.
    RecordFamilies::declare({QStringLiteral("生产特权修改"), QStringLiteral("MadeInfoMaster"), QStringLiteral("ScRecNum")});
    RecordFamilies::declare({QStringLiteral("生产信息跟踪"), QStringLiteral("MadeInfo_Log"), QStringLiteral("RecNum")});
    // The family is keyed by the single column CkRecNum, whereas StepProgress addresses the same
    // rows by order and step (ScRecNum, SetID).
    RecordFamilies::declare({QStringLiteral("工序进度"), QStringLiteral("MadeType_Detail"), QStringLiteral("CkRecNum")});
    // the kinds before any form that writes them
    RegisterProductionKinds();
    // The template argument names the class for the compiler, the string is the key in the
    // registry. Renaming a class does not change its string, so the two have to be changed
    // together, along with whatever opens the form by that name.
    Openers::registerDocked<TFrmMadeTypeSet>("TFrmMadeTypeSet");
    Openers::registerDocked<TFrmMadeSafeClass>("TFrmMadeSafeClass");
    Openers::registerDocked<TFrmMadeMassClass>("TFrmMadeMassClass");
    Openers::registerDocked<TFrmMadePlane>("TFrmMadePlane");
    Openers::registerRoutine(QStringLiteral("ShowProductionPlan"), [](const QStringList& a) {
        // Three numbers by position. A list holding just "12" calls ShowProductionPlan(12, 0, 0),
        // because the two absent entries read as empty strings and convert to 0.
        ShowProductionPlan(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmMadePlaneCheck>("TFrmMadePlaneCheck");
    // (plan key, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowProductionPlanCheck"), [](const QStringList& a) {
        ShowProductionPlanCheck(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerDocked<TFrmMadePlaneCx>("TFrmMadePlaneCx");
    Openers::registerDocked<TFrmMadePlaneNoCheck>("TFrmMadePlaneNoCheck");
    // A picker is handed over as the function itself, without a lambda to adapt the arguments, so
    // its signature has to fit what registerPicker accepts.
    Openers::registerPicker(QStringLiteral("PickProductionPlan"), PickProductionPlan);
    Openers::registerDocked<TFrmMadeTaskDan>("TFrmMadeTaskDan");
    // (order key, edit-on-open flag, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowProductionOrder"), [](const QStringList& a) {
        // With "57", "1" the order 57 opens with the edit flag 1 and the modal flag 0, the last
        // being absent.
        ShowProductionOrder(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmMadeTaskCx>("TFrmMadeTaskCx");
    Openers::registerPicker(QStringLiteral("PickProductionOrder"), PickProductionOrder);
    Openers::registerDocked<TFrmMadeEntrustDan>("TFrmMadeEntrustDan");
    // (order key, edit-on-open flag, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowOutsourcingOrder"), [](const QStringList& a) {
        ShowOutsourcingOrder(a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt());
    });
    // (order key or -1, payment type, note, fixed amount)
    Openers::registerRoutine(QStringLiteral("ShowOutsourcePayment"), [](const QStringList& a) {
        // The note passes through as text. An amount that is missing or does not parse becomes the
        // default Decimal4, so the receiver cannot tell it from an amount given with that value.
        // The -1 for no order has to be passed explicitly, since a missing first argument becomes
        // 0.
        ShowOutsourcePayment(a.value(0).toInt(), a.value(1).toInt(), a.value(2),
                             Decimal4::parse(a.value(3)).value_or(Decimal4()));
    });
    Openers::registerDocked<TFrmMadeFenxi>("TFrmMadeFenxi");
    Openers::registerDocked<TFrmMadeWeeks>("TFrmMadeWeeks");
    Openers::registerDocked<TFrmMadeMonths>("TFrmMadeMonths");
    Openers::registerDocked<TFrmMadeOrderList>("TFrmMadeOrderList");
    Openers::registerDocked<TFrmMadeEntrustCX>("TFrmMadeEntrustCX");
    Openers::registerDocked<TFrmMadeEntrustYukuan>("TFrmMadeEntrustYukuan");
    Openers::registerDocked<TFrmMadeEntrustYuyue>("TFrmMadeEntrustYuyue");
    Openers::registerDocked<TFrmMadeBeiLiao>("TFrmMadeBeiLiao");
    Openers::registerDocked<TFrmMadeLingLiao>("TFrmMadeLingLiao");
    Openers::registerDocked<TFrmMadeJinLiao>("TFrmMadeJinLiao");
    Openers::registerDocked<TFrmMadeTuiLiao>("TFrmMadeTuiLiao");
    // (order key, modal flag)
    for (const auto& [key, routine] : {std::pair{"ShowMaterialPreparation", &ShowMaterialPreparation},
                                       std::pair{"ShowMaterialIssue", &ShowMaterialIssue},
                                       std::pair{"ShowMaterialUse", &ShowMaterialUse},
                                       std::pair{"ShowMaterialReturn", &ShowMaterialReturn}})
        Openers::registerRoutine(QString::fromLatin1(key), [routine](const QStringList& a) {
            // The function pointer is captured by value because the list the loop runs over is
            // gone once the loop ends, while the lambda stays in the registry. The four functions
            // must keep one common signature: the braced list has a single element type, so a
            // differing one would not compile.
            routine(a.value(0).toInt(), a.value(1).toInt());
        });
    // (order key or -1, goods state "半成品" | "成品")
    Openers::registerRoutine(QStringLiteral("ShowProductionReceipt"), [](const QStringList& a) {
        // The goods state is compared or stored as the text itself, so it goes on unconverted; if
        // it is left out, the function receives an empty string.
        ShowProductionReceipt(a.value(0).toInt(), a.value(1));
    });
    // (order key or -1)
    Openers::registerRoutine(QStringLiteral("ShowSemiToFinished"),
                             [](const QStringList& a) { ShowSemiToFinished(a.value(0).toInt()); });
    Openers::registerRoutine(QStringLiteral("ShowCompletionCost"),
                             [](const QStringList& a) { ShowCompletionCost(a.value(0).toInt()); });
    // (order key or -1)
    Openers::registerRoutine(QStringLiteral("ShowProductionPrivilegedEdit"),
                             [](const QStringList& a) { ShowProductionPrivilegedEdit(a.value(0).toInt()); });
    // (order key, order number, entry kind)
    Openers::registerRoutine(QStringLiteral("ShowOrderTrackingLog"), [](const QStringList& a) {
        // The middle argument is the order's number as text and is not looked up from the key
        // here, so the caller must pass a key and a number of the same order.
        ShowOrderTrackingLog(a.value(0).toInt(), a.value(1), a.value(2).toInt());
    });
    Openers::registerDocked<TFrmMadeSafe>("TFrmMadeSafe");
    Openers::registerDocked<TFrmMadeInoutChaXun>("TFrmMadeInoutChaXun");
    Openers::registerDocked<TFrmMadeTaskChaoshi>("TFrmMadeTaskChaoshi");
    Openers::registerDocked<TFrmMadeSafeXunjian>("TFrmMadeSafeXunjian");
    // (inspection key, view flag)
    Openers::registerRoutine(QStringLiteral("ShowSafetyInspection"), [](const QStringList& a) {
        ShowSafetyInspection(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerDocked<TFrmMadeGXRate>("TFrmMadeGXRate");
    // (order key, modal flag)
    Openers::registerRoutine(QStringLiteral("ShowStepProgress"),
                             [](const QStringList& a) { ShowStepProgress(a.value(0).toInt(), a.value(1).toInt()); });
    // (order key or -1, 0, modal flag) from the menu; (order key, modal flag) from the workflow menu
    Openers::registerRoutine(QStringLiteral("ShowWorkDispatch"), [](const QStringList& a) {
        // The flag is read from the end because the two menus pass lists of different length:
        // "-1", "0", "1" gives key -1 and flag 1, and "57", "1" gives key 57 and flag 1. Reading
        // position 1 would take the 0 of the longer list. Callers must pass at least the key and
        // the flag, since in a list of one the last entry is the key.
        ShowWorkDispatch(a.value(0).toInt(), a.value(a.size() - 1).toInt());
    });
    Openers::registerDocked<TFrmMadeMass>("TFrmMadeMass");
    // (check key, view flag)
    Openers::registerRoutine(QStringLiteral("ShowQualityCheck"), [](const QStringList& a) {
        ShowQualityCheck(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerDocked<TFrmMadeBaoPrice>("TFrmMadeBaoPrice");
    // (quotation key, 0 for a new one)
    Openers::registerRoutine(QStringLiteral("ShowQuotationEdit"),
                             [](const QStringList& a) { ShowQuotationEdit(a.value(0).toInt()); });
    Openers::registerDocked<TFrmMadeDesignInfo>("TFrmMadeDesignInfo");
    // (design key, 0 for a new one)
    Openers::registerRoutine(QStringLiteral("ShowDesignEditor"),
                             [](const QStringList& a) { ShowDesignEditor(a.value(0).toInt()); });
    Openers::registerDocked<TFrmMadeManGsSum>("TFrmMadeManGsSum");
    Openers::registerDocked<TFrmMadeStuffSum>("TFrmMadeStuffSum");
    Openers::registerDocked<TFrmMadeCBMoneys>("TFrmMadeCBMoneys");
    Openers::registerDocked<TFrmMadeWorkpiece>("TFrmMadeWorkpiece");
    Openers::registerDocked<TFrmGongziIn>("TFrmGongziIn");
    // (wage record key, 0 for a new one)
    Openers::registerRoutine(QStringLiteral("ShowPieceWageEditor"),
                             [](const QStringList& a) { ShowPieceWageEditor(a.value(0).toInt()); });
}
