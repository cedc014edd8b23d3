/*
 * Loads service orders from FixRepInfo and writes them, their staff, and the steps, tracking notes
 * and material requests that hang off them. Orders travel as a map of column values: load fills it
 * together with a version text, and save turns it into the 52 parameters of a database procedure.
 * Writes run as a lambda inside RunStep, which first locks the order or row where one must still
 * be unchanged, and returns false to end the step, with a refusal in the outcome if the user is to
 * be told why. A save is accepted only if the version read at load still matches, so load must
 * come before save with the same variant. The connection, operator and terminal held by the
 * service are shared by its methods and stamped into the rows and logs they write.
 */
#include "service/ServiceOrderService.h"

#include "core/Common.h"
#include "core/DecimalText.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "platform/decimal/ExactDecimal.h"
#include "service/ServiceMoney.h"
#include "warehouse/StockDocument.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {
// The enumerators' numeric values index the cast-type table in procedureSql, so their order has to
// stay in step with integer, varchar, timestamp, numeric there.
enum Kind { Int, Text, Date, Money };

// One parameter of the save procedures. Its number is not stored: it is the index in Positions()
// plus one.
struct Position
{
    QString column;  // the order's column; the positions after 45 name what they carry
    Kind kind;
};

// The save procedures' positions 1 to 52, in order.
const QList<Position>& Positions()
{
    // Entry i is bound as :p(i+1), so FixType at index 2 is :p3 and PaidanMan at index 25 is :p26.
    // Inserting or moving an entry renumbers those after it, which would break both the
    // procedures' signatures and the fixed numbers 26 and 46 to 52 that procedureValues writes.
    static const QList<Position> positions = {
    {QStringLiteral("FixNum"), Int},
    {QStringLiteral("FixCode"), Text},
    {QStringLiteral("FixType"), Int},
    {QStringLiteral("ServiceType"), Int},
    {QStringLiteral("FixDate"), Date},
    {QStringLiteral("ZDMan"), Text},
    {QStringLiteral("UserType"), Text},
    {QStringLiteral("UserName"), Text},
    {QStringLiteral("UserTele"), Text},
    {QStringLiteral("MobilePhone"), Text},
    {QStringLiteral("UserAddress"), Text},
    {QStringLiteral("DepartID"), Int},
    {QStringLiteral("SPModel"), Text},
    {QStringLiteral("SPnumber"), Int},
    {QStringLiteral("GoodCode"), Text},
    {QStringLiteral("BuyDate"), Date},
    {QStringLiteral("BuyStore"), Text},
    {QStringLiteral("BaoxiuDate"), Date},
    {QStringLiteral("BaoxiuCode"), Text},
    {QStringLiteral("FapiaoCode"), Text},
    {QStringLiteral("DanjuCode"), Text},
    {QStringLiteral("InitGuzhang"), Text},
    {QStringLiteral("InfoCome"), Text},
    {QStringLiteral("DayueQixian"), Text},
    {QStringLiteral("QixianDate"), Date},
    {QStringLiteral("PaidanMan"), Text},
    {QStringLiteral("PaidanDate"), Date},
    {QStringLiteral("Chulifangan"), Text},
    {QStringLiteral("FenxiResult"), Text},
    {QStringLiteral("FanganClass"), Int},
    {QStringLiteral("DJMoneys"), Money},
    {QStringLiteral("BaoneiClFee"), Money},
    {QStringLiteral("BaoWaiClFee"), Money},
    {QStringLiteral("BaoneiCL"), Text},
    {QStringLiteral("BaowaiCL"), Text},
    {QStringLiteral("FixTc"), Money},
    {QStringLiteral("ShangMenTc"), Money},
    {QStringLiteral("CailiaoTc"), Money},
    {QStringLiteral("OntherTc"), Money},
    {QStringLiteral("ChaoqiInfo"), Text},
    {QStringLiteral("ChaoqiDate"), Date},
    {QStringLiteral("WangongDate"), Date},
    {QStringLiteral("JiaodanFlag"), Int},
    {QStringLiteral("TishiDay"), Int},
    {QStringLiteral("Note"), Text},
    {QStringLiteral("Spare1"), Text},
    {QStringLiteral("Spare2"), Text},
    {QStringLiteral("Spare3"), Text},
    {QStringLiteral("Operator"), Text},
    {QStringLiteral("Terminal"), Text},
    {QStringLiteral("StaffNames"), Text},
    {QStringLiteral("FirstStaff"), Text}};
    // The list is built once, on the first call, and handed out by reference, so holding a
    // reference to an entry, as the loops below do, is fine for the whole run.
    return positions;
}

// Both bounds count from one, hence the at(p - 1) in the loops that use them. FixNum and FixCode
// at 1 and 2 identify the order rather than describe it, so they stay out of the version and are
// filled separately in procedureValues.
constexpr int FirstWritten = 3;  // positions 3..45 are the order's columns
constexpr int LastWritten = 45;

// Names the columns that an installation order's version text leaves out. They are still bound as
// parameters; the effect is only that another writer's change to, say, FapiaoCode does not refuse
// an installation save, while it does refuse an after-sales one.
bool leftByVariant(const QString& column, ServiceOrderVariant variant)
{
    static const QStringList kept = {QStringLiteral("FapiaoCode"), QStringLiteral("Chulifangan"),
                                     QStringLiteral("FenxiResult")};
    return variant == ServiceOrderVariant::Installation && kept.contains(column);
}

// What another writer may not change under an open form: the columns the
// variant's save writes and the staff.  Money the receipts book, the
// follow-up, the quality and the check are not among them.
QString versionSql(ServiceOrderVariant variant)
{
    QStringList columns;
    for (int p = FirstWritten; p <= LastWritten; ++p) {
        const QString& c = Positions().at(p - 1).column;
        if (!leftByVariant(c, variant))
            columns << c;
    }
    // The staff become one text in FwNum order, such as "A:2,B:" for a second person without
    // hours. Without the coalesce a missing FuwuFee would make the whole piece null and string_agg
    // would skip that person, hiding a change of staff. The subquery refers to the outer row as
    // FixRepInfo, so a statement using this text must not give that table an alias.
    columns << QStringLiteral("(select string_agg(s.C_code || ':' || coalesce(s.FuwuFee::text, ''), ',' "
                              "order by s.FwNum) from FixRepInfo_Penson s where s.FixNum = FixRepInfo.FixNum)");
    return ColumnsVersionSql(columns);
}

// Builds the call for all 52 positions. The two variants differ only in the procedure's name, so
// both procedures must accept the same parameter list and return FixNum and FixCode.
QString procedureSql(ServiceOrderVariant variant)
{
    QStringList args;
    for (int p = 1; p <= Positions().size(); ++p) {
        static const char* const types[] = {"integer", "varchar", "timestamp", "numeric"};
        // Each placeholder is cast explicitly because bound() sends NULLs and money as text, and
        // the server needs the real type to match the procedure. Position 31 is Money, index 3,
        // and so becomes cast(:p31 as numeric).
        args << QStringLiteral("cast(:p%1 as %2)").arg(p).arg(QLatin1String(types[Positions().at(p - 1).kind]));
    }
    return QStringLiteral("select FixNum, FixCode from %1(%2)")
        .arg(variant == ServiceOrderVariant::Installation ? QStringLiteral("P_FixRepInfoSave_AZ")
                                                          : QStringLiteral("P_FixRepInfoSave"),
             args.join(QStringLiteral(", ")));
}

