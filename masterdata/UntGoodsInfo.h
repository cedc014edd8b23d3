#pragma once

#include "widgets/ImportDialog.h"
#include "widgets/MasterListForm.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

// "商品资料": the goods catalog tree and the goods filed directly under the
// selected node, with a search panel that stays folded until "查询".  "导入"
// reads goods from a sheet into the selected node.  No query of this form
// applies the goods scope.
class TFrmGoodsInfo : public MasterListForm
{
    Q_OBJECT
public:
    explicit TFrmGoodsInfo(QWidget* parent = nullptr);

    // Opens the goods dialog for (node, goods id, list); true when it saved.
    // EditGoods unless a test says otherwise.
    using Editor = std::function<bool(int node, int id, DataGrid* list)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }
    // Opens the node dialog for (mode, id); true when it saved.
    // EditGoodsCatalogNode unless a test says otherwise.
    using NodeEditor = std::function<bool(int mode, int id)>;
    void setNodeEditor(NodeEditor editor) { m_nodeEditor = std::move(editor); }

    QString logModule() const override;
    QString enterRemark() const override;

    QToolButton* BtnQuery;  // "查询" / "全屏"
    QWidget* PanelSearch;
    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QLineEdit* EdtFactoryCode;
    QLineEdit* EdtModel;
    QPushButton* BtnSearch;     // "查询信息"
    QPushButton* BtnSearchAll;  // "查询全部"
    QAction* NBatchDelete;

public slots:
    void BtnQueryClick();
    void BtnSearchClick();
    void BtnSearchAllClick();
    void NBatchDeleteClick();
    void BtnImportClick();

protected:
    SqlCondition listStatement(int node) const override;
    void addRecord(int node) override;
    void modifyRecord(int node) override;
    void deleteRecord() override;
    int createNode(const QString& name, int parent, QSqlError* error) override;
    void newNode(bool child) override;
    void renameNode() override;
    void gridDoubleClicked() override;
    QString markMessage(const Mark& mark) const override;
    QString moveQuestion(const Mark& mark, const QString& node) const override;

private:
    void removeGoods(const QVariantList& ids);

    Editor m_editor;
    NodeEditor m_nodeEditor;
};

// "商品信息导入": goods from a spreadsheet into one catalog node; a code that
// exists is skipped.
class TFrmGoodsInfoDataInPut : public TFrmImportDialog
{
    Q_OBJECT
public:
    explicit TFrmGoodsInfoDataInPut(int nodeId, QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;

private:
    int m_nodeId;
};
