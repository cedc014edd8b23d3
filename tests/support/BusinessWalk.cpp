#include "tests/support/BusinessWalk.h"

#include "core/DataModule.h"
#include "core/DocumentStep.h"
#include "core/OrdersRecord.h"
#include "core/StockKindRoles.h"
#include "core/Transaction.h"
#include "customers/MemberTopUp.h"
#include "delivery/DeliveryWorkflow.h"
#include "masterdata/MoneyVoucherService.h"
#include "purchasing/PurchaseSteps.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "sales/SalesDocument.h"
#include "sales/SalesPrivilegedEdit.h"
#include "sales/SalesSplit.h"
#include "sales/SalesSteps.h"
#include "sales/UntShoukuanSell.h"
#include "service/InstallationWorkflow.h"
#include "service/ServiceOrderService.h"
#include "tests/sales/SalesFixture.h"
#include "warehouse/StockDocumentService.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <functional>
#include <random>

namespace BusinessWalk {

namespace {

// The parameters the walk runs under: documents approved apart from their
// print (27), posted and shipped at print (28, 31), the approval's stock
// test on (30), receipts and payments in the partner ledger (33, 21), no
// voucher inside a step (22, 34) or behind a top-up (9), deliveries without
// approval (35) whose dispatch tests a sales document's stock (36 = 2),
// cancelled by job unless the step says otherwise (40), installations
// without approval or department (48, 49 = 3) whose dispatch tests stock
// (50 = 2).
const QList<std::pair<int, int>> Parameters{{9, 0},  {21, 1}, {22, 0}, {27, 1}, {28, 0}, {30, 0}, {31, 0},
                                            {33, 1}, {34, 0}, {35, 0}, {36, 2}, {37, 0}, {38, 0}, {39, 0},
                                            {40, 0}, {48, 0}, {49, 3}, {50, 2}, {52, 0}};

constexpr int Customer1 = 1, Supplier = 2, Customer2 = 3;
constexpr int SalesDepart = 43;
const QString Operator = QStringLiteral("ADMIN");
const QString Member = QStringLiteral("M001");

bool run(QSqlDatabase db, const QString& sql, const QVariantList& values, QString& error)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    error = sql + QStringLiteral(": ") + q.lastError().text();
    return false;
}

// The rows of a statement of the walk's own (values bound in order).
QList<QVariantList> rowsOf(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QList<QVariantList> rows;
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        rows.append({QStringLiteral("walk statement failed: ") + q.lastError().text() + QStringLiteral(" in ") + sql});
        return rows;
    }
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        rows << row;
    }
    return rows;
}

Decimal4 whole(int n)
{
    return Decimal4::fromUnits(qint64(n) * Decimal4::Scale);
}

Decimal4 money(const QString& text)
{
    return Decimal4::parse(text).value_or(Decimal4());
}

// The held pieces of a line, as the stock rules define them: an out row
// holds its quantity above zero, an in row the negated quantity above zero.
const QString Held = QStringLiteral("case when a.InOutFlags & 1 = 1 then greatest(b.Amount, 0) "
                                    "else greatest(-b.Amount, 0) end");

// The lines of every stock document with what the books are summed from.
QString lines()
{
    return QStringLiteral(
               "select a.InOutRecnum, a.InOutType, a.InOutFlags, a.StoreID, b.GoodsCode, "
               "coalesce(nullif(trim(b.GoodsState), ''), '成品') as state, b.Amount, %1 as held, "
               "(a.InOutFlags & 20 = 0 and ((a.SongHuoPdDate is not null or a.SongDaoDate is not null "
               "or a.QueRenDate is not null) or (coalesce(a.YewuFlag, 0) & 128 = 128 and a.InOutType in (%2)))) "
               "as outbound "
               "from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum")
        .arg(Held, StockKindList(skInstalledFromStock));
}

QStringList collect(QSqlDatabase db, const QString& sql)
{
    QStringList out;
    for (const QVariantList& row : rowsOf(db, sql))
        out << row.value(0).toString();
    return out;
}

// What the touched tables hold: a refused step must leave it as it was.
QString checksum(QSqlDatabase db)
{
    static const QStringList tables{
        QStringLiteral("StoreGoodsInOut"), QStringLiteral("StoreGoodsInOutDetail"), QStringLiteral("StoreGoodsShu"),
        QStringLiteral("ClientYewu"),      QStringLiteral("FinSyInfo"),             QStringLiteral("OrderInOut"),
        QStringLiteral("OrderInOutDetail"), QStringLiteral("CustomInfo"),           QStringLiteral("CustomInfo_Xf"),
        QStringLiteral("CarDelivery"),     QStringLiteral("CarDelivery_Detail"),    QStringLiteral("FixRepInfo")};
    QStringList parts;
    for (const QString& t : tables)
        parts << QStringLiteral("(select md5(coalesce(string_agg(t::text, '|' order by t::text), '')) from %1 t)").arg(t);
    const QList<QVariantList> r = rowsOf(db, QStringLiteral("select ") + parts.join(QStringLiteral(" || ',' || ")));
    return r.value(0).value(0).toString();
}

} // namespace

QString Result::summary() const
{
    if (passed())
        return QStringLiteral("seed %1: %2 steps, the books kept").arg(seed).arg(steps);
    return QStringLiteral("seed %1: step %2 (%3) broke the books: %4").arg(seed).arg(failedStep).arg(road, book);
}

QString Result::roads() const
{
    QStringList out;
    QStringList names = done.keys() + refused.keys();
    names.removeDuplicates();
    names.sort();
    for (const QString& n : names)
        out << QStringLiteral("%1 %2/%3").arg(n).arg(done.value(n)).arg(refused.value(n));
    return QStringLiteral("done/refused: ") + out.join(QStringLiteral(", "));
}

