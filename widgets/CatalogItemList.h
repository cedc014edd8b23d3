#pragma once

#include "core/CatalogItems.h"
#include "widgets/ImportDialog.h"
#include "widgets/MasterListForm.h"

#include <functional>
#include <memory>

class QAction;

// What a settings list's tree names.
struct CatalogItemTexts
{
    QString markedSuffix;   // " 请选择对应商品目录"
    QString emptyTree;      // the empty tree's hint
    QString nodeMissing;    // 导入 without a node: "请先选择商品目录！"
};

// The settings lists: a catalog kept elsewhere (no node editing) beside the
// items of the clicked node, or one list without a tree.  The tree's pop-up
// copies a node's items ("复制数据", "粘贴数据" into another node; a failing
// paste says so and leaves the list as it was), deletes them ("删除数据"),
// moves the items chosen by the grid's "更换目录" ("更换目录(&S)", all or
// none, one transaction) and imports ("导入数据(&E)").  "删除" removes the
// selected items after one question.  A member gives its tree, table,
// columns, list statement, editor and import.
class TFrmCatalogItemList : public MasterListForm
{
    Q_OBJECT
public:
    // The member's editor: (node, item id or 0, the list to browse or null).
    using Editor = std::function<void(int node, int id, DataGrid* list)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    QAction* NCopyData = nullptr;
    QAction* NPasteData = nullptr;
    QAction* NDeleteData = nullptr;

    // The node remembered by "复制数据"; -1 when none.
    int copiedNode() const { return m_copied; }

public slots:
    void NCopyDataClick();
    void NPasteDataClick();
    void NDeleteDataClick();
    void BtnImportClick();

protected:
    // Items per node of the catalog `tree`; the move messages name each item
    // by its code and name fields.
    TFrmCatalogItemList(const CatalogTreeSpec& tree, const CatalogItemTable& items, const QString& codeField,
                        const QString& nameField, const CatalogItemTexts& texts, Editor editor, QWidget* parent);
    // One list without a tree.
    TFrmCatalogItemList(const CatalogItemTable& items, Editor editor, QWidget* parent);

    // The member's import into a node (0 for a list without a tree).
    virtual ModuleForm* createImport(int node) = 0;
    // Deletes the items (asked before) and says what failed; by default
    // every one of them.  True when the list changed.
    virtual bool removeItems(const QVariantList& keys);
    // Deletes the node's items for "删除数据" (asked before); by default all.
    virtual bool clearItems(int node);

    void addRecord(int node) override;
    void modifyRecord(int node) override;
    void deleteRecord() override;
    int createNode(const QString& name, int parent, QSqlError* error) override;
    // A double click on an empty list adds an item.
    void gridDoubleClicked() override;
    QString markMessage(const Mark& mark) const override;
    QString moveQuestion(const Mark& mark, const QString& node) const override;

private:
    void setUp();
    void updatePaste();

    const CatalogItemTable& m_items;
    Editor m_editor;
    QString m_nodeMissing;
    int m_copied = -1;
};

// The import of a settings list: the member's fields and sink, its column
// choices in a section of "SYS.INI".
class TFrmCatalogItemImport : public TFrmImportDialog
{
    Q_OBJECT
public:
    using SinkFactory = std::function<std::unique_ptr<ImportSink>()>;
    TFrmCatalogItemImport(const QString& caption, const QList<ImportField>& fields, const QString& iniSection,
                          SinkFactory sink, QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;

private:
    SinkFactory m_sink;
};
