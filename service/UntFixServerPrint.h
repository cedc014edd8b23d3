#pragma once

#include <QList>

// The service sheet prints (ServiceSheets, service/ServiceSheetPrint.h) for
// the logged-in operator: the output chosen first, then the step; a failure
// shows "打印出错！" and the reason, a PDF file written is named.  Returns
// whether the sheets went out.
bool PrintServiceSheet(int key, int mode);
// The batch print of the order lists: the orders in one step, printed in
// list order.
bool PrintServiceSheets(const QList<int>& keys, int mode);
