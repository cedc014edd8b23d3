/*
 * Imports sales documents from a spreadsheet in two passes over its rows. convert() gathers the
 * rows into pending documents, grouped by their source number, and write() later saves a whole
 * document at its first row. Both passes share m_docs, kept in the order of first rows, and the
 * maps that lead from a source number or a sheet row to an index in it. The run is cut into
 * transactions: partMayBeginAt() keeps the rows of a document in one part, beginPart() locks the
 * balances the part needs, and partWritten() records how far the run has come. Results count as
 * final once the transaction that holds them has committed.
 */
#include "sales/SalesImport.h"

#include "core/ColumnLengths.h"
#include "core/DataScope.h"
#include "core/PriceDiscount.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "platform/inifile/IniFile.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "platform/system/SettingsFolder.h"
#include "sales/SalesKinds.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

const QString SalesImport::Section = QStringLiteral("SetSellInfoQuery");
// These spellings must match the keys in fields(): they name the entries in SYS.INI and are also
// the keys under which header() reads the cells of a row.
const QString SalesImport::SourceKey = QStringLiteral("CMBInOutNo");
const QString SalesImport::DateKey = QStringLiteral("CMBInOutDate");
const QString SalesImport::PartnerKey = QStringLiteral("CMBClientID");
const QString SalesImport::DepartKey = QStringLiteral("CMBDepartID");
const QString SalesImport::SellManKey = QStringLiteral("CMBSellMan");
const QString SalesImport::MemoKey = QStringLiteral("CMBMemos");
const QString SalesImport::DeliveryKey = QStringLiteral("CMBSonghuoDate");
const QString SalesImport::InstallKey = QStringLiteral("CMBFixOrderDate");

namespace {
// The line import knows the note under another key, so lineFieldsOf() translates the field and
// line() the cell.
const QString LineNoteKey = QStringLiteral("CMBNotes");

// The header texts: field key, caption, column of StoreGoodsInOut.
struct HeaderText
{
    const char* key;
    const char* caption;
    const char* column;
};
// The order matters: header() collects the values in this order and reads them back by position, 0
// to 3. The column is used to find the greatest length allowed.
const HeaderText HeaderTexts[] = {
    {"CMBUserName", "用户姓名", "UserName"},
    {"CMBUserTele", "电话", "UserTele"},
    {"CMBUserAddress", "地址", "UserAddress"},
    {"CMBInvoice", "发票号码", "Invoice"},
};

constexpr int SalesPersonRole = 2;  // role bit of salespersons
constexpr int IgnoreRoleParam = 3;  // parameter 3: every role may be chosen
} // namespace

QList<ImportField> SalesImport::fields()
{
    // The last value marks a required field, which hasRequiredColumns() insists on.
    return MakeImportFields({
        {"CMBInOutNo", "原单号", false},
        {"CMBInOutDate", "销售日期", true},
        {"CMBClientID", "门店", true},
        {"CMBUserName", "用户姓名", false},
        {"CMBUserTele", "电话", false},
        {"CMBDepartID", "部门", false},
        {"CMBUserAddress", "地址", false},
        {"CMBInvoice", "发票号码", false},
        {"CMBSonghuoDate", "送货日期", false},
        {"CMBSellMan", "销售人员", false},
        {"CMBMemos", "备注", false},
        {"CMBSelfCode", "商品编码", true},
        {"CMBAmount", "数量", true},
        {"CMBSalePrice", "单价", true},
        {"CMBGoodsState", "商品状态", false},
        {"CMBNotes", "说明", false},
        {"CMBFixOrderDate", "安装日期", false},
    });
}

// A required field must be both ticked and given a column that is not blank; optional fields are
// not looked at.
bool SalesImport::hasRequiredColumns(const QList<ImportField>& fields)
{
    for (const ImportField& f : fields)
        if (f.required && (!f.ticked || f.column.trimmed().isEmpty()))
            return false;
    return true;
}