QVariant bound(const QVariant& v, Kind kind)
{
    // An absent column and a null one are treated alike here. Dates and money also get the text
    // NULL; the cast in procedureSql gives it the right type.
    if (v.isNull() || !v.isValid())
        return kind == Int ? NullInt() : NullText();
    switch (kind) {
    case Int:
        return v.toInt();
    case Date:
        return NaiveTime(v.toDateTime());
    // Money is passed on as text and turned into numeric by the server, so it never goes through a
    // binary double that could change its last digits.
    case Money:
        return NullableText(v.toString());
    case Text:
        break;
    }
    return TypedText(v.toString());
}

// The fees an order carries, with the labels its forms show.
const QList<std::pair<QString, QString>>& FeeColumns()
{
    // The order of this list is the order of checking in ServiceOrderMoneyRefusal: when several
    // amounts are wrong, the one listed first is the one reported.
    static const QList<std::pair<QString, QString>> fees = {
        {QStringLiteral("DJMoneys"), QStringLiteral("总收费用")},   {QStringLiteral("BaoneiClFee"), QStringLiteral("免材料费")},
        {QStringLiteral("BaoWaiClFee"), QStringLiteral("收材料费")}, {QStringLiteral("FixTc"), QStringLiteral("服务提成")},
        {QStringLiteral("CailiaoTc"), QStringLiteral("材料提成")},  {QStringLiteral("ShangMenTc"), QStringLiteral("上门补贴")},
        {QStringLiteral("OntherTc"), QStringLiteral("其他提成")}};
    return fees;
}

// The refusal of one amount named `label`: blank passes (stored as none).
QString amountRefusal(const QString& text, const QString& label)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Parsing exactly, rather than as a double, judges the same digits that are later sent to the
    // server. Text such as "12a" is refused as wrong input, "-5" as negative, while "0" passes
    // because only values below zero are refused.
    const std::optional<ExactDecimal> v = ExactDecimal::parse(t);
    if (!v)
        return label + QStringLiteral("输入有误！");
    if (*v < ExactDecimal())
        return label + QStringLiteral("不能为负数！");
    return {};
}

const QString ByOrder = QStringLiteral("FixNum = :key");
const QString FailedText = QStringLiteral("保存出错, 请检查原因！");
const QDateTime NoDateBefore(QDate(1901, 1, 2), QTime(0, 0));
} // namespace

// Turns date-times before 2 January 1901 into a null QDateTime, so stored placeholder dates read
// as "no date" everywhere after. 1900-01-01 00:00 becomes null, 1901-01-02 00:00 is kept. Values
// of another type, a plain QDate included, pass through unchanged.
QVariant ServiceDateValue(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime && v.toDateTime() < NoDateBefore)
        return QVariant(QMetaType(QMetaType::QDateTime));
    return v;
}

// Column names are looked up in lower case, since the server returns unquoted names in lower case
// while callers write them mixed. A column that is not in the map gives an invalid QVariant, which
// createBatch tells apart from a column that is present but null.
QVariant ServiceOrder::value(const QString& column) const
{
    return columns.value(column.toLower());
}

// Replaces the value under the lower-case name. The members fixNum and fixCode are not kept in
// step with the map, so whoever changes one has to set the other too, as save does.
void ServiceOrder::setValue(const QString& column, const QVariant& v)
{
    columns.insert(column.toLower(), v);
}

// Tells whether a column carries a value. Empty text and zero count as present; a null, a missing
// column or an invalid date-time does not, which is why dates have to pass through
// ServiceDateValue before this is asked.
bool ServiceOrder::has(const QString& column) const
{
    const QVariant v = value(column);
    if (v.isNull() || !v.isValid())
        return false;
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().isValid() : true;
}

// Derives the order's progress from its dates alone instead of a stored status. The flags add up,
// so an order that is completed and checked carries both, and clearing a date, as an uncheck does
// with CheckDate, takes its flag away again.
int ServiceOrder::states() const
{
    static const QList<QPair<const char*, int>> byDate = {
        {"FixDate", svEntered},        {"PaidanDate", svDispatched},   {"WtDate", svSubcontracted},
        {"WangongDate", svCompleted},  {"CheckDate", svChecked},       {"PrintDate", svPrinted},
        {"HuifangDate", svFollowedUp}, {"ZhiliangDate", svQualityChecked}, {"SYDate", svSettled},
        {"WtSYDate", svSubcontractSettled}, {"EndFuwuDate", svRepeatHandled}};
    // An order that has a key counts as entered even if its FixDate is empty.
    int out = fixNum > 0 ? svEntered : 0;
    for (const auto& [column, state] : byDate)
        if (has(QLatin1String(column)))
            out |= state;
    return out;
}

// Tells whether the next repeat service falls within the given number of days. With TishiDay 30,
// completion on 1 June and today 20 June, daysTo gives -19 and the sum is 11 days left: due for
// days 15, not for days 10. An overdue order gives a negative sum and so is also due.
bool ServiceOrder::isDueForRepeat(int days, const QDate& today) const
{
    const int remind = value(QStringLiteral("TishiDay")).toInt();
    if (remind <= 0 || !has(QStringLiteral("WangongDate")))
        return false;
    // Once a repeat has been handled, the interval counts from that date instead of the
    // completion, so markRepeatHandled starts a new round.
    const QString last = has(QStringLiteral("EndFuwuDate")) ? QStringLiteral("EndFuwuDate") : QStringLiteral("WangongDate");
    return today.daysTo(value(last).toDateTime().date()) + remind <= days;
}

// Decides whether an order is closed to changes under the configured lock mode: 0 locks once
// checked, 1 once handed in, 2 only when both hold, and another number locks nothing. The check
// date must already be cleaned by ServiceDateValue, because here a date that is not null counts as
// checked.
bool ServiceOrder::isLocked(int mode, const QVariant& checkDate, int handInFlag)
{
    const bool checked = !checkDate.isNull() && checkDate.isValid();
    switch (mode) {
    case 0:
        return checked;
    case 1:
        return handInFlag > 0;
    case 2:
        return checked && handInFlag > 0;
    default:
        return false;
    }
}

// Returns the first refusal found, fees before staff hours, or an empty text if all amounts pass.
// The field pointer may be null; it is written only when something is refused. Both save and
// createBatch call this before opening their step, so bad input costs no database work.
QString ServiceOrderMoneyRefusal(const ServiceOrder& order, QString* field)
{
    for (const auto& [column, label] : FeeColumns()) {
        const QVariant v = order.value(column);
        const QString refusal = v.isNull() || !v.isValid() ? QString() : amountRefusal(v.toString(), label);
        if (!refusal.isEmpty()) {
            if (field)
                *field = column;
            return refusal;
        }
    }
    for (const ServiceStaff& s : order.staff) {
        const QString refusal = amountRefusal(s.hours, QStringLiteral("服务人员") + s.name.trimmed() + QStringLiteral("的工时"));
        if (!refusal.isEmpty()) {
            // The same field name is reported for whichever staff row is wrong; the person is
            // named only in the refusal text.
            if (field)
                *field = QStringLiteral("FuwuFee");
            return refusal;
        }
    }
    return {};
}

