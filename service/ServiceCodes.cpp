/*
 * Reads, checks, stores, deletes and imports the entries of code lists, which are rows of
 * FixRepInfo_DaimaValue keyed by ItemRecnum and grouped by ItemID. A single entry goes through
 * check() and columnsOf() into save(), which overwrites a row only while it still holds what the
 * caller read. A sheet goes through importFields() and importSheet() into a CodeImportSink, which
 * keeps its own set of taken codes and inserts by itself, not through save(). Fee and hours of an
 * entry are typed text, parsed when bound and cast to numeric in the SQL. save() and remove()
 * write the log only after the database took the change.
 */
#include "service/ServiceCodes.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "platform/spreadsheet/SpreadsheetReader.h"

#include <QSet>
#include <QSqlQuery>

namespace ServiceCodes {

namespace {
// Blank text binds NullText(), a parsed figure its Decimal4 form. Text that does not parse is
// bound as typed; save() runs check() on the new entry first, so there such text can only come
// from the `read` copy.
QVariant figure(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return NullText();
    const std::optional<Decimal4> d = Decimal4::parse(t);
    return d ? d->toSql() : QVariant(t);
}

// Blank passes because fee and hours are optional; other text must parse and also give a valid
// Decimal4.
bool isFigure(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    const std::optional<Decimal4> d = Decimal4::parse(t);
    return d && d->isValid();
}

// Binds by position, so the values must stand in the order of the question marks. On false the
// cause is in q.lastError(), which callers take before they use q again.
bool prepared(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : values)
        AddBindValue(q, v);
    return q.exec();
}

bool isUniqueViolation(const QSqlError& error)
{
    // PostgreSQL's SQLSTATE for a unique violation.
    return error.nativeErrorCode() == QLatin1String("23505");
}

void writeLog(const QString& action, const CodeList& list, const QString& code)
{
    if (DM_data)
        write_sys_log(DM_data->LoginUserID, LogModule, action + list.name + QStringLiteral(".编码:") + code);
}

// The entry's columns as bound: code, value, model, fee, hours, notes.
QVariantList columnsOf(const CodeEntry& e)
{
    // The insert and both halves of the update bind this list by position, so a changed order or a
    // new column must be carried into each of them. The entry as read passes through here too,
    // which gives old and new values the same form for the comparison.
    return {e.code.trimmed(), e.value.trimmed(), NullableText(e.model), figure(e.fee), figure(e.hours),
            NullableText(e.notes)};
}
} // namespace

QList<CodeList> lists(QString* error)
{
    QList<CodeList> out;
    QSqlQuery q(DM_data->db());
    if (!q.exec(QStringLiteral("select ItemID, ItemName, ItemFlags from FixRepInfo_DaimaType order by ItemID"))) {
        // The returned list is empty both for no rows and for a failed read; only the error text
        // tells them apart.
        if (error)
            *error = q.lastError().text();
        return out;
    }
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    return out;
}

QString entriesSql()
{
    return QStringLiteral("select ItemRecnum, SBcode, SBValues, pmxh, Wxfee, Gsfee, Notes "
                          "from FixRepInfo_DaimaValue where ItemID = ? order by ItemRecnum");
}

QString entryChoiceSql()
{
    return QStringLiteral("select SBcode, SBValues from FixRepInfo_DaimaValue where ItemID = ?");
}

QString productChoiceSql()
{
    return QStringLiteral("select GoodsCode, Changjia, GoodsName, GoodsNameMin, Model from GoodsInfoList "
                          "where SPType = 1");
}

QList<PlanClass> planClasses()
{
    QList<PlanClass> out;
    if (QSqlQuery* q = RunCached(DM_data->db(), QStringLiteral("select ItemRecnum, SBValues from FixRepInfo_DaimaValue "
                                                               "where ItemID = 3 order by SBcode"))) {
        while (q->next())
            out.append({q->value(0).toInt(), q->value(1).toString().trimmed()});
        // The query belongs to the statement cache and outlives this call, so its result is
        // released here explicitly.
        q->finish();
    }
    return out;
}

QString check(const CodeList& list, const CodeEntry& entry)
{
    if (entry.code.trimmed().isEmpty())
        return QStringLiteral("类别编码不能为空!");
    if (entry.value.trimmed().isEmpty())
        return list.name + QStringLiteral("不能为空!");
    if (!isFigure(entry.fee))
        return QStringLiteral("售后收费输入错误!");
    if (!isFigure(entry.hours))
        return QStringLiteral("服务工时输入错误!");
    return {};
}

