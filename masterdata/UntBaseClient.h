#pragma once

#include "widgets/MasterListForm.h"

#include <functional>

// "往来单位": the partner type tree and the partners filed directly under
// the selected node.  The import comes with the partner import dialog.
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

protected:
    SqlCondition listStatement(int node) const override;
    void addRecord(int node) override;
    void modifyRecord(int node) override;
    void deleteRecord() override;
    int createNode(const QString& name, int parent, QSqlError* error) override;

private:
    Editor m_editor;
};
