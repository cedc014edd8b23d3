/*
 * Fills shared registries so that other parts of the program can reach the master-data dialogs
 * without knowing them. It declares the record families (label, table, key column), gives the
 * money voucher its four pickers, and ties opener names to windows and functions. The lambdas are
 * only stored here; they run later, when a picker or an opener is asked for. A name can be looked
 * up only after this function has run.
 */
#include "masterdata/Registrations.h"

#include "core/RecordFamilies.h"
#include "masterdata/CashAccounts.h"
#include "masterdata/CatalogSpecs.h"
#include "masterdata/GoodsService.h"
#include "masterdata/PersonListService.h"
#include "masterdata/UntBaseClient.h"
#include "masterdata/UntBJSZ.h"
#include "masterdata/UntCONSet.h"
#include "masterdata/UntCanshuInit.h"
#include "masterdata/UntDepartment.h"
#include "masterdata/UntExcelInsertList.h"
#include "masterdata/UntDiqu.h"
#include "masterdata/UntGoodsInfo.h"
#include "masterdata/UntPartnerOpening.h"
#include "masterdata/UntPerson.h"
#include "masterdata/UntRepEdit.h"
#include "masterdata/UntSys.h"
#include "masterdata/UntSysInfoSet.h"
#include "masterdata/UntTelS.h"
#include "masterdata/UntXuhaoNo.h"
#include "masterdata/UntYansecimakf.h"
#include "masterdata/UntPickers.h"
#include "widgets/MoneyVoucher.h"
#include "widgets/Openers.h"

void RegisterMasterdataTargets()
{
    RegisterPersonSmsKinds();
    // the record families its dialogs save (core/RecordFamilies.h)
    RecordFamilies::declare({QStringLiteral("往来单位"), QStringLiteral("ClientInfo"), QStringLiteral("ClientID")});
    RecordFamilies::declare({QStringLiteral("商品资料"), QStringLiteral("GoodsInfoList"), QStringLiteral("GoodsCode")});
    RecordFamilies::declare({QStringLiteral("现金银行"), QStringLiteral("CanshuInit"), QStringLiteral("KemuID")});
    RecordFamilies::declare({QStringLiteral("人员信息"), QStringLiteral("DepartPeson"), QStringLiteral("C_code")});
    RecordFamilies::declare({QStringLiteral("库房"), QStringLiteral("YansecimaKf"), QStringLiteral("StoreID")});
    RecordFamilies::declare({QStringLiteral("部门"), QStringLiteral("Department"), QStringLiteral("DepartID")});
    // Repeats the table and key of Regions::spec(); a rename there has to be made here too.
    RecordFamilies::declare({QStringLiteral("地区"), QStringLiteral("Diqu"), QStringLiteral("AddID")});
    // the grids written cell by cell: each row compared by its own version
    RecordFamilies::declare({QStringLiteral("应收期初"), QStringLiteral("ClientYewu"), QStringLiteral("YwID")});
    // 应收期初 and 应付期初 are two families over the same table and key, so a YwID alone does not tell
    // which of the two is meant.
    RecordFamilies::declare({QStringLiteral("应付期初"), QStringLiteral("ClientYewu"), QStringLiteral("YwID")});
    RecordFamilies::declare({QStringLiteral("配置值"), QStringLiteral("Sysbase"), QStringLiteral("SysID")});
    // The key is the template's name, the same column ReportTemplates::saveHeights gives
    // SaveCellChanges as its key.
    RecordFamilies::declare({QStringLiteral("报表高度"), QStringLiteral("ReportSet"), QStringLiteral("ReportName")});
    // the settings row, versioned by the columns this form writes
    RecordFamilies::declare({QStringLiteral("系统设置"), QStringLiteral("SysSetInfo"), QStringLiteral("RecNum")});
    RecordFamilies::declare({QStringLiteral("图片"), QStringLiteral("ImgDataInfo"), QStringLiteral("ImgRecNum")});
    // folders renamed in place in their list's tree, and the goods folders'
    // dialog
    RecordFamilies::declare({QStringLiteral("往来单位目录"), PartnerTypeTreeSpec().table, PartnerTypeTreeSpec().idColumn});
    // Table and key come from the tree's own spec, so a change there reaches the family by itself.
    RecordFamilies::declare({QStringLiteral("现金银行目录"), CashAccounts::spec().table, CashAccounts::spec().idColumn});
    RecordFamilies::declare({QStringLiteral("商品目录"), Goods::catalogSpec().table, Goods::catalogSpec().idColumn});
    // The braces fill the pickers by position: account, department, person, partner. Swapping
    // entries would hand a field the wrong dialog or fail to compile.
    SetMoneyVoucherPickers({[](int kind, QLineEdit* edit) { return SelectCashBankAccount(kind, edit); },
                            [](QComboBox* combo) { SelectDepartment(combo); },
                            [](QComboBox* combo, int role) { SelectPerson(combo, role); },
                            [](QComboBox* combo, int kind) { SelectPartner(combo, kind); }});
    // The string is the key a menu or button asks for and need not match the function: "TFrmsys"
    // opens ShowCompanyRecord. Renaming a function is harmless, while altering a string cuts off
    // whoever asks for it.
    Openers::registerAction(QStringLiteral("ShowNumbering"), [] { ShowNumbering(); });
    Openers::registerAction(QStringLiteral("ShowDepartments"), [] { ShowDepartments(); });
    Openers::registerAction(QStringLiteral("TFrmsys"), [] { ShowCompanyRecord(); });
    Openers::registerAction(QStringLiteral("ShowSystemSettings"), [] { ShowSystemSettings(); });
    Openers::registerAction(QStringLiteral("ShowReportTemplates"), [] { ShowReportTemplates(); });
    // Docked targets are given as a window class instead of a callable.
    Openers::registerDocked<TFrm_CONSet>(QStringLiteral("TFrm_CONSet"));
    Openers::registerDocked<TFrm_BJSZ>(QStringLiteral("TFrm_BJSZ"));
    Openers::registerDocked<TFrmBaseClient>(QStringLiteral("TFrmBaseClient"));
    Openers::registerDocked<TFrmGoodsInfo>(QStringLiteral("TFrmGoodsInfo"));
    Openers::registerAction(QStringLiteral("ShowRegions"), [] { ShowRegions(); });
    Openers::registerDocked<TFrmGysInit>(QStringLiteral("TFrmGysInit"));
    Openers::registerDocked<TFrmKehuInit>(QStringLiteral("TFrmKehuInit"));
    Openers::registerDocked<TFrmperson>(QStringLiteral("TFrmperson"));
    Openers::registerDocked<TFrmTelS>(QStringLiteral("TFrmTelS"));
    Openers::registerDocked<TFrmCanshuInit>(QStringLiteral("TFrmCanshuInit"));
    // Without an argument the default "2" applies and ShowStores(2) runs; text that is no number
    // becomes 0.
    Openers::registerRoutine(QStringLiteral("ShowStores"),
                             [](const QStringList& args) { ShowStores(args.value(0, QStringLiteral("2")).toInt()); });
    // QStringList::value gives an empty string for a missing argument, and toInt makes that 0, so
    // a call with two arguments runs ShowImportSetup(a, b, 0) instead of reading past the list.
    Openers::registerRoutine(QStringLiteral("ShowImportSetup"), [](const QStringList& args) {
        ShowImportSetup(args.value(0), args.value(1), args.value(2).toInt());
    });
}
