#pragma once

#include "core/CatalogTree.h"
#include "widgets/ModuleForm.h"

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
class QTreeWidget;
class QTreeWidgetItem;

// The family base of the master-data list forms (partners, later goods and
// money accounts): the catalog tree on the left, the records filed directly
// under the selected node in a `DataGrid` on the right with its layout key,
// the `ListToolbar` with "导入", "新增", "修改" and "删除" in front, the
// status "合计：" and "当前目录：", and moving records between nodes:
// "目录更换" marks the selected records, "更换目录" on the tree moves the
// mark to the selected node in one transaction.  Tree nodes are made in
// place ("新增目录"/"新增子目录" put into label editing) and renamed when the
// edit ends.
//
// A member describes its records (`RecordFields`), its tree (spec plus the
// node routines) and its texts, and fills in add, modify and delete.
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
    };
    // The records marked by "目录更换".
    struct Mark
    {
        QVariantList keys;
        QString codes;
        QString names;
        bool multi = false;  // several rows: cleared by a successful move
        bool isEmpty() const { return keys.isEmpty(); }
    };

    MasterListForm(const CatalogTreeSpec& tree, RecordFields fields, MoveTexts texts, QWidget* parent = nullptr);

    QTreeWidget* TreeView1;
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

    // The selected node; -1 when none.
    int selectedNode() const;
    // Whether a node's list is open (a node selected and its list read).
    bool listOpen() const { return m_listOpen; }
    const Mark& mark() const { return m_mark; }
    // The key of the grid's current row; invalid when the list has no rows.
    QVariant currentKey() const;

public slots:
    void refreshTree();
    // Reads the selected node's list again.
    void refreshList();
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

    const CatalogTreeSpec& treeSpec() const { return m_tree; }
    // Opens a list of the member's own (a search over several nodes): add
    // then gets `node` (-1: none).  False after a logged failure.
    bool openList(const SqlCondition& statement, int node);
    // The question of a move; by default codes and names of the mark.
    virtual QString moveQuestion(const Mark& mark, const QString& nodeText) const;
    // "目录更换" without an open list gives the nothing-to-mark message too.
    void setMarkNeedsNoList(bool on) { m_markNeedsNoList = on; }
    void showEvent(QShowEvent* event) override;

private:
    void insertNode(bool child);
    void nodeEdited(QTreeWidgetItem* item);
    void showCount();

    const CatalogTreeSpec& m_tree;
    RecordFields m_fields;
    MoveTexts m_texts;
    Mark m_mark;
    int m_listNode = -1;
    bool m_listOpen = false;
    bool m_markNeedsNoList = false;
    bool m_loaded = false;
    bool m_filling = false;
};