ServiceOrderService::ServiceOrderService(QSqlDatabase db, QString operatorId, QString terminal)
    : m_db(std::move(db)), m_operator(std::move(operatorId)), m_terminal(std::move(terminal))
{
}

// Reads one order with its staff. False means either a failure or an order that does not exist; in
// the second case error is left untouched, so the caller can tell them apart. The caller's order
// is replaced only at the very end, so a failed load leaves it as it was.
bool ServiceOrderService::load(int fixNum, ServiceOrderVariant variant, ServiceOrder& order, QSqlError* error)
{
    QSqlError failure;
    // The version is selected in the same statement as the columns, so it describes exactly the
    // values shown. Asking for it in a second query could pick up someone else's later change and
    // let a save overwrite it.
    QSqlQuery* q = CachedStatement(
        m_db, QStringLiteral("select FixRepInfo.*, %1 as sv_version from FixRepInfo where FixNum = :key")
                  .arg(versionSql(variant)),
        &failure);
    if (!q)
        return Failed(error, failure);
    // money as its exact text
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    BindValue(*q, QStringLiteral(":key"), fixNum);
    if (!q->exec())
        return Failed(error, q->lastError());
    if (!q->next()) {
        q->finish();
        return false;
    }
    ServiceOrder read;
    const QSqlRecord r = q->record();
    for (int i = 0; i < r.count(); ++i) {
        read.columns.insert(r.fieldName(i).toLower(), ServiceDateValue(q->value(i)));
    }
    // The statement is shared through the cache, so it is finished once its row has been copied,
    // and does not hold an open result until its next use.
    q->finish();
    // The version is taken out of the map so that it does not stay behind as if it were a column
    // of the order.
    read.version = read.columns.take(QStringLiteral("sv_version")).toString();
    read.fixNum = read.value(QStringLiteral("FixNum")).toInt();
    read.fixCode = read.value(QStringLiteral("FixCode")).toString();

    // The staff are read after the version. If codes or hours change in between, the order keeps
    // the older version and the save is refused instead of missing the change. The left join keeps
    // a person whose code no longer has a DepartPeson row, with an empty name.
    QSqlQuery* s = RunCached(m_db,
                             QStringLiteral("select a.FwNum, a.C_code, b.C_name, a.FuwuFee::text, b.C_addtel from FixRepInfo_Penson a "
                                            "left join DepartPeson b on b.C_code = a.C_code "
                                            "where a.FixNum = :key order by a.FwNum"),
                             {{QStringLiteral(":key"), fixNum}}, &failure);
    if (!s)
        return Failed(error, failure);
    // The members are filled by position in ServiceStaff, not in the order of the select list:
    // code, name and hours first, then FwNum from column 0, then C_addtel.
    while (s->next())
        read.staff << ServiceStaff{s->value(1).toString(), s->value(2).toString(), s->value(3).toString(),
                                   s->value(0).toInt(), s->value(4).toString()};
    order = read;
    return true;
}

// Builds the bindings for procedureSql, one for each of the 52 placeholders. The general loop runs
// first and the special positions are written over it afterwards; the order matters for :p26,
// which the loop has already filled from the order's own PaidanMan.
QVariantMap ServiceOrderService::procedureValues(const ServiceOrder& order, const QStringList& staffNames,
                                                 const QStringList& staffCodes) const
{
    QVariantMap values;
    for (int p = FirstWritten; p <= LastWritten; ++p) {
        const Position& pos = Positions().at(p - 1);
        values.insert(QStringLiteral(":p%1").arg(p), bound(order.value(pos.column), pos.kind));
    }
    // Any key of zero or less means a new order. It is sent as -1 with an empty code, and the
    // procedure's result row then supplies the real key and code.
    const bool isNew = order.fixNum <= 0;
    values.insert(QStringLiteral(":p1"), isNew ? -1 : order.fixNum);
    values.insert(QStringLiteral(":p2"), isNew ? QString() : order.fixCode);
    for (int p = 46; p <= 48; ++p)
        values.insert(QStringLiteral(":p%1").arg(p), NullText());
    // the dispatcher is the operator who enters the dispatch date
    values.insert(QStringLiteral(":p26"), order.has(QStringLiteral("PaidanDate")) ? QVariant(m_operator) : NullText());
    values.insert(QStringLiteral(":p49"), m_operator);
    values.insert(QStringLiteral(":p50"), m_terminal);
    // The joined names, such as "A B" for two people, are sent only for an existing order; a new
    // one sends empty text here. The first staff code below is sent in both cases.
    values.insert(QStringLiteral(":p51"), isNew ? QString() : staffNames.join(QLatin1Char(' ')).trimmed());
    values.insert(QStringLiteral(":p52"), staffCodes.isEmpty() ? QString() : staffCodes.first());
    return values;
}

// Creates count orders from one template, all inside a single step. The list of created orders
// holds only key and code, and is handed over only when the step is done, so a caller never sees
// orders of a batch that failed.
StepOutcome ServiceOrderService::createBatch(const ServiceOrder& order, int count, QList<ServiceOrder>* created)
{
    QString field;
    if (const QString refusal = ServiceOrderMoneyRefusal(order, &field); !refusal.isEmpty())
        return StepOutcome::refused(refusal, field);
    // The key and code are cleared on a copy, so a template that was itself loaded from an
    // existing order produces new orders instead of saving over that one.
    ServiceOrder fresh = order;
    fresh.fixNum = -1;
    fresh.fixCode.clear();
    QVariantMap values = procedureValues(fresh, {}, {});
    // the columns the batch form does not have: empty text, else NULL (the
    // dispatcher stays NULL: there is no dispatch)
    for (int p = FirstWritten; p <= LastWritten; ++p) {
        const Position& pos = Positions().at(p - 1);
        // The test is isValid, not isNull: only text columns entirely absent from the template
        // become empty text, while one that is present but null stays NULL.
        if (pos.kind == Text && !order.value(pos.column).isValid() && pos.column != QLatin1String("PaidanMan"))
            values.insert(QStringLiteral(":p%1").arg(p), QString());
    }
    QList<ServiceOrder> made;
    const StepOutcome out = RunStep(m_db, QStringLiteral("批量开单失败，没有生成服务单！"), [&](StepOutcome& o, QSqlError& error) {
        // Emptied inside the lambda, so the list holds just the orders of the current run of the
        // step.
        made.clear();
        for (int i = 0; i < count; ++i) {
            // The same bindings serve each round, because the key is -1 every time and the
            // procedure answers with a different order's key and code.
            QSqlQuery* q = RunCached(m_db, procedureSql(ServiceOrderVariant::AfterSales), values, &error);
            if (!q || !q->next())
                return false;
            ServiceOrder one;
            one.fixNum = q->value(0).toInt();
            one.fixCode = q->value(1).toString();
            q->finish();
            made << one;
        }
        // The outcome names the first order of the batch. With a count of zero nothing is created
        // and the step still succeeds, with key 0 and an empty number.
        o.key = made.isEmpty() ? 0 : made.first().fixNum;
        o.number = made.isEmpty() ? QString() : made.first().fixCode;
        return true;
    });
    if (out.done() && created)
        *created = made;
    return out;
}

