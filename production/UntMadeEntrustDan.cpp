#include "production/UntMadeEntrustDan.h"

#include "widgets/ModuleForm.h"

namespace {
// No step progress, dispatch or safety inspection is kept for an outsourced
// order.
QList<OrderPage> outsourcingPages()
{
    QList<OrderPage> pages = AllOrderPages();
    for (OrderPage dropped : {OrderPage::Steps, OrderPage::Dispatch, OrderPage::SafetyInspections})
        pages.removeAll(dropped);
    return pages;
}
} // namespace

TFrmMadeEntrustDan::TFrmMadeEntrustDan(QWidget* parent)
    : TFrmMadeOrderEntry(moOutsourcingOrder, QStringLiteral("DBGrid1_MadeEntrustDanKd"), OrderEntryPickers(),
                         outsourcingPages(), parent)
{
    setObjectName(QStringLiteral("FrmMadeEntrustDan"));
}

TFrmMadeEntrustDan* CreateOutsourcingOrderEntry(int key, int editOnOpen)
{
    return TFrmMadeOrderEntry::create<TFrmMadeEntrustDan>(key, editOnOpen);
}

void ShowOutsourcingOrder(int key, int editOnOpen, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateOutsourcingOrderEntry(key, editOnOpen), nullptr);
}
