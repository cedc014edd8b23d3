#include "service/Registrations.h"

#include "core/RecordFamilies.h"
#include "service/ServiceOrderImport.h"
#include "service/UntComeTelCx.h"
#include "service/UntComeTelSum.h"
#include "service/UntFixAnMain.h"
#include "service/UntFixCheck.h"
#include "service/UntFixDataCheck.h"
#include "service/UntFixDataFenpai.h"
#include "service/UntFixMain.h"
#include "service/UntFixPiliang.h"
#include "service/UntFixRepInfoChaXun.h"
#include "service/UntFixRepWaitPJSum.h"
#include "service/UntFixWaitPJ.h"
#include "service/UntHuifangFix.h"
#include "service/UntSerZhiliang.h"
#include "service/UntSerWaibao.h"
#include "service/SubcontractPaymentLists.h"
#include "service/UntFenbaoFkInfo.h"
#include "service/ServiceMoneyLists.h"
#include "service/ServiceReminderLists.h"
#include "service/UntShoukuanFix.h"
#include "service/UntServiceChangeEdit.h"
#include "widgets/DataGrid.h"
#include "service/UntFixRepSum.h"
#include "service/UntFixSumLists.h"
#include "service/UntServiceStatistics.h"
#include "service/UntFixServerPrint.h"
#include "service/UntRecordFileList.h"
#include "service/UntShouFuChaXunFix.h"
#include "service/UntWeixiuDaima.h"
#include "widgets/Openers.h"
#include "service/UntFixDataQuxiao.h"
#include "service/UntFixDataYuyue.h"
#include "service/UntFixPaigong.h"
#include "masterdata/MoneyVoucherService.h"
#include "service/ServiceMoney.h"
#include "service/ServiceSmsKinds.h"
#include "service/Subcontracting.h"

#include <QStringList>

