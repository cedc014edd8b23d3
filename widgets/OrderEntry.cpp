/*
 * Builds the header controls of a plan or order, fills its boxes and list from the database, and
 * turns what is typed back into an OrderDocument. The kind's traits decide which controls exist,
 * so partner, person, address and planned product pointers stay null for kinds without them.
 * Loading runs through showHeader and loadLines; saving runs through document(), which gathers the
 * bound header values and the grid lines, and then record(). Controls must be created before they
 * are bound, laid out or filled. The planned product's code is looked up on leaving its box and
 * again when the document is built.
 */
#include "widgets/OrderEntry.h"

#include "core/OrderLines.h"
#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/Messages.h"
#include "core/DocumentLines.h"
#include "core/QueryServices.h"
#include "widgets/ColumnLimits.h"
#include "widgets/LeavingRule.h"
#include "widgets/NumberInput.h"
#include "widgets/ScopedCombo.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Must agree with the list fillHeaderCombos loads for the same kind: 1 offers store partners there
// and is scoped as Stores here. Only asked when partnerKind is 0 or more, since listStatement
// skips the partner scope otherwise.
PartnerKinds partnerKindsOf(const OrderKindTraits& traits)
{
    return traits.partnerKind == 1 ? PartnerKinds::Stores : PartnerKinds::Suppliers;
}

} // namespace

// Built during static initialisation, so another source file's static initialiser can't rely on it
// being filled.
const QString TFrmOrderEntry::LinesSql = OrderLinesSql();

namespace {

// Dates before this one are no dates (the old system's empty date).
const QDate FirstDate(1901, 1, 2);

} // namespace

// One test for typed and stored dates alike: document(), showHeader and the event filter all go
// through it. "2024-02-30" and "0000-00-00" fail to parse, "1901-01-01" parses but lies before
// FirstDate, and all three give a null date; "1901-01-02" is the first one accepted.
QDate OrderExpectedDate(const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() && date >= FirstDate ? date : QDate();
}

LineEntryConfig OrderLineConfig(const OrderKindTraits& traits)
{
    LineEntryConfig c;
    c.caption = traits.caption + QStringLiteral("明细");
    c.noun = traits.lineNoun;
    // Case doesn't matter, so "buyprice" also selects the purchase price; every other field name
    // falls to the sale price.
    c.priceSource = traits.priceField.compare(QStringLiteral("BuyPrice"), Qt::CaseInsensitive) == 0
                        ? LineEntryConfig::PriceSource::BuyPrice
                        : LineEntryConfig::PriceSource::SalePrice;
    c.showOpenQuantity = false;
    c.allowNegativeQuantity = true;
    // Two places are the fallback while there is no data module.
    c.quantityPlaces = DM_data ? DM_data->DecimalCount : 2;
    c.linesTable = QStringLiteral("OrderInOutDetail");
    return c;
}

// The rights are offsets from the entry right and must stay in this order: an entry right of 100
// gives 102 for edit, 103 for delete, 104 for print and 105 for approve.
DocumentEntryConfig TFrmOrderEntry::familyConfig(const QString& caption, int kind, const QString& layoutKey,
                                                 int entryRight, const LineImport::Kind& lineImport,
                                                 const QString& lineNoun,
                                                 const QString& headerTable, const QString& linesTable)
{
    DocumentEntryConfig c;
    c.caption = caption;
    c.inOutType = kind;
    c.layoutKey = layoutKey;
    c.editRight = entryRight + 2;
    c.deleteRight = entryRight + 3;
    c.printRight = entryRight + 4;
    c.approveRight = entryRight + 5;
    c.lineImport = lineImport;
    // Approval is not among the steps, even though approveRight is set above; a member that
    // approves has to add its own.
    c.steps = StepSave | StepPrint | StepRemove;
    c.enterRemark = QStringLiteral("进入") + caption;
    c.lineNoun = lineNoun;
    c.headerTable = headerTable;
    c.linesTable = linesTable;
    const QString quantity = QStringLiteral("数量：");
    c.columns = {{QStringLiteral("SelfCode"), lineNoun + QStringLiteral("编号"), 90},
                 {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 80},
                 {QStringLiteral("GoodsName"), lineNoun + QStringLiteral("名称"), 130},
                 {QStringLiteral("Model"), QStringLiteral("型号"), 70},
                 {QStringLiteral("Style"), QStringLiteral("规格"), 70},
                 {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("GoodsState"), QStringLiteral("状态"), 50},
                 {QStringLiteral("Amount"), QStringLiteral("数量"), 60, LineColumn::Default, quantity, -1},
                 {QStringLiteral("SalePrice"), QStringLiteral("价格"), 70},
                 {QStringLiteral("Moneys"), QStringLiteral("金额"), 80, LineColumn::Default, QStringLiteral("金额：")},
                 {QStringLiteral("Notes"), QStringLiteral("说明"), 160}};
    return c;
}

