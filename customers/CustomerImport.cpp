#include "customers/CustomerImport.h"

#include "core/DataModule.h"
#include "customers/CustomerService.h"
#include "masterdata/ExcelImport.h"

namespace {
class CustomerImportRules : public TableImportRules
{
public:
    bool prepare(QSqlDatabase db, QString* error) override { return m_departs.load(db, error); }

    ImportSink::Outcome checkNew(QSqlDatabase, QVariantMap& values, QString* reason, QSqlError*) override
    {
        const QString column = QStringLiteral("departid");
        QVariant departId;
        if (const QString named = values.value(column).toString().trimmed(); !named.isEmpty()) {
            if (!m_departs.idOf(named, &departId, reason))
                return ImportSink::Outcome::Skipped;
        } else if (DM_data->LoginDepartID > 0) {
            departId = DM_data->LoginDepartID;
        }
        if (const Customers::Problem problem = Customers::checkDepartment(departId); !problem.isEmpty()) {
            *reason = problem.message;
            return ImportSink::Outcome::Skipped;
        }
        values.insert(column, departId);
        return ImportSink::Outcome::Written;
    }

private:
    DepartmentLookup m_departs;
};
} // namespace

void RegisterCustomerImportRules()
{
    RegisterTableImportRules(QStringLiteral("CustomInfo"), [] { return std::make_unique<CustomerImportRules>(); });
}