// Saves a new or changed order and replaces its staff. The version compared is the one in loaded,
// not the one in order, so after a successful save the caller has to pass the saved state as
// loaded next time, or its own change will look like someone else's. The order is updated only if
// the step is done.
StepOutcome ServiceOrderService::save(ServiceOrder& order, ServiceOrderVariant variant, const ServiceOrder& loaded)
{
    QString field;
    if (const QString refusal = ServiceOrderMoneyRefusal(order, &field); !refusal.isEmpty())
        return StepOutcome::refused(refusal, field);
    const bool isNew = order.fixNum <= 0;
    QStringList names;
    QStringList codes;
    QVariantList hours;
    // The three lists run in parallel, one entry per person, and are later unnested together by
    // index, so an entry must be added to all of them or to none.
    for (const ServiceStaff& s : order.staff) {
        names << TypedText(s.name);
        codes << TypedText(s.code);
        // an empty hours cell counts 0
        hours << (TypedText(s.hours).isEmpty() ? QStringLiteral("0") : TypedText(s.hours));
    }
    const QVariantMap values = procedureValues(order, names, codes);

    // This must be the same text that load used: with another variant the column set differs and
    // an untouched row would look changed.
    const QString version = versionSql(variant);
    int fixNum = 0;
    QString fixCode;
    const StepOutcome out = RunStep(m_db, FailedText, [&](StepOutcome& o, QSqlError& error) {
        if (!isNew) {
            LockedVersion row;
            // The row is locked before its version is compared, so nobody can alter it between the
            // comparison and the procedure call. A new order has no row yet and skips this.
            if (!LockRowVersion(m_db, QStringLiteral("FixRepInfo"), ByOrder, {{QStringLiteral(":key"), order.fixNum}}, row,
                                error, version))
                return false;
            // A row deleted meanwhile gets the same answer as a changed one. Setting the refusal
            // before returning false is what gives the user this text instead of the general
            // failure message.
            if (!row.found || row.changedSince(loaded.version)) {
                o = StepOutcome::refused(RecordChangedText);
                return false;
            }
        }
        QSqlQuery* q = RunCached(m_db, procedureSql(variant), values, &error);
        if (!q)
            return false;
        if (!q->next())
            return false;
        fixNum = q->value(0).toInt();
        fixCode = q->value(1).toString();
        q->finish();
        const QVariantMap key = {{QStringLiteral(":key"), fixNum}};
        // The staff are deleted and written anew rather than compared row by row. The key comes
        // from the procedure's result, since a new order has no key of its own before that.
        if (!RunCached(m_db, QStringLiteral("delete from FixRepInfo_Penson where FixNum = :key"), key, &error))
            return false;
        // An order without staff stops at the delete. Otherwise "with ordinality" numbers the
        // unnested pairs so they are inserted in the form's order; FwNum is not supplied here, and
        // load later sorts by it.
        if (!codes.isEmpty()
            && !RunCached(m_db,
                          QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) "
                                         "select :key, s.code, s.hours from unnest(cast(:codes as text[]), "
                                         "cast(:hours as numeric[])) with ordinality as s(code, hours, n) order by s.n"),
                          {{QStringLiteral(":key"), fixNum},
                           {QStringLiteral(":codes"), TextArray(codes)},
                           {QStringLiteral(":hours"), ArrayOf(hours)}},
                          &error))
            return false;
        // Links a phone call to the order by the code just returned, as a new order had none
        // before. A call already linked is moved to this order by the conflict clause instead of
        // failing on the duplicate ComeID.
        if (order.callId > 0
            && !RunCached(m_db,
                          QStringLiteral("insert into FixRepInfo_TelReced (ComeID, FixCode) values (:call, :code) "
                                         "on conflict (ComeID) do update set FixCode = excluded.FixCode"),
                          {{QStringLiteral(":call"), order.callId}, {QStringLiteral(":code"), fixCode}}, &error))
            return false;
        // Read last, because the version text includes the staff rows just inserted; taken any
        // earlier it would not match the stored state and the next save would be refused. A
        // failure of this read shows only in error, which is why the return below tests it.
        o.version = ReadRowVersion(m_db, QStringLiteral("FixRepInfo"), ByOrder, key, &error, version);
        o.key = fixNum;
        o.number = fixCode;
        return error.type() == QSqlError::NoError;
    });
    if (out.done()) {
        order.fixNum = out.key;
        order.fixCode = out.number;
        order.version = out.version;
        // The map keeps its own copy of key and code next to the members, so both are set, or
        // value("FixNum") would still give the old key.
        order.setValue(QStringLiteral("FixNum"), out.key);
        order.setValue(QStringLiteral("FixCode"), out.number);
    }
    return out;
}

// Locks an order for the rest of the step and gives its trimmed code. False has three causes: a
// database error, left in error, or a missing or, when deleting, paid order, both left as a
// refusal in o. The caller just returns false and the right message follows.
bool ServiceOrderService::lockOrder(int fixNum, bool deleting, QString& code, StepOutcome& o, QSqlError& error)
{
    const QVariantMap key{{QStringLiteral(":key"), fixNum}};
    QSqlQuery* q = RunCached(m_db, QStringLiteral("select FixCode from FixRepInfo where FixNum = :key for update"), key,
                             &error);
    if (!q)
        return false;
    if (!q->next()) {
        // deleted meanwhile
        o = StepOutcome::refused(RecordChangedText);
        return false;
    }
    code = q->value(0).toString().trimmed();
    q->finish();
    if (!deleting)
        return true;
    // read once the lock is ours: a receipt written meanwhile counts
    q = RunCached(m_db, QStringLiteral("select ") + ServiceOrderPaid() + QStringLiteral(" from FixRepInfo a where a.FixNum = :key"),
                  key, &error);
    if (!q || !q->next())
        return false;
    const bool paid = q->value(0).toBool();
    q->finish();
    if (paid)
        o = StepOutcome::refused(ServiceOrderPaidRefusal(QStringLiteral("服务单") + code, QStringLiteral("删除")));
    return !paid;
}

StepOutcome ServiceOrderService::remove(int fixNum)
{
    return RunStep(m_db, QStringLiteral("删除出错！"), [&](StepOutcome& o, QSqlError& error) {
        QString code;
        // The lock and the paid test come before the delete procedure, so a receipt stops the
        // removal while the order still exists.
        if (!lockOrder(fixNum, true, code, o, error))
            return false;
        QSqlQuery* q = RunCached(m_db, QStringLiteral("select P_FixRepInfoDel(:key)"), {{QStringLiteral(":key"), fixNum}},
                                 &error);
        if (!q || !q->next())
            return false;
        q->finish();
        o.key = fixNum;
        return true;
    });
}

// Takes the lock mode and the operator's override right as they are now. The rule is a snapshot:
// setChecked applies the one it is given to the fresh row, and does not ask for the settings
// again.
ServiceCheckRule ServiceCheckRule::current()
{
    return {GetSysParam(55), HasRight(ServiceOverrideRight)};
}

// The mode here is the button, not the lock mode: 0 asks about checking, other values about
// undoing the check. Checking needs only an empty check date. Undoing is open unless the lock
// applies, so with lock mode 1 a handed-in order can be unchecked only by someone with the
// override right.
bool ServiceCheckRule::buttonEnabled(int mode, const ServiceOrderCheck& order) const
{
    if (mode == 0)
        return order.checkDate.isNull();
    return mayOverride || !ServiceOrder::isLocked(lockMode, order.checkDate, order.handInFlag);
}

