/*
 * Supplies the installation variant of the service order form. The constructor describes the
 * variant to the base by lists of field names, and OpenInstallOrder passes the base a factory, so
 * that the shared open routine creates this class.
 */
#include "service/UntFixAnMain.h"

#include "widgets/ScopedCombo.h"

// The first list names the five fields this form does without. FixType is one of them, so it is
// missing from the second list too.
TFrmFixAnInfo::TFrmFixAnInfo(QWidget* parent)
    : TFrmServiceOrderForm(ServiceOrderVariant::Installation, QStringLiteral("安装单"),
                           {QStringLiteral("FixType"), QStringLiteral("FapiaoCode"), QStringLiteral("InitGuzhang"),
                            QStringLiteral("Chulifangan"), QStringLiteral("FenxiResult")},
                           {QStringLiteral("ServiceType"), QStringLiteral("UserName"), QStringLiteral("MobilePhone"),
                            QStringLiteral("UserTele"), QStringLiteral("UserAddress"), QStringLiteral("SPModel"),
                            QStringLiteral("GoodCode")},
                           parent)
{
    setObjectName(QStringLiteral("FrmFixAnInfo"));
}

void TFrmFixAnInfo::newOrderDefaults()
{
    // A new order starts with the first service type; without such a box nothing is set.
    if (auto* c = dict(QStringLiteral("ServiceType")))
        c->setCurrentIndex(0);
}

TFrmServiceOrderForm* OpenInstallOrder(int fixNum, DataGrid* list, const QString& phone, int callId)
{
    return TFrmServiceOrderForm::open(ServiceOrderVariant::Installation, [] { return new TFrmFixAnInfo; }, fixNum, list, phone, callId);
}
