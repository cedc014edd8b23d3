/*
 * Describes the quotation, design and piece-wage registers to the shared register service, and
 * supplies the SQL their lists read. The traits functions hold no state: each returns a filled
 * description, and its hooks later get the connection and the row to work on. The list statements
 * end inside a where clause, so callers can append further conditions beginning with " and". The
 * piece-wage print reuses its list statement, so a column changed there changes the print as well.
 */
#include "production/ProductionRegisters.h"

#include "core/DocumentPrint.h"
#include "core/Numbering.h"
#include "core/PrintCounters.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The design's key alone is not enough, because ImgDataInfo is shared by several kinds of owner;
// the kind keeps another owner's pictures with the same number. A design without pictures succeeds
// too, since only a failed statement gives false.
bool removeDesignPictures(QSqlDatabase db, const QSqlRecord& row, QSqlError& error)
{
    return RunCached(db, QStringLiteral("delete from ImgDataInfo where FixNum = :key and Flag = :kind"),
                     {{QStringLiteral(":key"), row.value(QStringLiteral("DesignID"))},
                      {QStringLiteral(":kind"), DesignPictures}},
                     &error)
           != nullptr;
}

// The quotation with the names its print shows.
RenderedReport renderQuotation(QSqlDatabase db, const QSqlRecord& row)
{
    // The row is read again to add the names. The left joins let a quotation print with blanks
    // where its goods, person, department or client is not found.
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral("select a.*, b.SelfCode, b.GoodsName, b.Model, ps.C_name as SellManName, d.DepartName, "
                       "c.ClientName from MadeBaoPrice a left join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                       "left join DepartPeson ps on ps.C_code = a.SellMan left join Department d on "
                       "d.DepartID = a.DepartID left join ClientInfo c on c.ClientID = a.ClientID "
                       "where a.PriceID = :key"),
        {{QStringLiteral(":key"), row.value(QStringLiteral("PriceID"))}});
    // A failed read and a row that is gone end alike, in a ReportError that the caller has to
    // catch.
    if (!q || !q->next())
        throw ReportError(QStringLiteral("生产报价"));
    ReportData data;
    AddCompanyVariables(data, db);
    // Must come before finish(), which discards the current row.
    data.master = ReportRecordOf(*q);
    q->finish();
    return RenderDocument(QStringLiteral("生产报价"), data, db);
}
} // namespace

RegisterTraits QuotationTraits()
{
    RegisterTraits t;
    t.caption = QStringLiteral("生产报价");
    t.table = QStringLiteral("MadeBaoPrice");
    t.keyColumn = QStringLiteral("PriceID");
    t.numberColumn = QStringLiteral("MadeBaoCode");
    t.series = xnQuotation;
    // printCountsByKey is not set here, so prints are counted by the quotation's number, unlike
    // piece wages.
    t.printKind = pcQuotation;
    t.templateName = QStringLiteral("生产报价");
    t.rightsBase = 200100;
    t.state = RegisterStateModel::Bits;
    t.approveLogPrefix = QStringLiteral("审核报价单号：");
    t.render = renderQuotation;
    return t;
}

RegisterTraits DesignTraits()
{
    RegisterTraits t;
    t.caption = QStringLiteral("设计管理");
    t.table = QStringLiteral("MadeDesignInfo");
    t.keyColumn = QStringLiteral("DesignID");
    t.numberColumn = QStringLiteral("DesignCode");
    t.series = xnDesign;
    // Rights are counted from this base: adding is 200201, the base plus 1, and pictures are
    // 200204, the base plus 4.
    t.rightsBase = 200200;
    // Designs are neither printed nor approved, which is why no print kind, template, render hook
    // or approval text is set.
    t.state = RegisterStateModel::None;
    t.onRemove = removeDesignPictures;
    return t;
}

// RowVersion is PostgreSQL's xmin, the transaction that wrote the current row version; it changes
// with an update, so a stale copy can be recognised. The goods are an inner join, so a quotation
// without a matching goods row is not listed, while missing people, department or client only
// leave blanks. DepartPeson is joined once per role, each under its own alias.
QString QuotationListSql()
{
    return QStringLiteral(
        "select a.*, a.xmin::text as RowVersion, b.SelfCode, b.GoodsName, b.Model, pi.C_name as InputManName, "
        "ps.C_name as SellManName, pc.C_name as CheckManName, pp.C_name as PrintManName, d.DepartName, c.ClientName "
        "from MadeBaoPrice a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
        "left join DepartPeson pi on pi.C_code = a.InputMan left join DepartPeson ps on ps.C_code = a.SellMan "
        "left join DepartPeson pc on pc.C_code = a.CheckMan left join DepartPeson pp on pp.C_code = a.PrintMan "
        "left join Department d on d.DepartID = a.DepartID left join ClientInfo c on c.ClientID = a.ClientID "
        "where 1 = 1");
}

