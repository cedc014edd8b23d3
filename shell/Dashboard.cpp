/*
 * Builds the reminder page of the main window, keeps its links in step with the operator's rights
 * and fills in its counters. The Rows table describes each reminder and the Groups table sorts the
 * row numbers into boxes. buildDashboard turns both into widgets and stores each row's counter and
 * link in Tishi and Chakan. UpdateDashboardLinks and RefreshDashboard later walk those two arrays
 * without null checks, so the page must be built before either runs. Row numbers start at 1 and
 * array indexes at 0, hence the r - 1 throughout.
 */
#include "shell/Dashboard.h"

#include "core/Common.h"
#include "core/Dashboard.h"
#include "core/DataModule.h"
#include "shell/MenuItems.h"
#include "shell/UntMain.h"
#include "widgets/AppImages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Position is the row number: entry 0 is row 1. The same index picks the counter, the link, the
// right in RemindRights and the value in the counts, so moving one entry puts a number beside the
// wrong text. A path that FindMenuItem does not know leaves its link disabled. An entry short of
// DashboardRowCount still compiles, but leaves null texts.
constexpr DashboardRowDef Rows[DashboardRowCount] = {
    {"有", "条生产到期信息", "提醒管理/生产提醒/生产到期"},
    {"有", "条需安全巡检信息", "提醒管理/生产提醒/安全巡检"},
    {"有", "条采购计划未审核", "提醒管理/待审核/采购计划单"},
    {"有", "条生产计划未审核", "提醒管理/待审核/生产计划单"},
    {"有", "条销售订单未审核", "提醒管理/待审核/销售订单"},
    {"有", "条采购入库未审核", "提醒管理/待审核/采购入库单"},
    {"有", "条销售出库未审核", "提醒管理/待审核/销售出库单"},
    {"有", "条调拨单未审核", "提醒管理/待审核/调拨单"},
    {"有", "条约定付款信息", "提醒管理/收付款/约定付款"},
    {"有", "条约定收款信息", "提醒管理/收付款/约定收款"},
    {"有", "条预约配送信息", "提醒管理/配送提醒/预约配送"},
    {"有", "条配送超时信息", "提醒管理/配送提醒/配送超时"},
    {"有", "条预约安装信息", "提醒管理/安装售后/预约安装"},
    {"有", "条未派工信息", "提醒管理/安装售后/未派工"},
    {"有", "条未完工信息", "提醒管理/安装售后/未完工"},
    {"有", "条客户生日信息", "提醒管理/生日提醒/客户生日"},
    {"有", "条员工生日信息", "提醒管理/生日提醒/员工生日"},
    {"有", "条销售未回访信息", "提醒管理/回访提醒/销售未回访"},
    {"有", "条需车辆维保信息", "提醒管理/设备车辆/车辆需保养"},
    {"有", "条需设备保养信息", "提醒管理/设备车辆/设备需保养"},
    // Rows 21 and 22 keep their own rights (920404, 920405) while the two
    // items they open carry them the other way round.
    {"有", "条分包付款信息", "提醒管理/收付款/需分包付款"},
    {"有", "条服务收款信息", "提醒管理/收付款/需服务收款"},
    {"有", "条需二次服务信息", "提醒管理/安装售后/需二次服务"},
    {"有", "条安装售后未回访", "提醒管理/回访提醒/安装售后未回访"},
};

// One box of the page: its heading, its picture and the reminder rows in it.
struct GroupDef
{
    const char* title;
    const char* icon;  // a picture of the icon theme
    // 0 for the left column, 1 for the right; it indexes the two-element `placed` in
    // buildDashboard.
    int column;
    // Row numbers from 1, shown in this order. The list only refers to its numbers, which live as
    // long as the static Groups table; a GroupDef made inside a function must not be copied out of
    // it.
    std::initializer_list<int> rows;
};

// The order gives the boxes their numbers and their place from top to bottom within a column. Each
// row from 1 to 24 has to stand here exactly once: a row left out gets no widgets, and
// UpdateDashboardLinks would then dereference a null link.
const GroupDef Groups[] = {
    {"生产提醒", "applications-engineering", 0, {1, 2}},
    {"计划订单审核", "view-calendar-tasks", 0, {3, 4, 5}},
    {"出入库审核", "document-properties", 0, {6, 7, 8}},
    {"约定收付款", "wallet-open", 0, {9, 10, 21, 22}},
    {"配送提醒", "mail-send", 1, {11, 12}},
    {"安装售后", "preferences-system", 1, {13, 14, 15, 23}},
    {"生日|回访", "view-calendar-birthday", 1, {16, 17, 18, 24}},
    {"需保养", "applications-utilities", 1, {19, 20}},
};

// Makes a flat button that looks like a text link. The style sheet names a disabled colour of its
// own because the first rule would otherwise colour a disabled link like a live one.
QToolButton* link(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { color: #1F5FA8; border: none; } "
                                    "QToolButton:disabled { color: #9AA7B4; }"));
    return b;
}
} // namespace

// There is no range check: 1 gives Rows[0], 24 the last entry, and 0 or 25 would read outside the
// table.
const DashboardRowDef& DashboardRow(int r)
{
    return Rows[r - 1];
}

