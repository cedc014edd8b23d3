#include "warehouse/UntDiaoboStoreInfo.h"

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
#include "warehouse/TransferLines.h"
#include "warehouse/UntStoreDiaoboDetail.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {
const QString PickupFormat = QStringLiteral("yyyy-MM-dd HH:mm");
} // namespace

QDateTime TransferPickupDate(const QString& text)
{
    return QDateTime::fromString(text.trimmed(), PickupFormat);
}

DocumentEntryConfig TFrmDiaoboStoreInfo::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdTransfer, QStringLiteral("DBGrid1_DiaoboStoreInfoKd"), 2);
    c.inColumns = true;
    return c;
}

TFrmDiaoboStoreInfo::TFrmDiaoboStoreInfo(QWidget* parent)
    : TFrmTwoRowStockEntry(entryConfig(), [](QSqlDatabase db, int outKey) { return RenderTransfer(db, outKey); },
                           parent)
{
    setObjectName(QStringLiteral("FrmDiaoboStoreInfo"));
    CBLahuo = new QCheckBox(QStringLiteral("需拉货"), PanelHeader);
    CBLahuo->setObjectName(QStringLiteral("CBLahuo"));
    CBLahuo->installEventFilter(this);
    SonghuoDate = new QLineEdit(PanelHeader);
    SonghuoDate->setObjectName(QStringLiteral("SonghuoDate"));
    SonghuoDate->setInputMask(QStringLiteral("9999-99-99 99:99; "));
    SonghuoDate->installEventFilter(this);

    addHeaderField(0, 2, QStringLiteral("出库库房"), withPicker(CMBStore, BtnStore));
    addHeaderField(0, 3, QStringLiteral("入库库房"), withPicker(CMBInStore, BtnInStore));
    addHeaderField(1, 0, QStringLiteral("部    门"), withPicker(CMBDepartID, BtnDepart));
    addHeaderField(1, 1, QStringLiteral("责 任 人"), withPicker(CMBSellMan, BtnSellMan));
    auto* pickup = new QHBoxLayout;
    pickup->addWidget(CBLahuo);
    pickup->addWidget(SonghuoDate, 1);
    addHeaderField(1, 2, QStringLiteral("拉货日期"), pickup);
    addHeaderField(2, 0, QStringLiteral("备注"), EdtNote, 4);

    connect(CBLahuo, &QCheckBox::toggled, this, [this] { enablePickupDate(); });

    m_transferEditor = [](int goods, int outStore, int inStore, const QString& outState, const QString& inState,
                          DocumentLines& lines) { EditTransferLine(goods, outStore, inStore, outState, inState, lines); };
    ApplyFormSkin(this);
    enablePickupDate();
    resize(1100, 620);
}

// The date is typed only while the header is edited and "需拉货" is ticked.
void TFrmDiaoboStoreInfo::enablePickupDate()
{
    SonghuoDate->setEnabled(CBLahuo->isEnabled() && CBLahuo->isChecked());
}

QString TFrmDiaoboStoreInfo::documentSelect() const
{
    return DocumentSelect(DateColumn(QStringLiteral("SonghuoDate")));
}

void TFrmDiaoboStoreInfo::showHeader(const QSqlRecord* row)
{
    TFrmTwoRowStockEntry::showHeader(row);
    const bool lahuo = row && (row->value(QStringLiteral("YewuFlag")).toInt() & 1) != 0;
    CBLahuo->setChecked(lahuo);
    const QDateTime pickup = row ? row->value(QStringLiteral("SonghuoDate")).toDateTime() : QDateTime();
    SonghuoDate->setText(lahuo && pickup.isValid() && pickup.date() >= QDate(1901, 1, 2) ? pickup.toString(PickupFormat)
                                                                                          : QString());
}

void TFrmDiaoboStoreInfo::loadLines(int key)
{
    QList<DocumentLine> paired;
    QSqlError error;
    if (!ReadPairedLines(DM_data->db(), key, paired, &error))
        LogIgnoredError(error, "TFrmDiaoboStoreInfo", QStringLiteral("loadLines"));
    lines().setLines(paired);
}

QList<QWidget*> TFrmDiaoboStoreInfo::headerEditors() const
{
    return TFrmTwoRowStockEntry::headerEditors() << CBLahuo;
}

void TFrmDiaoboStoreInfo::editLine(int, int goodsCode, const DocumentLine* line)
{
    if (m_transferEditor)
        m_transferEditor(goodsCode, storeId(), CMBInStore->selectedID(), line ? line->goodsState : QString(),
                         line ? line->inGoodsState : QString(), lines());
}

StockDocument TFrmDiaoboStoreInfo::document(int key) const
{
    StockDocument doc = TFrmTwoRowStockEntry::document(key);
    doc.lines.clear();
    doc.yewuFlag = CBLahuo->isChecked() ? 1 : 0;
    doc.songhuoDate = CBLahuo->isChecked() ? TransferPickupDate(SonghuoDate->text()) : QDateTime();
    // pairs in grid order: the out line and the in line of a pair take the
    // same position on their rows
    for (const DocumentLine& l : lines(0).lines()) {
        doc.lines << l;
        DocumentLine in = l;
        in.goodsState = l.inGoodsState;
        in.salePrice = l.inSalePrice;
        doc.inLines << in;
    }
    return doc;
}

bool TFrmDiaoboStoreInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CBLahuo && event->type() == QEvent::EnabledChange) {
        enablePickupDate();
    } else if (watched == SonghuoDate) {
        const bool valid = TransferPickupDate(SonghuoDate->text()).isValid();
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            if (SonghuoDate->isEnabled() && !valid)
                SonghuoDate->setText(GetServerDateTime().toString(PickupFormat));
            break;
        case QEvent::FocusIn:
            if (!QDateTime::fromString(SonghuoDate->text().trimmed() + QStringLiteral(":00"),
                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                     .isValid())
                SonghuoDate->setText(QStringLiteral("0000-00-00 00:00"));
            break;
        case QEvent::FocusOut:
            if (!valid)
                SonghuoDate->clear();
            break;
        default:
            break;
        }
    }
    return TFrmDocumentEntry::eventFilter(watched, event);
}

TFrmDiaoboStoreInfo* CreateTransfer(const QString& number, int editMode, int fromOther)
{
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
