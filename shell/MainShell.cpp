/*
 * Builds the main window's menu, top bar, navigation column, module pages and right column from
 * fixed tables, then fits them to the operator's rights. buildShell creates the widgets once and
 * stores them in the window's arrays; ApplyShellRights comes after it, hiding, disabling and
 * placing them and choosing the first page. Buttons name a menu item by its path, and a click goes
 * through runButton to that item. BuildQuickToolbar must follow each page change, since it refills
 * the report buttons and marks the page shown.
 */
#include "shell/MainShell.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "platform/inifile/IniFile.h"
#include "shell/FunctionIcons.h"
#include "shell/MenuItems.h"
#include "shell/UntMain.h"
#include "shell/WorkArea.h"
#include "widgets/AppImages.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/Openers.h"
#include "widgets/TBtnImage.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The right code of a control, as the shell's rights step reads it; values up
// to 99 are page numbers, not codes.
constexpr char TagProperty[] = "Tag";
// Ties a menu action back to its entry in the menu table; the lookups by path further down depend
// on it.
constexpr char MenuPathProperty[] = "MenuPath";

// The position must equal the page number, as ApplyShellRights reads Pages[NavOrder[i]], and
// buildShell adds the sheets in this order so that the number is also the index in PageMain. The
// last page has code 0 because its right is not tested.
constexpr ModulePageDef Pages[] = {
    {0, "信息提示", "BtnImageTixing", 920000, "PanelShow0"},
    {1, "采购管理", "BtnImageCaigou", 600000, "PanelShow1"},
    {2, "生产管理", "BtnImageShengc", 200000, "PanelShow8"},
    {3, "销售管理", "BtnImageSell", 700000, "PanelShow6"},
    {4, "库房管理", "BtnImageStore", 800000, "PanelShow9"},
    {5, "送货管理", "BtnImageSonghuo", 900000, "PanelShow2"},
    {6, "客户管理", "BtnImagekehu", 300000, "PanelShow4"},
    {7, "账务管理", "BtnImageZhangwu", 500000, "PanelShow3"},
    {8, "资产管理", "BtnImageZichan", 910000, "PanelShow10"},
    {9, "安装售后", "BtnImageCar", 150000, "PanelShow11"},
    {10, "企业管理", "BtnImageCom", 103000, "PanelShow5"},
    {11, "系统维护", "BtnImageXT", 0, "PanelShow7"},
};

// Page numbers from the top of the column to the bottom: page 9 stands between 5 and 6. Each page
// must occur once. The last one must stay the system page, since ApplyShellRights places and shows
// it without asking for a right.
constexpr int NavOrder[] = {0, 1, 2, 3, 4, 5, 9, 6, 7, 8, 10, 11};

