/*
 * Carries a stock document between the entry form and StockDocumentService. The kind's registered
 * traits become the form's configuration, header widgets are bound to column names, and a save
 * gathers those bound values and the first set of lines into a StockDocument. Printing, approval
 * and deletion pass the service the record as shown instead, so edits still sitting in the fields
 * are not part of them. Two specialisations build the header: one for kinds stored as a single
 * row, and one for kinds stored as an out row and an in row under one number, where the in row is
 * looked up whenever a header is shown.
 */
#include "warehouse/StockDocumentEntry.h"

#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/QueryServices.h"
#include "masterdata/RegionPicker.h"
#include "masterdata/Pickers.h"
#include "warehouse/StockEntryLists.h"
#include "warehouse/TransferLines.h"
#include "widgets/ScopedCombo.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

// The render callback is kept for the life of the form because printDocument hands it to the
// service on each print.
TFrmStockDocumentEntry::TFrmStockDocumentEntry(const DocumentEntryConfig& config,
                                               StockDocumentService::Render render, QWidget* parent)
    : TFrmDocumentEntry(config, parent), m_render(std::move(render))
{
}

// Derives the form's configuration from the traits, so rights, steps and extra columns are
// declared once per kind. The kind must be registered before this runs, since
// RegisteredStockDocTraits stops the program otherwise.
DocumentEntryConfig TFrmStockDocumentEntry::kindConfig(TStockDocType kind, const QString& layoutKey,
                                                      const LineImport::Kind& lineImport)
{
    const StockDocTraits& t = RegisteredStockDocTraits(kind);
    DocumentEntryConfig c{t.caption, kind, layoutKey, t.deleteRight, t.printRight, t.approveRight, lineImport};
    c.steps = t.steps;
    // Only the kinds that store returned goods negated need this: a typed or imported 5 is held as
    // -5. The other kinds keep the configuration's default.
    if (t.quantities == LineQuantities::StoredNegated)
        c.importQuantities = LineImport::Quantities::StoredNegated;
    // Only the names go to the form; how a value is bound stays with the traits. document() later
    // returns these header columns through doc.extra.
    for (const StockDocColumn& column : t.headerColumns)
        c.headerColumns << column.name;
    for (const StockDocColumn& column : t.lineColumns)
        c.lineColumns << column.name;
    return c;
}

// Builds what save() receives. Key 0 stands for a new document, otherwise it is the stored row,
// the out row for a two-row kind. The songhuoDate and inLines members are left unset here; an
// unset songhuoDate lets a stored row keep its own date.
StockDocument TFrmStockDocumentEntry::document(int key) const
{
    StockDocument doc;
    doc.key = key;
    // The version as the form read it lets the save notice that the stored row has changed since;
    // an empty one is not compared.
    doc.version = shownRecord(key).version;
    doc.number = EdtInOutNo->text().trimmed();
    // a single new document takes the server's time at the save
    if (!config().singleNewDocument)
        doc.date = DtpInOutDate->dateTime();
    const QVariantMap values = headerValues();
    // Pointers into doc, so each bound column writes straight to its member. A null or non-numeric
    // value converts to 0, which means none for the partner and the department.
    const QList<std::pair<const char*, int*>> ids{{"StoreID", &doc.storeId},
                                                  {"InStoreID", &doc.inStoreId},
                                                  {"ClientID", &doc.clientId},
                                                  {"DepartID", &doc.departId}};
    const QList<std::pair<const char*, QString*>> texts{
        {"SellMan", &doc.sellMan},       {"ShiyongMan", &doc.shiyongMan}, {"UserName", &doc.userName},
        {"UserTele", &doc.userTele},     {"UserAddress", &doc.userAddress}, {"Note", &doc.note},
        {"YewuCode", &doc.yewuCode}};
    // Sorts the values by column name: StoreID lands in doc.storeId, Note in doc.note, and a name
    // found in neither table goes to doc.extra. A column given its own member in StockDocument
    // must also be added to one of the tables, or its value ends up in extra and the member stays
    // at its default.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        bool known = false;
        for (const auto& [field, target] : ids)
            if (it.key() == QLatin1String(field)) {
                *target = it.value().toInt();
                known = true;
            }
        for (const auto& [field, target] : texts)
            if (it.key() == QLatin1String(field)) {
                *target = it.value().toString();
                known = true;
            }
        if (!known)
            doc.extra.insert(it.key(), it.value());
    }
    // Set 0 holds the lines of a one-row kind and the out lines of a two-row kind.
    doc.lines = lines(0).lines();
    return doc;
}

