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
#include <QSqlQuery>

namespace Complaints {

namespace {
const QString SaveFailed = QStringLiteral("保存失败,请重新操作!");
const QString PrintFailed = QStringLiteral("打印出现错误，请检查原因！");
const QString HandledRefusal = QStringLiteral("该投诉已处理，不能修改!");
const QString HandledDeleteRefusal = QStringLiteral("该投诉已处理，不能删除!");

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

// A step's failure as the transaction reports it.
bool failWith(QSqlError& stepError, const QSqlQuery& q)
{
    stepError = q.lastError();
    return false;
}

bool writeComplaint(QSqlDatabase db, const Complaint& c, const QString& operatorId, int& recnum,
                    QSqlError& stepError)
{
    QSqlQuery q(db);
    if (recnum == 0)
        q.prepare(QStringLiteral("insert into Tscl (TsMan, TsDate, TsTel, FixCode, TsNote, BToushuMan, ZDMan, "
                                 "DepartID) values (?, ?::timestamp, ?, ?, ?, ?, ?, ?) returning TsRecnum"));
    else
        q.prepare(QStringLiteral("update Tscl set TsMan = ?, TsDate = ?::timestamp, TsTel = ?, FixCode = ?, "
                                 "TsNote = ?, BToushuMan = ?, ZDMan = ?, DepartID = ? where TsRecnum = ? "
                                 "returning TsRecnum"));
    AddBindValue(q, c.complainant.trimmed());
    AddBindValue(q, NaiveTime(c.date));
    AddBindValue(q, c.phone.trimmed());
    AddBindValue(q, NullableText(c.businessCode));
    AddBindValue(q, c.note.trimmed());
    AddBindValue(q, c.accused.trimmed());
    AddBindValue(q, c.recorder.trimmed().isEmpty() ? operatorId : c.recorder.trimmed());
    AddBindValue(q, c.departId > 0 ? QVariant(c.departId) : QVariant(QMetaType(QMetaType::Int)));
    if (recnum != 0)
        AddBindValue(q, recnum);
    if (!q.exec())
        return failWith(stepError, q);
    if (!q.next()) {
        stepError = QSqlError(QStringLiteral("记录不存在"), {}, QSqlError::UnknownError);
        return false;
    }
    recnum = q.value(0).toInt();
    return true;
}

bool writeHandling(QSqlDatabase db, const Complaint& c, int recnum, QSqlError& stepError)
{
    QVariant handledAt;
    if (!ImportDateTime(c.handledAtText.trimmed(), &handledAt) || !handledAt.toDateTime().isValid())
        handledAt = QVariant();
    const QString amount = c.amountText.trimmed();
    QSqlQuery q(db);
    // a typed time that is no date and time leaves the server's
    q.prepare(QStringLiteral("update Tscl set ChuliMan = ?, ChuliDate = coalesce(?::timestamp, localtimestamp), "
                             "ChuliFangan = ?, ChuliMoney = ?::numeric, ChuliNote = ? where TsRecnum = ?"));
    AddBindValue(q, c.handler.trimmed());
    AddBindValue(q, handledAt.isValid() ? NaiveTime(handledAt.toDateTime()) : NullText());
    AddBindValue(q, c.handlingKind >= 0 && c.handlingKind <= 2 ? QVariant(c.handlingKind)
                                                                : QVariant(QMetaType(QMetaType::Int)));
    AddBindValue(q, IsCurrency(amount) ? QVariant(amount) : NullText());
    AddBindValue(q, NullableText(c.handlingNote));
    AddBindValue(q, recnum);
    return q.exec() || failWith(stepError, q);
}

// Locks the complaint's row and reads its version; false when it is gone or
// handled.
bool lockUnhandled(QSqlDatabase db, int recnum, bool& handled, QSqlError& stepError, QString* version = nullptr)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select ChuliDate is not null, xmin::text from Tscl where TsRecnum = ? for update"));
    AddBindValue(q, recnum);
    if (!q.exec())
        return failWith(stepError, q);
    if (!q.next()) {
        stepError = QSqlError(QStringLiteral("记录不存在"), {}, QSqlError::UnknownError);
        return false;
    }
    handled = q.value(0).toBool();
    if (version)
        *version = q.value(1).toString();
    return !handled;
}

// The typed number replaces the stored one; an empty one takes the next of
// the series.
bool writeNumber(QSqlDatabase db, const QString& typed, int recnum, QString& code, QSqlError& stepError)
{
    code = typed.trimmed();
    if (code.isEmpty() && !NextDocumentCode(db, xnComplaint, 0, code, &stepError))
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update Tscl set Tscode = ? where TsRecnum = ?"));
    AddBindValue(q, NullableText(code));
    AddBindValue(q, recnum);
    if (!q.exec())
        return failWith(stepError, q);
    // deleted meanwhile at another workstation: nothing was saved
    if (q.numRowsAffected() != 1) {
        stepError = QSqlError(QStringLiteral("记录不存在"), {}, QSqlError::UnknownError);
        return false;
    }
    return true;
}

// The counter and the pages; throws ReportError when the pages cannot be
// built.  Runs inside the caller's transaction.
RenderedReport countAndRender(QSqlDatabase db, int recnum, const QString& operatorId, QString& code)
{
    QSqlQuery count(db);
    count.prepare(QStringLiteral("update Tscl set PrintMan = ?, PrintNum = coalesce(PrintNum, 0) + 1, "
                                 "PrintDate = localtimestamp where TsRecnum = ? returning Tscode"));
    AddBindValue(count, operatorId);
    AddBindValue(count, recnum);
    if (!count.exec())
        throw ReportError(count.lastError().text());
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
    t.closedColumn = QStringLiteral("ChuliDate");
    t.approvedModifyText = HandledRefusal;
    t.approvedDeleteText = HandledDeleteRefusal;
    t.deleteQuestion = QStringLiteral("数据删除后不能恢复,是否确定删除?");
    return t;
}

QStringList handlingKindNames()
{
    return {QStringLiteral("罚款"), QStringLiteral("奖励"), QStringLiteral("其他")};
}

QStringList handlingKindListNames()
{
    return {QStringLiteral("处罚"), QStringLiteral("奖励"), QStringLiteral("其他")};
}

std::optional<Complaint> read(QSqlDatabase db, int recnum)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(BaseSelect + QStringLiteral(" and a.TsRecnum = ?"));
    AddBindValue(q, recnum);
    if (!q.exec() || !q.next())
        return std::nullopt;
    auto text = [&q](const char* field) { return q.value(QLatin1String(field)).toString(); };
    Complaint c;
    c.recnum = q.value(QStringLiteral("TsRecnum")).toInt();
    c.code = text("Tscode");
    c.date = q.value(QStringLiteral("TsDate")).toDateTime();
    c.complainant = text("TsMan");
    c.phone = text("TsTel");
    c.businessCode = text("FixCode");
    c.recorder = text("ZDMan");
    c.accused = text("BToushuMan");
    c.note = text("TsNote");
    c.departId = q.value(QStringLiteral("DepartID")).toInt();
    c.handler = text("ChuliMan");
    c.handledAt = q.value(QStringLiteral("ChuliDate")).toDateTime();
    c.handledAtText = c.handledAt.isValid() ? c.handledAt.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
    const QVariant kind = q.value(QStringLiteral("ChuliFangan"));
    c.handlingKind = kind.isNull() ? -1 : kind.toInt();
    const QVariant amount = q.value(QStringLiteral("ChuliMoney"));
    const std::optional<Decimal4> exact = Decimal4::parse(amount.toString());
    c.amountText = amount.isNull() ? QString() : exact ? exact->toShortString() : amount.toString();
    c.handlingNote = text("ChuliNote");
    c.printCount = q.value(QStringLiteral("PrintNum")).toInt();
    c.recorderName = text("ZDManName");
    c.accusedName = text("BToushuManName");
    c.handlerName = text("ChuliManName");
    c.departName = text("DepartName");
    c.version = text("RowVersion");
    return c;
}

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
    int recnum = 0;
    QString code;
    bool handledMeanwhile = false;
    bool changed = false;
    QSqlError error;
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        recnum = mode == Mode::Add ? 0 : c.recnum;
        changed = false;
        // only an unhandled complaint is modified or handled: it may have
        // been handled at another workstation since the dialog read it
        QString version;
        if (mode != Mode::Add && !lockUnhandled(db, recnum, handledMeanwhile, stepError, &version))
            return false;
        // or saved there
        changed = mode != Mode::Add && ChangedSince(c.version, version);
        if (changed)
            return false;
        if (!(mode == Mode::Handle || writeComplaint(db, c, operatorId, recnum, stepError))
            || !(c.handler.trimmed().isEmpty() || writeHandling(db, c, recnum, stepError))
            || !writeNumber(db, c.code, recnum, code, stepError))
            return false;
        result.version = ReadRowVersion(db, QStringLiteral("Tscl"), QStringLiteral("TsRecnum = :key"),
                                        {{QStringLiteral(":key"), recnum}}, &stepError);
        return !result.version.isEmpty();
    }, &error);
    if (!ok && (handledMeanwhile || changed)) {
        result.refused = true;
        result.message = handledMeanwhile ? HandledRefusal : RecordChangedText;
        return result;
    }
    if (!ok) {
        // the reason goes to the error log; the dialog keeps what was typed
        LogIgnoredError(error, QStringLiteral("Complaints::save"), c.code);
        result.message = SaveFailed;
        return result;
    }
    result.saved = true;
    result.recnum = recnum;
    result.code = code;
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
        Transaction tx(db);
        const RenderedReport pages = countAndRender(db, recnum, operatorId, out.code);
        // the pages go out before the count commits: a print that failed counts nothing
        StepOutcome printed;
        QSqlError failure;
        if (!PrintInStep(db, [&] { return pages; }, output, out.code, printed, failure)) {
            out.message = PrintFailed + QLatin1Char('\n') + failure.driverText();
            return out;
        }
        out.pages = printed.pages;
        out.printedFile = printed.printedFile;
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

bool remove(QSqlDatabase db, int recnum, QString* message)
{
    bool handled = false;
    QSqlError dbError;
    const bool ok = RunInTransaction(
        db,
        [&](QSqlError& stepError) {
            // handled meanwhile at another workstation: it stays
            if (!lockUnhandled(db, recnum, handled, stepError))
                return false;
            QSqlQuery del(db);
            del.prepare(QStringLiteral("delete from Tscl where TsRecnum = ?"));
            AddBindValue(del, recnum);
            return del.exec() || failWith(stepError, del);
        },
        &dbError);
    if (message)
        *message = handled ? HandledDeleteRefusal : ok ? QString() : dbError.text();
    return ok;
}

SqlCondition statement(const Filter& filter)
{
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
    if (filter.handlingKind >= 0)
        b.add(QStringLiteral(" and a.ChuliFangan = ?"), {filter.handlingKind});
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
