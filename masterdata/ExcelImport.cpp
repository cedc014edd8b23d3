/*
 * Imports spreadsheet rows into a fixed set of database tables, guided by a field map kept in
 * ExcelInsertList. The target description says which columns hold the key, the number and the
 * staff; the store reads and saves the map; the sink does the run. The sink needs its fields set
 * first, then a successful prepare, which reads the column catalog and creates the owner's rules
 * that convert and write both use. The record between those two maps column names to values, with
 * service persons under a private key. A refused row carries a reason, a failed statement an
 * error.
 */
#include "masterdata/ExcelImport.h"

#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "platform/spreadsheet/SpreadsheetReader.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

QString ImportTypeName(int type)
{
    switch (type) {
    case itText:
        return QStringLiteral("字符类型");
    case itNumber:
        return QStringLiteral("数字类型");
    case itAmount:
        return QStringLiteral("金额类型");
    case itDate:
        return QStringLiteral("日期类型");
    case itPerson:
        return QStringLiteral("人员类型");
    case itServicePerson:
        return QStringLiteral("服务人员类型");
    // Types outside 0 to 5 all land here, and TableImportSink::convert sends them to its own
    // default branch, where they are read as text.
    default:
        return QStringLiteral("单号");
    }
}

std::optional<ImportTarget> ImportTargetOf(const QString& table)
{
    // The entries are filled by position, so they must follow the member order of ImportTarget.
    // Only the first has a number column; the empty one in the other two sends write down its
    // insert-only path, where uniqueColumns finds the duplicates instead of a number.
    static const QList<ImportTarget> targets{
        {QStringLiteral("FixRepInfo"), QStringLiteral("FixNum"), QStringLiteral("FixCode"),
         QStringLiteral("select fn_NewFixCode()"), QStringLiteral("FixRepInfo_Penson"), QStringLiteral("ZDMan"),
         {QStringLiteral("UserName"), QStringLiteral("GoodCode"), QStringLiteral("SPModel")},
         {},
         {},
         true},
        {QStringLiteral("CustomInfo_Hmd"), QStringLiteral("CustomID"), {}, {}, {}, QStringLiteral("InputMan"),
         {QStringLiteral("CustomName"), QStringLiteral("ZhengjianCode")},
         {QStringLiteral("CustomName"), QStringLiteral("ZhengjianCode")},
         QStringLiteral("信息重复，不能保存!"),
         false},
        {QStringLiteral("CustomInfo"), QStringLiteral("CustomID"), {}, {}, {}, QStringLiteral("InputMan"),
         {QStringLiteral("CustomCode"), QStringLiteral("CustomName")},
         {QStringLiteral("CustomCode")},
         QStringLiteral("客户编号重复!"),
         false},
    };
    // Whole names are compared, so "custominfo" finds CustomInfo and not CustomInfo_Hmd. The
    // result carries the spelling of the list, not the caller's.
    for (const ImportTarget& target : targets)
        if (target.table.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return target;
    return std::nullopt;
}

bool ExcelInsertListStore::load(QList<ImportField>& fields, QString* error)
{
    QSqlQuery q(DM_data->db());
    q.prepare(QStringLiteral("select LRecnum, LField, LCaption, LType, LNote, LExcel, msgflag, ZDCodeFlag "
                             "from ExcelInsertList where TableName = ? order by PX, LRecnum"));
    AddBindValue(q, m_table);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    const std::optional<ImportTarget> target = ImportTargetOf(m_table);
    // Cleared only once the query has run, so a failed load leaves the caller's list and the last
    // flag as they were.
    fields.clear();
    m_codeFlag = 0;
    bool first = true;
    while (q.next()) {
        ImportField field;
        // Kept as read, because save finds the map row again by this value.
        field.storeId = q.value(0);
        field.key = q.value(1).toString().trimmed();
        field.caption = q.value(2).toString();
        field.type = q.value(3).toInt();
        field.note = q.value(4).toString();
        field.column = q.value(5).toString().trimmed();
        field.ticked = q.value(6).toInt() == 1;
        // Required is worked out from the target on each load and is not stored in the map. For a
        // table that is not a known target no field is required.
        field.required =
            target && target->requiredColumns.contains(field.key, Qt::CaseInsensitive);
        // The flag is taken from the row that comes first by PX and LRecnum; the flags of later
        // rows are ignored, and an empty map leaves 0.
        if (first)
            m_codeFlag = q.value(7).toInt();
        first = false;
        fields.append(field);
    }
    return true;
}

bool ExcelInsertListStore::save(const QList<ImportField>& fields, QString* error)
{
    QSqlError dbError;
    const bool ok = RunInTransaction(
        DM_data->db(),
        [&](QSqlError& stepError) {
            for (const ImportField& field : fields) {
                // Only the column letters and the tick go back; caption, type and order are not
                // written. Blank letters are stored as a null of string type, which load turns
                // into an empty string again.
                QSqlQuery* q = RunCached(DM_data->db(),
                                         QStringLiteral("update ExcelInsertList set LExcel = :col, msgflag = :tick "
                                                        "where LRecnum = :id"),
                                         {{QStringLiteral(":col"), field.column.trimmed().isEmpty()
                                                                       ? QVariant(QMetaType::fromType<QString>())
                                                                       : QVariant(field.column.trimmed())},
                                          {QStringLiteral(":tick"), field.ticked ? 1 : 0},
                                          {QStringLiteral(":id"), field.storeId}},
                                         &stepError);
                // One failing row ends the step with false, so the rows after it are not tried.
                if (!q)
                    return false;
            }
            return true;
        },
        &dbError);
    if (!ok && error)
        *error = dbError.text();
    return ok;
}

namespace {
// The leading control character keeps this key apart from ordinary column names in the same
// record. The escape ends at the "s" because that is no hex digit; a word starting with a to f
// would be drawn into it.
const QString StaffKey = QStringLiteral("\x01staff");

// The map is a local static, so it exists from the first call on, even when that call comes from a
// static initialiser in another source file.
QHash<QString, std::function<std::unique_ptr<TableImportRules>()>>& registeredRules()
{
    static QHash<QString, std::function<std::unique_ptr<TableImportRules>()>> rules;
    return rules;
}

// Quoting makes the database take the name letter for letter, so callers lower-case the target's
// names first. The name is copied as it is and must not contain a double quote.
QString quotedIdentifier(const QString& catalogName)
{
    return QLatin1Char('"') + catalogName + QLatin1Char('"');
}

bool isIntegerType(const QString& type)
{
    return type == QLatin1String("integer") || type == QLatin1String("smallint") || type == QLatin1String("bigint");
}
} // namespace

void RegisterTableImportRules(const QString& table, std::function<std::unique_ptr<TableImportRules>()> make)
{
    // The key is trimmed and lower-cased to match the look-up in TableImportSink::prepare. A
    // factory is kept rather than an object, so each prepare starts with rules of its own.
    registeredRules().insert(table.trimmed().toLower(), std::move(make));
}

TableImportSink::TableImportSink(ImportTarget target, ImportMode mode, DuplicateNumber duplicates,
                                 QString operatorId)
    : m_target(std::move(target)), m_mode(mode), m_duplicates(duplicates), m_operator(std::move(operatorId))
{
    // Without modes a run is always an insert. This matters in convert as well, which refuses
    // blank required cells only in Add mode.
    if (!m_target.hasModes)
        m_mode = ImportMode::Add;
}

bool TableImportSink::prepare(QSqlDatabase db, QString* error)
{
    m_columns.clear();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select column_name, data_type, coalesce(character_maximum_length, 0), "
                             "coalesce(domain_name, '') from information_schema.columns "
                             "where table_schema = current_schema() and table_name = lower(?)"));
    AddBindValue(q, m_target.table);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    // Matches domains that carry their length in the name: a column of domain citext20 gets length
    // 20, whatever the catalog's maximum says. Plain citext has no digits and does not match, so
    // the catalog's figure stays.
    static const QRegularExpression domainLength(QStringLiteral("^citext(\\d+)$"));
    while (q.next()) {
        Column column{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
        const auto match = domainLength.match(q.value(3).toString());
        if (match.hasMatch())
            column.length = match.captured(1).toInt();
        // Keyed in lower case because the map may spell a column in any case: GoodCode is found as
        // goodcode.
        m_columns.insert(column.name.toLower(), column);
    }
    bool persons = false;
    for (const ImportField& field : std::as_const(m_fields)) {
        if (!field.isUsed())
            continue;
        if (field.type == itPerson || field.type == itServicePerson)
            persons = true;
        // Service persons go into rows of the staff table, so there is no column of the target to
        // check, but the target must have such a table.
        if (field.type == itServicePerson) {
            if (m_target.staffTable.isEmpty()) {
                *error = QStringLiteral("“%1”不能导入到 %2").arg(field.caption, m_target.table);
                return false;
            }
            continue;
        }
        // Checking every used field once, before the first row, lets convert take its column from
        // the hash without testing for a miss.
        if (!m_columns.contains(field.key.toLower())) {
            *error = QStringLiteral("“%1”的目标列 %2 不在 %3 中").arg(field.caption, field.key, m_target.table);
            return false;
        }
    }
    // The person list is loaded only when a used field needs it; a map without persons saves the
    // query.
    if (persons && !m_persons.loadOffered(db, error))
        return false;
    const auto make = registeredRules().constFind(m_target.table.toLower());
    // A table with no registered owner gets the base class, whose methods accept every row, so
    // later code can call m_rules without a test.
    m_rules = make != registeredRules().cend() ? (*make)() : std::make_unique<TableImportRules>();
    return m_rules->prepare(db, error);
}

