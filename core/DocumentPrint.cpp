/*
 * Renders document templates, sends the pages out and turns query rows into the data the engine
 * takes. Data starts with the company variables, gains records read through ReportRecordOf, and
 * goes to RenderDocument. Failures on the way are thrown as ReportError; PrintInStep catches them
 * and hands them on as a QSqlError with a code of its own, so they can end a database transaction.
 * EndPrintStep recognises that code once the step is over.
 */
#include "core/DocumentPrint.h"
#include "core/DataModule.h"
#include "core/LoginService.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "platform/decimal/ExactDecimal.h"
#include "platform/report/ReportOutput.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// The fields a print names an operator or a person in (制单 ZDMan, 打印
// PrintMan, 审核人 CheckManName, 制单人 ZDName, ...).
bool namesPerson(const QString& field)
{
    // "ZDName" ends in neither suffix and needs its own comparison; a field such as "GoodsName"
    // matches nothing and keeps its value.
    return field.endsWith(QLatin1String("Man"), Qt::CaseInsensitive)
        || field.endsWith(QLatin1String("ManName"), Qt::CaseInsensitive)
        || field.compare(QLatin1String("ZDName"), Qt::CaseInsensitive) == 0;
}

// A print's queries fall back to the code where no person has it; the
// master operator's code is named as the forms name it (GetPersonName), read
// on the print's own connection, inside its step's transaction.
void nameMasterOperator(QVariantMap& values, const QSqlDatabase& db)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().typeId() != QMetaType::QString || !namesPerson(it.key())
            || !isMasterOperator(it.value().toString()))
            continue;
        try {
            const QString name = GetPersonName(it.value().toString(), db);
            if (!name.isEmpty())
                it.value() = name;
        } catch (const QueryError& e) {
            // PrintInStep catches ReportError alone, so a QueryError has to be turned into one
            // here.
            throw ReportError(QStringLiteral("操作员姓名无法读取：%1").arg(e.error().text()));
        }
    }
}

} // namespace

RenderedReport RenderDocument(const QString& templateName, const ReportData& given, const QSqlDatabase& db)
{
    // The names are replaced in a copy because the caller's data is const. Only the variables and
    // the master record are covered, not the detail rows.
    ReportData data = given;
    nameMasterOperator(data.variables, db);
    nameMasterOperator(data.master, db);
    const QString file = ReportFolders::fileNameOf(templateName);
    const QString path = ReportFolders::locate(file);
    if (path.isEmpty())
        throw ReportError(QStringLiteral("找不到报表模板“%1”").arg(file));
    ReportEngine engine;
    engine.load(path);
    engine.setData(data);
    // The height is known only after load(). An A4 page of 297000 µm is already above the limit of
    // 296999, so it takes its height from GetReportHeight too.
    if (engine.firstPageHeightUm() > ContinuousFormLimitUm) {
        try {
            engine.setPageHeightUm(GetReportHeight(file, db));
        } catch (const QueryError& e) {
            throw ReportError(QStringLiteral("报表模板“%1”的高度无法读取：%2").arg(file, e.error().text()));
        }
    }
    return engine.render();
}

int DocumentMoneyPlaces()
{
    return LoginService::DecimalPlaces(DM_data ? DM_data->DecimalCount : 2);
}

ReportData DocumentReportData(const QSqlDatabase& db)
{
    ReportData data;
    AddCompanyVariables(data, db);
    data.moneyPlaces = DocumentMoneyPlaces();
    return data;
}

void AddCompanyVariables(ReportData& data, const QSqlDatabase& db)
{
    QSqlError error;
    QSqlQuery* q = RunCached(db.isValid() ? db : DM_data->db(), QStringLiteral("select COMname, tel from sysinfo where userID = 9999"), {},
                             &error);
    if (!q)
        throw ReportError(QStringLiteral("公司信息无法读取：%1").arg(error.text()));
    // next() moves the cursor, so its result is kept and used for both values; a second call would
    // step past the row.
    const bool found = q->next();
    data.variables.insert(QStringLiteral("CompanyName"), found ? q->value(0).toString().trimmed() : QString());
    data.variables.insert(QStringLiteral("CompanyTel"), found ? q->value(1).toString().trimmed() : QString());
}

bool CanPrintTo(const PrintOutput& output)
{
    return output.toPdf() || ReportOutput::printerAvailable();
}