// Reads an order for display, with names in place of codes. The joined names end in an underscore
// to stay distinct from the columns of a.*, and the left joins keep the order when a code has no
// match. Unlike load, the dates are not passed through ServiceDateValue, so placeholder dates
// arrive as stored.
bool ServiceOrderService::loadShown(int fixNum, QSqlRecord& row, QSqlError* error)
{
    QSqlError failure;
    QSqlQuery* q = RunCached(
        m_db,
        QStringLiteral("select a.*, d.DepartName as DepartName_, kt.SBValues as FixTypeName_, "
                       "st.SBValues as ServiceTypeName_, zd.C_name as ZDManName_ from FixRepInfo a "
                       "left join Department d on d.DepartID = a.DepartID "
                       "left join SBItemValue kt on kt.ItemID = 34 and kt.ValueOrder = a.FixType "
                       "left join SBItemValue st on st.ItemID = 35 and st.ValueOrder = a.ServiceType "
                       "left join DepartPeson zd on zd.C_code = a.ZDMan where a.FixNum = :key"),
        {{QStringLiteral(":key"), fixNum}}, &failure);
    if (!q)
        return Failed(error, failure);
    if (!q->next()) {
        q->finish();
        return false;
    }
    // The record is copied while the query still stands on its row; after finish there would be no
    // values to take.
    row = q->record();
    q->finish();
    return true;
}

// Gives the key for an order code, 0 if no order has that code and -1 if the query failed, so a
// caller must test for a value above zero before using it.
int ServiceOrderService::keyOfCode(const QString& code, QSqlError* error)
{
    QSqlQuery* q = RunCached(m_db, QStringLiteral("select FixNum from FixRepInfo where FixCode = :code"),
                             {{QStringLiteral(":code"), code}}, error);
    if (!q)
        return -1;
    const int key = q->next() ? q->value(0).toInt() : 0;
    q->finish();
    return key;
}

// Reads a single date of an order. A column name cannot be bound, so it becomes part of the
// statement and must be a fixed name from the code, not typed text. A missing order, an empty date
// and a failed query all give an empty value and cannot be told apart.
QVariant ServiceOrderService::stepDate(int fixNum, const QString& column)
{
    QSqlQuery* q = RunCached(m_db, QStringLiteral("select %1 from FixRepInfo where FixNum = :key").arg(column),
                             {{QStringLiteral(":key"), fixNum}});
    const QVariant when = q && q->next() ? ServiceDateValue(q->value(0)) : QVariant();
    if (q)
        q->finish();
    return when;
}

bool ServiceOrderService::loadCheck(int fixNum, ServiceOrderCheck& check, QSqlError* error)
{
    QSqlError failure;
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select a.FixNum, a.FixCode, a.CheckDate, a.CheckMan, b.C_name, a.JiaCarFlag "
                                            "from FixRepInfo a left join DepartPeson b on b.C_code = a.CheckMan "
                                            "where a.FixNum = :key"),
                             {{QStringLiteral(":key"), fixNum}}, &failure);
    if (!q)
        return Failed(error, failure);
    if (!q->next()) {
        q->finish();
        return false;
    }
    // Filled by column index, so the select list above and these lines have to change together.
    // Building a separate object leaves the caller's check as it was when the order is missing.
    ServiceOrderCheck read;
    read.fixNum = q->value(0).toInt();
    read.fixCode = q->value(1).toString();
    read.checkDate = ServiceDateValue(q->value(2));
    read.checkMan = q->value(3).toString();
    read.checkManName = q->value(4).toString();
    read.handInFlag = q->value(5).toInt();
    q->finish();
    check = read;
    return true;
}

// Sets or clears an order's check in one step: lock the row, apply the rule to what it holds now,
// update, then write the log. The rule matters only for undoing a check; checking is limited by
// the update's own condition.
StepOutcome ServiceOrderService::setChecked(int fixNum, bool checked, const ServiceCheckRule& rule)
{
    const QString failed = checked ? QStringLiteral("审核失败！") : QStringLiteral("反审核失败！");
    return RunStep(m_db, failed, [&](StepOutcome& o, QSqlError& error) {
        QSqlQuery* q = RunCached(m_db,
                                 QStringLiteral("select FixCode, CheckDate, JiaCarFlag from FixRepInfo "
                                                "where FixNum = :key for update"),
                                 {{QStringLiteral(":key"), fixNum}}, &error);
        if (!q)
            return false;
        if (!q->next()) {
            o = StepOutcome::refused(failed);
            return false;
        }
        ServiceOrderCheck now;
        now.fixCode = q->value(0).toString().trimmed();
        now.checkDate = ServiceDateValue(q->value(1));
        now.handInFlag = q->value(2).toInt();
        q->finish();
        // what the dialog read may be old: the rule is asked again of the row as it is
        if (!checked && !rule.buttonEnabled(1, now)) {
            o = StepOutcome::refused(failed);
            return false;
        }
        // guarded on the state read, so another workstation's check (or
        // uncheck) is never stamped over
        const QString update = checked
            ? QStringLiteral("update FixRepInfo set CheckDate = date_trunc('minute', localtimestamp), CheckMan = :man "
                             "where FixNum = :key and CheckDate is null")
            : QStringLiteral("update FixRepInfo set CheckDate = null, CheckMan = null "
                             "where FixNum = :key and CheckDate is not null");
        QVariantMap values{{QStringLiteral(":key"), fixNum}};
        // Only the checking statement names :man, so it is bound only there.
        if (checked)
            values.insert(QStringLiteral(":man"), m_operator);
        QSqlQuery* u = RunCached(m_db, update, values, &error);
        if (!u)
            return false;
        // Exactly one row must have changed. Checking an order that already has a check date
        // matches no row, gives 0 and is refused, and the first checker's name and time remain.
        if (u->numRowsAffected() != 1) {
            o = StepOutcome::refused(failed);
            return false;
        }
        write_sys_log(m_db, m_operator, QStringLiteral("服务单"),
                      (checked ? QStringLiteral("审核 服务单号：") : QStringLiteral("反审核 服务单号：")) + now.fixCode);
        o.key = fixNum;
        o.number = now.fixCode;
        return true;
    });
}

// Lists the goods issued for an order and totals their price. The result is emptied first, so a
// failure does not leave a previous order's materials in it. Amounts are summed per item, so an
// item issued twice appears once.
bool ServiceOrderService::materials(const QString& fixCode, int yewuFlag, ServiceMaterials& out, QSqlError* error)
{
    out = {};
    QSqlError err;
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select c.GoodsName, c.Model, sum(b.Amount), sum(b.Amount * b.SalePrice) "
                                            "from StoreGoodsInOut a, StoreGoodsInOutDetail b, GoodsInfoList c "
                                            "where b.GoodsCode = c.GoodsCode and a.InOutRecnum = b.InOutRecnum "
                                            "and a.YewuCode = :code and a.YewuFlag = :flag and a.InOutType = %1 "
                                            "group by c.SelfCode, c.GoodsName, c.Model order by c.SelfCode")
                                 .arg(int(sdOtherIssue)),
                             {{QStringLiteral(":code"), fixCode.trimmed()}, {QStringLiteral(":flag"), yewuFlag}}, &err);
    if (!q) {
        if (error)
            *error = err;
        return false;
    }
    // the fee to four places, never cut to a double's six digits
    Decimal4 fee;
    while (q->next()) {
        // Each item adds its name and model, a colon, the amount and a space, for example
        // "PumpX2:3 " for three pieces of model X2.
        out.text += q->value(0).toString() + q->value(1).toString() + QLatin1Char(':')
                    + QString::number(q->value(2).toDouble()) + QLatin1Char(' ');
        // A sum that is null, because no line of that item has a price, counts as zero and does
        // not spoil the total.
        fee += DecimalOf(q->value(3)).value_or(Decimal4());
    }
    out.fee = fee.toShortString();
    return true;
}

