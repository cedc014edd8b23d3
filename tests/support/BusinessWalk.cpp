#include "tests/support/BusinessWalk.h"

#include "accounts/Settlement.h"
#include "core/DataModule.h"
#include "core/DocumentStep.h"
#include "core/OrdersRecord.h"
#include "core/StockKindRoles.h"
#include "core/Transaction.h"
#include "customers/MemberTopUp.h"
#include "delivery/DeliveryWorkflow.h"
#include "masterdata/MoneyVoucherService.h"
#include "production/MaterialMovement.h"
#include "purchasing/PurchasePriceChange.h"
#include "purchasing/PurchasePrivilegedEdit.h"
#include "purchasing/PurchaseSteps.h"
#include "purchasing/UntCaigouFkInfo.h"
#include "sales/SalesDocument.h"
#include "sales/SalesPrivilegedEdit.h"
#include "sales/SalesSplit.h"
#include "sales/SalesSteps.h"
#include "sales/UntShoukuanSell.h"
#include "service/InstallationWorkflow.h"
#include "service/ServiceMoney.h"
#include "service/ServiceOrderService.h"
#include "service/UntShoukuanFix.h"
#include "tests/sales/SalesFixture.h"
#include "warehouse/StockCount.h"
#include "warehouse/StockDocumentService.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <algorithm>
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

constexpr int Customer1 = 1, Supplier = 2, Customer2 = 3, Supplier2 = 4;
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
               "as outbound, a.InOutNo like 'PD-%' as counted "
               "from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum")
        .arg(Held, StockKindList(skInstalledFromStock));
}

QStringList collect(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QStringList out;
    for (const QVariantList& row : rowsOf(db, sql, values))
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
        QStringLiteral("CarDelivery"),     QStringLiteral("CarDelivery_Detail"),    QStringLiteral("FixRepInfo"),
        QStringLiteral("StorePD"),         QStringLiteral("StorePDDetail"),         QStringLiteral("MadeInfo_Stuff"),
        QStringLiteral("MadeChangeStuff")};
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

const QStringList& PairKinds()
{
    // in the order of the walk's cases
    static const QStringList kinds{
        QStringLiteral("修改/派工"),           QStringLiteral("删除/派工"),
        QStringLiteral("分批/派工"),           QStringLiteral("两张销售审核"),
        QStringLiteral("特权修改/派工"),       QStringLiteral("盘点/销售审核"),
        QStringLiteral("盘盈盘亏/派工"),       QStringLiteral("一张订单两次开单"),
        QStringLiteral("一张单两次收付款"),    QStringLiteral("盘点 派工 录入"),
        QStringLiteral("盘点录入 审核 盘盈盘亏"), QStringLiteral("在途审核 特权修改"),
        QStringLiteral("旧盘点/新盘点")};
    return kinds;
}

const QStringList& TwoCarOrders()
{
    static const QStringList orders = [] {
        QStringList out;
        for (const char* first : {"送达", "未送达", "取消"})
            for (const char* second : {"送达", "未送达", "取消", "整单取消"})
                out << QStringLiteral("%1/%2").arg(QString::fromUtf8(first), QString::fromUtf8(second));
        out << QStringLiteral("整单取消");
        return out;
    }();
    return orders;
}

QString Result::twoCarsRun() const
{
    QStringList out;
    for (const QString& k : TwoCarOrders())
        out << QStringLiteral("%1 %2").arg(k).arg(twoCars.value(k));
    return QStringLiteral("two cars: ") + out.join(QStringLiteral(", "));
}

