/*
 * Reads the member transaction ledger for the list and prints single rows again. statement() only
 * builds SQL with its bound values from the filter and leaves running it to its caller, while
 * receiptSource() and reprint() query the database themselves. A reprint keeps a fixed order
 * inside one transaction: read the row, test whether it is printable, register the print, send the
 * pages, commit.
 */
#include "customers/MemberLedger.h"

#include "core/DocumentPrint.h"
#include "core/FilterBuilder.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "customers/CustomerList.h"
#include "customers/MemberAccount.h"
#include "masterdata/PrintRegistration.h"

#include <QSqlError>
#include <QSqlQuery>

namespace MemberLedger {

namespace {
// The text ends in where 1 = 1 so that each filter can be appended as a further and-condition.
// Lookups are subselects with limit 1, so a duplicate code in a lookup table cannot multiply
// ledger rows. Alias a is the customer and b the transaction; the filters below rely on both
// names.
const QString Design = QStringLiteral(
    "select (select t.TypeName from CustomInfo_Type t where t.CustomType = a.CustomType and t.TypeFlag = 0 limit 1) "
    "as TypeName, "
    "(select d.DepartName from Department d where d.DepartID = a.DepartID limit 1) as DepartName, "
    "(select x.DepartName from Department x where x.DepartID = b.DepartID limit 1) as ClDepartName, "
    "(select p.C_name from DepartPeson p where p.C_code = b.InputMan limit 1) as InputManName, "
    "(select p.C_name from DepartPeson p where p.C_code = b.JsrMan limit 1) as JsManName, "
    "(select p.C_name from DepartPeson p where p.C_code = b.PrintMan limit 1) as PrintManName, "
    "a.CustomCode, a.CustomName, a.CustomID, a.CustomSex, a.CustomTel, a.CustomAdder, "
    "b.XFRecnum, b.XFtype, b.XFCode, b.XFDate, b.DepartID, b.JsrMan, b.InputMan, b.Inputdate, b.OldJifen, b.Jifen, "
    "b.OldCzMoneys, b.CzMoneys, b.DhGoodsName, b.DhNumber, b.Notes, b.PrintNum, b.PrintMan, b.PrintDate, b.Flags, "
    "case b.XFtype when 0 then '购物消费' when 1 then '充值提现' when 2 then '积分兑换' when 3 then '积分清理' "
    "else '' end as XFtypeName "
    "from CustomInfo a join CustomInfo_Xf b on a.CustomID = b.CustomID where 1 = 1");

// reprint() reads XFCode and XFtype by position, so they have to stay the first two columns. The
// new balances are old plus change, for example 120 and -20 giving 100, with a NULL part counted
// as 0.
const QString TemplateSql = QStringLiteral(
    "select b.XFCode, b.XFtype, b.XFDate, b.OldJifen, b.Jifen, b.OldCzMoneys, b.CzMoneys, b.DhGoodsName, b.DhNumber, "
    "b.Notes, coalesce(b.OldJifen, 0) + coalesce(b.Jifen, 0) as NewJifen, "
    "coalesce(b.OldCzMoneys, 0) + coalesce(b.CzMoneys, 0) as NewCzMoneys, "
    "a.CustomCode, a.CustomName, a.CustomTel, "
    "(select x.DepartName from Department x where x.DepartID = b.DepartID limit 1) as ClDepartName, "
    "(select p.C_name from DepartPeson p where p.C_code = b.JsrMan limit 1) as JsManName "
    "from CustomInfo_Xf b join CustomInfo a on a.CustomID = b.CustomID where b.XFRecnum = :key");
} // namespace

SqlCondition statement(const Filter& f)
{
    FilterBuilder b;
    // The scope and the department filter go by the customer's department, not by the one that
    // handled the transaction.
    b.departScope(QStringLiteral("a"));
    b.dateRange(QStringLiteral("b.XFDate"), f.from, f.to);
    b.contains(QStringLiteral("a.CustomCode"), f.code);
    b.contains(QStringLiteral("a.CustomName"), f.name);
    CustomerList::addPhonePrefix(b, QStringLiteral("a"), f.phone);
    b.contains(QStringLiteral("a.CustomAdder"), f.address);
    b.contains(QStringLiteral("a.CustomSex"), f.sex);
    b.contains(QStringLiteral("b.Notes"), f.notes);
    b.id(QStringLiteral("a.CustomType"), f.customType);
    b.id(QStringLiteral("a.DepartID"), f.departId);
    b.choice(f.status, {QStringLiteral(" and a.CustomFlag & 1 = 0 "), QStringLiteral(" and a.CustomFlag & 1 = 1 ")});
    // The filter is one higher than the stored kind because 0 means no filter: 2 selects XFtype 1,
    // the top-ups.
    if (f.kind > 0)
        b.add(QStringLiteral(" and b.XFtype = ? "), {f.kind - 1});
    return b.appended(Design, QStringLiteral(" order by b.XFDate desc, a.CustomCode, a.CustomName"));
}

std::optional<ReceiptSource> receiptSource(QSqlDatabase db, int recnum, QSqlError* error)
{
    // The left join keeps a transaction whose customer row is gone; its customer texts are then
    // empty.
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral("select a.XFCode, c.CustomCode, c.CustomName, a.DepartID from CustomInfo_Xf a "
                       "left join CustomInfo c on c.CustomID = a.CustomID where a.XFRecnum = :key"),
        {{QStringLiteral(":key"), recnum}}, error);
    if (!q || !q->next())
        return std::nullopt;
    ReceiptSource s{q->value(0).toString().trimmed(), q->value(1).toString().trimmed(),
                    q->value(2).toString().trimmed(), q->value(3).toInt()};
    q->finish();
    return s;
}

