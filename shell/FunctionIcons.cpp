/*
 * Finds the picture of a function through a text key. FunctionKey derives the key from a menu
 * item, FunctionIconName looks it up in a hash built from the Icons table, and FunctionIcon turns
 * the name into an icon of the theme. A function without an entry yields an empty name and a null
 * icon, so callers must be ready to show something else or nothing.
 */
#include "shell/FunctionIcons.h"

#include "shell/MenuItems.h"
#include "widgets/AppImages.h"

#include <QHash>

namespace {
// One table entry. Both texts are plain literals: the key is read as UTF-8, since captions and
// paths are Chinese, and the icon name as Latin-1.
struct FunctionIconDef
{
    // Takes one of four forms: a page caption such as "销售管理", a submenu path such as "生产管理/生产材料",
    // a target such as "TFrmSellOut", or a target with arguments such as "ShowTopUp|0|1". It must
    // match character for character what FunctionKey or the caller produces.
    const char* key;
    // A name in the icon theme; several keys may share one.
    const char* icon;
};

// One picture per function; the functions of one module page never share one.
constexpr FunctionIconDef Icons[] = {
    {"首页导航", "user-home"},
    {"信息提示", "kalarm"},
    {"采购管理", "system-software-install"},
    {"生产管理", "applications-engineering"},
    {"销售管理", "applications-office"},
    {"库房管理", "package-x-generic"},
    {"送货管理", "gnome-maps"},
    {"客户管理", "system-users"},
    {"账务管理", "accessories-calculator"},
    {"资产管理", "computer"},
    {"安装售后", "applications-utilities"},
    {"企业管理", "preferences-desktop"},
    {"系统维护", "preferences-system"},
    {"TFrmInOrderInfo", "planner"},
    {"TFrmInOrderCheck", "evolution-tasks"},
    {"TFrmCaigouIn", "system-software-install"},
    {"TFrmCaigouOut", "update-manager"},
    {"TFrmCaigouCheck", "kgpg"},
    {"ShowPurchasePayment", "kmymoney"},
    {"TFrmCaigouYukuan", "homebank"},
    {"TFrmCGChangePrice", "kruler"},
    {"TFrmMadePlane", "calligraplan"},
    {"TFrmMadePlaneCheck", "gtg"},
    {"TFrmMadeTaskDan", "applications-engineering"},
    {"TFrmMadeEntrustDan", "applications-science"},
    {"ShowOutsourcePayment", "gnucash"},
    {"TFrmMadeEntrustYukuan", "skrooge"},
    {"ShowWorkDispatch", "ktimetracker"},
    {"生产管理/生产材料", "accessories-archiver"},
    {"TFrmMadeGXRate", "gnome-power-statistics"},
    {"TFrmMadeMass", "kmag"},
    {"ShowProductionReceipt", "package-x-generic"},
    {"ShowCompletionCost", "libreoffice-chart"},
    {"TFrmSellOrder", "x-office-document"},
    {"TFrmSellOrderCheck", "evolution-tasks"},
    {"TFrmSellOut", "x-office-spreadsheet"},
    {"TFrmSellFenPi", "file-roller"},
    {"ShowSalesReceipt", "kmymoney"},
    {"TFrmSellYukuan", "homebank"},
    {"TFrmSellTuiDan", "update-manager"},
    {"TFrmSellCheck", "kgpg"},
    {"TFrmSellResult", "kaddressbook"},
    {"TFrmInStoreInfo", "system-software-install"},
    {"TFrmOutStoreInfo", "system-software-update"},
    {"TFrmZuCaiStoreInfo", "applications-development"},
    {"TFrmDiaoboStoreInfo", "preferences-system-network"},
    {"TFrmStoreTiaojiaInfo", "kruler"},
    {"TFrmStorePandian", "kcalc"},
    {"TFrmCarDeliveryCheck", "evolution-tasks"},
    {"TFrmDeliveryQuXiao", "user-trash"},
    {"TFrmDeliveryUpdate", "accessories-text-editor"},
    {"TFrmDeliverySong", "gnome-maps"},
    {"TFrmSongHesuan", "accessories-calculator"},
    {"TFrmDeliveryQueRen", "kgpg"},
    {"TFrmDeliveryLahuo", "marble"},
    {"TFrmLahuoHesuan", "kcalc"},
    {"TFrmDeliveryOnther", "navit"},
    {"TFrmCustomList", "x-office-address-book"},
    {"ShowTopUp|0|1", "kwalletmanager"},
    {"ShowTopUp|0|2", "applications-games"},
    {"TFrmKefuToushu", "yast-messages"},
    {"TFrmHeimingdan", "yast-security"},
    {"TFrmHuifangList", "kaddressbook"},
    {"ShowOtherReceipt", "kmymoney"},
    {"ShowPayment", "gnucash"},
    {"ShowAccountTransfer", "preferences-system-network"},
    {"TFrmZhangwuYuE", "accessories-calculator"},
    {"TFrmFyShenqing", "x-office-document"},
    {"TFrmFyBaoxiao", "homebank"},
    {"TFrmShouRu", "skrooge"},
    {"TFrmFeiyong", "money-manager-ex"},
    {"TFrmGongziIn", "ktimer"},
    {"TFrmPersonCale", "kcalc"},
    {"TFrmFinInvoiceInOut", "application-pdf"},
    {"TFrmCashCouponInfo", "kwalletmanager"},
    {"TFrmFixedList", "computer"},
    {"ShowAssetChange", "accessories-text-editor"},
    {"TFrmFixedZujie", "kdeconnect"},
    {"TFrmFixedClear", "user-trash"},
    {"TFrmFixedDepValue", "gnome-power-statistics"},
    {"TFrmFixedWorkValue", "ktimetracker"},
    {"TFrmFixDataCheck", "evolution-tasks"},
    {"TFrmFixDataFenpai", "applications-utilities"},
    {"TFrmFixDataQuxiao", "user-trash"},
    {"OpenInstallOrder", "x-office-document"},
    {"OpenServiceOrder", "yast-support"},
    {"TFrmFixFuwuShoukSelf", "kmymoney"},
    {"ShowSubcontractOrder", "system-users"},
    {"TFrmFixFenbaoNoFukuan", "gnucash"},
    {"ShowMaterialRequest", "package-x-generic"},
    {"ShowQualityInspection", "kmag"},
    {"TFrmFixRepInfoHFList", "kaddressbook"},
    {"ShowBatchServiceOrders", "x-office-spreadsheet"},
    {"ShowDepartments", "system-file-manager"},
    {"TFrmperson", "user-info"},
    {"TFrmTonggao", "kalarm"},
    {"TFrmWorkPanl", "office-calendar"},
    {"TFrmWorkKaohe", "alarm-clock"},
    {"TFrmWorkZhaoP", "kuser"},
    {"TFrmWorkPeiXun", "applications-education"},
    {"TFrmWorkKaoshi", "kwordquiz"},
    {"TFrmWorkGongw", "x-office-document"},
    {"TFrmWorkKaihui", "x-office-presentation"},
    {"TFrmWorkZlList", "folder-documents"},
    {"TFrmWorkPapersList", "accessories-safe"},
    {"ShowSystemSettings", "preferences-system"},
    {"TFrm_CONSet", "preferences-desktop"},
    {"TFrmBaseClient", "office-address-book"},
    {"Tfrm_syslog", "utilities-log-viewer"},
    {"TfrmOperPower", "preferences-desktop-user-password"},
    {"ShowReportTemplates", "libreoffice-draw"},
    {"QuickStart", "help-browser"},
    {"ExitSystem", "system-log-out"},
    {"TFrm_BJSZ", "accessories-dictionary"},
    {"TFrmCarList", "gnome-maps"},
    {"TFrmCanshuInit", "kmymoney"},
    {"ShowStores", "package-x-generic"},
    {"TFrmGoodsInfo", "software-store"},
};
} // namespace