// In reading order per page.
constexpr ShellButtonDef PageButtonTable[] = {
    {1, "采购计划", 600100, "采购管理/采购计划/采购计划单"},
    {1, "计划审核", 600200, "采购管理/采购计划/计划审核"},
    {1, "采购入库", 600400, "采购管理/采购入库"},
    {1, "采购退货", 600500, "采购管理/采购退货"},
    {1, "入库审核", 600600, "采购管理/入库审核"},
    {1, "采购付款", 600900, "采购管理/付款管理/付款单"},
    {1, "余款处理", 601300, "采购管理/付款管理/未付款处理"},
    {1, "采购调价", 600700, "采购管理/采购调价"},

    {2, "计划单", 200400, "生产管理/生产计划/计划单"},
    {2, "计划审核", 200500, "生产管理/生产计划/计划审核"},
    {2, "生产单", 200700, "生产管理/生产单"},
    {2, "委托加工单", 201500, "生产管理/委外加工/委外加工单"},
    {2, "委托付款单", 201600, "生产管理/委外加工/委外付款单"},
    {2, "委托付余款", 201700, "生产管理/委外加工/委外付余款"},
    {2, "派工工时", 201000, "生产管理/生产过程/派工工时"},
    // A submenu: the button drops its items, which carry no right of their own.
    {2, "生产材料", 800600, "生产管理/生产材料"},
    {2, "工序进度", 200900, "生产管理/生产过程/工序进度"},
    {2, "质量检验", 201200, "生产管理/生产过程/质量检验"},
    {2, "成品入库", 202200, "生产管理/生产入库/成品入库"},
    {2, "生产完工", 201300, "生产管理/完工及成本"},

    {3, "销售订单", 700100, "销售管理/销售订单/销售订单"},
    {3, "订单审核", 700200, "销售管理/销售订单/订单审核"},
    {3, "销售开单", 700400, "销售管理/销售单"},
    {3, "分批单", 700700, "销售管理/分批单"},
    {3, "销售收款", 701100, "销售管理/收款管理/收款单"},
    {3, "余款处理", 701200, "销售管理/收款管理/余款处理"},
    {3, "销售退货", 700500, "销售管理/退货单"},
    {3, "出库审核", 700600, "销售管理/出库审核"},
    {3, "销售回访", 701000, "销售管理/销售回访"},

    {4, "其他入库单", 800100, "库房管理/其他入库单"},
    {4, "其他出库单", 800200, "库房管理/其他出库单"},
    {4, "组装拆分单", 800300, "库房管理/组装拆分单"},
    {4, "调拨单", 800400, "库房管理/调拨单"},
    {4, "调价单", 800500, "库房管理/调价单"},
    {4, "库房盘点", 800900, "库房管理/库房盘点"},

    {5, "配送审批", 900100, "送货管理/配送审批"},
    {5, "配送取消", 900700, "送货管理/配送取消"},
    {5, "配送修改", 900800, "送货管理/配送修改"},
    {5, "送货派工", 900200, "送货管理/送货处理/送货派工"},
    {5, "送达核算", 900300, "送货管理/送货处理/送达核算"},
    {5, "收货确认", 900400, "送货管理/送货处理/收货确认"},
    {5, "拉货派工", 900500, "送货管理/拉货处理/拉货派工"},
    {5, "拉回核算", 900600, "送货管理/拉货处理/拉回核算"},
    {5, "其他配送", 900900, "送货管理/其他配送"},

    {6, "客户档案", 300100, "客户管理/客户档案"},
    {6, "充值提现", 300200, "客户管理/充值提现"},
    {6, "积分兑换", 300400, "客户管理/积分兑换"},
    {6, "客户投诉", 300500, "客户管理/投诉处理"},
    {6, "黑名单", 300600, "客户管理/黑名单"},
    {6, "回访跟踪", 300400, "客户管理/回访跟踪"},

    {7, "其他收款", 500100, "账务管理/其他收款"},
    {7, "其他付款", 500200, "账务管理/其他付款"},
    {7, "账务转移", 500500, "账务管理/账务转移"},
    {7, "账务余额", 500700, "账务管理/账务余额"},
    {7, "费用申请", 500900, "账务管理/费用管理/费用申请"},
    {7, "费用报销", 501000, "账务管理/费用管理/费用报销"},
    {7, "其他收入", 500300, "账务管理/其他收支/其他收入"},
    {7, "其他费用", 500400, "账务管理/其他收支/其他费用"},
    {7, "计件工资", 501800, "账务管理/工资管理/计件录入"},
    {7, "工资核算", 501200, "账务管理/工资管理/工资核算"},
    {7, "发票管理", 501600, "账务管理/发票管理"},
    {7, "代金券", 500800, "账务管理/代金券"},

    {8, "资产增加", 910100, "资产管理/资产增加"},
    {8, "资产变更", 910300, "资产管理/资产变更"},
    {8, "设备租借", 910900, "资产管理/设备日常/设备租借"},
    {8, "资产减少", 910200, "资产管理/资产减少"},
    {8, "资产折旧", 910500, "资产管理/资产折旧"},
    {8, "工作量录入", 910400, "资产管理/工作量录入"},

    {9, "安装审批", 150101, "安装售后/安装分派/安装审批"},
    {9, "安装派工", 150103, "安装售后/安装分派/安装分派"},
    {9, "分派取消", 150104, "安装售后/安装分派/分派取消"},
    {9, "安装开单", 150200, "安装售后/安装单"},
    {9, "售后开单", 150300, "安装售后/售后单"},
    {9, "服务收款", 151600, "安装售后/单据收款"},
    {9, "分包管理", 150501, "安装售后/分包管理/分包单"},
    {9, "分包付款", 150502, "安装售后/分包管理/分包付款"},
    {9, "材料申请", 150601, "安装售后/材料管理/材料申请"},
    {9, "质量验收", 150700, "安装售后/质量验收"},
    {9, "回访处理", 150800, "安装售后/更多功能/回访处理"},
    {9, "批量开单", 151100, "安装售后/更多功能/批量开单"},

    {10, "部门设置", 103020, "企业管理/组织结构/部门设置"},
    {10, "人员管理", 103030, "企业管理/组织结构/人员信息"},
    {10, "通告设置", 103050, "企业管理/通告设置"},
    {10, "工作计划", 103070, "企业管理/工作计划"},
    {10, "加班事假", 103080, "企业管理/人事管理/加班请假"},
    {10, "招聘及面试", 103090, "企业管理/人事管理/招聘面试"},
    {10, "培训管理", 103100, "企业管理/人事管理/培训管理"},
    {10, "考试管理", 103110, "企业管理/人事管理/考试管理"},
    {10, "公文管理", 103120, "企业管理/公文管理"},
    {10, "会议管理", 103130, "企业管理/会议管理"},
    {10, "资料管理", 103140, "企业管理/资料管理"},
    {10, "证件管理", 103150, "企业管理/证件管理"},

    {11, "系统设置", 102010, "基础设置/系统设置"},
    {11, "系统配置", 102050, "基础设置/参数配置值"},
    {11, "往来单位", 103060, "基础设置/往来单位"},
    {11, "操作日志", 101010, "基础设置/其他更多/操作日志"},
    {11, "权限分配", 101030, "基础设置/权限分配"},
    {11, "报表设计", 102070, "基础设置/报表设计"},
};

