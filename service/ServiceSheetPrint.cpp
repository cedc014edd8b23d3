/*
 * Prints service sheets and sales documents from named templates, one sheet per key. data()
 * collects a master row, two detail lists and the company variables, and reports a missing
 * document by throwing ReportError. print() first renders every sheet and counts the service
 * orders, then sends the pages out, all inside one RunStep call. The mode decides the template,
 * the tables that are read, and what the key means: an InOutRecnum for SalesDocumentMode, a FixNum
 * otherwise.
 */
#include "service/ServiceSheetPrint.h"

#include "core/Common.h"
#include "core/DocumentPrint.h"
#include "core/StatementCache.h"
#include "service/ServiceOrderService.h"
#include "warehouse/StockDocument.h"

#include <QSqlQuery>

namespace {
const QString PrintFailedText = QStringLiteral("打印出错！");


// A date before 1901-01-02 prints blank, as every form shows it.
ReportRows rowsOf(QSqlQuery& q)
{
    ReportRows rows = ReportRowsOf(q);
    for (QVariantMap& row : rows)
        for (QVariant& v : row)
            v = ServiceDateValue(v);
    return rows;
}

// Turns an empty result into a ReportError with the caller's text. The query is finished before
// the throw, so it is not left active when the error leaves this function. Further rows, if there
// are some, are ignored.
QVariantMap onlyRow(QSqlQuery& q, const QString& missing)
{
    const ReportRows rows = rowsOf(q);
    q.finish();
    if (rows.isEmpty())
        throw ReportError(missing);
    return rows.first();
}

void addOrder(ReportData& data, const QSqlDatabase& db, int fixNum)
{
    const QVariantMap key{{QStringLiteral(":key"), fixNum}};
    QSqlQuery& code = ReportQuery(db, QStringLiteral("select FixCode from FixRepInfo where FixNum = :key"), key);
    // The master function and the material lines go by the order's code, not its number, so the
    // code is looked up first. It is copied out before finish, which discards the result. A
    // missing order and an order with an empty code both end in the error below.
    const QString fixCode = code.next() ? code.value(0).toString() : QString();
    code.finish();
    if (fixCode.isEmpty())
        throw ReportError(QStringLiteral("找不到该服务单"));
    data.master = onlyRow(ReportQuery(db, QStringLiteral("select * from P_CarPrintList(:code, 31)"), {{QStringLiteral(":code"), fixCode}}),
                          QStringLiteral("找不到该服务单"));
    // The left join keeps a staff row whose code has no person record; its code is then printed as
    // the name.
    data.addDetail(QStringLiteral("ADOPerson"),
                   rowsOf(ReportQuery(db,
                              QStringLiteral("select a.FwNum, a.C_code, coalesce(b.C_name, a.C_code::text) as C_name, "
                                             "b.C_addtel, b.JsDengji, b.BasicSalary, b.OntherM, a.FuwuFee "
                                             "from FixRepInfo_Penson a left join DepartPeson b on b.C_code = a.C_code "
                                             "where a.FixNum = :key order by a.FwNum"),
                              key)));
    // Both %1 take the same document type, while the order's code is bound as a parameter. The
    // flag is tested bit by bit: 8 and 12 both read 保修材料, 4 reads 收费材料. Catalogue and store are
    // left joins, so a line without them still prints, but a line whose goods record is missing
    // does not.
    data.addDetail(QStringLiteral("GoodsList"),
                   rowsOf(ReportQuery(db,
                              QStringLiteral("select a.InOutRecnum, a.InOutNo, a.YewuFlag, "
                                             "case when a.YewuFlag & 8 = 8 then '保修材料' else '收费材料' end as YewuFlagName, "
                                             "b.GoodsState, b.Amount, b.SalePrice, b.CBPrice, b.Notes, g.SelfCode, "
                                             "g.GoodsName, g.Model, g.Style, g.Unit, m.MuluName, s.TypeName as StoreName, "
                                             "b.Amount * b.SalePrice as Moneyes, "
                                             "case when a.InOutType = %1 then b.Amount * b.CBPrice end as CBMoneyes "
                                             "from StoreGoodsInOut a "
                                             "join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
                                             "join GoodsInfoList g on g.GoodsCode = b.GoodsCode "
                                             "left join GoodsMulu m on m.MuluID = g.MuluID "
                                             "left join YansecimaKf s on s.StoreID = a.StoreID "
                                             "where a.InOutType = %1 and a.YewuCode = :code "
                                             "order by g.SelfCode, g.GoodsName, g.Model, g.Style, g.Unit, b.MXRecNum")
                                  .arg(int(sdOtherIssue)),
                              {{QStringLiteral(":code"), fixCode}})));
}

void addSalesDocument(ReportData& data, const QSqlDatabase& db, int inOutRecnum)
{
    const QVariantMap key{{QStringLiteral(":key"), inOutRecnum}};
    // FuwuListMan comes from the service order whose FenpaiRecnum points at this document; with
    // several such orders the lowest FixNum is taken, with none the field is null.
    data.master = onlyRow(
        ReportQuery(db,
            QStringLiteral("select a.InOutNo, a.UserName, a.UserTele, a.UserAddress, a.DJMoneys, a.SYmoneys, a.Invoice, "
                           "a.Note, a.InOutDate, "
                           "(select fn_GetFuwuListName(x.FixNum) from FixRepInfo x "
                           "where x.FenpaiRecnum = a.InOutRecnum order by x.FixNum limit 1) as FuwuListMan, "
                           "s.TypeName as StoreName, z.C_name as ZDManName, p.C_name as SellManName, "
                           "p2.C_name as SellManName2, c.ClientName, d.DepartName, f.DepartName as FenpDepName "
                           "from StoreGoodsInOut a "
                           "left join YansecimaKf s on s.StoreID = a.StoreID "
                           "left join DepartPeson z on z.C_code = a.ZDMan "
                           "left join DepartPeson p on p.C_code = a.SellMan "
                           "left join DepartPeson p2 on p2.C_code = a.SellMan2 "
                           "left join ClientInfo c on c.ClientID = a.ClientID "
                           "left join Department d on d.DepartID = a.DepartID "
                           "left join Department f on f.DepartID = a.FenpDepID "
                           "where a.InOutRecnum = :key"),
            key),
        QStringLiteral("找不到该销售单"));
    // A sales document has no staff rows of its own. The empty list gives the report data the same
    // two detail names as a service order.
    data.addDetail(QStringLiteral("ADOPerson"), {});
    data.addDetail(QStringLiteral("GoodsList"),
                   rowsOf(ReportQuery(db,
                              QStringLiteral("select g.SelfCode, a.GoodsCode, g.ChucangCode, g.GoodsName, g.Model, "
                                             "g.Style, g.Unit, a.Amount, a.SalePrice, a.GoodsState, a.Notes, "
                                             "a.Amount * a.SalePrice as Moneys "
                                             "from StoreGoodsInOutDetail a join GoodsInfoList g on g.GoodsCode = a.GoodsCode "
                                             "where a.InOutRecnum = :key order by a.MXRecNum"),
                              key)));
}

// The sheet's number (the log row's, the PDF file's name); the server
// names the columns in lower case.
QString numberOf(const ReportData& data, int mode)
{
    // The keys must stay in lower case as written: a QVariantMap lookup is case-sensitive, and
    // "FixCode" would yield an empty number.
    return data.master.value(mode == ServiceSheets::SalesDocumentMode ? QStringLiteral("inoutno") : QStringLiteral("fixcode"))
        .toString()
        .trimmed();
}
} // namespace