bool isPrintable(int kind, const QString& code)
{
    return (kind == mtTopUp || kind == mtPointsExchange) && !code.trimmed().isEmpty();
}

QString TemplateName()
{
    return QStringLiteral("会员交易单");
}

Reprint reprint(QSqlDatabase db, int recnum, const PrintOutput& output)
{
    Reprint out;
    if (!CanPrintTo(output)) {
        out.refused = true;
        out.message = NoPrinterRefusal;
        return out;
    }
    try {
        Transaction tx(db);
        QSqlError error;
        QSqlQuery* row = RunCached(db, TemplateSql, {{QStringLiteral(":key"), recnum}}, &error);
        if (!row) {
            out.message = error.text();
            return out;
        }
        if (!row->next()) {
            out.message = QStringLiteral("记录不存在");
            return out;
        }
        const QString code = row->value(0).toString().trimmed();
        const int kind = row->value(1).toInt();
        if (!isPrintable(kind, code)) {
            out.refused = true;
            out.message = QStringLiteral("该记录不能打印!");
            return out;
        }
        ReportData data;
        // The record is copied while the row is still current; finish() then ends the result set.
        data.master = ReportRecordOf(*row);
        data.master.insert(QStringLiteral("XFtypeName"), MemberTxTypeName(kind));
        row->finish();
        AddCompanyVariables(data, db);
        // Gives 10 for a top-up and 11 for an exchange; other kinds have already been turned away
        // above.
        RegisterPrint(code, 9 + kind);
        // the pages go out before the count commits: a print that failed counts nothing
        StepOutcome printed;
        if (!PrintInStep(db, [&] { return RenderDocument(TemplateName(), data, db); }, output, code, printed, error)) {
            out.message = error.driverText();
            return out;
        }
        out.pages = printed.pages;
        out.printedFile = printed.printedFile;
        // If the commit fails, the pages are already out: the result then carries them and the
        // message while done stays false.
        if (!tx.commit()) {
            out.message = tx.lastError().text();
            return out;
        }
        out.done = true;
    } catch (const ReportError& e) {
        out.message = QString::fromUtf8(e.what());
    }
    return out;
}

} // namespace MemberLedger
