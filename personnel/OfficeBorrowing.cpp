/*
 * Lends an office register's record and takes it back by writing two rows together: the borrowing
 * record and the register row whose EndRecnum points at it. The kind picks tables, columns and
 * captions from constant tables, which OfficeBorrowingTraits turns into the settings RegisterBook
 * works by. SaveOfficeBorrowing fills a RegisterSave from the dialog's values and adds a callback
 * that moves the register row and, if asked, counts and renders the print. That conditional move
 * settles a race between workstations; ReadOfficeLendState just reports a moment's state. The
 * list, the printed page and the name filter share the aliases a and b of OfficeBorrowingSelect.
 */
#include "personnel/OfficeBorrowing.h"

#include "core/DocumentPrint.h"
#include "core/Numbering.h"
#include "core/PrintCounters.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "personnel/PersonnelRows.h"

#include <QSqlQuery>

namespace {
using RegKind = OfficeRegisterKind;

// Runs a conditional write of the register row; false with `error` when it
// failed, else `changed` tells whether the row met the condition.
bool writeRegisterRow(QSqlDatabase db, const QString& sql, const QVariantMap& values, bool& changed, QSqlError& error)
{
    QSqlQuery* q = RunCached(db, sql, values, &error);
    if (!q)
        return false;
    // The count has to be taken before finish(), since an inactive QSqlQuery reports -1 and the
    // write would look as if it had met no row.
    changed = q->numRowsAffected() > 0;
    q->finish();
    return true;
}
} // namespace

const OfficeBorrowingInfo& OfficeBorrowingOf(OfficeRegisterKind kind)
{
    static const OfficeBorrowingInfo infos[] = {
        {RegKind::Certificates, xnCertificateBorrowing, pcOfficeRecord + 9, QStringLiteral("证件借用"),
         QStringLiteral("证件借用明细"), QStringLiteral("DBGrid1_WorkPapersChList"), QStringLiteral("证件租借表"),
         QStringLiteral("租借单号")},
        {RegKind::Files, xnFileBorrowing, pcOfficeRecord + 6, QStringLiteral("资料借用"), QStringLiteral("资料借用明细"),
         QStringLiteral("DBGrid1_WorkZlListChList"), QStringLiteral("资料租借表"), QStringLiteral("借用单号")},
    };
    // The enum value is the index, so the entries must stand in the order of the enumerators.
    return infos[static_cast<int>(kind)];
}

QString OfficeBorrowingCaption(OfficeRegisterKind kind, bool returning)
{
    return OfficeRegisterOf(kind).word + (returning ? QStringLiteral("归还") : QStringLiteral("借用"));
}

QString OfficeLentRefusal(OfficeRegisterKind kind)
{
    return QStringLiteral("该") + OfficeRegisterOf(kind).word + QStringLiteral("已借出，请刷新后再操作！");
}

QString OfficeReturnedRefusal(OfficeRegisterKind kind)
{
    return QStringLiteral("该") + OfficeRegisterOf(kind).word + QStringLiteral("已归还，请刷新后再操作！");
}

RegisterTraits OfficeBorrowingTraits(OfficeRegisterKind kind)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    const OfficeBorrowingInfo& b = OfficeBorrowingOf(kind);
    RegisterTraits t;
    t.caption = b.listCaption;
    t.table = r.borrowTable;
    t.keyColumn = QStringLiteral("Recnum");
    t.numberColumn = QStringLiteral("JYCode");
    t.series = b.series;
    t.printKind = b.printKind;
    t.printCountsByKey = true;
    t.templateName = b.templateName;
    t.rightsBase = r.rightsBase;
    t.state = RegisterStateModel::PrintedOnly;
    // a record returned is never returned again
    t.stepRefusal = [refusal = OfficeReturnedRefusal(kind)](const QSqlRecord& row) {
        // An empty text lets the step go on. GhDate is filled by the return itself, so a second
        // return finds it set and gets the refusal, whose text was built once for this kind and is
        // held by value.
        return row.value(QStringLiteral("GhDate")).isNull() ? QString() : refusal;
    };
    // the names and the register row's number and name, as listed
    t.render = [kind, name = t.templateName](QSqlDatabase db, const QSqlRecord& row) {
        // The page is filled from the list's own select, read again by key, because the bare table
        // row has codes where the page shows names.
        return RegisterBook::renderListRow(db, name, OfficeBorrowingSelect(kind), QStringLiteral("Recnum"),
                                           row.value(QStringLiteral("Recnum")));
    };
    return t;
}

OfficeLendState ReadOfficeLendState(QSqlDatabase db, OfficeRegisterKind kind, int record)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    // This takes no lock, so the answer can be out of date by the time a save runs; the condition
    // in SaveOfficeBorrowing's update is what decides. A missing row leaves there false and
    // openBorrowing 0, so test there before reading 0 as not lent.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select %1, coalesce(EndRecnum, 0) from %2 where ZlRecnum = :key")
                                 .arg(r.nameColumn, r.table),
                             {{QStringLiteral(":key"), record}});
    OfficeLendState state;
    if (q && q->next()) {
        state.there = true;
        state.name = q->value(0).toString();
        state.openBorrowing = q->value(1).toInt();
    }
    if (q)
        q->finish();
    return state;
}

QSqlRecord ReadOfficeBorrowing(QSqlDatabase db, OfficeRegisterKind kind, int key)
{
    return ReadPersonnelRow(db, OfficeRegisterOf(kind).borrowTable, QStringLiteral("Recnum"), key);
}