StepOutcome TFrmStockDocumentEntry::saveDocument(int key)
{
    return service().save(document(key));
}

StepOutcome TFrmStockDocumentEntry::printDocument(int key, const PrintOutput& output)
{
    return service().print(shownRecord(key), m_render, output);
}

StepOutcome TFrmStockDocumentEntry::approveDocument(int key)
{
    return service().approve(shownRecord(key));
}

StepOutcome TFrmStockDocumentEntry::removeDocument(int key)
{
    return service().remove(shownRecord(key));
}

// Creates a store combo with its picker and binds it to the given column. The button is returned
// through pickerButton because callers still need it for layout; the click handler captures the
// combo by value, so it does not depend on that pointer later.
ScopedComboBox* TFrmStockDocumentEntry::storeField(const char* name, const char* picker, const QString& field,
                                                   QPushButton** pickerButton)
{
    ScopedComboBox* combo = headerCombo(name);
    *pickerButton = headerPicker(picker);
    connect(*pickerButton, &QPushButton::clicked, this, [combo] { SelectStore(combo); });
    bindHeader({field, combo, HeaderBinding::Id, *pickerButton});
    // a stock document names its stores: said at opening when none is kept yet
    requireList(combo, {QStringLiteral("库房"), QStringLiteral("ShowStores"), {QStringLiteral("2")}});
    return combo;
}

ScopedComboBox* TFrmStockDocumentEntry::departmentField(const char* name, const char* picker,
                                                        QPushButton** pickerButton)
{
    ScopedComboBox* combo = headerCombo(name);
    *pickerButton = headerPicker(picker);
    connect(*pickerButton, &QPushButton::clicked, this, [combo] { SelectDepartment(combo); });
    bindHeader({QStringLiteral("DepartID"), combo, HeaderBinding::Id, *pickerButton});
    return combo;
}

// Binds by Code rather than Id, since the person columns are read back as text in document(). A
// null picker name gives a combo without a button, and *pickerButton is then set to null.
ScopedComboBox* TFrmStockDocumentEntry::personField(const char* name, const char* picker, const QString& field,
                                                    int role, QPushButton** pickerButton)
{
    ScopedComboBox* combo = headerCombo(name, true);
    *pickerButton = picker ? headerPicker(picker) : nullptr;
    // chosenDepartment() is evaluated at the click, so the picker follows the department selected
    // at that moment and not the one present when the form was built.
    if (*pickerButton)
        connect(*pickerButton, &QPushButton::clicked, this,
                [this, combo, role] { SelectPerson(combo, role, chosenDepartment()); });
    bindHeader({field, combo, HeaderBinding::Code, *pickerButton});
    return combo;
}

// The current row's own InOutType takes precedence; the form's kind answers only when there is no
// current record, as for a new document.
TStockDocType TFrmStockDocumentEntry::documentKind() const
{
    const QSqlRecord row = currentRecord();
    return row.isEmpty() ? kind() : static_cast<TStockDocType>(row.value(QStringLiteral("InOutType")).toInt());
}

// True when the current row's flags close the step. A row with bit 16 set, for example, has no
// step open, so each one is refused.
bool TFrmStockDocumentEntry::shownFlagsRefuse(DocumentStep step) const
{
    const QSqlRecord row = currentRecord();
    return !(stepsOpen(row) & step);
}

int TFrmStockDocumentEntry::stepsOpen(const QSqlRecord& row) const
{
    // a new document is neither printed nor approved
    return StockDocStepsOpen(row.isEmpty() ? 0 : row.value(QStringLiteral("InOutFlags")).toInt());
}

// ---- one row

