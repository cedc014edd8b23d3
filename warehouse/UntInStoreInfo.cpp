/*
 * Sets up the entry form for other stock receipts by handing the base class its document kind,
 * supplier header, print routine and line editor; the entry work itself is left to
 * TFrmOneRowStockEntry. The two functions at the end create the form with its opening state and
 * show it modally.
 */
#include "warehouse/UntInStoreInfo.h"

#include "core/DocumentLines.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/UntStoreInDetail.h"
#include "widgets/FormSkin.h"

namespace {
// suppliers; the receiving person only kept
const OneRowHeaderSpec ReceiptHeader{QStringLiteral("供 应 商"), 0, QStringLiteral(" and LeixingFlag = 0"),
                                     PartnerKinds::Suppliers, false};
} // namespace

// Static because the constructor calls it for the base class initializer, before this object's own
// part exists.
DocumentEntryConfig TFrmInStoreInfo::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdOtherReceipt, QStringLiteral("DBGrid1_InStoreInfoKd"), {QStringLiteral("其他入库明细导入")});
    c.enterRemark = QStringLiteral("进入其他入库单");
    return c;
}

TFrmInStoreInfo::TFrmInStoreInfo(QWidget* parent)
    : TFrmOneRowStockEntry(entryConfig(), ReceiptHeader,
                           [](QSqlDatabase db, int document) { return RenderStockDocument(db, document, RegisteredStockDocTraits(sdOtherReceipt).templateName()); },
                           parent)
{
    setObjectName(QStringLiteral("FrmInStoreInfo"));
    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        EditOtherReceiptLine(goods, store, state, lines);
    });
    ApplyFormSkin(this);
    resize(1000, 620);
}

// The form has no parent, so the caller has to take charge of it. Any non-zero fromOther counts as
// opened from another form.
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