bool TableImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    for (const ImportField& field : std::as_const(m_fields)) {
        if (!field.isUsed())
            continue;
        const QVariant cell = row.value(field.key);
        const QString text = row.text(field.key);
        if (field.type == itServicePerson) {
            static const QRegularExpression separators(QStringLiteral("[\\s,，、]+"));
            QStringList codes;
            for (const QString& person : text.split(separators, Qt::SkipEmptyParts)) {
                // One person who cannot be resolved refuses the whole row, with the reason set by
                // the look-up.
                const QString code = m_persons.codeOf(person, reason);
                if (code.isEmpty())
                    return false;
                // Two entries that resolve to the same code, such as a person's code and name in
                // one cell, give a single staff row.
                if (!codes.contains(code, Qt::CaseInsensitive))
                    codes << code;
            }
            // A cell naming nobody keeps the stored staff, as a blank cell
            // of any other column keeps its value; one naming persons
            // replaces them.
            if (!codes.isEmpty())
                record->insert(StaffKey, codes);
            continue;
        }
        // Indexing with [] would add an empty column for an unknown name; prepare has made sure
        // that the name is there.
        const Column& column = m_columns[field.key.toLower()];
        QVariant value;
        switch (field.type) {
        case itNumber:
        case itAmount: {
            // Number and amount cells are read alike. The owner's box comes first; failing that,
            // the column's database type decides, so an integer column takes whole numbers even
            // when the map calls the field an amount.
            const FigureBox box = m_rules->figureBox(field.key.toLower())
                                      .value_or(isIntegerType(column.type) ? FigureBox::whole() : FigureBox::money());
            if (!ImportNumber(cell, box, &value)) {
                *reason = FigureRefusal(field.caption, text, box);
                return false;
            }
            // the figure as the sheet shows it; the run refuses one the
            // column cannot hold (ImportSink::table)
            break;
        }
        case itDate:
            if (!ImportDateTime(cell, &value)) {
                *reason = QStringLiteral("“%1”不是日期：%2").arg(field.caption, text);
                return false;
            }
            break;
        // A blank cell leaves the value null without asking for a person, so it is not refused
        // here as an unknown name.
        case itPerson:
            if (!text.isEmpty()) {
                value = m_persons.codeOf(text, reason);
                if (value.toString().isEmpty())
                    return false;
            }
            break;
        default:  // text and document number
            if (!text.isEmpty()) {
                // Length 0 means no limit is known and nothing is checked. The size counts UTF-16
                // units, so with a limit of 20 a text of 20 Chinese characters in common use
                // passes and one of 21 is refused.
                if (column.length > 0 && text.size() > column.length) {
                    *reason = QStringLiteral("“%1”超过 %2 个字").arg(field.caption).arg(column.length);
                    return false;
                }
                value = text;
            }
            break;
        }
        // A blank cell of a row being modified keeps the stored value.
        if (value.isNull() && m_mode == ImportMode::Add
            && m_target.requiredColumns.contains(field.key, Qt::CaseInsensitive)) {
            *reason = QStringLiteral("“%1”为空").arg(field.caption);
            return false;
        }
        // A blank cell is recorded too, as a null under its column name, and write decides what
        // becomes of it.
        record->insert(column.name, value);
    }
    // The owner's rules come last and see the whole record, including the staff entry if there is
    // one. They may change values in place.
    return m_rules->convert(*record, reason);
}

