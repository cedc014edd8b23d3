/*
 * Fills the production tables of a PostgreSQL database with generated rows by sending an ordered
 * list of SQL statements through the caller's callback. Order matters: the orders go in first, and
 * their material lines, movements, step progress, checks, stock documents, payments and log are
 * then selected from them. Values come from row numbers by modulo arithmetic instead of random
 * draws, so equal base data and an equal order count give the same pattern, with dates counted
 * back from the current time. Everything up to the commit is one transaction, and the planner
 * statistics are refreshed after it.
 */
#include "bench/ProductionData.h"

#include <QElapsedTimer>
#include <QList>

namespace {

// The statements in order; ":orders" stands for the number of orders.
const char* const Steps[] = {
    "begin",
    "alter table StoreGoodsInOut disable trigger user",
    "alter table StoreGoodsInOutDetail disable trigger user",

    // Four process steps under every group node of the catalog, quality
    // check items under every root, safety items for all.
    "insert into MadeTypeSet (MuluID, MadeTypeCode, MadeTypeName, SetPrice, SetMixOf, InputMan) "
    "select m.MuluID, 'GX' || s, (array['开料', '粗雕', '精雕', '打磨'])[s], 50 * s, 25, 'admin' "
    "from GoodsMulu m, generate_series(1, 4) s "
    "where m.ParentID is not null and m.MuluID in (select ParentID from GoodsMulu where ParentID is not null)",
    "insert into MadeMassClass (MuluID, TypeName, MinTypeName, SuccessName, ErrorName, BeginValue, EndValue) "
    "select m.MuluID, (array['尺寸', '表面', '强度'])[s], '公差', '合格', '不合格', 0, 10 "
    "from GoodsMulu m, generate_series(1, 3) s where m.ParentID is null",
    "insert into MadeSafeClass (TypeName, MinTypeName, SuccessName, ErrorName) "
    "select (array['用电', '防尘', '吊装', '消防'])[1 + s % 4], '第' || s || '项', '通过', '未通过' "
    "from generate_series(1, 12) s",

    // Quotations and designs.
    "insert into MadeBaoPrice (MadeBaoCode, GoodsCode, DanDate, BaoPriceDate, BaoPrice, BaoNumber, SellMan, InputMan, "
    "DanjuFlag, PrintMan, PrintNum, PrintDate, CheckMan, CheckDate) "
    "select 'BJ' || lpad(n::text, 8, '0'), 1 + n * 37 % (select count(*) from GoodsInfoList), d, d, 100 + n % 900, "
    "1 + n % 30, 'P' || lpad((1 + n % 30)::text, 3, '0'), 'admin', 3, 'admin', 1, d, 'admin', d "
    "from (select n, localtimestamp - (n % 400) * interval '1 day' as d from generate_series(1, 5000) n) q",
    "insert into MadeDesignInfo (DesignCode, GoodsCode, DanDate, BeginDate, EndDate, DesignNote, TuZiCode, MadeCbPrice, "
    "SellMan, InputMan) "
    "select 'SD' || lpad(n::text, 8, '0'), 1 + n * 53 % (select count(*) from GoodsInfoList), d, d, (d + interval '10 day')::date, "
    "'设计' || n, 'TZ' || n, 80 + n % 500, 'P' || lpad((1 + n % 30)::text, 3, '0'), 'admin' "
    "from (select n, localtimestamp - (n % 400) * interval '1 day' as d from generate_series(1, 3000) n) q",

    // The orders, oldest first over the last year: one in five outsourced,
    // four in five approved, the approved ones older than forty days mostly
    // completed; outsourcing orders paid (in full when completed).
    "insert into MadeInfoMaster (ScRecNum, InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, SellMan, SafeMan, "
    "MassMan, InputMan, Notes, MadeGoodscode, MadeNumber, MadePrice, DJMoneys, BeginDate, EndDate, OldInOutNo, "
    "MadeBaoCode, DesignCode, PrintMan, PrintNum, PrintDate, CheckMan, CheckDate, SuccNumber, NexCkeckDate, "
    "SafeCkeckDate, SuccEndDate, SuccEndMan, CBHSMan, CBHSDate, CBMoneys, CLCB, GSCB, SYmoneys, SYDate, NextSkDate) "
    "overriding system value "
    "select n, case kind when 0 then 'SC' || lpad((n - n / 5)::text, 8, '0') else 'WA' || lpad((n / 5)::text, 8, '0') end, "
    "kind, flags, d, 1 + n % c.stores, "
    "case when kind = 1 then c.suppliers[1 + n % cardinality(c.suppliers)] "
    "     when n % 2 = 0 then c.outlets[1 + n % cardinality(c.outlets)] end, "
    "'P' || lpad((1 + n % 30)::text, 3, '0'), 'P' || lpad((1 + n % 7)::text, 3, '0'), "
    "'P' || lpad((1 + n % 11)::text, 3, '0'), 'admin', '生产备注' || n % 50, goods, qty, price, qty * price, "
    "d + interval '1 day', d + interval '30 day', "
    "case when n % 3 = 0 and cardinality(c.plans) > 0 then c.plans[1 + n % cardinality(c.plans)] end, "
    "case when n % 4 = 0 then 'BJ' || lpad((1 + n % 5000)::text, 8, '0') end, "
    "case when n % 6 = 0 then 'SD' || lpad((1 + n % 3000)::text, 8, '0') end, "
    "case when flags & 2 = 2 then 'admin' end, case when flags & 2 = 2 then 1 end, "
    "case when flags & 2 = 2 then d + interval '2 hour' end, "
    "case when flags & 4 = 4 then 'admin' end, case when flags & 4 = 4 then d + interval '3 hour' end, "
    "case when done then qty when flags & 4 = 4 then floor(qty / 2) end, "
    "case when kind = 0 and flags & 4 = 4 and not done then d + interval '35 day' end, "
    "case when kind = 0 and flags & 4 = 4 then d + interval '5 day' end, "
    "case when done then d + interval '28 day' end, case when done then 'P001' end, "
    "case when done then 'P002' end, case when done then d + interval '29 day' end, "
    "case when done then qty * price * 0.7 end, case when done then qty * price * 0.5 end, "
    "case when done then qty * price * 0.2 end, "
    "case when kind = 1 and flags & 4 = 4 then (case when done then qty * price else round(qty * price / 2, 4) end) end, "
    "case when kind = 1 and done then d + interval '20 day' end, "
    "case when kind = 1 and flags & 4 = 4 and not done then d + interval '40 day' end "
    "from (select n, case when n % 5 = 0 then 1 else 0 end as kind, "
    "      case when n % 10 = 3 then 0 when n % 10 = 7 then 2 else 6 end as flags, "
    "      localtimestamp - ((:orders - n) * 365.0 / :orders) * interval '1 day' as d, "
    "      1 + n * 7919 % (select count(*) from GoodsInfoList) as goods, "
    "      cast(1 + n % 20 as numeric(18,4)) as qty, cast(100 + n % 900 as numeric(18,4)) as price, "
    "      n % 10 not in (3, 7) and n % 7 <> 0 and n < :orders * 0.88 as done "
    "      from generate_series(1, :orders) n) o, "
    "(select (select count(*) from YansecimaKf) as stores, "
    "        (select array_agg(ClientID order by ClientID) from ClientInfo where LeixingFlag = 0) as suppliers, "
    "        (select array_agg(ClientID order by ClientID) from ClientInfo where LeixingFlag = 1) as outlets, "
    "        coalesce((select array_agg(InOutNo order by OrderRecnum) from OrderInOut where InOutType = 2), "
    "                 '{}'::varchar[]) as plans) c",
    "select setval(pg_get_serial_sequence('madeinfomaster', 'screcnum'), (select max(ScRecNum) from MadeInfoMaster))",

    // Five material lines each; approved orders prepared and issued them,
    // completed ones used them.
    "insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice, ZBAmount, ZBMan, ZBDate, LYAmount, "
    "LYMan, LYDate, SYAmount, SYMan, SYDate) "
    "select m.ScRecNum, 1 + (m.ScRecNum * 31 + i * 977) % (select count(*) from GoodsInfoList), "
    "case when i = 5 then '半成品' else '成品' end, 1 + (m.ScRecNum + i) % 10, 10 + (m.ScRecNum * i) % 90, "
    "a.amount, a.man, a.day, a.amount, a.man, a.day, "
    "case when m.SuccEndDate is not null then a.amount end, case when m.SuccEndDate is not null then a.man end, "
    "case when m.SuccEndDate is not null then m.InOutDate + interval '20 day' end "
    "from MadeInfoMaster m cross join generate_series(1, 5) i "
    "cross join lateral (select case when m.InOutFlags & 4 = 4 then 1 + (m.ScRecNum + i) % 10 end as amount, "
    "      case when m.InOutFlags & 4 = 4 then 'admin' end as man, "
    "      case when m.InOutFlags & 4 = 4 then m.InOutDate + interval '4 day' end as day) a",
    // One movement row per preparation, issue and use.
    "insert into MadeChangeStuff (ScRecNum, RecNum, GoodsCode, GoodsState, Amount, SalePrice, InputMan, InputDate, "
    "ChangeFlag) "
    "select s.ScRecNum, s.RecNum, s.GoodsCode, s.GoodsState, s.Amount, s.SalePrice, 'admin', "
    "coalesce(s.ZBDate, localtimestamp) + f * interval '1 day', f "
    "from MadeInfo_Stuff s cross join generate_series(0, 2) f "
    "where s.ZBAmount is not null and (f < 2 or s.SYAmount is not null)",

    // Step progress of approved production orders, dispatch and hours, piece wages.
    "insert into MadeType_Detail (ScRecNum, SetID, SetIDMixOf, BeginDate, EndDate, UpdateMan, UpdateDate) "
    "select m.ScRecNum, t.SetID, case when m.SuccEndDate is not null then 100 else 25 * (m.ScRecNum % 4) end, "
    "(m.InOutDate + interval '2 day')::date, case when m.SuccEndDate is not null then (m.InOutDate + interval '25 day')::date end, "
    "'admin', m.InOutDate + interval '6 day' "
    "from MadeInfoMaster m join MadeTypeSet t on t.MuluID = fn_GetMadeTypeSetID(m.MadeGoodscode) "
    "where m.InOutType = 0 and m.InOutFlags & 4 = 4",
    "insert into MadeManListGs (TypeFlag, ScRecNum, SellMan, WorkTimeDuan, BeginDate, WorkMoneys, WorkNotes, InputMan) "
    "select 0, m.ScRecNum, 'P' || lpad((1 + (m.ScRecNum + k) % 30)::text, 3, '0'), k % 3, "
    "m.InOutDate + k * interval '1 day', 8, '派工', 'admin' "
    "from MadeInfoMaster m cross join generate_series(1, 3) k where m.InOutType = 0 and m.InOutFlags & 4 = 4",
    "insert into MadeManListGs (TypeFlag, SellMan, BeginDate, EndDate, WorkMoneys, WorkValue, Danhao, InputMan, "
    "InputDate, DanjuFlag) "
    "select 1, 'P' || lpad((1 + n % 30)::text, 3, '0'), d, d + interval '1 day', 150 + n % 200, 1 + n % 10, "
    "'JJ' || n, 'admin', d, 3 "
    "from (select n, localtimestamp - (n % 365) * interval '1 day' as d from generate_series(1, 2000) n) q",

    // Safety inspections of every fourth approved production order and
    // quality checks of every fifth approved order, with their results.
    "insert into Made_FuzhuInfo (Danhao, DanjuType, DanDate, JsMan, InputMan, DanjuFlag, PrintMan, PrintNum, PrintDate, "
    "CheckMan, CheckDate, ScRecNum, InfoCode, GoodsCode, BeginDate, NextDate, CheckNumber, HegeNumber) "
    "select 'ZL' || lpad((row_number() over (order by m.ScRecNum, t))::text, 8, '0'), t, m.InOutDate + interval '10 day', "
    "'P005', 'admin', 3, 'admin', 1, m.InOutDate + interval '10 day', 'admin', m.InOutDate + interval '10 day', "
    "m.ScRecNum, m.InOutNo, m.MadeGoodscode, m.InOutDate + interval '10 day', "
    "case when t = 0 then m.InOutDate + interval '35 day' end, case when t = 1 then m.MadeNumber end, "
    "case when t = 1 then m.MadeNumber end "
    "from MadeInfoMaster m cross join generate_series(0, 1) t "
    "where m.InOutFlags & 4 = 4 and ((t = 0 and m.InOutType = 0 and m.ScRecNum % 4 = 0) or (t = 1 and m.ScRecNum % 5 = 1))",
    "insert into MadeSafe_Detail (FuRecNum, CheckID, ResultFlag, ResultNote) "
    "select f.FuRecNum, c.CheckID, case when (f.FuRecNum + c.CheckID) % 20 = 0 then 2 else 1 end, null "
    "from Made_FuzhuInfo f join MadeSafeClass c on c.CheckID % 4 = f.FuRecNum % 4 where f.DanjuType = 0",
    "insert into MadeMass_Detail (FuRecNum, CheckID, ResultFlag, CheckValue) "
    "select f.FuRecNum, c.CheckID, 1, 5 from Made_FuzhuInfo f "
    "join MadeMassClass c on c.MuluID = fn_GetMadeMassClassID(f.GoodsCode) where f.DanjuType = 1",

    // The stock documents of the orders, born printed and approved: a
    // material issue of every approved order (its lines at cost), a return
    // of every tenth, and the finished-goods receipt of every completed one.
    "with h as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, SellMan, ZDMan, YewuCode, "
    "DJMoneys, PrintMan, PrintNum, PrintDate, CheckMan, CheckDate) "
    "select 'LC' || lpad((row_number() over (order by m.ScRecNum))::text, 8, '0'), 19, 7, d, m.StoreID, m.SellMan, "
    "'admin', m.InOutNo, (select sum(s.Amount * s.SalePrice) from MadeInfo_Stuff s where s.ScRecNum = m.ScRecNum), "
    "'admin', 1, d, 'admin', d "
    "from MadeInfoMaster m cross join lateral (select m.InOutDate + interval '4 day' as d) x "
    "where m.InOutFlags & 4 = 4 returning InOutRecnum, YewuCode) "
    "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, CBPrice) "
    "select h.InOutRecnum, s.GoodsCode, s.GoodsState, s.LYAmount, s.SalePrice, round(s.SalePrice * 0.8, 4) "
    "from h join MadeInfoMaster m on m.InOutNo = h.YewuCode join MadeInfo_Stuff s on s.ScRecNum = m.ScRecNum",
    "with h as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, SellMan, ZDMan, YewuCode, "
    "DJMoneys, PrintMan, PrintNum, PrintDate, CheckMan, CheckDate) "
    "select 'LR' || lpad((row_number() over (order by m.ScRecNum))::text, 8, '0'), 18, 6, d, m.StoreID, m.SellMan, "
    "'admin', m.InOutNo, 0, 'admin', 1, d, 'admin', d "
    "from MadeInfoMaster m cross join lateral (select m.InOutDate + interval '15 day' as d) x "
    "where m.InOutFlags & 4 = 4 and m.ScRecNum % 10 = 1 returning InOutRecnum, YewuCode) "
    "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
    "select h.InOutRecnum, s.GoodsCode, s.GoodsState, 1, s.SalePrice "
    "from h join MadeInfoMaster m on m.InOutNo = h.YewuCode "
    "join MadeInfo_Stuff s on s.ScRecNum = m.ScRecNum and s.GoodsState = '半成品'",
    "update StoreGoodsInOut a set DJMoneys = (select sum(b.Amount * b.SalePrice) from StoreGoodsInOutDetail b "
    "where b.InOutRecnum = a.InOutRecnum) where a.InOutType = 18",
    "with h as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, SellMan, ZDMan, YewuCode, "
    "DJMoneys, PrintMan, PrintNum, PrintDate, CheckMan, CheckDate) "
    "select m.InOutNo || '-1', 20, 6, m.SuccEndDate, m.StoreID, m.SellMan, 'admin', m.InOutNo, m.MadeNumber * m.MadePrice, "
    "'admin', 1, m.SuccEndDate, 'admin', m.SuccEndDate "
    "from MadeInfoMaster m where m.SuccEndDate is not null returning InOutRecnum, YewuCode) "
    "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
    "select h.InOutRecnum, m.MadeGoodscode, '成品', m.MadeNumber, m.MadePrice "
    "from h join MadeInfoMaster m on m.InOutNo = h.YewuCode",

    // The payments of the outsourcing orders, and the orders' log.
    "insert into FinSyInfo (DanJucode, SyDate, SumMoneys, CashMoney, SyInout, SyType, FixNum, CarCode, ClientID, InputMan, "
    "ComeNote) "
    "select 'FK' || lpad((row_number() over (order by m.ScRecNum))::text, 8, '0'), coalesce(m.SYDate, m.InOutDate + interval '10 day'), "
    "m.SYmoneys, m.SYmoneys, 1, 13, m.ScRecNum, m.InOutNo, m.ClientID, 'admin', '委托付款' "
    "from MadeInfoMaster m where m.InOutType = 1 and m.SYmoneys is not null",
    "insert into MadeInfo_Log (ScRecNum, SFlag, LogNote, InputMan, PcName, InputDate) "
    "select m.ScRecNum, 0, (array['建立', '打印', '审核'])[k] || case m.InOutType when 0 then '生产单' else '委托加工单' end, "
    "'admin', 'bench', m.InOutDate + k * interval '1 hour' "
    "from MadeInfoMaster m cross join generate_series(1, 3) k where k = 1 or m.InOutFlags & (k * 2 - 2) <> 0",

    // Later numbers continue after the loaded ones.
    "update SetXuhaoNo set CurrNo = 1 + (select count(*) from MadeInfoMaster where InOutType = 0) where XuNo = 5",
    "update SetXuhaoNo set CurrNo = 1 + (select count(*) from MadeInfoMaster where InOutType = 1) where XuNo = 49",
    "update SetXuhaoNo set CurrNo = 5001 where XuNo = 44",
    "update SetXuhaoNo set CurrNo = 3001 where XuNo = 43",
    "update SetXuhaoNo set CurrNo = 1 + (select count(*) from Made_FuzhuInfo) where XuNo = 47",
    "update SetXuhaoNo set CurrNo = 1 + (select count(*) from StoreGoodsInOut where InOutType = 19) where XuNo = 46",
    "update SetXuhaoNo set CurrNo = 1 + (select count(*) from StoreGoodsInOut where InOutType = 18) where XuNo = 45",
    "update SetXuhaoNo set CurrNo = greatest(CurrNo, 1 + (select count(*) from FinSyInfo where SyType = 13)) where XuNo = 27",

    "alter table StoreGoodsInOut enable trigger user",
    "alter table StoreGoodsInOutDetail enable trigger user",
    "commit",
    "analyze MadeInfoMaster, MadeInfo_Stuff, MadeChangeStuff, MadeTypeSet, MadeType_Detail, MadeManListGs, "
    "Made_FuzhuInfo, MadeSafe_Detail, MadeMass_Detail, MadeSafeClass, MadeMassClass, MadeBaoPrice, MadeDesignInfo, "
    "MadeInfo_Log, FinSyInfo",
};

} // namespace