// Built like the quotation list, but with only the maker and the designer, as there is no printer
// or approver to name.
QString DesignListSql()
{
    return QStringLiteral(
        "select a.*, a.xmin::text as RowVersion, b.SelfCode, b.GoodsName, b.Model, pi.C_name as InputManName, "
        "ps.C_name as SellManName, d.DepartName "
        "from MadeDesignInfo a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
        "left join DepartPeson pi on pi.C_code = a.InputMan left join DepartPeson ps on ps.C_code = a.SellMan "
        "left join Department d on d.DepartID = a.DepartID where 1 = 1");
}

// The dictionary list number is tested in the join and not in the where clause, so a record
// without a matching work period stays listed with a blank name. TypeFlag = 1 has to agree with
// kindValue in PieceWageTraits.
QString PieceWageListSql()
{
    return QStringLiteral(
        "select a.*, a.xmin::text as RowVersion, wp.SBValues as WorkTimeDuanName, pi.C_name as InputManName, "
        "ps.C_name as SellManName, d.DepartName, pc.C_name as CheckManName, pp.C_name as PrintManName "
        "from MadeManListGs a left join SBItemValue wp on wp.ItemID = 24 and wp.ValueOrder = a.WorkTimeDuan "
        "left join DepartPeson pi on pi.C_code = a.InputMan "
        "left join DepartPeson ps on ps.C_code = a.SellMan left join DepartPeson pc on pc.C_code = a.CheckMan "
        "left join DepartPeson pp on pp.C_code = a.PrintMan left join Department d on d.DepartID = a.DepartID "
        "where a.TypeFlag = 1");
}

// The worker's code comes from the staff list, or from the record when the list has no such
// worker. Records whose code is NULL or only spaces are left out: trim makes them empty and nullif
// turns that into NULL.
QString PieceWageSummarySql()
{
    return QStringLiteral(
        "select coalesce(b.C_code, a.SellMan::citext) as C_code, b.C_name, b.C_addtel, b.DepartID, wd.DepartName, "
        "sum(a.WorkValue) as WorkValue, sum(a.WorkMoneys) as WorkMoneys "
        "from MadeManListGs a left join DepartPeson b on b.C_code = a.SellMan "
        "left join Department wd on wd.DepartID = b.DepartID "
        "where a.TypeFlag = 1 and nullif(trim(a.SellMan), '') is not null");
}

// The 1 stands for the first selected column, the worked-out code, so a column put before it in
// PieceWageSummarySql would change both grouping and order. The leading space separates the tail
// from the conditions before it.
QString PieceWageSummaryTail()
{
    // a worker gone from the list keeps his row, by his stored code
    return QStringLiteral(" group by b.DepartID, 1, b.C_name, b.C_addtel, wd.DepartName "
                          "order by b.DepartID, 1, b.C_name, b.C_addtel");
}

namespace {
// The record with the names its print shows.
RenderedReport renderPieceWage(QSqlDatabase db, const QSqlRecord& row)
{
    return RegisterBook::renderListRow(db, QStringLiteral("计件工资"), PieceWageListSql(), QStringLiteral("GsRecnum"),
                                       row.value(QStringLiteral("GsRecnum")));
}
} // namespace

RegisterTraits PieceWageTraits()
{
    RegisterTraits t;
    t.caption = QStringLiteral("计件工资录入");
    t.table = QStringLiteral("MadeManListGs");
    t.keyColumn = QStringLiteral("GsRecnum");
    // Limits the register to the rows of this type within the table.
    t.kindColumn = QStringLiteral("TypeFlag");
    t.kindValue = 1;
    t.numberColumn = QStringLiteral("Danhao");
    // The number is entered by hand, so no numbering series is set.
    t.numberTyped = true;
    t.printKind = pcPieceWage;
    // Nothing here makes a typed number unique, so prints are counted by the record's key.
    t.printCountsByKey = true;
    t.templateName = QStringLiteral("计件工资");
    t.render = renderPieceWage;
    t.rightsBase = 501800;
    t.state = RegisterStateModel::Bits;
    t.operatorColumn.clear();  // InputMan is the handling person chosen in the editor
    t.approveLogPrefix = QStringLiteral("审核计件工资录入ID：");
    // The log names the key for the same reason, which is why the prefix above ends in "ID".
    t.approveLogsKey = true;
    return t;
}