// A submenu is known by its path and any other item by its target. Arguments are appended after a
// bar, so an item with target ShowTopUp and arguments "0|1" gets "ShowTopUp|0|1". The key may well
// be more specific than the table; FunctionIconName deals with that.
QString FunctionKey(const MenuItemDef& item)
{
    if (item.isSubmenu())
        return item.pathText();
    const QString args = QString::fromUtf8(item.args);
    return args.isEmpty() ? item.targetKey() : item.targetKey() + QLatin1Char('|') + args;
}

// Looks for the whole key first and then for the part before the first bar, so an entry with
// arguments wins over one for the bare routine.
QString FunctionIconName(const QString& key)
{
    // Built on the first call and shared by later ones. An insert replaces an equal key, so of two
    // entries with the same key the later would count.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const FunctionIconDef& def : Icons)
            h.insert(QString::fromUtf8(def.key), QString::fromLatin1(def.icon));
        return h;
    }();
    // A routine's arguments matter only where the table tells its items apart.
    const auto found = names.constFind(key);
    // "ShowTopUp|0|2" is found at once. "ShowPayment|5" is not, so its first section,
    // "ShowPayment", gives gnucash. A key without a bar is its own first section; the second look
    // then misses too and returns an empty string, as it does for "ShowTopUp|0|3", because the
    // table has no bare ShowTopUp.
    return found != names.cend() ? *found : names.value(key.section(QLatin1Char('|'), 0, 0));
}

QIcon FunctionIcon(const QString& key)
{
    const QString name = FunctionIconName(key);
    // A key without a name does not reach the theme at all. A null icon can still come back for a
    // name the theme lacks, so callers test the icon and not the name.
    return name.isEmpty() ? QIcon() : ThemeIcon(name);
}
