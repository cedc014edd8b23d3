#include "production/CheckRecords.h"

#include "core/DocumentPrint.h"
#include "core/Numbering.h"
#include "core/PrintCounters.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The record with the names its print shows, and its judged items.
RenderedReport renderSafetyInspection(QSqlDatabase db, const QSqlRecord& row)
{
    const QVariantMap key{{QStringLiteral(":key"), row.value(QStringLiteral("FuRecNum"))}};
    QSqlQuery* m = RunCached(
        db,
        QStringLiteral("select a.*, b.SelfCode, b.GoodsName, b.Model, "
                       "(select x.DepartName from Department x where x.DepartID = a.DepartID) as DepartName, "
                       "(select x.C_name from DepartPeson x where x.C_code = a.JsMan limit 1) as JsManName, "
                       "(select x.SBValues from SBItemValue x where x.ValueOrder = a.RanyouType and x.ItemID = 33 "
                       "limit 1) as RanyouTypeName "
                       "from Made_FuzhuInfo a left join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                       "where a.FuRecNum = :key"),
        key);
    if (!m || !m->next())
        throw ReportError(QStringLiteral("安全巡检记录"));
    ReportData data;
    AddCompanyVariables(data, db);
    data.master = ReportRecordOf(*m);
    m->finish();
    QSqlQuery* d = RunCached(db,
                             QStringLiteral("select a.TypeName, a.MinTypeName, a.Notes, b.ResultNote, "
                                            "case b.ResultFlag when 1 then a.SuccessName else a.ErrorName end "
                                            "as ResultName from MadeSafe_Detail b join MadeSafeClass a on "
                                            "a.CheckID = b.CheckID where b.FuRecNum = :key order by a.CheckID"),
                             key);
    if (!d)
        throw ReportError(QStringLiteral("安全巡检记录"));
    data.addDetail(QStringLiteral("results"), ReportRowsOf(*d));
    d->finish();
    return RenderDocument(SafetyInspectionTraits().templateName, data, db);
}

bool approveSafety(QSqlDatabase db, const QSqlRecord& row, QSqlError& error)
{
    const int order = row.value(QStringLiteral("ScRecNum")).toInt();
    if (order <= 0)
        return true;
    const QVariant next = row.value(QStringLiteral("NextDate"));
    const auto day = [](const QVariant& v) {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : NullText();
    };
    return RunCached(db,
                     QStringLiteral("update MadeInfoMaster set SafeCkeckDate = cast(:begin as timestamp), "
                                    "NexCkeckDate = case when :hasnext then cast(:next as timestamp) "
                                    "else NexCkeckDate end where ScRecNum = :order"),
                     {{QStringLiteral(":begin"), day(row.value(QStringLiteral("BeginDate")))},
                      {QStringLiteral(":hasnext"), !next.isNull()},
                      {QStringLiteral(":next"), day(next)},
                      {QStringLiteral(":order"), order}},
                     &error)
           != nullptr;
}
} // namespace

RegisterTraits SafetyInspectionTraits()
{
    RegisterTraits t;
    t.caption = QStringLiteral("安全巡检");
    t.table = QStringLiteral("Made_FuzhuInfo");
    t.keyColumn = QStringLiteral("FuRecNum");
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
    t.render = renderSafetyInspection;
    return t;
}

int ApprovedOrderOfNumber(QSqlDatabase db, const QString& number)
{
    const QString n = number.trimmed();
    if (n.isEmpty())
        return 0;
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select ScRecNum from MadeInfoMaster where InOutFlags & 4 = 4 "
                                            "and lower(InOutNo) = lower(:number) limit 1"),
                             {{QStringLiteral(":number"), n}});
    if (!q)
        return -1;
    const int key = q->next() ? q->value(0).toInt() : 0;
    q->finish();
    return key;
}

bool WriteCheckResults(QSqlDatabase db, const QString& table, int key, bool created,
                       const QList<CheckResult>& results, QSqlError& error)
{
    const QVariantMap keyValue{{QStringLiteral(":key"), key}};
    if (!created && !RunCached(db, QStringLiteral("delete from %1 where FuRecNum = :key").arg(table), keyValue, &error))
        return false;
    const bool measured = table.compare(QStringLiteral("MadeMass_Detail"), Qt::CaseInsensitive) == 0;
    QStringList rows;
    QVariantMap values = keyValue;
    for (const CheckResult& r : results) {
        if (r.flag <= 0)
            continue;
        const QString n = QString::number(rows.size());
        rows << (measured ? QStringLiteral("(:key, :c%1, :f%1, :n%1, cast(:v%1 as numeric))")
                          : QStringLiteral("(:key, :c%1, :f%1, :n%1)"))
                    .arg(n);
        values.insert(QStringLiteral(":c") + n, r.checkId);
        values.insert(QStringLiteral(":f") + n, r.flag);
        values.insert(QStringLiteral(":n") + n, NullableText(r.note));
        if (measured)
            values.insert(QStringLiteral(":v") + n, r.value.isNull() ? NullText() : r.value);
    }
    if (rows.isEmpty())
        return true;
    return RunCached(db,
                     QStringLiteral("insert into %1 (FuRecNum, CheckID, ResultFlag, ResultNote%2) values ")
                             .arg(table, measured ? QStringLiteral(", CheckValue") : QString())
                         + rows.join(QStringLiteral(", ")),
                     values, &error)
           != nullptr;
}

QString SafetyItemsSql()
{
    return QStringLiteral("select a.CheckID, a.TypeName, a.MinTypeName, a.Notes, a.SuccessName, a.ErrorName, "
                          "b.CkRecNum, coalesce(b.ResultFlag, 0) as ResultFlag, b.ResultNote "
                          "from MadeSafeClass a left join MadeSafe_Detail b on b.CheckID = a.CheckID "
                          "and b.FuRecNum = :key order by a.CheckID");
}