// The conditions are pieces of SQL that begin with " and ", because prepare() appends them to a
// where clause; that is why its department query carries "where 1 = 1".
SalesImport::Scope SalesImport::Scope::ofLogin()
{
    Scope scope;
    scope.partners = PartnerScopeCondition(PartnerKinds::Stores);
    scope.departs = DepartScopeCondition();
    scope.sellMen = QStringLiteral(" and I_signed = 1") + DepartScopeCondition();
    // With role bit 2, a UserClass of 3 passes (3 & 2 = 2) and a UserClass of 1 does not. A
    // parameter other than 0 leaves the test out.
    if (GetSysParam(IgnoreRoleParam) == 0)
        scope.sellMen += QStringLiteral(" and UserClass & %1 = %1").arg(SalesPersonRole);
    return scope;
}

// Adds the keys missing from the file with empty values before the base class reads it. The file
// is written only when a key was added, and a failed write ends the load before the base is asked.
bool SalesImportFieldMapStore::load(QList<ImportField>& fields, QString* error)
{
    IniFile ini(SettingsFolder::file(QStringLiteral("SYS.INI")));
    ini.load();
    bool added = false;
    for (const ImportField& field : SalesImport::fields())
        if (!ini.hasKey(section(), field.key)) {
            ini.writeString(section(), field.key, QString());
            added = true;
        }
    if (added && !ini.save()) {
        if (error)
            *error = QStringLiteral("无法写入 %1").arg(ini.path());
        return false;
    }
    return IniFieldMapStore::load(fields, error);
}

// ---- the run ---------------------------------------------------------------

struct SalesImportSink::Pending
{
    // Empty when the row names no source number; such a document has one row.
    QString source;
    // write() saves the document at this row, so the other rows only report what happened there.
    int firstRow = 0;
    int lastRow = 0;
    // another document's row stands between two of its rows
    bool rowsStandApart = false;
    StockDocument doc;
    int problemRow = 0;  // the row of the reason it cannot be written
    QString problem;
    // of the current attempt of its part
    bool saved = false;
    // Set when the save steps turn the document down, as opposed to a problem found while its rows
    // were converted.
    bool refused = false;
    int key = 0;
    bool committed = false;  // its part is committed
};

namespace {
// Only fields in use count, so a source number field that is not in use leaves m_grouped false and
// gives each goods row a document of its own.
QStringList fieldKeysOf(const QList<ImportField>& fields)
{
    QStringList keys;
    for (const ImportField& f : fields)
        if (f.isUsed())
            keys << f.key;
    return keys;
}

// The line fields under the keys of the line import (its note key differs).
QList<ImportField> lineFieldsOf(const QList<ImportField>& fields)
{
    // Starts from the line import's own list and takes over only the column and the tick, so keys,
    // captions and order remain what that import expects.
    QList<ImportField> lines = LineImport::fields();
    for (ImportField& line : lines) {
        const QString key = line.key == LineImport::NoteKey ? LineNoteKey : line.key;
        for (const ImportField& f : fields)
            if (f.key == key) {
                line.column = f.column;
                line.ticked = f.ticked;
            }
    }
    return lines;
}

QString sourceText(const QString& source)
{
    return source.isEmpty() ? QString() : QStringLiteral("原单号“%1”：").arg(source);
}
} // namespace

SalesImportSink::SalesImportSink(SalesStepSettings settings, SalesImport::Scope scope, int storeId,
                                 const SpreadsheetReader& sheet, const QList<ImportField>& fields, int firstRow,
                                 int lastRow)
    : m_settings(std::move(settings)),
      m_scope(std::move(scope)),
      m_storeId(storeId),
      m_grouped(fieldKeysOf(fields).contains(SalesImport::SourceKey)),
      m_lines(SalesIssueLines(), sheet, lineFieldsOf(fields), firstRow, lastRow)
{
}

SalesImportSink::~SalesImportSink() = default;

