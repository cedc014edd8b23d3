#pragma once

#include "widgets/TreeNodes.h"

#include <QComboBox>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QTreeWidget>

// `GoodsMulu` ("选择商品类型") and `TYClient` ("选择客户类型").
const TreeDropDownSpec& GoodsCatalogDropDown();
const TreeDropDownSpec& PartnerTypeDropDown();

// The node a catalog combo box names is kept in one place, the property
// "Tag" of the combo box, with the name it was held under; list forms, the
// filter panel and the person record read it from here.  0: no node, also
// while the box shows another text than the held node's name (typed over
// it and not yet resolved) or nothing.
int ComboTag(const QComboBox* combo);
// Holds a node under the text the box shows now.
void SetComboTag(QComboBox* combo, int id);
// Writes a node into a combo box: its name as the text, its id as the tag.
void SetComboNode(QComboBox* combo, const QString& name, int id);
// The leaving rule of a tree box, run as the focus leaves it and by whatever
// reads it without its leaving (a list's 查询, a save, a dialog's 确认).  A box
// showing the name of the node it holds keeps that node, even where other
// nodes bear the name: a pick is never looked up again.  Another text takes
// the one node of the tree bearing it; a name two nodes bear ("有多项叫此名字…")
// or none bears (its noun's ComboUnknownNameText) is refused: the text
// cleared, the focus kept there, false.  An empty box holds no node.
bool ResolveTreeCombo(QComboBox* combo, const TreeDropDownSpec& spec);

// A borderless tree that drops down under a combo box.  It shows the first
// level (or, with a filter text, every node whose name contains it), reads
// the children of a node when it is first expanded, and opens with the path
// to the combo box's current node expanded and that node selected.  A double
// click or a click elsewhere closes it; on closing the selected node is
// written into the combo box.  It frees itself when closed.
class TreeDropDown : public QTreeWidget
{
    Q_OBJECT
public:
    TreeDropDown(const TreeDropDownSpec& spec, QComboBox* combo, int width, const QString& filter = {});

    // Places it under the combo box (or above, see DropDownPosition) and shows it.
    void popup();
    // Reads the children of an item when it has none yet, and selects it.
    void expandNode(QTreeWidgetItem* item);
    int nodeId(const QTreeWidgetItem* item) const;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadFirstLevel();
    void loadChildren(QTreeWidgetItem* parent);
    void addRows(QTreeWidgetItem* parent, const QList<TreeNodeRow>& rows);
    void openPath();

    TreeDropDownSpec m_spec;
    QComboBox* m_combo;
    QString m_filter;
    bool m_written = false;
};

// The top left corner of a drop-down of the given height under a combo box
// (global rectangle): under it, or, when that would pass the screen's bottom,
// at the combo box's bottom minus the height minus 20.
QPoint DropDownPosition(const QRect& comboGlobal, int height, int screenBottom);

// Open the drop-down on a combo box and return at once; the pick arrives in
// the combo box's text and tag.  A negative width takes the combo box's.
TreeDropDown* SelectGoodsCatalog(QComboBox* combo, int width, const QString& filter = {});
TreeDropDown* SelectPartnerType(QComboBox* combo, int width, const QString& filter = {});
// The same over any tree table.
TreeDropDown* OpenTreeDropDown(const TreeDropDownSpec& spec, QComboBox* combo, int width, const QString& filter = {});

// A combo box whose drop-down is a tree drop-down (the "商品类别" and partner
// type boxes of list and query forms).  Its text may be typed; a typed text
// holds no node until the leaving rule (ResolveTreeCombo) resolves it, as
// the focus leaves the box for anything but its own drop-down.
class TreeComboBox : public QComboBox
{
    Q_OBJECT
public:
    TreeComboBox(const TreeDropDownSpec& spec, int dropWidth, QWidget* parent = nullptr);
    void showPopup() override;
    // The drop-down open now, if any.
    TreeDropDown* dropDown() const { return m_dropDown; }
    bool resolveTypedText() { return ResolveTreeCombo(this, m_spec); }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    TreeDropDownSpec m_spec;
    int m_dropWidth;
    QPointer<TreeDropDown> m_dropDown;
    bool m_checking = false;
};
