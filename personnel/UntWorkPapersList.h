#pragma once

#include "personnel/OfficeRegisters.h"
#include "widgets/CatalogNodeDialog.h"
#include "widgets/ImportDialog.h"
#include "widgets/MasterEditDialog.h"
#include "widgets/MasterListForm.h"

#include <QMap>
#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScopedComboBox;

// The list of one office register ("证件管理", "资料管理"): the folder tree
// (its menu only with the add right) and a folder's own records within the
// department scope; the search panel ("查询信息" across folders, "查询全部"
// with the status alone); moving marked records to another folder in one
// transaction; the record dialog, print (counted by the key), export,
// import into the selected folder and delete.  Rights are read once when
// shown: add, modify ("没有修改基础资料权限！"; a double click opens the
// record read-only without it), delete, print ("没有打印权限！") and borrow
// ("借用归还" and "借用归还明细").
class TFrmOfficeRegisterList : public MasterListForm
{
    Q_OBJECT
public:
    explicit TFrmOfficeRegisterList(OfficeRegisterKind kind, QWidget* parent = nullptr);

    OfficeRegisterKind kind() const { return m_kind; }
    QList<int> rightsAsked() const override;

    // Tests stand in for the dialogs: the record (folder, key or 0, the
    // list to browse or none, may modify), the folder (mode, node).
    using Editor = std::function<void(int folder, int key, DataGrid* list, bool mayModify)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }
    void setFolderEditor(std::function<bool(int mode, int node)> editor) { m_folderEditor = std::move(editor); }
    // The borrowing dialog (record, borrowing or 0, mode: 1 returns it).
    using BorrowEditor = std::function<void(int record, int borrowing, int mode)>;
    void setBorrowEditor(BorrowEditor editor) { m_borrowEditor = std::move(editor); }

    QToolButton* BtnQueryPanel;  // "查询" / "全屏"
    QToolButton* BtnPrint;
    QToolButton* BtnBorrow;      // "借用归还"
    QToolButton* BtnBorrowList;  // "借用归还明细"
    QAction* NBorrow;
    QAction* NBorrowList;
    QWidget* PanelSearch;
    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QComboBox* CmbType = nullptr;  // certificates only
    QComboBox* CmbDepart;
    QComboBox* CmbStatus;          // "全部", "已借", "未借"
    QPushButton* BtnSearch;        // "查询信息"
    QPushButton* BtnSearchAll;     // "查询全部"

public slots:
    void BtnQueryPanelClick();
    void BtnSearchClick();
    void BtnSearchAllClick();
    void BtnPrintClick();
    void BtnImportClick();
    void ModifyClick();
    // "借用归还": lends the current record, or takes back its open
    // borrowing, as the database says now.
    void mnJieClick();
    // "借用归还明细": the register's borrowing list.
    void mnJHmxClick();

protected:
    SqlCondition listStatement(int node) const override;
    void addRecord(int node) override;
    void modifyRecord(int node) override;
    void deleteRecord() override;
    int createNode(const QString&, int, QSqlError*) override { return -1; }
    void gridDoubleClicked() override;
    QString markMessage(const Mark& mark) const override;
    void showEvent(QShowEvent* event) override;

private:
    void editFolder(int mode, bool needsNode);
    void openEditor(int key, DataGrid* list, bool mayModify);

    OfficeRegisterKind m_kind;
    Editor m_editor;
    std::function<bool(int, int)> m_folderEditor;
    BorrowEditor m_borrowEditor;
    bool m_rightsRead = false;
    bool m_add = false, m_modify = false, m_delete = false, m_print = false, m_borrow = false;
};

