/*
 * Keeps the two office registers, certificates and files: their folders, lists, saves, removal and
 * import. OfficeRegisterOf supplies the tables and columns of a kind, and the other functions
 * build their SQL and messages from it. A dialog's save goes through RegisterBook, while the
 * import sink inserts its rows itself; both ask OfficeRegisterCodeTaken first, so a number is
 * compared the same way on either path. Removal locks the row and then checks it against the
 * lending marks that the borrowing side sets in EndRecnum and ChangeDate.
 */
#include "personnel/OfficeRegisters.h"

#include "core/Common.h"
#include "core/DataScope.h"
#include "core/DocumentStep.h"
#include "core/FilterBuilder.h"
#include "core/Numbering.h"
#include "core/PrintCounters.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "personnel/PersonnelRows.h"

#include <QHash>
#include <QSqlQuery>

namespace {
using RegKind = OfficeRegisterKind;

bool isCertificates(RegKind kind)
{
    return kind == RegKind::Certificates;
}

bool isUniqueViolation(const QSqlError& error)
{
    // 23505 is PostgreSQL's SQLSTATE for a unique violation. The code is compared because the
    // message text depends on the server's language.
    return error.nativeErrorCode() == QLatin1String("23505");
}
} // namespace

const OfficeRegisterInfo& OfficeRegisterOf(OfficeRegisterKind kind)
{
    static const OfficeRegisterInfo registers[] = {
        {RegKind::Certificates, QStringLiteral("WorkPapersList"), QStringLiteral("WorkPapersClass"),
         QStringLiteral("WorkPapersCh_Values"), QStringLiteral("证件"), QStringLiteral("ZJCode"),
         QStringLiteral("ZJName"), QStringLiteral("ZJNote"), xnCertificateRegister, pcOfficeRecord + 8, 103140},
        {RegKind::Files, QStringLiteral("WorkZlList"), QStringLiteral("WorkZlClass"), QStringLiteral("WorkZlChange_Values"),
         QStringLiteral("资料"), QStringLiteral("ZlCode"), QStringLiteral("ZlName"), QStringLiteral("ZlNote"),
         xnFileRegister, pcOfficeRecord + 5, 103130},
    };
    // Indexed by the enum value, so the entries must keep the order of the enumerators.
    return registers[static_cast<int>(kind)];
}

const CatalogTreeSpec& OfficeFolderTreeSpec(OfficeRegisterKind kind)
{
    // Builds the folder tree's settings for one kind. The delete check names the register table
    // and its ClassID, so a folder that still holds records is refused with a message in the
    // register's own word.
    static const auto make = [](RegKind k) {
        const OfficeRegisterInfo& r = OfficeRegisterOf(k);
        CatalogTreeSpec t;
        t.table = r.folderTable;
        t.idColumn = QStringLiteral("ClassID");
        t.nameColumn = QStringLiteral("ClassName");
        t.childrenMessage = QStringLiteral("有下属目录,请先删除下属目录,才能删除!");
        t.deleteChecks = {{r.table, QStringLiteral("ClassID"),
                           QStringLiteral("本目录下面有") + r.word + QStringLiteral("数据，不能删除！")}};
        return t;
    };
    // Both specs are built on the first call and live until the program ends, so the returned
    // reference stays valid for callers that keep it.
    static const CatalogTreeSpec certificates = make(RegKind::Certificates);
    static const CatalogTreeSpec files = make(RegKind::Files);
    return isCertificates(kind) ? certificates : files;
}

OfficeRegisterMove OfficeRegisterMoveFields(OfficeRegisterKind kind)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    // a mark names the record by its number and name, written together
    return {r.table, QStringLiteral("ZlRecnum"), QStringLiteral("Dancode"), r.nameColumn, QStringLiteral("ClassID")};
}