// TBPr1.. in order per page; a page shows as many as it lists.
constexpr ShellButtonDef QuickButtonTable[] = {
    {1, "计划查询", 600300, "采购管理/采购计划/计划查询"},
    {1, "采购查询", 600800, "采购管理/采购查询"},
    {1, "付款查询", 601000, "采购管理/付款管理/付款查询"},
    {1, "采购排行", 601100, "采购管理/采购报表/采购排行榜"},
    {1, "缺货统计", 601200, "采购管理/采购报表/缺货分析"},
    {1, "采购日报", 601500, "采购管理/采购报表/采购日报"},
    {1, "采购周报", 601600, "采购管理/采购报表/采购周报"},
    {1, "采购月报", 601700, "采购管理/采购报表/采购月报"},

    {2, "计划查询", 200600, "生产管理/生产计划/计划查询"},
    {2, "生产查询", 201400, "生产管理/生产查询"},
    {2, "出入查询", 202300, "生产管理/出入库查询"},
    {2, "生产日报", 202600, "生产管理/生产报表/生产日报"},
    {2, "生产排名", 202500, "生产管理/生产报表/生产排行榜"},
    {2, "成本分析", 202701, "生产管理/生产报表/成本分析"},
    {2, "工时统计", 202702, "生产管理/生产报表/工时统计"},
    {2, "材料统计", 202703, "生产管理/生产报表/材料统计"},

    {3, "订单查询", 700300, "销售管理/销售订单/订单查询"},
    {3, "销售查询", 700900, "销售管理/销售查询"},
    {3, "收款查询", 701300, "销售管理/收款管理/收款查询"},
    {3, "销售排行", 701500, "销售管理/销售报表/销售排行榜"},
    {3, "销售毛利", 701400, "销售管理/销售报表/销售毛利"},
    {3, "销售日报", 701600, "销售管理/销售报表/销售日报"},
    {3, "任务分析", 701801, "销售管理/销售报表/任务分析"},
    {3, "回访统计", 701802, "销售管理/销售报表/回访统计"},

    {4, "出入查询", 800500, "库房管理/出入查询"},
    {4, "库房查询", 800600, "库房管理/库房查询"},
    {4, "库存分布", 800700, "库房管理/库房统计/库存分布"},
    {4, "库存报警", 801100, "库房管理/库房统计/库存报警"},
    {4, "商品汇总", 801200, "库房管理/库房统计/商品汇总"},
    {4, "库房期初", 800800, "库房管理/库房设置/库房期初"},

    {5, "配送查询", 901000, "送货管理/配送查询"},
    {5, "配送统计", 901100, "送货管理/配送统计"},

    {6, "消费明细", 300800, "客户管理/消费明细"},
    {6, "来电记录", 310101, "客户管理/来电管理/来电记录"},
    {6, "录音列表", 310102, "客户管理/来电管理/录音列表"},
    {6, "来电统计", 310103, "客户管理/来电管理/来电统计"},
    {6, "短信统计", 320300, "客户管理/短信管理/短信统计"},

    {7, "明细对账", 500600, "账务管理/明细对账"},
    {7, "费用余额", 501100, "账务管理/费用管理/费用余额"},
    {7, "提成明细", 501300, "账务管理/工资管理/工资明细"},
    {7, "奖惩查询", 501400, "账务管理/工资管理/奖惩查询"},
    {7, "应付账款", 501501, "账务管理/往来账务/应付账款"},
    {7, "应收账款", 501502, "账务管理/往来账务/应收账款"},
    {7, "应付统计", 501505, "账务管理/往来账务/应付统计"},
    {7, "应收统计", 501506, "账务管理/往来账务/应收统计"},

    {8, "事故记录", 910600, "资产管理/设备日常/事故记录"},
    {8, "维修保养", 910700, "资产管理/设备日常/维修保养"},
    {8, "能耗记录", 910800, "资产管理/设备日常/能耗记录"},
    {8, "设备巡检", 910900, "资产管理/设备日常/设备巡检"},
    {8, "巡检参数", 911300, "资产管理/设备日常/巡检参数"},
    {8, "资产查询", 911100, "资产管理/资产查询"},
    {8, "资产分析", 911200, "资产管理/资产分析"},

    {9, "信息查询", 150900, "安装售后/信息查询/安装售后查询"},
    {9, "收付查询", 151000, "安装售后/信息查询/收付款查询"},
    {9, "申请查询", 150605, "安装售后/材料管理/材料申请查询"},
    {9, "材料查询", 150607, "安装售后/材料管理/材料出入库查询"},
    {9, "排行榜", 151301, "安装售后/报表统计/服务排行榜"},
    {9, "服务日报", 151302, "安装售后/报表统计/服务日报"},
    {9, "服务周报", 151303, "安装售后/报表统计/服务周报"},
    {9, "服务月报", 151304, "安装售后/报表统计/服务月报"},
};

// From left to right. The first TopSlotCount entries are slots that close up when a right is
// missing; the entries after them carry code 0 and stay visible. An entry put in the wrong part
// gets the wrong treatment.
constexpr ShellButtonDef TopButtonTable[] = {
    {0, "采购入库", 600400, "采购管理/采购入库"},
    {0, "采购付款", 601400, "采购管理/付款管理/未付款处理"},
    {0, "生产开单", 200700, "生产管理/生产单"},
    {0, "销售开单", 700400, "销售管理/销售单"},
    {0, "销售收款", 701200, "销售管理/收款管理/余款处理"},
    {0, "送货派工", 900200, "送货管理/送货处理/送货派工"},
    {0, "安装派工", 150103, "安装售后/安装分派/安装分派"},
    {0, "其他收款", 500100, "账务管理/其他收款"},
    {0, "快速入门", 0, "帮助中心/快速入门"},
    {0, "退出系统", 0, "基础设置/退出系统"},
};

// From top to bottom in the right column. The code here is the button's own and is tested beside
// the right of the item it opens.
constexpr ShellButtonDef ShortcutTable[] = {
    {0, "客户档案", 102030, "客户管理/客户档案"},
    {0, "数据字典", 102020, "基础设置/数据字典"},
    {0, "车辆档案", 102040, "车辆管理/车辆档案"},
    {0, "现金银行", 102080, "账务管理/现金银行"},
    {0, "库房设置", 801300, "库房管理/库房设置/库房设置"},
    {0, "商品资料", 801400, "库房管理/库房设置/商品资料"},
};

// An object without the property gives 0, which the rights step passes over like a page number.
int tagOf(const QObject* object)
{
    return object->property(TagProperty).toInt();
}

// Whether a button can open something the operator may use: the item it
// acts as (or, for a submenu, one of its items) is available and its right
// held; the button's own code is tested beside it.
bool buttonAvailable(const ShellButtonDef& def)
{
    const MenuItemDef* item = FindMenuItem(def.itemPath());
    // A path missing from the menu table leaves the button disabled.
    if (!item)
        return false;
    if (!item->isSubmenu())
        return MenuItemAvailable(*item) && MenuItemHeld(*item);
    // A submenu button is worth pressing when one of its items opens something.
    const QString prefix = item->pathText() + QLatin1Char('/');
    // The slash at the end of the prefix keeps out a neighbour whose name merely begins alike.
    // Items at any depth below the submenu count here.
    for (const MenuItemDef& child : MainMenuItems())
        if (child.pathText().startsWith(prefix) && !child.isSubmenu() && MenuItemAvailable(child)
            && MenuItemHeld(child))
            return true;
    return false;
}

