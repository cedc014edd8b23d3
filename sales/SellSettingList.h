#pragma once

#include "widgets/DataGrid.h"
#include "widgets/ModuleForm.h"

#include <QVariant>
#include <functional>

class ListToolbar;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// What one kind of sales settings list shows: its class, caption, columns
// and the edit dialog it opens.
struct SellSettingListSpec
{
    int setClass = 0;
    QString objectName;
    QString caption;
    QList<GridColumn> columns;
    // Opens the edit dialog for (owner, SetID or 0, list to browse or null);
    // true when something was saved.
    std::function<bool(const QVariant& owner, int setId, DataGrid* list)> editor;
};

// The family base of the sales settings lists: a tree of owners (partner
// types with their store partners, or departments with their persons on
// duty) beside the selected owner's rows of one class.  "新增" adds for the
// selected owner, "修改" and a double click open the row with the list to
// browse, "删除" deletes the selected rows after a question; the tree's
// "复制数据"/"粘贴数据" copy one owner's rows to another, leaving out what the
// target has already.  Errors while reading are shown; the form stays.
class TFrmSellSettingList : public ModuleForm
{
    Q_OBJECT
public:
    TFrmSellSettingList(const SellSettingListSpec& spec, QWidget* parent = nullptr);

    const SellSettingListSpec& spec() const { return m_spec; }
    // Tests stand in for the edit dialog.
    void setEditor(std::function<bool(const QVariant&, int, DataGrid*)> editor) { m_spec.editor = std::move(editor); }

    // The owner of the selected leaf; invalid on a folder node or nothing.
    QVariant selectedOwner() const;
    // The leaf item of an owner; nullptr when the tree does not show it.
    QTreeWidgetItem* ownerItem(const QVariant& owner) const;
    QVariant copiedOwner() const { return m_copied; }

    QTreeWidget* TreeView1;
    DataGrid* DBGrid1;
    ListToolbar* Toolbar;
    QToolButton* BtnAdd;
    QToolButton* BtnModify;
    QToolButton* BtnDelete;
    QMenu* PopupMenu1;  // tree
    QAction* NCopy;
    QAction* NPaste;
    QMenu* PopupMenu2;  // grid
    QAction* NAdd;
    QAction* NModify;
    QAction* NDelete;
    QAction* NExport;
    QLabel* LblCount;  // "合计：" + rows
    QLabel* LblNode;   // "当前目录：" + node text

public slots:
    // Reads the tree again (the selection is lost).
    void buildTree();
    void TreeView1Change();
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void NCopyClick();
    void NPasteClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadList();
    void updatePaste();

    SellSettingListSpec m_spec;
    bool m_built = false;
    bool m_listed = false;
    QVariant m_listOwner;  // whose rows the grid shows
    QVariant m_copied;
};