RegisterTraits OfficeRegisterTraits(OfficeRegisterKind kind)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    RegisterTraits t;
    t.caption = r.listCaption();
    t.table = r.table;
    t.keyColumn = QStringLiteral("ZlRecnum");
    t.numberColumn = QStringLiteral("Dancode");
    t.series = r.series;
    t.printKind = r.printKind;
    t.printCountsByKey = true;
    t.templateName = r.dialogCaption();
    t.rightsBase = r.rightsBase;
    t.state = RegisterStateModel::PrintedOnly;
    // RegisterBook is given no operator column because SaveOfficeRegisterRecord writes InputMan
    // itself, and just for a new record. With the column set, a later modification would replace
    // the person who entered the record.
    t.operatorColumn.clear();
    // the names, as listed
    t.render = [kind, name = t.templateName](QSqlDatabase db, const QSqlRecord& row) {
        // Reads the record again through the list's select so that the page has the department and
        // person names and not just their codes.
        return RegisterBook::renderListRow(db, name, OfficeRegisterSelect(kind), QStringLiteral("ZlRecnum"),
                                           row.value(QStringLiteral("ZlRecnum")));
    };
    return t;
}

QString OfficeRegisterSelect(OfficeRegisterKind kind)
{
    // Left joins keep a record without a department or keeper in the list. The "where 1 = 1" gives
    // the filters a place to append " and ..." to.
    return QStringLiteral("select a.*, %1, d.DepartName, p1.C_name as InputManName, p2.C_name as BgyManName "
                          "from %2 a left join Department d on d.DepartID = a.DepartID "
                          "left join DepartPeson p1 on p1.C_code = a.InputMan "
                          "left join DepartPeson p2 on p2.C_code = a.BgyMan where 1 = 1")
        .arg(RowVersionColumn(QStringLiteral("a")), OfficeRegisterOf(kind).table);
}

SqlCondition OfficeFolderList(OfficeRegisterKind kind, int folder)
{
    FilterBuilder f;
    // The folder is matched exactly, so records filed in its subfolders are not listed with it.
    f.add(QStringLiteral(" and a.ClassID = ?"), {folder});
    f.departScope(QStringLiteral("a"));
    return f.appended(OfficeRegisterSelect(kind));
}

SqlCondition OfficeRegisterSearchList(OfficeRegisterKind kind, const OfficeRegisterSearch& search)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    FilterBuilder f;
    f.contains(QStringLiteral("a.") + r.codeColumn, search.code);
    f.contains(QStringLiteral("a.") + r.nameColumn, search.name);
    // The type is a certificate column; for files a type left in the search has no effect.
    if (isCertificates(kind))
        f.contains(QStringLiteral("a.ZJType"), search.type);
    f.id(QStringLiteral("a.DepartID"), search.depart);
    // A lending sets ChangeDate on the register row and a return sets it back to NULL, so the two
    // choices are lent and not lent.
    f.choice(search.status, {QStringLiteral(" and a.ChangeDate is not null "), QStringLiteral(" and a.ChangeDate is null ")});
    f.departScope(QStringLiteral("a"));
    return f.appended(OfficeRegisterSelect(kind));
}

bool OfficeRegisterCodeTaken(QSqlDatabase db, OfficeRegisterKind kind, const QString& code, int key)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    // Case and surrounding blanks do not make a number different: " zj-01" is taken if "ZJ-01"
    // exists. The record's own key is left out, or saving it with its number unchanged would be
    // refused; a new record passes 0, which leaves out none.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select 1 from %1 where lower(btrim(%2)) = lower(btrim(:code)) "
                                            "and ZlRecnum <> :key")
                                 .arg(r.table, r.codeColumn),
                             {{QStringLiteral(":code"), code}, {QStringLiteral(":key"), key}});
    const bool taken = q && q->next();
    if (q)
        q->finish();
    return taken;
}

