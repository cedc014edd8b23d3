/*
 * Supplies the after-sales variant of the service order form: the constructor describes it to the
 * base, and OpenServiceOrder passes a factory to the shared open routine.
 */
#include "service/UntFixMain.h"

// The first list is empty because this variant leaves out none of the fields.
TFrmFixInfo::TFrmFixInfo(QWidget* parent)
    : TFrmServiceOrderForm(ServiceOrderVariant::AfterSales, QStringLiteral("售后单"), {},
                           {QStringLiteral("FixType"), QStringLiteral("ServiceType"), QStringLiteral("UserName"),
                            QStringLiteral("MobilePhone"), QStringLiteral("UserTele"), QStringLiteral("UserAddress"),
                            QStringLiteral("SPModel"), QStringLiteral("GoodCode")},
                           parent)
{
    setObjectName(QStringLiteral("FrmFixInfo"));
}

TFrmServiceOrderForm* OpenServiceOrder(int fixNum, DataGrid* list, const QString& phone, int callId)
{
    return TFrmServiceOrderForm::open(ServiceOrderVariant::AfterSales, [] { return new TFrmFixInfo; }, fixNum, list, phone, callId);
}
