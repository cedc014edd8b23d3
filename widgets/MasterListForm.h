#pragma once

#include "core/CatalogTree.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/ModuleForm.h"
#include "widgets/RequiredLists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class DataGrid;
class ListToolbar;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidgetItem;

// The family base of the master-data list forms (partners, later goods and
// money accounts): the catalog tree on the left, the records filed directly
// under the selected node in a `DataGrid` on the right with its layout key,
// the `ListToolbar` with "导入", "新增", "修改" and "删除" in front, the
// status "合计：" and "当前目录：", and moving records between nodes:
// "目录更换" marks the selected records, "更换目录" on the tree moves the
// mark to the selected node in one transaction.  Tree nodes are made in
// place ("新增目录"/"新增子目录" put into label editing) and renamed when the
// edit ends.  The tree is read again, keeping the selected node and its
// list, when its table changes elsewhere in the program (MasterDataChanged);
// an empty tree says how to add the first node.
//
// A member describes its records (`RecordFields`), its tree (spec plus the
// node routines) and its texts, and fills in add, modify and delete.  A list
// without a tree (the second constructor) shows every record at once as the
// list of node 0, without node actions, marks or moves.
class MasterListForm : public ModuleForm
{
    Q_OBJECT
public:
    // The fields of a listed record: its key (moves address rows by it), the
    // code and name the mark messages show.
    struct RecordFields
    {
        QString table;       // "ClientInfo"
        QString keyField;    // "ClientID"
        QString codeField;   // "ClientCode"
        QString nameField;   // "ClientName"
        QString nodeField;   // "TypeID"
    };
    // The messages of marking and moving.
    struct MoveTexts
    {
        QString nothingToMark;  // "请先选择需要更换类别的客户！"
        QString markedPrefix;   // "你选中客户为: "
        QString markedSuffix;   // " 请选择对应类别"
        QString askPrefix;      // "您确认将: "
        QString askMiddle;      // " 等客户移到"
        QString askSuffix;      // "吗?"
        QString moved;          // "类别更换成功"
        QString moveFailed;     // "类别更换失败!"
        QString deleteNodeAsk;  // "删除是彻底删除，是否确认删除吗？"
        QString askTitle = QStringLiteral("提示");   // the move question's title
        QString markTitle = QStringLiteral("提示");  // the mark message's title
        QString noMark = {};          // "更换目录" without a mark; empty: nothing shown
        QString movedSingle = {};     // a one-record mark moved; empty: `moved`
        QString moveFailedSingle = {};  // a one-record mark failed; empty: `moveFailed`
        bool keepSingleMark = true;  // a moved one-record mark stays for the next move
    };
    // The records marked by "目录更换".
    struct Mark
    {
        QVariantList keys;
        QString codes;
        QString names;
        QStringList labels;  // code and name of each row, joined
        bool multi = false;  // several rows: cleared by a successful move
        bool isEmpty() const { return keys.isEmpty(); }
    };

    MasterListForm(const CatalogTreeSpec& tree, RecordFields fields, MoveTexts texts, QWidget* parent = nullptr);
    // A list without a tree.
    explicit MasterListForm(RecordFields fields, QWidget* parent = nullptr);

    CatalogTreeWidget* TreeView1;
    DataGrid* DBGrid1;
    ListToolbar* Toolbar;
    QToolButton* BtnImport;
    QToolButton* BtnAdd;
    QToolButton* BtnModify;
    QToolButton* BtnDelete;
    QLabel* LblCount;  // "合计：" + rows
    QLabel* LblNode;   // "当前目录：" + node caption
    QMenu* TreePopup;
    QAction* NImport;
    QAction* NNewNode;
    QAction* NNewChild;
    QAction* NRenameNode;
    QAction* NDeleteNode;
    QAction* NMove;
    QMenu* GridPopup;
    QAction* NAdd;
    QAction* NModify;
    QAction* NDelete;
    QAction* NExport;
    QAction* NMark;
    QAction* NExit;