// "证件管理": the certificate register as the menu opens it.
class TFrmWorkPapersList : public TFrmOfficeRegisterList
{
    Q_OBJECT
public:
    explicit TFrmWorkPapersList(QWidget* parent = nullptr)
        : TFrmOfficeRegisterList(OfficeRegisterKind::Certificates, parent)
    {
    }
};
// "资料管理": the file register as the menu opens it.
class TFrmWorkZlList : public TFrmOfficeRegisterList
{
    Q_OBJECT
public:
    explicit TFrmWorkZlList(QWidget* parent = nullptr) : TFrmOfficeRegisterList(OfficeRegisterKind::Files, parent) {}
};

// One record of an office register ("证件基础信息", "资料基础信息"): its
// number (read-only), the register's fields, the registration time (now for
// a new one), a stored date before 1901-01-02 shown empty.  Checks in order
// "<word>编号不能为空!", "<word>编号重复!", "<word>名称不能为空!",
// "部门不能为空!"; a keeper typed without a list entry stores the operator.
// A new record takes the folder handed over; a modified one keeps its own.
// "保存|关闭", "保存", "保存|新增" (the same folder); a record just added
// with "保存" is still new to the dialog, so a second "保存" meets the
// number check.  A refused or failed save keeps the dialog open.
class TFrmOfficeRegisterEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmOfficeRegisterEdit(OfficeRegisterKind kind, QWidget* parent = nullptr);

    // Shows the record (0: a new one in `folder`); with a list, browses it.
    void openRecord(int folder, int key, DataGrid* list, bool mayModify);
    int key() const { return m_key; }

    // The box of a column (a QLineEdit, QComboBox or QPlainTextEdit).
    QWidget* field(const QString& column) const { return m_fields.value(column); }
    QLineEdit* edit(const QString& column) const;
    QLineEdit* EdtNumber;        // Dancode
    ScopedComboBox* CmbDepart;   // 所属部门
    ScopedComboBox* CmbKeeper;   // 保管人员
    QDateTimeEdit* EdtInputDate; // 登记日期

protected:
    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int row) override;
    bool mayModify() const override { return m_mayModify; }

private:
    void load(int key);
    bool checkInput();

    OfficeRegisterKind m_kind;
    QMap<QString, QWidget*> m_fields;
    QStringList m_columns;
    int m_folder = 0;
    int m_key = 0;
    bool m_mayModify = true;
    bool m_prepared = false;
};

class TFrmWorkPapersListEdit : public TFrmOfficeRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmWorkPapersListEdit(QWidget* parent = nullptr)
        : TFrmOfficeRegisterEdit(OfficeRegisterKind::Certificates, parent)
    {
    }
};
class TFrmWorkZlListEdit : public TFrmOfficeRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmWorkZlListEdit(QWidget* parent = nullptr) : TFrmOfficeRegisterEdit(OfficeRegisterKind::Files, parent) {}
};

// The folder dialogs ("证件目录", "资料目录") over the registers' trees.
class TFrmWorkPapersClassEdit : public CatalogNodeDialog
{
    Q_OBJECT
public:
    explicit TFrmWorkPapersClassEdit(QWidget* parent = nullptr);
};
class TFrmWorkZlClassEdit : public CatalogNodeDialog
{
    Q_OBJECT
public:
    explicit TFrmWorkZlClassEdit(QWidget* parent = nullptr);
};

// Records from a spreadsheet into one folder ("证件导入", "资料导入").
class TFrmOfficeRegisterImport : public TFrmImportDialog
{
    Q_OBJECT
public:
    TFrmOfficeRegisterImport(OfficeRegisterKind kind, int folder, QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;

private:
    OfficeRegisterKind m_kind;
    int m_folder;
};

// The dialogs' entries.  Folders: mode 0 with -1 adds a top folder, with a
// folder a child of it; mode 1 renames.  True when it saved.
bool EditCertificateFolder(int mode, int node);
bool EditFileFolder(int mode, int node);
// A record: key 0 adds one to `folder`; with a list the dialog browses it.
void EditCertificate(int folder, int key, DataGrid* list, bool mayModify);
void EditFile(int folder, int key, DataGrid* list, bool mayModify);
