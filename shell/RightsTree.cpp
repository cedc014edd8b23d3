/*
 * Builds the tree of known rights from the main menu, the shell buttons and a fixed table, and
 * writes it out as an SQL seed for PowerQX. Rows are added in that order and the first row for a
 * code wins, so a button sharing a menu item's code adds nothing. Each row's path is made from its
 * parent's, which is why parents have to come first.
 */
#include "shell/RightsTree.h"

#include "shell/MainShell.h"
#include "shell/MenuItems.h"

#include <QHash>

namespace {
struct ExtraRight
{
    // Must be nonzero and not yet taken by a menu item or button, or the entry is skipped.
    int code;
    // Either 0 for a top-level right or a code that already has a row, from the menu, the buttons
    // or an earlier entry here.
    int parent;
    const char* name;
};

// Rights that forms and lists test without a menu item of their own.
constexpr ExtraRight ExtraRights[] = {
    {104010, 0, "通用权限"},
    {104020, 104010, "数据导出"},
    {104030, 104010, "查看成本价"},
    {104040, 104010, "修改基础资料"},
    {104050, 104010, "删除基础资料"},
    {104060, 104010, "只看本人单据"},

    {800102, 800100, "删除"},
    {800103, 800100, "打印"},
    {800104, 800100, "审核"},
    {800202, 800200, "删除"},
    {800203, 800200, "打印"},
    {800204, 800200, "审核"},
    {800302, 800300, "删除"},
    {800303, 800300, "打印"},
    {800304, 800300, "审核"},
    {800402, 800400, "删除"},
    {800403, 800400, "打印"},
    {800404, 800400, "审核"},
    {800502, 800500, "特权打印"},
    {800503, 800500, "单据详情"},

    {920702, 920700, "安装售后未回访"},

    {150910, 150000, "只看本人服务单"},
    {150201, 150200, "编辑报装信息"},
    {150202, 150200, "增删服务人员"},
    {150203, 150200, "编辑费用"},
    {150204, 150200, "编辑处理信息"},
    {150206, 150200, "短信"},
    {150207, 150200, "图片管理"},
    {150208, 150200, "来电记录"},
    {150209, 150200, "打印"},
    {150210, 150200, "收款处理"},
    {150211, 150200, "审核"},
    {150212, 150200, "反审核"},
    {150213, 150200, "改动记录"},
    {150214, 150200, "备用权限"},
    {150215, 150200, "锁定后修改"},
    {150301, 150300, "编辑报修信息"},
    {150302, 150300, "增删服务人员"},
    {150303, 150300, "编辑费用"},
    {150304, 150300, "编辑处理信息"},
    {150306, 150300, "短信"},
    {150307, 150300, "图片管理"},
    {150308, 150300, "来电记录"},
    {150309, 150300, "打印"},
    {150310, 150300, "收款处理"},
    {150311, 150300, "审核"},
    {150312, 150300, "反审核"},
    {150313, 150300, "改动记录"},
    {150314, 150300, "备用权限"},
    {150315, 150300, "锁定后修改"},
    {150400, 150300, "信息跟踪"},
    {400201, 400200, "新增"},
    {400202, 400200, "查看修改"},
    {400203, 400200, "恢复"},
    {400204, 400200, "打印"},
};

// The code of the nearest coded submenu above a menu path; 0 at the top.
int enclosingCode(QString path)
{
    // For "A/B/C" this tries "A/B", then "A". Items that are not found or have code 0 are passed
    // over, so their children attach to the next coded level.
    while (path.contains(QLatin1Char('/'))) {
        path = path.section(QLatin1Char('/'), 0, -2);
        if (const MenuItemDef* item = FindMenuItem(path); item && item->code != 0)
            return item->code;
    }
    return 0;
}
} // namespace

QList<RightNode> KnownRights()
{
    QList<RightNode> rows;
    QHash<int, int> index;  // code → row
    auto add = [&](int code, int parent, const QString& name) {
        if (code == 0 || index.contains(code))
            return;
        // Paths start and end with a comma: 104010 gets ",104010," and its child 104020 gets
        // ",104010,104020,". The parent needs a row by now, because the lookup gives 0 for an
        // unknown code, which is also the index of the first row.
        const QString parentPaths = parent ? rows[index.value(parent)].paths : QStringLiteral(",");
        index.insert(code, static_cast<int>(rows.size()));
        rows.append({code, name, parent, parentPaths + QString::number(code) + QLatin1Char(',')});
    };
    for (const MenuItemDef& item : MainMenuItems())
        add(item.code, enclosingCode(item.pathText()), item.caption());
    for (auto buttons : {PageButtons(), QuickButtons(), TopButtons(), ShortcutButtons()})
        for (const ShellButtonDef& button : buttons)
            add(button.code, enclosingCode(button.itemPath()), button.captionText());
    for (const ExtraRight& right : ExtraRights)
        add(right.code, right.parent, QString::fromUtf8(right.name));
    return rows;
}

QString KnownRightsSeedSql()
{
    // PowerFlag is 0 in each row, the value the search by name in OperatorRights asks for.
    QString sql = QStringLiteral("insert into PowerQX (PowerId, PowerName, ParentPowerID, Paths, PowerFlag) values\n");
    const QList<RightNode> rows = KnownRights();
    // Quotes in a name are doubled for SQL. The texts are filled in by one arg call, so a percent
    // sign in a name is not taken for a placeholder. The last row gets no comma.
    for (qsizetype i = 0; i < rows.size(); ++i)
        sql += QStringLiteral("    (%1, '%2', %3, '%4', 0)%5\n")
                   .arg(rows[i].code)
                   .arg(QString(rows[i].name).replace(QLatin1Char('\''), QStringLiteral("''")), QString::number(rows[i].parent), rows[i].paths,
                        i + 1 < rows.size() ? QStringLiteral(",") : QStringLiteral(""));
    // Codes already in the table keep their stored name, parent and path, so the seed can be run
    // repeatedly.
    return sql + QStringLiteral("on conflict (PowerId) do nothing;\n");
}
