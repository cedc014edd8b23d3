/*
 * Gives the table import of CustomInfo its rules for departments and figures. prepare() has to
 * load the lookup before convert() can turn a sheet's department into an id; checkNew() puts the
 * operator's department in place of a null one and applies the check that saving a customer uses.
 * A factory is registered, so each call of it yields rules with a lookup of their own.
 */
#include "customers/CustomerImport.h"

#include "core/DataModule.h"
#include "customers/CustomerService.h"
#include "masterdata/ExcelImport.h"

namespace {
class CustomerImportRules : public TableImportRules
{
public:
    bool prepare(QSqlDatabase db, QString* error) override { return m_departs.load(db, error); }

    // the sheet's 所属部门 (code or name) becomes its id, one of the operator's
    bool convert(QVariantMap& values, QString* reason) override
    {
        const QString named = values.value(departColumn()).toString().trimmed();
        // An empty cell passes through unchanged; the lookup is only asked about text that is
        // there.
        if (named.isEmpty())
            return true;
        QVariant departId;
        if (!m_departs.idOf(named, &departId, reason))
            return false;
        values.insert(departColumn(), departId);
        return true;
    }

    // the customer editor's boxes: 初始积分 and 当前金额 take a sign, the
    // other figures none; all four places
    std::optional<FigureBox> figureBox(const QString& column) const override
    {
        if (column == QLatin1String("initjifen") || column == QLatin1String("danmoneys"))
            return FigureBox::signedMoney();
        return FigureBox::money();
    }

    ImportSink::Outcome checkNew(QSqlDatabase, QVariantMap& values, QString* reason, QSqlError*) override
    {
        QVariant departId = values.value(departColumn());
        // A login department of 0 or below does not count: the value stays null and the check
        // below skips the row with its message.
        if (departId.isNull() && DM_data->LoginDepartID > 0)
            departId = DM_data->LoginDepartID;
        if (const Customers::Problem problem = Customers::checkDepartment(departId); !problem.isEmpty()) {
            *reason = problem.message;
            return ImportSink::Outcome::Skipped;
        }
        values.insert(departColumn(), departId);
        return ImportSink::Outcome::Written;
    }

private:
    static QString departColumn() { return QStringLiteral("departid"); }
    DepartmentLookup m_departs;
};
} // namespace

void RegisterCustomerImportRules()
{
    RegisterTableImportRules(QStringLiteral("CustomInfo"), [] { return std::make_unique<CustomerImportRules>(); });
}