// Runs the item a button acts as, with the button's code; a submenu drops
// its own items at the mouse.
void runButton(const QString& path, int code, QWidget* owner)
{
    // Looked up at each click, so a button needs to keep only the path and the code.
    const MenuItemDef* item = FindMenuItem(path);
    if (!item)
        return;
    if (!item->isSubmenu()) {
        RunMenuItem(*item, code);
        return;
    }
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("PopupSubmenu"));
    // popup() returns at once, so the menu lives on the heap and deletes itself on closing.
    // Without this, each click would leave another menu behind under the owner.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString prefix = item->pathText() + QLatin1Char('/');
    for (const MenuItemDef& child : MainMenuItems()) {
        const QString childPath = child.pathText();
        // Only direct children are listed: a further slash after the prefix means the item lies in
        // a deeper submenu.
        if (!childPath.startsWith(prefix) || childPath.mid(prefix.size()).contains(QLatin1Char('/')))
            continue;
        QAction* action = menu->addAction(child.caption());
        // Tested with the button's code, because the items of such a submenu may carry no right of
        // their own.
        action->setEnabled(MenuItemAvailable(child) && MenuItemHeld(child, code));
        // The handler keeps this pointer, so the menu table has to outlive the popup.
        const MenuItemDef* target = &child;
        QObject::connect(action, &QAction::triggered, menu, [target, code] { RunMenuItem(*target, code); });
    }
    menu->popup(QCursor::pos());
}

// Our own picture when the icon theme has none: a rounded plate in the
// page's colour with the whole caption in two lines, so that no two buttons
// of a page look alike.
QPixmap glyphPicture(const QSize& size, const QString& caption, QColor base, bool disabled)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Must come before the gradient, which takes both its colours from `base`.
    if (disabled)
        base = QColor(150, 150, 150);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, base.lighter(150));
    fill.setColorAt(1, base);
    QPainterPath shape;
    // The inset of 2 leaves room for the outline, whose pen is 2 wide and reaches 1 pixel outside
    // the path.
    shape.addRoundedRect(QRectF(pixmap.rect()).adjusted(2, 2, -2, -2), 12, 12);
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.drawPath(shape);
    // Rounds up, so the first line gets the odd character: five characters split into 3 and 2,
    // four into 2 and 2. Captions of one or two characters stay on one line.
    const int half = int(caption.size() + 1) / 2;
    const QString text = caption.size() > 2 ? caption.left(half) + QLatin1Char('\n') + caption.mid(half) : caption;
    QFont font;
    font.setBold(true);
    // In whole pixels: 16 for a picture 64 high, 8 for one 32 high.
    font.setPixelSize(size.height() * 26 / 100);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return pixmap;
}

// A function's picture at the given size: its theme icon, else our own.
QPixmap functionPicture(const QString& key, const QString& caption, int side, QColor base, bool disabled)
{
    // The colour matters only to the drawn picture; an icon of the theme keeps its own colours and
    // is greyed by Qt when disabled.
    const QIcon icon = FunctionIcon(key);
    if (icon.isNull())
        return glyphPicture({side, side}, caption, base, disabled);
    return icon.pixmap(QSize(side, side), disabled ? QIcon::Disabled : QIcon::Normal);
}

// A plate (top-bar or navigation picture) with the function's icon on it:
// centred, or at the left edge when the plate carries a caption.
QPixmap plateWithIcon(const QPixmap& plate, const QIcon& icon, int side, bool atLeft, bool disabled)
{
    // Painting on this copy detaches it, so the caller's plate stays blank for the next button.
    QPixmap pixmap = plate;
    if (icon.isNull())
        return pixmap;
    QPainter p(&pixmap);
    const int y = (pixmap.height() - side) / 2;
    // At the left edge the margin follows the height: a 22 pixel icon on a plate 34 high gets y =
    // 6 and x = 8.
    const int x = atLeft ? y + 2 : (pixmap.width() - side) / 2;
    p.drawPixmap(x, y, icon.pixmap(QSize(side, side), disabled ? QIcon::Disabled : QIcon::Normal));
    return pixmap;
}

// Goes by the item and not by the button's caption, so buttons that open the same item share a
// picture. An empty key leads to no icon and hence to the drawn picture.
QString buttonKey(const ShellButtonDef& def)
{
    const MenuItemDef* item = FindMenuItem(def.itemPath());
    return item ? FunctionKey(*item) : QString();
}

// The picture under the mouse: the same on a light round plate.
QPixmap hoverPicture(const QPixmap& picture)
{
    QPixmap pixmap(picture.size());
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(47, 111, 166, 160), 1));
    p.setBrush(QColor(255, 255, 255, 170));
    // The half pixel keeps the outline, 1 wide, sharp and wholly inside the picture. The picture
    // itself is painted afterwards so that it lies on the plate.
    p.drawRoundedRect(QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.drawPixmap(0, 0, picture);
    return pixmap;
}

// A top-bar picture under the mouse: its plate outlined, unlike the filled
// plate that marks the page shown.
QPixmap outlinedPicture(const QPixmap& picture)
{
    QPixmap pixmap = picture;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(226, 141, 43), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(pixmap.rect()).adjusted(1, 1, -1, -1), 8, 8);
    return pixmap;
}

// Steps the hue by 31 degrees per page: page 1 gives 231, page 6 gives 386 % 360 = 26. From page 0
// to 11 the hue moves 341 degrees in all, less than a full turn, so no two pages share a colour.
QColor pageColour(int page)
{
    return QColor::fromHsv((page * 31 + 200) % 360, 150, 190);
}

// Sets the pictures for the normal, hovered and disabled states. The fixed size comes from the
// normal picture, and the placing code reads it back through width() and height(), so this must
// run before a button is positioned.
void setPictures(TBtnImage* button, const QPixmap& leave, const QPixmap& enter, const QPixmap& disable)
{
    button->setXLeavePicture(leave);
    button->setXEnterPicture(enter);
    button->setXDisablePicture(disable);
    button->setXActive(true);
    button->setPicture(leave);
    button->setFixedSize(leave.size());
}
} // namespace

