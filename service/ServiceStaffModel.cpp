/*
 * Keeps the staff of an order in a list while the order is edited, and builds the query that
 * offers further persons. setStaff() replaces the list as a whole, append() adds one person after
 * asking contains(), and staff() gives the list back in the form the save takes.
 * candidatesStatement() leaves out the codes held at that moment, so it has to be built again
 * after the list changes.
 */
#include "service/ServiceStaffModel.h"

#include "core/SqlBinding.h"

QStringList ServiceStaffModel::codes() const
{
    QStringList out;
    for (const ServiceStaffMember& m : m_members)
        out << m.code;
    return out;
}

bool ServiceStaffModel::contains(const QString& code) const
{
    // person codes compare without letter case, as the database does
    for (const ServiceStaffMember& m : m_members)
        if (m.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ServiceStaffModel::append(const ServiceStaffMember& member)
{
    // A blank code is refused too, so false does not always mean that the person is there already.
    if (member.code.trimmed().isEmpty() || contains(member.code))
        return false;
    m_members.append(member);
    return true;
}

void ServiceStaffModel::removeAt(int row)
{
    // A row outside the list, such as the -1 of a grid without a current row, is passed over.
    if (row >= 0 && row < m_members.size())
        m_members.removeAt(row);
}

void ServiceStaffModel::setHours(int row, const QString& hours)
{
    if (row >= 0 && row < m_members.size())
        m_members[row].hours = hours;
}

QList<ServiceStaff> ServiceStaffModel::staff() const
{
    QList<ServiceStaff> out;
    for (const ServiceStaffMember& m : m_members)
        out.append({m.code, m.name, m.hours, 0, m.phone});
    return out;
}

void ServiceStaffModel::setStaff(const QList<ServiceStaff>& staff)
{
    m_members.clear();
    // The fields are filled by position, the three empty ones being grade, salary and other; a
    // field put before hours in ServiceStaffMember needs its place here as well.
    for (const ServiceStaff& s : staff)
        m_members.append({s.code, s.name, s.phone, {}, {}, {}, s.hours});
}

SqlCondition ServiceStaffModel::candidatesStatement(int departId) const
{
    SqlCondition s;
    // In PostgreSQL & binds tighter than =, so only bit 128 is tested: a UserClass of 129 passes,
    // 127 does not.
    s.sql = QStringLiteral("select b.C_code, b.C_name, b.C_addtel, b.JsDengji, b.BasicSalary, b.OntherM, "
                           "d.DepartName from DepartPeson b left join Department d on d.DepartID = b.DepartID "
                           "where b.UserClass & 128 = 128");
    if (departId >= 0) {
        s.sql += QStringLiteral(" and b.DepartID = ?");
        s.values << departId;
    }
    // The placeholders are positional, so the values are appended in the order of the question
    // marks. The cast to citext makes the exclusion ignore letter case, as contains() does.
    if (count() > 0) {
        s.sql += QStringLiteral(" and not (b.C_code = any(cast(? as citext[])))");
        s.values << TextArray(codes());
    }
    s.sql += QStringLiteral(" order by b.DepartID, b.C_name");
    return s;
}
