#pragma once

#include "masterdata/PersonListService.h"
#include "widgets/ImportDialog.h"
#include "widgets/MasterListForm.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "人员管理": the department tree and its persons, the search panel, the
// person record, department moves, batch changes, the import, export and SMS.
class TFrmperson : public MasterListForm
{
    Q_OBJECT
public:
    explicit TFrmperson(QWidget* parent = nullptr);

    // Opens the person record (mode, department, code, list); tests stand in.
    using Editor = std::function<void(int mode, int departId, const QString& code, DataGrid* list)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    // "刷新" reads the selected department with the filters of now, also
    // after a search.
    void refreshList() override;
    QString logModule() const override;
    QString enterRemark() const override;
    QString exitRemark() const override;

    QToolButton* BtnBatch;
    QToolButton* BtnQueryPanel;
    QToolButton* BtnSms;
    QAction* NShowAll;
    QAction* NTreeImport;
    QAction* NTreeBatch;
    QAction* NTreeExit;
    QWidget* PanelSearch;
    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QList<QCheckBox*> ChkRoles;  // in the order of `roleBoxes()`
    QCheckBox* ChkInactive;      // "含停用"
    QComboBox* CmbBirthday;      // "近期生日"
    QPushButton* BtnQuery;

    // The codes of the persons listed now.
    QStringList listedCodes() const;

public slots:
    void NShowAllClick();
    void BtnQueryClick();
    void BtnBatchClick();
    void BtnImportClick();
    void BtnSmsClick();

protected:
    SqlCondition listStatement(int node) const override;
    void addRecord(int node) override;
    void modifyRecord(int node) override;
    void deleteRecord() override;
    int createNode(const QString& name, int parent, QSqlError* error) override;
    QString moveQuestion(const Mark& mark, const QString& nodeText) const override;

private:
    // Opens a search or subtree list, kept for reading it again.
    void openPersons(const SqlCondition& statement, int node);
    // Reads the shown list again.
    void reopen();

    Editor m_editor;
    SqlCondition m_custom;
    int m_customNode = -1;
    mutable bool m_customShown = false;
};

// "人员属性批量修改": the properties whose boxes are ticked are written to
// the persons of the batch (the list's persons when it opened), after a
// question naming their count, all or none.
class TFrmPensonPlEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPensonPlEdit(QStringList codes, QWidget* parent = nullptr);

    // The change the ticked boxes describe.
    PersonList::BatchChange change() const;
    bool applied() const { return m_applied; }

    // "修改此项" and the value, per check-box property; the amount edits
    // have their own box.
    struct Flag
    {
        QCheckBox* modify;
        QCheckBox* value;
    };
    Flag ChkOperator, ChkDriver, ChkInactive, ChkSalesman, ChkFinance, ChkStore, ChkOther, ChkPorter,
        ChkProduction, ChkService;
    struct Amount
    {
        QCheckBox* modify;
        QLineEdit* edit;
    };
    Amount EdtSalary, EdtOther, EdtSalesRate, EdtServiceRate, EdtMaterialRate;
    QPushButton* BtnOk;
    QPushButton* BtnClose;

public slots:
    void BtnOkClick();

private:
    QStringList m_codes;
    bool m_applied = false;
};

// "人员导入": persons from a spreadsheet into one department.
class TFrmPensonInfoDataInPut : public TFrmImportDialog
{
    Q_OBJECT
public:
    explicit TFrmPensonInfoDataInPut(int departId, QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;

private:
    int m_departId;
};
