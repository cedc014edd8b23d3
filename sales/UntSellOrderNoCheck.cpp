/*
 * Configures the shared pending list for sales orders. Approval is not done here: the row's key
 * goes to the approval form through Openers.
 */
#include "sales/UntSellOrderNoCheck.h"

#include "masterdata/OrderPickers.h"
#include "widgets/Openers.h"

// The form is opened by name with text arguments, so the compiler checks neither the name nor
// their order. Order 12 is sent as "12", "0", "1", of which ShowSalesOrderCheck ignores the last
// two.
TFrmSellOrderNoCheck::TFrmSellOrderNoCheck(QWidget* parent)
    : TFrmPendingCheckList(OrderPendingConfig({odSalesOrder, QStringLiteral("FrmSellOrderNoCheck"),
                                               QStringLiteral("销售订单未审核"),
                                               QStringLiteral("DBGrid1_SellOrderNoCheckCX"),
                                               QStringLiteral("销售订单未审核表")},
                                              OrderQueryPickersOf(1),
                                              [](int key) {
                                                  // (order key, mode, modal flag)
                                                  Openers::open(QStringLiteral("ShowSalesOrderCheck"),
                                                                {QString::number(key), QStringLiteral("0"),
                                                                 QStringLiteral("1")});
                                              }),
                           parent)
{
}
