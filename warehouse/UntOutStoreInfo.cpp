#include "warehouse/UntOutStoreInfo.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/DocumentLines.h"
#include "core/QueryServices.h"
#include "masterdata/UntDiqu.h"
#include "masterdata/UntPickers.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/UntStoreOutDetail.h"
#include "widgets/ColumnLimits.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString OtherIssueTemplate = QStringLiteral("其他出库单");
} // namespace

DocumentEntryConfig TFrmOutStoreInfo::entryConfig()
{
    const StockDocTraits& t = *StockDocTraitsOf(sdOtherIssue);
    return {t.caption, sdOtherIssue, QStringLiteral("DBGrid1_OutStoreInfoKd"), t.deleteRight, t.printRight,
            t.approveRight, 1};
}

TFrmOutStoreInfo::TFrmOutStoreInfo(QWidget* parent)
    : TFrmStockDocumentEntry(entryConfig(),
                             [](QSqlDatabase db, int document) { return RenderStockDocument(db, document, OtherIssueTemplate); },
                             parent)
{
    setObjectName(QStringLiteral("FrmOutStoreInfo"));
    CmbStore = headerCombo("CmbStore");
    BtnStore = headerPicker("BtnStore");
    CmbClient = headerCombo("CmbClient");
    BtnClient = headerPicker("BtnClient");
    CmbDepart = headerCombo("CmbDepart");
    BtnDepart = headerPicker("BtnDepart");
    CmbSellMan = headerCombo("CmbSellMan", true);
    BtnSellMan = headerPicker("BtnSellMan");
    CmbShiyongMan = headerCombo("CmbShiyongMan", true);
    BtnShiyongMan = headerPicker("BtnShiyongMan");
    EdtYewuCode = headerEdit("EdtYewuCode", "YewuCode");
    EdtUserName = headerEdit("EdtUserName", "UserName");
    EdtUserTele = headerEdit("EdtUserTele", "UserTele");
    EdtUserAddress = headerEdit("EdtUserAddress", "UserAddress");
    EdtNote = headerEdit("EdtNote", "Note");

    addHeaderField(0, 2, QStringLiteral("库房名称"), withPicker(CmbStore, BtnStore));
    addHeaderField(0, 3, QStringLiteral("往来单位"), withPicker(CmbClient, BtnClient));
    addHeaderField(1, 0, QStringLiteral("部    门"), withPicker(CmbDepart, BtnDepart));
    addHeaderField(1, 1, QStringLiteral("责 任 人"), withPicker(CmbSellMan, BtnSellMan));
    addHeaderField(1, 2, QStringLiteral("领 用 人"), withPicker(CmbShiyongMan, BtnShiyongMan));
    addHeaderField(1, 3, QStringLiteral("业务单号"), EdtYewuCode);
    addHeaderField(2, 0, QStringLiteral("客户姓名"), EdtUserName);
    addHeaderField(2, 1, QStringLiteral("客户电话"), EdtUserTele);
    addHeaderField(2, 2, QStringLiteral("客户地址"), EdtUserAddress, 2);
    // the remark takes the panel's whole width
    addHeaderField(3, 0, QStringLiteral("备注"), EdtNote, 4);

    connect(BtnStore, &QPushButton::clicked, this, [this] { SelectStore(CmbStore); });
    connect(BtnClient, &QPushButton::clicked, this, [this] { SelectPartner(CmbClient, 100); });
    connect(BtnDepart, &QPushButton::clicked, this, [this] { SelectDepartment(CmbDepart); });
    connect(BtnSellMan, &QPushButton::clicked, this,
            [this] { SelectPerson(CmbSellMan, 3, chosenDepartment()); });
    connect(BtnShiyongMan, &QPushButton::clicked, this,
            [this] { SelectPerson(CmbShiyongMan, 1, chosenDepartment()); });

    setLineEditor([](int goods, int store, const QString& state, DocumentLines& lines) {
        EditOtherIssueLine(goods, store, state, lines);
    });
    fillCombos();
    ApplyFormSkin(this);
    resize(1000, 620);
}

void TFrmOutStoreInfo::fillCombos()
{
    try {
        FillScopedCombo(CmbStore, sckStores);
        FillScopedCombo(CmbClient, sckPartners, {}, QStringLiteral(" and LeixingFlag <> 0"));
        FillScopedCombo(CmbDepart, sckDepartments);
        FillPersonCombo(CmbSellMan, 3);
        FillPersonCombo(CmbShiyongMan, 1);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmOutStoreInfo"), QStringLiteral("fillCombos"));
    }
}

int TFrmOutStoreInfo::chosenDepartment() const
{
    const int id = CmbDepart->selectedID();
    return id > 0 ? id : -1;
}