QString setUpCompany(QSqlDatabase db)
{
    QString error;
    const QStringList statements{
        QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0), (2, '二号库', 0)"),
        QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system value "
                       "values (1, 'MD1', '一号门店', 1), (2, 'GY1', '供应商', 0), (3, 'MD2', '二号门店', 1)"),
        QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value "
                       "values (1, '雕塑', 0, ',1,'), (2, '石雕', 1, ',1,2,'), (3, '狮子', 2, ',1,2,3,')"),
        // goods 1 and 2 never go below zero; 3 and 4 may (GoodsFlag 2)
        QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, SalePrice, BuyPrice, MuluID, "
                       "GoodsFlag) overriding system value values (1, 'S1', '铜像', 'A1', 100, 50, 3, 0), "
                       "(2, 'S2', '石雕', 'B2', 100, 50, 3, 0), (3, 'S3', '木雕', 'C3', 100, 50, 3, 2), "
                       "(4, 'S4', '玉雕', 'D4', 100, 50, 3, 2)"),
        QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, DepartFlag) overriding system value "
                       "values (41, 'AZ', '安装一部', 4), (43, 'MD', '门店', 0)"),
        QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass, I_signed) values "
                       "('P1', '王销售', 43, 2, 1), ('D1', '钱七', 43, 1, 1), ('AZ1', '甲', 41, 128, 1)"),
        QStringLiteral("insert into CarListInfo (CarCPH, CarName, JsyMan, CarFlag) values "
                       "('闽A001', '厢式货车', 'D1', 0), ('闽A002', '平板车', 'D1', 0)"),
        QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)"),
        QStringLiteral("insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, TypeFlag) values ('普通', 1, 0, 0)"),
        QStringLiteral("insert into CustomInfo (CustomCode, CustomName, CustomTel, CustomType, DepartID, DanMoneys, "
                       "CustomFlag) select 'M001', '客户M001', '13800000001', CustomType, 43, 300, 0 "
                       "from CustomInfo_Type where TypeName = '普通'"),
        // the opening stock, approved: 4 of each goods in store 1, 2 in store 2
        QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID) values "
                       "('QC-1', 0, 0, 1), ('QC-2', 0, 0, 2)"),
        QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                       "select a.InOutRecnum, g, '成品', case when a.StoreID = 1 then 4 else 2 end, 50 "
                       "from StoreGoodsInOut a, generate_series(1, 4) g where a.InOutNo like 'QC-%'"),
        QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = now() where InOutNo like 'QC-%'"),
    };
    for (const QString& s : statements)
        if (!run(db, s, {}, error))
            return error;
    for (const auto& [id, value] : Parameters)
        if (!run(db,
                 QStringLiteral("insert into Sysbase (SysID, Name, ValueInt) values (?, '参数', ?) "
                                "on conflict (SysID) do update set ValueInt = excluded.ValueInt"),
                 {id, value}, error))
            return error;
    return {};
}

void useParameters()
{
    if (!DM_data)
        return;
    for (const auto& [id, value] : Parameters)
        DM_data->SysParams[size_t(id)] = value;
}

