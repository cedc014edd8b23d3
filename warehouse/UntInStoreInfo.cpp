#include "warehouse/UntInStoreInfo.h"

#include "core/DocumentLines.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/UntStoreInDetail.h"
#include "widgets/FormSkin.h"

namespace {
OneRowHeaderSpec receiptHeader()
{
    OneRowHeaderSpec h;
    h.partnerLabel = QStringLiteral("供 应 商");
    h.partnerPickerKind = 0;
    h.partnerFilter = QStringLiteral(" and LeixingFlag = 0");
    h.partnerScope = PartnerKinds::Suppliers;
    h.receivingPersonShown = false;
    return h;
}
} // namespace

DocumentEntryConfig TFrmInStoreInfo::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdOtherReceipt, QStringLiteral("DBGrid1_InStoreInfoKd"), 0);
    c.enterRemark = QStringLiteral("进入其他入库单");
    return c;
}

TFrmInStoreInfo::TFrmInStoreInfo(QWidget* parent)
    : TFrmOneRowStockEntry(entryConfig(), receiptHeader(),
                           [](QSqlDatabase db, int document) { return RenderStockDocument(db, document, QStringLiteral("其他入库单")); },
                           parent)
{
    setObjectName(QStringLiteral("FrmInStoreInfo"));
    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        EditOtherReceiptLine(goods, store, state, lines);
    });
    ApplyFormSkin(this);
    resize(1000, 620);
}

TFrmInStoreInfo* CreateOtherStockReceipt(int key, int editMode, int fromOther)
{
    auto* form = new TFrmInStoreInfo;
    form->setDocumentKey(key);
    form->setEditMode(editMode);
    form->setOpenedFromOtherForm(fromOther != 0);
    return form;
}

void ShowOtherStockReceipt(int key, int editMode, int fromOther)
{
    // ModalHost marks it opened from another form whatever fromOther says
    ModalHost::exec(CreateOtherStockReceipt(key, editMode, fromOther), nullptr);
}