DocumentEntryConfig TFrmOrderEntry::orderConfig(const OrderKindTraits& traits, const QString& layoutKey)
{
    DocumentEntryConfig c = familyConfig(traits.caption, traits.kind, layoutKey, traits.entryRight, traits.lineImport,
                                         traits.lineNoun, QStringLiteral("OrderInOut"), QStringLiteral("OrderInOutDetail"));
    // Must follow familyConfig, which has just set entryRight + 5.
    c.approveRight = 0;  // approved in their own form
    return c;
}

TFrmOrderEntry::TFrmOrderEntry(TOrderDocType kind, const QString& layoutKey, const OrderHeaderPickers& pickers,
                               QWidget* parent)
    : TFrmOrderEntry(kind, orderConfig(OrderDocTraitsOf(kind), layoutKey), pickers, parent)
{
}

// Only the address of the traits is kept, so OrderDocTraitsOf has to return an object that
// outlives the form. Every step below that asks m_traits for a kind's feature relies on it being
// set here, before the body runs.
TFrmOrderEntry::TFrmOrderEntry(TOrderDocType kind, const DocumentEntryConfig& config, const OrderHeaderPickers& pickers,
                               QWidget* parent)
    : TFrmDocumentEntry(config, parent), m_traits(&OrderDocTraitsOf(kind))
{
    // The caption is captured by value, so the stored function doesn't depend on this form;
    // setRender can replace it later.
    m_render = [caption = m_traits->caption](QSqlDatabase db, int key) {
        return OrdersRecord::render(db, key, caption);
    };
    BtnCheck->hide();

    // bound in the order the required ones are checked
    std::tie(CMBStore, BtnStore) = pickedCombo("CMBStore", "BtnStore", false, [pickers](QComboBox* c) {
        // Each picker is optional and is tested before the call, because calling an empty
        // std::function throws. The lambdas hold their own copy of the pickers, as a click comes
        // long after the constructor's reference has ended.
        if (pickers.store)
            pickers.store(c);
    });
    // The message makes the field required. The order of the bindHeader calls is the order in
    // which a user sees missing fields reported: store, partner, person, then planned product and
    // quantity.
    bindHeader({QStringLiteral("StoreID"), CMBStore, HeaderBinding::Id, BtnStore, QStringLiteral("请选择库房！")});
    if (m_traits->partnerKind >= 0) {
        std::tie(CMBClientID, BtnClient) = pickedCombo("CMBClientID", "BtnClient", false, [this, pickers](QComboBox* c) {
            if (pickers.partner)
                pickers.partner(c, m_traits->partnerKind);
        });
        // An empty message leaves the partner optional, as with the department below.
        bindHeader({QStringLiteral("ClientID"), CMBClientID, HeaderBinding::Id, BtnClient,
                    m_traits->partnerRequired ? QStringLiteral("请选择") + m_traits->partnerLabel + QStringLiteral("!")
                                             : QString()});
    }
    if (m_traits->personRole >= 0) {
        std::tie(CMBSellMan, BtnSellMan) = pickedCombo("CMBSellMan", "BtnSellMan", true, [this, pickers](QComboBox* c) {
            // The department is read at the click, so the picker gets the one chosen by then and
            // not the one at construction.
            if (pickers.person)
                pickers.person(c, m_traits->personRole, chosenDepartment());
        });
        // Bound by code and not by id: document() reads SellMan as text, while store, partner and
        // department are read as integers.
        bindHeader({QStringLiteral("SellMan"), CMBSellMan, HeaderBinding::Code, BtnSellMan,
                    QStringLiteral("请选择责任人！")});
    }
    std::tie(CMBDepartID, BtnDepart) = pickedCombo("CMBDepartID", "BtnDepart", false, [pickers](QComboBox* c) {
        if (pickers.department)
            pickers.department(c);
    });
    bindHeader({QStringLiteral("DepartID"), CMBDepartID, HeaderBinding::Id, BtnDepart});

    UserName = headerEdit("UserName");
    UserTele = headerEdit("UserTele");
    DaohuoDate = headerEdit("DaohuoDate");
    // Digits only, with a space as the blank, so a half-typed date is possible; the event filter
    // clears it when the box is left.
    DaohuoDate->setInputMask(QStringLiteral("9999-99-99; "));
    DaohuoDate->installEventFilter(this);
    Note = headerEdit("Note");
    bindHeader({QStringLiteral("UserName"), UserName});
    bindHeader({QStringLiteral("UserTele"), UserTele});
    if (m_traits->writesAddress) {
        UserAddress = headerEdit("UserAddress");
        UserAddress->installEventFilter(this);
        // Used only by the double click on the address, so kinds without an address leave it
        // empty.
        m_region = pickers.region;
        bindHeader({QStringLiteral("UserAddress"), UserAddress});
    }
    bindHeader({QStringLiteral("DaohuoDate"), DaohuoDate});
    bindHeader({QStringLiteral("Note"), Note});
    // Placed after the other bindings but before the layout: it binds the product fields and fills
    // the row kept for them.
    if (m_traits->plansGoods)
        addPlannedGoods(pickers);

    addHeaderField(0, 2, QStringLiteral("库房名称"), withPicker(CMBStore, BtnStore));
    if (CMBClientID)
        addHeaderField(0, 3, m_traits->partnerLabel, withPicker(CMBClientID, BtnClient));
    addHeaderField(1, 0, QStringLiteral("部    门"), withPicker(CMBDepartID, BtnDepart));
    if (CMBSellMan)
        addHeaderField(1, 1, QStringLiteral("责 任 人"), withPicker(CMBSellMan, BtnSellMan));
    addHeaderField(1, 2, m_traits->expectedDateLabel, DaohuoDate);
    addHeaderField(2, 0, m_traits->nameLabel, UserName);
    addHeaderField(2, 1, m_traits->phoneLabel, UserTele);
    if (UserAddress)
        addHeaderField(2, 2, QStringLiteral("用户地址"), UserAddress, 2);
    // MemberHeaderRow is 3, so the remark takes row 4 and the rejection box row 5, which leaves
    // row 3 to the planned product or to a member's own fields.
    addHeaderField(MemberHeaderRow + 1, 0, QStringLiteral("备注"), Note, 4);

    RBNoCheck = new QGroupBox(QStringLiteral("拒审情况（可重新修改计划保存）"), PanelHeader);
    RBNoCheck->setObjectName(QStringLiteral("RBNoCheck"));
    auto* box = new QGridLayout(RBNoCheck);
    ReslutMan = new QLineEdit(RBNoCheck);
    ReslutDate = new QLineEdit(RBNoCheck);
    ReslutNote = new QLineEdit(RBNoCheck);
    const QList<std::tuple<QLineEdit*, const char*, const char*>> rejection{
        {ReslutMan, "ReslutMan", "拒审人员"}, {ReslutDate, "ReslutDate", "拒审日期"}, {ReslutNote, "ReslutNote", "拒审意见"}};
    int column = 0;
    // Label and edit alternate in one row: columns 0 and 1, 2 and 3, then 4 and 5. The last edit
    // spans three columns, 5 to 7, so the box uses eight.
    for (const auto& [e, name, label] : rejection) {
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        box->addWidget(new QLabel(QString::fromUtf8(label), RBNoCheck), 0, column++);
        box->addWidget(e, 0, column++, 1, e == ReslutNote ? 3 : 1);
    }
    headerLayout()->addWidget(RBNoCheck, MemberHeaderRow + 2, 0, 1, 8);
    RBNoCheck->hide();

    // Comes last because it fills the boxes made above. CMBSellMan may be null here;
    // fillHeaderCombos skips such an entry.
    fillHeaderCombos(m_traits->partnerKind, m_traits->partnerRequired ? m_traits->partnerLabel : QString(),
                     {{CMBSellMan, m_traits->personRole}});
    if (CMBSellMan)
        requireList(CMBSellMan, PersonsList(QStringLiteral("责任人")));
}