QStringList brokenBooks(QSqlDatabase db, const QString& memberBase)
{
    QStringList out;
    const QString l = lines();
    // stock: each balance is the approved documents' lines (out rows take
    // away), and what it holds the open documents' held pieces
    out << collect(db, QStringLiteral(
        "with l as (%1), d as (select StoreID, GoodsCode, state, "
        "sum(case when InOutFlags & 1 = 1 then -Amount else Amount end) filter (where InOutFlags & 4 = 4) as current, "
        "sum(held) filter (where InOutFlags & 20 = 0) as held from l group by 1, 2, 3) "
        "select format('stock of goods %s in store %s: balance %s held %s, the documents give %s held %s', "
        "coalesce(k.GoodsCode, d.GoodsCode), coalesce(k.StoreID, d.StoreID), trim_scale(k.CurrNumber), "
        "trim_scale(k.KDNumber), trim_scale(coalesce(d.current, 0)), trim_scale(coalesce(d.held, 0))) "
        "from StoreGoodsShu k full join d on d.StoreID = k.StoreID and d.GoodsCode = k.GoodsCode "
        "and d.state = k.GoodsState "
        "where coalesce(k.CurrNumber, 0) <> coalesce(d.current, 0) or coalesce(k.KDNumber, 0) <> coalesce(d.held, 0) "
        "order by 1").arg(l));
    // free stock: goods that may not go below zero keep their balance
    // above what the open documents hold, and no goods sends out more
    // pieces than its store has
    out << collect(db, QStringLiteral(
        "with l as (%1), d as (select StoreID, GoodsCode, "
        "coalesce(sum(case when InOutFlags & 1 = 1 then -Amount else Amount end) filter (where InOutFlags & 4 = 4), 0) "
        "as current, coalesce(sum(held) filter (where InOutFlags & 20 = 0), 0) as held, "
        "coalesce(sum(held) filter (where outbound), 0) as outbound from l group by 1, 2) "
        "select format('free stock of goods %s in store %s: balance %s less held %s', d.GoodsCode, d.StoreID, "
        "trim_scale(current), trim_scale(held)) from d join GoodsInfoList g on g.GoodsCode = d.GoodsCode "
        "where coalesce(g.GoodsFlag, 0) & 2 = 0 and current - held < 0 "
        "union all "
        "select format('on its way out of store %s: %s pieces of goods %s, its balance %s', StoreID, "
        "trim_scale(outbound), GoodsCode, trim_scale(current)) from d where outbound > 0 and outbound > current")
        .arg(l));
    // the balances as a rebuild from the documents finds them (read in a
    // transaction rolled back: the rebuild rewrites the table)
    if (db.transaction()) {
        for (const QString& d : SalesFixture::stockDiffersFromDocuments(db))
            out << QStringLiteral("rebuild: ") + d;
        db.rollback();
    }
    // the partner ledger: the goods postings of each partner are its live
    // printed documents (a split source keeps its posting, its pieces have
    // none), its settlements the journal's rows of it
    out << collect(db, QStringLiteral(
        "with d as (select ClientID as c, sum(DJMoneys) as m from StoreGoodsInOut where InOutType in (11, 12, 16, 17) "
        "and InOutFlags & 2 = 2 and InOutFlags & 64 = 0 and coalesce(ClientID, 0) > 0 group by 1), "
        "y as (select ClientID as c, sum(YwMoney) filter (where DataType in ('销售货款', '采购入库货款', '采购退货货款')) "
        "as m, coalesce(sum(SkMoney), 0) as s from ClientYewu group by 1), "
        "j as (select ClientID as c, sum(SumMoneys) as s from FinSyInfo where coalesce(ClientID, 0) > 0 group by 1) "
        "select format('ledger of partner %s: goods %s, documents give %s', coalesce(d.c, y.c), "
        "trim_scale(coalesce(y.m, 0)), trim_scale(coalesce(d.m, 0))) from d full join y on y.c = d.c "
        "where coalesce(y.m, 0) <> coalesce(d.m, 0) "
        "union all "
        "select format('ledger of partner %s: settled %s, the journal gives %s', coalesce(y.c, j.c), "
        "trim_scale(coalesce(y.s, 0)), trim_scale(coalesce(j.s, 0))) from y full join j on j.c = y.c "
        "where coalesce(y.s, 0) <> coalesce(j.s, 0)"));
    // the journal: each live document's received sum is its receipts'
    // and payments' rows
    out << collect(db, QStringLiteral(
        "select format('received on document %s: %s, the journal gives %s', a.InOutNo, "
        "trim_scale(coalesce(a.SYmoneys, 0)), trim_scale(coalesce(sum(f.SumMoneys), 0))) "
        "from StoreGoodsInOut a left join FinSyInfo f on f.FixNum = a.InOutRecnum "
        "and f.SyType = case when a.InOutType in (16, 17) then 12 else 11 end "
        "where a.InOutType in (11, 12, 16, 17) group by a.InOutRecnum "
        "having coalesce(a.SYmoneys, 0) <> coalesce(sum(f.SumMoneys), 0)"));
    // the orders: each order's shipped quantities of a goods are its live
    // printed sales documents' and returns' lines, and each order line's are
    // the lines that name it (a line keeps the order line it shipped on).
    // A line may ship more than it orders (a sale raised by hand) or less
    // than nothing (more returned than sold): no road refuses either.
    out << collect(db, QStringLiteral(
        "with s as (select o.OrderRecnum, b.GoodsCode, sum(b.Amount) as q from StoreGoodsInOut a "
        "join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
        "join OrderInOut o on o.InOutNo = trim(a.OldInOutNo) and o.InOutType = 1 "
        "where a.InOutType in (16, 17) and a.InOutFlags & 18 = 2 group by 1, 2), "
        "od as (select OrderRecnum, GoodsCode, sum(coalesce(FHAmount, 0)) as fh from OrderInOutDetail group by 1, 2) "
        "select format('order %s goods %s: shipped %s, documents give %s', o.InOutNo, od.GoodsCode, "
        "trim_scale(od.fh), trim_scale(coalesce(s.q, 0))) from od join OrderInOut o on o.OrderRecnum = od.OrderRecnum "
        "left join s on s.OrderRecnum = od.OrderRecnum and s.GoodsCode = od.GoodsCode "
        "where od.fh <> coalesce(s.q, 0) "
        "union all "
        "select format('order %s line %s of goods %s: shipped %s, the lines naming it give %s', o.InOutNo, "
        "d.MXRecNum, d.GoodsCode, trim_scale(coalesce(d.FHAmount, 0)), trim_scale(coalesce(n.q, 0))) "
        "from OrderInOutDetail d join OrderInOut o on o.OrderRecnum = d.OrderRecnum and o.InOutType = 1 "
        "left join (select b.OrderMXRecNum, sum(b.Amount) as q from StoreGoodsInOut a "
        "join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
        "where a.InOutType in (16, 17) and a.InOutFlags & 18 = 2 group by 1) n on n.OrderMXRecNum = d.MXRecNum "
        "where coalesce(d.FHAmount, 0) <> coalesce(n.q, 0)"));
    // the member's stored value: where it started plus its history
    out << collect(db, QStringLiteral(
        "select format('stored value of %s: %s, its history gives %s + %s', c.CustomCode, trim_scale(c.DanMoneys), "
        "%1, trim_scale(coalesce(sum(x.CzMoneys), 0))) from CustomInfo c "
        "left join CustomInfo_Xf x on x.CustomID = c.CustomID where c.CustomCode = '%2' group by c.CustomID "
        "having coalesce(c.DanMoneys, 0) <> %1 + coalesce(sum(x.CzMoneys), 0) or coalesce(c.DanMoneys, 0) < 0")
        .arg(memberBase, Member));
    // numbers: a document's (both rows of a transfer share one), an
    // order's, a delivery job's, a journal row's
    out << collect(db, QStringLiteral(
        "select format('document number %s on %s rows', InOutNo, count(*)) from StoreGoodsInOut group by InOutNo "
        "having count(*) > case when min(InOutType) = 2 and max(InOutType) = 2 then 2 else 1 end "
        "union all select format('order number %s on %s orders', InOutNo, count(*)) from OrderInOut "
        "group by InOutNo having count(*) > 1 "
        "union all select format('job number %s on %s jobs', DelCode, count(*)) from CarDelivery "
        "where DelCode is not null group by DelClassID, DelCode having count(*) > 1 "
        "union all select format('journal number %s on %s rows', DanJucode, count(*)) from FinSyInfo "
        "where SumMoneys > 0 group by DanJucode having count(*) > 1"));
    return out;
}

