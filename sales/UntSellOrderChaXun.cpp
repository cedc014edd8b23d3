#include "sales/UntSellOrderChaXun.h"

#include "masterdata/UntPickers.h"
#include "sales/UntSellOrder.h"
#include "widgets/ModuleForm.h"

namespace {
OrderQuerySpec SalesOrderQuery()
{
    OrderQuerySpec s;
    s.kind = odSalesOrder;
    s.objectName = QStringLiteral("FrmSellOrderChaXun");
    s.caption = QStringLiteral("销售订单查询");
    s.layoutKey = QStringLiteral("DBGrid1_SellOrderlnfoCX");
    s.exportTitle = QStringLiteral("销售订单信息表");
    s.amountPlaces = 2;
    return s;
}

OrderQueryPickers QueryPickers()
{
    OrderQueryPickers p;
    p.store = [](QComboBox* combo) { SelectStore(combo); };
    p.partner = [](QComboBox* combo) { SelectPartner(combo, 1); };
    p.department = [](QComboBox* combo) { SelectDepartment(combo); };
    p.person = [](QComboBox* combo) { SelectPerson(combo); };
    return p;
}
} // namespace

TFrmSellOrderChaXun::TFrmSellOrderChaXun(QWidget* parent)
    : TFrmOrderQuery(SalesOrderQuery(), QueryPickers(), parent)
{
    setModifier([](int key) { ShowSalesOrderEntry(key, -1, 1); });
}

QString PickSalesOrder(int mode)
{
    auto* form = new TFrmSellOrderChaXun;
    form->setPickerMode(mode);
    QString number;
    QObject::connect(form, &TFrmOrderQuery::picked, form, [&number](const QString& n) { number = n; });
    ModalHost::exec(form, nullptr);
    return number;
}