StepOutcome SaveOfficeBorrowing(QSqlDatabase db, OfficeRegisterKind kind, OfficeBorrowingSave& save,
                                const QString& operatorId, RenderedReport* pages)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    const RegisterTraits traits = OfficeBorrowingTraits(kind);
    // The key alone tells the two uses apart: 0 makes a new borrowing, a positive key returns that
    // one. Marking the return as a step brings in the traits' stepRefusal.
    const bool returning = save.key > 0;
    RegisterSave record;
    record.key = save.key;
    record.version = save.version;
    record.step = returning;
    record.fields.insert(QStringLiteral("ChNote"), NullableText(save.note.trimmed()));
    // Each branch names just its own columns, so a return does not carry the dialog's borrowing
    // date, department or borrower into the record. The remark ChNote, set above, belongs to both.
    if (returning) {
        record.fields.insert(QStringLiteral("GhMan"), NullableText(save.handler));
        record.fields.insert(QStringLiteral("GhDate"), save.returnDate);
        record.fields.insert(QStringLiteral("GhNote"), NullableText(save.returnNote.trimmed()));
    } else {
        record.fields.insert(QStringLiteral("ZlRecnum"), save.record);
        record.fields.insert(QStringLiteral("ChangeDate"), NaiveTime(save.changeDate));
        record.fields.insert(QStringLiteral("ChangeEndDate"), save.changeEndDate);
        record.fields.insert(QStringLiteral("DepartID"), NullableId(save.depart));
        record.fields.insert(QStringLiteral("ChangeMan"), NullableText(save.borrower));
    }
    const QVariantMap rowKeys{{QStringLiteral(":record"), save.record}};
    // Runs inside save(), once the record has its key. False with error set means a failure, false
    // with record.refusal set means a refusal. It refers to locals, record among them, so it must
    // not be kept or called after this function returns.
    record.writeLines = [&](QSqlDatabase db, int key, bool, QSqlError& error) {
        // the register row moves only from the state the dialog was opened in
        bool changed = false;
        QVariantMap values = rowKeys;
        values.insert(QStringLiteral(":key"), key);
        // Both statements take the same two placeholders, so one map serves either. Lending
        // register row 12 as borrowing 57 sets EndRecnum to 57 if it was 0 or NULL; returning 57
        // clears it if it still is 57. ChangeDate must move along with EndRecnum, as the
        // register's search and its removal read it as a sign of lending.
        const QString sql =
            returning ? QStringLiteral("update %1 set EndRecnum = null, ChangeDate = null "
                                       "where ZlRecnum = :record and EndRecnum = :key")
                      : QStringLiteral("update %1 set EndRecnum = :key, ChangeDate = localtimestamp "
                                       "where ZlRecnum = :record and coalesce(EndRecnum, 0) = 0");
        if (!writeRegisterRow(db, sql.arg(r.table), values, changed, error))
            return false;
        // No row changed means that another save came first: the row is already lent, or no longer
        // names this borrowing. This is a refusal and not a database error, so error stays unset.
        if (!changed) {
            record.refusal = returning ? OfficeReturnedRefusal(kind) : OfficeLentRefusal(kind);
            return false;
        }
        if (!pages)
            return true;
        AddPrintCount(db, QString::number(key), traits.printKind, operatorId);
        // Rendering reads through the connection of the open transaction and so sees the record
        // just written. An exception is turned into the error here, which makes a failed page fail
        // the save too.
        try {
            *pages = RegisterBook::renderListRow(db, traits.templateName, OfficeBorrowingSelect(kind),
                                                 QStringLiteral("Recnum"), key);
        } catch (const ReportError& e) {
            error = PrintFailure(e.message());
            return false;
        }
        return true;
    };
    StepOutcome out = RegisterBook(db, traits, operatorId).save(record);
    // A save that was refused or failed leaves the caller's key and version as they were, so a new
    // borrowing still counts as new when it is tried again.
    if (out.done()) {
        save.key = record.key;
        save.number = record.number;
        save.version = record.version;
    }
    return out;
}

QString OfficeBorrowingSelect(OfficeRegisterKind kind)
{
    // For certificates this reads WorkPapersCh_Values as a and WorkPapersList as b. The register
    // row is an inner join, as a borrowing is listed with its number and name; departments and
    // persons are left joins, so an empty GhMan does not drop an open borrowing. The closing
    // "where 1 = 1" lets callers append conditions that start with " and ".
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    return QStringLiteral("select a.*, %1, d.DepartName, p1.C_name as ChangeManName, p2.C_name as GhManName, "
                          "p3.C_name as InputManName, p4.C_name as PrintManName, b.%2, b.%3 "
                          "from %4 a join %5 b on b.ZlRecnum = a.ZlRecnum "
                          "left join Department d on d.DepartID = a.DepartID "
                          "left join DepartPeson p1 on p1.C_code = a.ChangeMan "
                          "left join DepartPeson p2 on p2.C_code = a.GhMan "
                          "left join DepartPeson p3 on p3.C_code = a.InputMan "
                          "left join DepartPeson p4 on p4.C_code = a.PrintMan where 1 = 1")
        .arg(RowVersionColumn(QStringLiteral("a")), r.codeColumn, r.nameColumn, r.borrowTable, r.table);
}

SqlCondition OfficeBorrowingNameCondition(OfficeRegisterKind kind, const QString& text)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    // An empty condition gets no " and ", which would otherwise be left dangling at the end of the
    // select.
    SqlCondition c = ContainsCondition({QStringLiteral("b.") + r.nameColumn, QStringLiteral("b.") + r.codeColumn}, text);
    if (!c.isEmpty())
        c.sql = QStringLiteral(" and ") + c.sql;
    return c;
}
