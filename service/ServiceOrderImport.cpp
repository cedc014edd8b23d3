/*
 * Decides row by row whether the table import may create or change an order, using the field
 * rights of the installation variant. checkNew looks only at the clerk of a new order; checkChange
 * goes from the operator's data scope to the stored order's state, then to the changed columns and
 * the staff, and stops at the first objection. Neither writes to the database: Written lets the
 * row pass, Skipped refuses it with a reason for the operator, Failed reports a query that did not
 * succeed.
 */
#include "service/ServiceOrderImport.h"

#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "masterdata/ExcelImport.h"
#include "service/ServiceOrderFields.h"
#include "service/ServiceOrderFilter.h"

#include <QSqlQuery>

namespace {
// The menu item is the installation subsystem's: its form's rights apply.
constexpr ServiceOrderVariant ImportVariant = ServiceOrderVariant::Installation;

class ServiceOrderImportRules : public TableImportRules
{
public:
    ImportSink::Outcome checkNew(QSqlDatabase, QVariantMap& values, QString* reason, QSqlError*) override
    {
        const QString clerk = values.value(QStringLiteral("zdman")).toString().trimmed();
        // A blank clerk or the operator's own login passes, without regard to case or outer
        // spaces: " admin" equals "ADMIN". The right is asked only for another name, on an empty
        // order because none is stored yet.
        if (clerk.isEmpty() || clerk.compare(DM_data->LoginUserID.trimmed(), Qt::CaseInsensitive) == 0
            || ServiceFieldRights::current(ImportVariant, ServiceOrder{}).clerkEditable)
            return ImportSink::Outcome::Written;
        *reason = QStringLiteral("制单人只能是当前操作员：%1").arg(clerk);
        return ImportSink::Outcome::Skipped;
    }

    ImportSink::Outcome checkChange(QSqlDatabase db, const QVariant& key, const QString& code,
                                    const QStringList& columns, bool staff, QString* reason, QSqlError* error) override
    {
        const int fixNum = key.toInt();
        // an order the operator's lists would not show him is not his to change
        QSqlError failure;
        // False means either out of scope or a failed query; only a valid `failure` tells them
        // apart.
        if (!ServiceOrderInScope(db, fixNum, &failure)) {
            if (failure.isValid()) {
                *error = failure;
                return ImportSink::Outcome::Failed;
            }
            *reason = QStringLiteral("单号 %1 不在您的数据范围内，不能修改").arg(code);
            return ImportSink::Outcome::Skipped;
        }
        QSqlQuery q(db);
        if (!ExecBound(q, QStringLiteral("select CheckDate, JiaodanFlag from FixRepInfo where FixNum = ?"), {fixNum},
                       error)
            || !q.next())
            return ImportSink::Outcome::Failed;
        // The rights are worked out from these stored values and the number, so a rule needing
        // another column needs it in the select too.
        ServiceOrder order;
        order.fixNum = fixNum;
        order.setValue(QStringLiteral("CheckDate"), ServiceDateValue(q.value(0)));
        order.setValue(QStringLiteral("JiaodanFlag"), q.value(1));
        const ServiceFieldRights rights = ServiceFieldRights::current(ImportVariant, order);
        for (const QString& column : columns) {
            QString caption;
            const QString name = ServiceOrderFields::nameOfColumn(column, &caption);
            if (name.isEmpty() || rights.fieldEditable(name))
                continue;
            *reason = rights.locked && !rights.override
                          ? QStringLiteral("单号 %1 已锁定，不能修改“%2”").arg(code, caption)
                          : QStringLiteral("没有权限修改“%1”").arg(caption);
            return ImportSink::Outcome::Skipped;
        }
        if (staff && !rights.staffEditable()) {
            *reason = ServiceNoDispatchRightText;
            return ImportSink::Outcome::Skipped;
        }
        return ImportSink::Outcome::Written;
    }
};
} // namespace

void RegisterServiceImportRules()
{
    RegisterTableImportRules(QStringLiteral("FixRepInfo"), [] { return std::make_unique<ServiceOrderImportRules>(); });
}