// Clears what an earlier run left and then loads the look-ups. The loads are chained, so the first
// that fails ends the chain and its error is the one reported.
bool SalesImportSink::prepare(QSqlDatabase db, QString* error)
{
    m_steps = std::make_unique<SalesSteps>(db, m_settings);
    m_docs.clear();
    m_docOfSource.clear();
    m_docOfRow.clear();
    // No document has this index, so the first row never seems to follow a row of its own
    // document.
    m_docOfLastRow = -1;
    m_reachedRows.clear();
    m_lengths.clear();
    for (const HeaderText& text : HeaderTexts)
        m_lengths.insert(QLatin1String(text.column),
                         ColumnMaxLength(db, QStringLiteral("StoreGoodsInOut"), QLatin1String(text.column)));
    m_lengths.insert(QStringLiteral("Note"), ColumnMaxLength(db, QStringLiteral("StoreGoodsInOut"), QStringLiteral("Note")));
    return m_lines.prepare(db, error)
           && m_partners.load(db,
                              QStringLiteral("select ClientName, ClientID, ClientCode from ClientInfo "
                                             "where LeixingFlag = 1")
                                  + m_scope.partners,
                              error)
           && m_departs.load(db,
                             QStringLiteral("select DepartName, DepartID, DepartCode from Department where 1 = 1")
                                 + m_scope.departs,
                             error)
           && m_sellMen.load(db, error, m_scope.sellMen);
}

// 0 stands for not found, which is what header() tests for; the look-up then supplies the reason.
int SalesImportSink::idOf(const ImportLookup& lookup, const QString& text, QString* reason)
{
    QVariant id;
    return lookup.keyOf(text, &id, reason) ? id.toInt() : 0;
}

// Fills all but the lines, from the first row of the document alone; header cells in its later
// rows are not read. It stops at the first problem, so a document carries one reason.
bool SalesImportSink::header(const ImportRow& row, Pending& pending, QString* reason) const
{
    StockDocument& doc = pending.doc;
    doc.storeId = m_storeId;
    // An empty cell is no error here: the value is left invalid and the caller decides. The sale
    // date must be valid, while delivery and installation may be missing.
    auto dateOf = [&row, reason](const QString& key, const QString& caption, QDateTime* value) {
        QVariant cell;
        if (!ImportDateTime(row.value(key), &cell)) {
            *reason = QStringLiteral("%1“%2”不正确").arg(caption, row.text(key));
            return false;
        }
        *value = cell.toDateTime();
        return true;
    };
    if (!dateOf(SalesImport::DateKey, QStringLiteral("销售日期"), &doc.date))
        return false;
    if (!doc.date.isValid()) {
        *reason = QStringLiteral("销售日期为空");
        return false;
    }
    const QString partner = row.text(SalesImport::PartnerKey);
    if (partner.isEmpty()) {
        *reason = QStringLiteral("门店为空");
        return false;
    }
    doc.clientId = idOf(m_partners, partner, reason);
    if (doc.clientId == 0)
        return false;
    // An empty cell leaves the department unset, but a text that the look-up cannot resolve
    // refuses the document. The salesperson below is treated the same way.
    if (const QString depart = row.text(SalesImport::DepartKey); !depart.isEmpty()) {
        doc.departId = idOf(m_departs, depart, reason);
        if (doc.departId == 0)
            return false;
    }
    if (const QString sellMan = row.text(SalesImport::SellManKey); !sellMan.isEmpty()) {
        doc.sellMan = m_sellMen.codeOf(sellMan, reason);
        if (doc.sellMan.isEmpty())
            return false;
    }

    QStringList texts;
    for (const HeaderText& text : HeaderTexts) {
        const QString value = row.text(QLatin1String(text.key));
        // A length of 0 means no limit is known and the check is passed over. With a limit of 20,
        // a text of 20 characters passes and one of 21 refuses the document.
        const int length = m_lengths.value(QLatin1String(text.column));
        if (length > 0 && value.size() > length) {
            *reason = QStringLiteral("%1超过%2个字").arg(QString::fromUtf8(text.caption)).arg(length);
            return false;
        }
        texts << value;
    }
    doc.userName = texts[0];
    doc.userTele = texts[1];
    doc.userAddress = texts[2];
    doc.extra.insert(QStringLiteral("Invoice"), texts[3]);
    // the source number first, then the remark of the row
    QStringList note;
    // Source number "A12" and remark "urgent" give "A12 urgent"; an empty part adds no blank. The
    // length is checked on the joined text, so two parts that fit alone can still be too long
    // together.
    for (const QString& part : {pending.source, row.text(SalesImport::MemoKey)})
        if (!part.isEmpty())
            note << part;
    doc.note = note.join(QLatin1Char(' '));
    if (const int length = m_lengths.value(QStringLiteral("Note")); length > 0 && doc.note.size() > length) {
        *reason = QStringLiteral("备注超过%1个字").arg(length);
        return false;
    }

    QDateTime delivery, installation;
    if (!dateOf(SalesImport::DeliveryKey, QStringLiteral("送货日期"), &delivery)
        || !dateOf(SalesImport::InstallKey, QStringLiteral("安装日期"), &installation))
        return false;
    // The sheet has no ticks, so a date is what sets its bit: a delivery date alone gives
    // yfDelivery and no installation.
    doc.yewuFlag = (delivery.isValid() ? yfDelivery : 0) | (installation.isValid() ? yfInstallation : 0);
    doc.songhuoDate = delivery;
    doc.extra.insert(QStringLiteral("FixOrderDate"), installation.isValid() ? QVariant(installation) : QVariant());
    // The form's document() fills the same extra keys; the sheet has no field for these two, so
    // they go in as null.
    doc.extra.insert(QStringLiteral("SellMan2"), QVariant());
    doc.extra.insert(QStringLiteral("CustomID"), QVariant());
    return true;
}