// These accessors hand out views of static tables, valid for the whole run; nothing is copied.
std::span<const ModulePageDef> ModulePages() { return Pages; }
std::span<const int> NavigationOrder() { return NavOrder; }
std::span<const ShellButtonDef> PageButtons() { return PageButtonTable; }
std::span<const ShellButtonDef> QuickButtons() { return QuickButtonTable; }
std::span<const ShellButtonDef> TopButtons() { return TopButtonTable; }
std::span<const ShellButtonDef> ShortcutButtons() { return ShortcutTable; }

// Creates the menus in one pass over the menu table. `menus` maps a path to the menu made for it,
// and an entry finds its parent there, so a submenu has to be listed before its items; otherwise
// `parent` is null when it is used.
void BuildMainMenu(TFrmMain* main)
{
    QHash<QString, QMenu*> menus;
    for (const MenuItemDef& item : MainMenuItems()) {
        const QString path = item.pathText();
        // Cuts off the last part: "采购管理/采购入库" gives "采购管理". A top-level entry gives an empty path
        // and no parent, and goes straight into the menu bar.
        const QString parentPath = path.section(QLatin1Char('/'), 0, -2);
        QMenu* parent = menus.value(parentPath);
        QAction* action = nullptr;
        if (item.isSubmenu()) {
            QMenu* menu = item.isTopLevel() ? main->MainMenu1->addMenu(item.caption())
                                            : parent->addMenu(item.caption());
            menus.insert(path, menu);
            // A submenu is tagged through the action that opens it, so hiding that action removes
            // the whole submenu.
            action = menu->menuAction();
        } else if (item.targetKey() == QLatin1String("HideNavigation")) {
            // The window's own check item, so that its mark follows the top bar.
            action = main->ActHideNav;
            parent->addAction(action);
        } else {
            action = parent->addAction(item.caption());
            // Only availability is decided here; the right is applied later through the tag below.
            // The click handler refers to the table entry itself, which must therefore outlive the
            // window.
            action->setEnabled(MenuItemAvailable(item));
            QObject::connect(action, &QAction::triggered, main, [&item] { RunMenuItem(item); });
        }
        action->setProperty(TagProperty, item.code);
        action->setProperty(MenuPathProperty, path);
    }
}

// Searches by path instead of keeping a map, and returns null when no action carries the path.
QAction* MainMenuAction(TFrmMain* main, const QString& path)
{
    for (QAction* action : main->MainMenu1->findChildren<QAction*>())
        if (action->property(MenuPathProperty).toString() == path)
            return action;
    // This action belongs to the window and was only added to a menu, so the search through the
    // menu's children does not reach it.
    if (main->ActHideNav->property(MenuPathProperty).toString() == path)
        return main->ActHideNav;
    return nullptr;
}

// An item counts as shown only if it and every menu above it are visible. The call climbs one
// level at a time: for a/b/c it tests a/b/c, then a/b, then a. An ancestor that cannot be found
// counts as hidden.
bool MenuItemShown(QAction* action)
{
    if (!action || !action->isVisible())
        return false;
    const QString path = action->property(MenuPathProperty).toString();
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    // A path without a slash is top level and ends the climb. Without a main window only the
    // item's own state counts.
    if (cut < 0 || !FrmMain)
        return true;
    return MenuItemShown(MainMenuAction(FrmMain, path.left(cut)));
}

void ShowMenuIcons(TFrmMain* main)
{
    for (QAction* action : main->MainMenu1->findChildren<QAction*>()) {
        const MenuItemDef* item = FindMenuItem(action->property(MenuPathProperty).toString());
        // Actions without an entry in the menu table are skipped, and the headings of the menu bar
        // stay plain text.
        if (!item || item->isTopLevel())
            continue;
        const QIcon icon = FunctionIcon(FunctionKey(*item));
        if (!icon.isNull())
            action->setIcon(icon);
    }
}

// Clears the stored column layouts after a confirmation. The file comes first and the open grids
// second, so a failed write ends the routine before any grid is changed.
void ResetAllGridLayouts()
{
    if (ShowMessage(QStringLiteral("是否恢复默认显示列？"), QStringLiteral("提示"), MsgIcon::Question,
                    MsgButtons::YesNo)
        != IDYES)
        return;
    const QString path = GridLayoutFile();
    // No layout file: nothing was stored, so every grid already shows its default.
    if (QFileInfo::exists(path)) {
        IniFile ini(path);
        ini.load();
        // The sections are removed in memory and written with one save below.
        for (const QString& section : ini.sections())
            ini.eraseSection(section);
        if (!ini.save()) {
            ShowError(QStringLiteral("无法写入文件 %1").arg(path));
            return;
        }
    }
    // Open grids keep their columns but must not write them back on closing.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // findChildren returns descendants only, so a grid that is itself a top-level window has
        // to be tested separately.
        if (auto* grid = qobject_cast<DataGrid*>(top))
            grid->forgetStoredLayout();
        for (DataGrid* grid : top->findChildren<DataGrid*>())
            grid->forgetStoredLayout();
    }
    ShowMessage(QStringLiteral("恢复成功！"), QStringLiteral("提示"), MsgIcon::Information);
}

// ---- the main window's shell ----