SqlCondition TFrmOutStoreInfo::listStatement() const
{
    SqlCondition list;
    if (yewuFlag() > 0 && jobLookup() > 0 && !jobCode().isEmpty()) {
        list.sql = documentSelect() + QStringLiteral(" where a.InOutType = 1 and a.YewuCode = ? and a.YewuFlag = ?");
        list.values = {jobCode(), yewuFlag()};
    } else {
        list.sql = documentSelect() + QStringLiteral(" where a.InOutFlags & 4 = 0 and a.InOutType = 1");
    }
    const QString a = QStringLiteral("a");
    list.sql += DepartScopeCondition(a) + StoreScopeCondition(a) + PartnerScopeCondition(PartnerKinds::NonSuppliers, a);
    if (DM_data->RightOwnOnly) {
        list.sql += QStringLiteral(" and a.ZDMan = ?");
        list.values << DM_data->LoginUserID;
    }
    list.sql += QStringLiteral(" order by a.InOutRecnum");
    return list;
}

void TFrmOutStoreInfo::showHeader(const QSqlRecord* row)
{
    auto text = [row](const char* field) {
        return row ? row->value(QString::fromLatin1(field)).toString().trimmed() : QString();
    };
    auto id = [row](const char* field) { return row ? row->value(QString::fromLatin1(field)).toInt() : 0; };
    selectId(CmbStore, id("StoreID"));
    selectId(CmbClient, id("ClientID"));
    selectId(CmbDepart, id("DepartID"));
    selectCode(CmbSellMan, text("SellMan"));
    selectCode(CmbShiyongMan, text("ShiyongMan"));
    EdtYewuCode->setText(text("YewuCode"));
    EdtUserName->setText(text("UserName"));
    EdtUserTele->setText(text("UserTele"));
    EdtUserAddress->setText(text("UserAddress"));
    EdtNote->setText(row ? row->value(QStringLiteral("Note")).toString() : QString());
    if (row)
        showMakerAndState(makerName(*row),
                          DocumentStateText(row->value(QStringLiteral("CheckDate")),
                                            row->value(QStringLiteral("PrintDate"))));
}

void TFrmOutStoreInfo::prepareNewDocument()
{
    EdtYewuCode->setText(jobCode());
}

QList<QWidget*> TFrmOutStoreInfo::headerEditors() const
{
    return {CmbStore,    BtnStore,      CmbClient,     BtnClient,   CmbDepart,   BtnDepart,
            CmbSellMan,  BtnSellMan,    CmbShiyongMan, BtnShiyongMan, EdtYewuCode, EdtUserName,
            EdtUserTele, EdtUserAddress, EdtNote};
}

int TFrmOutStoreInfo::storeId() const
{
    return std::max(0, CmbStore->selectedID());
}

QWidget* TFrmOutStoreInfo::storeControl() const
{
    return CmbStore;
}

void TFrmOutStoreInfo::focusRefused(const QString& message)
{
    if (message == QStringLiteral("请选择库房！"))
        CmbStore->setFocus();
    else if (message == QStringLiteral("请选择责任人！"))
        CmbSellMan->setFocus();
}

StepOutcome TFrmOutStoreInfo::saveDocument(int key)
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
    doc.yewuCode = EdtYewuCode->text();
    doc.yewuFlag = yewuFlag();
    doc.lines = lines().lines();
    // A stored document keeps its link to a service job unless the form was
    // opened for that very job.
    const QSqlRecord stored = currentRecord();
    if (key > 0 && !stored.isEmpty()) {
        const int storedFlag = stored.value(QStringLiteral("YewuFlag")).toInt();
        const QString storedCode = stored.value(QStringLiteral("YewuCode")).toString().trimmed();
        const bool openedForIt = yewuFlag() > 0 && !jobCode().isEmpty()
                                 && jobCode().compare(storedCode, Qt::CaseInsensitive) == 0;
        if (!openedForIt) {
            doc.yewuFlag = storedFlag;
            if (storedFlag != 0)
                doc.yewuCode = storedCode;
        }
    }
    return service().save(doc);
}

bool TFrmOutStoreInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtUserAddress && event->type() == QEvent::MouseButtonDblClick && EdtUserAddress->isEnabled())
        DropDownRegion(EdtUserAddress, EdtUserAddress->width());
    return TFrmDocumentEntry::eventFilter(watched, event);
}

TFrmOutStoreInfo* CreateOtherIssue(int key, int editMode, int fromOther, const QString& jobCode, int yewuFlag,
                                   int jobLookup)
{
    auto* form = new TFrmOutStoreInfo;
    form->setDocumentKey(key);
    form->setEditMode(editMode);
    form->setOpenedFromOtherForm(fromOther != 0);
    form->setJobCode(jobCode);
    form->setYewuFlag(yewuFlag);
    form->setJobLookup(jobLookup);
    return form;
}

void ShowOtherIssue(int key, int editMode, int fromOther, const QString& jobCode, int yewuFlag, int jobLookup)
{
    // ModalHost marks it opened from another form whatever fromOther says
    ModalHost::exec(CreateOtherIssue(key, editMode, fromOther, jobCode, yewuFlag, jobLookup), nullptr);
}
