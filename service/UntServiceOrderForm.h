#pragma once

#include "service/ServiceOrderService.h"
#include "widgets/ModuleForm.h"

#include <QHash>
#include <functional>
#include <QStringList>

class DictComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The one form of an installation or an after-sales service order: its
// fields, load, new order and save through ServiceOrderService.  The two
// members state only their variant (caption, fields, checks, defaults).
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

    int fixNum() const { return m_order.fixNum; }
    ServiceOrderVariant variant() const { return m_variant; }
    QWidget* field(const QString& name) const { return m_fields.value(name); }

    // The window of an order already open in a form of this variant.
    static TFrmServiceOrderForm* openWindowOf(ServiceOrderVariant variant, int fixNum);
    // Raises the form of the order when one is open, else makes one, which
    // shows as its own window centred on the screen with the order loaded.
    static TFrmServiceOrderForm* open(ServiceOrderVariant variant, const std::function<TFrmServiceOrderForm*()>& make,
                                      int fixNum, const QString& phone, int callId);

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

private:
    void buildFields(const QStringList& absent);
    void showOrder();
    // The three groups editable by their rights and the lock (parameter 55
    // with JiaodanFlag), or by the override right; read-only ones light yellow.
    void applyRights();
    void readFields(ServiceOrder& order) const;
    void clearFields(bool keepTagged);
    ServiceOrderService service() const;

    ServiceOrderVariant m_variant;
    QStringList m_tagged;
    QHash<QString, QWidget*> m_fields;
    QPlainTextEdit* m_notes = nullptr;
    QLabel* m_labelFlag = nullptr;
    ServiceOrder m_order;   // as edited: key, code, staff, call
    ServiceOrder m_loaded;  // as read: what the save compares
    QString m_phone;        // the caller's phone given to the opener
    int m_callId = 0;       // the incoming call; 0 once linked
};

// Opens an order form as its own window (several at once); an order already
// open in one is raised instead.  fixNum -1: a new order.
TFrmServiceOrderForm* OpenServiceOrder(int fixNum, const QString& phone = {}, int callId = 0);
TFrmServiceOrderForm* OpenInstallOrder(int fixNum, const QString& phone = {}, int callId = 0);