StepOutcome SaveOfficeRegisterRecord(QSqlDatabase db, OfficeRegisterKind kind, int folder, RegisterSave& record,
                                     const QString& operatorId)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    const QString duplicate = r.word + QStringLiteral("编号重复!");
    const QString code = record.fields.value(r.codeColumn).toString().trimmed();
    // The trimmed number goes back into the fields, so what is stored is the same text that the
    // check below compares.
    record.fields.insert(r.codeColumn, code);
    if (OfficeRegisterCodeTaken(db, kind, code, record.key))
        return StepOutcome::refused(duplicate, r.codeColumn);
    // A new record gets its folder and the person who enters it here, as the traits name no
    // operator column for RegisterBook to fill.
    if (record.key <= 0) {
        record.fields.insert(QStringLiteral("ClassID"), NullableId(folder));
        record.fields.insert(QStringLiteral("InputMan"), operatorId);
    } else {
        // modifying never re-files the record: moving is "更换目录"'s
        record.fields.remove(QStringLiteral("ClassID"));
        record.fields.remove(QStringLiteral("InputMan"));
    }
    StepOutcome out = RegisterBook(db, OfficeRegisterTraits(kind), operatorId).save(record);
    // another workstation took the number between the check and the save
    if (out.status == StepOutcome::Failed && isUniqueViolation(out.error))
        return StepOutcome::refused(duplicate, r.codeColumn);
    return out;
}

StepOutcome RemoveOfficeRegisterRecord(QSqlDatabase db, OfficeRegisterKind kind, const ShownRecord& record,
                                       const QString& operatorId)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    // The callback returns true to complete the step. On false, out holds a refusal for the user,
    // or error holds the database's failure.
    return RunStep(db, QStringLiteral("删除失败！"), [&](StepOutcome& out, QSqlError& error) {
        // The lock taken by "for update" lasts to the end of the transaction. A lending at another
        // workstation has to wait for it, so the state checked below is still the state when the
        // row is deleted.
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("select %1, ChangeDate, coalesce(EndRecnum, 0), %2 from %3 "
                                                "where ZlRecnum = :key for update")
                                     .arg(r.codeColumn, RowVersionSql(), r.table),
                                 {{QStringLiteral(":key"), record.key}}, &error);
        if (!q)
            return false;
        // All values are copied out before finish(), after which the query can no longer be read.
        // A missing row leaves them empty, and the checks below ask there first.
        const bool there = q->next();
        const QString code = there ? q->value(0).toString() : QString();
        // Either mark is enough to count as lent: a ChangeDate, or an EndRecnum other than 0. A
        // return clears both.
        const bool lent = there && (!q->value(1).isNull() || q->value(2).toInt() != 0);
        const QString version = there ? q->value(3).toString() : QString();
        q->finish();
        if (!there) {
            out = StepOutcome::refused(QStringLiteral("该") + r.word + QStringLiteral("不存在或已被删除！"));
            return false;
        }
        // Asked before the version, so that a record lent since it was shown is refused for being
        // lent and not merely as changed.
        if (lent) {
            out = StepOutcome::refused(QStringLiteral("该") + r.word + QStringLiteral("已借出，不能删除！"));
            return false;
        }
        // The caller's version is the one the user saw; if the row has been modified since, the
        // removal is refused so that nobody deletes content they have not seen.
        if (ChangedSince(record.version, version)) {
            out = RecordChangedRefusal();
            return false;
        }
        // its returned borrowing records go by their cascading key
        if (!RunCached(db, QStringLiteral("delete from %1 where ZlRecnum = :key").arg(r.table),
                       {{QStringLiteral(":key"), record.key}}, &error))
            return false;
        // The number was read before the delete, as the row is no longer there to ask. The log
        // line comes last, so a refused or failed removal does not reach it.
        write_sys_log(db, operatorId, r.listCaption(), QStringLiteral("删除") + r.word + QStringLiteral("编号：") + code);
        out.key = record.key;
        return true;
    });
}

// ------------------------------------------------------------- import