// Leaves m_traits null and builds no controls. A member using it must assign the header pointers
// it uses before calling fillHeaderCombos, and must override what reads the traits: the list
// predicate and statement, showHeader, and the save, print and remove steps.
TFrmOrderEntry::TFrmOrderEntry(const DocumentEntryConfig& config, QWidget* parent) : TFrmDocumentEntry(config, parent)
{
}

QLineEdit* TFrmOrderEntry::headerEdit(const char* name)
{
    auto* e = new QLineEdit(PanelHeader);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The pick function is moved into the connection and lives as long as it does. With the form as
// context object, the connection ends when the form is destroyed.
std::pair<ScopedComboBox*, QPushButton*> TFrmOrderEntry::pickedCombo(const char* combo, const char* button, bool person,
                                                                     std::function<void(QComboBox*)> pick)
{
    auto* c = headerCombo(combo, person);
    auto* b = headerPicker(button);
    connect(b, &QPushButton::clicked, this, [c, pick = std::move(pick)] { pick(c); });
    return {c, b};
}

void TFrmOrderEntry::fillHeaderCombos(int partnerKind, const QString& requiredPartner,
                                      const QList<std::pair<ScopedComboBox*, int>>& persons)
{
    // The boxes are filled in sequence, so a QueryError leaves the failing box and those after it
    // unfilled. It is logged and the form still opens.
    try {
        FillScopedCombo(CMBStore, sckStores);
        if (CMBClientID) {
            // Kind 1 has a list of its own; another kind filters the partners by its number, so
            // kind 0 adds " and LeixingFlag = 0".
            if (partnerKind == 1)
                FillScopedCombo(CMBClientID, sckStorePartners);
            else
                FillScopedCombo(CMBClientID, sckPartners, {}, QStringLiteral(" and LeixingFlag = %1").arg(partnerKind));
        }
        FillScopedCombo(CMBDepartID, sckDepartments);
        for (const auto& [combo, role] : persons)
            if (combo)
                FillPersonCombo(combo, role);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), metaObject()->className(), QStringLiteral("fillCombos"));
    }
    // every order names its store: said at opening when none is kept yet
    requireList(CMBStore, {QStringLiteral("库房"), QStringLiteral("ShowStores"), {QStringLiteral("2")}});
    if (CMBClientID && !requiredPartner.isEmpty())
        requireList(CMBClientID, PartnersList(requiredPartner, false));
}

