/*
 * Edits an assembly document whose goods out and goods in have separate grids, line lists and
 * stores. The Grid values OutGrid and InGrid select the side wherever lines, stores or totals are
 * needed. loadLines fills both lists from the stored rows, editLine and lineStoreId serve the line
 * dialog, and document() gathers both lists again. CreateAssemblyDocument prepares a form for a
 * given number, and ShowAssemblyDocument also runs it modally.
 */
#include "warehouse/UntZucaiStoreInfo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/UntStoreZuCaiDetail.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DocumentEntryConfig TFrmZuCaiStoreInfo::entryConfig()
{
    const LineImport::Kind outLines{QStringLiteral("组装拆分单出库导入")};
    DocumentEntryConfig c = kindConfig(sdAssembly, QStringLiteral("DBGrid2_ZuCaiStoreInfoKd"), outLines);
    LineGridSpec out;
    out.objectName = QStringLiteral("RzDBGrid2");
    out.group = QStringLiteral("出库明细");
    out.layoutKey = QStringLiteral("DBGrid2_ZuCaiStoreInfoKd");
    out.lineImport = outLines;
    out.exportTitle = QStringLiteral("出库明细表");
    LineGridSpec in;
    in.objectName = QStringLiteral("RzDBGrid1");
    in.group = QStringLiteral("入库明细");
    in.layoutKey = QStringLiteral("DBGrid1_ZuCaiStoreInfoKd");
    in.lineImport = {QStringLiteral("组装拆分单入库导入")};
    in.exportTitle = QStringLiteral("入库明细表");
    // The order must match the Grid enum, since OutGrid (0) and InGrid (1) are used as indexes
    // into the line grids.
    c.lineGrids = {out, in};
    return c;
}

TFrmZuCaiStoreInfo::TFrmZuCaiStoreInfo(QWidget* parent)
    : TFrmTwoRowStockEntry(entryConfig(), [](QSqlDatabase db, int outKey) { return RenderAssembly(db, outKey); },
                           parent)
{
    setObjectName(QStringLiteral("FrmZuCaiStoreInfo"));
    RzDBGrid2 = lineGrid(OutGrid);
    RzDBGrid1 = lineGrid(InGrid);
    addHeaderField(0, 2, QStringLiteral("出库库房"), withPicker(CMBStore, BtnStore));
    addHeaderField(0, 3, QStringLiteral("入库库房"), withPicker(CMBInStore, BtnInStore));
    addHeaderField(1, 0, QStringLiteral("责 任 人"), withPicker(CMBSellMan, BtnSellMan));
    addHeaderField(1, 1, QStringLiteral("部    门"), withPicker(CMBDepartID, BtnDepart));
    addHeaderField(2, 0, QStringLiteral("备注"), EdtNote, 4);

    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        EditAssemblyLine(goods, store, state, lines);
    });
    showTotals();
    ApplyFormSkin(this);
    resize(1100, 680);
}

// The out lines are stored under the document's own key and the in lines under inKey(). Without an
// in row the second list is set to empty, so lines of a document shown earlier do not remain.
void TFrmZuCaiStoreInfo::loadLines(int key)
{
    lines(OutGrid).setLines(storedLines(key));
    lines(InGrid).setLines(inKey() > 0 ? storedLines(inKey()) : QList<DocumentLine>());
}

void TFrmZuCaiStoreInfo::showTotals()
{
    if (lineGridCount() < 2)
        return;  // called while the base is built
    const DocumentLines& out = lines(OutGrid);
    const DocumentLines& in = lines(InGrid);
    // Each label gives the out figure first and the in figure second: three out lines and two in
    // lines show as 3/2.
    LblCount->setText(QStringLiteral("合计：%1/%2").arg(out.count()).arg(in.count()));
    LblAmount->setText(QStringLiteral("出/入数量：") + out.totalAmount().toShortString() + QLatin1Char('/')
                       + in.totalAmount().toShortString());
    LblMoney->setText(QStringLiteral("出/入库金额：") + out.totalMoneys().toString(2) + QLatin1Char('/')
                      + in.totalMoneys().toString(2));
}

// Both department widgets are taken out of the base's list, so code that enables or disables the
// header through this list leaves them alone.
QList<QWidget*> TFrmZuCaiStoreInfo::headerEditors() const
{
    // the department stays enabled in both layouts; a save writes it
    QList<QWidget*> editors = TFrmTwoRowStockEntry::headerEditors();
    editors.removeAll(CMBDepartID);
    editors.removeAll(BtnDepart);
    return editors;
}

// Each grid works with its own store. A negative ID from the in-store combo is turned into 0, so
// callers never get a negative store for the in grid.
int TFrmZuCaiStoreInfo::lineStoreId(int grid) const
{
    return grid == InGrid ? std::max(0, CMBInStore->selectedID()) : storeId();
}

void TFrmZuCaiStoreInfo::editLine(int grid, int goodsCode, const DocumentLine* line)
{
    // a new line starts as "成品"; the dialog leaves a state it does not list unselected
    DocumentLine fresh;
    fresh.goodsState = QStringLiteral("成品");
    // `fresh` lives only until this call returns, so the base must not keep the pointer. An
    // existing line is passed on unchanged, with its own state.
    TFrmDocumentEntry::editLine(grid, goodsCode, line ? line : &fresh);
}

// The base supplies the header; both line lists are then replaced by the contents of the grids.
StockDocument TFrmZuCaiStoreInfo::document(int key) const
{
    StockDocument doc = TFrmTwoRowStockEntry::document(key);
    doc.lines = lines(OutGrid).lines();
    doc.inLines = lines(InGrid).lines();
    return doc;
}

// The form is created without a parent, so the caller takes charge of its lifetime. Any non-zero
// fromOther counts as opened from another form.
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
