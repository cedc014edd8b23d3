#pragma once

#include "core/DataScope.h"
#include "warehouse/StockDocumentService.h"
#include "widgets/DocumentEntry.h"

class QLineEdit;
class QPushButton;
class ScopedComboBox;

// A document form of the stock subsystem and of those built on it: its steps
// go through the stock document service of its kind (the config's kind), the
// print rendering with the member's layout.  The save gathers the document
// from the header bindings and the lines (`document`); members with more
// (two sides, job links) add it there.
class TFrmStockDocumentEntry : public TFrmDocumentEntry
{
    Q_OBJECT
public:
    TFrmStockDocumentEntry(const DocumentEntryConfig& config, StockDocumentService::Render render,
                           QWidget* parent = nullptr);

    // A kind's config: caption, rights, steps and declared columns from its
    // traits, with the member's grid layout and import kind.
    static DocumentEntryConfig kindConfig(TStockDocType kind, const QString& layoutKey,
                                          const LineImport::Kind& lineImport);

    // The document as typed, as its save writes it (key: the shown one's).
    virtual StockDocument document(int key) const;

protected:
    TStockDocType kind() const { return static_cast<TStockDocType>(config().inOutType); }
    // The kind of the shown document (a check form shows two), else the
    // form's.
    TStockDocType documentKind() const;
    StockDocumentService service() const { return StockDocumentService::ofLogin(kind()); }
    const StockDocumentService::Render& render() const { return m_render; }
    // Whether the shown row's flags already refuse the print or approval (a
    // split source refuses both; a money dialog is not asked for then: the
    // step re-reads them and says so).
    bool shownFlagsRefuse(DocumentStep step) const;

    StepOutcome saveDocument(int key) override;
    StepOutcome printDocument(int key, const PrintOutput& output) override;
    StepOutcome approveDocument(int key) override;
    StepOutcome removeDocument(int key) override;
    // What the row's flags still allow (StockDocStepsOpen).
    int stepsOpen(const QSqlRecord& row) const override;

    // A combo and its picker bound to a field; the person pickers preselect
    // the chosen department.
    ScopedComboBox* storeField(const char* name, const char* picker, const QString& field,
                               QPushButton** pickerButton);
    ScopedComboBox* departmentField(const char* name, const char* picker, QPushButton** pickerButton);
    ScopedComboBox* personField(const char* name, const char* picker, const QString& field, int role,
                                QPushButton** pickerButton);

private:
    StockDocumentService::Render m_render;
};

// What the one-row stock documents (other issue, other receipt) differ in.
struct OneRowHeaderSpec
{
    QString partnerLabel;      // "往来单位"
    int partnerPickerKind = 0; // SelectPartner's kind
    QString partnerFilter;     // the partner combo's condition (" and LeixingFlag <> 0")
    PartnerKinds partnerScope = PartnerKinds::NonSuppliers;
    bool receivingPersonShown = true;  // "领用人" with its picker; else a hidden combo keeps a loaded one
    int personRole = 3;        // the responsible person's role (FillPersonCombo, SelectPerson)
    QString personLabel = QStringLiteral("责 任 人");
    // The customer's name, phone and address.
    QStringList customerLabels{QStringLiteral("客户姓名"), QStringLiteral("客户电话"), QStringLiteral("客户地址")};
};

// The header of a one-row stock document: store, partner, department,
// responsible and receiving persons, the customer's name, phone and address
// (a double click drops the regions down) and the remark; the list of the
// kind's unapproved documents in the operator's scopes.
class TFrmOneRowStockEntry : public TFrmStockDocumentEntry
{
    Q_OBJECT
public:
    TFrmOneRowStockEntry(const DocumentEntryConfig& config, const OneRowHeaderSpec& header,
                         StockDocumentService::Render render, QWidget* parent = nullptr);

    SqlCondition listStatement() const override;

    ScopedComboBox* CmbStore;
    QPushButton* BtnStore;
    ScopedComboBox* CmbClient;
    QPushButton* BtnClient;
    ScopedComboBox* CmbDepart;
    QPushButton* BtnDepart;
    ScopedComboBox* CmbSellMan;
    QPushButton* BtnSellMan;
    ScopedComboBox* CmbShiyongMan;
    QPushButton* BtnShiyongMan = nullptr;  // with the receiving person shown only
    QLineEdit* EdtUserName;
    QLineEdit* EdtUserTele;
    QLineEdit* EdtUserAddress;
    QLineEdit* EdtNote;

protected:
    // The list's condition before the scopes (" where ..." and its values).
    virtual SqlCondition listCondition() const;
    // The header's select with a condition, the operator's department, store
    // and partner scopes and, with right 104060, the own-documents rule.
    SqlCondition scopedStatement(SqlCondition condition) const;
    const OneRowHeaderSpec& headerSpec() const { return m_header; }
    // Places the customer rows (2 and 3) of the header; row 1 is the member's.
    void placeCustomerRows();

private:
    OneRowHeaderSpec m_header;
};

// The header of a two-row stock document (transfer, assembly): out and in
// store, department, responsible person and remark; the list of the kind's
// unapproved out rows in the department scope, a document opened by number,
// and its in row found by number, kind and side.
class TFrmTwoRowStockEntry : public TFrmStockDocumentEntry
{
    Q_OBJECT
public:
    TFrmTwoRowStockEntry(const DocumentEntryConfig& config, StockDocumentService::Render render,
                         QWidget* parent = nullptr);

    SqlCondition listStatement() const override;

    // Not blank: show exactly this document instead of the list.
    void setDocumentNumber(const QString& number) { m_number = number.trimmed(); }
    // The in row of the shown document; 0 when none is shown.
    int inKey() const { return m_inKey; }

    ScopedComboBox* CMBStore;
    QPushButton* BtnStore;
    ScopedComboBox* CMBInStore;
    QPushButton* BtnInStore;
    ScopedComboBox* CMBDepartID;
    QPushButton* BtnDepart;
    ScopedComboBox* CMBSellMan;
    QPushButton* BtnSellMan;
    QLineEdit* EdtNote;

protected:
    bool loadsOneDocument() const override { return !m_number.isEmpty(); }
    SqlCondition oneDocumentStatement() const override;
    void showHeader(const QSqlRecord* row) override;
    bool checkLineStores(int grid) override;

private:
    QString m_number;
    int m_inKey = 0;
};