// Looks up the fee of a plan class as exact text. False with an empty fee means a failure, an
// unknown class or a class without a fee; only the failure reports an error.
bool ServiceOrderService::planClassFee(int planClass, QString& fee, QSqlError* error)
{
    fee.clear();
    QSqlError err;
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select Gsfee::text from DaimaItemValue where ItemID = 3 and ValueOrder = :plan"),
                             {{QStringLiteral(":plan"), planClass}}, &err);
    if (!q)
        return Failed(error, err);
    const bool found = q->next() && !q->value(0).isNull();
    if (found)
        fee = q->value(0).toString();
    q->finish();
    return found;
}

// Applies one action to all marked orders in a single step: an order that is missing, or paid when
// deleting, ends the whole batch with its refusal. On success the outcome's key holds the number
// of orders, not an order's key.
StepOutcome ServiceOrderService::runBatch(ServiceBatchMode mode, const QList<int>& fixNums, const ServiceBatchLog& log)
{
    return RunStep(m_db, QStringLiteral("批量处理失败！"), [&](StepOutcome& o, QSqlError& error) {
        QString statement;
        // Printing has no statement of its own and only leaves its trace in FixRepInfo_Change and
        // the log.
        switch (mode) {
        case ServiceBatchMode::Print:
            break;
        case ServiceBatchMode::Complete:
            // The null conditions here leave an order that is already completed or checked with
            // its first date and person. Unlike setChecked, the affected rows are not counted, so
            // such an order does not stop the batch and still gets its change row.
            statement = QStringLiteral("update FixRepInfo set InWangongDate = localtimestamp, InWangongMan = :man, "
                                       "WangongDate = localtimestamp where FixNum = :key and WangongDate is null");
            break;
        case ServiceBatchMode::Check:
            statement = QStringLiteral("update FixRepInfo set CheckMan = :man, CheckDate = date_trunc('minute', "
                                       "localtimestamp) where FixNum = :key and CheckDate is null");
            break;
        case ServiceBatchMode::Uncheck:
            statement = QStringLiteral("update FixRepInfo set CheckMan = null, CheckDate = null "
                                       "where FixNum = :key and CheckDate is not null");
            break;
        case ServiceBatchMode::Delete:
            statement = QStringLiteral("select P_FixRepInfoDel(:key)");
            break;
        case ServiceBatchMode::DeletePictures:
            statement = QStringLiteral("delete from ImgDataInfo where FixNum = :key and Flag = 6");
            break;
        }
        for (const int fixNum : fixNums) {
            const QVariantMap key{{QStringLiteral(":key"), fixNum}};
            // one deleted meanwhile: the batch is not what the operator marked
            QString code;
            if (!lockOrder(fixNum, mode == ServiceBatchMode::Delete, code, o, error))
                return false;
            if (!statement.isEmpty()) {
                QVariantMap values = key;
                // The operator is bound only where the statement names :man, which the uncheck and
                // delete statements do not.
                if (statement.contains(QLatin1String(":man")))
                    values.insert(QStringLiteral(":man"), m_operator);
                QSqlQuery* s = RunCached(m_db, statement, values, &error);
                if (!s)
                    return false;
                s->finish();
            }
            // A deleted order gets a log line of its own with its code, which lockOrder read
            // before the row went. It skips the change row below, which would refer to an order
            // that no longer exists.
            if (mode == ServiceBatchMode::Delete) {
                write_sys_log(m_db, m_operator, log.module, log.deleteRemark + code);
                continue;
            }
            // These rows carry SFlag 0, which keeps them apart from the tracking notes that
            // saveTracking writes to the same table with SFlag 1.
            if (!RunCached(m_db,
                           QStringLiteral("insert into FixRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                                          "values (:key, :man, localtimestamp, :note, :pc, 0)"),
                           {{QStringLiteral(":key"), fixNum},
                            {QStringLiteral(":man"), m_operator},
                            {QStringLiteral(":note"), log.note},
                            {QStringLiteral(":pc"), m_terminal}},
                           &error))
                return false;
        }
        // The other modes log once for the whole batch, after the last order has gone through.
        if (mode != ServiceBatchMode::Delete)
            write_sys_log(m_db, m_operator, log.module, log.note);
        o.key = int(fixNums.size());
        return true;
    });
}

// Shared writer for rows that belong to an order. The statement passed in must return the row's
// key as its first column, because a result without a row is taken to mean that the order or the
// row is gone. A shown key of 0 means adding: there is nothing to lock yet and no version to
// compare.
StepOutcome ServiceOrderService::writeChildRow(const QString& sql, const QVariantMap& values, const QString& table,
                                               const QString& keyColumn, const ShownRecord& row, const QString& module,
                                               const QString& what, const QString& code)
{
    const bool added = row.key == 0;
    return RunStep(m_db, FailedText, [&](StepOutcome& o, QSqlError& error) {
        if (!added) {
            LockedVersion locked;
            // The lock covers the child row, not the order, so two people can work on different
            // rows of the same order at once.
            if (!LockRowVersion(m_db, table, keyColumn + QStringLiteral(" = :key"), {{QStringLiteral(":key"), row.key}},
                                locked, error))
                return false;
            if (locked.changedSince(row.version)) {
                o = RecordChangedRefusal();
                return false;
            }
        }
        QSqlQuery* q = RunCached(m_db, sql, values, &error);
        if (!q)
            return false;
        if (!q->next()) {
            // the order or the row is gone
            o = StepOutcome::refused(RecordChangedText);
            return false;
        }
        o.key = q->value(0).toInt();
        q->finish();
        write_sys_log(m_db, m_operator, module, (added ? QStringLiteral("添加") : QStringLiteral("修改")) + what + code);
        return true;
    });
}

// Deletes a child row by both order and row key, so a row key belonging to another order removes
// nothing. The number of deleted rows is not examined: a row already gone ends the step as done
// and is logged all the same. Table and column become part of the statement and must be fixed
// names.
StepOutcome ServiceOrderService::removeChildRow(const QString& table, const QString& keyColumn, int fixNum, int rowId,
                                                const QString& module, const QString& what, const QString& code)
{
    return RunStep(m_db, QStringLiteral("删除出错！"), [&](StepOutcome& o, QSqlError& error) {
        if (!RunCached(m_db, QStringLiteral("delete from %1 where FixNum = :key and %2 = :row").arg(table, keyColumn),
                       {{QStringLiteral(":key"), fixNum}, {QStringLiteral(":row"), rowId}}, &error))
            return false;
        write_sys_log(m_db, m_operator, module, QStringLiteral("删除") + what + code);
        o.key = rowId;
        return true;
    });
}

StepOutcome ServiceOrderService::saveTracking(int fixNum, const QString& code, const ShownRecord& row,
                                              const QString& type, const QString& content)
{
    const int rowId = row.key;
    const QVariantMap values{{QStringLiteral(":key"), fixNum},     {QStringLiteral(":row"), rowId},
                             {QStringLiteral(":type"), type},      {QStringLiteral(":notes"), content},
                             {QStringLiteral(":man"), m_operator}, {QStringLiteral(":pc"), m_terminal}};
    // Both statements name :row, the insert through its ":row = 0" test, so one set of values fits
    // either. The insert selects from FixRepInfo, so it adds nothing and returns no row if the
    // order has been deleted, which writeChildRow reports as a refusal. The update's SFlag = 1
    // keeps it away from the rows written by runBatch.
    return writeChildRow(
        rowId == 0 ? QStringLiteral("insert into FixRepInfo_Change (FixNum, SFlag, GenTite, Notes, ZDman, EndEditDate, PcName) "
                                    "select cast(:key as integer), 1, :type, :notes, :man, localtimestamp, :pc "
                                    "from FixRepInfo where FixNum = :key and :row = 0 returning CjRecnum")
                   : QStringLiteral("update FixRepInfo_Change set GenTite = :type, Notes = :notes, ZDman = :man, "
                                    "EndEditDate = localtimestamp, PcName = :pc "
                                    "where CjRecnum = :row and FixNum = :key and SFlag = 1 returning CjRecnum"),
        values, QStringLiteral("FixRepInfo_Change"), QStringLiteral("CjRecnum"), row, QStringLiteral("信息跟踪"),
        QStringLiteral("信息跟踪单号："), code);
}

StepOutcome ServiceOrderService::removeTracking(int fixNum, int rowId, const QString& code)
{
    return removeChildRow(QStringLiteral("FixRepInfo_Change"), QStringLiteral("CjRecnum"), fixNum, rowId,
                          QStringLiteral("信息跟踪"), QStringLiteral("信息跟踪单号："), code);
}

// Records a follow-up twice: as a row of its own in CustomInfo_Hf, and as the latest result on the
// order. The order is locked first, so it cannot be deleted between the two writes.
StepOutcome ServiceOrderService::saveFollowUp(int fixNum, const QString& result, const QStringList& groups,
                                              const QString& note, const QDate& date)
{
    return RunStep(m_db, QStringLiteral("保存失败,请重新操作!"), [&](StepOutcome& o, QSqlError& error) {
        QSqlQuery* q = RunCached(m_db, QStringLiteral("select FixCode from FixRepInfo where FixNum = :key for update"),
                                 {{QStringLiteral(":key"), fixNum}}, &error);
        if (!q)
            return false;
        if (!q->next()) {
            o = StepOutcome::refused(QStringLiteral("该服务单不存在！"));
            return false;
        }
        const QString code = q->value(0).toString().trimmed();
        q->finish();
        // A groups list shorter than three is allowed: value() gives empty text beyond the end, so
        // two groups leave the third note blank. An invalid date is bound as NULL, and the
        // coalesce then uses the present time.
        if (!RunCached(m_db,
                       QStringLiteral("insert into CustomInfo_Hf (HuifangFlag, ZhuRecNum, Dancode, YewuHuifangResult, "
                                      "HuifangNote1, HuifangNote2, HuifangNote3, Notes, HuifangMan, HuifangDate) values "
                                      "(2, :key, :code, :result, coalesce(cast(:n1 as varchar), ''), coalesce(cast(:n2 as varchar), ''), "
                                      "coalesce(cast(:n3 as varchar), ''), :notes, :man, "
                                      "coalesce(cast(:date as timestamp), localtimestamp))"),
                       {{QStringLiteral(":key"), fixNum},
                        {QStringLiteral(":code"), code},
                        {QStringLiteral(":result"), result},
                        {QStringLiteral(":n1"), groups.value(0)},
                        {QStringLiteral(":n2"), groups.value(1)},
                        {QStringLiteral(":n3"), groups.value(2)},
                        {QStringLiteral(":notes"), note},
                        {QStringLiteral(":man"), m_operator},
                        {QStringLiteral(":date"), date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate))}},
                       &error))
            return false;
        // HuifangDate keeps the first follow-up's time, while HuifangEndDate, the result and the
        // person show the latest. Both times are the server's; the date the user entered goes only
        // into CustomInfo_Hf.
        if (!RunCached(m_db,
                       QStringLiteral("update FixRepInfo set HuifangEnd = :result, HuifangDate = coalesce(HuifangDate, "
                                      "localtimestamp), HuifangEndDate = localtimestamp, HuifangMan = :man "
                                      "where FixNum = :key"),
                       {{QStringLiteral(":key"), fixNum},
                        {QStringLiteral(":result"), result},
                        {QStringLiteral(":man"), m_operator}},
                       &error))
            return false;
        write_sys_log(m_db, m_operator, QStringLiteral("回访处理"), QStringLiteral("服务单号：") + code);
        o.key = fixNum;
        return true;
    });
}

