#include "warehouse/UntStoreTiaojiaInfo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/QueryServices.h"
#include "masterdata/UntPickers.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/UntStoreTiaojiaDetail.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {} // namespace

DocumentEntryConfig TFrmStoreTiaojiaInfo::entryConfig()
{
    const StockDocTraits& t = *StockDocTraitsOf(sdStockPriceAdjust);
    DocumentEntryConfig c{t.caption, sdStockPriceAdjust, QStringLiteral("DBGrid1_StoreTiaojiaInfoKd"), 0, 0, 0, -1};
    c.singleNewDocument = true;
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

TFrmStoreTiaojiaInfo::TFrmStoreTiaojiaInfo(QWidget* parent) : TFrmDocumentEntry(entryConfig(), parent)
{
    setObjectName(QStringLiteral("FrmStoreTiaojiaInfo"));
    CMBStore = headerCombo("CMBStore");
    BtnStore = headerPicker("BtnStore");
    CMBSellMan = headerCombo("CMBSellMan", true);
    BtnSellMan = headerPicker("BtnSellMan");
    CMBDepartID = headerCombo("CMBDepartID");
    BtnDepart = headerPicker("BtnDepart");
    CMBClient = headerCombo("CMBClient");
    BtnClient = headerPicker("BtnClient");
    EdtNote = headerEdit("EdtNote", "Note");

    addHeaderField(0, 2, QStringLiteral("调整库房"), withPicker(CMBStore, BtnStore));
    addHeaderField(0, 3, QStringLiteral("责 任 人"), withPicker(CMBSellMan, BtnSellMan));
    addHeaderField(1, 0, QStringLiteral("部    门"), withPicker(CMBDepartID, BtnDepart));
    addHeaderField(1, 1, QStringLiteral("往来单位"), withPicker(CMBClient, BtnClient));
    addHeaderField(2, 0, QStringLiteral("备注"), EdtNote, 4);

    connect(BtnStore, &QPushButton::clicked, this, [this] { SelectStore(CMBStore); });
    connect(BtnSellMan, &QPushButton::clicked, this, [this] { SelectPerson(CMBSellMan, 3, chosenDepartment()); });
    connect(BtnDepart, &QPushButton::clicked, this, [this] { SelectDepartment(CMBDepartID); });
    connect(BtnClient, &QPushButton::clicked, this, [this] { SelectPartner(CMBClient, 0); });

    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        EditPriceAdjustLine(goods, store, state, lines);
    });
    // its status bar: count, quantity and the difference, nothing more
    for (QLabel* l : {LblInMoney, LblMaker, LblState})
        l->hide();
    fillCombos();
    showTotals();
    ApplyFormSkin(this);
    resize(1100, 620);
}

void TFrmStoreTiaojiaInfo::fillCombos()
{
    try {
        FillScopedCombo(CMBStore, sckStores);
        FillScopedCombo(CMBClient, sckPartners, {}, QStringLiteral(" and LeixingFlag = 0"));
        FillScopedCombo(CMBDepartID, sckDepartments);
        FillPersonCombo(CMBSellMan, 3);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmStoreTiaojiaInfo"), QStringLiteral("fillCombos"));
    }
}

int TFrmStoreTiaojiaInfo::chosenDepartment() const
{
    const int id = CMBDepartID->selectedID();
    return id > 0 ? id : -1;
}

void TFrmStoreTiaojiaInfo::showHeader(const QSqlRecord* row)
{
    Q_UNUSED(row);  // only new documents are shown
    selectId(CMBStore, 0);
    selectId(CMBDepartID, 0);
    selectId(CMBClient, 0);
    selectCode(CMBSellMan, QString());
    EdtNote->clear();
}

void TFrmStoreTiaojiaInfo::showTotals()
{
    const DocumentLines& l = lines();
    LblCount->setText(QStringLiteral("合计：%1").arg(l.count()));
    LblAmount->setText(QStringLiteral("数量：") + l.totalAmount().toShortString());
    LblMoney->setText(QStringLiteral("金额差异(新价-原价)：") + (l.totalInMoneys() - l.totalMoneys()).toString(2));
}

QList<QWidget*> TFrmStoreTiaojiaInfo::headerEditors() const
{
    return {CMBStore, BtnStore, CMBSellMan, BtnSellMan, CMBDepartID, BtnDepart, CMBClient, BtnClient, EdtNote};
}

int TFrmStoreTiaojiaInfo::storeId() const
{
    return std::max(0, CMBStore->selectedID());
}

QWidget* TFrmStoreTiaojiaInfo::storeControl() const
{
    return CMBStore;
}

void TFrmStoreTiaojiaInfo::focusRefused(const QString& message)
{
    if (message == QStringLiteral("请选择库房！"))
        CMBStore->setFocus();
    else if (message == QStringLiteral("请选择责任人！"))
        CMBSellMan->setFocus();
}

StockDocument TFrmStoreTiaojiaInfo::document() const
{
    StockDocument doc;
    doc.number = EdtInOutNo->text().trimmed();
    doc.storeId = storeId();
    doc.inStoreId = storeId();
    doc.clientId = std::max(0, CMBClient->selectedID());
    doc.departId = std::max(0, CMBDepartID->selectedID());
    doc.sellMan = CMBSellMan->selectedCode();
    doc.note = EdtNote->text();
    // the date is the server's at the save
    for (const DocumentLine& l : lines(0).lines()) {
        doc.lines << l;
        DocumentLine in = l;
        in.salePrice = l.inSalePrice;
        doc.inLines << in;
    }
    return doc;
}

StepOutcome TFrmStoreTiaojiaInfo::saveDocument(int)
{
    return StockDocumentService::ofLogin(sdStockPriceAdjust).save(document());
}

StepOutcome TFrmStoreTiaojiaInfo::saveAndPrintDocument(int, const PrintOutput& output)
{
    return StockDocumentService::ofLogin(sdStockPriceAdjust)
        .save(document(), [](QSqlDatabase db, int outKey) { return RenderPriceAdjustment(db, outKey); }, output);
}

// No print, approval or delete of its own: the save writes the document
// printed and approved.
StepOutcome TFrmStoreTiaojiaInfo::printDocument(int, const PrintOutput&)
{
    return {};
}

StepOutcome TFrmStoreTiaojiaInfo::approveDocument(int)
{
    return {};
}

StepOutcome TFrmStoreTiaojiaInfo::removeDocument(int)
{
    return {};
}