void TFrmOrderEntry::addProductControls(const std::function<QString()>& pick, bool lookUpPicked)
{
    EdtGoodsCode = headerEdit("EdtGoodsCode");
    LimitToColumn(EdtGoodsCode, QStringLiteral("GoodsInfoList"), QStringLiteral("SelfCode"));
    // Leaving the box reaches eventFilter, which calls LeaveInput for it; the rule set below does
    // the lookup.
    EdtGoodsCode->installEventFilter(this);
    // a save or close that takes no focus looks the code up first, as leaving does
    SetLeavingRule(EdtGoodsCode, [this] {
        // While nothing is being edited the code belongs to the shown header and needs no lookup.
        // The rule returns true even when the code is unknown, as GoodsCodeExit reports that
        // itself.
        if (isEditing())
            GoodsCodeExit();
        return true;
    });
    BtnGoods = headerPicker("BtnGoods");
    connect(BtnGoods, &QPushButton::clicked, this, [this, pick, lookUpPicked] {
        // Without lookUpPicked the picked code is looked up only when this box loses the focus, so
        // it has to have it first.
        EdtGoodsCode->setFocus();
        if (pick)
            EdtGoodsCode->setText(pick());
        if (lookUpPicked)
            GoodsCodeExit();
    });
    EdtGoodsName = headerEdit("EdtGoodsName");
    EdtGoodsName->setReadOnly(true);
}