Outcome save(const CodeList& list, CodeEntry& entry, const CodeEntry& read)
{
    Outcome out;
    out.message = check(list, entry);
    if (!out.message.isEmpty())
        return out;
    // A recnum of 0 or below means insert, anything above it an update of that row.
    const bool adding = entry.recnum <= 0;
    QString refusal;
    // The transaction works on this copy; the caller's entry gets its number only after success,
    // so a failed insert leaves it marked as new.
    int recnum = entry.recnum;
    QSqlError error;
    const bool done = RunInTransaction(
        DM_data->db(),
        [&](QSqlError& err) {
            // A refusal must stem from this run of the body, because a text left here takes
            // precedence over the database error below.
            refusal.clear();
            QSqlQuery q(DM_data->db());
            // The row's own number is excluded, so entry 7 with code A1 can be saved again under
            // A1, while entry 8 with A1 counts 1 and is refused. For a new entry the number is 0.
            if (!prepared(q,
                          QStringLiteral("select count(*) from FixRepInfo_DaimaValue "
                                         "where ItemID = ? and SBcode = ? and ItemRecnum <> ?"),
                          {list.itemId, entry.code.trimmed(), recnum})) {
                err = q.lastError();
                return false;
            }
            if (q.next() && q.value(0).toInt() > 0) {
                // A refusal returns false without filling err: nothing failed in the database, and
                // the message is chosen from this text.
                refusal = DuplicateText;
                return false;
            }
            const QVariantList columns = columnsOf(entry);
            if (adding) {
                // The insert must also yield its returned row, since that is the source of the new
                // ItemRecnum.
                if (!prepared(q,
                              QStringLiteral("insert into FixRepInfo_DaimaValue "
                                             "(ItemID, SBcode, SBValues, pmxh, Wxfee, Gsfee, Notes) "
                                             "values (?, ?, ?, ?, cast(? as numeric), cast(? as numeric), ?) "
                                             "returning ItemRecnum"),
                              QVariantList{list.itemId} + columns)
                    || !q.next()) {
                    err = q.lastError();
                    return false;
                }
                recnum = q.value(0).toInt();
                return true;
            }
            // the row must still hold what was read
            const QVariantList was = columnsOf(read);
            // Fourteen values: six new columns, the two keys, then the six columns as read. The
            // where clause makes the check and the write one statement, so no change can slip in
            // between. Null and blank text count as equal through coalesce; for the figures, "is
            // not distinct from" lets NULL match NULL, which "=" would not, and 12.5 matches a
            // stored 12.5000 because they compare as numeric.
            if (!prepared(q,
                          QStringLiteral("update FixRepInfo_DaimaValue set SBcode = ?, SBValues = ?, pmxh = ?, "
                                         "Wxfee = cast(? as numeric), Gsfee = cast(? as numeric), Notes = ? "
                                         "where ItemRecnum = ? and ItemID = ? and SBcode = ? and SBValues = ? "
                                         "and coalesce(pmxh, '') = coalesce(?, '') "
                                         "and Wxfee is not distinct from cast(? as numeric) "
                                         "and Gsfee is not distinct from cast(? as numeric) "
                                         "and coalesce(Notes, '') = coalesce(?, '')"),
                          columns + QVariantList{recnum, list.itemId} + was)) {
                err = q.lastError();
                return false;
            }
            // No row matches when a column changed, or the entry was deleted, after it was read.
            if (q.numRowsAffected() != 1) {
                refusal = ChangedText;
                return false;
            }
            return true;
        },
        &error);
    if (!done) {
        // The refusal found in the body comes first. A unique violation means that another session
        // stored the code after the count above had found none, so it gets the same text as a
        // duplicate; other failures get the general one.
        if (!refusal.isEmpty())
            out.message = refusal;
        else if (isUniqueViolation(error))
            out.message = DuplicateText;
        else
            out.message = QStringLiteral("保存失败,请重新操作!");
        return out;
    }
    entry.recnum = recnum;
    writeLog(adding ? QStringLiteral("增加") : QStringLiteral("修改"), list, entry.code.trimmed());
    out.ok = true;
    return out;
}

Outcome remove(const CodeList& list, const CodeEntry& entry)
{
    Outcome out;
    QSqlQuery q(DM_data->db());
    // The list's ItemID is part of the condition, so a number belonging to another list deletes
    // nothing.
    if (!prepared(q, QStringLiteral("delete from FixRepInfo_DaimaValue where ItemRecnum = ? and ItemID = ?"),
                  {entry.recnum, list.itemId})) {
        out.message = QStringLiteral("删除失败,请重新操作!");
        // The user sees only the general message; the database's error and the statement are
        // handed on here.
        LogIgnoredError(q.lastError(), QStringLiteral("ServiceCodes.remove"), q.lastQuery());
        return out;
    }
    writeLog(QStringLiteral("删除"), list, entry.code.trimmed());
    out.ok = true;
    return out;
}

