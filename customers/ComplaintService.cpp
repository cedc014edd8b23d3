/*
 * Carries complaints between the rows of Tscl and Complaint values, and saves, prints, deletes and
 * lists them. A save checks the value, lets columns pick the fields its mode may write and hands
 * them to RegisterBook, which works by the rules set in traits; a delete goes the same way.
 * Printing does not use RegisterBook: it counts the print, renders the pages and sends them inside
 * one transaction of its own. Throughout, a complaint is handled once ChuliDate is set; the list's
 * flag, the filters and the refusals all go by that column.
 */
#include "customers/ComplaintService.h"

#include "core/DocumentLine.h"
#include "core/DocumentPrint.h"
#include "core/Numbering.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SheetImport.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>

namespace Complaints {

namespace {
const QString SaveFailed = QStringLiteral("保存失败,请重新操作!");
const QString PrintFailed = QStringLiteral("打印出现错误，请检查原因！");
// Also serves as a signal: save recognises this refusal by comparing the outcome's message with
// this text, so traits must go on using the same constant.
const QString HandledRefusal = QStringLiteral("该投诉已处理，不能修改!");
const QString HandledDeleteRefusal = QStringLiteral("该投诉已处理，不能删除!");

// Shared by read, the printed sheet and the list, so all three have the same columns. It ends in
// `where 1 = 1` so that callers can append conditions beginning with " and". DepartPeson is joined
// once for each person column, and the left joins keep complaints where a person or the department
// is missing.
const QString BaseSelect = QStringLiteral(
    "select a.*, a.xmin::text as RowVersion, "
    "case when a.ChuliDate is not null then '已处理' else '未处理' end as ChuliFlag, "
    "case a.ChuliFangan when 0 then '处罚' when 1 then '奖励' when 2 then '其他' else '' end as ChuliFangshi, "
    "z.C_name as ZDManName, b.C_name as BToushuManName, p.C_name as PrintManName, c.C_name as ChuliManName, "
    "d.DepartName "
    "from Tscl a "
    "left join DepartPeson z on z.C_code = a.ZDMan "
    "left join DepartPeson b on b.C_code = a.BToushuMan "
    "left join DepartPeson p on p.C_code = a.PrintMan "
    "left join DepartPeson c on c.C_code = a.ChuliMan "
    "left join Department d on d.DepartID = a.DepartID "
    "where 1 = 1");

// The counter and the pages; throws ReportError when the pages cannot be
// built.  Runs inside the caller's transaction.
RenderedReport countAndRender(QSqlDatabase db, int recnum, const QString& operatorId, QString& code)
{
    // The count is written before the row is read, so the sheet shows this print already included:
    // with PrintNum null the update stores 1, and the query below reads 1 together with the new
    // PrintMan and PrintDate. The coalesce is needed because null plus 1 stays null.
    QSqlQuery count(db);
    count.prepare(QStringLiteral("update Tscl set PrintMan = ?, PrintNum = coalesce(PrintNum, 0) + 1, "
                                 "PrintDate = localtimestamp where TsRecnum = ? returning Tscode"));
    AddBindValue(count, operatorId);
    AddBindValue(count, recnum);
    if (!count.exec())
        throw ReportError(count.lastError().text());
    // No returned row means that no complaint has this key; throwing leaves it to print to roll
    // back and report.
    if (!count.next())
        throw ReportError(QStringLiteral("记录不存在"));
    code = count.value(0).toString().trimmed();

    QSqlQuery row(db);
    row.prepare(BaseSelect + QStringLiteral(" and a.TsRecnum = ?"));
    AddBindValue(row, recnum);
    if (!row.exec() || !row.next())
        throw ReportError(row.lastError().text());
    ReportData data;
    data.master = ReportRecordOf(row);
    AddCompanyVariables(data, db);
    return RenderDocument(QStringLiteral("投诉处理单"), data, db);
}
} // namespace

RegisterTraits traits()
{
    RegisterTraits t;
    t.caption = QStringLiteral("投诉处理");
    t.table = QStringLiteral("Tscl");
    t.keyColumn = QStringLiteral("TsRecnum");
    t.numberColumn = QStringLiteral("Tscode");
    t.series = xnComplaint;
    t.templateName = QStringLiteral("投诉处理单");
    t.state = RegisterStateModel::PrintedOnly;
    t.ownRights = {RightModify, RightModify, RightDelete, RightPrint, 0};
    t.operatorColumn.clear();  // the recorder is the complaint's own field
    t.numberRetyped = true;
    t.closedColumn = QStringLiteral("ChuliDate");
    // handling, too, is for an unhandled complaint alone
    t.stepRefusal = [](const QSqlRecord& row) {
        return row.value(QStringLiteral("ChuliDate")).isNull() ? QString() : HandledRefusal;
    };
    t.approvedModifyText = HandledRefusal;
    t.approvedDeleteText = HandledDeleteRefusal;
    t.deleteQuestion = QStringLiteral("数据删除后不能恢复,是否确定删除?");
    return t;
}

QStringList handlingKindNames()
{
    return {QStringLiteral("罚款"), QStringLiteral("奖励"), QStringLiteral("其他")};
}

// The same words as the ChuliFangshi texts in BaseSelect, in the order of the stored numbers 0, 1
// and 2. A change of wording or order has to be made in both places.
QStringList handlingKindListNames()
{
    return {QStringLiteral("处罚"), QStringLiteral("奖励"), QStringLiteral("其他")};
}

std::optional<Complaint> read(QSqlDatabase db, int recnum)
{
    QSqlQuery q(db);
    // Has numeric columns delivered as text instead of floating point, so that the amount reaches
    // Decimal4 with its exact digits. It must be set before the query is executed.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(BaseSelect + QStringLiteral(" and a.TsRecnum = ?"));
    AddBindValue(q, recnum);
    if (!q.exec() || !q.next())
        return std::nullopt;
    QSqlRecord row = q.record();
    for (int i = 0; i < row.count(); ++i)
        row.setValue(i, q.value(i));
    return fromRecord(row);
}

// Takes any row with the columns of BaseSelect, whether from read or from a list. Null texts
// become empty and a null DepartID becomes 0.
Complaint fromRecord(const QSqlRecord& row)
{
    auto text = [&row](const char* field) { return row.value(QLatin1String(field)).toString(); };
    Complaint c;
    c.recnum = row.value(QStringLiteral("TsRecnum")).toInt();
    c.code = text("Tscode");
    c.date = row.value(QStringLiteral("TsDate")).toDateTime();
    c.complainant = text("TsMan");
    c.phone = text("TsTel");
    c.businessCode = text("FixCode");
    c.recorder = text("ZDMan");
    c.accused = text("BToushuMan");
    c.note = text("TsNote");
    c.departId = row.value(QStringLiteral("DepartID")).toInt();
    c.handler = text("ChuliMan");
    c.handledAt = row.value(QStringLiteral("ChuliDate")).toDateTime();
    // a time before 1901-01-02 is no handling time a person typed
    c.handledAtText = c.handledAt.isValid() && c.handledAt.date() >= QDate(1901, 1, 2)
                          ? c.handledAt.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                          : QString();
    const QVariant kind = row.value(QStringLiteral("ChuliFangan"));
    // Null becomes -1 to keep "no kind chosen" apart from the stored kind 0; check and columns
    // both treat a negative kind as none.
    c.handlingKind = kind.isNull() ? -1 : kind.toInt();
    const QVariant amount = row.value(QStringLiteral("ChuliMoney"));
    const std::optional<Decimal4> exact = Decimal4::parse(amount.toString());
    // Null gives an empty text, a parsed amount its short form, and an amount Decimal4 cannot
    // parse is shown as the database gave it.
    c.amountText = amount.isNull() ? QString() : exact ? exact->toShortString() : amount.toString();
    c.handlingNote = text("ChuliNote");
    c.printCount = row.value(QStringLiteral("PrintNum")).toInt();
    c.recorderName = text("ZDManName");
    c.accusedName = text("BToushuManName");
    c.handlerName = text("ChuliManName");
    c.departName = text("DepartName");
    // A row may carry its version under RowVersionField or under the RowVersion alias of
    // BaseSelect; the first is preferred when it is there.
    c.version = row.contains(RowVersionField) ? row.value(RowVersionField).toString() : text("RowVersion");
    return c;
}

// Returns just the columns the mode may write, so a save cannot touch the others. Handle leaves
// out the complaint's own fields, Modify leaves out the handling, and Add writes the complaint and
// also the handling when a handler is named. For example, Add with an empty handler gives the
// eight complaint columns and no ChuliDate, so the new complaint is unhandled.
QVariantMap columns(const Complaint& c, Mode mode, const QString& operatorId, const QDateTime& now)
{
    QVariantMap f;
    if (mode != Mode::Handle) {
        f.insert(QStringLiteral("TsMan"), c.complainant.trimmed());
        f.insert(QStringLiteral("TsDate"), NaiveTime(c.date));
        f.insert(QStringLiteral("TsTel"), c.phone.trimmed());
        f.insert(QStringLiteral("FixCode"), NullableText(c.businessCode));
        f.insert(QStringLiteral("TsNote"), c.note.trimmed());
        f.insert(QStringLiteral("BToushuMan"), c.accused.trimmed());
        // An empty recorder is replaced by the operator who saves.
        f.insert(QStringLiteral("ZDMan"), c.recorder.trimmed().isEmpty() ? operatorId : c.recorder.trimmed());
        f.insert(QStringLiteral("DepartID"), NullableId(c.departId));
    }
    // without a handler the handling stays as it is
    if (mode == Mode::Modify || c.handler.trimmed().isEmpty())
        return f;
    // A handler always brings a handling time with it: an empty or unreadable text falls back to
    // `now`. ChuliDate is what marks the complaint as handled, so it must not stay null here.
    QVariant handledAt;
    if (!ImportDateTime(c.handledAtText.trimmed(), &handledAt) || !handledAt.toDateTime().isValid())
        handledAt = now;
    const QString amount = c.amountText.trimmed();
    f.insert(QStringLiteral("ChuliMan"), c.handler.trimmed());
    f.insert(QStringLiteral("ChuliDate"), NaiveTime(handledAt.toDateTime()));
    // A kind outside 0 to 2 is stored as a null of integer type, so the column holds only numbers
    // BaseSelect has a word for.
    f.insert(QStringLiteral("ChuliFangan"), c.handlingKind >= 0 && c.handlingKind <= 2
                                                ? QVariant(c.handlingKind)
                                                : QVariant(QMetaType(QMetaType::Int)));
    f.insert(QStringLiteral("ChuliMoney"), IsCurrency(amount) ? QVariant(amount) : NullText());
    f.insert(QStringLiteral("ChuliNote"), NullableText(c.handlingNote));
    return f;
}

// The columns that columns adds once a handler is named; the two lists must be kept alike.
QStringList handlingColumns()
{
    return {QStringLiteral("ChuliMan"), QStringLiteral("ChuliDate"), QStringLiteral("ChuliFangan"),
            QStringLiteral("ChuliMoney"), QStringLiteral("ChuliNote")};
}

// Returns the first refusal met, so the order of the tests decides which message the user sees.
// Save runs it in every mode, so handling a complaint also needs its own fields filled in.
QString check(const Complaint& c)
{
    if (c.complainant.trimmed().isEmpty())
        return QStringLiteral("请输入投诉人！");
    if (c.phone.trimmed().isEmpty())
        return QStringLiteral("请输入投诉电话！");
    if (c.accused.trimmed().isEmpty())
        return QStringLiteral("被投诉人不能为空!");
    if (c.note.trimmed().isEmpty())
        return QStringLiteral("投诉内容不能为空!");
    // The kind is required only together with a handler, because without one columns writes no
    // handling at all.
    if (!c.handler.trimmed().isEmpty() && c.handlingKind < 0)
        return QStringLiteral("处理方式不能为空!");
    return {};
}

SaveResult save(QSqlDatabase db, const Complaint& c, Mode mode, const QString& operatorId)
{
    SaveResult result;
    result.message = check(c);
    result.refused = !result.message.isEmpty();
    if (result.refused)
        return result;
    // The server's clock is preferred, so that handling times from different workstations agree;
    // the workstation's own clock serves only when the query fails.
    QDateTime now = QDateTime::currentDateTime();
    if (QSqlQuery q(db); q.exec(QStringLiteral("select localtimestamp")) && q.next())
        now = q.value(0).toDateTime();
    RegisterSave record;
    // Key 0 stands for a new complaint. After the save the key, number and version are read back
    // from the same record, which is why it is not const.
    record.key = mode == Mode::Add ? 0 : c.recnum;
    record.version = c.version;
    record.number = c.code;
    // Marks the save as a handling step and not a change of the complaint itself.
    record.step = mode == Mode::Handle;
    record.fields = columns(c, mode, operatorId, now);
    const StepOutcome out = RegisterBook(db, traits(), operatorId).save(record);
    if (!out.done()) {
        // handled or saved at another workstation meanwhile; anything else
        // (gone, or the database's failure) saved nothing
        result.refused = out.message == HandledRefusal || out.message == RecordChangedText;
        if (!result.refused)
            LogIgnoredError(out.error, QStringLiteral("Complaints::save"), c.code);
        result.message = result.refused ? out.message : SaveFailed;
        return result;
    }
    result.saved = true;
    result.recnum = record.key;
    result.code = record.number;
    result.version = record.version;
    result.message = QStringLiteral("保存成功!");
    return result;
}

PrintResult print(QSqlDatabase db, int recnum, const QString& operatorId, const PrintOutput& output)
{
    PrintResult out;
    if (!CanPrintTo(output)) {
        out.refused = true;
        out.message = NoPrinterRefusal;
        return out;
    }
    try {
        // Declared inside the try block so that every way out before the commit rolls the count
        // back in the destructor: a thrown ReportError as well as the early returns.
        Transaction tx(db);
        const RenderedReport pages = countAndRender(db, recnum, operatorId, out.code);
        // the pages go out before the count commits: a print that failed counts nothing
        StepOutcome printed;
        QSqlError failure;
        // The pages are already rendered, so the callback only hands them over.
        if (!PrintInStep(db, [&] { return pages; }, output, out.code, printed, failure)) {
            out.message = PrintFailed + QLatin1Char('\n') + failure.driverText();
            return out;
        }
        out.pages = printed.pages;
        out.printedFile = printed.printedFile;
        // The pages have gone out by now. When the commit fails, `done` stays false and the count
        // is not reported as saved, although `pages` and `printedFile` are already filled.
        if (!tx.commit()) {
            out.message = PrintFailed + QLatin1Char('\n') + tx.lastError().text();
            return out;
        }
        out.done = true;
    } catch (const ReportError& e) {
        out.message = PrintFailed + QLatin1Char('\n') + e.message();
    }
    return out;
}

QString printLogRemark(const QString& code)
{
    return QStringLiteral("打印投诉处理单号：") + code;
}

bool remove(QSqlDatabase db, int recnum, QString* message, const QString& operatorId)
{
    // the version is not compared: a handled complaint stays all the same
    const StepOutcome out = RegisterBook(db, traits(), operatorId).remove({recnum, QString()});
    // On success the message is cleared, so a text left from an earlier call does not remain.
    if (message)
        *message = out.done() ? QString() : out.message;
    return out.done();
}

SqlCondition statement(const Filter& filter)
{
    // Indexed by dateKind: 0 the complaint's date, 1 the last print, 2 the handling. An index
    // outside the list falls back to the complaint's date, so 5 filters on TsDate.
    static const QStringList dateColumns{QStringLiteral("a.TsDate"), QStringLiteral("a.PrintDate"),
                                         QStringLiteral("a.ChuliDate")};
    FilterBuilder b;
    if (filter.byDate)
        b.dateRange(dateColumns.value(filter.dateKind, dateColumns.first()), filter.from, filter.to);
    b.contains(QStringLiteral("a.TsMan"), filter.complainant)
        .contains(QStringLiteral("a.ChuliNote"), filter.handlingNote)
        .contains(QStringLiteral("a.TsNote"), filter.note)
        .contains(QStringLiteral("a.Tscode"), filter.code)
        .contains(QStringLiteral("a.FixCode"), filter.businessCode)
        .contains(QStringLiteral("a.TsTel"), filter.phone);
    // Kind 0 is a real choice, so only a negative number means that the kind is not filtered.
    if (filter.handlingKind >= 0)
        b.add(QStringLiteral(" and a.ChuliFangan = ?"), {filter.handlingKind});
    // Whether a complaint was printed is judged by PrintDate, which print sets in the same update
    // as the count.
    b.choice(filter.printState,
             {QStringLiteral(" and a.PrintDate is null"), QStringLiteral(" and a.PrintDate is not null")});
    b.choice(filter.handlingState,
             {QStringLiteral(" and a.ChuliDate is null"), QStringLiteral(" and a.ChuliDate is not null")});
    b.person(QStringLiteral("a.BToushuMan"), filter.accused)
        .person(QStringLiteral("a.ZDMan"), filter.recorder)
        .person(QStringLiteral("a.ChuliMan"), filter.handler)
        .id(QStringLiteral("a.DepartID"), filter.departId);
    return b.appended(BaseSelect, QStringLiteral(" order by a.TsDate desc"));
}

} // namespace Complaints
