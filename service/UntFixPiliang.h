#pragma once

#include "widgets/ModuleForm.h"
#include "widgets/RequiredLists.h"

class QLineEdit;
class QPushButton;
class ServiceOrderFields;

// "安装售后批量开单": several alike after-sales orders from one set of
// request fields (the order forms' request group), its own top-level
// window.  保存 makes 批量单据 orders in one transaction; the fields stay
// for another run.
class TFrmFixPiliang : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmFixPiliang(QWidget* parent = nullptr);

    // 保存: the request checks, the count (1 to 99), the question, the
    // orders and their message; true when they were made.
    bool SaveClick();
    QWidget* field(const QString& name) const;

    QLineEdit* EditNumber;
    QPushButton* BtnSave;
    QPushButton* BtnClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Its kinds and natures found empty are named as it opens; closed
    // before any orders were made, what was typed comes back next time.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ServiceOrderFields* m_boxes;
    RequiredListGuard m_required;
    bool m_made = false;
};

// Creates the batch entry and shows it without waiting.
TFrmFixPiliang* ShowBatchServiceOrders();