namespace {

// One walk: the stations, the seed's choices and the steps so far.
class Walk
{
public:
    Walk(const QList<QSqlDatabase>& stations, QSqlDatabase auditor, quint64 seed, int steps)
        : m_stations(stations), m_db(auditor), m_rng(seed), m_limit(steps)
    {
        m_result.seed = seed;
        m_cash = value(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'")).toInt();
        m_memberBase = value(QStringLiteral(
                                 "select trim_scale(c.DanMoneys - coalesce((select sum(CzMoneys) from CustomInfo_Xf x "
                                 "where x.CustomID = c.CustomID), 0))::text from CustomInfo c where CustomCode = ?"),
                             {Member})
                           .toString();
    }

    Result run()
    {
        const QList<std::pair<int, std::function<bool()>>> roads{
            {3, [this] { return purchase(); }},
            {2, [this] { return order(); }},
            {5, [this] { return newSale(); }},
            {3, [this] { return saleOfOrder(); }},
            {2, [this] { return modifySale(); }},
            {4, [this] { return printSale(); }},
            {3, [this] { return approveSale(); }},
            {1, [this] { return deleteSale(false); }},
            {1, [this] { return deleteSale(true); }},
            {2, [this] { return privilegedEdit(); }},
            {2, [this] { return split(); }},
            {2, [this] { return salesReturn(); }},
            {2, [this] { return transfer(); }},
            {2, [this] { return transferStep(); }},
            {4, [this] { return dispatchDelivery(); }},
            {3, [this] { return settleJob(); }},
            {2, [this] { return changeJob(); }},
            {1, [this] { return cancelJob(); }},
            {1, [this] { return confirmReceipt(); }},
            {3, [this] { return dispatchInstallation(); }},
            {1, [this] { return cancelInstallation(); }},
            {1, [this] { return completeInstallation(); }},
            {3, [this] { return receipt(); }},
            {2, [this] { return payment(); }},
            {1, [this] { return topUp(); }},
        };
        int total = 0;
        for (const auto& r : roads)
            total += r.first;
        const QStringList before = brokenBooks(m_db, m_memberBase);
        if (!before.isEmpty()) {
            m_result.road = QStringLiteral("the company as set up");
            m_result.book = before.first();
            return m_result;
        }
        int idle = 0;
        while (m_result.steps < m_limit && m_result.passed() && idle < 1000) {
            int n = pick(total);
            int i = 0;
            while (n >= roads[i].first)
                n -= roads[i++].first;
            const int was = m_result.steps;
            roads[i].second();
            idle = m_result.steps == was ? idle + 1 : 0;
        }
        return m_result;
    }

private:
    QList<QSqlDatabase> m_stations;
    QSqlDatabase m_db;
    std::mt19937_64 m_rng;
    int m_limit;
    Result m_result;
    int m_cash = 0;
    QString m_memberBase;
    int m_station = 0;

    int pick(int n) { return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    bool chance(int percent) { return pick(100) < percent; }
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        return rowsOf(m_db, sql, values).value(0).value(0);
    }
    // A random row of the statement's; empty when there is none.
    QVariantList any(const QString& sql, const QVariantList& values = {})
    {
        const QList<QVariantList> rows = rowsOf(m_db, sql + QStringLiteral(" order by 1"), values);
        return rows.isEmpty() ? QVariantList() : rows.at(pick(int(rows.size())));
    }
    // The station of the next step, chosen at random.
    QSqlDatabase station()
    {
        m_station = pick(int(m_stations.size()));
        return m_stations.at(m_station);
    }
    static SalesStepSettings settings()
    {
        SalesStepSettings s;
        s.document.operatorId = Operator;
        s.document.approveSeparately = 1;
        s.document.postOnApproval = 0;
        s.document.allowNegativeStock = 0;
        s.fulfilOnApproval = 0;
        s.voucherAfter = 0;
        return s;
    }
    static QString text(const StepOutcome& out) { return out.message + QLatin1Char(' ') + out.error.text(); }

    // One step of a road: the books summed before it, the call, and after
    // it the books checked (a refused step must have written nothing).
    // False once a book is broken: the walk stops there.
    bool step(const QString& road, const std::function<std::pair<int, QString>()>& call)
    {
        ++m_result.steps;
        const QString was = checksum(m_db);
        const auto [status, message] = call();  // 0 done, 1 refused, 2 failed
        const QString name = road + QStringLiteral(" @") + QString::number(m_station + 1);
        QString broken;
        if (status == 2) {
            broken = QStringLiteral("the step failed: ") + message;
        } else if (status == 1) {
            ++m_result.refused[road];
            if (checksum(m_db) != was)
                broken = QStringLiteral("a refused step wrote (") + message.trimmed() + QLatin1Char(')');
        } else {
            ++m_result.done[road];
        }
        if (broken.isEmpty())
            broken = brokenBooks(m_db, m_memberBase).value(0);
        if (broken.isEmpty())
            return true;
        m_result.failedStep = m_result.steps;
        m_result.road = name;
        m_result.book = broken;
        return false;
    }
    static std::pair<int, QString> outcome(const StepOutcome& out)
    {
        return {out.done() ? 0 : out.status == StepOutcome::Refused ? 1 : 2, text(out)};
    }
    static std::pair<int, QString> outcome(const EachStepResult& r, const QString& what)
    {
        if (r.allDone())
            return {0, {}};
        return {r.failed.isEmpty() ? 1 : 2, what};
    }

    DocumentLine line(int goods, int amount, int price = 100)
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.goodsState = QStringLiteral("成品");
        l.amount = whole(amount);
        l.salePrice = whole(price);
        return l;
    }
    // One to three lines of random goods (a goods may come twice).
    QList<DocumentLine> randomLines(int most, int price = 100)
    {
        QList<DocumentLine> out;
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i)
            out << line(1 + pick(4), 1 + pick(most), price);
        return out;
    }

    // ---- goods ------------------------------------------------------------

