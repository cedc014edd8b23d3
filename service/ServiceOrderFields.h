#pragma once

#include "service/ServiceOrderService.h"
#include "widgets/RequiredLists.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

class DictComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The groups of an order's fields: a group is editable by the variant's
// right of its number (request 1, money 3, handling 4).
enum class ServiceFieldGroup : int { None = 0, Request = 1, Money = 3, Handling = 4, Fixed = -1 /* read-only, written */ };

// What the logged-in operator may change on an order, as the order forms
// paint their boxes: a group by the variant's right of its number unless
// the order is locked by parameter 55, the override (right 15) whatever
// the lock; 制单日期 and 制单人员 besides only with parameter 54 = 1; the
// staff by the dispatch right (2).  A new order is never locked.
struct ServiceFieldRights
{
    int firstRight = 150200;
    bool locked = false;
    bool override = false;
    bool clerkEditable = false;

    static ServiceFieldRights current(ServiceOrderVariant variant, const ServiceOrder& order);
    int right(int n) const { return firstRight + n; }
    bool groupEditable(ServiceFieldGroup group) const;
    // A box by its component name: never one of the fixed group; one of no
    // group (the memo) always.
    bool fieldEditable(const QString& name) const;
    bool staffEditable() const;
};
inline const QString ServiceNoDispatchRightText = QStringLiteral("你没有权限派单操作！");

// The fields of a service order as its forms show them: one table of
// components (objectName = the component, its FixRepInfo column, its kind,
// its group), built, filled, cleared, shown, read back and checked in one
// place with the boxes' own behaviour (pickers, double clicks, amounts).
// The order forms take every group, the batch entry the request group.
class ServiceOrderFields : public QObject
{
    Q_OBJECT
public:
    // Builds the boxes of `groups` but `absent` as children of `owner`,
    // three a row of `grid` with their captions (a form's own by component
    // name in `captions`), and 备注 under them.  Each caption is its box's
    // buddy.
    ServiceOrderFields(QWidget* owner, QGridLayout* grid, const QList<ServiceFieldGroup>& groups,
                       const QStringList& absent = {}, const QHash<QString, QString>& captions = {});

    // A box or search button by its component name; null when not built.
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    // The box that shows a FixRepInfo column; null when not built.
    QWidget* fieldOfColumn(const QString& column) const;
    QLineEdit* edit(const QString& name) const;
    DictComboBox* dict(const QString& name) const;
    QPlainTextEdit* notes() const { return m_notes; }
    // A box of the table placed elsewhere by the form (the dispatch date
    // beside the staff): shown, read and cleared as its row says.
    void add(const QString& name, QWidget* box);
    // The table's boxes the form has, in the table's order.
    QStringList names() const;
    static ServiceFieldGroup groupOf(const QString& name);
    // The component showing a FixRepInfo column (any letter case) and its
    // caption; empty when no box shows it.
    static QString nameOfColumn(const QString& column, QString* caption = nullptr);

    // The combo boxes' lists.
    void fill();
    // Every box emptied but `kept`, and the memo; 制单日期 the server's time,
    // 制单人员 the operator, 数量 "1".
    void clear(const QStringList& kept = {});
    // The order's columns into the boxes and the memo.
    void show(const ServiceOrder& order);
    // The boxes and the memo into the order's columns (read-only boxes
    // excepted).
    void read(ServiceOrder& order) const;
    // The request fields' checks in order: the first message that applies,
    // with the field it is about; empty when the order may be saved.
    QString checkRequest(QString& field) const;
    // The dictionary boxes those checks ask an entry of (售后类型, 服务性质),
    // and the lists named when empty though not needed (客户类型, 服务部门),
    // that the form has, with the lists that fill them.
    QList<RequiredBox> requiredLists() const;

signals:
    // The focus left 方案类型.
    void planClassLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QString, QWidget*> m_fields;
    QPlainTextEdit* m_notes = nullptr;
};

// A time to the minute as the order forms show it.
inline const QString ServiceMinuteFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// An amount as the order forms show it: two places, or all four when it
// has them (a save of the box keeps it), empty when 0.
QString ServiceMoneyText(const QVariant& v);