void TFrmMain::buildShell()
{
    // The shell is put together once. Positions and enabled states set below are provisional:
    // ApplyShellRights goes over them, reaching tagged widgets by their property and the top bar
    // and navigation through BtnTop, LabTop and NavButtons, which are filled here.
    BuildMainMenu(this);

    // Top bar: slots 1 to 8, help, exit; placed by ApplyShellRights.
    const QPixmap topLeave = AppImage(QStringLiteral("top_leave.png"));
    const QPixmap topEnter = AppImage(QStringLiteral("top_enter.png"));
    const QPixmap topDisable = AppImage(QStringLiteral("top_disable.png"));
    const QColor topColour(47, 111, 166);
    for (int i = 0; i < int(std::size(TopButtonTable)); ++i) {
        const ShellButtonDef& def = TopButtonTable[i];
        auto* button = new TBtnImage(RzPanel1);
        // Top buttons get no Tag; ApplyShellRights places and hides them by their position in the
        // table instead.
        button->setObjectName(QStringLiteral("BtnTop%1").arg(i + 1));
        button->setToolTip(def.captionText());
        QIcon icon = FunctionIcon(buttonKey(def));
        // Draws a substitute, so the three plates below have something to carry even when the
        // theme lacks the icon.
        if (icon.isNull())
            icon = QIcon(glyphPicture({32, 32}, def.captionText(), topColour, false));
        // Under the mouse the icon grows from 32 to 34 pixels and the plate gets an outline.
        setPictures(button, plateWithIcon(topLeave, icon, 32, false, false),
                    outlinedPicture(plateWithIcon(topLeave, icon, 34, false, false)),
                    plateWithIcon(topDisable, icon, 32, false, true));
        // Shown for the button whose form is in front; MarkCurrentTopButton switches it on.
        button->setXCurrentPicture(plateWithIcon(topEnter, icon, 32, false, false));
        // With a step of 70 the buttons start at 238, 308, 378 and so on.
        button->move(238 + i * TopButtonStep, 4);
        button->setPEnable(buttonAvailable(def));
        const QString path = def.itemPath();
        const int code = def.code;
        connect(button, &QAbstractButton::clicked, this, [path, code, this] { runButton(path, code, this); });
        auto* caption = new QLabel(def.captionText(), RzPanel1);
        caption->setObjectName(QStringLiteral("LabTop%1").arg(i + 1));
        caption->setAlignment(Qt::AlignCenter);
        // The caption is 70 wide and starts 7 to the left, which centres it under a button 56
        // wide.
        caption->setGeometry(button->x() - 7, 50, 70, 16);
        BtnTop[i] = button;
        LabTop[i] = caption;
    }

    // The decoration is background: on a narrow window the buttons stand over it.
    if (auto* decoration = RzPanel1->findChild<QLabel*>(QStringLiteral("ImageTopRight")))
        decoration->lower();

    // Navigation column and module pages.
    const QPixmap navLeave = AppImage(QStringLiteral("nav_leave.png"));
    const QPixmap navEnter = AppImage(QStringLiteral("nav_enter.png"));
    const QPixmap navDisable = AppImage(QStringLiteral("nav_disable.png"));
    for (const ModulePageDef& page : Pages) {
        auto* nav = new TBtnImage(PanelNav);
        nav->setObjectName(QString::fromLatin1(page.navButton));
        nav->setText(QString::fromUtf8(page.caption));
        // A page number from 0 to 11, below the limit for right codes, so the rights step leaves
        // these buttons to PlaceNavButton.
        nav->setProperty(TagProperty, page.index);
        const QIcon icon = FunctionIcon(QString::fromUtf8(page.caption));
        // The disabled plate carries the icon in its normal colours, because a disabled navigation
        // button marks the page shown and not one that is out of reach.
        setPictures(nav, plateWithIcon(navLeave, icon, 22, true, false), plateWithIcon(navEnter, icon, 22, true, false),
                    plateWithIcon(navDisable, icon, 22, true, false));
        // All start at the same height; ApplyShellRights stacks them.
        nav->move((PanelNav->width() - nav->width()) / 2, 8);
        const int index = page.index;
        connect(nav, &QAbstractButton::clicked, this, [this, index] {
            // The page must change first, as BuildQuickToolbar reads the current index.
            PageMain->setCurrentIndex(index);
            BuildQuickToolbar();
        });
        NavButtons[page.index] = nav;
        if (page.index == 0)
            continue;  // the dashboard is page 0

        auto* sheet = new QWidget(PageMain);
        // The name also serves as the selector in the style sheet below, which keeps the gradient
        // off the buttons and labels on the sheet.
        sheet->setObjectName(QStringLiteral("PageModule%1").arg(page.index));
        sheet->setAttribute(Qt::WA_StyledBackground);
        // One background for every page.
        sheet->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                                            "stop:0 #F7FBFF, stop:1 #D6E6F5); }")
                                 .arg(sheet->objectName()));
        auto* panel = new QWidget(sheet);
        panel->setObjectName(QString::fromLatin1(page.panel));
        std::vector<const ShellButtonDef*> buttons;
        for (const ShellButtonDef& def : PageButtonTable)
            if (def.page == page.index)
                buttons.push_back(&def);
        // Four columns when the buttons fill them evenly, otherwise three: 8 buttons make 4 by 2,
        // 9 make 3 by 3 and 6 make 3 by 2.
        const int columns = buttons.size() % 4 == 0 ? 4 : 3;
        constexpr int CellWidth = 100, CellHeight = 96;
        for (int i = 0; i < int(buttons.size()); ++i) {
            const ShellButtonDef& def = *buttons[i];
            const int x = (i % columns) * CellWidth, y = (i / columns) * CellHeight;
            auto* button = new TBtnImage(panel);
            button->setObjectName(QStringLiteral("BtnPage%1_%2").arg(page.index).arg(i + 1));
            button->setToolTip(def.captionText());
            // The tag lets ApplyShellRights disable the button by its own code; the test below
            // looks only at the item it opens.
            button->setProperty(TagProperty, def.code);
            const QColor colour = pageColour(page.index);
            const QString key = buttonKey(def);
            button->setProperty("FunctionKey", key);
            // The lighter colour under the mouse shows only on drawn pictures; theme icons differ
            // there by the plate alone.
            setPictures(button, functionPicture(key, def.captionText(), 64, colour, false),
                        hoverPicture(functionPicture(key, def.captionText(), 64, colour.lighter(115), false)),
                        functionPicture(key, def.captionText(), 64, colour, true));
            button->move(x + (CellWidth - 64) / 2, y + 4);
            button->setPEnable(buttonAvailable(def));
            const QString path = def.itemPath();
            const int code = def.code;
            connect(button, &QAbstractButton::clicked, this, [path, code, this] { runButton(path, code, this); });
            auto* caption = new QLabel(def.captionText(), panel);
            caption->setObjectName(QStringLiteral("LabPage%1_%2").arg(page.index).arg(i + 1));
            caption->setAlignment(Qt::AlignCenter);
            caption->setGeometry(x, y + 70, CellWidth, 18);
        }
        // Rounds up, so a line that is only partly filled still gets its height: 9 buttons in 3
        // columns give (9 + 2) / 3 = 3.
        const int rows = (int(buttons.size()) + columns - 1) / columns;
        // The children are placed by hand, so the panel has no layout to size it;
        // LayoutModulePages needs this size to centre it.
        panel->setFixedSize(columns * CellWidth, rows * CellHeight);
        PagePanels[page.index] = panel;
        PageMain->addWidget(sheet);
    }
    // The window watches both widgets for resizes; see eventFilter.
    PageMain->installEventFilter(this);
    PanelNav->installEventFilter(this);

    // Right column: six shortcuts above the quick-report panel.
    auto* right = qobject_cast<QVBoxLayout*>(PanelRight->layout());
    for (int i = 0; i < int(std::size(ShortcutTable)); ++i) {
        const ShellButtonDef& def = ShortcutTable[i];
        auto* button = new QToolButton(PanelRight);
        button->setObjectName(QStringLiteral("TBShortcut%1").arg(i + 1));
        button->setText(def.captionText());
        button->setProperty(TagProperty, def.code);
        button->setAutoRaise(true);
        button->setIcon(FunctionIcon(buttonKey(def)));
        button->setIconSize({20, 20});
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setEnabled(buttonAvailable(def));
        const QString path = def.itemPath();
        const int code = def.code;
        connect(button, &QToolButton::clicked, this, [path, code, this] { runButton(path, code, this); });
        // Inserting at i puts the shortcuts in table order ahead of what the column already holds.
        right->insertWidget(i, button);
    }
    auto* quick = new QVBoxLayout(PanelQuick);
    quick->setContentsMargins(4, 4, 4, 4);
    auto* quickTitle = new QLabel(QStringLiteral("快捷报表"), PanelQuick);
    quickTitle->setObjectName(QStringLiteral("LabQuick"));
    quick->addWidget(quickTitle);
    // A fixed set of buttons that BuildQuickToolbar fills anew for each page.
    for (int i = 0; i < QuickButtonCount; ++i) {
        auto* button = new QToolButton(PanelQuick);
        button->setObjectName(QStringLiteral("TBPr%1").arg(i + 1));
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Captures the slot and not a path. The item and code are read at the click, so refilling
        // a slot needs no new connection.
        connect(button, &QToolButton::clicked, this, [this, i] { runButton(m_quickItems[i], m_quickCodes[i], this); });
        quick->addWidget(button);
        TBPr[i] = button;
    }
    quick->addStretch(1);
}