void TFrmOrderEntry::addPlannedGoods(const OrderHeaderPickers& pickers)
{
    // No lookup at once: the name of a picked product appears when the code box is left.
    addProductControls(pickers.goods, false);
    EdtPlanNumber = new QLineEdit(PanelHeader);
    EdtPlanNumber->setObjectName(QStringLiteral("EdtPlanNumber"));
    SetNumberInput(EdtPlanNumber, NumberInput::decimals());
    // checked after the store and the responsible person
    bindHeader({QStringLiteral("PlanSelfCode"), EdtGoodsCode, HeaderBinding::Text, BtnGoods,
                QStringLiteral("请选择商品信息!")});
    bindHeader({QStringLiteral("PlanNumber"), EdtPlanNumber, HeaderBinding::Text, nullptr,
                QStringLiteral("计划数量不能为空!")});
    addHeaderField(MemberHeaderRow, 0, QStringLiteral("商品编号"), withPicker(EdtGoodsCode, BtnGoods));
    addHeaderField(MemberHeaderRow, 1, QStringLiteral("商品名称"), EdtGoodsName, 2);
    addHeaderField(MemberHeaderRow, 3, QStringLiteral("计划数量"), EdtPlanNumber);
}

// Both boxes are cleared first, so a code of 0 or less and a product that can't be read end the
// same way, with nothing left of the previous product.
void TFrmOrderEntry::showProduct(int goodsCode)
{
    EdtGoodsCode->clear();
    EdtGoodsName->clear();
    if (goodsCode <= 0)
        return;
    QString code;
    QString name;
    if (PlanProductOf(DM_data->db(), goodsCode, code, name)) {
        EdtGoodsCode->setText(code);
        EdtGoodsName->setText(name);
    }
}

void TFrmOrderEntry::GoodsCodeExit()
{
    // The code box is null for kinds that plan no product. An empty code is no error here; the
    // required check of the binding deals with it.
    if (!EdtGoodsCode || EdtGoodsCode->text().trimmed().isEmpty())
        return;
    QSqlError error;
    // Three results: negative means the query failed, 0 means no such product, and a positive
    // number is the product's key.
    const int goods = PlanGoodsOfCode(DM_data->db(), EdtGoodsCode->text(), &error);
    if (goods < 0) {
        // After a failed query both boxes keep their text, since nothing is known about the code.
        LogError(error, objectName(), QStringLiteral("GoodsCodeExit"), EdtGoodsCode->text());
        return;
    }
    if (goods == 0) {
        // The typed code stays for correction, but the name of an earlier product must not stand
        // beside it.
        EdtGoodsName->clear();
        ShowInfo(QStringLiteral("请重新输入，你输入的信息不存在.."));
        return;
    }
    showProduct(goods);
}

QList<QWidget*> TFrmOrderEntry::headerEditors() const
{
    QList<QWidget*> editors = TFrmDocumentEntry::headerEditors();
    // The name box has no header binding, so it is added by hand; it is null unless
    // addProductControls ran.
    if (EdtGoodsName)
        editors << EdtGoodsName;
    return editors;
}

QString TFrmOrderEntry::documentSelect() const
{
    // m_traits is tested because a member over another header table has none; it then gets the
    // select without the planned product.
    return OrderHeaderSelect(m_traits && m_traits->plansGoods);
}