    bool purchase()
    {
        QSqlDatabase db = station();
        PurchaseSteps steps(db, settings());
        StockDocument doc;
        doc.storeId = 1 + pick(2);
        doc.clientId = Supplier;
        doc.sellMan = QStringLiteral("P1");
        doc.lines = randomLines(4, 50);
        int key = 0;
        if (!step(QStringLiteral("采购入库 保存"), [&] {
                const StepOutcome o = steps.save(doc);
                key = o.key;
                return outcome(o);
            }) || !key)
            return true;
        if (!step(QStringLiteral("采购入库 打印"), [&] { return outcome(steps.print(key, {})); }))
            return true;
        step(QStringLiteral("采购入库 审核"), [&] { return outcome(steps.approve(key)); });
        return true;
    }

    bool order()
    {
        QSqlDatabase db = station();
        OrdersRecord orders(db, odSalesOrder, Operator);
        OrderDocument o;
        o.date = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        o.storeId = 1 + pick(2);
        o.clientId = chance(50) ? Customer1 : Customer2;
        o.sellMan = QStringLiteral("P1");
        const int n = 1 + pick(2);
        for (int i = 0; i < n; ++i)
            o.lines << OrderLine{0, 1 + pick(4), QStringLiteral("成品"), whole(1 + pick(3)),
                                 whole(100), {}, {}};
        if (!step(QStringLiteral("销售订单 保存"), [&] { return outcome(orders.save(o)); }) || !o.key)
            return true;
        if (!step(QStringLiteral("销售订单 打印"), [&] { return outcome(orders.print(o.key)); }))
            return true;
        step(QStringLiteral("销售订单 审核"), [&] { return outcome(orders.approve(o.key)); });
        return true;
    }

    void wishes(StockDocument& doc)
    {
        doc.yewuFlag = pick(4);  // none, delivery, installation, both
        if (chance(50))
            doc.extra.insert(QStringLiteral("CustomCode"), Member);
    }

