#pragma once

#include "widgets/ModuleForm.h"

#include <QMap>
#include <QPointer>
#include <QSqlRecord>

class DataGrid;
class ServiceOrderService;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// One of the order's fields a dialog shows for reference (read-only): the
// column of FixRepInfo, its label, and how it is shown.
struct ServiceReferenceField
{
    enum Kind { Text, Date, Minute, Depart, Dict34, Dict35, Person };
    const char* column;
    const char* label;
    Kind kind = Text;
};

// The order's reference fields of the dialogs that show the whole order
// (quality inspection, subcontracting).
QList<ServiceReferenceField> ServiceOrderReference();

// What a dialog bound to one order differs in.
struct ServiceOrderDialogSpec
{
    QString objectName;
    QString caption;
    // The order's fields shown for reference, four to a row, none saved.
    QList<ServiceReferenceField> reference;
};

// The modal dialogs bound to one service order (tracking, follow-up,
// quality inspection): a tool bar with the member's buttons, "上一条"/
// "下一条" over the caller's list, "关闭"; opened with −1 also the code box
// "服务单号→" with "..." (and a double click: PickServiceOrder) and "查询";
// the order's reference fields, read-only and light yellow; the member's
// lower part.  An order is read whole ("select * from FixRepInfo"); a date
// before 1901-01-02 shows empty.
class TFrmServiceOrderDialog : public ModuleForm
{
    Q_OBJECT
public:
    TFrmServiceOrderDialog(ServiceOrderDialogSpec spec, QWidget* parent = nullptr);

    // The code box and its buttons: shown when the dialog is opened without
    // an order (−1).
    void setCodeEntry(bool shown);
    // The caller's list (rows carrying FixNum): "上一条"/"下一条" move it and
    // load its row's order, enabled by its position while the dialog is
    // open; without a list the buttons are hidden.
    void setBrowseList(DataGrid* list);

    int fixNum() const { return m_fixNum; }
    QString fixCode() const { return m_fixCode; }
    const QSqlRecord& order() const { return m_order; }
    // Reads the order and shows it; false (nothing changed) when there is none.
    bool loadOrder(int fixNum);

    // Shows the dialog modally and frees it when it has closed.
    static void showModal(TFrmServiceOrderDialog* dialog);

    QLabel* LblCode;
    QLineEdit* EdtCode;
    QPushButton* BtnCode;
    QPushButton* BtnQuery;
    QPushButton* BtnPrior;
    QPushButton* BtnNext;
    QPushButton* BtnClose;

public slots:
    // The typed code's order; a code of no order, or of one outside the
    // operator's scope, clears the order shown (box keeps the typed code)
    // and is the member's to answer (codeNotFound).
    void BtnQueryClick();
    void BtnCodeClick();
    void BtnPriorClick();
    void BtnNextClick();

    // A box's look while it takes no input: light yellow; else the normal one.
    static void setInputLook(QWidget* box, bool takesInput);

protected:
    // A button of the member's in the tool bar, before the browse buttons.
    QPushButton* addButton(const QString& objectName, const QString& caption);
    // A label of the member's at the tool bar's end ("单号：" + code).
    void addBarWidget(QWidget* widget);
    void setLowerPart(QWidget* part);
    // The shown reference box of a column.
    QWidget* referenceBox(const QString& column) const { return m_reference.value(column.toLower()); }
    // The orders' service on the data module's connection for the operator.
    static ServiceOrderService orderService();
    // The member fills its part for the loaded order.
    virtual void orderLoaded() {}
    // A typed code no order in scope has, after the order shown was
    // cleared; default: nothing is said.
    virtual void codeNotFound(const QString& code) { Q_UNUSED(code); }
    // The member empties its part: no order is loaded any more.
    virtual void orderCleared() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updateBrowseButtons();
    void browseTo(int step);
    void clearOrder();

    ServiceOrderDialogSpec m_spec;
    QHBoxLayout* m_bar;
    QVBoxLayout* m_layout;
    QMap<QString, QWidget*> m_reference;
    QPointer<DataGrid> m_list;
    QSqlRecord m_order;
    int m_fixNum = -1;
    QString m_fixCode;
};
