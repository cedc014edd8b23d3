#pragma once

#include "shell/OperatorRights.h"
#include "widgets/ModuleForm.h"

#include <QSqlError>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "操作员权限设置": the rights of the selected operator as two trees, the
// granted one (LeftTree) and the withheld one (RightTree).  Moves change only
// the trees; 保存 stores the granted tree.  The statements live in
// OperatorRights (shell/OperatorRights.h).
class TfrmOperPower : public ModuleForm
{
    Q_OBJECT
public:
    explicit TfrmOperPower(QWidget* parent = nullptr);

    QString logModule() const override;
    QString enterRemark() const override;

    // The selected operator's id, empty without one.
    QString currentOperator() const;
    // Selects an operator by id (false when the list lacks it).
    bool selectOperator(const QString& userId);
    // Every code of a tree, in tree order.
    static QList<int> treeCodes(const QTreeWidget* tree);
    static QTreeWidgetItem* findCode(const QTreeWidget* tree, int code);

    QListWidget* DblkOper;
    QTreeWidget* LeftTree;
    QTreeWidget* RightTree;
    QPushButton* IncludeBtn;
    QPushButton* IncAllBtn;
    QPushButton* ExcludeBtn;
    QPushButton* ExAllBtn;
    QPushButton* btnApply;
    QPushButton* btnClose;
    QLabel* LabHint;
    QMenu* OperMenu;
    QAction* ActCopy;
    QAction* ActPaste;
    QAction* ActRemoveRights;
    QAction* ActRemoveOper;
    QMenu* LeftMenu;
    QMenu* RightMenu;

public slots:
    void IncludeBtnClick();
    void IncAllBtnClick();
    void ExcludeBtnClick();
    void ExAllBtnClick();
    void btnApplyClick();
    void CopyRights();
    void PasteRights();
    void RemoveAllRights();
    void RemoveOperatorClick();
    // 查找 of a tree's popup.
    void FindRight(QTreeWidget* tree);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QMenu* treeMenu(QTreeWidget* tree);
    void loadOperators(const QString& select = {}, int fallbackRow = 0);
    void loadTrees();
    void moveNode(QTreeWidget* from, QTreeWidget* to, QTreeWidgetItem* node);
    void moveAll(QTreeWidget* from, QTreeWidget* to);
    void updateButtons();
    // After a rights write: true when done; otherwise tells why.
    bool rightsWritten(OperatorRights::WriteOutcome outcome, const QString& procTag, const QString& note);

    QString m_copiedOperator;
    QSqlError m_error;
};

// The menu's opener: modal, frees itself when closed.
void ShowOperPower();
