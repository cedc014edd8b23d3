#pragma once

#include "platform/report/ReportOutput.h"
#include "production/OrderAcceptance.h"
#include "widgets/ModuleForm.h"

#include <QHash>
#include <QSqlRecord>
#include <QVariantMap>
#include <functional>

class DataGrid;
class QHBoxLayout;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QGridLayout;
class QComboBox;
class ScopedComboBox;

// The title of the step forms' messages.
inline const QString OrderStepTitle = QStringLiteral("系统提示");

// A panel of labelled controls, four label-and-control pairs to a row
// (the fields a step dialog edits under the order's header).
class FieldGridPanel : public QWidget
{
public:
    FieldGridPanel(const QString& objectName, QWidget* parent);
    void add(const QString& label, QWidget* control);
    // After the last control: the rows keep to the top.
    void finish();

private:
    QGridLayout* m_grid;
    int m_placed = 0;
};

// What a step form on one order states besides its lower part and action.
struct OrderBoundSpec
{
    QString objectName;
    QString caption;
    OrderStepState state = OrderStepState::Approved;
    int pickerMode = 2;                                      // PickProductionOrder's mode
    QString notFound = QStringLiteral("该单号不存在或未审核！");
    bool partnersOfBothKinds = false;                        // "门店委托" (kinds 0 and 1); else "门    店"
    QString actionName = QStringLiteral("BtnSave");
    QString actionCaption;
};

// The shape of every step form on one production or outsourcing order: a
// tool bar "生产单号 → " with the number box (Enter: 查询; its "..." and a
// double click: the order picker in the member's mode), 查询, the member's
// action (enabled once an order is loaded) and 退出; the order's header,
// read-only, with "制单："; the member's lower part; a status bar the member
// fills.  An order is loaded only when it passes the look-up of the
// member's state, the scopes and the own-documents rule, by number and
// just as much when an entry routine hands its key: else the member's
// message and nothing loaded.  Docked from the menu without an order, or
// modal through `showFor`.
class TFrmOrderBoundDialog : public ModuleForm
{
    Q_OBJECT
public:
    TFrmOrderBoundDialog(OrderBoundSpec spec, QWidget* parent = nullptr);

    const OrderBoundSpec& spec() const { return m_spec; }
    // The order to load at show (an entry routine's).
    void setOrderKey(int key) { m_pendingKey = key; }
    // The loaded order; 0 while none is.
    int orderKey() const { return m_key; }
    // The loaded order's row (MadeInfoMaster with the names shown), and the
    // same as a print takes it (figures exact).
    const QSqlRecord& order() const { return m_order; }
    const QVariantMap& orderValues() const { return m_orderValues; }
    // Where a step's print goes (default: the printer, without a dialog).
    void setPrintOutput(const PrintOutput& output) { m_output = output; }
    // Stand-in for tests: where 导出明细 writes.
    void setExportPath(std::function<QString(const QString& title)> path) { m_exportPath = std::move(path); }

    // Shows a member modally for an order and returns when it has closed.
    static void showFor(TFrmOrderBoundDialog* form, int orderKey);

    QLabel* LblInOutNoCode;
    QLineEdit* InOutNoCode;
    QPushButton* BtnInOutNoCode;
    QPushButton* BtnQuery;
    QPushButton* BtnAction;
    QPushButton* BtnExit;
    QLineEdit* EdtInOutNo;
    QLineEdit* EdtInOutDate;
    QLineEdit* EdtStore;
    QLineEdit* EdtClient;
    QLineEdit* EdtDepart;
    QLineEdit* EdtSellMan;
    QLineEdit* EdtGoodsCode;
    QLineEdit* EdtGoodsName;
    QLineEdit* EdtMadeNumber;
    QLineEdit* EdtBeginDate;
    QLineEdit* EdtEndDate;
    QLineEdit* EdtUserName;
    QLineEdit* EdtUserTele;
    QLineEdit* EdtNote;
    QLabel* LblMaker;

public slots:
    // The order of the typed number, else the member's message.
    void BtnQueryClick();
    virtual void ActionClick() = 0;

protected:
    // Loads an order that passed the look-up; false when it could not be read.
    bool loadOrder(int key);
    // The member's lower part, under the header.
    void setLowerPart(QWidget* part);
    // Puts the member's own control in the place of a header field (a form
    // that edits what the others only show); the field stays, hidden.  A
    // text box takes the field's column: at most what it holds.
    void replaceHeaderField(QLineEdit* field, QWidget* control);
    // A line edit named after a column of the order (MadeInfoMaster) that
    // takes at most what the column holds.  Whatever the member binds (this,
    // LimitToColumn) is checked before its action runs: a box holding more
    // is refused, naming it, and the action does not run.
    static QLineEdit* orderEdit(QWidget* parent, const char* column);
    // A combo with its "..." picker in one cell: the picker runs `pick` on the combo.
    static QWidget* pickerCell(QWidget* parent, ScopedComboBox*& combo, const char* name, int typing,
                               std::function<void(QComboBox*)> pick);
    // A person combo of a role (typing a code or name) with `SelectPerson` of that role.
    static QWidget* personCell(QWidget* parent, ScopedComboBox*& combo, const char* name, int role);
    // A status pane, left of "制单：".
    QLabel* addStatusPane(const char* name);
    // Any other widget of the status bar (a progress bar), in the same place.
    void addStatusWidget(QWidget* widget);
    // The pop-up of the member's grid: 导出明细 (titled caption + "明细表(" +
    // number + ")"), 快速定位, 列设置 and 恢复列 (`ActResetColumns`) on the
    // grid's own layout key.
    QMenu* addGridPopup(DataGrid* grid);
    // Prints the step on its template: the order as loaded before the step
    // and the step's values; a failure says "打印出现错误，请检查原因！" and
    // what was saved stays saved.
    void printStep(const QString& templateName, const QVariantMap& values);
    // The member fills its lower part for the loaded order.
    virtual void orderLoaded() = 0;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    OrderBoundSpec m_spec;
    QVBoxLayout* m_layout;
    QGridLayout* m_header;
    QHBoxLayout* m_status;
    QHash<QLineEdit*, QString> m_headerColumns;  // the order's column a header field shows
    QSqlRecord m_order;
    QVariantMap m_orderValues;
    PrintOutput m_output;
    std::function<QString(const QString&)> m_exportPath;
    int m_key = 0;
    int m_pendingKey = 0;
    bool m_shownOnce = false;
};
