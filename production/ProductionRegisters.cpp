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
    QSqlQuery* q = RunCached(
        db,
        QStringLiteral("select a.*, b.SelfCode, b.GoodsName, b.Model, ps.C_name as SellManName, d.DepartName, "
                       "c.ClientName from MadeBaoPrice a left join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                       "left join DepartPeson ps on ps.C_code = a.SellMan left join Department d on "
                       "d.DepartID = a.DepartID left join ClientInfo c on c.ClientID = a.ClientID "
                       "where a.PriceID = :key"),
        {{QStringLiteral(":key"), row.value(QStringLiteral("PriceID"))}});
    if (!q || !q->next())
        throw ReportError(QStringLiteral("生产报价"));
    ReportData data;
    AddCompanyVariables(data, db);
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
    t.rightsBase = 200200;
    t.state = RegisterStateModel::None;
    t.onRemove = removeDesignPictures;
    return t;
}
