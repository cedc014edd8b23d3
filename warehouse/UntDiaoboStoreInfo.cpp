/*
 * Runs the entry form of a transfer, which is stored as two rows but edited as one grid.
 * showHeader and loadLines bring the stored rows into the form, one grid line per pair, and
 * document() goes the other way and splits each grid line into an out line and an in line. The
 * pick-up tick and date make the same round trip through the low bit of YewuFlag and through
 * SonghuoDate. CreateTransfer sets number, mode and origin on a form not yet shown, and
 * ShowTransfer runs that form modally.
 */
#include "warehouse/UntDiaoboStoreInfo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/TransferLines.h"
#include "warehouse/UntStoreDiaoboDetail.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

QDateTime TransferPickupDate(const QString& text)
{
    return TickedDate::parse(text);
}

// Static because the constructor calls it to make the argument of the base class, at a time when
// no member of the form exists yet.
DocumentEntryConfig TFrmDiaoboStoreInfo::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdTransfer, QStringLiteral("DBGrid1_DiaoboStoreInfoKd"),
                                      // a transfer line receives what it issues
                                      {.caption = QStringLiteral("调拨单明细导入"), .receivesWhatItIssues = true});
    c.inColumns = true;
    return c;
}

TFrmDiaoboStoreInfo::TFrmDiaoboStoreInfo(QWidget* parent)
    : TFrmTwoRowStockEntry(entryConfig(), [](QSqlDatabase db, int outKey) { return RenderTransfer(db, outKey); },
                           parent)
{
    setObjectName(QStringLiteral("FrmDiaoboStoreInfo"));
    m_pickup = new TickedDate(QStringLiteral("需拉货"), QStringLiteral("CBLahuo"), QStringLiteral("SonghuoDate"),
                              PanelHeader);
    // Both pointers refer to the widgets TickedDate has made, not to further ones; document()
    // reads the tick through CBLahuo and the date through m_pickup.
    CBLahuo = m_pickup->tick;
    SonghuoDate = m_pickup->date;

    addHeaderField(0, 2, QStringLiteral("出库库房"), withPicker(CMBStore, BtnStore));
    addHeaderField(0, 3, QStringLiteral("入库库房"), withPicker(CMBInStore, BtnInStore));
    addHeaderField(1, 0, QStringLiteral("部    门"), withPicker(CMBDepartID, BtnDepart));
    addHeaderField(1, 1, QStringLiteral("责 任 人"), withPicker(CMBSellMan, BtnSellMan));
    addHeaderField(1, 2, QStringLiteral("拉货日期"), m_pickup->makeLayout());
    addHeaderField(2, 0, QStringLiteral("备注"), EdtNote, 4);

    m_transferEditor = [](int goods, int outStore, int inStore, const QString& outState, const QString& inState,
                          DocumentLines& lines) { EditTransferLine(goods, outStore, inStore, outState, inState, lines); };
    ApplyFormSkin(this);
    resize(1100, 620);
}

QString TFrmDiaoboStoreInfo::documentSelect() const
{
    // Adds the pick-up date to the columns of the document statement, because showHeader reads
    // SonghuoDate from the record by name.
    return DocumentSelect(DateColumn(QStringLiteral("SonghuoDate")));
}

void TFrmDiaoboStoreInfo::showHeader(const QSqlRecord* row)
{
    TFrmTwoRowStockEntry::showHeader(row);
    // Only the lowest bit of YewuFlag means pick-up: 3 & 1 gives 1 and sets the tick, 2 & 1 gives
    // 0 and leaves it off. Without a row the tick is off and the date gets an empty value.
    m_pickup->show(row && (row->value(QStringLiteral("YewuFlag")).toInt() & 1) != 0,
                   row ? row->value(QStringLiteral("SonghuoDate")) : QVariant());
}

void TFrmDiaoboStoreInfo::loadLines(int key)
{
    QList<DocumentLine> paired;
    QSqlError error;
    if (!ReadPairedLines(DM_data->db(), key, paired, &error))
        LogIgnoredError(error, "TFrmDiaoboStoreInfo", QStringLiteral("loadLines"));
    // Runs after a failed read too, so that the lines of the document shown before do not stay in
    // the grid; the failure itself is only logged.
    lines().setLines(paired);
}

QList<QWidget*> TFrmDiaoboStoreInfo::headerEditors() const
{
    return TFrmTwoRowStockEntry::headerEditors() << CBLahuo;
}

void TFrmDiaoboStoreInfo::editLine(int, int goodsCode, const DocumentLine* line)
{
    // A null line means a new one, and both states then go in as empty strings. The stores are
    // read at the moment of the call, so the editor gets the ones chosen now. An empty function
    // set through setTransferLineEditor turns line editing off.
    if (m_transferEditor)
        m_transferEditor(goodsCode, storeId(), CMBInStore->selectedID(), line ? line->goodsState : QString(),
                         line ? line->inGoodsState : QString(), lines());
}

StockDocument TFrmDiaoboStoreInfo::document(int key) const
{
    StockDocument doc = TFrmTwoRowStockEntry::document(key);
    // The loop below appends, so lines left over from the base would shift the out positions
    // against inLines and break the pairing.
    doc.lines.clear();
    doc.yewuFlag = CBLahuo->isChecked() ? 1 : 0;
    doc.songhuoDate = m_pickup->value();
    // pairs in grid order: the out line and the in line of a pair take the
    // same position on their rows
    for (const DocumentLine& l : lines(0).lines()) {
        doc.lines << l;
        // The in line starts as a full copy, so goods and amount are equal on both sides, and only
        // state and price are exchanged. A pair of 5 pieces issued at 10 and received at 8 gives
        // an out line of 5 at 10 and an in line of 5 at 8.
        DocumentLine in = l;
        in.goodsState = l.inGoodsState;
        in.salePrice = l.inSalePrice;
        doc.inLines << in;
    }
    return doc;
}

TFrmDiaoboStoreInfo* CreateTransfer(const QString& number, int editMode, int fromOther)
{
    // The form has no parent, so the caller takes over its ownership.
    auto* form = new TFrmDiaoboStoreInfo;
    form->setDocumentNumber(number);
    form->setEditMode(editMode);
    form->setOpenedFromOtherForm(fromOther != 0);
    return form;
}

void ShowTransfer(const QString& number, int editMode, int fromOther)
{
    // ModalHost marks it opened from another form whatever fromOther says
    ModalHost::exec(CreateTransfer(number, editMode, fromOther), nullptr);
}