namespace {
// The keys are the column names under which convert() and write() find the values, the captions
// are the titles importFields() looks for. The two rows marked true are those convert() refuses
// when blank.
const QList<ImportFieldRow>& importRows()
{
    static const QList<ImportFieldRow> rows{{"SBcode", "编码", true},  {"SBValues", "名称", true},
                                            {"pmxh", "商品型号", false}, {"Wxfee", "售后收费", false},
                                            {"Gsfee", "服务工时", false}, {"Notes", "说明", false}};
    return rows;
}

// Feeds one list's rows to RunImport(). prepare() has to run before convert(), because convert()
// judges duplicates by m_taken alone.
class CodeImportSink : public ImportSink
{
public:
    explicit CodeImportSink(CodeList list) : m_list(std::move(list)) {}

    bool prepare(QSqlDatabase db, QString* error) override
    {
        QSqlQuery q(db);
        // Codes are kept in lower case and compared that way, so a stored "ab1" also blocks "AB1"
        // in the sheet.
        if (!prepared(q, QStringLiteral("select lower(SBcode) from FixRepInfo_DaimaValue where ItemID = ?"),
                      {m_list.itemId})) {
            *error = q.lastError().text();
            return false;
        }
        while (q.next())
            m_taken.insert(q.value(0).toString());
        return true;
    }

    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override
    {
        // The limits are the column widths, so text too long for its column is dealt with here and
        // not by a failing insert.
        if (!ImportTexts(row,
                         {{"SBcode", "编码", CodeLength},
                          {"SBValues", "名称", ValueLength},
                          {"pmxh", "商品型号", ModelLength},
                          {"Notes", "说明", NotesLength}},
                         record, reason))
            return false;
        const QString code = record->value(QStringLiteral("SBcode")).toString();
        if (code.isEmpty()) {
            *reason = QStringLiteral("编码为空");
            return false;
        }
        if (record->value(QStringLiteral("SBValues")).toString().isEmpty()) {
            *reason = QStringLiteral("名称为空");
            return false;
        }
        if (m_taken.contains(code.toLower())) {
            *reason = QStringLiteral("编码已存在：") + code;
            return false;
        }
        // as the entry's check takes them (Decimal4): a sign, four places
        for (const char* key : {"Wxfee", "Gsfee"}) {
            QVariant number;
            if (!ImportNumber(row.value(QLatin1String(key)), FigureBox::signedMoney(), &number)) {
                *reason = FigureRefusal(qstrcmp(key, "Wxfee") == 0 ? QStringLiteral("售后收费")
                                                                   : QStringLiteral("服务工时"),
                                        row.text(QLatin1String(key)), FigureBox::signedMoney());
                return false;
            }
            record->insert(QLatin1String(key), number);
        }
        // Entered only once the whole row has passed: a row refused for a bad fee does not block a
        // later row with the same code.
        m_taken.insert(code.toLower());
        return true;
    }

    QString table() const override { return QStringLiteral("FixRepInfo_DaimaValue"); }

    Outcome write(QSqlDatabase db, const QVariantMap& r, QString*, QSqlError* error) override
    {
        QSqlQuery q(db);
        if (!prepared(q,
                      QStringLiteral("insert into FixRepInfo_DaimaValue "
                                     "(ItemID, SBcode, SBValues, pmxh, Wxfee, Gsfee, Notes) "
                                     "values (?, ?, ?, ?, cast(? as numeric), cast(? as numeric), ?)"),
                      {m_list.itemId, r.value("SBcode"), r.value("SBValues"), NullableText(r.value("pmxh").toString()),
                       r.value("Wxfee"), r.value("Gsfee"), NullableText(r.value("Notes").toString())})) {
            *error = q.lastError();
            return Outcome::Failed;
        }
        return Outcome::Written;
    }

private:
    using Outcome = ImportSink::Outcome;
    CodeList m_list;
    // Lower-case codes stored in the list before the import, plus those of the sheet's rows
    // accepted so far.
    QSet<QString> m_taken;
};
} // namespace

QList<ImportField> importFields(const SpreadsheetReader& sheet)
{
    QList<ImportField> fields = MakeImportFields(importRows());
    for (ImportField& f : fields) {
        for (int c = 0; c < sheet.columnCount(); ++c) {
            // Titles must equal the caption apart from surrounding blanks; the leftmost match wins
            // when a title occurs twice.
            if (sheet.text(0, c).trimmed() == f.caption) {
                // The reader counts columns from 0, ColumnLetters() is given a count from 1: index
                // 2 goes in as 3.
                f.column = ColumnLetters(c + 1);
                f.ticked = true;
                break;
            }
        }
    }
    return fields;
}

ImportResult importSheet(const CodeList& list, const SpreadsheetReader& sheet)
{
    CodeImportSink sink(list);
    // Sheet rows count from 1 here, so 2 is the first row below the titles, which importFields()
    // reads as row 0.
    return RunImport(DM_data->db(), sheet, importFields(sheet), 2, sheet.rowCount(), sink);
}

} // namespace ServiceCodes