// Only reacts to the resizes and passes every event on to the base class, so neither widget loses
// one.
bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PageMain && event->type() == QEvent::Resize)
        LayoutModulePages();
    // The column narrows by its scroll bar when it scrolls: keep the buttons centred.
    if (watched == PanelNav && event->type() == QEvent::Resize)
        for (TBtnImage* nav : NavButtons)
            nav->move((PanelNav->width() - nav->width()) / 2, nav->y());
    return QMainWindow::eventFilter(watched, event);
}

// Shows or hides one slot and places the one to its right. From 238 with a step of 70, the next
// goes to 308 if the right is held and to 238 if not, closing the gap. Each call relies on the
// position set by the one before, so the slots must be done from left to right.
void TFrmMain::PlaceTopButton(QWidget* button, QWidget* next, QWidget* caption, int code, QWidget* nextCaption)
{
    const bool held = HasRight(code);
    button->setVisible(held);
    caption->setVisible(held);
    // The last slot has neither a next button nor a next caption.
    if (!next)
        return;
    if (held) {
        next->move(button->x() + TopButtonStep, next->y());
        nextCaption->move(caption->x() + TopCaptionStep, nextCaption->y());
    } else {
        next->move(button->x(), next->y());
        nextCaption->move(caption->x(), nextCaption->y());
    }
}

// Does for the navigation column what PlaceTopButton does for the top bar, downwards. Either code
// is enough to show the button; a second code of 0 means there is none.
void TFrmMain::PlaceNavButton(QWidget* button, QWidget* next, int code, int code2)
{
    // Estimates the column's height as if the window filled the screen, takes off 400 and shares
    // the rest among 11 gaps. A column of 560 in a window as high as its screen gives 160 / 11 =
    // 14. Without a screen the window's own height stands in and cancels out.
    int g = (ScrollNav->height() + (screen() ? screen()->geometry().height() : height()) - height() - 400) / 11;
    if (g <= 10)
        g = 11;
    // The gap ends up between 11 and 15: a result of 9 was raised to 11 above, and 43 is cut to 15
    // here.
    const int gap = g < 16 ? g : 15;
    const bool held = HasRight(code) || (code2 != 0 && HasRight(code2));
    button->setVisible(held);
    button->move((PanelNav->width() - button->width()) / 2, button->y());
    // A hidden button hands its own place to the next one, so its y must already be set.
    if (next)
        next->move(next->x(), held ? button->y() + button->height() + gap : button->y());
}

// Opens the lowest page number whose button is shown, or the system page when there is none.
void TFrmMain::SelectFirstModulePage()
{
    int first = SystemPage;
    // isHidden() tells whether the button itself was hidden, so the test also works before the
    // window is on screen, when isVisible() would be false for all of them.
    for (int page = 0; page < SystemPage; ++page)
        if (!NavButtons[page]->isHidden()) {
            first = page;
            break;
        }
    PageMain->setCurrentIndex(first);
    // Called even if the index did not change, because the report buttons and the page mark may
    // still be unset.
    BuildQuickToolbar();
}