// The callback must keep to one session, because begin, the trigger switches and commit arrive as
// separate calls. Goods and stores are picked as 1 + n % count, so their codes must run from 1
// without gaps, and an empty goods list stops the run with a division by zero. Later steps select
// from the whole order table, so orders already there would get lines and documents as well. At
// the first failure the rest is skipped and a rollback sent, which also brings the stock triggers
// back; a sequence moved by setval keeps its new value.
bool GenerateProductionData(const std::function<bool(const QByteArray& sql)>& exec, int orders, QTextStream& log)
{
    // The clock starts before the first statement, so the time covers the whole run. Each pass
    // edits a copy of its step, putting the order count in as plain digits; a cast such as n::text
    // does not match the marker. With 1000 orders, n = 500 is dated (1000 - 500) * 365 / 1000 =
    // 182.5 days back, is outsourced since 500 % 5 = 0, gets number WA00000100 and flags 6, and is
    // completed, as 500 % 7 = 3 and 500 < 880. Order 501 is a production order, SC00000401,
    // because 501 - 501 / 5 = 401.
    QElapsedTimer timer;
    timer.start();
    const QByteArray count = QByteArray::number(orders);
    for (const char* step : Steps) {
        QByteArray sql(step);
        sql.replace(":orders", count);
        if (!exec(sql)) {
            exec("rollback");
            return false;
        }
    }
    // Reached only when every step succeeded. The count written is the requested one, which is
    // also the number of orders inserted, since the series runs from 1 to it; 1000 orders bring
    // 5000 material lines. Dividing the milliseconds by 1000.0 keeps the fraction, so 12345 ms is
    // written as 12.345 s, and Qt::endl flushes the line at once. The 5000 quotations and 3000
    // designs do not follow the order count: their sizes stand as literals in their own inserts,
    // in the orders' references to them and in the next numbers 5001 and 3001, so change these
    // together.
    log << "production: " << orders << " orders with their lines, movements, steps, dispatch, checks, documents, "
        << "payments and log (" << timer.elapsed() / 1000.0 << " s)" << Qt::endl;
    // By now the commit has made the rows visible to other sessions, the user triggers on both
    // stock tables are on again, and the number series continue after the generated documents. The
    // final analyze has run too, so queries timed next are planned with statistics that match the
    // loaded rows. That step comes after the commit: if it alone fails, the function returns false
    // while the data stays in place, as the rollback then has no open transaction to undo.
    return true;
}