namespace {
// Lists the columns that are taken over as plain text. DepartID, BuyDate and BuyPrice are missing
// on purpose: convert() turns them into an id, a date and an amount. The names are also those of
// OfficeRegisterImportFields, so a new text column belongs in both lists.
QList<ImportTextColumn> registerImportTexts(RegKind kind)
{
    if (isCertificates(kind))
        return {{"ZJCode", "证件编号", 50},   {"ZJName", "证件名称", 100},  {"ZJType", "证件类型", 50},
                {"FazDanwei", "发证单位", 100}, {"RegCode", "注册编号", 50}, {"ZigeCode", "资格证书编号", 50},
                {"ZyeType", "专业类型", 50},  {"PenName", "姓名", 50},      {"PenSex", "性别", 10},
                {"PensTel", "联系电话", 50},  {"PensfzCode", "身份证号", 50}, {"CFAdder", "存放位置", 100},
                {"ZJNote", "备注", 500}};
    return {{"ZlCode", "资料编号", 50}, {"ZlName", "资料名称", 100}, {"BuyStore", "购买商店", 100},
            {"CFAdder", "存放位置", 100}, {"ZlNote", "备注", 500}};
}

// Takes the rows of one import into one folder of one register. prepare() comes first, since
// convert() has no connection and depends on the departments loaded there; then convert() turns a
// row into column values and write() inserts them.
class OfficeRegisterImportSink : public ImportSink
{
public:
    OfficeRegisterImportSink(RegKind kind, int folder, QString operatorId)
        : m_kind(kind), m_folder(folder), m_operator(std::move(operatorId))
    {
    }

    bool prepare(QSqlDatabase db, QString* error) override
    {
        return m_departs.load(db, error);
    }

    // Fills record with values keyed by column name and stops at the first fault, with its text in
    // reason; record may then be partly filled and must not be written. The number and name are
    // checked last, on the converted values, so they are judged by what would be stored and not by
    // the raw cell.
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override
    {
        const OfficeRegisterInfo& r = OfficeRegisterOf(m_kind);
        if (!ImportTexts(row, registerImportTexts(m_kind), record, reason))
            return false;
        QVariant depart;
        if (!m_departs.idOf(row.text(QStringLiteral("DepartID")), &depart, reason))
            return false;
        record->insert(QStringLiteral("DepartID"), depart);
        // Date and price exist for files alone. A null result is accepted and stored as NULL; just
        // a value that cannot be converted rejects the row.
        if (!isCertificates(m_kind)) {
            QVariant date, price;
            if (!ImportDateTime(row.value(QStringLiteral("BuyDate")), &date)) {
                *reason = QStringLiteral("购买日期不是日期");
                return false;
            }
            if (!ImportAmount(row.value(QStringLiteral("BuyPrice")), &price)) {
                *reason = QStringLiteral("购买单价不是金额");
                return false;
            }
            // The column takes the day without the time: a cell of 2024-05-03 14:30 is stored as
            // 2024-05-03.
            record->insert(QStringLiteral("BuyDate"), date.isNull() ? NullText() : QVariant(date.toDate()));
            record->insert(QStringLiteral("BuyPrice"), price.isNull() ? NullText() : price);
        }
        // the number and the name are what a record cannot be without
        if (record->value(r.codeColumn).toString().isEmpty() || record->value(r.nameColumn).toString().isEmpty()) {
            *reason = r.word + QStringLiteral("编号和名称不能为空");
            return false;
        }
        return true;
    }

    QString table() const override { return OfficeRegisterOf(m_kind).table; }