namespace ServiceSheets {

QString templateName(int mode)
{
    // The position in this list is the mode itself, so 2 gives 安装派工单. A new name has to go where
    // its mode number points, with LastMode kept in step.
    static const char* const names[] = {"售后派工单", "售后材料单", "安装派工单", "安装材料单",
                                        "分包单",     "安装分派单", "质量检验单"};
    // The range check protects the array access. The empty name for an unknown mode is what
    // print() tests to refuse the job.
    return mode >= FirstMode && mode <= LastMode ? QString::fromUtf8(names[mode]) : QString();
}

ReportData data(const QSqlDatabase& db, int key, int mode, const QString& operatorName)
{
    ReportData data;
    if (mode == SalesDocumentMode)
        addSalesDocument(data, db, key);
    else
        addOrder(data, db, key);
    AddCompanyVariables(data, db);
    QSqlQuery& company = ReportQuery(db, QStringLiteral("select adder from sysinfo where userID = 9999"), {});
    // Without a matching row the address becomes an empty string instead of an error, so the
    // variable is set either way.
    data.variables.insert(QStringLiteral("COMadder"), company.next() ? company.value(0).toString().trimmed() : QString());
    company.finish();
    data.variables.insert(QStringLiteral("ZDName"), operatorName);
    return data;
}

PrintResult print(const QSqlDatabase& db, const QList<int>& keys, int mode, const QString& operatorId,
                  const QString& operatorName, const PrintOutput& output)
{
    PrintResult result;
    // Refusing an empty key list here also makes the calls to first() further down valid.
    if (templateName(mode).isEmpty() || keys.isEmpty()) {
        result.outcome = StepOutcome::refused(PrintFailedText);
        return result;
    }
    // Checked before the step starts, so a missing printer changes no print count and writes no
    // log row.
    if (!CanPrintTo(output)) {
        result.outcome = StepOutcome::refused(NoPrinterRefusal);
        return result;
    }
    QStringList files;
    result.outcome = RunStep(db, PrintFailedText, [&](StepOutcome& out, QSqlError& error) {
        // files lives outside the step, unlike sheets and numbers. Clearing it here keeps a
        // repeated run from listing the same file twice.
        files.clear();
        QList<RenderedReport> sheets;
        QStringList numbers;
        for (const int key : keys) {
            // the count below takes the order's row lock; what another
            // workstation saves meanwhile prints next time
            ReportData sheet;
            try {
                // The data are read before the update below, so a sheet shows the order as it was
                // before this print was counted. Since all sheets are rendered first, a failure on
                // the third of three keys means no page has gone out yet.
                sheet = data(db, key, mode, operatorName);
                sheets << RenderDocument(templateName(mode), sheet, db);
            } catch (const ReportError& e) {
                error = PrintFailure(e.message());
                return false;
            }
            numbers << numberOf(sheet, mode);
            // Sales documents are printed without a count and without the log row; their tables
            // are not touched here.
            if (mode == SalesDocumentMode)
                continue;
            // A null count starts at 1. PrintMan and PrintDate keep the values of the first print:
            // if a second operator prints the order again, PrintNum becomes 2 and the first
            // operator's name and time stay. A key listed twice is counted twice.
            if (!RunCached(db,
                           QStringLiteral("update FixRepInfo set PrintNum = coalesce(PrintNum, 0) + 1, "
                                          "PrintMan = coalesce(PrintMan, :man), "
                                          "PrintDate = coalesce(PrintDate, localtimestamp) where FixNum = :key"),
                           {{QStringLiteral(":man"), operatorId}, {QStringLiteral(":key"), key}}, &error))
                return false;
            write_sys_log(db, operatorId, QStringLiteral("安装售后单"), QStringLiteral("打印单号:") + numbers.last());
        }
        // the pages go out in list order once everything is counted
        for (int i = 0; i < sheets.size(); ++i) {
            // The callback returns the sheet rendered above instead of building it again. sheets
            // and numbers each gained one entry per key, so the same index belongs to the same
            // document.
            if (!PrintInStep(db, [&] { return sheets.at(i); }, output, numbers.at(i), out, error))
                return false;
            if (!out.printedFile.isEmpty())
                files << out.printedFile;
        }
        // The outcome has room for a single key and number, so a batch is represented by its first
        // document.
        out.key = keys.first();
        out.number = numbers.first();
        out.printedFile.clear();  // the files are the result's, all of them
        return true;
    });
    EndPrintStep(result.outcome, PrintFailedText);
    // The file list is handed over for a finished job alone; after a refusal or failure
    // printedFiles stays empty, even if the step had already collected names.
    if (result.outcome.done())
        result.printedFiles = files;
    return result;
}

} // namespace ServiceSheets