void TFrmMain::buildDashboard(QWidget* page)
{
    // A low window scrolls the dashboard instead of growing.
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("ScrollShow0"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the inner widget grow with the view, so that the stretches below have spare room to
    // share out; a larger page still scrolls.
    scroll->setWidgetResizable(true);
    pageLayout->addWidget(scroll);
    auto* inner = new QWidget;
    scroll->setWidget(inner);
    auto* outer = new QVBoxLayout(inner);
    PanelShow0 = new QWidget(inner);
    PanelShow0->setObjectName(QStringLiteral("PanelShow0"));
    // With 2 below, one third of the spare height goes above the panel: of 300 pixels, 100 above
    // and 200 below.
    outer->addStretch(1);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(PanelShow0);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(2);

    auto* grid = new QGridLayout(PanelShow0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(12);
    int placed[2] = {0, 0};
    int groupNo = 0;
    for (const GroupDef& g : Groups) {
        auto* box = new QGroupBox(QString::fromUtf8(g.title), PanelShow0);
        box->setObjectName(QStringLiteral("GroupBoxTishi%1").arg(++groupNo));
        auto* rows = new QGridLayout(box);
        auto* icon = new QToolButton(box);
        icon->setObjectName(QStringLiteral("ImageTishi%1").arg(groupNo));
        icon->setIcon(ThemeIcon(QString::fromLatin1(g.icon)));
        icon->setIconSize({32, 32});
        icon->setAutoRaise(true);
        // A button only to hold the icon; disabled, it takes no clicks.
        icon->setEnabled(false);
        // Spans all lines of the box, four for the one with rows 9, 10, 21 and 22, so the icon
        // does not stretch the first line.
        rows->addWidget(icon, 0, 0, int(g.rows.size()), 1, Qt::AlignTop);
        int line = 0;
        for (int r : g.rows) {
            const DashboardRowDef& def = Rows[r - 1];
            // Two digits, so row 3 gives Tishi03, Chakan03 and Shuaxin03.
            const QString n = QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
            auto* text = new QHBoxLayout;
            text->setSpacing(0);
            text->addWidget(new QLabel(QString::fromUtf8(def.before), box));
            auto* counter = new QLabel(QStringLiteral("0"), box);
            counter->setObjectName(QStringLiteral("Tishi") + n);
            counter->setAlignment(Qt::AlignCenter);
            counter->setMinimumWidth(48);
            counter->setStyleSheet(QStringLiteral("color: #C0392B; font-weight: bold;"));
            text->addWidget(counter);
            text->addWidget(new QLabel(QString::fromUtf8(def.after), box));
            text->addStretch(1);
            rows->addLayout(text, line, 1);
            QToolButton* view = link(QStringLiteral("Chakan") + n, QStringLiteral("[查看]"), box);
            const QString path = QString::fromUtf8(def.menuPath);
            // The path is captured by value because the handler outlives this loop.
            connect(view, &QToolButton::clicked, this, [path] { RunMenuItem(path); });
            rows->addWidget(view, line, 2);
            QToolButton* refresh = link(QStringLiteral("Shuaxin") + n, QStringLiteral("[刷新]"), box);
            // Any refresh link reloads all the counters, not just the one beside it.
            connect(refresh, &QToolButton::clicked, this, &TFrmMain::RefreshDashboard);
            rows->addWidget(refresh, line, 3);
            // Stored by row number, not by place on the page: row 21 is the third line of its box
            // but goes to index 20.
            Tishi[size_t(r - 1)] = counter;
            Chakan[size_t(r - 1)] = view;
            ++line;
        }
        grid->addWidget(box, placed[g.column]++, g.column);
    }
    // Comes last, as it touches the links of all the rows.
    UpdateDashboardLinks();
}

// Sets each link afresh in both directions, so it can be called again after the rights change.
void TFrmMain::UpdateDashboardLinks()
{
    if (!DM_data)
        return;
    for (int r = 1; r <= DashboardRowCount; ++r) {
        const MenuItemDef* item = FindMenuItem(QString::fromUtf8(Rows[r - 1].menuPath));
        // The null test of the item must stay ahead of the two calls that dereference it.
        Chakan[size_t(r - 1)]->setEnabled(DM_data->RightDashboard && DM_data->RemindRights[size_t(r - 1)] && item
                                          && MenuItemAvailable(*item) && MenuItemHeld(*item));
    }
}

// Reads all the counters with one statement, so they change together or not at all. Without the
// dashboard right the database is not asked.
void TFrmMain::RefreshDashboard()
{
    if (!DM_data || !DM_data->RightDashboard)
        return;
    const DashboardStatement statement = BuildDashboardStatement();
    DashboardCounts counts;
    QSqlError error;
    if (!ReadDashboard(DM_data->db(), statement, counts, &error)) {
        // one message; the counters keep what they show
        LogError(error, QStringLiteral("UntMain"), QStringLiteral("RefreshDashboard"), QStringLiteral("提醒信息"));
        return;
    }
    for (int r = 0; r < DashboardRowCount; ++r)
        Tishi[size_t(r)]->setText(counts[size_t(r)]);
}