void RegisterServiceTargets()
{
    RegisterServiceSmsKinds();
    // the table import of its orders keeps to the installation form's rules
    RegisterServiceImportRules();
    // the money voucher members it owns (walked by the family's tests)
    MoneyVouchers::registerMember(QStringLiteral("服务收款"), &ServiceReceiptMember);
    MoneyVouchers::registerMember(QStringLiteral("分包付款"), [] { return SubcontractPaymentMember(false); });
    // the record families its dialogs save (core/RecordFamilies.h)
    RecordFamilies::declare({QStringLiteral("售后服务单"), QStringLiteral("FixRepInfo"), QStringLiteral("FixNum")});
    RecordFamilies::declare({QStringLiteral("安装单"), QStringLiteral("FixRepInfo"), QStringLiteral("FixNum")});
    RecordFamilies::declare({QStringLiteral("分包单"), QStringLiteral("FixRepInfo"), QStringLiteral("FixNum")});
    RecordFamilies::declare({QStringLiteral("材料申请"), QStringLiteral("FixRepInfo_WaitPJ"), QStringLiteral("PjRecnum")});
    RecordFamilies::declare({QStringLiteral("服务信息跟踪"), QStringLiteral("FixRepInfo_Change"), QStringLiteral("CjRecnum")});
    RecordFamilies::declare({QStringLiteral("质量检验单"), QStringLiteral("FixRepInfo"), QStringLiteral("FixNum")});
    Openers::registerDocked<TFrm_Daima>(QStringLiteral("TFrm_Daima"));
    Openers::registerDocked<TFrmFixDataCheck>(QStringLiteral("TFrmFixDataCheck"));
    Openers::registerDocked<TFrmFixDataFenpai>(QStringLiteral("TFrmFixDataFenpai"));
    Openers::registerDocked<TFrmFixRepInfoChaXun>(QStringLiteral("TFrmFixRepInfoChaXun"));
    Openers::registerDocked<TFrmFixRepInfoChaXunAz>(QStringLiteral("TFrmFixRepInfoChaXunAz"));
    Openers::registerDocked<TFrmFixRepWaitPJSum>(QStringLiteral("TFrmFixRepWaitPJSum"));
    Openers::registerDocked<TFrmFixRepInfoHFList>(QStringLiteral("TFrmFixRepInfoHFList"));
    Openers::registerDocked<TFrmFixRepInfoHFListTs>(QStringLiteral("TFrmFixRepInfoHFListTs"));
    Openers::registerDocked<TFrmFixRepInfoDuoci>(QStringLiteral("TFrmFixRepInfoDuoci"));
    Openers::registerDocked<TFrmFixRepInfoNoWangong>(QStringLiteral("TFrmFixRepInfoNoWangong"));
    Openers::registerDocked<TFrmFixRepInfoNoPaigong>(QStringLiteral("TFrmFixRepInfoNoPaigong"));
    Openers::registerDocked<TFrmFixFuwuShoukSelf>(QStringLiteral("TFrmFixFuwuShoukSelf"));
    Openers::registerDocked<TFrmFixFuwuShoukuan>(QStringLiteral("TFrmFixFuwuShoukuan"));
    Openers::registerDocked<TFrmFixDaysRepSum>(QStringLiteral("TFrmFixDaysRepSum"));
    Openers::registerDocked<TFrmFixWeeksRepSum>(QStringLiteral("TFrmFixWeeksRepSum"));
    Openers::registerDocked<TFrmFixMonthsRepSum>(QStringLiteral("TFrmFixMonthsRepSum"));
    Openers::registerDocked<TFrmFixDataQuxiao>(QStringLiteral("TFrmFixDataQuxiao"));
    Openers::registerDocked<TFrmFixDataYuyue>(QStringLiteral("TFrmFixDataYuyue"));
    Openers::registerDocked<TFrmFixFixPaigong>(QStringLiteral("TFrmFixFixPaigong"));
    Openers::registerDocked<TFrmFixmanSumList>(QStringLiteral("TFrmFixmanSumList"));
    Openers::registerDocked<TFrmFixMaoliSumList>(QStringLiteral("TFrmFixMaoliSumList"));
    Openers::registerDocked<TFrmFixOderSumList>(QStringLiteral("TFrmFixOderSumList"));
    Openers::registerDocked<TFrmHuifangFixSum>(QStringLiteral("TFrmHuifangFixSum"));
    Openers::registerDocked<TFrmWorkXiaolvSum>(QStringLiteral("TFrmWorkXiaolvSum"));
    // the code taken goes into the order-number box that had the focus
    Openers::registerPicker(QStringLiteral("PickServiceOrder"), [](int mode) { return PickServiceOrder(mode); });
    // the menu passes "-1|||0": a new order, no list, phone or call
    Openers::registerRoutine(QStringLiteral("OpenServiceOrder"), [](const QStringList& a) {
        OpenServiceOrder(a.value(0).toInt(), nullptr, a.value(2), a.value(3).toInt());
    });
    Openers::registerRoutine(QStringLiteral("OpenInstallOrder"), [](const QStringList& a) {
        OpenInstallOrder(a.value(0).toInt(), nullptr, a.value(2), a.value(3).toInt());
    });
    // the order forms' 信息跟踪 (kind 1) and 改动记录 (kind 0)
    Openers::registerRoutine(QStringLiteral("ShowServiceTracking"), [](const QStringList& a) {
        ShowServiceTracking(a.value(0).toInt(), a.value(1), a.value(2).toInt());
    });
    // a list opening it (its grid as the context) is walked by 上一条/下一条
    Openers::registerContextRoutine(QStringLiteral("ShowServiceFollowUp"), [](const QStringList& a, QWidget* context) {
        ShowServiceFollowUp(a.value(0).toInt(), a.value(1).toInt(), qobject_cast<DataGrid*>(context));
    });
    // the menu passes "-1|" (the code box), the order forms the order and its code
    Openers::registerRoutine(QStringLiteral("ShowMaterialRequest"), [](const QStringList& a) {
        ShowMaterialRequest(a.value(0).toInt(), a.value(1));
    });
    Openers::registerRoutine(QStringLiteral("ShowBatchServiceOrders"), [](const QStringList&) { ShowBatchServiceOrders(); });
    // the menu passes "-1|": no order, the code box
    Openers::registerContextRoutine(QStringLiteral("ShowQualityInspection"), [](const QStringList& a, QWidget* context) {
        ShowQualityInspection(a.value(0).toInt(), qobject_cast<DataGrid*>(context));
    });
    Openers::registerDocked<TFrmFixFenbaoNoFukuan>(QStringLiteral("TFrmFixFenbaoNoFukuan"));
    Openers::registerDocked<TFrmFixFenbaoNoFkTs>(QStringLiteral("TFrmFixFenbaoNoFkTs"));
    // the subcontract lists pass the order, kind, fixed amount, lock and note
    Openers::registerRoutine(QStringLiteral("ShowSubcontractPayment"), [](const QStringList& a) {
        Decimal4 paid;
        ShowSubcontractPayment(a.value(0).toInt(), a.value(1).toInt(), paid,
                               Decimal4::parse(a.value(2)).value_or(Decimal4()), a.value(3).toInt() != 0, a.value(4));
    });
    // the menu passes "-1|" (the code box), the order forms' 外包管理 the order
    Openers::registerRoutine(QStringLiteral("ShowSubcontractOrder"), [](const QStringList& a) {
        ShowSubcontractOrder(a.value(0).toInt());
    });
    // no menu items: the order forms and lists call them with their order
    Openers::registerRoutine(QStringLiteral("ShowOrderCheck"), [](const QStringList& a) {
        ShowOrderCheck(a.value(0).toInt(), a.value(1).toInt());
    });
    // the order forms' 收款处理 and the receivable lists: order, kind, note, fixed amount
    Openers::registerRoutine(QStringLiteral("ShowServiceReceipt"), [](const QStringList& a) {
        ShowServiceReceipt(a.value(0).toInt(), a.value(1).toInt(), a.value(2),
                           Decimal4::parse(a.value(3)).value_or(Decimal4()));
    });
    Openers::registerRoutine(QStringLiteral("PrintServiceSheet"), [](const QStringList& a) {
        PrintServiceSheet(a.value(0).toInt(), a.value(1).toInt());
    });
    Openers::registerDocked<TFrmFixComeTelCx>(QStringLiteral("TFrmFixComeTelCx"));
    Openers::registerDocked<TFrmRecordFileList>(QStringLiteral("TFrmRecordFileList"));
    Openers::registerDocked<TFrmFixComeTelSum>(QStringLiteral("TFrmFixComeTelSum"));
    Openers::registerDocked<TFrmShouFuChaXunFix>(QStringLiteral("TFrmShouFuChaXunFix"));
    // the order forms' 来电记录: the order code, the mobile and the second phone
    Openers::registerRoutine(QStringLiteral("ShowCallLog"), [](const QStringList& a) {
        ShowCallLog(a.value(0), a.value(1), a.value(2));
    });
}
