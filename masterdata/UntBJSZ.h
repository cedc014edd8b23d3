#pragma once

#include "widgets/ModuleForm.h"

class QAction;
class QListWidget;
class QMenu;
class QToolButton;
class QTreeWidget;

// "数据字典": the dictionary lists on the left, the entries of the selected
// list on the right; entries are added, renamed and removed here.
class TFrm_BJSZ : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrm_BJSZ(QWidget* parent = nullptr);

    QString logModule() const override { return QStringLiteral("数据字典设置"); }
    QString enterRemark() const override { return QStringLiteral("进入数据字典设置"); }

    // The selected list; -1 when none.
    int selectedList() const;

    QToolButton* BtnAdd;
    QToolButton* BtnModify;
    QToolButton* BtnDelete;
    QToolButton* BtnExit;
    QTreeWidget* TreeView1;
    QListWidget* ListBox1;
    QMenu* PopupMenu1;
    QAction* NAdd;
    QAction* NModify;
    QAction* NDelete;
    QAction* NExit;

public slots:
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();

private:
    void showEntries();
    QString selectedListName() const;
};