// Covers just the four quality columns, so someone editing another part of the order does not
// cause a quality save to be refused.
QString ServiceOrderService::qualityVersionSql()
{
    return ColumnsVersionSql({QStringLiteral("ZhiliangDate"), QStringLiteral("ZhiliangMan"),
                              QStringLiteral("ZhiliangNote"), QStringLiteral("ZhiliangReult")});
}

// Gives the text to pass to saveQuality as readAt. It has to be read when the form is opened,
// because one read just before saving would always match. A failed read is not reported to the
// caller.
QString ServiceOrderService::qualityVersion(int fixNum)
{
    return ReadRowVersion(m_db, QStringLiteral("FixRepInfo"), QStringLiteral("FixNum = :key"),
                          {{QStringLiteral(":key"), fixNum}}, nullptr, qualityVersionSql());
}

// Takes two positional values: the order's key, then the SFlag, 1 for tracking notes or 0 for the
// rows of runBatch. The version column accompanies each row because writeChildRow compares a
// version when the row is changed.
QString ServiceOrderService::trackingListSql()
{
    return QStringLiteral("select a.*, %1, p.C_name as ZdManName from FixRepInfo_Change a "
                          "left join DepartPeson p on p.C_code = a.ZDman where a.FixNum = ? and a.SFlag = ? "
                          "order by a.ZDdate, a.CjRecnum")
        .arg(RowVersionColumn(QStringLiteral("a")));
}

// Takes the order's key as its one value. The inner join means that a request whose goods are no
// longer in GoodsInfoList is not listed.
QString ServiceOrderService::materialRequestListSql()
{
    return QStringLiteral("select a.*, %1, c.SelfCode, c.ChucangCode, c.GoodsName, c.Model from FixRepInfo_WaitPJ a "
                          "join GoodsInfoList c on c.GoodsCode = a.GoodsCode where a.FixNum = ? "
                          "order by a.AddTime, a.PjRecnum")
        .arg(RowVersionColumn(QStringLiteral("a")));
}

namespace {
// Shared by the list and the summary so that both cover the same rows. The aliases a, b and c are
// what a filter may refer to.
const QString MaterialRequestFrom = QStringLiteral(
    " from FixRepInfo_WaitPJ a join FixRepInfo b on b.FixNum = a.FixNum"
    " join GoodsInfoList c on c.GoodsCode = a.GoodsCode");
} // namespace

