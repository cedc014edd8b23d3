#include "warehouse/UntZucaiStoreInfo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/StatementCache.h"
#include "masterdata/UntPickers.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/UntStoreZuCaiDetail.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {
// The list: out rows not yet approved.
const QString AssemblyListCondition = QStringLiteral(" where a.InOutFlags & 5 = 1 and a.InOutType = 4");
} // namespace

DocumentEntryConfig TFrmZuCaiStoreInfo::entryConfig()
{
    const StockDocTraits& t = *StockDocTraitsOf(sdAssembly);
    DocumentEntryConfig c{t.caption, sdAssembly, QStringLiteral("DBGrid2_ZuCaiStoreInfoKd"), t.deleteRight,
                          t.printRight, t.approveRight, 3};
    LineGridSpec out;
    out.objectName = QStringLiteral("RzDBGrid2");
    out.group = QStringLiteral("出库明细");
    out.layoutKey = QStringLiteral("DBGrid2_ZuCaiStoreInfoKd");
    out.importKind = 3;
    out.exportTitle = QStringLiteral("出库明细表");
    LineGridSpec in;
    in.objectName = QStringLiteral("RzDBGrid1");
    in.group = QStringLiteral("入库明细");
    in.layoutKey = QStringLiteral("DBGrid1_ZuCaiStoreInfoKd");
    in.importKind = 4;
    in.exportTitle = QStringLiteral("入库明细表");
    c.lineGrids = {out, in};
    return c;
}

TFrmZuCaiStoreInfo::TFrmZuCaiStoreInfo(QWidget* parent)
    : TFrmStockDocumentEntry(entryConfig(),
                             [](QSqlDatabase db, int outKey) { return RenderAssembly(db, outKey); },
                             parent)
{
    setObjectName(QStringLiteral("FrmZuCaiStoreInfo"));
    RzDBGrid2 = lineGrid(OutGrid);
    RzDBGrid1 = lineGrid(InGrid);
    CMBStore = headerCombo("CMBStore");
    BtnStore = headerPicker("BtnStore");
    CMBInStore = headerCombo("CMBInStore");
    BtnInStore = headerPicker("BtnInStore");
    CMBSellMan = headerCombo("CMBSellMan", true);
    BtnSellMan = headerPicker("BtnSellMan");
    CMBDepartID = headerCombo("CMBDepartID");
    BtnDepart = headerPicker("BtnDepart");
    EdtNote = headerEdit("EdtNote", "Note");

    addHeaderField(0, 2, QStringLiteral("出库库房"), withPicker(CMBStore, BtnStore));
    addHeaderField(0, 3, QStringLiteral("入库库房"), withPicker(CMBInStore, BtnInStore));
    addHeaderField(1, 0, QStringLiteral("责 任 人"), withPicker(CMBSellMan, BtnSellMan));
    addHeaderField(1, 1, QStringLiteral("部    门"), withPicker(CMBDepartID, BtnDepart));
    addHeaderField(2, 0, QStringLiteral("备注"), EdtNote, 4);

    connect(BtnStore, &QPushButton::clicked, this, [this] { SelectStore(CMBStore); });
    connect(BtnInStore, &QPushButton::clicked, this, [this] { SelectStore(CMBInStore); });
    connect(BtnDepart, &QPushButton::clicked, this, [this] { SelectDepartment(CMBDepartID); });
    connect(BtnSellMan, &QPushButton::clicked, this, [this] { SelectPerson(CMBSellMan, 3, chosenDepartment()); });

    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        EditAssemblyLine(goods, store, state, lines);
    });
    fillCombos();
    showTotals();
    ApplyFormSkin(this);
    resize(1100, 680);
}

void TFrmZuCaiStoreInfo::fillCombos()
{
    try {
        FillScopedCombo(CMBStore, sckStores);
        FillScopedCombo(CMBInStore, sckStores);
        FillScopedCombo(CMBDepartID, sckDepartments);
        FillPersonCombo(CMBSellMan, 3);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmZuCaiStoreInfo"), QStringLiteral("fillCombos"));
    }
}

int TFrmZuCaiStoreInfo::chosenDepartment() const
{
    const int id = CMBDepartID->selectedID();
    return id > 0 ? id : -1;
}

SqlCondition TFrmZuCaiStoreInfo::listStatement() const
{
    // department scope only: the document names two stores
    SqlCondition list{documentSelect() + AssemblyListCondition + DepartScopeCondition(QStringLiteral("a")), {}};
    if (DM_data->RightOwnOnly) {
        list.sql += QStringLiteral(" and a.ZDMan = ?");
        list.values << DM_data->LoginUserID;
    }
    list.sql += QStringLiteral(" order by a.InOutRecnum");
    return list;
}

SqlCondition TFrmZuCaiStoreInfo::oneDocumentStatement() const
{
    return {documentSelect() + AssemblyListCondition + QStringLiteral(" and a.InOutNo = ?"), {m_number}};
}