    // A number already in use skips the row with a reason, while a database error fails it with
    // error set. Each call sees the rows inserted before it on the same connection, so of two rows
    // numbered "A-1" and "a-1 " in one import the second is skipped.
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override
    {
        const OfficeRegisterInfo& r = OfficeRegisterOf(m_kind);
        const QString code = record.value(r.codeColumn).toString();
        if (OfficeRegisterCodeTaken(db, m_kind, code, 0)) {
            *reason = r.word + QStringLiteral("编号已存在：") + code;
            return Outcome::Skipped;
        }
        QString number;
        // An empty number is not a failure. The row is then inserted without one, because its
        // replacement, the key, is not known until the insert has run.
        if (!NextDocumentCode(db, r.series, 0, number, error))
            return Outcome::Failed;
        QVariantMap values{{QStringLiteral(":folder"), NullableId(m_folder)},
                           {QStringLiteral(":man"), m_operator},
                           {QStringLiteral(":number"), NullableText(number)}};
        QStringList columns, places;
        // The map runs in key order, so a file's BuyDate becomes :f0 and BuyPrice :f1, and rows
        // with the same columns give the same statement text. The column names are put into the
        // SQL as they are and just the values are bound, so the keys must be real column names set
        // by convert().
        for (auto it = record.cbegin(); it != record.cend(); ++it) {
            const QString p = QStringLiteral(":f%1").arg(columns.size());
            columns << it.key();
            places << p;
            // Text goes through NullableText; ids, dates and amounts are bound unchanged and keep
            // their own type.
            const bool text = it.value().typeId() == QMetaType::QString;
            values.insert(p, text ? NullableText(it.value().toString()) : it.value());
        }
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("insert into %1 (ClassID, InputMan, Dancode, %2) "
                                                "values (:folder, :man, :number, %3) returning ZlRecnum")
                                     .arg(r.table, columns.join(QStringLiteral(", ")), places.join(QStringLiteral(", "))),
                                 values, error);
        // The insert returns the new key as a result row, so next() has to be called before it can
        // be read.
        if (!q || !q->next())
            return Outcome::Failed;
        const int key = q->value(0).toInt();
        // Releases the insert's result before the next statement runs. That one is needed just
        // when the series gave no number: the record with key 812 then gets the Dancode "812".
        q->finish();
        // no code from the series: the key as text, as a save does
        if (number.isEmpty()
            && !RunCached(db, QStringLiteral("update %1 set Dancode = ZlRecnum::text where ZlRecnum = :key").arg(r.table),
                          {{QStringLiteral(":key"), key}}, error))
            return Outcome::Failed;
        return Outcome::Written;
    }

private:
    RegKind m_kind;
    int m_folder;
    QString m_operator;
    // Filled by prepare() and read by convert() for each row, so a department added during the
    // import is not found.
    DepartmentLookup m_departs;
};
} // namespace

QList<ImportField> OfficeRegisterImportFields(OfficeRegisterKind kind)
{
    // The flag is true for the number and the name, the two values convert() refuses to leave
    // empty; the two must agree. For files the list also has the date and price, which
    // certificates do not have.
    if (isCertificates(kind))
        return MakeImportFields({{"ZJCode", "证件编号", true},     {"ZJName", "证件名称", true},
                                 {"ZJType", "证件类型", false},    {"DepartID", "所属部门", false},
                                 {"FazDanwei", "发证单位", false}, {"RegCode", "注册编号", false},
                                 {"ZigeCode", "资格证书编号", false}, {"ZyeType", "专业类型", false},
                                 {"PenName", "姓名", false},       {"PenSex", "性别", false},
                                 {"PensTel", "联系电话", false},   {"PensfzCode", "身份证号", false},
                                 {"CFAdder", "存放位置", false},   {"ZJNote", "备注", false}});
    return MakeImportFields({{"ZlCode", "资料编号", true},   {"ZlName", "资料名称", true},
                             {"DepartID", "所属部门", false}, {"BuyStore", "购买商店", false},
                             {"BuyDate", "购买日期", false},  {"BuyPrice", "购买单价", false},
                             {"CFAdder", "存放位置", false},  {"ZlNote", "备注", false}});
}

std::unique_ptr<ImportSink> MakeOfficeRegisterImportSink(OfficeRegisterKind kind, int folder, const QString& operatorId)
{
    // The caller owns the sink. Kind, folder and operator are fixed here for the whole import, so
    // another folder needs another sink.
    return std::make_unique<OfficeRegisterImportSink>(kind, folder, operatorId);
}

QSqlRecord ReadOfficeRegisterRecord(QSqlDatabase db, OfficeRegisterKind kind, int key)
{
    return ReadPersonnelRow(db, OfficeRegisterOf(kind).table, QStringLiteral("ZlRecnum"), key);
}
