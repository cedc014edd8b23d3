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

// The list: out rows not yet approved.
const QString TransferListCondition = QStringLiteral(" where a.InOutFlags & 5 = 1 and a.InOutType = 2");
} // namespace

QDateTime TransferPickupDate(const QString& text)
{
    return QDateTime::fromString(text.trimmed(), PickupFormat);
}

DocumentEntryConfig TFrmDiaoboStoreInfo::entryConfig()
{
    const StockDocTraits& t = *StockDocTraitsOf(sdTransfer);
    DocumentEntryConfig c{t.caption, sdTransfer, QStringLiteral("DBGrid1_DiaoboStoreInfoKd"), t.deleteRight,
                          t.printRight, t.approveRight, 2};
    c.inColumns = true;
    return c;
}

TFrmDiaoboStoreInfo::TFrmDiaoboStoreInfo(QWidget* parent)
    : TFrmStockDocumentEntry(entryConfig(),
                             [](QSqlDatabase db, int outKey) { return RenderTransfer(db, outKey); },
                             parent)
{
    setObjectName(QStringLiteral("FrmDiaoboStoreInfo"));
    CMBStore = headerCombo("CMBStore");
    BtnStore = headerPicker("BtnStore");
    CMBInStore = headerCombo("CMBInStore");
    BtnInStore = headerPicker("BtnInStore");
    CMBDepartID = headerCombo("CMBDepartID");
    BtnDepart = headerPicker("BtnDepart");
    CMBSellMan = headerCombo("CMBSellMan", true);
    BtnSellMan = headerPicker("BtnSellMan");
    CBLahuo = new QCheckBox(QStringLiteral("需拉货"), PanelHeader);
    CBLahuo->setObjectName(QStringLiteral("CBLahuo"));
    CBLahuo->installEventFilter(this);
    SonghuoDate = new QLineEdit(PanelHeader);
    SonghuoDate->setObjectName(QStringLiteral("SonghuoDate"));
    SonghuoDate->setInputMask(QStringLiteral("9999-99-99 99:99; "));
    SonghuoDate->installEventFilter(this);
    EdtNote = headerEdit("EdtNote", "Note");

    addHeaderField(0, 2, QStringLiteral("出库库房"), withPicker(CMBStore, BtnStore));
    addHeaderField(0, 3, QStringLiteral("入库库房"), withPicker(CMBInStore, BtnInStore));
    addHeaderField(1, 0, QStringLiteral("部    门"), withPicker(CMBDepartID, BtnDepart));
    addHeaderField(1, 1, QStringLiteral("责 任 人"), withPicker(CMBSellMan, BtnSellMan));
    auto* pickup = new QHBoxLayout;
    pickup->addWidget(CBLahuo);
    pickup->addWidget(SonghuoDate, 1);
    addHeaderField(1, 2, QStringLiteral("拉货日期"), pickup);
    addHeaderField(2, 0, QStringLiteral("备注"), EdtNote, 4);

    connect(BtnStore, &QPushButton::clicked, this, [this] { SelectStore(CMBStore); });
    connect(BtnInStore, &QPushButton::clicked, this, [this] { SelectStore(CMBInStore); });
    connect(BtnDepart, &QPushButton::clicked, this, [this] { SelectDepartment(CMBDepartID); });
    connect(BtnSellMan, &QPushButton::clicked, this, [this] { SelectPerson(CMBSellMan, 3, chosenDepartment()); });
    connect(CBLahuo, &QCheckBox::toggled, this, [this] { enablePickupDate(); });

    m_transferEditor = [](int goods, int outStore, int inStore, const QString& outState, const QString& inState,
                          DocumentLines& lines) { EditTransferLine(goods, outStore, inStore, outState, inState, lines); };
    fillCombos();
    ApplyFormSkin(this);
    enablePickupDate();
    resize(1100, 620);
}

void TFrmDiaoboStoreInfo::fillCombos()
{
    try {
        FillScopedCombo(CMBStore, sckStores);
        FillScopedCombo(CMBInStore, sckStores);
        FillScopedCombo(CMBDepartID, sckDepartments);
        FillPersonCombo(CMBSellMan, 3);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmDiaoboStoreInfo"), QStringLiteral("fillCombos"));
    }
}

int TFrmDiaoboStoreInfo::chosenDepartment() const
{
    const int id = CMBDepartID->selectedID();
    return id > 0 ? id : -1;
}

// The date is typed only while the header is edited and "需拉货" is ticked.
void TFrmDiaoboStoreInfo::enablePickupDate()
{
    SonghuoDate->setEnabled(CBLahuo->isEnabled() && CBLahuo->isChecked());
}