ImportSink::Outcome TableImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                           QSqlError* error)
{
    QVariantMap values = record;
    // Must be asked before the take on the next line, which removes the entry. After that, values
    // holds nothing but columns of the target.
    const bool hasStaff = values.contains(StaffKey);
    const QStringList staff = values.take(StaffKey).toStringList();
    const QString codeName = m_target.codeColumn.toLower();
    const QString code = values.value(codeName).toString().trimmed();

    if (m_target.codeColumn.isEmpty()) {
        if (!m_target.uniqueColumns.isEmpty()) {
            QStringList where;
            QVariantMap bound;
            for (const QString& name : m_target.uniqueColumns) {
                // The size of the map before the insert numbers the placeholder. For
                // CustomInfo_Hmd this gives "customname" = :u0 and "zhengjiancode" = :u1, joined
                // by "and", so both must match. A null bound here equals nothing in SQL, so a row
                // with a blank in one of these columns is not taken for a duplicate.
                const QString key = QStringLiteral(":u%1").arg(bound.size());
                where << quotedIdentifier(name.toLower()) + QStringLiteral(" = ") + key;
                bound.insert(key, values.value(name.toLower()));
            }
            QSqlQuery* q = RunCached(db,
                                     QStringLiteral("select 1 from %1 where %2")
                                         .arg(quotedIdentifier(m_target.table.toLower()), where.join(QStringLiteral(" and "))),
                                     bound, error);
            if (!q)
                return Outcome::Failed;
            const bool exists = q->next();
            // The statement comes from a cache and may be run again for the next row, so its
            // result is closed as soon as it has been read.
            q->finish();
            if (exists) {
                *reason = m_target.duplicateText;
                return Outcome::Skipped;
            }
        }
        // Written from a check means only that the owner has no objection; any other outcome is
        // handed on and nothing is inserted. The check may also fill values, so it has to come
        // before the insert.
        if (const Outcome checked = m_rules->checkNew(db, values, reason, error); checked != Outcome::Written)
            return checked;
        QVariant key;
        return insertRow(db, values, {}, &key, error);
    }

    QVariant existing;
    // "for update" holds the stored row until the transaction ends, so it cannot change between
    // the owner's check and the update. A blank number skips the query and leaves existing
    // invalid, which both modes below rely on.
    if (!code.isEmpty()) {
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("select %1 from %2 where %3 = :code for update")
                                     .arg(quotedIdentifier(m_target.keyColumn.toLower()), quotedIdentifier(m_target.table.toLower()),
                                          quotedIdentifier(codeName)),
                                 {{QStringLiteral(":code"), code}}, error);
        if (!q)
            return Outcome::Failed;
        if (q->next())
            existing = q->value(0);
        q->finish();
    }

    if (m_mode == ImportMode::Modify) {
        if (code.isEmpty()) {
            *reason = QStringLiteral("没有单号，不能修改");
            return Outcome::Skipped;
        }
        if (!existing.isValid()) {
            *reason = QStringLiteral("单号 %1 不存在").arg(code);
            return Outcome::Skipped;
        }
        // The number has served to find the row and is not itself updated.
        values.remove(codeName);
        // A blank cell leaves the stored value as it is.
        for (auto it = values.begin(); it != values.end();)
            it = it.value().isNull() ? values.erase(it) : std::next(it);
        // Asked after the blanks are gone, so the owner judges only the columns that will really
        // change, and before anything is written.
        if (const Outcome checked = m_rules->checkChange(db, existing, code, values.keys(), hasStaff, reason, error);
            checked != Outcome::Written)
            return checked;
        // A row may bring only a staff cell, and an update with an empty set list would not be
        // valid SQL. The staff is still replaced below.
        if (!values.isEmpty()) {
            QStringList sets;
            QVariantMap bound{{QStringLiteral(":key"), existing}};
            int i = 0;
            // The map runs in key order, so rows that fill the same columns give the same
            // statement text. Columns goodcode and username become "goodcode" = :v0, "username" =
            // :v1.
            for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
                const QString name = QStringLiteral(":v%1").arg(i);
                sets << quotedIdentifier(it.key()) + QStringLiteral(" = ") + name;
                bound.insert(name, it.value());
            }
            if (!RunCached(db,
                           QStringLiteral("update %1 set %2 where %3 = :key")
                               .arg(quotedIdentifier(m_target.table.toLower()), sets.join(QStringLiteral(", ")),
                                    quotedIdentifier(m_target.keyColumn.toLower())),
                           bound, error))
                return Outcome::Failed;
        }
        if (hasStaff && !writeStaff(db, existing, staff, true, error))
            return Outcome::Failed;
        return Outcome::Written;
    }

    // The owner is asked before the duplicate is dealt with, so its refusal is reported first, and
    // it sees the number from the sheet even if that is replaced below.
    if (const Outcome checked = m_rules->checkNew(db, values, reason, error); checked != Outcome::Written)
        return checked;
    QString newCode = code;
    if (existing.isValid()) {
        if (m_duplicates == DuplicateNumber::Skip) {
            *reason = QStringLiteral("单号 %1 已存在").arg(code);
            return Outcome::Skipped;
        }
        // Emptying the number sends a duplicate down the same path as a row without one. If A1 is
        // already stored, Skip refuses the row and Renumber fetches a new number; if A1 is free,
        // it is kept.
        newCode.clear();
    }
    if (newCode.isEmpty()) {
        QSqlQuery* q = RunCached(db, m_target.newCodeSql, {}, error);
        if (!q)
            return Outcome::Failed;
        if (q->next())
            newCode = q->value(0).toString();
        q->finish();
    }
    QVariant key;
    const Outcome outcome = insertRow(db, values, newCode, &key, error);
    // The row has just been inserted and has no staff yet, so nothing needs deleting first. A
    // staff failure turns the whole outcome into Failed although the insert went through.
    if (outcome == Outcome::Written && hasStaff && !writeStaff(db, key, staff, false, error))
        return Outcome::Failed;
    return outcome;
}