    bool newSale()
    {
        QSqlDatabase db = station();
        StockDocument doc;
        doc.storeId = 1 + pick(2);
        doc.clientId = chance(50) ? Customer1 : Customer2;
        doc.departId = SalesDepart;
        doc.sellMan = QStringLiteral("P1");
        doc.userName = QStringLiteral("林晓");
        doc.lines = randomLines(3);
        wishes(doc);
        doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc.lines)));
        step(QStringLiteral("销售开单"), [&] { return outcome(SalesSteps(db, settings()).save(doc)); });
        return true;
    }

    // A sale filled from an approved order with quantities left, when no
    // other open, unprinted sale of it waits (that one would ship them).
    bool saleOfOrder()
    {
        const QVariantList o = any(QStringLiteral(
            "select o.InOutNo from OrderInOut o where o.InOutType = 1 and o.InOutFlags & 4 = 4 "
            "and exists (select 1 from OrderInOutDetail d where d.OrderRecnum = o.OrderRecnum "
            "and d.Amount > coalesce(d.FHAmount, 0)) and not exists (select 1 from StoreGoodsInOut a "
            "where trim(a.OldInOutNo) = o.InOutNo and a.InOutType = 16 and a.InOutFlags & 2 = 0)"));
        if (o.isEmpty())
            return false;
        QSqlDatabase db = station();
        const std::optional<OrderFill> fill = SalesDocument::orderFill(db, o.value(0).toString(), 0);
        if (!fill || fill->lines.isEmpty())
            return false;
        StockDocument doc;
        doc.storeId = fill->storeId;
        doc.clientId = fill->clientId;
        doc.departId = SalesDepart;
        doc.sellMan = fill->sellMan;
        doc.userName = QStringLiteral("林晓");
        doc.lines = fill->lines;
        wishes(doc);
        doc.extra.insert(QStringLiteral("OldInOutNo"), o.value(0).toString());
        doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc.lines)));
        step(QStringLiteral("订单开单"), [&] { return outcome(SalesSteps(db, settings()).save(doc)); });
        return true;
    }

    // The stored sale as its form loads it for another save.
    std::optional<StockDocument> loaded(int key)
    {
        const QList<QVariantList> h = rowsOf(m_db, QStringLiteral(
            "select StoreID, coalesce(ClientID, 0), SellMan, coalesce(YewuFlag, 0) & 3, coalesce(trim(OldInOutNo), ''), "
            "coalesce(CustomCode, ''), InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key});
        if (h.isEmpty())
            return std::nullopt;
        StockDocument doc;
        doc.key = key;
        doc.storeId = h[0][0].toInt();
        doc.clientId = h[0][1].toInt();
        doc.departId = SalesDepart;
        doc.sellMan = h[0][2].toString().trimmed();
        doc.yewuFlag = h[0][3].toInt();
        doc.number = h[0][6].toString().trimmed();
        doc.userName = QStringLiteral("林晓");
        if (!h[0][4].toString().isEmpty())
            doc.extra.insert(QStringLiteral("OldInOutNo"), h[0][4].toString());
        if (!h[0][5].toString().isEmpty())
            doc.extra.insert(QStringLiteral("CustomCode"), h[0][5].toString());
        for (const QVariantList& r : rowsOf(m_db, QStringLiteral(
                 "select GoodsCode, Amount::text, SalePrice::text from StoreGoodsInOutDetail where InOutRecnum = ? "
                 "order by MXRecNum"), {key})) {
            DocumentLine l = line(r[0].toInt(), 0);
            l.amount = money(r[1].toString());
            l.salePrice = money(r[2].toString());
            doc.lines << l;
        }
        return doc;
    }

    // 修改: an open sale saved again with other quantities (one filled from
    // an order never above what it took), a line added to a free one.
    bool modifySale()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum from StoreGoodsInOut where InOutType = 16 and InOutFlags & 4 = 0"));
        if (s.isEmpty())
            return false;
        std::optional<StockDocument> doc = loaded(s.value(0).toInt());
        if (!doc)
            return false;
        const bool ofOrder = doc->extra.contains(QStringLiteral("OldInOutNo"));
        for (DocumentLine& l : doc->lines) {
            const int was = int(l.amount.units() / Decimal4::Scale);
            l.amount = whole(ofOrder ? 1 + pick(std::max(was, 1)) : 1 + pick(3));
        }
        if (!ofOrder && chance(50))
            doc->lines << line(1 + pick(4), 1 + pick(2));
        doc->extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc->lines)));
        QSqlDatabase db = station();
        step(QStringLiteral("销售修改"), [&] { return outcome(SalesSteps(db, settings()).save(*doc)); });
        return true;
    }

    bool printSale()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, InOutType from StoreGoodsInOut where InOutType in (16, 17) and InOutFlags & 6 = 0"));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        SalesSteps steps(db, settings(), TStockDocType(s.value(1).toInt()));
        step(QStringLiteral("销售打印"), [&] { return outcome(steps.print(s.value(0).toInt(), {})); });
        return true;
    }

    bool approveSale()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, InOutType from StoreGoodsInOut where InOutType in (16, 17) and InOutFlags & 6 = 2"));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        SalesSteps steps(db, settings(), TStockDocType(s.value(1).toInt()));
        step(QStringLiteral("销售审核"), [&] { return outcome(steps.approve(s.value(0).toInt())); });
        return true;
    }

    // 删除 of an unprinted sale or return; 特权删除 (the sales query's) of
    // a printed, perhaps dispatched one.
    bool deleteSale(bool privileged)
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, InOutType from StoreGoodsInOut where InOutType in (16, 17) and InOutFlags & 4 = 0 "
            "and InOutFlags & 2 = ?"), {privileged ? 2 : 0});
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        SalesSteps steps(db, settings(), TStockDocType(s.value(1).toInt()));
        step(privileged ? QStringLiteral("特权删除") : QStringLiteral("销售删除"),
             [&] { return outcome(steps.remove(s.value(0).toInt())); });
        return true;
    }

    // 特权修改: another partner, other wishes, in any state.
    bool privilegedEdit()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum from StoreGoodsInOut where InOutType in (16, 17)"));
        if (s.isEmpty())
            return false;
        SalesCorrection c;
        c.key = s.value(0).toInt();
        c.clientId = chance(50) ? Customer1 : Customer2;
        c.departId = SalesDepart;
        c.sellMan = QStringLiteral("P1");
        c.userName = QStringLiteral("林晓");
        c.delivery = chance(50);
        c.installation = chance(50);
        c.note = QStringLiteral("改");
        QSqlDatabase db = station();
        step(QStringLiteral("特权修改"), [&] { return outcome(SalesPrivilegedEdit::save(db, c, Operator)); });
        return true;
    }

    // 分批 of a printed, open sale: a random part now, the rest later, each
    // piece in a random store with random wishes.
    bool split()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum from StoreGoodsInOut where InOutType = 16 and InOutFlags & 6 = 2"));
        if (s.isEmpty())
            return false;
        SplitRequest r;
        r.key = s.value(0).toInt();
        for (SplitPiece* p : {&r.batch, &r.remainder}) {
            p->storeId = 1 + pick(2);
            p->delivery = chance(50);
            p->installation = chance(30);
        }
        for (const QVariantList& l : rowsOf(m_db, QStringLiteral(
                 "select Amount from StoreGoodsInOutDetail where InOutRecnum = ? order by MXRecNum"), {r.key})) {
            r.quantities << QString::number(pick(int(l.value(0).toDouble()) + 1));
            r.notes << QString();
        }
        QSqlDatabase db = station();
        step(QStringLiteral("分批"), [&] { return outcome(SalesSplit::split(db, r, Operator)); });
        return true;
    }

    // 销售退货: one piece of a line of an approved sale comes back.
    bool salesReturn()
    {
        const QVariantList s = any(QStringLiteral(
            "select a.InOutRecnum, a.InOutNo, a.StoreID, coalesce(a.ClientID, 0), coalesce(trim(a.OldInOutNo), ''), "
            "b.GoodsCode from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
            "where a.InOutType = 16 and a.InOutFlags & 4 = 4 and b.Amount > 0"));
        if (s.isEmpty())
            return false;
        StockDocument back;
        back.storeId = s.value(2).toInt();
        back.clientId = s.value(3).toInt();
        back.departId = SalesDepart;
        back.sellMan = QStringLiteral("P1");
        back.lines = {line(s.value(5).toInt(), -1)};
        back.yewuFlag = pick(2);
        if (!s.value(4).toString().isEmpty())
            back.extra.insert(QStringLiteral("OldInOutNo"), s.value(4).toString());
        back.extra.insert(QStringLiteral("TuiInOutNo"), s.value(1).toString().trimmed());
        back.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(back.lines)));
        QSqlDatabase db = station();
        step(QStringLiteral("销售退货"), [&] { return outcome(SalesSteps(db, settings(), sdSalesReturn).save(back)); });
        return true;
    }

    static StockDocSettings transferSettings()
    {
        StockDocSettings s;
        s.operatorId = Operator;
        s.approveSeparately = 1;
        s.postOnApproval = 0;
        s.allowNegativeStock = 0;
        return s;
    }

    bool transfer()
    {
        const int from = 1 + pick(2);
        StockDocument doc;
        doc.storeId = from;
        doc.inStoreId = 3 - from;
        doc.sellMan = QStringLiteral("P1");
        doc.yewuFlag = pick(2);  // picked up
        doc.songhuoDate = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
        doc.lines = randomLines(2, 50);
        doc.inLines = doc.lines;
        QSqlDatabase db = station();
        step(QStringLiteral("调拨 保存"),
             [&] { return outcome(StockDocumentService(db, sdTransfer, transferSettings()).save(doc)); });
        return true;
    }

    // A transfer's print, then its approval.
    bool transferStep()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, InOutFlags & 2 from StoreGoodsInOut where InOutType = 2 and InOutFlags & 1 = 1 "
            "and InOutFlags & 4 = 0"));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        StockDocumentService service(db, sdTransfer, transferSettings());
        const int key = s.value(0).toInt();
        if (s.value(1).toInt() == 0)
            step(QStringLiteral("调拨 打印"), [&] { return outcome(service.print(key, {})); });
        else
            step(QStringLiteral("调拨 审核"), [&] { return outcome(service.approve(key)); });
        return true;
    }

    // ---- delivery ---------------------------------------------------------

    bool dispatchDelivery()
    {
        const QVariantList s = any(QStringLiteral("select a.InOutNo from StoreGoodsInOut a where true")
                                   + DeliveryWorkflow::asksForDelivery() + DeliveryWorkflow::listedRow()
                                   + DeliveryWorkflow::roadKinds()
                                   + DeliveryWorkflow::readyForDispatch(0, 0));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        DeliveryWorkflow workflow(db, Operator);
        const QList<DispatchDocument> docs = workflow.dispatchDocuments({s.value(0).toString().trimmed()});
        if (docs.size() != 1)
            return false;
        const QList<DispatchCar> cars{{QStringLiteral("闽A001"), {}, QStringLiteral("D1")},
                                      {QStringLiteral("闽A002"), {}, QStringLiteral("D1")}};
        const bool twoCars = chance(30);
        step(QStringLiteral("配送派工"), [&]() -> std::pair<int, QString> {
            const DispatchResult r = workflow.dispatch(
                DeliveryWorkflow::variant(DeliveryWorkflow::classOfKind(docs.first().inOutType)), docs,
                cars.mid(0, twoCars ? 2 : 1), {});
            if (r.refused())
                return {1, r.refusal};
            return outcome(r.steps, DeliveryWorkflow::dispatchMessage(r, false) + r.shortages.join(u' '));
        });
        return true;
    }

    static DeliveryResultInput result(bool done)
    {
        DeliveryResultInput in;
        in.result = done ? DeliveryResultInput::Done : DeliveryResultInput::Failed;
        in.plate = QStringLiteral("闽A001");
        in.driver = QStringLiteral("D1");
        if (done)
            in.doneDate = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
        else
            in.reason = QStringLiteral("客户不在家");
        return in;
    }

    bool settleJob()
    {
        const QVariantList j = any(QStringLiteral("select b.DelID, b.DelClassID from CarDelivery b "
                                                  "where b.DelClassID in (0, 1)")
                                   + DeliveryWorkflow::openJob());
        if (j.isEmpty())
            return false;
        const bool done = chance(70);
        QSqlDatabase db = station();
        step(done ? QStringLiteral("送达核算 已送到") : QStringLiteral("送达核算 未送到"), [&] {
            return outcome(DeliveryWorkflow(db, Operator)
                               .settle(j.value(0).toInt(), result(done),
                                       j.value(1).toInt() == 0 ? DeliveryResultUse::SettleDelivery
                                                               : DeliveryResultUse::SettlePickUp));
        });
        return true;
    }

    bool changeJob()
    {
        const bool done = chance(50);
        const QVariantList j = any(QStringLiteral("select b.DelID from CarDelivery b where b.DelClassID in (0, 1)")
                                   + (done ? DeliveryWorkflow::failedJob() : DeliveryWorkflow::doneJob()));
        if (j.isEmpty())
            return false;
        QSqlDatabase db = station();
        step(done ? QStringLiteral("配送修改 已送到") : QStringLiteral("配送修改 未送到"),
             [&] { return outcome(DeliveryWorkflow(db, Operator).change(j.value(0).toInt(), result(done))); });
        return true;
    }

    bool cancelJob()
    {
        const QVariantList j = any(QStringLiteral("select b.DelID, coalesce(b.DelCode, b.DelID::text), b.InOutNo "
                                                  "from CarDelivery b where b.DelClassID in (0, 1)")
                                   + DeliveryWorkflow::openJob());
        if (j.isEmpty())
            return false;
        const bool byDocument = chance(50);
        QSqlDatabase db = station();
        step(byDocument ? QStringLiteral("配送取消 整单") : QStringLiteral("配送取消"), [&] {
            const DeliveryStepResult r = DeliveryWorkflow(db, Operator)
                                             .cancel({{j.value(0).toInt(), j.value(1).toString(),
                                                       j.value(2).toString().trimmed()}},
                                                     byDocument);
            return outcome(r, DeliveryWorkflow::cancellationMessage(r));
        });
        return true;
    }

    bool confirmReceipt()
    {
        const QVariantList s = any(QStringLiteral("select a.InOutNo from StoreGoodsInOut a where true")
                                   + DeliveryWorkflow::asksForDelivery() + DeliveryWorkflow::delivered()
                                   + DeliveryWorkflow::confirmable() + QStringLiteral(" and a.QueRenDate is null"));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        step(QStringLiteral("收货确认"), [&] {
            const DeliveryStepResult r = DeliveryWorkflow(db, Operator).confirmReceipt({s.value(0).toString().trimmed()});
            return outcome(r, DeliveryWorkflow::confirmationMessage(r));
        });
        return true;
    }

    // ---- installation -----------------------------------------------------

    static InstallationRules installRules()
    {
        InstallationRules r;
        r.approval = 0;
        r.target = 3;
        r.needsChecked = 2;
        r.printAfter = 0;
        return r;
    }
    static std::pair<int, QString> outcome(const InstallStepResult& r, const QString& what)
    {
        if (r.allDone())
            return {0, {}};
        return {r.failed.isEmpty() ? 1 : 2, what};
    }

    bool dispatchInstallation()
    {
        const QVariantList s = any(
            QStringLiteral("select a.InOutNo, a.InOutType, a.InOutRecnum from StoreGoodsInOut a "
                           "where coalesce(a.YewuFlag, 0) & 2 = 2 and a.InOutFlags & 16 = 0")
            + InstallationWorkflow::listed() + InstallationWorkflow::readyForDispatch(installRules()));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        step(QStringLiteral("安装派工"), [&] {
            const InstallStepResult r =
                InstallationWorkflow(db, Operator, QStringLiteral("WALK"), installRules())
                    .dispatch({{s.value(0).toString().trimmed(), s.value(1).toInt(), s.value(2).toInt()}}, -1, {});
            return outcome(r, r.refusal + InstallationWorkflow::dispatchMessage(r));
        });
        return true;
    }

    bool cancelInstallation()
    {
        const QVariantList s = any(QStringLiteral(
            "select a.InOutNo, a.InOutType, a.InOutRecnum from StoreGoodsInOut a where a.InOutType in (16, 17) "
            "and coalesce(a.YewuFlag, 0) & 128 = 128"));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        step(QStringLiteral("安装取消"), [&] {
            const InstallStepResult r =
                InstallationWorkflow(db, Operator, QStringLiteral("WALK"), installRules())
                    .cancel({{s.value(0).toString().trimmed(), s.value(1).toInt(), s.value(2).toInt()}});
            return outcome(r, r.refusal + InstallationWorkflow::cancelMessage(r));
        });
        return true;
    }

    bool completeInstallation()
    {
        const QVariantList f = any(QStringLiteral("select FixNum from FixRepInfo where WangongDate is null"));
        if (f.isEmpty())
            return false;
        QSqlDatabase db = station();
        step(QStringLiteral("安装完工"), [&] {
            return outcome(ServiceOrderService(db, Operator, QStringLiteral("WALK"))
                               .runBatch(ServiceBatchMode::Complete, {f.value(0).toInt()},
                                         {QStringLiteral("完工"), QStringLiteral("安装单"), {}}));
        });
        return true;
    }

    // ---- money ------------------------------------------------------------

    // A receipt (sales) or payment (purchases) of part of what a printed
    // document has outstanding: in cash, or partly from the member's stored
    // value when the document names the member.
    bool voucher(bool sales)
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, DJMoneys - coalesce(SYmoneys, 0) from StoreGoodsInOut "
            "where InOutType = ? and InOutFlags & 2 = 2 and InOutFlags & 64 = 0 "
            "and DJMoneys - coalesce(SYmoneys, 0) > 0"), {sales ? 16 : 11});
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        MoneyVoucherInput in;
        in.payment = !sales;
        in.kind = sales ? 12 : 11;
        in.sourceId = s.value(0).toInt();
        // whom the document names, as the dialog reads it
        {
            QSqlQuery q(db);
            q.prepare(MoneyVouchers::StockDocumentLock);
            q.bindValue(QStringLiteral(":doc"), in.sourceId);
            if (!q.exec() || !q.next())
                return false;
            in.sourceCode = q.value(0).toString().trimmed();
            in.readParties = MoneyVoucherParties{q.value(1).toInt(), q.value(2).toString().trimmed(),
                                                 q.value(3).toString().trimmed(), q.value(4).toInt()};
            in.clientId = in.readParties->clientId;
            in.customCode = in.readParties->customCode;
            in.userName = in.readParties->userName;
        }
        in.departId = SalesDepart;
        in.dateText = QStringLiteral("2026-03-01 10:30");
        in.comeNote = sales ? QStringLiteral("销售收款") : QStringLiteral("采购付款");
        const int outstanding = int(s.value(1).toDouble());
        const int total = 1 + pick(std::max(outstanding, 1));
        const int stored = sales && in.customCode == Member && chance(50) ? pick(total + 1) : 0;
        in.totalText = QString::number(total);
        if (total - stored > 0)
            in.accounts[0] = {m_cash, QString::number(total - stored)};
        if (stored > 0) {
            in.shownBalanceText =
                value(QStringLiteral("select DanMoneys::text from CustomInfo where CustomCode = ?"), {Member}).toString();
            in.balanceText = QString::number(stored);
        }
        step(sales ? QStringLiteral("销售收款") : QStringLiteral("采购付款"), [&]() -> std::pair<int, QString> {
            MoneyVoucherResult result;
            RunInTransaction(db, [&](QSqlError& failure) {
                result = sales ? TFrmShoukuanSell::write(db, in) : TFrmCaigouFkInfo::write(db, in);
                failure = result.error;
                return result.saved();
            });
            if (result.saved())
                return {0, {}};
            return {result.status == MoneyVoucherResult::Status::Refused ? 1 : 2,
                    result.message + QLatin1Char(' ') + result.error.text()};
        });
        return true;
    }
    bool receipt() { return voucher(true); }
    bool payment() { return voucher(false); }

    // 充值提现 of the member: a top-up or a withdrawal.
    bool topUp()
    {
        QSqlDatabase db = station();
        MemberTopUp::Request r;
        r.mode = MemberTopUp::TopUp;
        r.customerText = Member;
        r.customerId = MemberTopUp::findCustomer(db, Member, nullptr);
        r.departId = SalesDepart;
        r.handlerText = QStringLiteral("王销售");
        r.handler = QStringLiteral("P1");
        r.date = QDateTime(QDate(2026, 3, 1), QTime(11, 0));
        r.amountText = chance(70) ? QString::number(10 * (1 + pick(10))) : QString::number(-10 * (1 + pick(10)));
        step(QStringLiteral("会员充值"), [&]() -> std::pair<int, QString> {
            const MemberTopUp::Problem p = MemberTopUp::check(db, r, nullptr);
            if (!p.ok())
                return {p.error.isValid() ? 2 : 1, p.message + p.error.text()};
            const MemberTopUp::Outcome o = MemberTopUp::save(db, r);
            if (o.saved())
                return {0, {}};
            return {o.status == MemberTopUp::Outcome::Status::Refused ? 1 : 2, o.message + o.error.text()};
        });
        return true;
    }
};

} // namespace

Result walk(const QList<QSqlDatabase>& stations, QSqlDatabase auditor, quint64 seed, int steps)
{
    useParameters();
    return Walk(stations, auditor, seed, steps).run();
}

} // namespace BusinessWalk