// Adds one line to the pending document, or leaves the document unchanged and gives the reason.
bool SalesImportSink::line(const ImportRow& row, Pending& pending, QString* reason)
{
    // A copy, because the note cell is moved to the line import's key and the caller's row must
    // stay as it is.
    ImportRow lineRow = row;
    if (lineRow.cells.contains(LineNoteKey))
        lineRow.cells.insert(LineImport::NoteKey, lineRow.cells.take(LineNoteKey));
    QVariantMap record;
    if (!m_lines.convert(lineRow, &record, reason))
        return false;
    // The result may be dereferenced only because convert() has just succeeded for this same sheet
    // row.
    DocumentLine line = *m_lines.convertedLine(row.sheetRow);
    // the price as a money box takes it, without a sign: a stray "-" in a
    // sheet would save, unseen, a line that takes money off its document
    if (line.salePrice.isNegative()) {
        *reason = QStringLiteral("商品单价“%1”输入错误").arg(row.text(LineImport::PriceKey));
        return false;
    }
    const std::optional<GoodsLookup::Goods> goods = m_lines.goodsOf(line.selfCode);
    // Without a goods item the list price is 0.
    const Decimal4 listPrice = goods ? Decimal4::fromDouble(goods->salePrice) : Decimal4();
    line.extra.insert(QStringLiteral("OldSalePrice"), QVariant::fromValue(listPrice));
    const QString discount = PriceDiscount::discountText(listPrice.toString(), line.salePrice.toString());
    // A discount text that cannot be parsed is stored as 0.
    line.extra.insert(QStringLiteral("Discount"), QVariant::fromValue(Decimal4::parse(discount).value_or(Decimal4())));
    // 3 pieces at 12.50 give 37.50; write() later takes the received amount from the lines as a
    // whole.
    line.moneys = line.amount * line.salePrice;
    pending.doc.lines.append(line);
    return true;
}

