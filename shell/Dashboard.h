#pragma once

#include <QString>

// The reminder rows of the dashboard (page 0 of PageMain): the text around
// the counter and the 提醒管理 item that its [查看] acts as.
struct DashboardRowDef
{
    const char* before;    // text before the counter
    const char* after;     // text after it
    const char* menuPath;  // the item [查看] runs
};

// Row r (1 to 24).
const DashboardRowDef& DashboardRow(int r);