namespace {
const QString PrintFailureCode = QStringLiteral("print");
} // namespace

QSqlError PrintFailure(const QString& reason)
{
    return QSqlError(reason, QString(), QSqlError::UnknownError, PrintFailureCode);
}

bool IsPrintFailure(const QSqlError& error)
{
    return error.type() == QSqlError::UnknownError && error.nativeErrorCode() == PrintFailureCode;
}

QString PdfWrittenText(const QString& file)
{
    return QStringLiteral("已输出为PDF文件：\n") + QDir::toNativeSeparators(file);
}

bool PrintInStep(const QSqlDatabase& db, const std::function<RenderedReport()>& render, const PrintOutput& output,
                 const QString& number, StepOutcome& out, QSqlError& error)
{
    // Cleared before anything can fail, so an early return leaves no file name for EndPrintStep to
    // announce.
    out.printedFile.clear();
    try {
        out.pages = render();
    } catch (const ReportError& e) {
        error = PrintFailure(e.message());
        return false;
    }
    out.pages.documentNumber = number.trimmed();
    if (out.pages.pageCount() == 0)
        return true;  // a render that stands for none (tests): nothing to send
    QString file, why;
    if (!ReportOutput::print(out.pages, output, &file, &why)) {
        error = PrintFailure(why);
        return false;
    }
    // An empty name means the pages went to the printer and there is nothing to take back. The
    // rollback handler captures the name by value because it can run after this function has
    // returned.
    if (!file.isEmpty()) {
        out.printedFile = file;
        // the step's marks go with it: no file of a print that did not count
        Transaction::ifRolledBack(db, [file] { QFile::remove(file); });
    }
    return true;
}

void EndPrintStep(StepOutcome& out, const QString& failureText)
{
    // PrintFailure stores the reason as the driver text and leaves the database text empty, so
    // driverText() gives the bare reason. Other failures keep the message that fail() chose.
    if (out.status == StepOutcome::Failed && IsPrintFailure(out.error))
        out.message = failureText + u'\n' + out.error.driverText();
    // The file is named only for a step that is done, since a rollback removes it.
    if (out.done() && !out.printedFile.isEmpty())
        Tell(MsgPurpose::Success, PdfWrittenText(out.printedFile), QStringLiteral("系统提示"));
}

bool PrintDocument(const RenderedReport& pages, const PrintOutput& output, const QString& failure)
{
    QString file, error;
    if (!ReportOutput::print(pages, output, &file, &error)) {
        ShowError(failure + error);
        return false;
    }
    if (!file.isEmpty())
        Tell(MsgPurpose::Success, PdfWrittenText(file), QStringLiteral("系统提示"));
    return true;
}

QSqlQuery& ReportQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& values)
{
    QSqlError error;
    QSqlQuery* q = RunCached(db, sql, values, &error);
    if (!q)
        throw ReportError(error.text());
    return *q;
}

ReportRows ReportRowsOf(QSqlQuery& query)
{
    ReportRows rows;
    // Starts after the query's present position, so a freshly executed query gives all its rows.
    // ReportRecordOf itself does not move and needs the query to stand on a row.
    while (query.next())
        rows << ReportRecordOf(query);
    return rows;
}

QVariantMap ReportRecordOf(QSqlQuery& query)
{
    // The driver reads a numeric as its text only under HighPrecision; the
    // statement may be a cached one, so its policy is put back afterwards.
    const QSql::NumericalPrecisionPolicy policy = query.numericalPrecisionPolicy();
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QVariantMap record;
    const QSqlRecord r = query.record();
    for (int i = 0; i < r.count(); ++i) {
        QVariant value = query.value(i);
        // Under HighPrecision a numeric column still declares Double but delivers text: "12.3400"
        // is parsed into an exact decimal. A text column holding "123" declares QString and stays
        // text, as does a number that cannot be parsed.
        if (r.field(i).metaType().id() == QMetaType::Double && value.typeId() == QMetaType::QString)
            if (const auto exact = ExactDecimal::parse(value.toString()))
                value = exact->toVariant();
        // Of two columns with the same name the later one wins, so a statement needs distinct
        // aliases.
        record.insert(r.fieldName(i), value);
    }
    query.setNumericalPrecisionPolicy(policy);
    return record;
}