// Returns true even for a bad row: one bad row refuses its whole document, so the problem is kept
// there and write() reports it. The record carries just the sheet row, by which write() finds the
// document again. Rows have to arrive in ascending order, since partMayBeginAt() searches m_docs
// by first row.
bool SalesImportSink::convert(const ImportRow& row, QVariantMap* record, QString* reason)
{
    Q_UNUSED(reason);
    record->insert(QStringLiteral("row"), row.sheetRow);
    // a row without a goods number is passed over
    if (row.text(LineImport::SelfCodeKey).isEmpty())
        return true;
    const QString source = m_grouped ? row.text(SalesImport::SourceKey) : QString();
    // A row without a source number gets -1 and so starts a new document, even right after another
    // such row.
    int index = source.isEmpty() ? -1 : m_docOfSource.value(source, -1);
    QString why;
    if (index < 0) {
        index = int(m_docs.size());
        auto pending = std::make_shared<Pending>();
        pending->source = source;
        pending->firstRow = row.sheetRow;
        // A document whose header fails is still added, so that its later rows find it and are not
        // taken for a new document.
        if (!header(row, *pending, &why)) {
            pending->problemRow = row.sheetRow;
            pending->problem = why;
        }
        m_docs.append(pending);
        if (!source.isEmpty())
            m_docOfSource.insert(source, index);
    }
    m_docOfRow.insert(row.sheetRow, index);
    // The reached rows derive from lastRow, which changes below, so partMayBeginAt() has to build
    // them anew.
    m_reachedRows.clear();
    Pending& pending = *m_docs[index];
    // With "A" in rows 2, 3 and 5 and "B" in row 4, row 5 finds B as the last document and marks A
    // as standing apart. Rows without a goods number returned earlier, so they do not separate a
    // document.
    if (index != m_docOfLastRow && pending.firstRow != row.sheetRow)
        pending.rowsStandApart = true;
    m_docOfLastRow = index;
    pending.lastRow = row.sheetRow;
    // After the first problem no further lines are converted, yet lastRow has already moved on, so
    // the document's extent stays right.
    if (pending.problem.isEmpty() && !line(row, pending, &why)) {
        pending.problemRow = row.sheetRow;
        pending.problem = why;
    }
    return true;
}

// Decides a document at one row and answers for its other rows from what was decided there. The
// decision falls at the first row, or at the problem row for a document that cannot be written.
ImportSink::Outcome SalesImportSink::write(QSqlDatabase db, const QVariantMap& record, QString* reason,
                                           QSqlError* error)
{
    const int row = record.value(QStringLiteral("row")).toInt();
    const auto index = m_docOfRow.constFind(row);
    if (index == m_docOfRow.cend())
        return Outcome::Passed;  // no goods number
    Pending& pending = *m_docs[*index];
    // the row that decides the document: what it decides stands once its part commits
    const auto decided = [&] {
        // Cleared first and set again by the commit, so a part that is rolled back leaves its
        // documents uncounted. The callback holds its own share of the document, which keeps it
        // alive until then.
        pending.committed = false;
        Transaction::afterCommit(db, QStringLiteral("SalesImport:%1").arg(*index),
                                 [doc = m_docs[*index]] { doc->committed = true; });
    };
    if (!pending.problem.isEmpty()) {
        // If rows 2 to 6 form a document whose row 5 is bad, row 5 is reported as skipped and the
        // other four are passed without a word.
        if (row != pending.problemRow)
            return Outcome::Passed;  // listed once, at the row of its reason
        decided();
        *reason = sourceText(pending.source) + pending.problem;
        return Outcome::Skipped;
    }
    // a later row of its document: saved with it at its first row (in this
    // part: the part holds every row of it), or refused with it
    if (row != pending.firstRow)
        return pending.saved ? Outcome::Written : Outcome::Passed;

    // The whole document at its first row: every row was converted before.
    decided();
    // A part may be tried again, so the results of an earlier attempt must not show through.
    pending.saved = false;
    pending.refused = false;
    pending.key = 0;
    // The sheet gives no received amount, so it is the total of the lines, the same value the form
    // falls back on.
    pending.doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(pending.doc.lines)));
    // the steps run on the connection they were made on, the run's
    const StepOutcome out = m_steps->save(pending.doc);
    switch (out.status) {
    case StepOutcome::Done:
        pending.saved = true;
        pending.key = out.key;
        return Outcome::Written;
    case StepOutcome::Refused:
        // A refusal concerns this document alone and is reported as a skipped row, not as an
        // error.
        pending.refused = true;
        *reason = sourceText(pending.source) + out.message;
        return Outcome::Skipped;
    case StepOutcome::Failed:
        // A failure may come with a message and no database error; one is then made from the
        // message, so that the caller gets a valid error.
        break;
    }
    *error = out.error.isValid() ? out.error
                                 : QSqlError(out.message, QString(), QSqlError::TransactionError);
    return Outcome::Failed;
}