SqlCondition TFrmOrderEntry::listPredicate() const
{
    // Bit 4 marks an approved header: flags 3 pass, since 3 & 4 is 0, while flags 5 drop out,
    // since 5 & 4 is 4.
    return {QStringLiteral(" where a.InOutFlags & 4 = 0 and a.InOutType = ?"), {int(m_traits->kind)}};
}

// The predicate opens the where clause, so every later part must begin with " and". Values are
// bound by position: those of the predicate come first, and the user id is appended together with
// its own placeholder.
SqlCondition TFrmOrderEntry::listStatement() const
{
    const QString a = QStringLiteral("a");
    const SqlCondition predicate = listPredicate();
    SqlCondition list{documentSelect() + predicate.sql, predicate.values};
    list.sql += DepartScopeCondition(a) + StoreScopeCondition(a);
    if (m_traits->partnerKind >= 0)
        list.sql += PartnerScopeCondition(partnerKindsOf(*m_traits), a);
    if (DM_data->RightOwnOnly) {
        list.sql += QStringLiteral(" and a.ZDMan = ?");
        list.values << DM_data->LoginUserID;
    }
    // a plan is listed with its product, in the goods scope
    if (m_traits->plansGoods)
        list.sql += QStringLiteral(" and pg.GoodsCode is not null") + GoodsScopeCondition(QStringLiteral("pg"));
    list.sql += QStringLiteral(" order by a.InOutRecnum");
    return list;
}

