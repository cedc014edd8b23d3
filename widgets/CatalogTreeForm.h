#pragma once

#include "core/CatalogTree.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/ModuleForm.h"

#include <functional>

class QAction;
class QMenu;

// What a catalog-tree maintenance form needs to know of its tree.
struct CatalogTreeFormSpec
{
    CatalogTreeSpec tree;    // what the view loads
    QString deleteQuestion;  // asked before a delete
    std::function<CatalogTree::DeleteResult(QSqlDatabase db, int id)> remove;
    QString refusalTitle;    // the title a delete's refusal is shown under
    QString failedText;      // shown when a delete fails; empty: it ends silently (it is logged)
};

// The family base of the catalog-tree maintenance forms: a read-only tree
// (CatalogTree::load) whose pop-up menu adds roots and children, modifies
// and deletes nodes through an edit dialog, behind the operator's modify and
// delete rights.  Members set the object name and caption, the spec and the
// editor; a member with more menu items inserts them before
// `menuSeparator()`.  An empty tree with the pop-up says that a right click
// adds the first node; the tree is read again, keeping the selected node,
// when its table changes elsewhere in the program (MasterDataChanged).
class TFrmCatalogTreeForm : public ModuleForm
{
    Q_OBJECT
public:
    // Editor modes: the id is the parent for AddNode (-1 for a root), the node otherwise.
    enum EditMode { AddNode = 0, ModifyNode = 1, ViewNode = 2 };
    // Opens the edit dialog; true when it saved.  The member's own dialog
    // unless a test says otherwise.
    using Editor = std::function<bool(int mode, int id)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    CatalogTreeWidget* TreeView1;
    QMenu* PopupMenu1;
    QAction* NNewRoot;
    QAction* NNewChild;
    QAction* NModify;
    QAction* NDelete;
    QAction* NRefresh;
    QAction* NClose;

public slots:
    void NNewRootClick();
    void NNewChildClick();
    void NModifyClick();
    void NDeleteClick();
    void NRefreshClick();

protected:
    TFrmCatalogTreeForm(CatalogTreeFormSpec spec, Editor editor, QWidget* parent);

    // A pop-up menu item inserted before `before` (appended when null).
    QAction* addMenuItem(const char* name, const QString& text, QAction* before = nullptr);
    QAction* menuSeparator() const { return m_separator; }
    // Opens the editor and reloads the tree when it saved.
    void edit(int mode, int id);
    // Whether a refresh unfolds the whole tree (it does unless a member says otherwise).
    void setExpandOnRefresh(bool expand) { m_expand = expand; }

    void showEvent(QShowEvent* event) override;
    // After the first load, when the form is first shown.
    virtual void firstShown() {}

private:
    CatalogTreeFormSpec m_spec;
    Editor m_editor;
    QAction* m_separator;
    bool m_expand = true;
    bool m_loaded = false;
    bool m_ownChange = false;  // the form's own edit or delete: it reloads itself
};

// The OK of a node's edit dialog: shows the check's `problem`, or runs `save`
// and says how it went ("数据保存成功!" / "数据保存失败!", or RecordChangedText
// when `changed` says the node was saved elsewhere since it was read).  True
// when it saved; a failed save leaves the dialog open with its input.
bool SaveCatalogNode(const QString& problem, const std::function<bool()>& save, const bool* changed = nullptr);