// Counts documents, not rows. One that was neither saved nor turned down, for instance because its
// save failed, appears in neither figure.
SalesImport::Counts SalesImportSink::countsOf(bool committedOnly) const
{
    SalesImport::Counts counts;
    for (const auto& pending : m_docs) {
        if (committedOnly && !pending->committed)
            continue;
        if (pending->saved)
            ++counts.written;
        else if (pending->refused || !pending->problem.isEmpty())
            ++counts.refused;
    }
    return counts;
}

SalesImport::Counts SalesImportSink::counts() const
{
    return countsOf(true);
}

QList<int> SalesImportSink::writtenKeys() const
{
    QList<int> keys;
    // Saved alone is not enough: the key may belong to a part that was rolled back.
    for (const auto& pending : m_docs)
        if (pending->saved && pending->committed)
            keys << pending->key;
    return keys;
}

// The unit is rows, not documents; partMayBeginAt() derives its own bound of 1000 from it.
int SalesImportSink::recordsPerTransaction() const
{
    return 500;
}

// A part may begin at a row when no document begun earlier has rows at or after it. With A in rows
// 2 and 5, B in row 4 and C from row 6, row 5 is refused because A reaches it, and row 6 is
// allowed because A and B end at 5. A refusal text is set only when waiting longer is no longer
// accepted.
bool SalesImportSink::partMayBeginAt(const QVariantMap& record, qsizetype recordsInPart, QString* refusal) const
{
    // convert() empties the list, so differing sizes mean it has to be built again.
    if (m_reachedRows.size() != m_docs.size()) {
        m_reachedRows.clear();
        // A running maximum: last rows 5, 4 and 9 become 5, 5 and 9. The values never fall, which
        // the binary search further down requires.
        int reached = 0;
        for (const auto& pending : m_docs)
            m_reachedRows.append(reached = std::max(reached, pending->lastRow));
    }
    // the documents begun before the row (m_docs is in the order of first rows)
    const int row = record.value(QStringLiteral("row")).toInt();
    const auto begun = std::lower_bound(m_docs.cbegin(), m_docs.cend(), row,
                                        [](const auto& pending, int r) { return pending->firstRow < r; });
    const qsizetype begunCount = begun - m_docs.cbegin();
    if (begunCount == 0 || m_reachedRows[begunCount - 1] < row)
        return true;
    // A part holds the balance rows of every goods item it sells until it
    // commits, and another station's sale of one waits for it: past twice
    // its length it may grow only while one document of consecutive rows
    // alone holds it open (that document is saved in one step anyway).  The
    // first document begun that still has rows to come decides: every other
    // one still open began after it, among its rows, so when its rows are
    // consecutive it is alone.
    if (recordsInPart < 2 * recordsPerTransaction())
        return false;
    // The first entry that reaches the row belongs to a document that itself has a row there or
    // later, since the maximum rises to that value at it. The search always finds one, because the
    // test above has shown that the last begun entry reaches the row.
    const auto open = std::lower_bound(m_reachedRows.cbegin(), m_reachedRows.cbegin() + begunCount, row);
    const Pending& holding = *m_docs[open - m_reachedRows.cbegin()];
    // For consecutive rows the refusal stays empty, and the part goes on growing until the
    // document ends.
    if (holding.rowsStandApart)
        *refusal = QStringLiteral("第%1行和第%2行的原单号“%3”相隔太远：同一单据的行须相邻或相近，请按原单号排序后再导入。")
                       .arg(holding.firstRow)
                       .arg(holding.lastRow)
                       .arg(holding.source);
    return false;
}

// Collects the documents that write() will save in this part and locks their balances in one call.
// Each is taken at its first row, so it appears once; a document with a problem is left out
// because it is never saved.
bool SalesImportSink::beginPart(QSqlDatabase db, const QList<QVariantMap>& records, QSqlError* error)
{
    Q_UNUSED(db);  // the steps run on the connection they were made on, the run's
    QList<StockDocument> docs;
    for (const QVariantMap& record : records) {
        const int row = record.value(QStringLiteral("row")).toInt();
        const auto index = m_docOfRow.constFind(row);
        if (index == m_docOfRow.cend())
            continue;
        const Pending& pending = *m_docs[*index];
        if (row == pending.firstRow && pending.problem.isEmpty())
            docs.append(pending.doc);
    }
    return m_steps->service().lockBalances(docs, *error);
}