// The filter's text follows "where 1 = 1" directly, so it must be empty or begin with " and ". Its
// values are passed on unchanged. The alias p exists only here, so a filter meant for the summary
// too must not use it.
SqlCondition ServiceOrderService::materialRequestQuery(const SqlCondition& filter)
{
    return {QStringLiteral("select a.*, c.SelfCode, c.ChucangCode, c.GoodsName, c.Model, c.Style, c.Unit, b.FixCode, "
                           "p.C_name as ZDManName")
                + MaterialRequestFrom + QStringLiteral(" left join DepartPeson p on p.C_code = a.ZDman where 1 = 1")
                + filter.sql + QStringLiteral(" order by a.AddTime, b.FixCode, c.SelfCode, c.GoodsName"),
            filter.values};
}

// Totals the requests per item and splits them by arrival date. Requests of 5 with a date and 3
// without give Number 8, DHNumber 5 and WDNumber 3. The grouping includes GoodsCode, so two items
// with the same visible name stay on separate lines.
SqlCondition ServiceOrderService::materialRequestSummary(const SqlCondition& filter)
{
    return {QStringLiteral("select c.SelfCode, c.ChucangCode, c.GoodsName, c.Model, c.Style, c.Unit, "
                           "sum(a.Number) as Number, "
                           "sum(case when a.DaohuoDate is not null then a.Number else 0 end) as DHNumber, "
                           "sum(case when a.DaohuoDate is null then a.Number else 0 end) as WDNumber")
                + MaterialRequestFrom + QStringLiteral(" where 1 = 1") + filter.sql
                + QStringLiteral(" group by c.GoodsCode, c.SelfCode, c.ChucangCode, c.GoodsName, c.Model, c.Style, c.Unit"
                                 " order by c.SelfCode"),
            filter.values};
}

StepOutcome ServiceOrderService::saveQuality(int fixNum, const QString& code, const QDateTime& when,
                                             const QString& inspector, const QString& note, const QString& result,
                                             const QString& readAt)
{
    return RunStep(m_db, FailedText, [&](StepOutcome& o, QSqlError& error) {
        LockedVersion row;
        // Uses the same version text as qualityVersion, or the comparison with readAt would fail
        // for an untouched order. The lock holds the row still between that comparison and the
        // procedure.
        if (!LockRowVersion(m_db, QStringLiteral("FixRepInfo"), QStringLiteral("FixNum = :key"),
                            {{QStringLiteral(":key"), fixNum}}, row, error, qualityVersionSql()))
            return false;
        if (row.changedSince(readAt)) {
            o = RecordChangedRefusal();
            return false;
        }
        if (!RunCached(m_db,
                       QStringLiteral("select P_RepFixRepInfoZhiling(:key, :code, :when, :man, :note, :result, :op, :pc)"),
                       {{QStringLiteral(":key"), fixNum},
                        {QStringLiteral(":code"), code},
                        {QStringLiteral(":when"), when},
                        {QStringLiteral(":man"), inspector},
                        {QStringLiteral(":note"), note},
                        {QStringLiteral(":result"), result},
                        {QStringLiteral(":op"), m_operator},
                        {QStringLiteral(":pc"), m_terminal}},
                       &error))
            return false;
        o.key = fixNum;
        return true;
    });
}

// Marks the repeat service as handled now, replacing an earlier date. isDueForRepeat then counts
// from this day: with TishiDay 30, an order handled on 20 June next falls due on 20 July.
StepOutcome ServiceOrderService::markRepeatHandled(int fixNum)
{
    return RunStep(m_db, QStringLiteral("二次服务处理失败！"), [&](StepOutcome& o, QSqlError& error) {
        QSqlQuery* q = RunCached(m_db, QStringLiteral("select FixCode from FixRepInfo where FixNum = :key for update"),
                                 {{QStringLiteral(":key"), fixNum}}, &error);
        if (!q)
            return false;
        if (!q->next()) {
            o = StepOutcome::refused(RecordChangedText);
            return false;
        }
        const QString code = q->value(0).toString().trimmed();
        q->finish();
        if (!RunCached(m_db,
                       QStringLiteral("update FixRepInfo set EndFuwuDate = localtimestamp, EndFuwuMan = :man "
                                      "where FixNum = :key"),
                       {{QStringLiteral(":key"), fixNum}, {QStringLiteral(":man"), m_operator}}, &error))
            return false;
        write_sys_log(m_db, m_operator, QStringLiteral("需二次服务"), QStringLiteral("处理服务单号：") + code);
        o.key = fixNum;
        return true;
    });
}

// Adds or changes a request for material. The quantity is tested before a step is opened, and the
// refusal names the field Number. A null arrival is kept as NULL, and materialRequestSummary
// counts such a request as not yet arrived.
StepOutcome ServiceOrderService::saveMaterialRequest(int fixNum, const QString& code, const ShownRecord& row,
                                                     int goodsCode, int number, const QVariant& arrival,
                                                     const QString& note)
{
    const int rowId = row.key;
    if (!materialQuantityAllowed(number))
        return StepOutcome::refused(QStringLiteral("请输入数量"), QStringLiteral("Number"));
    const QVariantMap values{{QStringLiteral(":key"), fixNum},      {QStringLiteral(":row"), rowId},
                             {QStringLiteral(":goods"), goodsCode}, {QStringLiteral(":number"), number},
                             {QStringLiteral(":arrival"), arrival}, {QStringLiteral(":notes"), note},
                             {QStringLiteral(":man"), m_operator}};
    // As in saveTracking, both statements use the same values, and the insert adds nothing if the
    // order is gone. The casts are needed because a placeholder standing alone in a select list
    // has no type of its own. An update keeps the original AddTime and fills it only if it was
    // empty, so the request holds its place in lists sorted by that time.
    return writeChildRow(
        rowId == 0 ? QStringLiteral("insert into FixRepInfo_WaitPJ (FixNum, GoodsCode, Number, DaohuoDate, AddTime, "
                                    "EndEditDate, Notes, ZDman) select cast(:key as integer), cast(:goods as integer), "
                                    "cast(:number as integer), cast(:arrival as timestamp), localtimestamp, "
                                    "localtimestamp, :notes, :man from FixRepInfo "
                                    "where FixNum = :key and :row = 0 returning PjRecnum")
                   : QStringLiteral("update FixRepInfo_WaitPJ set GoodsCode = :goods, Number = :number, "
                                    "DaohuoDate = cast(:arrival as timestamp), EndEditDate = localtimestamp, "
                                    "AddTime = coalesce(AddTime, localtimestamp), Notes = :notes, ZDman = :man "
                                    "where PjRecnum = :row and FixNum = :key returning PjRecnum"),
        values, QStringLiteral("FixRepInfo_WaitPJ"), QStringLiteral("PjRecnum"), row, QStringLiteral("材料申请"),
        QStringLiteral("材料申请单号："), code);
}

StepOutcome ServiceOrderService::removeMaterialRequest(int fixNum, int rowId, const QString& code)
{
    return removeChildRow(QStringLiteral("FixRepInfo_WaitPJ"), QStringLiteral("PjRecnum"), fixNum, rowId,
                          QStringLiteral("材料申请"), QStringLiteral("材料申请单号："), code);
}
