/*
 * Holds the SQL and the register settings for two kinds of check record that share the table
 * Made_FuzhuInfo and are told apart by DanjuType. The traits functions bundle names, rights,
 * numbering and callbacks: orderRefusal tests the linked order against the operator's scopes, the
 * approve functions copy the record's dates to that order, and renderCheckRecord builds the print.
 * The remaining functions supply the list's select, the item queries and small lookups by goods,
 * order or order number. Lookups report absence through their return value (0, -1 or an empty
 * text), while the writing functions return false and fill an error.
 */
#include "production/CheckRecords.h"

#include "core/DocumentPrint.h"
#include "core/QueryServices.h"
#include "core/Numbering.h"
#include "core/PrintCounters.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "production/MadeOrderFilter.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The record with the names its print shows, and its judged items.
RenderedReport renderCheckRecord(TProductionCheckType kind, QSqlDatabase db, const QSqlRecord& row)
{
    const RegisterTraits traits = CheckRecordTraits(kind);
    // Only the key is taken from the passed row; the record is read again because the print needs
    // names that come from the joins.
    const QVariantMap key{{QStringLiteral(":key"), row.value(QStringLiteral("FuRecNum"))}};
    QSqlQuery* m = RunCached(
        db,
        QStringLiteral("select a.*, b.SelfCode, b.GoodsName, b.Model, d.DepartName, p.C_name as JsManName, "
                       "t.SBValues as RanyouTypeName "
                       "from Made_FuzhuInfo a left join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                       "left join Department d on d.DepartID = a.DepartID left join DepartPeson p on p.C_code = a.JsMan "
                       "left join SBItemValue t on t.ItemID = 33 and t.ValueOrder = a.RanyouType "
                       "where a.FuRecNum = :key"),
        key);
    // A failed statement and a record that no longer exists end the same way, so no print is
    // rendered without its master record.
    if (!m || !m->next())
        throw ReportError(traits.templateName);
    ReportData data;
    AddCompanyVariables(data, db);
    data.master = ReportRecordOf(*m);
    m->finish();
    // The inner join prints only items that have a stored result, unlike the item queries further
    // down, which list unjudged items too. A ResultFlag of 1 gives the item's SuccessName; 0, null
    // or another value gives its ErrorName. The quality variant adds the limits and the measured
    // value.
    const QString sql = kind == qcSafetyInspection
                            ? QStringLiteral("select a.TypeName, a.MinTypeName, a.Notes, b.ResultNote, "
                                             "case b.ResultFlag when 1 then a.SuccessName else a.ErrorName end "
                                             "as ResultName from MadeSafe_Detail b join MadeSafeClass a on "
                                             "a.CheckID = b.CheckID where b.FuRecNum = :key order by a.CheckID")
                            : QStringLiteral("select a.TypeName, a.MinTypeName, a.Notes, a.BeginValue, a.EndValue, "
                                             "b.CheckValue, b.ResultNote, case b.ResultFlag when 1 then a.SuccessName "
                                             "else a.ErrorName end as ResultName from MadeMass_Detail b join "
                                             "MadeMassClass a on a.CheckID = b.CheckID where b.FuRecNum = :key "
                                             "order by a.CheckID");
    QSqlQuery* d = RunCached(db, sql, key);
    if (!d)
        throw ReportError(traits.templateName);
    // The detail set is added under the name "results", so a template has to refer to it by that
    // name.
    data.addDetail(QStringLiteral("results"), ReportRowsOf(*d));
    d->finish();
    return RenderDocument(traits.templateName, data, db);
}

// Reduces a date value to its day as text, or to NullText() when there is no valid date. For
// example, 2024-03-05 14:30 becomes "2024-03-05", which the cast in the update turns into midnight
// of that day.
QVariant dayOf(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : NullText();
}

// The record's order, within the operator's scopes: the one statement by
// which an approval writes it (`set` with positional values).
const QString OrderInScope = QStringLiteral(
    " where ScRecNum = ? and ScRecNum in (select a.ScRecNum from MadeInfoMaster a "
    "left join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode where a.ScRecNum = ?");