TFrmOneRowStockEntry::TFrmOneRowStockEntry(const DocumentEntryConfig& config, const OneRowHeaderSpec& header,
                                           StockDocumentService::Render render, QWidget* parent)
    : TFrmStockDocumentEntry(config, std::move(render), parent), m_header(header)
{
    CmbStore = storeField("CmbStore", "BtnStore", QStringLiteral("StoreID"), &BtnStore);
    CmbClient = headerCombo("CmbClient");
    BtnClient = headerPicker("BtnClient");
    // Reads m_header instead of the constructor's header parameter, which may no longer exist when
    // the button is clicked.
    connect(BtnClient, &QPushButton::clicked, this,
            [this] { SelectPartner(CmbClient, m_header.partnerPickerKind); });
    bindHeader({QStringLiteral("ClientID"), CmbClient, HeaderBinding::Id, BtnClient});
    CmbDepart = departmentField("CmbDepart", "BtnDepart", &BtnDepart);
    CmbSellMan = personField("CmbSellMan", "BtnSellMan", QStringLiteral("SellMan"), header.personRole, &BtnSellMan);
    if (header.receivingPersonShown) {
        CmbShiyongMan = personField("CmbShiyongMan", "BtnShiyongMan", QStringLiteral("ShiyongMan"), 1, &BtnShiyongMan);
    } else {
        // kept, not edited: a loaded document's person goes back with its save
        CmbShiyongMan = headerCombo("CmbShiyongMan", true);
        CmbShiyongMan->hide();
        bindHeader({QStringLiteral("ShiyongMan"), CmbShiyongMan, HeaderBinding::Code});
    }
    EdtUserName = headerEdit("EdtUserName");
    EdtUserTele = headerEdit("EdtUserTele");
    EdtUserAddress = headerEdit("EdtUserAddress", [](QLineEdit* edit) { DropDownRegion(edit, edit->width()); });
    EdtNote = headerEdit("EdtNote");
    // The names bound here must match those tested in document(), which looks values up by column
    // name.
    for (const auto& [field, edit] : {std::pair{"UserName", EdtUserName}, std::pair{"UserTele", EdtUserTele},
                                      std::pair{"UserAddress", EdtUserAddress}, std::pair{"Note", EdtNote}})
        bindHeader({QString::fromLatin1(field), edit});

    addHeaderField(0, 2, QStringLiteral("库房名称"), withPicker(CmbStore, BtnStore));
    addHeaderField(0, 3, header.partnerLabel, withPicker(CmbClient, BtnClient));
    addHeaderField(1, 0, QStringLiteral("部    门"), withPicker(CmbDepart, BtnDepart));
    addHeaderField(1, 1, header.personLabel, withPicker(CmbSellMan, BtnSellMan));
    // The button is assigned only in the branch that shows the receiving person, so it doubles as
    // the test for placing the field.
    if (BtnShiyongMan)
        addHeaderField(1, 2, QStringLiteral("领 用 人"), withPicker(CmbShiyongMan, BtnShiyongMan));
    placeCustomerRows();

    // The fills share one try: the first query that fails skips those after it, the error is
    // logged and the form still opens. The hidden receiving-person combo is filled as well.
    try {
        FillScopedCombo(CmbStore, sckStores);
        FillScopedCombo(CmbClient, sckPartners, {}, header.partnerFilter);
        FillScopedCombo(CmbDepart, sckDepartments);
        FillPersonCombo(CmbSellMan, header.personRole);
        FillPersonCombo(CmbShiyongMan, 1);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), metaObject()->className(), QStringLiteral("fillCombos"));
    }
    // what the kind's save cannot go without, named when its list is empty
    requireList(CmbSellMan, PersonsList(header.personLabel));
    // StockDocTraitsOf returns null for a kind without a writer, hence the test. An empty
    // partnerMissing means the partner may be left out, so an empty partner list is then no
    // obstacle.
    if (const StockDocTraits* traits = StockDocTraitsOf(config.inOutType); traits && !traits->partnerMissing.isEmpty())
        requireList(CmbClient, PartnersList(header.partnerLabel, false));
}

