#pragma once

#include "core/SqlFilters.h"
#include "service/ServiceOrderService.h"

#include <QList>
#include <QString>
#include <QStringList>

// One person of the staff list an order form holds while it is edited.
// Salary, other pay and hours are numeric text.
struct ServiceStaffMember
{
    QString code;
    QString name;
    QString phone;
    QString grade;
    QString salary;
    QString other;
    QString hours;
};

// The staff of the order being edited, in memory until the order's save
// (ServiceOrderService writes it).  A person is there at most once.
class ServiceStaffModel
{
public:
    const QList<ServiceStaffMember>& members() const { return m_members; }
    int count() const { return static_cast<int>(m_members.size()); }
    QStringList codes() const;
    bool contains(const QString& code) const;
    // False when the person is there already.
    bool append(const ServiceStaffMember& member);
    void removeAt(int row);
    void setHours(int row, const QString& hours);

    // As the order's save takes it, and back from a read order (code, name,
    // hours; the rest is shown only).
    QList<ServiceStaff> staff() const;
    void setStaff(const QList<ServiceStaff>& staff);

    // The service persons (UserClass bit 128) not in the staff yet, of a
    // department (below 0: any), as the staff picker offers them: C_code,
    // C_name, C_addtel, JsDengji, BasicSalary, OntherM and DepartName, by
    // department and name.
    SqlCondition candidatesStatement(int departId) const;

private:
    QList<ServiceStaffMember> m_members;
};
