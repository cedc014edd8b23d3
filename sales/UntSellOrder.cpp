#include "sales/UntSellOrder.h"

#include "masterdata/UntDiqu.h"
#include "masterdata/UntPickers.h"
#include "sales/UntSellOrderDetail.h"

#include <QLineEdit>

namespace {
OrderHeaderPickers HeaderPickers()
{
    OrderHeaderPickers p;
    p.store = [](QComboBox* combo) { SelectStore(combo); };
    p.partner = [](QComboBox* combo, int kind) { SelectPartner(combo, kind); };
    p.department = [](QComboBox* combo) { SelectDepartment(combo); };
    p.person = [](QComboBox* combo, int role, int department) { SelectPerson(combo, role, department); };
    p.region = [](QLineEdit* edit) { DropDownRegion(edit, edit->width()); };
    return p;
}
} // namespace

TFrmSellOrder::TFrmSellOrder(QWidget* parent)
    : TFrmOrderEntry(odSalesOrder, QStringLiteral("DBGrid1_SellOrderKd"), HeaderPickers(), parent)
{
    setObjectName(QStringLiteral("FrmSellOrder"));
    setLineEditor([](int goodsCode, int storeId, const QString& state, DocumentLines& lines) {
        EditSalesOrderLine(goodsCode, storeId, state, lines);
    });
}

TFrmSellOrder* CreateSalesOrderEntry(int key, int editOnOpen)
{
    auto* form = new TFrmSellOrder;
    form->setDocumentKey(key);
    form->setEditMode(editOnOpen);
    return form;
}

void ShowSalesOrderEntry(int key, int editOnOpen, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateSalesOrderEntry(key, editOnOpen), nullptr);
}