// Runs one update on the order, limited to the operator's scopes. True means the statement ran,
// not that a row matched: an order outside the scopes is left unchanged without an error.
bool updateOrder(QSqlDatabase db, const QString& set, QVariantList values, int order, QSqlError& error)
{
    const SqlCondition scope = MadeOrderScopeCondition();
    QSqlQuery q(db);
    // OrderInScope leaves its subselect's parenthesis open so that the scope condition can be
    // appended inside it; the final character closes it.
    q.prepare(QStringLiteral("update MadeInfoMaster set ") + set + OrderInScope + scope.sql + QLatin1Char(')'));
    // The placeholders are positional, so the values must follow the text: first those of `set`,
    // then the order twice for OrderInScope, then the scope's own.
    values << order << order << scope.values;
    for (const QVariant& v : values)
        AddBindValue(q, v);
    if (q.exec())
        return true;
    error = q.lastError();
    return false;
}

// A record naming an order outside the operator's scopes is neither saved
// nor approved (the order's dates are not his to write).
bool orderRefusal(QSqlDatabase db, const QSqlRecord& row, QString& refusal, QSqlError& error)
{
    // The return value tells only whether the test could run; a refusal is reported through
    // `refusal` with true returned. A record without an order (0, null or negative) passes
    // untested.
    const int order = row.value(QStringLiteral("ScRecNum")).toInt();
    if (order <= 0)
        return true;
    const SqlCondition scope = MadeOrderScopeCondition();
    QSqlQuery q(db);
    // Refuses only an order that exists but is not in scope. If order 57 exists outside the
    // scopes, both halves are true and it is refused; if 57 is not in the table, the first half is
    // false and the record passes. The two closing parentheses end the subselect and the "not
    // exists".
    q.prepare(QStringLiteral("select exists (select 1 from MadeInfoMaster where ScRecNum = ?) and not exists "
                             "(select 1 from MadeInfoMaster") + OrderInScope + scope.sql + QStringLiteral("))"));
    // The order is bound three times: once for the plain existence test and twice for
    // OrderInScope.
    for (const QVariant& v : QVariantList{order, order, order} + scope.values)
        AddBindValue(q, v);
    if (!q.exec() || !q.next()) {
        error = q.lastError();
        return false;
    }
    if (q.value(0).toBool())
        refusal = OrderOutOfScopeText;
    return true;
}

// Copies the check's begin date to the linked order as MassCheckDate; a record without an order
// has nothing to write and counts as success.
bool approveQuality(QSqlDatabase db, const QSqlRecord& row, QSqlError& error)
{
    const int order = row.value(QStringLiteral("ScRecNum")).toInt();
    if (order <= 0)
        return true;
    return updateOrder(db, QStringLiteral("MassCheckDate = cast(? as timestamp)"),
                       {dayOf(row.value(QStringLiteral("BeginDate")))}, order, error);
}

bool approveSafety(QSqlDatabase db, const QSqlRecord& row, QSqlError& error)
{
    const int order = row.value(QStringLiteral("ScRecNum")).toInt();
    if (order <= 0)
        return true;
    // The same null test picks both the set text and the value list below, so the number of
    // placeholders and values stays equal: one without a next date, two with it.
    const QVariant next = row.value(QStringLiteral("NextDate"));
    // an empty next inspection leaves the order's
    return updateOrder(db,
                       next.isNull() ? QStringLiteral("SafeCkeckDate = cast(? as timestamp)")
                                     : QStringLiteral("SafeCkeckDate = cast(? as timestamp), "
                                                      "NexCkeckDate = cast(? as timestamp)"),
                       next.isNull() ? QVariantList{dayOf(row.value(QStringLiteral("BeginDate")))}
                                     : QVariantList{dayOf(row.value(QStringLiteral("BeginDate"))), dayOf(next)},
                       order, error);
}
} // namespace