SqlCondition TFrmDiaoboStoreInfo::listStatement() const
{
    // department scope only: a transfer names two stores
    SqlCondition list{documentSelect() + TransferListCondition + DepartScopeCondition(QStringLiteral("a")), {}};
    if (DM_data->RightOwnOnly) {
        list.sql += QStringLiteral(" and a.ZDMan = ?");
        list.values << DM_data->LoginUserID;
    }
    list.sql += QStringLiteral(" order by a.InOutRecnum");
    return list;
}

QString TFrmDiaoboStoreInfo::documentSelect() const
{
    return DocumentSelect(DateColumn(QStringLiteral("SonghuoDate")));
}

SqlCondition TFrmDiaoboStoreInfo::oneDocumentStatement() const
{
    return {documentSelect() + TransferListCondition + QStringLiteral(" and a.InOutNo = ?"), {m_number}};
}

void TFrmDiaoboStoreInfo::showHeader(const QSqlRecord* row)
{
    auto text = [row](const char* field) {
        return row ? row->value(QString::fromLatin1(field)).toString().trimmed() : QString();
    };
    auto id = [row](const char* field) { return row ? row->value(QString::fromLatin1(field)).toInt() : 0; };
    selectId(CMBStore, id("StoreID"));
    selectId(CMBDepartID, id("DepartID"));
    selectCode(CMBSellMan, text("SellMan"));
    EdtNote->setText(row ? row->value(QStringLiteral("Note")).toString() : QString());
    const bool lahuo = (id("YewuFlag") & 1) != 0;
    CBLahuo->setChecked(lahuo);
    const QDateTime pickup = row ? row->value(QStringLiteral("SonghuoDate")).toDateTime() : QDateTime();
    SonghuoDate->setText(lahuo && pickup.isValid() && pickup.date() >= QDate(1901, 1, 2) ? pickup.toString(PickupFormat)
                                                                                          : QString());
    // the in row: same number, kind and the in side
    m_inKey = 0;
    int inStore = 0;
    const QString number = text("InOutNo");
    if (!number.isEmpty()) {
        QSqlError error;
        QSqlQuery* q = RunCached(DM_data->db(),
                                 QStringLiteral("select InOutRecnum, StoreID from StoreGoodsInOut where InOutNo = :no "
                                                "and InOutType = 2 and InOutFlags & 1 = 0 order by InOutRecnum limit 1"),
                                 {{QStringLiteral(":no"), number}}, &error);
        if (!q)
            LogIgnoredError(error, "TFrmDiaoboStoreInfo", QStringLiteral("showHeader"));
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
    return {CMBStore,   BtnStore,   CMBInStore, BtnInStore, CMBDepartID, BtnDepart,
            CMBSellMan, BtnSellMan, CBLahuo,    EdtNote};
}

int TFrmDiaoboStoreInfo::storeId() const
{
    return std::max(0, CMBStore->selectedID());
}

QWidget* TFrmDiaoboStoreInfo::storeControl() const
{
    return CMBStore;
}

bool TFrmDiaoboStoreInfo::checkLineStores(int)
{
    return checkOutAndInStores(CMBInStore);
}

void TFrmDiaoboStoreInfo::editLine(int, int goodsCode, const DocumentLine* line)
{
    if (m_transferEditor)
        m_transferEditor(goodsCode, storeId(), CMBInStore->selectedID(), line ? line->goodsState : QString(),
                         line ? line->inGoodsState : QString(), lines());
}

void TFrmDiaoboStoreInfo::focusRefused(const QString& message)
{
    if (message == QStringLiteral("请选择出库库房！"))
        CMBStore->setFocus();
    else if (message == QStringLiteral("请选择入库库房！"))
        CMBInStore->setFocus();
    else if (message == QStringLiteral("请选择责任人！"))
        CMBSellMan->setFocus();
}

StepOutcome TFrmDiaoboStoreInfo::saveDocument(int key)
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
    doc.yewuFlag = CBLahuo->isChecked() ? 1 : 0;
    doc.songhuoDate = CBLahuo->isChecked() ? TransferPickupDate(SonghuoDate->text()) : QDateTime();
    // pairs in grid order: the out line and the in line of a pair take the
    // same position on their rows
    for (const DocumentLine& l : lines().lines()) {
        doc.lines << l;
        DocumentLine in = l;
        in.goodsState = l.inGoodsState;
        in.salePrice = l.inSalePrice;
        doc.inLines << in;
    }
    return service().save(doc);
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