namespace {
// The file as the marks name it: its absolute path, however it was typed.
QString markedPath(const QString& path)
{
    // keepRunMark() and unfinishedRun() must both go through here, or a mark written under one
    // spelling of the path would not be found under another.
    return QFileInfo(path).absoluteFilePath();
}
} // namespace

// Without this call m_markPath stays empty and partWritten() records nothing. The new token gives
// the run a row of its own, even when the same sheet was imported before.
void SalesImportSink::keepRunMark(const QString& path, const QString& sheet)
{
    m_markPath = markedPath(path);
    m_markSheet = sheet;
    m_runToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool SalesImportSink::partWritten(QSqlDatabase db, int nextRow, QSqlError* error)
{
    if (m_markPath.isEmpty())
        return true;
    QSqlQuery q(db);
    // The first part inserts the mark and later parts update it through the token, changing the
    // next row and the finished flag only. A next row of 502 leaves the run unfinished; 0 marks it
    // finished.
    return ExecBound(q,
                     QStringLiteral("insert into SalesImportRun (RunToken, SheetPath, SheetName, NextRow, Finished, "
                                    "InputMan) values (?::uuid, ?, ?, ?, ?, ?) on conflict (RunToken) do update "
                                    "set NextRow = excluded.NextRow, Finished = excluded.Finished"),
                     {m_runToken, m_markPath, m_markSheet, nextRow, nextRow == 0,
                      NullableText(m_settings.document.operatorId)},
                     error);
}

// The newest run of the sheet alone decides: if it is finished, an older unfinished one is not
// offered. A failed read is answered like a missing mark.
std::optional<ImportRunMark> SalesImport::unfinishedRun(QSqlDatabase db, const QString& path, const QString& sheet)
{
    QSqlQuery q(db);
    QSqlError error;
    if (!ExecBound(q,
                   QStringLiteral("select NextRow, StartedAt, Finished from SalesImportRun "
                                  "where SheetPath = ? and SheetName = ? order by RunID desc limit 1"),
                   {markedPath(path), sheet}, error)) {
        // no mark read: the dialog opens at its first row, as it always did
        LogIgnoredError(error, QStringLiteral("SalesImport::unfinishedRun"), path);
        return std::nullopt;
    }
    if (!q.next() || q.value(2).toBool())
        return std::nullopt;
    return ImportRunMark{q.value(0).toInt(), q.value(1).toDateTime()};
}

bool SalesImportSink::finish(QSqlDatabase db, ImportResult& result, QSqlError* error)
{
    Q_UNUSED(db);
    Q_UNUSED(error);
    // inside the last part's transaction: its documents count before it commits
    const SalesImport::Counts c = countsOf(false);
    // The figure is documents, not sheet rows.
    result.imported = c.written;
    result.summary = QStringLiteral("导入完成：导入销售单 %1 张，未导入 %2 张。").arg(c.written).arg(c.refused);
    return true;
}

// Makes a sink for one run and hands it to RunImport(). It does not call keepRunMark(), so a run
// started here leaves no mark.
ImportResult ImportSalesDocuments(QSqlDatabase db, const SalesStepSettings& settings, const SalesImport::Scope& scope,
                                  int storeId, const SpreadsheetReader& sheet, const QList<ImportField>& fields,
                                  int firstRow, int lastRow, const std::function<void(int done, int total)>& progress,
                                  SalesImport::Counts* counts)
{
    SalesImportSink sink(settings, scope, storeId, sheet, fields, firstRow, lastRow);
    const ImportResult result = RunImport(db, sheet, fields, firstRow, lastRow, sink, progress);
    // The caller may pass null. A failed run gives zero counts; otherwise the counts cover
    // committed documents.
    if (counts)
        *counts = result.failed ? SalesImport::Counts{} : sink.counts();
    return result;
}
