/*
 * Builds the price adjustment form and turns its single grid into the two line lists that a save
 * needs. The constructor creates and binds the header fields, sets EditPriceAdjustLine as the line
 * editor and fills the combos. On saving, saveAndPrintDocument calls document(), which writes each
 * grid line once at its old price and once at its new one, and hands the result to the service
 * together with the print renderer.
 */
#include "warehouse/UntStoreTiaojiaInfo.h"

#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/UntStoreTiaojiaDetail.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DocumentEntryConfig TFrmStoreTiaojiaInfo::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdStockPriceAdjust, QStringLiteral("DBGrid1_StoreTiaojiaInfoKd"), {});
    c.singleNewDocument = true;
    // One grid row carries both sides of the adjustment: SalePrice and Moneys are the old figures,
    // InSalePrice and InMoneys the new ones.
    c.columns = {{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 90},
                 {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 80},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 130},
                 {QStringLiteral("Model"), QStringLiteral("型号"), 70},
                 {QStringLiteral("Style"), QStringLiteral("规格"), 70},
                 {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("Amount"), QStringLiteral("数量"), 60},
                 {QStringLiteral("GoodsState"), QStringLiteral("商品状态"), 60},
                 {QStringLiteral("SalePrice"), QStringLiteral("原价"), 70},
                 {QStringLiteral("Moneys"), QStringLiteral("原金额"), 80},
                 {QStringLiteral("InSalePrice"), QStringLiteral("新价"), 70},
                 {QStringLiteral("InMoneys"), QStringLiteral("新金额"), 80},
                 {QStringLiteral("Notes"), QStringLiteral("说明"), 160}};
    return c;
}

TFrmStoreTiaojiaInfo::TFrmStoreTiaojiaInfo(QWidget* parent)
    : TFrmStockDocumentEntry(entryConfig(), [](QSqlDatabase db, int outKey) { return RenderPriceAdjustment(db, outKey); },
                             parent)
{
    setObjectName(QStringLiteral("FrmStoreTiaojiaInfo"));
    CMBStore = storeField("CMBStore", "BtnStore", QStringLiteral("StoreID"), &BtnStore);
    CMBSellMan = personField("CMBSellMan", "BtnSellMan", QStringLiteral("SellMan"), 3, &BtnSellMan);
    requireList(CMBSellMan, PersonsList(QStringLiteral("责任人")));
    CMBDepartID = departmentField("CMBDepartID", "BtnDepart", &BtnDepart);
    CMBClient = headerCombo("CMBClient");
    BtnClient = headerPicker("BtnClient");
    connect(BtnClient, &QPushButton::clicked, this, [this] { SelectPartner(CMBClient, 0); });
    bindHeader({QStringLiteral("ClientID"), CMBClient, HeaderBinding::Id, BtnClient});
    EdtNote = headerEdit("EdtNote");
    bindHeader({QStringLiteral("Note"), EdtNote});

    addHeaderField(0, 2, QStringLiteral("调整库房"), withPicker(CMBStore, BtnStore));
    addHeaderField(0, 3, QStringLiteral("责 任 人"), withPicker(CMBSellMan, BtnSellMan));
    addHeaderField(1, 0, QStringLiteral("部    门"), withPicker(CMBDepartID, BtnDepart));
    addHeaderField(1, 1, QStringLiteral("往来单位"), withPicker(CMBClient, BtnClient));
    addHeaderField(2, 0, QStringLiteral("备注"), EdtNote, 4);

    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        EditPriceAdjustLine(goods, store, state, lines);
    });
    // its status bar: count, quantity and the difference, nothing more
    for (QLabel* l : {LblInMoney, LblMaker, LblState})
        l->hide();
    // The fills share one try block, so the first QueryError skips the combos after it; the error
    // is logged and the form still opens.
    try {
        FillScopedCombo(CMBStore, sckStores);
        FillScopedCombo(CMBClient, sckPartners, {}, QStringLiteral(" and LeixingFlag = 0"));
        FillScopedCombo(CMBDepartID, sckDepartments);
        FillPersonCombo(CMBSellMan, 3);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmStoreTiaojiaInfo"), QStringLiteral("fillCombos"));
    }
    showTotals();
    ApplyFormSkin(this);
    resize(1100, 620);
}

// The difference is new minus old, so a markdown shows as negative: totals of 50 old and 45 new
// give -5.00.
void TFrmStoreTiaojiaInfo::showTotals()
{
    const DocumentLines& l = lines();
    LblCount->setText(QStringLiteral("合计：%1").arg(l.count()));
    LblAmount->setText(QStringLiteral("数量：") + l.totalAmount().toShortString());
    LblMoney->setText(QStringLiteral("金额差异(新价-原价)：") + (l.totalInMoneys() - l.totalMoneys()).toString(2));
}

// The goods leave and re-enter the same store, hence inStoreId is a copy of storeId. The out list
// is cleared before it is rebuilt, so lines supplied by the base version cannot appear twice. A
// line with salePrice 5 and inSalePrice 4.5 yields an out line at 5 and an in line at 4.5; the
// lines in the grid are not changed, as the loop works on copies.
StockDocument TFrmStoreTiaojiaInfo::document(int key) const
{
    StockDocument doc = TFrmStockDocumentEntry::document(key);
    doc.inStoreId = doc.storeId;
    doc.lines.clear();
    for (const DocumentLine& l : lines(0).lines()) {
        doc.lines << l;
        DocumentLine in = l;
        in.salePrice = l.inSalePrice;
        doc.inLines << in;
    }
    return doc;
}

// Saving and printing go through one service call, which receives this class's document() with
// both line lists.
StepOutcome TFrmStoreTiaojiaInfo::saveAndPrintDocument(int key, const PrintOutput& output)
{
    return service().save(document(key), render(), output);
}