void TFrmZuCaiStoreInfo::showHeader(const QSqlRecord* row)
{
    auto text = [row](const char* field) {
        return row ? row->value(QString::fromLatin1(field)).toString().trimmed() : QString();
    };
    auto id = [row](const char* field) { return row ? row->value(QString::fromLatin1(field)).toInt() : 0; };
    selectId(CMBStore, id("StoreID"));
    selectId(CMBDepartID, id("DepartID"));
    selectCode(CMBSellMan, text("SellMan"));
    EdtNote->setText(row ? row->value(QStringLiteral("Note")).toString() : QString());
    // the in row: same number, kind and the in side
    m_inKey = 0;
    int inStore = 0;
    const QString number = text("InOutNo");
    if (!number.isEmpty()) {
        QSqlError error;
        QSqlQuery* q = RunCached(DM_data->db(),
                                 QStringLiteral("select InOutRecnum, StoreID from StoreGoodsInOut where InOutNo = :no "
                                                "and InOutType = 4 and InOutFlags & 1 = 0 order by InOutRecnum limit 1"),
                                 {{QStringLiteral(":no"), number}}, &error);
        if (!q)
            LogIgnoredError(error, "TFrmZuCaiStoreInfo", QStringLiteral("showHeader"));
        else if (q->next()) {
            m_inKey = q->value(0).toInt();
            inStore = q->value(1).toInt();
        }
    }
    selectId(CMBInStore, inStore);
    if (row)
        showMakerAndState(makerName(*row), DocumentStateText(row->value(QStringLiteral("CheckDate")),
                                                                     row->value(QStringLiteral("PrintDate"))));
}

void TFrmZuCaiStoreInfo::loadLines(int key)
{
    lines(OutGrid).setLines(storedLines(key));
    lines(InGrid).setLines(m_inKey > 0 ? storedLines(m_inKey) : QList<DocumentLine>());
}

void TFrmZuCaiStoreInfo::showTotals()
{
    if (lineGridCount() < 2)
        return;  // called while the base is built
    const DocumentLines& out = lines(OutGrid);
    const DocumentLines& in = lines(InGrid);
    LblCount->setText(QStringLiteral("合计：%1/%2").arg(out.count()).arg(in.count()));
    LblAmount->setText(QStringLiteral("出/入数量：") + out.totalAmount().toShortString() + QLatin1Char('/')
                       + in.totalAmount().toShortString());
    LblMoney->setText(QStringLiteral("出/入库金额：") + out.totalMoneys().toString(2) + QLatin1Char('/')
                      + in.totalMoneys().toString(2));
}

QList<QWidget*> TFrmZuCaiStoreInfo::headerEditors() const
{
    // the department stays enabled in both layouts; a save writes it
    return {CMBStore, BtnStore, CMBInStore, BtnInStore, CMBSellMan, BtnSellMan, EdtNote};
}

int TFrmZuCaiStoreInfo::storeId() const
{
    return std::max(0, CMBStore->selectedID());
}

QWidget* TFrmZuCaiStoreInfo::storeControl() const
{
    return CMBStore;
}

bool TFrmZuCaiStoreInfo::checkLineStores(int)
{
    return checkOutAndInStores(CMBInStore);
}

int TFrmZuCaiStoreInfo::lineStoreId(int grid) const
{
    return grid == InGrid ? std::max(0, CMBInStore->selectedID()) : storeId();
}

void TFrmZuCaiStoreInfo::editLine(int grid, int goodsCode, const DocumentLine* line)
{
    // a new line starts as "成品"; the dialog leaves a state it does not list unselected
    DocumentLine fresh;
    fresh.goodsState = QStringLiteral("成品");
    TFrmDocumentEntry::editLine(grid, goodsCode, line ? line : &fresh);
}

void TFrmZuCaiStoreInfo::focusRefused(const QString& message)
{
    if (message == QStringLiteral("请选择出库库房！"))
        CMBStore->setFocus();
    else if (message == QStringLiteral("请选择入库库房！"))
        CMBInStore->setFocus();
    else if (message == QStringLiteral("请选择责任人！"))
        CMBSellMan->setFocus();
}

StepOutcome TFrmZuCaiStoreInfo::saveDocument(int key)
{
    StockDocument doc;
    doc.key = key;
    doc.number = EdtInOutNo->text().trimmed();
    doc.date = DtpInOutDate->dateTime();
    doc.storeId = storeId();
    doc.inStoreId = std::max(0, CMBInStore->selectedID());
    doc.departId = std::max(0, CMBDepartID->selectedID());
    doc.sellMan = CMBSellMan->selectedCode();
    doc.note = EdtNote->text();
    doc.lines = lines(OutGrid).lines();
    doc.inLines = lines(InGrid).lines();
    return service().save(doc);
}

TFrmZuCaiStoreInfo* CreateAssemblyDocument(const QString& number, int editMode, int fromOther)
{
    auto* form = new TFrmZuCaiStoreInfo;
    form->setDocumentNumber(number);
    form->setEditMode(editMode);
    form->setOpenedFromOtherForm(fromOther != 0);
    return form;
}

void ShowAssemblyDocument(const QString& number, int editMode, int fromOther)
{
    // ModalHost marks it opened from another form whatever fromOther says
    ModalHost::exec(CreateAssemblyDocument(number, editMode, fromOther), nullptr);
}
