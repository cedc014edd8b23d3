#pragma once

#include "service/ServiceOrderFields.h"
#include "service/ServiceOrderService.h"
#include "service/ServiceStaffModel.h"
#include "widgets/ModuleForm.h"
#include "widgets/RequiredLists.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class DataGrid;
class DictComboBox;
class EditableDataGrid;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The one form of an installation or an after-sales service order: its
// fields, load, new order and save through ServiceOrderService, its staff,
// materials and the dialogs reached from it.  The two members state only
// their variant (caption, fields, checks, defaults, rights, print modes).
class TFrmServiceOrderForm : public ModuleForm
{
    Q_OBJECT
public:
    // Loads the order (a new one for fixNum < 1).
    void loadOrder(int fixNum);
    // 录入新单 (keepTagged false) and 当前信息 (true).
    void newOrder(bool keepTagged);
    // 保存: the checks, the save, its message and the reload; true when saved.
    bool saveOrder();
    // 删除: asks, deletes, logs and shows a new order; true when deleted.
    bool deleteOrder();

    // 免费材料 / 收费材料 (YewuFlag 8 / 4): the other-issue form for the
    // saved order (lookup 1: its documents of that kind), then the kind's
    // material text and fee.
    void addMaterials(int yewuFlag, int lookup = 0);
    void showMaterials(int yewuFlag);

    // The staff picker (添加 or a double click on the list), then the
    // dispatch date: the server's time when the first person arrives.
    void pickStaff();
    // 删除 of the staff list: the current row.
    void removeStaff();
    // The plan class's standard fee into 服务提成 (leaving 方案类型).
    void applyPlanClassFee();
    // 上一条 (-1) and 下一条 (1) over the caller's list.
    void browse(int step);

    int fixNum() const { return m_order.fixNum; }
    ServiceOrderVariant variant() const { return m_variant; }
    QWidget* field(const QString& name) const { return m_boxes->field(name); }
    ServiceStaffModel& staff() { return m_staff; }
    EditableDataGrid* staffGrid() const { return m_staffGrid; }

    // The window of an order already open in a form of this variant.
    static TFrmServiceOrderForm* openWindowOf(ServiceOrderVariant variant, int fixNum);
    // Raises the form of the order when one is open, else makes one, which
    // shows as its own window centred on the screen with the order loaded;
    // with the caller's list 上一条/下一条 walk it.
    static TFrmServiceOrderForm* open(ServiceOrderVariant variant, const std::function<TFrmServiceOrderForm*()>& make,
                                      int fixNum, DataGrid* list, const QString& phone, int callId);

protected:
    // `absent`: the fields this variant neither shows nor loads; `tagged`:
    // the fields 当前信息 keeps.
    TFrmServiceOrderForm(ServiceOrderVariant variant, const QString& caption, const QStringList& absent,
                         const QStringList& tagged, QWidget* parent);

    // The variant's save checks in order: the first message that applies,
    // with the field it is about; empty when the order may be saved.
    virtual QString checkOrder(QString& field) const;
    // The entry a new order's kind and nature select.
    virtual void newOrderDefaults();

    QLineEdit* edit(const QString& name) const;
    // A right-guarded button: nothing before the first save; without the
    // right "你没有权限操作此功能！".
    bool mayUse(int right) const;
    DictComboBox* dict(const QString& name) const;

    void keyPressEvent(QKeyEvent* event) override;
    // A new order: its kinds and natures found empty are named as it opens;
    // closed unsaved then, what was typed comes back at the next opening.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFields(const QStringList& absent);
    void buildButtons(QGridLayout* grid);
    QWidget* buildStaff();
    void showOrder();
    void showStaff();
    // The three groups editable by their rights and the lock (parameter 55
    // with JiaodanFlag), or by the override right; read-only ones light yellow.
    void applyRights();
    void readFields(ServiceOrder& order) const;
    void clearFields(bool keepTagged);
    void updateBrowseButtons();
    void check(int mode);
    void afterReceipt();
    // Runs a later dialog by its routine name under its right.
    void openDialog(int right, const QString& routine, const QStringList& args);
    ServiceOrderService service() const;
    // The variant's right of the form's function n (1 request, 2 staff, …).
    int right(int n) const;

    ServiceOrderVariant m_variant;
    QStringList m_tagged;
    ServiceOrderFields* m_boxes = nullptr;
    QLabel* m_labelFlag = nullptr;
    EditableDataGrid* m_staffGrid = nullptr;
    ServiceStaffModel m_staff;
    bool m_showingStaff = false;
    ServiceOrder m_order;   // as edited: key, code, staff, call
    ServiceOrder m_loaded;  // as read: what the save compares
    QString m_phone;        // the caller's phone given to the opener
    int m_callId = 0;       // the incoming call; 0 once linked
    QPointer<DataGrid> m_list;  // the caller's list, if any
    RequiredListGuard m_required;
};

// Opens an order form as its own window (several at once); an order already
// open in one is raised instead.  fixNum -1: a new order.  With the caller's
// list (its rows carry FixNum) 上一条/下一条 walk it.
TFrmServiceOrderForm* OpenServiceOrder(int fixNum, DataGrid* list = nullptr, const QString& phone = {}, int callId = 0);
TFrmServiceOrderForm* OpenInstallOrder(int fixNum, DataGrid* list = nullptr, const QString& phone = {}, int callId = 0);
