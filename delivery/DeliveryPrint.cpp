/*
 * Prints delivery jobs and keeps count of the prints. For each job, data() reads the header and
 * goods lines, a template chosen by layout renders them, and the job's print fields and the system
 * log are updated. All jobs of a call share one step, and their pages are gathered into a single
 * report. Paper comes last, after the step has succeeded, so a failure on one job prints none of
 * them.
 */
#include "delivery/DeliveryPrint.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

namespace {
const QString PrintFailedText = QStringLiteral("打印出错！");
} // namespace

namespace DeliveryPrint {

QString templateName(int layout)
{
    // The order of the names is the layout number itself, so it has to stay in step with
    // FirstLayout and LastLayout. The range test guards the array: 2 gives "拉货单", 5 gives an empty
    // name, which printJobs refuses.
    static const char* const names[] = {"送货单", "送货单二", "拉货单", "拉货单二", "其他配送单"};
    return layout >= FirstLayout && layout <= LastLayout ? QString::fromUtf8(names[layout]) : QString();
}

ReportData data(const QSqlDatabase& db, int delId, const QString& operatorId)
{
    ReportData data;
    // The left joins keep a job that has no document, car or partner on record; those fields are
    // then null. A driver or operator not found among the persons is shown by code instead of
    // name.
    QSqlQuery& job = ReportQuery(db, QStringLiteral(
        "select b.DelID, b.DelCode, b.DelDate, b.CarCPH, c.CarName, b.InOutNo, b.UserName, b.UserTele, "
        "b.UserAddress, b.GoodsInfo, b.Notes, b.InOutRecnum, a.InOutDate, a.SonghuoDate, a.Note, "
        "coalesce(p.C_name, b.SongLaMan) as SongLaManName, fn_GetTruckManName(b.DelID) as TruckManName, "
        "s.TypeName as StoreName, k.ClientName, d.DepartName, m.C_name as SellManName, "
        "coalesce((select x.C_name from DepartPeson x where x.C_code = :op limit 1), :op) as ZDName "
        "from CarDelivery b "
        "left join StoreGoodsInOut a on a.InOutRecnum = b.InOutRecnum "
        "left join CarListInfo c on c.CarCPH = b.CarCPH "
        "left join DepartPeson p on p.C_code = b.SongLaMan "
        "left join YansecimaKf s on s.StoreID = a.StoreID "
        "left join ClientInfo k on k.ClientID = a.ClientID "
        "left join Department d on d.DepartID = a.DepartID "
        "left join DepartPeson m on m.C_code = a.SellMan "
        "where b.DelID = :id"),
        {{QStringLiteral(":id"), delId}, {QStringLiteral(":op"), operatorId}});
    const ReportRows rows = ReportRowsOf(job);
    // The rows have been copied, so the result can be released before the next query runs.
    job.finish();
    if (rows.isEmpty())
        throw ReportError(QStringLiteral("找不到该配送单"));
    data.master = rows.first();
    // Inner joins here: a job without a document gets an empty GoodsList, and a line whose goods
    // are not in GoodsInfoList is left out. Amounts are printed without their sign, so -3 appears
    // as 3.
    data.addDetail(QStringLiteral("GoodsList"),
                   ReportRowsOf(ReportQuery(db, QStringLiteral(
                       "select g.SelfCode, g.GoodsName, g.Model, g.Style, g.Unit, l.GoodsState, abs(l.Amount) as Amount, "
                       "l.Notes from CarDelivery b join StoreGoodsInOutDetail l on l.InOutRecnum = b.InOutRecnum "
                       "join GoodsInfoList g on g.GoodsCode = l.GoodsCode where b.DelID = :id order by l.MXRecNum"),
                       {{QStringLiteral(":id"), delId}})));
    AddCompanyVariables(data, db);
    return data;
}

StepOutcome printJobs(const QSqlDatabase& db, const QList<int>& delIds, int layout, const QString& operatorId,
                      const PrintOutput& output)
{
    const QString name = templateName(layout);
    if (name.isEmpty() || delIds.isEmpty())
        return StepOutcome::refused(PrintFailedText);
    // Asked before the step begins, so that a missing printer leaves the print counts and the log
    // untouched.
    if (!CanPrintTo(output))
        return StepOutcome::refused(NoPrinterRefusal);
    RenderedReport pages;
    StepOutcome outcome = RunStep(db, PrintFailedText, [&](StepOutcome& out, QSqlError& error) {
        // Starting from an empty report means that a repeated run of the step could not keep pages
        // of an earlier one.
        pages = RenderedReport{};
        for (const int id : delIds) {
            RenderedReport one;
            QString code;
            try {
                const ReportData sheet = data(db, id, operatorId);
                code = sheet.master.value(QStringLiteral("delcode")).toString().trimmed();
                one = RenderDocument(name, sheet, db);
            } catch (const ReportError& e) {
                // The exception is turned into an error value here, which is how the step learns
                // that it failed. PrintFailure marks it so that IsPrintFailure below can tell it
                // from a database error.
                error = PrintFailure(e.message());
                return false;
            }
            // A null PrintNum becomes 1 and 3 becomes 4. An id that stands twice in the list is
            // rendered and counted twice.
            if (!RunCached(db,
                           QStringLiteral("update CarDelivery set PrintNum = coalesce(PrintNum, 0) + 1, "
                                          "PrintMan = coalesce(PrintMan, :man), "
                                          "PrintDate = coalesce(PrintDate, localtimestamp) where DelID = :id"),
                           {{QStringLiteral(":man"), operatorId}, {QStringLiteral(":id"), id}}, &error))
                return false;
            write_sys_log(db, operatorId, QStringLiteral("配送打印"), QStringLiteral("打印配送单号:") + code);
            // The combined report takes its name and number from the first job; later jobs add
            // just their pages.
            if (pages.pages.empty()) {
                pages.name = one.name;
                pages.documentNumber = code;
            }
            std::move(one.pages.begin(), one.pages.end(), std::back_inserter(pages.pages));
        }
        out.key = delIds.first();
        out.number = pages.documentNumber;
        return true;
    });
    if (!outcome.done()) {
        // Only rendering failures get their reason added here; for other errors the message set by
        // RunStep stands.
        if (IsPrintFailure(outcome.error))
            outcome.message = PrintFailedText + QLatin1Char('\n') + outcome.error.driverText();
        return outcome;
    }
    // paper only for what was counted
    outcome.pages = pages;
    PrintDocument(pages, output, PrintFailedText + QLatin1Char('\n'));
    return outcome;
}

} // namespace DeliveryPrint

StepOutcome AddDeliveryPrintCount(int delId, int layout)
{
    // Leaves the output argument at its default, so no choice of output is offered.
    return DeliveryPrint::printJobs(DM_data->db(), {delId}, layout, DM_data->LoginUserID);
}