// Settings of the safety kind, which also serve as the base of the quality kind, so a change here
// reaches both unless QualityCheckTraits overrides it.
RegisterTraits SafetyInspectionTraits()
{
    RegisterTraits t;
    t.caption = QStringLiteral("安全巡检");
    t.table = QStringLiteral("Made_FuzhuInfo");
    t.keyColumn = QStringLiteral("FuRecNum");
    // Both kinds live in one table, and this column with kindValue separates them.
    t.kindColumn = QStringLiteral("DanjuType");
    t.kindValue = qcSafetyInspection;
    t.numberColumn = QStringLiteral("Danhao");
    t.series = xnProductionCheck;
    t.printKind = pcProductionCheck;
    t.templateName = QStringLiteral("安全巡检记录");
    t.rightsBase = 201100;
    t.state = RegisterStateModel::Bits;
    t.approveLogPrefix = QStringLiteral("审核安全巡检单号：");
    t.onApprove = approveSafety;
    t.rowRefusal = orderRefusal;
    t.render = [](QSqlDatabase db, const QSqlRecord& row) { return renderCheckRecord(qcSafetyInspection, db, row); };
    return t;
}

RegisterTraits QualityCheckTraits()
{
    // Table, key, number series, print counter, state model and order refusal are inherited. The
    // approval and render callbacks must be replaced, or a quality check would write the order's
    // safety dates and print as an inspection.
    RegisterTraits t = SafetyInspectionTraits();
    t.caption = QStringLiteral("质量检验");
    t.kindValue = qcQualityCheck;
    t.templateName = QStringLiteral("质量检查记录");
    t.rightsBase = 201200;
    t.approveLogPrefix = QStringLiteral("审核质量检验单号：");
    t.onApprove = approveQuality;
    t.render = [](QSqlDatabase db, const QSqlRecord& row) { return renderCheckRecord(qcQualityCheck, db, row); };
    return t;
}

QString CheckRecordListSelect(TProductionCheckType kind)
{
    // The left joins keep a record in the list even when its goods, department or people are
    // missing. RowVersion is PostgreSQL's xmin, which changes whenever the row is updated.
    return QStringLiteral(
        "select a.FuRecNum, a.xmin::text as RowVersion, a.DanjuType, a.Danhao, a.DanDate, a.DepartID, a.JsMan, a.CheckNumber, a.HegeNumber, "
        "a.InputMan, a.InPutDate, a.PrintNum, a.PrintMan, a.PrintDate, a.DanjuFlag, a.ScRecNum, a.BeginDate, a.EndDate, "
        "a.CheckMan, a.CheckDate, a.Notes, a.InfoCode, a.FuNotes, a.NextDate, a.ChuliResult, a.DanLianxiName, a.ChuliMan, "
        "b.SelfCode, b.GoodsName, b.Model, b.Style, a.GoodsCode, %1 as InoutName, "
        "pi.C_name as InputManName, pj.C_name as JsManName, pc.C_name as CheckManName, pp.C_name as PrintManName, "
        "d.DepartName, t.SBValues as RanyouTypeName "
        "from Made_FuzhuInfo a left join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
        "left join DepartPeson pi on pi.C_code = a.InputMan left join DepartPeson pj on pj.C_code = a.JsMan "
        "left join DepartPeson pc on pc.C_code = a.CheckMan left join DepartPeson pp on pp.C_code = a.PrintMan "
        "left join Department d on d.DepartID = a.DepartID "
        "left join SBItemValue t on t.ItemID = 33 and t.ValueOrder = a.RanyouType "
        "where a.DanjuType = %2")
        .arg(CheckRecordTraits(kind).stateTextSql(QStringLiteral("a")))
        .arg(int(kind));
}

RegisterTraits CheckRecordTraits(TProductionCheckType kind)
{
    // A kind other than qcSafetyInspection gets the quality settings.
    return kind == qcSafetyInspection ? SafetyInspectionTraits() : QualityCheckTraits();
}

// Returns the goods' name, model and optionally style run together, or an empty text when the
// goods are not found; `code` may be null and is left untouched in that case. SQL concat skips
// nulls, so "Pump" with a null model and style "Blue" gives "PumpBlue".
QString GoodsTextOf(QSqlDatabase db, int goods, bool withStyle, QString* code)
{
    QSqlQuery* q = RunCached(db,
                             withStyle ? QStringLiteral("select SelfCode, concat(GoodsName, Model, Style) from GoodsInfoList "
                                                        "where GoodsCode = :goods")
                                       : QStringLiteral("select SelfCode, concat(GoodsName, Model) from GoodsInfoList "
                                                        "where GoodsCode = :goods"),
                             {{QStringLiteral(":goods"), goods}});
    if (!q || !q->next())
        return {};
    if (code)
        *code = q->value(0).toString();
    const QString text = q->value(1).toString();
    q->finish();
    return text;
}

