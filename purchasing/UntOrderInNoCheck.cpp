/*
 * Configures the list of purchase plans awaiting approval from the shared order list settings. Its
 * action passes the row's plan to the approval form by the registered name, so this code needs no
 * header of that form.
 */
#include "purchasing/UntOrderInNoCheck.h"

#include "masterdata/OrderPickers.h"
#include "widgets/Openers.h"

PendingListConfig TFrmOrderInNoCheck::config()
{
    // Openers take their arguments as text, so plan 42 is sent as "42", "0", "1". The name must
    // match the registered one exactly; the compiler does not check it.
    PendingListConfig c = OrderPendingConfig({odPurchasePlan, QStringLiteral("FrmOrderInNoCheck"),
                                              QStringLiteral("采购计划未审核"),
                                              QStringLiteral("DBGrid1_OrderInNoCheckCX"),
                                              QStringLiteral("采购计划信息表")},
                                             OrderQueryPickersOf(0), [](int key) {
                                                 // (plan key, mode, modal flag)
                                                 Openers::open(QStringLiteral("ShowPurchasePlanCheck"),
                                                               {QString::number(key), QStringLiteral("0"),
                                                                QStringLiteral("1")});
                                             });
    c.queryOnShow = true;  // unlike the sales orders' list, filled as it opens
    return c;
}

TFrmOrderInNoCheck::TFrmOrderInNoCheck(QWidget* parent)
    : TFrmPendingCheckList(config(), parent)
{
}