ImportSink::Outcome TableImportSink::insertRow(QSqlDatabase db, QVariantMap values, const QString& code,
                                               QVariant* key, QSqlError* error)
{
    // Overwrites whatever number the record still carries, so a renumbered row does not go in
    // under its old one.
    if (!m_target.codeColumn.isEmpty())
        values.insert(m_target.codeColumn.toLower(), code);
    // The running operator is filled in only when neither the sheet nor the owner's rules named
    // one.
    if (!m_target.operatorColumn.isEmpty() && values.value(m_target.operatorColumn.toLower()).isNull())
        values.insert(m_target.operatorColumn.toLower(), m_operator);
    // Columns not imported keep their defaults; a blank cell stores null.
    for (auto it = values.begin(); it != values.end();)
        it = it.value().isNull() && m_columns.contains(it.key()) ? values.erase(it) : std::next(it);
    QStringList names;
    QStringList placeholders;
    QVariantMap bound;
    int i = 0;
    // Names, placeholders and bound values are built in one pass, which keeps the n-th column
    // paired with :vn.
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
        const QString name = QStringLiteral(":v%1").arg(i);
        names << quotedIdentifier(it.key());
        placeholders << name;
        bound.insert(name, it.value());
    }
    // The insert returns the key it was given, so the staff rows can refer to it without a second
    // query.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("insert into %1 (%2) values (%3) returning %4")
                                 .arg(quotedIdentifier(m_target.table.toLower()), names.join(QStringLiteral(", ")),
                                      placeholders.join(QStringLiteral(", ")), quotedIdentifier(m_target.keyColumn.toLower())),
                             bound, error);
    if (!q)
        return Outcome::Failed;
    if (q->next())
        *key = q->value(0);
    q->finish();
    return Outcome::Written;
}

bool TableImportSink::writeStaff(QSqlDatabase db, const QVariant& key, const QStringList& codes, bool replace,
                                 QSqlError* error)
{
    const QString table = quotedIdentifier(m_target.staffTable.toLower());
    const QString keyColumn = quotedIdentifier(m_target.keyColumn.toLower());
    // The old staff must go before the new rows are added, or the delete would take those as well.
    // Both run on the caller's connection and so belong to its transaction.
    if (replace && !RunCached(db, QStringLiteral("delete from %1 where %2 = :key").arg(table, keyColumn),
                              {{QStringLiteral(":key"), key}}, error))
        return false;
    // The codes arrive without repeats, since convert drops them regardless of letter case. The
    // first insert that fails ends the loop, and write reports the row as Failed.
    for (const QString& code : codes)
        if (!RunCached(db, QStringLiteral("insert into %1 (%2, c_code) values (:key, :code)").arg(table, keyColumn),
                       {{QStringLiteral(":key"), key}, {QStringLiteral(":code"), code}}, error))
            return false;
    return true;
}