    // The selected node; -1 when none; always 0 in a list without a tree.
    int selectedNode() const;
    // Whether a list is open: a node's or a member's search (`openList`).
    bool listOpen() const { return m_listOpen; }
    const Mark& mark() const { return m_mark; }
    // The key of the grid's current row; invalid when the list has no rows.
    QVariant currentKey() const;

public slots:
    void refreshTree();
    // Reads the open list again: a search as it was, a node's list anew (the
    // member's filters of now apply); without one, the selected node's.  A
    // member whose refresh always means the node's list overrides it.
    virtual void refreshList();
    // Reads the open list again after an edit, the current row kept where it
    // was (or on the last row when fewer are left).
    void refreshListKeepingRow();
    void TreeView1Change();
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void NNewNodeClick();
    void NNewChildClick();
    void NRenameNodeClick();
    void NDeleteNodeClick();
    void NMarkClick();
    void NMoveClick();

protected:
    // The list statement of a node's records (values bound in order).
    virtual SqlCondition listStatement(int node) const = 0;
    virtual void addRecord(int node) = 0;
    virtual void modifyRecord(int node) = 0;
    virtual void deleteRecord() = 0;
    // Makes a node in the database; its id or -1.
    virtual int createNode(const QString& name, int parent, QSqlError* error) = 0;
    // Makes a node (a root, or a child of the selected one) and renames the
    // selected one; by default in place, by label editing.
    virtual void newNode(bool child);
    virtual void renameNode();
    // A double click on the grid, on a row or on the empty list; by default "修改".
    virtual void gridDoubleClicked() { BtnModifyClick(); }
    // The messages of a mark and of the move question.
    virtual QString markMessage(const Mark& mark) const;
    virtual QString moveQuestion(const Mark& mark, const QString& node) const;

    // Opens a list of records by a statement of the member (a search); the
    // node actions keep acting on the selected node.  False after a logged
    // failure.
    bool openList(const SqlCondition& statement);
    // Opens the node's list (`listStatement`).
    bool openNodeList(int node);
    // "目录更换" without an open list gives the nothing-to-mark message too.
    void setMarkNeedsNoList(bool on) { m_markNeedsNoList = on; }
    // "新增" with no node selected says why (information): with nodes, this
    // text ("请先选择部门！"; by default "请先在左侧选择目录！"); without any,
    // where they are made: the tree's list when the member names one (its
    // nodes kept by another form, `setTreeList`), else the tree's own pop-up.
    void setAddNeedsNodeText(const QString& text) { m_addNeedsNode = text; }
    void setTreeList(const RequiredList& list) { m_treeList = list; }
    QString addBlockedText() const;
    // The status pane's caption before the node's name ("当前目录：").
    void setNodeLabel(const QString& label);
    // The line the empty tree shows; by default how the pop-up adds the first
    // node ("右击此处…"), none when the tree has no pop-up to add one.
    void setEmptyTreeHint(const QString& text);

    const CatalogTreeSpec& treeSpec() const { return m_tree; }
    const MoveTexts& moveTexts() const { return m_texts; }
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nodeEdited(QTreeWidgetItem* item);
    void showCount();
    void showNodeCaption();
    void closeList();
    void makeNodesEditable();
    // The tree's rows changed elsewhere: read them again, keeping the
    // selected node and its open list.
    void reloadTree();

    const CatalogTreeSpec& m_tree;
    RecordFields m_fields;
    MoveTexts m_texts;
    Mark m_mark;
    SqlCondition m_list;
    bool m_listOpen = false;
    bool m_markNeedsNoList = false;
    bool m_listIsSearch = false;  // the open list is a member's own (openList)
    bool m_loaded = false;
    bool m_filling = false;
    bool m_ownChange = false;  // the form's own node action: it shows the change itself
    QString m_addNeedsNode;
    RequiredList m_treeList;
    QString m_nodeLabel = QStringLiteral("当前目录：");
    bool m_emptyHintSet = false;
    bool m_hasTree = true;
};
