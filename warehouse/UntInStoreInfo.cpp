#include "warehouse/UntInStoreInfo.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/DocumentLines.h"
#include "core/QueryServices.h"
#include "masterdata/UntDiqu.h"
#include "masterdata/UntPickers.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/UntStoreInDetail.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

DocumentEntryConfig TFrmInStoreInfo::entryConfig()
{
    const StockDocTraits& t = *StockDocTraitsOf(sdOtherReceipt);
    return {t.caption, sdOtherReceipt, QStringLiteral("DBGrid1_InStoreInfoKd"), t.deleteRight, t.printRight,
            t.approveRight, 0};
}

TFrmInStoreInfo::TFrmInStoreInfo(QWidget* parent)
    : TFrmStockDocumentEntry(entryConfig(),
                             [](QSqlDatabase db, int document) { return RenderStockDocument(db, document, QStringLiteral("其他入库单")); },
                             parent)
{
    setObjectName(QStringLiteral("FrmInStoreInfo"));
    CmbStore = headerCombo("CmbStore");
    BtnStore = headerPicker("BtnStore");
    CmbClient = headerCombo("CmbClient");
    BtnClient = headerPicker("BtnClient");
    CmbDepart = headerCombo("CmbDepart");
    BtnDepart = headerPicker("BtnDepart");
    CmbSellMan = headerCombo("CmbSellMan", true);
    BtnSellMan = headerPicker("BtnSellMan");
    CmbShiyongMan = headerCombo("CmbShiyongMan", true);
    CmbShiyongMan->hide();
    EdtUserName = headerEdit("EdtUserName", "UserName");
    EdtUserTele = headerEdit("EdtUserTele", "UserTele");
    EdtUserAddress = headerEdit("EdtUserAddress", "UserAddress");
    EdtUserAddress->installEventFilter(this);
    EdtNote = headerEdit("EdtNote", "Note");

    addHeaderField(0, 2, QStringLiteral("库房名称"), withPicker(CmbStore, BtnStore));
    addHeaderField(0, 3, QStringLiteral("供 应 商"), withPicker(CmbClient, BtnClient));
    addHeaderField(1, 0, QStringLiteral("部    门"), withPicker(CmbDepart, BtnDepart));
    addHeaderField(1, 1, QStringLiteral("责 任 人"), withPicker(CmbSellMan, BtnSellMan));
    addHeaderField(2, 0, QStringLiteral("客户姓名"), EdtUserName);
    addHeaderField(2, 1, QStringLiteral("客户电话"), EdtUserTele);
    addHeaderField(2, 2, QStringLiteral("客户地址"), EdtUserAddress, 2);
    addHeaderField(3, 0, QStringLiteral("备注"), EdtNote, 4);

    connect(BtnStore, &QPushButton::clicked, this, [this] { SelectStore(CmbStore); });
    connect(BtnClient, &QPushButton::clicked, this, [this] { SelectPartner(CmbClient, 0); });
    connect(BtnDepart, &QPushButton::clicked, this, [this] { SelectDepartment(CmbDepart); });
    connect(BtnSellMan, &QPushButton::clicked, this, [this] { SelectPerson(CmbSellMan, 3, chosenDepartment()); });

    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        EditOtherReceiptLine(goods, store, state, lines);
    });
    fillCombos();
    ApplyFormSkin(this);
    resize(1000, 620);
}

void TFrmInStoreInfo::fillCombos()
{
    try {
        FillScopedCombo(CmbStore, sckStores);
        FillScopedCombo(CmbClient, sckPartners, {}, QStringLiteral(" and LeixingFlag = 0"));
        FillScopedCombo(CmbDepart, sckDepartments);
        FillPersonCombo(CmbSellMan, 3);
        FillPersonCombo(CmbShiyongMan, 1);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmInStoreInfo"), QStringLiteral("fillCombos"));
    }
}

int TFrmInStoreInfo::chosenDepartment() const
{
    const int id = CmbDepart->selectedID();
    return id > 0 ? id : -1;
}

SqlCondition TFrmInStoreInfo::listStatement() const
{
    const QString a = QStringLiteral("a");
    SqlCondition list{documentSelect() + QStringLiteral(" where a.InOutFlags & 4 = 0 and a.InOutType = 0"), {}};
    list.sql += DepartScopeCondition(a) + StoreScopeCondition(a) + PartnerScopeCondition(PartnerKinds::Suppliers, a);
    if (DM_data->RightOwnOnly) {
        list.sql += QStringLiteral(" and a.ZDMan = ?");
        list.values << DM_data->LoginUserID;
    }
    list.sql += QStringLiteral(" order by a.InOutRecnum");
    return list;
}

void TFrmInStoreInfo::showHeader(const QSqlRecord* row)
{
    auto text = [row](const char* field) {
        return row ? row->value(QString::fromLatin1(field)).toString().trimmed() : QString();
    };
    auto id = [row](const char* field) { return row ? row->value(QString::fromLatin1(field)).toInt() : 0; };
    selectId(CmbStore, id("StoreID"));
    selectId(CmbClient, id("ClientID"));
    selectId(CmbDepart, id("DepartID"));
    selectCode(CmbSellMan, text("SellMan"));
    // a new receipt names nobody: the combo is empty then
    selectCode(CmbShiyongMan, text("ShiyongMan"));
    EdtUserName->setText(text("UserName"));
    EdtUserTele->setText(text("UserTele"));
    EdtUserAddress->setText(text("UserAddress"));
    EdtNote->setText(row ? row->value(QStringLiteral("Note")).toString() : QString());
    if (row)
        showMakerAndState(makerName(*row), DocumentStateText(row->value(QStringLiteral("CheckDate")),
                                                                     row->value(QStringLiteral("PrintDate"))));
}

QList<QWidget*> TFrmInStoreInfo::headerEditors() const
{
    return {CmbStore,   BtnStore,   CmbClient,   BtnClient,   CmbDepart,      BtnDepart,
            CmbSellMan, BtnSellMan, EdtUserName, EdtUserTele, EdtUserAddress, EdtNote};
}

int TFrmInStoreInfo::storeId() const
{
    return std::max(0, CmbStore->selectedID());
}

QWidget* TFrmInStoreInfo::storeControl() const
{
    return CmbStore;
}

void TFrmInStoreInfo::focusRefused(const QString& message)
{
    if (message == QStringLiteral("请选择库房！"))
        CmbStore->setFocus();
    else if (message == QStringLiteral("请选择责任人！"))
        CmbSellMan->setFocus();
}

StepOutcome TFrmInStoreInfo::saveDocument(int key)
{
    StockDocument doc;
    doc.key = key;
    doc.number = EdtInOutNo->text().trimmed();
    doc.date = DtpInOutDate->dateTime();
    doc.storeId = storeId();
    doc.clientId = std::max(0, CmbClient->selectedID());
    doc.departId = std::max(0, CmbDepart->selectedID());
    doc.sellMan = CmbSellMan->selectedCode();
    doc.shiyongMan = CmbShiyongMan->selectedCode();
    doc.userName = EdtUserName->text();
    doc.userTele = EdtUserTele->text();
    doc.userAddress = EdtUserAddress->text();
    doc.note = EdtNote->text();
    doc.lines = lines().lines();
    return service().save(doc);
}

bool TFrmInStoreInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtUserAddress && event->type() == QEvent::MouseButtonDblClick && EdtUserAddress->isEnabled())
        DropDownRegion(EdtUserAddress, EdtUserAddress->width());
    return TFrmDocumentEntry::eventFilter(watched, event);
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