int OrderProductOf(QSqlDatabase db, int order)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select MadeGoodscode from MadeInfoMaster where ScRecNum = :order"),
                             {{QStringLiteral(":order"), order}});
    // 0 stands for a failed statement, an unknown order and an order without a product alike.
    const int goods = q && q->next() ? q->value(0).toInt() : 0;
    if (q)
        q->finish();
    return goods;
}

int QualityNodeOf(QSqlDatabase db, int goods)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select fn_GetMadeMassClassID(:goods)"), {{QStringLiteral(":goods"), goods}});
    // -1 means the statement failed or gave no row; a null from the function becomes 0.
    const int node = q && q->next() ? q->value(0).toInt() : -1;
    if (q)
        q->finish();
    return node;
}

QString QualityItemsSql()
{
    // The record key belongs in the join condition: in the where clause it would drop the items
    // not yet judged. For a key without results, each item of the node still appears, with a null
    // CkRecNum and flag 0. trim_scale removes trailing zeros, so 1.500 shows as 1.5.
    return QStringLiteral("select a.CheckID, a.TypeName, a.MinTypeName, a.Notes, a.SuccessName, a.ErrorName, "
                          "trim_scale(a.BeginValue)::text as BeginValue, trim_scale(a.EndValue)::text as EndValue, "
                          "trim_scale(b.CheckValue)::text as CheckValue, b.CkRecNum, "
                          "coalesce(b.ResultFlag, 0) as ResultFlag, b.ResultNote "
                          "from MadeMassClass a left join MadeMass_Detail b on b.CheckID = a.CheckID "
                          "and b.FuRecNum = :key where a.MuluID = :node order by a.CheckID");
}

// Returns the order's key, 0 when the number is blank or matches no offered order, and -1 when the
// statement fails, so callers must tell -1 from "not found".
int ApprovedOrderOfNumber(QSqlDatabase db, const QString& number, QSqlError* error)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return 0;
    // the picker's orders: approved, in scope
    MadeOrderFilter picked;
    picked.approval = maApproved;
    const SqlCondition offered = BuildMadeOrderFilter(picked);
    QSqlQuery q(db);
    // The filter's condition is appended after the number test, so the number is bound first and
    // the filter's values follow.
    if (!ExecBound(q,
                   QStringLiteral("select a.ScRecNum from MadeInfoMaster a left join GoodsInfoList c on "
                                  "c.GoodsCode = a.MadeGoodscode where a.InOutNo = ?")
                       + offered.sql + QStringLiteral(" limit 1"),
                   QVariantList{n} + offered.values, error))
        return -1;
    return q.next() ? q.value(0).toInt() : 0;
}

bool WriteCheckResults(QSqlDatabase db, const QString& table, int key, bool created,
                       const QList<CheckResult>& results, QSqlError& error)
{
    // Only the quality table carries a measured value, so the table name, compared without regard
    // to case, decides the flag; the overload taking a CheckResultTable does the writing.
    const bool measured = table.compare(QStringLiteral("MadeMass_Detail"), Qt::CaseInsensitive) == 0;
    return WriteCheckResults(db, CheckResultTable{table, QStringLiteral("FuRecNum"), measured}, key, created, results,
                             error);
}

QString SafetyItemsSql()
{
    // Works like the quality query, but takes the whole of MadeSafeClass, since safety items are
    // not tied to a goods node, and has no limits or measured value.
    return QStringLiteral("select a.CheckID, a.TypeName, a.MinTypeName, a.Notes, a.SuccessName, a.ErrorName, "
                          "b.CkRecNum, coalesce(b.ResultFlag, 0) as ResultFlag, b.ResultNote "
                          "from MadeSafeClass a left join MadeSafe_Detail b on b.CheckID = a.CheckID "
                          "and b.FuRecNum = :key order by a.CheckID");
}