QString Result::pairsRun() const
{
    QStringList out;
    for (const QString& k : PairKinds())
        out << QStringLiteral("%1 %2").arg(k).arg(pairs.value(k));
    return QStringLiteral("two stations: ") + out.join(QStringLiteral(", "));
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
                       "values (1, 'MD1', '一号门店', 1), (2, 'GY1', '供应商', 0), (3, 'MD2', '二号门店', 1), "
                       "(4, 'GY2', '二号供应商', 0)"),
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
        // an approved production order of store 1 whose materials are goods
        // 1 and 3: its issues never test the stock
        QStringLiteral("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, "
                       "InOutDate, MadeGoodscode, MadeNumber) values ('SC001', 0, 6, 1, 'P1', 'ADMIN', "
                       "localtimestamp, 2, 3)"),
        QStringLiteral("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice) "
                       "select ScRecNum, g, '成品', 20, 50 from MadeInfoMaster, (values (1), (3)) v(g) "
                       "where InOutNo = 'SC001'"),
        // two after-sales orders with charges the service receipts settle
        QStringLiteral("insert into FixRepInfo (FixCode, FixDate, FixType, UserName, DepartID, DJMoneys, SKMoneys, "
                       "QKMoney) values ('FW001', localtimestamp, 1, '林晓', 43, 300, 0, 300), "
                       "('FW002', localtimestamp, 1, '陈晨', 43, 500, 0, 500)"),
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
    // pieces than its store has; a production material issue takes no
    // notice of holds, so what the material issues of a goods took from a
    // store is the most either may fall short (what came back may have
    // gone to a hold since); a count's loss books what the shelf lacks and
    // minds only the pieces on their way out of goods that may not go below
    // zero, so what the counts' losses (kind 3, "PD-") took is the most the
    // open documents' holds may fall short besides, and for goods that may
    // go below zero the pieces on their way out too
    out << collect(db, QStringLiteral(
        "with l as (%1), d as (select StoreID, GoodsCode, "
        "coalesce(sum(case when InOutFlags & 1 = 1 then -Amount else Amount end) filter (where InOutFlags & 4 = 4), 0) "
        "as current, coalesce(sum(held) filter (where InOutFlags & 20 = 0), 0) as held, "
        "coalesce(sum(held) filter (where outbound), 0) as outbound, "
        "coalesce(sum(Amount) filter (where InOutType in (%2) and InOutFlags & 5 = 5), 0) as material, "
        "coalesce(sum(Amount) filter (where InOutType = 3 and counted and InOutFlags & 5 = 5), 0) as counted "
        "from l group by 1, 2) "
        "select format('free stock of goods %s in store %s: balance %s less held %s, material issues took %s, "
        "counts lost %s', d.GoodsCode, d.StoreID, trim_scale(current), trim_scale(held), trim_scale(material), "
        "trim_scale(counted)) "
        "from d join GoodsInfoList g on g.GoodsCode = d.GoodsCode "
        "where coalesce(g.GoodsFlag, 0) & 2 = 0 and current - held < -material - counted "
        "union all "
        "select format('on its way out of store %s: %s pieces of goods %s, its balance %s, material issues took %s, "
        "counts lost %s', d.StoreID, trim_scale(outbound), d.GoodsCode, trim_scale(current), trim_scale(material), "
        "trim_scale(counted)) from d join GoodsInfoList g on g.GoodsCode = d.GoodsCode "
        "where outbound > 0 and outbound > current + material "
        "+ case when coalesce(g.GoodsFlag, 0) & 2 = 2 then counted else 0 end")
        .arg(l, StockKindList(skMaterial)));
    // the program's free stock for dispatch is the balance less what the
    // documents on their way out hold, delivery and installation alike
    out << collect(db, QStringLiteral(
        "with l as (%1), d as (select StoreID, GoodsCode, state, "
        "coalesce(sum(case when InOutFlags & 1 = 1 then -Amount else Amount end) filter (where InOutFlags & 4 = 4), 0) "
        "as current, coalesce(sum(held) filter (where outbound), 0) as outbound from l group by 1, 2, 3) "
        "select format('free stock of goods %s (%s) in store %s: the program gives %s, balance %s less %s on the way', "
        "GoodsCode, state, StoreID, trim_scale(f), trim_scale(current), trim_scale(outbound)) "
        "from (select d.*, fn_StoreNumber_SH(StoreID, GoodsCode, state) as f from d) x "
        "where f <> current - outbound order by 1").arg(l));
    // the roads out: an open delivery job or installation order belongs to
    // a live document still dispatched its way (on its way out, or approved
    // and gone: the job or the installation goes on after the approval), a
    // delivered job to a live document still on its way out (its goods are
    // at the customer, whatever the document's other cars did), and a
    // document on its way out has its job (dispatched for delivery) or its
    // installation orders
    out << collect(db, QStringLiteral(
        "with l as (%1), w as (select distinct InOutRecnum from l where outbound) "
        "select format('open delivery job %s of document %s: the document is %s', j.DelID, j.InOutNo, "
        "case when a.InOutRecnum is null then 'gone' when a.InOutFlags & 16 = 16 then 'split' "
        "else 'no longer dispatched' end) "
        "from CarDelivery j left join StoreGoodsInOut a on a.InOutRecnum = j.InOutRecnum "
        "where true %2 and (a.InOutRecnum is null or a.InOutFlags & 16 = 16 or (a.SongHuoPdDate is null "
        "and a.SongDaoDate is null and a.QueRenDate is null)) "
        "union all "
        "select format('open installation order %s of document %s: the document is %s', f.FixCode, f.DanjuCode, "
        "case when a.InOutRecnum is null then 'gone' when a.InOutFlags & 16 = 16 then 'split' "
        "else 'no longer dispatched' end) "
        "from FixRepInfo f left join StoreGoodsInOut a on a.InOutNo = f.DanjuCode and a.InOutType in (%3) "
        "where f.FixType = 0 and f.WangongDate is null and coalesce(f.DanjuCode, '') <> '' "
        "and (a.InOutRecnum is null or a.InOutFlags & 16 = 16 or coalesce(a.YewuFlag, 0) & 128 = 0) "
        "union all "
        "select format('open delivery job %s of document %s: the document no longer asks for it', j.DelID, "
        "j.InOutNo) from CarDelivery j join StoreGoodsInOut a on a.InOutRecnum = j.InOutRecnum "
        "where a.InOutFlags & 16 = 0 and coalesce(a.YewuFlag, 0) & 1 = 0 %2 "
        "union all "
        "select format('open installation order %s of document %s: the document no longer asks for it', f.FixCode, "
        "f.DanjuCode) from FixRepInfo f join StoreGoodsInOut a on a.InOutNo = f.DanjuCode and a.InOutType in (%3) "
        "where f.FixType = 0 and f.WangongDate is null and a.InOutFlags & 16 = 0 and coalesce(a.YewuFlag, 0) & 2 = 0 "
        "union all "
        "select format('delivered job %s of document %s: the document is %s', j.DelID, j.InOutNo, "
        "case when a.InOutRecnum is null then 'gone' else 'no longer on its way out' end) "
        "from CarDelivery j left join StoreGoodsInOut a on a.InOutRecnum = j.InOutRecnum "
        "where j.DelClassID in (0, 1) %4 and (a.InOutRecnum is null or (a.SongHuoPdDate is null "
        "and a.SongDaoDate is null and a.QueRenDate is null)) "
        "union all "
        "select format('document %s on its way out without %s', a.InOutNo, "
        "case when a.YewuFlag & 128 = 128 then 'its installation orders' else 'its delivery job' end) "
        "from StoreGoodsInOut a where a.InOutRecnum in (select InOutRecnum from w) and case "
        "when a.SongHuoPdDate is not null or a.SongDaoDate is not null or a.QueRenDate is not null "
        "then not exists (select 1 from CarDelivery j where j.InOutNo = a.InOutNo and j.DelFlag & 2 = 0) "
        "else not exists (select 1 from FixRepInfo f where f.FixType = 0 and f.DanjuCode = a.InOutNo) end")
        .arg(l, DeliveryWorkflow::openJob(QStringLiteral("j")), StockKindList(skInstalled),
             DeliveryWorkflow::doneJob(QStringLiteral("j"))));
    // no live document is left without lines
    out << collect(db, QStringLiteral(
        "select format('document %s (kind %s) has no lines', a.InOutNo, a.InOutType) from StoreGoodsInOut a "
        "where a.InOutFlags & 16 = 0 and not exists (select 1 from StoreGoodsInOutDetail b "
        "where b.InOutRecnum = a.InOutRecnum)"));
    // the balances as a rebuild from the documents finds them (read in a
    // transaction rolled back: the rebuild rewrites the table)
    if (db.transaction()) {
        for (const QString& d : SalesFixture::stockDiffersFromDocuments(db))
            out << QStringLiteral("rebuild: ") + d;
        db.rollback();
    }
    // the partner ledger: the goods postings of each partner are its live
    // printed documents (a split source keeps its posting, its pieces have
    // none), what it paid or was paid through the journal the journal's
    // rows of it (a settlement writes no journal row; a delete's reversal
    // copies name no journal row either)
    const QString goodsKinds = QStringLiteral("0, 1, 11, 12, 13, 16, 17");
    QStringList goodsPostings;
    for (TLedgerDataType k : {TLedgerDataType::leOtherReceiptGoods, TLedgerDataType::leOtherIssueGoods,
                              TLedgerDataType::leSalesGoods, TLedgerDataType::lePurchaseGoods,
                              TLedgerDataType::lePurchaseReturnGoods, TLedgerDataType::lePurchasePriceChange})
        goodsPostings << QLatin1Char('\'') + LedgerDataTypeText(k) + QLatin1Char('\'');
    const QString posted = goodsPostings.join(QStringLiteral(", "));
    out << collect(db, QStringLiteral(
        "with d as (select ClientID as c, sum(DJMoneys) as m from StoreGoodsInOut where InOutType in (%1) "
        "and InOutFlags & 2 = 2 and InOutFlags & 64 = 0 and coalesce(ClientID, 0) > 0 group by 1), "
        "y as (select ClientID as c, sum(YwMoney) filter (where DataType in (%2)) as m, "
        "coalesce(sum(SkMoney) filter (where SFcode is null or SFcode in (select DanJucode from FinSyInfo)), 0) as s "
        "from ClientYewu group by 1), "
        "j as (select ClientID as c, sum(SumMoneys) as s from FinSyInfo where coalesce(ClientID, 0) > 0 group by 1) "
        "select format('ledger of partner %s: goods %s, documents give %s', coalesce(d.c, y.c), "
        "trim_scale(coalesce(y.m, 0)), trim_scale(coalesce(d.m, 0))) from d full join y on y.c = d.c "
        "where coalesce(y.m, 0) <> coalesce(d.m, 0) "
        "union all "
        "select format('ledger of partner %s: settled %s, the journal gives %s', coalesce(y.c, j.c), "
        "trim_scale(coalesce(y.s, 0)), trim_scale(coalesce(j.s, 0))) from y full join j on j.c = y.c "
        "where coalesce(y.s, 0) <> coalesce(j.s, 0)").arg(goodsKinds, posted));
    // per document: its goods posting is its amount, on its own partner
    // (a delete's reversal copies go under its number and "HC");
    // what it has settled (SKMoneys) its ledger rows' settled sums, from
    // vouchers and settlements alike; what it has received (SYmoneys) its
    // journal rows
    out << collect(db, QStringLiteral(
        "with p as (select regexp_replace(trim(DanCode), 'HC$', '') as no, sum(YwMoney) as m, min(ClientID) as c1, "
        "max(ClientID) as c2 from ClientYewu where DataType in (%2) group by 1 having sum(YwMoney) <> 0), "
        "d as (select trim(InOutNo) as no, DJMoneys as m, ClientID as c from StoreGoodsInOut where InOutType in (%1) "
        "and InOutFlags & 2 = 2 and InOutFlags & 64 = 0 and coalesce(ClientID, 0) > 0) "
        "select format('goods posting of document %s: %s to partner %s, the document gives %s to partner %s', "
        "coalesce(d.no, p.no), trim_scale(coalesce(p.m, 0)), p.c1, trim_scale(coalesce(d.m, 0)), d.c) "
        "from d full join p on p.no = d.no "
        "where coalesce(p.m, 0) <> coalesce(d.m, 0) or (d.no is not null and p.no is not null "
        "and (p.c1 <> d.c or p.c2 <> d.c))").arg(goodsKinds, posted));
    out << collect(db, QStringLiteral(
        "with y as (select InOutRecnum as k, sum(SkMoney) as s, min(ClientID) as c1, max(ClientID) as c2 "
        "from ClientYewu where InOutRecnum is not null and coalesce(SkMoney, 0) <> 0 group by 1) "
        "select format('settled on document %s: %s, the ledger gives %s', coalesce(a.InOutNo, y.k::text), "
        "trim_scale(coalesce(a.SKMoneys, 0)), trim_scale(coalesce(y.s, 0))) "
        "from (select * from StoreGoodsInOut where InOutType in (%1)) a full join y on y.k = a.InOutRecnum "
        "where coalesce(a.SKMoneys, 0) <> coalesce(y.s, 0) "
        "or (a.InOutRecnum is not null and y.k is not null and (y.c1 <> a.ClientID or y.c2 <> a.ClientID)) "
        "union all "
        "select format('received on document %s: %s, the journal gives %s', a.InOutNo, "
        "trim_scale(coalesce(a.SYmoneys, 0)), trim_scale(coalesce(sum(f.SumMoneys), 0))) "
        "from StoreGoodsInOut a left join FinSyInfo f on f.FixNum = a.InOutRecnum "
        "and f.SyType = case when a.InOutType in (16, 17) then 12 else 11 end "
        "where a.InOutType in (11, 12, 13, 16, 17) group by a.InOutRecnum "
        "having coalesce(a.SYmoneys, 0) <> coalesce(sum(f.SumMoneys), 0)").arg(goodsKinds));
    // the journal rows a live document owns name its partner, as its ledger
    // rows do: the money book per partner is the documents' book
    out << collect(db, QStringLiteral(
        "select format('journal row %s of document %s: partner %s, the document names %s', f.DanJucode, a.InOutNo, "
        "coalesce(f.ClientID::text, '-'), coalesce(a.ClientID::text, '-')) "
        "from StoreGoodsInOut a join FinSyInfo f on f.FixNum = a.InOutRecnum "
        "and f.SyType = case when a.InOutType in (16, 17) then 12 else 11 end "
        "where a.InOutType in (11, 12, 13, 16, 17) and f.ClientID is distinct from a.ClientID"));
    // a service order's received sum is its receipts' journal rows, and
    // what is left its charges less that
    out << collect(db, QStringLiteral(
        "select format('received on service order %s: %s (left %s of %s), the journal gives %s', o.FixCode, "
        "trim_scale(coalesce(o.SKMoneys, 0)), trim_scale(coalesce(o.QKMoney, 0)), trim_scale(coalesce(o.DJMoneys, 0)), "
        "trim_scale(coalesce(sum(f.SumMoneys), 0))) from FixRepInfo o left join FinSyInfo f on f.FixNum = o.FixNum "
        "and f.SyType = 20 group by o.FixNum "
        "having coalesce(o.SKMoneys, 0) <> coalesce(sum(f.SumMoneys), 0) "
        "or coalesce(o.QKMoney, 0) <> coalesce(o.DJMoneys, 0) - coalesce(o.SKMoneys, 0)"));
    // the orders: each order's shipped quantities of a goods are its live
    // printed sales documents' and returns' lines, and each order line's are
    // the lines that name it (a line keeps the order line it shipped on).
    // A line may ship more than it orders (a sale raised by hand) or less
    // than nothing (more returned than sold): no road refuses either.
    out << collect(db, QStringLiteral(
        "with s as (select o.OrderRecnum, b.GoodsCode, sum(b.Amount) as q from StoreGoodsInOut a "
        "join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
        "join OrderInOut o on o.InOutNo = trim(a.OldInOutNo) "
        "and o.InOutType = case when a.InOutType in (16, 17) then 1 else 0 end "
        "where a.InOutType in (11, 12, 16, 17) and a.InOutFlags & 18 = 2 group by 1, 2), "
        "od as (select OrderRecnum, GoodsCode, sum(coalesce(FHAmount, 0)) as fh from OrderInOutDetail group by 1, 2) "
        "select format('order %s goods %s: shipped %s, documents give %s', o.InOutNo, od.GoodsCode, "
        "trim_scale(od.fh), trim_scale(coalesce(s.q, 0))) from od join OrderInOut o on o.OrderRecnum = od.OrderRecnum "
        "left join s on s.OrderRecnum = od.OrderRecnum and s.GoodsCode = od.GoodsCode "
        "where od.fh <> coalesce(s.q, 0) "
        "union all "
        "select format('order %s line %s of goods %s: shipped %s, the lines naming it give %s', o.InOutNo, "
        "d.MXRecNum, d.GoodsCode, trim_scale(coalesce(d.FHAmount, 0)), trim_scale(coalesce(n.q, 0))) "
        "from OrderInOutDetail d join OrderInOut o on o.OrderRecnum = d.OrderRecnum and o.InOutType in (0, 1) "
        "left join (select b.OrderMXRecNum, sum(b.Amount) as q from StoreGoodsInOut a "
        "join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
        "where a.InOutType in (11, 12, 16, 17) and a.InOutFlags & 18 = 2 group by 1) n on n.OrderMXRecNum = d.MXRecNum "
        "where coalesce(d.FHAmount, 0) <> coalesce(n.q, 0)"));
    // the member's stored value: where it started plus its history
    out << collect(db, QStringLiteral(
        "select format('stored value of %s: %s, its history gives %s + %s', c.CustomCode, trim_scale(c.DanMoneys), "
        "%1, trim_scale(coalesce(sum(x.CzMoneys), 0))) from CustomInfo c "
        "left join CustomInfo_Xf x on x.CustomID = c.CustomID where c.CustomCode = '%2' group by c.CustomID "
        "having coalesce(c.DanMoneys, 0) <> %1 + coalesce(sum(x.CzMoneys), 0) or coalesce(c.DanMoneys, 0) < 0")
        .arg(memberBase, Member));
    // numbers: a document's (both rows of a transfer share one, and a
    // count's gain and loss), an
    // order's, a delivery job's, a journal row's
    out << collect(db, QStringLiteral(
        "select format('document number %s on %s rows', InOutNo, count(*)) from StoreGoodsInOut group by InOutNo "
        "having count(*) > case when min(InOutType) = max(InOutType) and min(InOutType) in (%1, %2) then 2 else 1 end "
        "union all select format('order number %s on %s orders', InOutNo, count(*)) from OrderInOut "
        "group by InOutNo having count(*) > 1 "
        "union all select format('job number %s on %s jobs', DelCode, count(*)) from CarDelivery "
        "where DelCode is not null group by DelClassID, DelCode having count(*) > 1 "
        "union all select format('journal number %s on %s rows', DanJucode, count(*)) from FinSyInfo "
        "where SumMoneys > 0 group by DanJucode having count(*) > 1").arg(int(sdTransfer)).arg(int(sdStockCount)));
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
            {1, [this] { return purchaseReturn(); }},
            {3, [this] { return purchaseStep(); }},
            {1, [this] { return purchaseDelete(); }},
            {1, [this] { return priceChange(); }},
            {1, [this] { return purchaseEdit(); }},
            {1, [this] { return plan(); }},
            {2, [this] { return receiptOfPlan(); }},
            {2, [this] { return order(); }},
            {5, [this] { return newSale(); }},
            {3, [this] { return saleOfOrder(); }},
            {2, [this] { return modifySale(); }},
            {1, [this] { return movePaidSale(); }},
            {4, [this] { return printSale(); }},
            {3, [this] { return approveSale(); }},
            {1, [this] { return deleteSale(false); }},
            {1, [this] { return deleteSale(true); }},
            {2, [this] { return privilegedEdit(); }},
            {2, [this] { return split(); }},
            {2, [this] { return salesReturn(); }},
            {2, [this] { return transfer(); }},
            {2, [this] { return transferStep(); }},
            {1, [this] { return otherDocument(true); }},
            {1, [this] { return otherDocument(false); }},
            {2, [this] { return otherStep(); }},
            {4, [this] { return dispatchDelivery(); }},
            {3, [this] { return settleJob(); }},
            {2, [this] { return changeJob(); }},
            {1, [this] { return cancelJob(); }},
            {6, [this] { return twoCars(); }},
            {1, [this] { return confirmReceipt(); }},
            {3, [this] { return dispatchInstallation(); }},
            {1, [this] { return cancelInstallation(); }},
            {1, [this] { return completeInstallation(); }},
            {3, [this] { return receipt(); }},
            {2, [this] { return payment(); }},
            {1, [this] { return settle(true); }},
            {1, [this] { return settle(false); }},
            {1, [this] { return serviceReceipt(); }},
            {1, [this] { return serviceCheck(); }},
            {1, [this] { return topUp(); }},
            {1, [this] { return material(); }},
            {1, [this] { return countCreate(); }},
            {1, [this] { return countType(); }},
            {1, [this] { return countPost(); }},
            {3, [this] { return shelfChange(); }},
            {40, [this] { return pair(); }},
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
    bool m_paired = false;  // the steps of two stations at once
    unsigned m_pairActed = 0;  // the stations (bits) that ran a step of the pair
    // What the walk itself chose, for the books the documents cannot give:
    // the order (or plan) line each line it filled from one ships on, by the
    // line's key; and each count it made, by its key.
    QHash<int, int> m_orderLine;
    // each document the walk saw split, with the jobs it had delivered then
    QHash<QString, QSet<int>> m_splitAway;
    struct Count
    {
        int store = 0;
        QDate day;
        QHash<int, int> goods;             // line → its goods
        QHash<int, QString> bookQuantity;  // line → balance less the pieces on their way out, at its last query
        QHash<int, int> found;             // typed line → pieces found above (below) that
        QHash<int, quint64> typedAt;       // typed line → when (the walk's clock)
        QHash<int, QString> typedBook;     // typed line → the book quantity it was typed against
    };
    QMap<int, Count> m_counts;
    QDate m_countDay{2026, 3, 1};

    int pick(int n) { return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    bool chance(int percent) { return pick(100) < percent; }
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        return rowsOf(m_db, sql, values).value(0).value(0);
    }
    // A random row of the statement's; empty when there is none.  The rows
    // are ordered by all their columns, so that one seed takes one path
    // whatever order the server reads them in.
    QVariantList any(const QString& sql, const QVariantList& values = {})
    {
        const QList<QVariantList> rows = rowsOf(m_db, QStringLiteral("select * from (%1) r order by r").arg(sql), values);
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
        // a step of two stations at once is counted apart
        const QString counted = m_paired ? road + QStringLiteral(" (并发)") : road;
        const QString name = counted + QStringLiteral(" @") + QString::number(m_station + 1);
        if (m_paired)
            m_pairActed |= 1u << m_station;
        m_result.trail << name + (status == 0 ? QStringLiteral(" done") : QStringLiteral(" not done"));
        QString broken;
        if (status == 2) {
            broken = QStringLiteral("the step failed: ") + message;
        } else if (status == 1) {
            ++m_result.refused[counted];
            if (checksum(m_db) != was)
                broken = QStringLiteral("a refused step wrote (") + message.trimmed() + QLatin1Char(')');
        } else {
            ++m_result.done[counted];
        }
        if (broken.isEmpty())
            broken = brokenBooks(m_db, m_memberBase).value(0);
        if (broken.isEmpty())
            broken = memoryBooks().value(0);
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
        // half the orders of two lines order one goods twice
        const int n = 1 + pick(2);
        for (int i = 0; i < n; ++i)
            o.lines << OrderLine{0, i > 0 && chance(50) ? o.lines.first().goodsCode : 1 + pick(4), QStringLiteral("成品"),
                                 whole(1 + pick(3)), whole(100), {}, {}};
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
        doc.lines = chosenLines(fill->lines);
        wishes(doc);
        doc.extra.insert(QStringLiteral("OldInOutNo"), o.value(0).toString());
        doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc.lines)));
        saveRemembered(QStringLiteral("订单开单"), doc, [&] { return SalesSteps(db, settings()).save(doc); });
        return true;
    }

    // What a clerk takes of an order's or plan's lines: some of them, in
    // any order, each at most its open quantity; each line keeps the order
    // line it was filled from.
    QList<DocumentLine> chosenLines(QList<DocumentLine> lines)
    {
        std::shuffle(lines.begin(), lines.end(), m_rng);
        if (lines.size() > 1 && chance(30))
            lines.removeLast();
        for (DocumentLine& l : lines) {
            const int open = int(l.amount.units() / Decimal4::Scale);
            if (open > 1)
                l.amount = whole(1 + pick(open));
        }
        return lines;
    }

    // The keys of a document's lines in their order.
    QList<int> lineKeys(int doc)
    {
        QList<int> keys;
        for (const QVariantList& r : rowsOf(m_db, QStringLiteral(
                 "select MXRecNum from StoreGoodsInOutDetail where InOutRecnum = ? order by MXRecNum"), {doc}))
            keys << r.value(0).toInt();
        return keys;
    }
    // Remembers the order line each of a saved document's lines ships on,
    // as the walk gave them (the lines are stored in the order given).
    void remember(int doc, const QList<DocumentLine>& lines)
    {
        const QList<int> keys = lineKeys(doc);
        for (qsizetype i = 0; i < keys.size() && i < lines.size(); ++i) {
            const QVariant orderLine = lines.at(i).extra.value(QLatin1String(OrderLineColumn));
            if (orderLine.isValid() && !orderLine.isNull())
                m_orderLine.insert(keys.at(i), orderLine.toInt());
        }
    }
    // A save step whose saved lines the walk remembers.
    bool saveRemembered(const QString& road, const StockDocument& doc, const std::function<StepOutcome()>& save)
    {
        return step(road, [&] {
            const StepOutcome o = save();
            if (o.done())
                remember(o.key, doc.lines);
            return outcome(o);
        });
    }

    // The stored sale as its form loads it for another save.
    std::optional<StockDocument> loaded(int key)
    {
        const QList<QVariantList> h = rowsOf(m_db, QStringLiteral(
            "select StoreID, coalesce(ClientID, 0), SellMan, coalesce(YewuFlag, 0) & 3, coalesce(trim(OldInOutNo), ''), "
            "coalesce(CustomCode, ''), InOutNo, xmin::text from StoreGoodsInOut where InOutRecnum = ?"), {key});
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
        doc.version = h[0][7].toString();
        doc.userName = QStringLiteral("林晓");
        if (!h[0][4].toString().isEmpty())
            doc.extra.insert(QStringLiteral("OldInOutNo"), h[0][4].toString());
        if (!h[0][5].toString().isEmpty())
            doc.extra.insert(QStringLiteral("CustomCode"), h[0][5].toString());
        for (const QVariantList& r : rowsOf(m_db, QStringLiteral(
                 "select GoodsCode, Amount::text, SalePrice::text, MXRecNum from StoreGoodsInOutDetail "
                 "where InOutRecnum = ? order by MXRecNum"), {key})) {
            DocumentLine l = line(r[0].toInt(), 0);
            l.amount = money(r[1].toString());
            l.salePrice = money(r[2].toString());
            if (m_orderLine.contains(r[3].toInt()))
                l.extra.insert(QLatin1String(OrderLineColumn), m_orderLine.value(r[3].toInt()));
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
        modified(*doc);
        QSqlDatabase db = station();
        saveRemembered(QStringLiteral("销售修改"), *doc, [&] { return SalesSteps(db, settings()).save(*doc); });
        return true;
    }

    // 修改 of a paid sale not yet printed to the other store: a receipt
    // finds the open sale by its number first, then the save names the
    // other partner, and what was paid goes with the sale.
    bool movePaidSale()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, DJMoneys - coalesce(SYmoneys, 0) from StoreGoodsInOut where InOutType = 16 "
            "and InOutFlags & 6 = 0 and DJMoneys - coalesce(SYmoneys, 0) > 0"));
        if (s.isEmpty())
            return false;
        const int key = s.value(0).toInt();
        QSqlDatabase db = station();
        const std::optional<MoneyVoucherInput> in = voucherInput(db, true, key, int(s.value(1).toDouble()));
        if (!in || !writeVoucher(db, true, *in))
            return true;
        std::optional<StockDocument> doc = loaded(key);
        if (!doc)
            return true;
        doc->clientId = doc->clientId == Customer1 ? Customer2 : Customer1;
        saveRemembered(QStringLiteral("销售修改 换门店"), *doc, [&] { return SalesSteps(db, settings()).save(*doc); });
        return true;
    }

    // What 修改 types: other quantities (one filled from an order never
    // above what it took), a line added to a free one.
    void modified(StockDocument& doc)
    {
        const bool ofOrder = doc.extra.contains(QStringLiteral("OldInOutNo"));
        for (DocumentLine& l : doc.lines) {
            const int was = int(l.amount.units() / Decimal4::Scale);
            l.amount = whole(ofOrder ? 1 + pick(std::max(was, 1)) : 1 + pick(3));
        }
        if (!ofOrder && chance(50))
            doc.lines << line(1 + pick(4), 1 + pick(2));
        doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc.lines)));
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

    // The version of a stock document as its form reads it.
    QString versionOf(int key)
    {
        return value(QStringLiteral("select xmin::text from StoreGoodsInOut where InOutRecnum = ?"), {key}).toString();
    }
    // What 特权修改 types on a sales document: another partner and, each at
    // `wishPercent`, the delivery and installation wishes; `version` the one
    // its form read (blank: none compared).
    SalesCorrection correction(int key, const QString& version, int wishPercent)
    {
        SalesCorrection c;
        c.key = key;
        c.version = version;
        c.clientId = chance(50) ? Customer1 : Customer2;
        c.departId = SalesDepart;
        c.sellMan = QStringLiteral("P1");
        c.userName = QStringLiteral("林晓");
        c.delivery = chance(wishPercent);
        c.installation = chance(wishPercent);
        c.note = QStringLiteral("改");
        return c;
    }

    // 特权修改: another partner, other wishes, in any state.
    bool privilegedEdit()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum from StoreGoodsInOut where InOutType in (16, 17)"));
        if (s.isEmpty())
            return false;
        const SalesCorrection c = correction(s.value(0).toInt(), {}, 50);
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
        QSqlDatabase db = station();
        splitStep(db, r);
        return true;
    }

    // The split of a request whose pieces are chosen: the quantities typed
    // now (at random, or one piece of the first line: `onePieceNow`), and
    // the pieces' lines remembered on the order lines of theirs.
    bool splitStep(QSqlDatabase db, SplitRequest& r, bool onePieceNow = false)
    {
        QList<std::pair<int, int>> source;  // line, quantity
        for (const QVariantList& l : rowsOf(m_db, QStringLiteral(
                 "select MXRecNum, Amount from StoreGoodsInOutDetail where InOutRecnum = ? order by MXRecNum"), {r.key}))
            source.append({l.value(0).toInt(), int(l.value(1).toDouble())});
        QList<int> batch;
        for (const auto& l : source) {
            batch << (onePieceNow ? int(batch.isEmpty()) : pick(l.second + 1));
            r.quantities << QString::number(batch.last());
            r.notes << QString();
        }
        return step(QStringLiteral("分批"), [&] {
            const StepOutcome done = SalesSplit::split(db, r, Operator);
            if (done.done())
                rememberPieces(done, source, batch);
            return outcome(done);
        });
    }
    void rememberPieces(const StepOutcome& done, const QList<std::pair<int, int>>& source, const QList<int>& batch)
    {
        QList<DocumentLine> now, rest;
        for (qsizetype i = 0; i < source.size(); ++i) {
            DocumentLine l;
            if (m_orderLine.contains(source.at(i).first))
                l.extra.insert(QLatin1String(OrderLineColumn), m_orderLine.value(source.at(i).first));
            if (batch.at(i) > 0)
                now << l;
            if (source.at(i).second - batch.at(i) > 0)
                rest << l;
        }
        remember(done.key, now);
        remember(done.inKey, rest);
    }

    // 销售退货: one piece of a line of an approved sale comes back.
    bool salesReturn()
    {
        const QVariantList s = any(QStringLiteral(
            "select a.InOutRecnum, a.InOutNo, a.StoreID, coalesce(a.ClientID, 0), coalesce(trim(a.OldInOutNo), ''), "
            "b.GoodsCode, b.MXRecNum from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
            "where a.InOutType = 16 and a.InOutFlags & 4 = 4 and b.Amount > 0"));
        if (s.isEmpty())
            return false;
        StockDocument back;
        back.storeId = s.value(2).toInt();
        back.clientId = s.value(3).toInt();
        back.departId = SalesDepart;
        back.sellMan = QStringLiteral("P1");
        back.lines = {line(s.value(5).toInt(), -1)};
        if (m_orderLine.contains(s.value(6).toInt()))
            back.lines[0].extra.insert(QLatin1String(OrderLineColumn), m_orderLine.value(s.value(6).toInt()));
        back.yewuFlag = pick(2);
        if (!s.value(4).toString().isEmpty())
            back.extra.insert(QStringLiteral("OldInOutNo"), s.value(4).toString());
        back.extra.insert(QStringLiteral("TuiInOutNo"), s.value(1).toString().trimmed());
        back.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(back.lines)));
        QSqlDatabase db = station();
        saveRemembered(QStringLiteral("销售退货"), back,
                       [&] { return SalesSteps(db, settings(), sdSalesReturn).save(back); });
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

    // The documents the dispatch lists offer, by number.
    static QString waitingForDispatch()
    {
        return QStringLiteral("select a.InOutNo from StoreGoodsInOut a where true") + DeliveryWorkflow::asksForDelivery()
               + DeliveryWorkflow::listedRow() + DeliveryWorkflow::roadKinds() + DeliveryWorkflow::readyForDispatch(0, 0);
    }

    bool dispatchDelivery()
    {
        const QVariantList s = any(waitingForDispatch());
        if (s.isEmpty())
            return false;
        return dispatchStep(station(), s.value(0).toString().trimmed());
    }

    // The delivery dispatch of a document by its number, in one or two cars.
    bool dispatchStep(QSqlDatabase db, const QString& number)
    {
        DeliveryWorkflow workflow(db, Operator);
        const QList<DispatchDocument> docs = workflow.dispatchDocuments({number});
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

    // One document sent out on two cars, then each car's job ended in the
    // order run least so far (TwoCarOrders), each end at a station drawn
    // from the seed: the books after every step, whichever car delivered.
    bool twoCars()
    {
        // once every order has run, seldom: the other roads keep their share
        const QStringList& orders = TwoCarOrders();
        int order = 0;
        for (int k = 1; k < orders.size(); ++k)
            if (m_result.twoCars.value(orders.at(k)) < m_result.twoCars.value(orders.at(order)))
                order = k;
        if (m_result.twoCars.value(orders.at(order)) > 0 && chance(80))
            return false;
        // one its store can send out, so that the orders get their turns
        const QVariantList s = any(waitingForDispatch()
                                   + QStringLiteral(" and not exists (select 1 from StoreGoodsInOut o "
                                                    "join StoreGoodsInOutDetail b on b.InOutRecnum = o.InOutRecnum "
                                                    "where o.InOutNo = a.InOutNo and o.InOutType = a.InOutType "
                                                    "group by o.StoreID, b.GoodsCode, b.GoodsState "
                                                    "having sum(stock_line_held(o.InOutFlags, b.Amount)) "
                                                    "> fn_StoreNumber_SH(o.StoreID, b.GoodsCode, b.GoodsState))"));
        QString number = s.value(0).toString().trimmed();
        if (number.isEmpty()) {
            const int was = m_result.steps;
            number = saleOfFreePiece();
            if (number.isEmpty() || !m_result.passed())
                return m_result.steps != was;
        }
        QSqlDatabase db = station();
        DeliveryWorkflow workflow(db, Operator);
        const QList<DispatchDocument> docs = workflow.dispatchDocuments({number});
        if (docs.size() != 1)
            return false;
        const TDeliveryClass jobClass = DeliveryWorkflow::classOfKind(docs.first().inOutType);
        QList<int> jobs;
        if (!step(QStringLiteral("配送派工 两车"), [&]() -> std::pair<int, QString> {
                const DispatchResult r = workflow.dispatch(
                    DeliveryWorkflow::variant(jobClass), docs,
                    {{QStringLiteral("闽A001"), {}, QStringLiteral("D1")}, {QStringLiteral("闽A002"), {}, QStringLiteral("D1")}},
                    {});
                jobs = r.jobs;
                if (r.refused())
                    return {1, r.refusal};
                return outcome(r.steps, DeliveryWorkflow::dispatchMessage(r, false) + r.shortages.join(u' '));
            })
            || jobs.size() != 2)
            return true;
        ++m_result.twoCars[orders.at(order)];
        if (chance(50))
            std::swap(jobs[0], jobs[1]);
        const QStringList ends = orders.at(order).split(u'/');
        for (int car = 0; car < ends.size() && m_result.passed(); ++car)
            endJob(jobs.at(car), number, jobClass, ends.at(car));
        if (jobClass == dcDelivery && m_result.passed() && chance(60))
            splitAway(number, jobs.at(pick(2)));
        return true;
    }
    // A sale of two pieces or more back from its cars, none delivered,
    // printed when it was not and split (one piece now, the rest later),
    // then one of its old jobs taken to delivered: the pieces carry its
    // goods, so the job may not deliver them.
    void splitAway(const QString& number, int job)
    {
        const QVariantList s = any(QStringLiteral("select a.InOutRecnum, a.InOutFlags & 2 = 2 from StoreGoodsInOut a "
                                                  "where a.InOutNo = ? and a.InOutType = 16 and a.InOutFlags & 20 = 0 "
                                                  "and not (true %1) and (select sum(b.Amount) from StoreGoodsInOutDetail b "
                                                  "where b.InOutRecnum = a.InOutRecnum) >= 2")
                                       .arg(DeliveryWorkflow::onItsWay()),
                                   {number});
        if (s.isEmpty())
            return;
        SplitRequest r;
        r.key = s.value(0).toInt();
        r.batch.storeId = r.remainder.storeId = 1 + pick(2);
        r.batch.delivery = r.remainder.delivery = true;
        if (!s.value(1).toBool()) {
            QSqlDatabase db = station();
            if (!step(QStringLiteral("销售打印"), [&] { return outcome(SalesSteps(db, settings()).print(r.key, {})); }))
                return;
        }
        if (!splitStep(station(), r, true) || !m_result.passed()
            || value(QStringLiteral("select InOutFlags & 16 from StoreGoodsInOut where InOutRecnum = ?"), {r.key}).toInt()
                   == 0)
            return;
        const bool open = value(QStringLiteral("select count(*) from CarDelivery b where DelID = ?")
                                    + DeliveryWorkflow::openJob(),
                                {job})
                              .toInt()
                          > 0;
        QSqlDatabase db = station();
        if (open)
            step(QStringLiteral("送达核算 已送到 分批原单"), [&] {
                return outcome(DeliveryWorkflow(db, Operator).settle(job, result(true), DeliveryResultUse::SettleDelivery));
            });
        else
            step(QStringLiteral("配送修改 已送到 分批原单"),
                 [&] { return outcome(DeliveryWorkflow(db, Operator).change(job, result(true))); });
    }
    // A new sale of one piece its store has free (or two), asking for
    // delivery; its number, empty when no store has a piece free or the save
    // was refused.
    QString saleOfFreePiece()
    {
        const QVariantList g = any(QStringLiteral(
            "select s.StoreID, s.GoodsCode, fn_StoreNumber_SH(s.StoreID, s.GoodsCode, s.GoodsState) >= 2 "
            "from StoreGoodsShu s where s.GoodsState = '成品' "
            "and fn_StoreNumber_SH(s.StoreID, s.GoodsCode, s.GoodsState) >= 1"));
        if (g.isEmpty())
            return {};
        QSqlDatabase db = station();
        StockDocument doc;
        doc.storeId = g.value(0).toInt();
        doc.clientId = Customer1;
        doc.departId = SalesDepart;
        doc.sellMan = QStringLiteral("P1");
        doc.userName = QStringLiteral("林晓");
        // two pieces now and then, so that a split may find it
        doc.lines = {line(g.value(1).toInt(), g.value(2).toBool() && chance(50) ? 2 : 1)};
        doc.yewuFlag = yfDelivery;
        doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc.lines)));
        QString number;
        step(QStringLiteral("销售开单"), [&] {
            const StepOutcome out = SalesSteps(db, settings()).save(doc);
            number = out.done() ? out.number : QString();
            return outcome(out);
        });
        return number;
    }
    // A job's end: "送达", "未送达", "取消" (by job) or "整单取消" (by document).
    void endJob(int job, const QString& number, TDeliveryClass jobClass, const QString& end)
    {
        QSqlDatabase db = station();
        DeliveryWorkflow workflow(db, Operator);
        if (end == QStringLiteral("送达") || end == QStringLiteral("未送达")) {
            const bool done = end == QStringLiteral("送达");
            step(done ? QStringLiteral("送达核算 已送到") : QStringLiteral("送达核算 未送到"), [&] {
                return outcome(workflow.settle(job, result(done),
                                               jobClass == dcDelivery ? DeliveryResultUse::SettleDelivery
                                                                      : DeliveryResultUse::SettlePickUp));
            });
            return;
        }
        const bool byDocument = end == QStringLiteral("整单取消");
        step(byDocument ? QStringLiteral("配送取消 整单") : QStringLiteral("配送取消"), [&] {
            const DeliveryStepResult r = workflow.cancel({{job, QString::number(job), number}}, byDocument);
            return outcome(r, DeliveryWorkflow::cancellationMessage(r));
        });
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
        installStep(station(), s.value(0).toString().trimmed(), s.value(1).toInt(), s.value(2).toInt());
        return true;
    }

    bool installStep(QSqlDatabase db, const QString& number, int kind, int key)
    {
        return step(QStringLiteral("安装派工"), [&] {
            const InstallStepResult r = InstallationWorkflow(db, Operator, QStringLiteral("WALK"), installRules())
                                            .dispatch({{number, kind, key}}, -1, {});
            return outcome(r, r.refusal + InstallationWorkflow::dispatchMessage(r));
        });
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
    // The open documents a receipt (sales) or payment (purchases, their
    // price changes) may be written on, with what they have outstanding.
    static QString voucherDocuments(bool sales)
    {
        return QStringLiteral("select InOutRecnum, DJMoneys - coalesce(SYmoneys, 0) from StoreGoodsInOut "
                              "where InOutType in (%1) and InOutFlags & 2 = 2 and InOutFlags & 64 = 0 "
                              "and DJMoneys - coalesce(SYmoneys, 0) > 0")
            .arg(sales ? QStringLiteral("16") : QStringLiteral("11, 13"));
    }

    // The voucher dialog of a document as a station reads it: whom it names
    // and a part of what it has outstanding, in cash or partly from the
    // member's stored value when the document names the member.
    std::optional<MoneyVoucherInput> voucherInput(QSqlDatabase db, bool sales, int doc, int outstanding)
    {
        MoneyVoucherInput in;
        in.payment = !sales;
        in.kind = sales ? 12 : 11;
        in.sourceId = doc;
        {
            QSqlQuery q(db);
            q.prepare(MoneyVouchers::StockDocumentLock);
            q.bindValue(QStringLiteral(":doc"), in.sourceId);
            if (!q.exec() || !q.next())
                return std::nullopt;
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
        return in;
    }

    bool writeVoucher(QSqlDatabase db, bool sales, const MoneyVoucherInput& in)
    {
        return step(sales ? QStringLiteral("销售收款") : QStringLiteral("采购付款"), [&]() -> std::pair<int, QString> {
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
    }

    bool voucher(bool sales)
    {
        const QVariantList s = any(voucherDocuments(sales));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        const std::optional<MoneyVoucherInput> in = voucherInput(db, sales, s.value(0).toInt(), int(s.value(1).toDouble()));
        if (!in)
            return false;
        writeVoucher(db, sales, *in);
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

    // ---- purchases ----------------------------------------------------------

    // 采购退货: pieces of a goods go back to the supplier (stored negated).
    bool purchaseReturn()
    {
        QSqlDatabase db = station();
        StockDocument doc;
        doc.storeId = 1 + pick(2);
        doc.clientId = chance(70) ? Supplier : Supplier2;
        doc.sellMan = QStringLiteral("P1");
        doc.lines = {line(1 + pick(4), -(1 + pick(2)), 50)};
        step(QStringLiteral("采购退货 保存"),
             [&] { return outcome(PurchaseSteps(db, settings(), sdPurchaseReturn).save(doc)); });
        return true;
    }

    // The print, then the approval, of an open purchase receipt or return.
    bool purchaseStep()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, InOutType, InOutFlags & 2 from StoreGoodsInOut where InOutType in (11, 12) "
            "and InOutFlags & 4 = 0"));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        PurchaseSteps steps(db, settings(), TStockDocType(s.value(1).toInt()));
        const QString what = s.value(1).toInt() == 11 ? QStringLiteral("采购入库") : QStringLiteral("采购退货");
        if (s.value(2).toInt() == 0)
            step(what + QStringLiteral(" 打印"), [&] { return outcome(steps.print(s.value(0).toInt(), {})); });
        else
            step(what + QStringLiteral(" 审核"), [&] { return outcome(steps.approve(s.value(0).toInt())); });
        return true;
    }

    bool purchaseDelete()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, InOutType from StoreGoodsInOut where InOutType in (11, 12) and InOutFlags & 4 = 0"));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        step(QStringLiteral("采购删除"), [&] {
            return outcome(PurchaseSteps(db, settings(), TStockDocType(s.value(1).toInt())).remove(s.value(0).toInt()));
        });
        return true;
    }

    // 采购调价 of an approved receipt or return: new prices on some lines,
    // and now and then a payment of part of a rise, gathered before the save
    // as its form does when parameter 22 asks for one.
    bool priceChange()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, coalesce(ClientID, 0) from StoreGoodsInOut where InOutType in (11, 12) "
            "and InOutFlags & 4 = 4 and ChangePriceDate is null"));
        if (s.isEmpty())
            return false;
        PriceChangeRequest r;
        r.sourceKey = s.value(0).toInt();
        r.note = QStringLiteral("调价");
        int rise = 0;
        for (const QVariantList& l : rowsOf(m_db, QStringLiteral(
                 "select SalePrice::int, Amount::int from StoreGoodsInOutDetail where InOutRecnum = ? order by MXRecNum"),
                 {r.sourceKey})) {
            const int price = chance(60) ? 30 + 10 * pick(5) : l.value(0).toInt();
            rise += (price - l.value(0).toInt()) * l.value(1).toInt();
            r.newPrices << QString::number(price);
            r.notes << QString();
        }
        PurchaseStepSettings ask = settings();
        ask.voucherAfter = chance(50) ? 1 : 0;
        std::optional<MoneyVoucherInput> pay;
        if (rise > 0 && PurchasePriceChange::wantsPayment(ask, whole(rise))) {
            MoneyVoucherInput in;
            in.payment = true;
            in.kind = 11;
            in.clientId = s.value(1).toInt();
            in.departId = SalesDepart;
            in.dateText = QStringLiteral("2026-03-01 16:00");
            in.comeNote = QStringLiteral("采购付款");
            const int total = 1 + pick(rise);
            in.totalText = QString::number(total);
            in.accounts[0] = {m_cash, QString::number(total)};
            pay = in;
        }
        QSqlDatabase db = station();
        step(pay ? QStringLiteral("采购调价 付款") : QStringLiteral("采购调价"),
             [&] { return outcome(PurchasePriceChange::save(db, r, ask, pay)); });
        return true;
    }

    // 特权修改 of a purchase document in any state: another supplier.
    bool purchaseEdit()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, xmin::text from StoreGoodsInOut where InOutType in (11, 12, 13)"));
        if (s.isEmpty())
            return false;
        PurchaseCorrection c;
        c.key = s.value(0).toInt();
        c.version = s.value(1).toString();
        c.clientId = chance(50) ? Supplier : Supplier2;
        c.departId = SalesDepart;
        c.sellMan = QStringLiteral("P1");
        c.note = QStringLiteral("改");
        QSqlDatabase db = station();
        step(QStringLiteral("采购特权修改"), [&] { return outcome(PurchasePrivilegedEdit::save(db, c, Operator)); });
        return true;
    }

    // 采购计划: saved, printed and approved; a goods may come on two lines.
    bool plan()
    {
        QSqlDatabase db = station();
        OrdersRecord plans(db, odPurchasePlan, Operator);
        OrderDocument o;
        o.date = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        o.storeId = 1 + pick(2);
        o.clientId = chance(50) ? Supplier : Supplier2;
        o.sellMan = QStringLiteral("P1");
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i)
            o.lines << OrderLine{0, 1 + pick(3), QStringLiteral("成品"), whole(1 + pick(4)), whole(50), {}, {}};
        if (!step(QStringLiteral("采购计划 保存"), [&] { return outcome(plans.save(o)); }) || !o.key)
            return true;
        if (!step(QStringLiteral("采购计划 打印"), [&] { return outcome(plans.print(o.key)); }))
            return true;
        step(QStringLiteral("采购计划 审核"), [&] { return outcome(plans.approve(o.key)); });
        return true;
    }

    // A purchase receipt filled from an approved plan with quantities left,
    // as its form fills and links it, when no unprinted receipt of it waits.
    bool receiptOfPlan()
    {
        const QVariantList o = any(QStringLiteral(
            "select o.InOutNo from OrderInOut o where o.InOutType = 0 and o.InOutFlags & 4 = 4 "
            "and exists (select 1 from OrderInOutDetail d where d.OrderRecnum = o.OrderRecnum "
            "and d.Amount > coalesce(d.FHAmount, 0)) and not exists (select 1 from StoreGoodsInOut a "
            "where trim(a.OldInOutNo) = o.InOutNo and a.InOutType = 11 and a.InOutFlags & 2 = 0)"));
        if (o.isEmpty())
            return false;
        QSqlDatabase db = station();
        const std::optional<OrderFill> fill = FillFromOrder(db, o.value(0).toString(), odPurchasePlan, 0);
        if (!fill || fill->lines.isEmpty())
            return false;
        StockDocument doc;
        doc.storeId = fill->storeId;
        doc.clientId = fill->clientId;
        doc.sellMan = fill->sellMan.isEmpty() ? QStringLiteral("P1") : fill->sellMan;
        doc.lines = chosenLines(fill->lines);
        doc.extra.insert(QStringLiteral("OldInOutNo"), o.value(0).toString());
        saveRemembered(QStringLiteral("计划入库"), doc, [&] { return PurchaseSteps(db, settings()).save(doc); });
        return true;
    }

    // ---- other receipts and issues ----------------------------------------

    // 其他入库 (from a supplier or none) and 其他出库 (to a customer or none).
    bool otherDocument(bool in)
    {
        QSqlDatabase db = station();
        StockDocument doc;
        doc.storeId = 1 + pick(2);
        doc.clientId = chance(70) ? (in ? Supplier : Customer1) : 0;
        doc.departId = SalesDepart;
        doc.sellMan = QStringLiteral("P1");
        doc.lines = randomLines(2, 50);
        step(in ? QStringLiteral("其他入库 保存") : QStringLiteral("其他出库 保存"), [&] {
            return outcome(StockDocumentService(db, in ? sdOtherReceipt : sdOtherIssue, transferSettings()).save(doc));
        });
        return true;
    }

    bool otherStep()
    {
        const QVariantList s = any(QStringLiteral(
            "select InOutRecnum, InOutType, InOutFlags & 2 from StoreGoodsInOut where InOutType in (%1, %2) "
            "and InOutFlags & 4 = 0").arg(int(sdOtherReceipt)).arg(int(sdOtherIssue)));
        if (s.isEmpty())
            return false;
        QSqlDatabase db = station();
        StockDocumentService service(db, TStockDocType(s.value(1).toInt()), transferSettings());
        const QString what = s.value(1).toInt() == sdOtherReceipt ? QStringLiteral("其他入库") : QStringLiteral("其他出库");
        if (s.value(2).toInt() == 0)
            step(what + QStringLiteral(" 打印"), [&] { return outcome(service.print(s.value(0).toInt(), {})); });
        else
            step(what + QStringLiteral(" 审核"), [&] { return outcome(service.approve(s.value(0).toInt())); });
        return true;
    }

    // ---- settlements and service money --------------------------------------

    // 应收账款 / 应付账款: part of what an approved document still owes, or
    // now and then an advance without a document.
    bool settle(bool receivable)
    {
        const SettlementTwin& twin = receivable ? ReceivableSettlement() : PayableSettlement();
        SettlementInput in;
        in.methodChosen = true;
        in.payMethod = 1;
        in.kindChosen = true;
        in.sellManText = QStringLiteral("王销售");
        in.sellMan = QStringLiteral("P1");
        in.listOpen = true;
        if (chance(15)) {
            in.advance = true;
            in.clientId = receivable ? Customer1 : Supplier;
            in.amountText = QString::number(10 * (1 + pick(5)));
        } else {
            const QVariantList s = any(QStringLiteral(
                "select InOutRecnum, DJMoneys - coalesce(SKMoneys, 0) from StoreGoodsInOut where InOutType in (%1) "
                "and InOutFlags & 4 = 4 and coalesce(ClientID, 0) > 0 and DJMoneys - coalesce(SKMoneys, 0) > 0")
                                           .arg(twin.kinds));
            if (s.isEmpty())
                return false;
            in.lines = {{s.value(0).toInt(), whole(1 + pick(std::max(int(s.value(1).toDouble()), 1)))}};
        }
        QSqlDatabase db = station();
        step(receivable ? QStringLiteral("应收结算") : QStringLiteral("应付结算"), [&]() -> std::pair<int, QString> {
            const SettlementProblem p = Settlements::check(twin, in);
            if (!p.ok())
                return {1, p.message};
            const SettlementResult r = Settlements::save(db, twin, in, Operator);
            if (r.saved)
                return {0, {}};
            return {r.refusal.isEmpty() ? 2 : 1, r.refusal + r.error.text()};
        });
        return true;
    }

    // 服务收款 of part of what a service order's charges leave open.
    bool serviceReceipt()
    {
        const QVariantList s = any(QStringLiteral(
            "select FixNum, FixCode, UserName, coalesce(SKMoneys, 0)::text, DJMoneys - coalesce(SKMoneys, 0) "
            "from FixRepInfo where DJMoneys - coalesce(SKMoneys, 0) > 0"));
        if (s.isEmpty())
            return false;
        MoneyVoucherInput in;
        in.kind = 20;
        in.sourceId = s.value(0).toInt();
        in.sourceCode = s.value(1).toString().trimmed();
        in.userName = s.value(2).toString().trimmed();
        in.readSettledText = s.value(3).toString();
        in.departId = SalesDepart;
        in.dateText = QStringLiteral("2026-03-01 15:00");
        in.comeNote = QStringLiteral("服务收款");
        const int total = 1 + pick(std::max(int(s.value(4).toDouble()), 1));
        in.totalText = QString::number(total);
        in.accounts[0] = {m_cash, QString::number(total)};
        QSqlDatabase db = station();
        step(QStringLiteral("服务收款"), [&]() -> std::pair<int, QString> {
            MoneyVoucherResult result;
            RunInTransaction(db, [&](QSqlError& failure) {
                result = TFrmShoukuanFix::write(db, in);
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

    // 审核 / 反审核 of a service order.
    bool serviceCheck()
    {
        const QVariantList s = any(QStringLiteral("select FixNum, CheckDate is not null from FixRepInfo"));
        if (s.isEmpty())
            return false;
        const bool checked = s.value(1).toBool();
        QSqlDatabase db = station();
        step(checked ? QStringLiteral("服务反审核") : QStringLiteral("服务审核"), [&] {
            return outcome(ServiceOrderService(db, Operator, QStringLiteral("WALK"))
                               .setChecked(s.value(0).toInt(), !checked, ServiceCheckRule{0, true}));
        });
        return true;
    }

    // ---- production materials ---------------------------------------------

    // 生产领料 or 退料 on the production order's material lines: the issue
    // takes the goods out of store 1 whatever it holds.
    bool material()
    {
        const int order = value(QStringLiteral("select ScRecNum from MadeInfoMaster where InOutNo = 'SC001'")).toInt();
        if (!order)
            return false;
        const TMaterialMoveType kind = chance(70) ? mmIssue : mmReturn;
        QList<MaterialMoveEntry> entries;
        for (const QVariantList& r :
             rowsOf(m_db, QStringLiteral("select RecNum from MadeInfo_Stuff where ScRecNum = ? order by RecNum"), {order}))
            if (chance(70))
                entries.append({r.value(0).toInt(), whole(1 + pick(3)), QString()});
        QSqlDatabase db = station();
        step(MaterialMoveTraitsOf(kind).caption(), [&] {
            return outcome(MaterialMovement(db, kind, {Operator, 0, 1, {}}).save(order, entries));
        });
        return true;
    }

    // ---- stock counts and the shelf -----------------------------------------

    // The shelf the walk keeps beside the books: pieces of a goods that went
    // missing from a store or turned up there unbooked.  The storekeeper
    // finds what is on the shelf, the book his grid shows plus those pieces,
    // and a count's posting brings the books to the shelf: what it books for
    // a line is the pieces missing or found up to the line's typing, and
    // those are then counted.
    struct ShelfEvent
    {
        quint64 at = 0;
        int pieces = 0;
        bool counted = false;
    };
    struct Shelf
    {
        int off = 0;  // pieces on the shelf above (below) the books
        QList<ShelfEvent> events;
    };
    QMap<std::pair<int, int>, Shelf> m_shelf;  // (store, goods)
    quint64 m_clock = 0;

    static std::pair<int, QString> outcome(const CountStep& c)
    {
        return {c.done() ? 0 : c.status == CountStep::Refused ? 1 : 2, c.message + QLatin1Char(' ') + c.error.text()};
    }

    // The books a store's goods stands at as the walk sums them from the
    // documents: balance, and balance less the pieces on their way out.
    struct Figures
    {
        Decimal4 balance, book;
    };
    Figures figures(int store, int goods)
    {
        const QList<QVariantList> r = rowsOf(m_db, QStringLiteral(
            "with l as (%1) select trim_scale(coalesce(sum(case when InOutFlags & 1 = 1 then -Amount else Amount end) "
            "filter (where InOutFlags & 4 = 4), 0))::text, trim_scale(coalesce(sum(held) filter (where outbound), 0))::text "
            "from l where StoreID = ? and GoodsCode = ? and state = '成品'").arg(lines()), {store, goods});
        const Decimal4 balance = money(r.value(0).value(0).toString());
        return {balance, Decimal4::fromUnits(balance.units() - money(r.value(0).value(1).toString()).units())};
    }
    static bool mayGoBelowZero(int goods) { return goods >= 3; }

    // A piece of goods goes missing from a store's shelf, or one turns up.
    // Goods that may not go below zero go missing less often: a count that
    // finds them short is refused while the store owes them.
    bool shelfChange() { return shelfChangeIn(1 + pick(2)); }
    bool shelfChangeIn(int store) { return shelfChangeOf(store, 1 + pick(4)); }
    // One piece of a goods missing (`lost`) or at random missing or found.
    bool shelfChangeOf(int store, int goods, bool lost = false)
    {
        const int pieces = lost || chance(mayGoBelowZero(goods) ? 60 : 30) ? -1 : 1;
        Shelf& shelf = m_shelf[{store, goods}];
        if (pieces < 0 && figures(store, goods).book.units() + qint64(shelf.off) * Decimal4::Scale < Decimal4::Scale)
            return false;
        shelf.off += pieces;
        shelf.events.append({++m_clock, pieces, false});
        ++m_result.done[pieces < 0 ? QStringLiteral("货物丢失") : QStringLiteral("货物多出")];
        return true;
    }

    // 盘点 of a store on the next day; what each line's book quantity must
    // be, the balance less the pieces on their way out by the walk's own
    // sums, is remembered at once.
    bool countCreate()
    {
        return countCreateStep(station(), 1 + pick(2));
    }
    bool countCreateStep(QSqlDatabase db, int store)
    {
        const QDate day = m_countDay;
        m_countDay = m_countDay.addDays(1);
        return step(QStringLiteral("盘点"), [&] {
            const CountStep c = StockCounts::create(db, Operator, store, day);
            if (c.done()) {
                m_counts[c.pdid].store = store;
                m_counts[c.pdid].day = day;
                followStore(c.pdid);
            }
            return outcome(c);
        });
    }
    // A count's lines follow the store, a typed one keeping the pieces found
    // above (below) its book; a typed loss the store no longer holds (the
    // found quantity below none) is taken back to a line not yet typed.
    void followStore(int pdid)
    {
        Count& count = m_counts[pdid];
        for (const QVariantList& r : rowsOf(m_db, QStringLiteral(
                 "select PDRecNum, GoodsCode from StorePDDetail where PDID = ?"), {pdid})) {
            const int line = r.value(0).toInt(), goods = r.value(1).toInt();
            const Figures f = figures(count.store, goods);
            count.goods.insert(line, goods);
            if (count.found.value(line) < 0 && f.book.units() + qint64(count.found.value(line)) * Decimal4::Scale < 0) {
                count.found.remove(line);
                count.typedAt.remove(line);
                count.typedBook.remove(line);
            }
            count.bookQuantity.insert(line, f.book.toString());
        }
    }
    // The storekeeper's query of an open count (its form's 查询).
    bool countQueryStep(QSqlDatabase db, int pdid)
    {
        return step(QStringLiteral("盘点 查询"), [&] {
            const CountStep c = StockCounts::refresh(db, pdid);
            if (c.done())
                followStore(pdid);
            return outcome(c);
        });
    }

    // What the storekeeper types after his query, on lines not yet typed or
    // again on typed ones: what is on the shelf, the book quantity plus the
    // pieces missing or found there.  `again`: a typed line typed again
    // after its store moved.
    // `goods`: its line is typed whatever the chance.
    QList<CellChange> countTyping(int pdid, QHash<int, int>& found, bool* again = nullptr, int goods = 0)
    {
        QList<CellChange> changes;
        const Count& count = m_counts[pdid];
        for (const QVariantList& r : rowsOf(m_db, QStringLiteral(
                 "select PDRecNum, xmin::text from StorePDDetail where PDID = ? order by PDRecNum"), {pdid})) {
            const int line = r.value(0).toInt();
            if (!chance(count.found.contains(line) ? 30 : 40) && (!goods || count.goods.value(line) != goods))
                continue;
            const int off = m_shelf.value({count.store, count.goods.value(line)}).off;
            const Decimal4 typed = Decimal4::fromUnits(money(count.bookQuantity.value(line)).units()
                                                       + qint64(off) * Decimal4::Scale);
            if (typed.units() < 0)
                continue;
            changes.append({{line, pdid}, QStringLiteral("SRNumber"), typed.toString(), r.value(1).toString()});
            found.insert(line, off);
            if (again && count.typedBook.contains(line) && count.typedBook.value(line) != count.bookQuantity.value(line))
                *again = true;
        }
        return changes;
    }
    // The lines typed, each against the book its grid showed (one typed as
    // the grid showed it posts nothing).
    void typed(int pdid, const QHash<int, int>& found)
    {
        Count& count = m_counts[pdid];
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            count.found.insert(it.key(), it.value());
            count.typedAt.insert(it.key(), ++m_clock);
            count.typedBook.insert(it.key(), count.bookQuantity.value(it.key()));
        }
    }
    // The latest count the walk made when it is still open, else none.
    int latestOpenCount()
    {
        if (m_counts.isEmpty()
            || value(QStringLiteral("select coalesce(PDFlags, 0) from StorePD where PDID = ?"), {m_counts.lastKey()}).toInt())
            return 0;
        return m_counts.lastKey();
    }
    // An open count the walk made, of a store when one is given.
    int openCount(int store = 0)
    {
        QList<int> open;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            if ((!store || it->store == store)
                && value(QStringLiteral("select coalesce(PDFlags, 0) from StorePD where PDID = ?"), {it.key()}).toInt() == 0)
                open << it.key();
        return open.isEmpty() ? 0 : open.at(pick(int(open.size())));
    }

    // 查询, then what the storekeeper finds typed and saved.
    bool countType()
    {
        const int pdid = openCount();
        return pdid && countTypeStep(station(), pdid);
    }
    bool countTypeStep(QSqlDatabase db, int pdid)
    {
        if (!countQueryStep(db, pdid) || !m_result.passed())
            return false;
        QHash<int, int> found;
        bool again = false;
        const QList<CellChange> changes = countTyping(pdid, found, &again);
        if (changes.isEmpty())
            return true;
        return step(again ? QStringLiteral("盘点 移动后再录入") : QStringLiteral("盘点 录入"), [&] {
            const CountStep c = StockCounts::saveLines(db, pdid, changes);
            if (c.done())
                typed(pdid, found);
            return outcome(c);
        });
    }

    // 盘盈盘亏: the count posted, with what was typed last, or after a query
    // with more typed.
    bool countPost()
    {
        const int pdid = openCount();
        if (!pdid)
            return false;
        QSqlDatabase db = station();
        QHash<int, int> found;
        QList<CellChange> changes;
        if (chance(50)) {
            if (!countQueryStep(db, pdid) || !m_result.passed())
                return true;
            changes = countTyping(pdid, found);
        }
        return countPostStep(db, pdid, changes, found);
    }
    // A count older than another of its store never posts.
    bool countPostStep(QSqlDatabase db, int pdid, const QList<CellChange>& changes, const QHash<int, int>& found)
    {
        const Count& count = m_counts[pdid];
        const bool older = value(QStringLiteral("select count(*) from StorePD where PDType = '盘点' and StoreID = ? "
                                                "and PDDate > ?"), {count.store, count.day}).toInt() > 0;
        return step(older ? QStringLiteral("盘盈盘亏 有更晚盘点") : QStringLiteral("盘盈盘亏"),
                    [&]() -> std::pair<int, QString> {
            const CountStep c = StockCounts::post(db, pdid, changes, Operator);
            // a loss that would leave goods that may not go below zero with
            // fewer pieces than are on their way out (or none) is refused
            if (c.status == CountStep::Refused && c.message.endsWith(QStringLiteral("请重新查询后再盘点！")))
                ++m_result.done[QStringLiteral("盘亏 不可负库商品 拒绝")];
            if (!c.done())
                return outcome(c);
            if (older)
                return {2, QStringLiteral("a count older than another of its store posted")};
            typed(pdid, found);
            posted(pdid);
            if (value(QStringLiteral("select count(*) from StoreGoodsInOut a join StoreGoodsInOutDetail b "
                                     "on b.InOutRecnum = a.InOutRecnum join GoodsInfoList g on g.GoodsCode = b.GoodsCode "
                                     "where a.InOutNo = 'PD-' || ? and a.InOutFlags & 1 = 1 "
                                     "and coalesce(g.GoodsFlag, 0) & 2 = 0"), {pdid}).toInt() > 0)
                ++m_result.done[QStringLiteral("盘亏 不可负库商品")];
            return {0, {}};
        });
    }
    // The books have come to the shelf for the typed lines of a posted count.
    void posted(int pdid)
    {
        const Count& count = m_counts[pdid];
        for (const QVariantList& r : rowsOf(m_db, QStringLiteral(
                 "select b.GoodsCode, trim_scale(sum(case when a.InOutFlags & 1 = 1 then -b.Amount else b.Amount end))::text "
                 "from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
                 "where a.InOutNo = 'PD-' || ? group by 1"), {pdid}))
            m_shelf[{count.store, r.value(0).toInt()}].off -= int(money(r.value(1).toString()).units() / Decimal4::Scale);
        for (auto it = count.typedAt.cbegin(); it != count.typedAt.cend(); ++it)
            for (ShelfEvent& e : m_shelf[{count.store, count.goods.value(it.key())}].events)
                if (e.at < it.value())
                    e.counted = true;
    }

    // ---- the books of the walk's own choices --------------------------------

    QStringList memoryBooks()
    {
        QStringList out;
        // no job turns delivered while its document is split away (its
        // goods travel under the pieces): the jobs a document had delivered
        // when the walk first saw it split stay the only ones
        for (const QVariantList& r : rowsOf(m_db, QStringLiteral(
                 "select a.InOutNo, j.DelID from StoreGoodsInOut a left join CarDelivery j on j.InOutNo = a.InOutNo %1 "
                 "where a.InOutFlags & 16 = 16 order by 1, 2").arg(DeliveryWorkflow::doneJob(QStringLiteral("j"))))) {
            const QString number = r.value(0).toString();
            const bool seen = m_splitAway.contains(number);
            QSet<int>& delivered = m_splitAway[number];
            if (r.value(1).isNull())
                continue;
            if (!seen)
                delivered.insert(r.value(1).toInt());
            else if (!delivered.contains(r.value(1).toInt()))
                out << QStringLiteral("job %1 of document %2 turned delivered after its split")
                           .arg(r.value(1).toInt())
                           .arg(number);
        }
        // each order or plan line has shipped (received) what the printed,
        // live lines the walk filled on it give; an order some other line
        // names by hand (a return of goods only, a sale of no order line)
        // is left to the books of the documents
        QStringList lines, orderLines;
        for (auto it = m_orderLine.cbegin(); it != m_orderLine.cend(); ++it) {
            lines << QString::number(it.key());
            orderLines << QString::number(it.value());
        }
        out << collect(m_db, QStringLiteral(
            "with m as (select * from unnest(cast('{%1}' as integer[]), cast('{%2}' as integer[])) as m(line, ol)), "
            "dl as (select o.OrderRecnum, b.Amount, m.ol from StoreGoodsInOut a "
            "join OrderInOut o on o.InOutNo = trim(a.OldInOutNo) "
            "and o.InOutType = case when a.InOutType in (16, 17) then 1 else 0 end "
            "join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum left join m on m.line = b.MXRecNum "
            "where a.InOutType in (11, 12, 16, 17) and a.InOutFlags & 18 = 2), "
            "s as (select ol, sum(Amount) as q from dl group by 1) "
            "select format('order %s line %s of goods %s: shipped %s, the lines the walk filled on it give %s', "
            "o.InOutNo, d.MXRecNum, d.GoodsCode, trim_scale(coalesce(d.FHAmount, 0)), trim_scale(coalesce(s.q, 0))) "
            "from OrderInOutDetail d join OrderInOut o on o.OrderRecnum = d.OrderRecnum and o.InOutType in (0, 1) "
            "left join s on s.ol = d.MXRecNum "
            "where not exists (select 1 from dl where dl.OrderRecnum = d.OrderRecnum and dl.ol is null) "
            "and coalesce(d.FHAmount, 0) <> coalesce(s.q, 0)")
                                 .arg(lines.join(QLatin1Char(',')), orderLines.join(QLatin1Char(','))));
        // each count's book quantities are what the walk summed at its last
        // query, and its posting the pieces found above or below them
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
            for (const QVariantList& r : rowsOf(m_db, QStringLiteral(
                     "select PDRecNum, trim_scale(ZMNumber)::text, GoodsCode from StorePDDetail where PDID = ?"),
                     {it.key()}))
                if (money(r.value(1).toString()).units() != money(it->bookQuantity.value(r.value(0).toInt())).units())
                    out << QStringLiteral("count %1 of store %2, goods %3: book quantity %4, the balance less the "
                                          "pieces on their way out gave %5")
                               .arg(it.key())
                               .arg(it->store)
                               .arg(r.value(2).toInt())
                               .arg(r.value(1).toString(), it->bookQuantity.value(r.value(0).toInt()));
            QStringList foundLines, foundPieces;
            for (auto f = it->found.cbegin(); f != it->found.cend(); ++f) {
                foundLines << QString::number(f.key());
                foundPieces << QString::number(f.value());
            }
            out << collect(m_db, QStringLiteral(
                "with c as (select 1 from StorePD where PDID = ? and coalesce(PDFlags, 0) >= 1), "
                "f as (select d.GoodsCode, d.GoodsState as state, coalesce(sum(u.n), 0) as n, "
                "sum(coalesce(d.SRNumber, d.ZMNumber) - d.ZMNumber) as typed from StorePDDetail d "
                "left join unnest(cast('{%1}' as integer[]), cast('{%2}' as integer[])) as u(line, n) "
                "on u.line = d.PDRecNum where d.PDID = ? group by 1, 2), "
                "p as (select b.GoodsCode, coalesce(nullif(trim(b.GoodsState), ''), '成品') as state, "
                "sum(case when a.InOutFlags & 1 = 1 then -b.Amount else b.Amount end) as n from StoreGoodsInOut a "
                "join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum where a.InOutNo = 'PD-' || ? "
                "group by 1, 2) "
                "select format('count %s posted %s of goods %s (%s), the pieces found give %s (its lines %s)', ?::int, "
                "trim_scale(coalesce(p.n, 0)), coalesce(p.GoodsCode, f.GoodsCode), coalesce(p.state, f.state), "
                "coalesce(f.n, 0), trim_scale(f.typed)) from f full join p on p.GoodsCode = f.GoodsCode and p.state = f.state "
                "where exists (select 1 from c) and coalesce(p.n, 0) <> coalesce(f.n, 0)")
                                     .arg(foundLines.join(QLatin1Char(',')), foundPieces.join(QLatin1Char(','))),
                           {it.key(), it.key(), it.key(), it.key()});
        }
        // the books stand off the shelf only by the pieces that went missing
        // or turned up since a count's typing brought them to it
        for (auto it = m_shelf.cbegin(); it != m_shelf.cend(); ++it) {
            int uncounted = 0;
            for (const ShelfEvent& e : it->events)
                uncounted += e.counted ? 0 : e.pieces;
            if (it->off != uncounted)
                out << QStringLiteral("shelf of goods %1 in store %2: the books stand %3 pieces off it, the pieces "
                                      "missing or found since they were counted give %4")
                           .arg(it.key().second)
                           .arg(it.key().first)
                           .arg(it->off)
                           .arg(uncounted);
        }
        return out;
    }

    // ---- two stations at once -----------------------------------------------

    // A step of a chosen station (A or B of a pair).
    QSqlDatabase at(int station)
    {
        m_station = station;
        return m_stations.at(station);
    }

    // A document a dispatch may take now: by delivery (its number) or, when
    // it asks for installation and is printed, by installation.
    QString dispatchable(const QString& more)
    {
        return QStringLiteral("select a.InOutRecnum, a.InOutNo, a.InOutType from StoreGoodsInOut a "
                              "where a.InOutType = 16 and a.InOutFlags & 20 = 0 %1 and ((true %2 %3 %4) "
                              "or (coalesce(a.YewuFlag, 0) & 2 = 2 %5 %6))")
            .arg(more,
                 DeliveryWorkflow::asksForDelivery() + DeliveryWorkflow::listedRow(), DeliveryWorkflow::roadKinds(),
                 DeliveryWorkflow::readyForDispatch(0, 0), InstallationWorkflow::listed(),
                 InstallationWorkflow::readyForDispatch(installRules()));
    }
    // B's dispatch of the document A holds: by delivery when it asks for it,
    // else by installation.
    bool dispatchOf(int station, int key)
    {
        const QList<QVariantList> r = rowsOf(m_db, QStringLiteral(
            "select InOutNo, InOutType, coalesce(YewuFlag, 0) & 1 = 1 and SongHuoPdDate is null from StoreGoodsInOut "
            "where InOutRecnum = ?"), {key});
        if (r.isEmpty())
            return true;
        const QString number = r[0][0].toString().trimmed();
        if (r[0][2].toBool() && dispatchStep(at(station), number))
            return true;
        return installStep(at(station), number, r[0][1].toInt(), key);
    }

    // Two stations on one record: A reads it as its form does (with the
    // version the services compare), B writes meanwhile or just after, in
    // an order drawn from the seed, and A saves what it read.  A's save is
    // refused (nothing written) or keeps the books like any other.
    // Half the time the kind run least so far: a kind whose record is rare
    // is tried until it finds one.
    bool pair()
    {
        const QStringList& kinds = PairKinds();
        int kind = pick(int(kinds.size()));
        // a kind not yet run by both stations is tried first: which records
        // a pair finds depends on the walk so far, and every kind must meet
        const bool anyUnmet = std::any_of(kinds.begin(), kinds.end(),
                                          [&](const QString& k) { return m_result.pairs.value(k) == 0; });
        if (chance(50) || anyUnmet)
            for (int k = 0; k < kinds.size(); ++k)
                if (m_result.pairs.value(kinds.at(k)) < m_result.pairs.value(kinds.at(kind)))
                    kind = k;
        m_paired = true;
        m_pairActed = 0;
        const bool found = pairOnce(kind);
        m_paired = false;
        // a kind has run when both of its stations acted
        if (found && m_pairActed == 3)
            ++m_result.pairs[PairKinds().at(kind)];
        return found;
    }
    bool pairOnce(int kind)
    {
        const int a = pick(2), b = 1 - a;
        const bool bFirst = chance(70);
        // runs A's save and B's step in the drawn order; stops at a broken book
        auto interleave = [&](const std::function<bool()>& aSaves, const std::function<bool()>& bWrites) {
            if (bFirst)
                return bWrites() && m_result.passed() && aSaves();
            return aSaves() && m_result.passed() && bWrites();
        };
        switch (kind) {
        case 0: {  // 修改 against a dispatch
            const QVariantList s = any(dispatchable(QStringLiteral("and a.InOutFlags & 2 = 0")));
            if (s.isEmpty())
                return false;
            std::optional<StockDocument> doc = loaded(s.value(0).toInt());
            if (!doc)
                return false;
            modified(*doc);
            interleave(
                [&] {
                    QSqlDatabase db = at(a);
                    return saveRemembered(QStringLiteral("销售修改"), *doc,
                                          [&] { return SalesSteps(db, settings()).save(*doc); });
                },
                [&] { return dispatchOf(b, doc->key); });
            return true;
        }
        case 1: {  // 删除 or 特权删除 against a dispatch
            const QVariantList s = any(dispatchable(QStringLiteral("and a.InOutFlags & 4 = 0")));
            if (s.isEmpty())
                return false;
            const ShownRecord shown(s.value(0).toInt(), versionOf(s.value(0).toInt()));
            interleave(
                [&] {
                    QSqlDatabase db = at(a);
                    return step(QStringLiteral("销售删除"),
                                [&] { return outcome(SalesSteps(db, settings()).remove(shown)); });
                },
                [&] { return dispatchOf(b, shown.key); });
            return true;
        }
        case 2: {  // 分批 against a dispatch
            const QVariantList s = any(dispatchable(QStringLiteral("and a.InOutFlags & 6 = 2")));
            if (s.isEmpty())
                return false;
            SplitRequest r;
            r.key = s.value(0).toInt();
            for (SplitPiece* p : {&r.batch, &r.remainder}) {
                p->storeId = 1 + pick(2);
                p->delivery = chance(50);
            }
            interleave([&] { return splitStep(at(a), r); }, [&] { return dispatchOf(b, r.key); });
            return true;
        }
        case 3: {  // two approvals of sales of one goods in one store
            const QList<QVariantList> s = rowsOf(m_db, QStringLiteral(
                "select x.InOutRecnum, y.InOutRecnum, x.xmin::text, y.xmin::text from StoreGoodsInOut x "
                "join StoreGoodsInOut y on y.StoreID = x.StoreID and y.InOutRecnum > x.InOutRecnum "
                "where x.InOutType = 16 and y.InOutType = 16 and x.InOutFlags & 22 = 2 and y.InOutFlags & 22 = 2 "
                "and exists (select 1 from StoreGoodsInOutDetail p join StoreGoodsInOutDetail q "
                "on q.GoodsCode = p.GoodsCode where p.InOutRecnum = x.InOutRecnum and q.InOutRecnum = y.InOutRecnum) "
                "order by 1, 2"));
            if (s.isEmpty())
                return false;
            const QVariantList two = s.at(pick(int(s.size())));
            const ShownRecord first(two.value(0).toInt(), two.value(2).toString());
            const ShownRecord second(two.value(1).toInt(), two.value(3).toString());
            interleave(
                [&] {
                    QSqlDatabase db = at(a);
                    return step(QStringLiteral("销售审核"),
                                [&] { return outcome(SalesSteps(db, settings()).approve(first)); });
                },
                [&] {
                    QSqlDatabase db = at(b);
                    return step(QStringLiteral("销售审核"),
                                [&] { return outcome(SalesSteps(db, settings()).approve(second)); });
                });
            return true;
        }
        case 4: {  // 特权修改 against a dispatch
            const QVariantList s = any(dispatchable({}));
            if (s.isEmpty())
                return false;
            const SalesCorrection c = correction(s.value(0).toInt(), versionOf(s.value(0).toInt()), 50);
            interleave(
                [&] {
                    QSqlDatabase db = at(a);
                    return step(QStringLiteral("特权修改"),
                                [&] { return outcome(SalesPrivilegedEdit::save(db, c, Operator)); });
                },
                [&] { return dispatchOf(b, c.key); });
            return true;
        }
        case 5: {  // a count made while a sale of its store is approved
            const QVariantList s = any(QStringLiteral(
                "select InOutRecnum, StoreID, xmin::text from StoreGoodsInOut where InOutType = 16 "
                "and InOutFlags & 22 = 2"));
            if (s.isEmpty())
                return false;
            const ShownRecord sale(s.value(0).toInt(), s.value(2).toString());
            interleave([&] { return countCreateStep(at(a), s.value(1).toInt()); },
                       [&] {
                           QSqlDatabase db = at(b);
                           return step(QStringLiteral("销售审核"),
                                       [&] { return outcome(SalesSteps(db, settings()).approve(sale)); });
                       });
            return true;
        }
        case 6: {  // a count posted while a document of its store is dispatched
            // half the time the latest open count (one that may post), whose
            // document takes goods that may not go below zero which the
            // storekeeper then finds gone from the shelf: a posting after
            // the dispatch would leave fewer pieces than are on their way out
            const bool gone = chance(50);
            const int pdid = gone ? latestOpenCount() : openCount();
            if (!pdid)
                return false;
            const int store = m_counts[pdid].store;
            const QVariantList s =
                gone ? any(dispatchable(QStringLiteral(
                               "and a.StoreID = ? and exists (select 1 from StoreGoodsInOutDetail b "
                               "join GoodsInfoList g on g.GoodsCode = b.GoodsCode join StorePDDetail d "
                               "on d.GoodsCode = b.GoodsCode and d.PDID = ? where b.InOutRecnum = a.InOutRecnum "
                               "and coalesce(g.GoodsFlag, 0) & 2 = 0)")),
                           {store, pdid})
                     : any(dispatchable(QStringLiteral("and a.StoreID = ?")), {store});
            int lost = 0;
            if (gone && !s.isEmpty()) {
                lost = value(QStringLiteral("select min(b.GoodsCode) from StoreGoodsInOutDetail b "
                                            "join GoodsInfoList g on g.GoodsCode = b.GoodsCode "
                                            "join StorePDDetail d on d.GoodsCode = b.GoodsCode and d.PDID = ? "
                                            "where b.InOutRecnum = ? and coalesce(g.GoodsFlag, 0) & 2 = 0"),
                             {pdid, s.value(0)})
                           .toInt();
                while (shelfChangeOf(store, lost, true)) {
                }
            }
            if (!countQueryStep(at(a), pdid) || !m_result.passed())
                return true;
            QHash<int, int> found;
            const QList<CellChange> changes = countTyping(pdid, found, nullptr, lost);
            interleave([&] { return countPostStep(at(a), pdid, changes, found); },
                       [&] { return s.isEmpty() || dispatchOf(b, s.value(0).toInt()); });
            return true;
        }
        case 7: {  // two sales filled from one order at once, then printed
            const QVariantList o = any(QStringLiteral(
                "select o.InOutNo from OrderInOut o where o.InOutType = 1 and o.InOutFlags & 4 = 4 "
                "and exists (select 1 from OrderInOutDetail d where d.OrderRecnum = o.OrderRecnum "
                "and d.Amount > coalesce(d.FHAmount, 0))"));
            if (o.isEmpty())
                return false;
            StockDocument docs[2];
            for (int i : {a, b}) {
                const std::optional<OrderFill> fill = SalesDocument::orderFill(m_stations.at(i), o.value(0).toString(), 0);
                if (!fill || fill->lines.isEmpty())
                    return false;
                StockDocument& doc = docs[i];
                doc.storeId = fill->storeId;
                doc.clientId = fill->clientId;
                doc.departId = SalesDepart;
                doc.sellMan = fill->sellMan;
                doc.userName = QStringLiteral("林晓");
                doc.lines = chosenLines(fill->lines);
                doc.extra.insert(QStringLiteral("OldInOutNo"), o.value(0).toString());
                doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(doc.lines)));
            }
            int keys[2] = {0, 0};
            auto saveAndPrint = [&](int i) {
                QSqlDatabase db = at(i);
                return step(QStringLiteral("订单开单"), [&] {
                    const StepOutcome out = SalesSteps(db, settings()).save(docs[i]);
                    keys[i] = out.done() ? out.key : 0;
                    if (keys[i])
                        remember(keys[i], docs[i].lines);
                    return outcome(out);
                });
            };
            auto print = [&](int i) {
                QSqlDatabase db = at(i);
                return !keys[i]
                       || step(QStringLiteral("销售打印"), [&] { return outcome(SalesSteps(db, settings()).print(keys[i], {})); });
            };
            interleave([&] { return saveAndPrint(a); }, [&] { return saveAndPrint(b); })
                && m_result.passed() && interleave([&] { return print(a); }, [&] { return print(b); });
            return true;
        }
        case 9: {  // a dispatch between a count's making and its typing
            const QVariantList s = any(dispatchable({}));
            if (s.isEmpty())
                return false;
            const int store = value(QStringLiteral("select StoreID from StoreGoodsInOut where InOutRecnum = ?"),
                                    {s.value(0)}).toInt();
            const int made = int(m_counts.size());
            if (!countCreateStep(at(a), store) || int(m_counts.size()) == made)
                return true;
            const int pdid = m_counts.lastKey();
            shelfChangeIn(store);
            dispatchOf(b, s.value(0).toInt()) && m_result.passed() && countTypeStep(at(a), pdid) && m_result.passed()
                && (chance(50) || countPostStep(at(a), pdid, {}, {}));
            return true;
        }
        case 10: {  // a count typed, a sale of its store approved, then the posting
            const QVariantList s = any(QStringLiteral(
                "select InOutRecnum, StoreID, xmin::text from StoreGoodsInOut where InOutType = 16 "
                "and InOutFlags & 22 = 2"));
            if (s.isEmpty())
                return false;
            const int pdid = openCount(s.value(1).toInt());
            if (!pdid)
                return false;
            shelfChangeIn(s.value(1).toInt());
            if (!countTypeStep(at(a), pdid) || !m_result.passed())
                return true;
            const ShownRecord sale(s.value(0).toInt(), s.value(2).toString());
            QSqlDatabase db = at(b);
            step(QStringLiteral("销售审核"), [&] { return outcome(SalesSteps(db, settings()).approve(sale)); })
                && m_result.passed() && countPostStep(at(a), pdid, {}, {});
            return true;
        }
        case 11: {  // a sale on a car approved, then 特权修改 of its wishes
            const QVariantList s = any(QStringLiteral(
                "select a.InOutRecnum, a.xmin::text from StoreGoodsInOut a where a.InOutType in (16, 17) "
                "and a.InOutFlags & 22 = 2 and (a.SongHuoPdDate is not null or coalesce(a.YewuFlag, 0) & 128 = 128)"));
            if (s.isEmpty())
                return false;
            const ShownRecord sale(s.value(0).toInt(), s.value(1).toString());
            {
                QSqlDatabase db = at(a);
                if (!step(QStringLiteral("销售审核"), [&] { return outcome(SalesSteps(db, settings()).approve(sale)); })
                    || !m_result.passed())
                    return true;
            }
            const SalesCorrection c = correction(sale.key, versionOf(sale.key), 30);
            QSqlDatabase db = at(b);
            step(QStringLiteral("特权修改"), [&] { return outcome(SalesPrivilegedEdit::save(db, c, Operator)); });
            return true;
        }
        case 12: {  // an older count posted after a later one of its store was made,
                    // both typed on the same pieces missing or found
            const int pdid = openCount();
            if (!pdid)
                return false;
            shelfChangeIn(m_counts[pdid].store);
            if (!countTypeStep(at(a), pdid) || !m_result.passed())
                return true;
            const int made = int(m_counts.size());
            if (!countCreateStep(at(b), m_counts[pdid].store) || !m_result.passed())
                return true;
            if (int(m_counts.size()) > made) {
                const int later = m_counts.lastKey();
                interleave([&] { return countPostStep(at(a), pdid, {}, {}); },
                           [&] { return countTypeStep(at(b), later) && m_result.passed()
                                        && countPostStep(at(b), later, {}, {}); });
            }
            return true;
        }
        default: {  // two vouchers on one document, each read before either writes
            const bool sales = chance(70);
            const QVariantList s = any(voucherDocuments(sales));
            if (s.isEmpty())
                return false;
            const std::optional<MoneyVoucherInput> first =
                voucherInput(m_stations.at(a), sales, s.value(0).toInt(), int(s.value(1).toDouble()));
            const std::optional<MoneyVoucherInput> second =
                voucherInput(m_stations.at(b), sales, s.value(0).toInt(), int(s.value(1).toDouble()));
            if (!first || !second)
                return false;
            interleave([&] { return writeVoucher(at(a), sales, *first); },
                       [&] { return writeVoucher(at(b), sales, *second); });
            return true;
        }
        }
    }
};

} // namespace

Result walk(const QList<QSqlDatabase>& stations, QSqlDatabase auditor, quint64 seed, int steps)
{
    useParameters();
    return Walk(stations, auditor, seed, steps).run();
}

} // namespace BusinessWalk