// Needs the customer edits and EdtNote created beforehand. value() yields an empty label when the
// spec gives fewer than three. The address starts at column 2 and spans two, filling the row of
// four.
void TFrmOneRowStockEntry::placeCustomerRows()
{
    addHeaderField(2, 0, m_header.customerLabels.value(0), EdtUserName);
    addHeaderField(2, 1, m_header.customerLabels.value(1), EdtUserTele);
    addHeaderField(2, 2, m_header.customerLabels.value(2), EdtUserAddress, 2);
    // the remark takes the panel's whole width
    addHeaderField(3, 0, QStringLiteral("备注"), EdtNote, 4);
}

SqlCondition TFrmOneRowStockEntry::listCondition() const
{
    return StockEntryLists::oneRowOpen(kind());
}

// Joins the condition to the document select and the kind's partner scope without ordering;
// listStatement() adds the order last, around the finished statement.
SqlCondition TFrmOneRowStockEntry::scopedStatement(SqlCondition condition) const
{
    return StockEntryLists::scoped(documentSelect(), std::move(condition), m_header.partnerScope);
}

SqlCondition TFrmOneRowStockEntry::listStatement() const
{
    return StockEntryLists::ordered(scopedStatement(listCondition()));
}

// ---- two rows

TFrmTwoRowStockEntry::TFrmTwoRowStockEntry(const DocumentEntryConfig& config, StockDocumentService::Render render,
                                           QWidget* parent)
    : TFrmStockDocumentEntry(config, std::move(render), parent)
{
    CMBStore = storeField("CMBStore", "BtnStore", QStringLiteral("StoreID"), &BtnStore);
    // The in store has its own column name, InStoreID, so both stores travel side by side in the
    // header values and reach storeId and inStoreId separately.
    CMBInStore = storeField("CMBInStore", "BtnInStore", QStringLiteral("InStoreID"), &BtnInStore);
    CMBDepartID = departmentField("CMBDepartID", "BtnDepart", &BtnDepart);
    CMBSellMan = personField("CMBSellMan", "BtnSellMan", QStringLiteral("SellMan"), 3, &BtnSellMan);
    requireList(CMBSellMan, PersonsList(QStringLiteral("责任人")));
    EdtNote = headerEdit("EdtNote");
    bindHeader({QStringLiteral("Note"), EdtNote});
    try {
        FillScopedCombo(CMBStore, sckStores);
        FillScopedCombo(CMBInStore, sckStores);
        FillScopedCombo(CMBDepartID, sckDepartments);
        FillPersonCombo(CMBSellMan, 3);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), metaObject()->className(), QStringLiteral("fillCombos"));
    }
}

SqlCondition TFrmTwoRowStockEntry::listStatement() const
{
    return StockEntryLists::twoRowOpen(documentSelect(), kind());
}

// Selects by number because the two rows share it; m_number has to hold the wanted number before
// this is called.
SqlCondition TFrmTwoRowStockEntry::oneDocumentStatement() const
{
    return StockEntryLists::twoRowByNumber(documentSelect(), kind(), m_number);
}

// The base fills the header from the given row first, and the in store is set afterwards from the
// in row. With a null row or a blank number no lookup is made, m_inKey stays 0 and the in store is
// shown as 0, so nothing lingers from the document shown before.
void TFrmTwoRowStockEntry::showHeader(const QSqlRecord* row)
{
    TFrmStockDocumentEntry::showHeader(row);
    // the in row: same number, kind and the in side
    m_inKey = 0;
    int inStore = 0;
    const QString number = row ? row->value(QStringLiteral("InOutNo")).toString().trimmed() : QString();
    if (!number.isEmpty()) {
        InRow in;
        QSqlError error;
        if (!ReadInRow(DM_data->db(), number, int(kind()), in, &error))
            LogIgnoredError(error, metaObject()->className(), QStringLiteral("showHeader"));
        m_inKey = in.key;
        inStore = in.storeId;
    }
    showStoredId(CMBInStore, inStore);
}

// The argument is ignored: the out and in store belong to the header, so the answer does not
// depend on it.
bool TFrmTwoRowStockEntry::checkLineStores(int)
{
    return checkOutAndInStores(CMBInStore);
}