// A null row means no header is shown: date, product, quantity and rejection are then emptied
// rather than kept from the previous header.
void TFrmOrderEntry::showHeader(const QSqlRecord* row)
{
    TFrmDocumentEntry::showHeader(row);
    // The first ten characters drop a time part: "2024-05-06T00:00:00" becomes "2024-05-06". The
    // box is set again after the base call so that a stored date before FirstDate shows as empty.
    const QDate expected = row ? OrderExpectedDate(row->value(QStringLiteral("DaohuoDate")).toString().left(10)) : QDate();
    DaohuoDate->setText(expected.isValid() ? expected.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    if (m_traits->plansGoods) {
        // (商品编号 is bound to the row's PlanSelfCode)
        EdtGoodsName->setText(row ? row->value(QStringLiteral("PlanGoodsName")).toString() : QString());
        // The bound text is replaced by the short decimal form; a missing or unreadable quantity
        // gives an empty box.
        const auto planned = row ? Decimal4::parse(row->value(QStringLiteral("PlanNumber")).toString())
                                 : std::optional<Decimal4>();
        EdtPlanNumber->setText(planned ? planned->toShortString() : QString());
    }
    // The rejecter alone decides whether the box is shown. Past the early return below, row can't
    // be null, because a null row gives an empty rejecter.
    const QString rejecter = row ? row->value(QStringLiteral("ReslutMan")).toString().trimmed() : QString();
    RBNoCheck->setVisible(!rejecter.isEmpty());
    if (rejecter.isEmpty()) {
        for (QLineEdit* e : {ReslutMan, ReslutDate, ReslutNote})
            e->clear();
        return;
    }
    const QString name = personName(rejecter);
    // A code without a known person is shown as it is, so the rejection never appears without a
    // name.
    ReslutMan->setText(name.isEmpty() ? rejecter : name);
    const QDateTime rejected = row->value(QStringLiteral("ReslutDate")).toDateTime();
    ReslutDate->setText(rejected.isValid() && rejected.date() >= FirstDate
                            ? rejected.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                            : QString());
    ReslutNote->setText(row->value(QStringLiteral("ReslutNote")).toString());
}

// The lines are set even after a failed read, which is logged, so the grid doesn't keep the lines
// of the header shown before.
void TFrmOrderEntry::loadLines(int key)
{
    QList<DocumentLine> read;
    QSqlError error;
    if (!ReadOrderLines(DM_data->db(), key, read, &error))
        LogIgnoredError(error, metaObject()->className(), QStringLiteral("loadLines"));
    lines().setLines(read);
}

OrderDocument TFrmOrderEntry::document(int key) const
{
    OrderDocument doc;
    doc.key = key;
    doc.version = shownRecord(key).version;
    doc.number = EdtInOutNo->text().trimmed();
    doc.date = DtpInOutDate->dateTime();
    // Fields a kind doesn't bind are missing from the map and come out as 0 or empty text, so no
    // test of the traits is needed for them.
    const QVariantMap values = headerValues();
    doc.storeId = values.value(QStringLiteral("StoreID")).toInt();
    doc.clientId = values.value(QStringLiteral("ClientID")).toInt();
    doc.departId = values.value(QStringLiteral("DepartID")).toInt();
    doc.sellMan = values.value(QStringLiteral("SellMan")).toString().trimmed();
    doc.userName = values.value(QStringLiteral("UserName")).toString();
    doc.userTele = values.value(QStringLiteral("UserTele")).toString();
    doc.userAddress = values.value(QStringLiteral("UserAddress")).toString();
    // Taken from the box and not from the map, so a half-typed date or the "0000-00-00"
    // placeholder becomes a null date.
    doc.expectedDate = OrderExpectedDate(DaohuoDate->text());
    doc.note = values.value(QStringLiteral("Note")).toString();
    const DocumentLines& typed = lines(0);
    for (int i = 0; i < typed.count(); ++i) {
        const DocumentLine& l = typed.at(i);
        OrderLine line;
        line.goodsCode = l.goodsCode;
        line.goodsState = l.goodsState;
        line.amount = l.amount;
        // The line's price is carried in salePrice for every kind, including those whose line
        // dialog starts from the purchase price.
        line.price = l.salePrice;
        line.notes = l.notes;
        doc.lines << line;
    }
    if (m_traits->plansGoods) {
        // the product of the code as it stands, never one found before it
        doc.planGoods = PlanGoodsOfCode(DM_data->db(), EdtGoodsCode->text());
        // a quantity that is no figure (".") is stored as none
        doc.planNumber = Decimal4::parse(EdtPlanNumber->text().trimmed());
    }
    // Runs last, so an override sees the finished document and can replace anything in it.
    completeDocument(doc);
    return doc;
}

OrdersRecord TFrmOrderEntry::record() const
{
    return OrdersRecord(DM_data->db(), m_traits->kind, DM_data->LoginUserID);
}

StepOutcome TFrmOrderEntry::saveDocument(int key)
{
    // Only the save uses what is typed; print and remove below pass shownRecord and the stored
    // document's key.
    OrderDocument doc = document(key);
    return record().save(doc);
}

StepOutcome TFrmOrderEntry::printDocument(int key, const PrintOutput& output)
{
    return record().print(shownRecord(key), m_render, output);
}

StepOutcome TFrmOrderEntry::removeDocument(int key)
{
    // the family has asked already
    return record().remove(shownRecord(key), false);
}

// Sees the events before the boxes do and hands each one on to the base class, so focus and double
// click keep their normal effect.
bool TFrmOrderEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DaohuoDate) {
        // Tested once, before any change. Without a valid date, entering the box puts in zeros to
        // type over, leaving it clears the text, and a double click sets today; a valid date is
        // left alone in all three cases.
        const bool valid = OrderExpectedDate(DaohuoDate->text()).isValid();
        if (event->type() == QEvent::FocusIn && !valid && !DaohuoDate->isReadOnly())
            DaohuoDate->setText(QStringLiteral("0000-00-00"));
        else if (event->type() == QEvent::FocusOut && !valid)
            DaohuoDate->clear();
        else if (event->type() == QEvent::MouseButtonDblClick && DaohuoDate->isEnabled() && !valid)
            DaohuoDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    } else if (watched == EdtGoodsCode && event->type() == QEvent::FocusOut) {
        // Runs the leaving rule set in addProductControls, the same one a save or close uses when
        // the focus doesn't move.
        LeaveInput(EdtGoodsCode);
    } else if (watched == UserAddress && event->type() == QEvent::MouseButtonDblClick && UserAddress->isEnabled()
               && m_region) {
        m_region(UserAddress);
    }
    return TFrmDocumentEntry::eventFilter(watched, event);
}