// Fits the built shell to the operator who is logged in, so DM_data and the widgets of buildShell
// must exist. The order matters: the general pass by tag first, then the positions, and the choice
// of page last, since it depends on which navigation buttons are hidden.
void TFrmMain::ApplyShellRights()
{
    TopButtonStep = 70;
    TopCaptionStep = 70;

    // Missing rights hide items and switch buttons off; nothing is shown or
    // enabled here.
    for (QObject* object : findChildren<QObject*>()) {
        const int code = tagOf(object);
        if (code <= 99 || HasRight(code))
            continue;
        // Menu items disappear, while buttons stay in place and go grey so that the pages keep
        // their pattern.
        if (auto* action = qobject_cast<QAction*>(object))
            action->setVisible(false);
        else if (auto* image = qobject_cast<TBtnImage*>(object))
            image->setPEnable(false);
        else if (auto* tool = qobject_cast<QToolButton*>(object))
            tool->setEnabled(false);
    }

    for (int i = 0; i < TopSlotCount; ++i)
        PlaceTopButton(BtnTop[i], i + 1 < TopSlotCount ? BtnTop[i + 1] : nullptr, LabTop[i],
                       TopButtonTable[i].code, i + 1 < TopSlotCount ? LabTop[i + 1] : nullptr);
    for (int i = TopSlotCount; i < int(std::size(TopButtonTable)); ++i) {
        // These entries need no right; each stands one step after the button before it.
        BtnTop[i]->move(BtnTop[i - 1]->x() + TopButtonStep, BtnTop[i]->y());
        LabTop[i]->move(LabTop[i - 1]->x() + TopCaptionStep, LabTop[i]->y());
        BtnTop[i]->show();
        LabTop[i]->show();
    }

    // Comes after the pass by tag, which may just have hidden this item.
    if (isMasterOperator(DM_data->LoginUserID))
        if (QAction* power = MainMenuAction(this, QStringLiteral("基础设置/权限分配")))
            power->setVisible(true);

    // Anchors the chain: PlaceNavButton sets the height of the next button but not of the one it
    // is given.
    NavButtons[NavOrder[0]]->move(NavButtons[NavOrder[0]]->x(), 8);
    // Stops one short, so the last button is placed by its predecessor and its own code is not
    // tested.
    for (int i = 0; i + 1 < int(std::size(NavOrder)); ++i)
        PlaceNavButton(NavButtons[NavOrder[i]], NavButtons[NavOrder[i + 1]], Pages[NavOrder[i]].code, 0);
    NavButtons[SystemPage]->show();
    // The column is as tall as its buttons: lower screens scroll to the last.
    TBtnImage* last = NavButtons[NavOrder[std::size(NavOrder) - 1]];
    // It was only ever the next button in the loop, which sets its height but leaves its x alone.
    last->move((PanelNav->width() - last->width()) / 2, last->y());
    // The 8 matches the margin above the first button.
    PanelNav->setMinimumHeight(last->y() + last->height() + 8);
    SelectFirstModulePage();
}

// Marks a top button when the form in front is of the class its menu item opens.
void TFrmMain::MarkCurrentTopButton()
{
    const ModuleForm* form = RzPageControl1->currentForm();
    const QString shown = form ? QString::fromLatin1(form->metaObject()->className()) : QString();
    for (int i = 0; i < int(std::size(TopButtonTable)); ++i) {
        const MenuItemDef* item = FindMenuItem(TopButtonTable[i].itemPath());
        const QString opens = item ? Openers::dockedClass(item->targetKey()) : QString();
        // With no form open `shown` is empty, and so is `opens` for an item that was not found;
        // without the first test the two would match and mark the button.
        BtnTop[i]->setCurrent(!shown.isEmpty() && opens == shown);
    }
}

// Refreshes the report column and centres the button panels in the page area: a panel 400 wide in
// an area of 1000 gets x = 300. It handles every page and not just the one shown, so a later page
// change needs no new layout.
void TFrmMain::LayoutModulePages()
{
    BuildQuickToolbar();
    const QSize area = PageMain->size();
    for (QWidget* panel : PagePanels)
        if (panel)
            panel->move((area.width() - panel->width()) / 2, (area.height() - panel->height()) / 2);
}

// Fills the report buttons for the current page and updates the navigation mark. It can be
// repeated at will, as it sets each slot either to a report or to hidden.
void TFrmMain::BuildQuickToolbar()
{
    const int page = PageMain->currentIndex();
    // The report table has entries for pages 1 to 9 only; on the others the whole panel is hidden.
    const bool reports = page >= 1 && page <= 9;
    PanelQuick->setVisible(reports);
    int slot = 0;
    if (reports)
        for (const ShellButtonDef& def : QuickButtonTable) {
            // Reports beyond the number of slots are left out.
            if (def.page != page || slot >= QuickButtonCount)
                continue;
            QToolButton* button = TBPr[slot];
            button->setText(def.captionText());
            // The right is tested here because these buttons carry no Tag for ApplyShellRights to
            // find.
            button->setEnabled(HasRight(def.code) && buttonAvailable(def));
            button->show();
            // Caption, item and code of a slot must change together, since the click handler reads
            // these two.
            m_quickItems[slot] = def.itemPath();
            m_quickCodes[slot] = def.code;
            ++slot;
        }
    // Hides the slots this page does not use and drops what an earlier page left in them.
    for (; slot < QuickButtonCount; ++slot) {
        TBPr[slot]->hide();
        m_quickItems[slot].clear();
        m_quickCodes[slot] = 0;
    }
    // The button of the page shown is the disabled one: it takes no click, and its disabled
    // picture is the mark.
    for (int i = 0; i < ModulePageCount; ++i)
        NavButtons[i]->setPEnable(i != page);
}
