#pragma once

#include "widgets/ImportDialog.h"
#include "widgets/MasterListForm.h"

#include <functional>

// "往来单位": the partner type tree and the partners filed directly under
// the selected node.  "导入" reads partners from a sheet into the selected node.
class TFrmBaseClient : public MasterListForm
{
    Q_OBJECT
public:
    explicit TFrmBaseClient(QWidget* parent = nullptr);

    // Opens the edit dialog for (type node, partner id, list); true when it
    // saved.  EditPartner unless a test says otherwise.
    using Editor = std::function<bool(int typeId, int id, DataGrid* list)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    QString logModule() const override;
    QString enterRemark() const override;

public slots:
    void BtnImportClick();

protected:
    SqlCondition listStatement(int node) const override;
    void addRecord(int node) override;
    void modifyRecord(int node) override;
    void deleteRecord() override;
    int createNode(const QString& name, int parent, QSqlError* error) override;

private:
    Editor m_editor;
};

// "门店单位导入": partners from a spreadsheet into one type node; a code
// that exists is skipped.
class TFrmClientInfoDataInPut : public TFrmImportDialog
{
    Q_OBJECT
public:
    explicit TFrmClientInfoDataInPut(int typeId, QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;

private:
    int m_typeId;
};
