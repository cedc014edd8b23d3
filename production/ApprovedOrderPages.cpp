#include "production/ApprovedOrderPages.h"

#include "production/ProductionOrderRecord.h"

namespace ApprovedOrderPages {

namespace {
QString personName(const QString& column)
{
    return QStringLiteral("(select x.C_name from DepartPeson x where x.C_code = %1 limit 1)").arg(column);
}
}  // namespace

QString linesSql(int materialControl)
{
    QString names;
    for (const QString& who : {QStringLiteral("ZB"), QStringLiteral("LY"), QStringLiteral("SY"), QStringLiteral("TJ")})
        names += QStringLiteral(", a.%1Date, a.%1Amount, %2 as %1ManName").arg(who, personName(QStringLiteral("a.") + who + QStringLiteral("Man")));
    return QStringLiteral("select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, a.Amount, "
                          "a.SalePrice, a.GoodsState, a.Notes, a.Amount * a.SalePrice as Moneys, %1 as YuAmount%2 "
                          "from MadeInfo_Stuff a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                          "where a.ScRecNum = :key order by a.RecNum")
        .arg(MaterialLeftSql(QStringLiteral("a"), materialControl), names);
}

const QString StepsSql = QStringLiteral(
    "select a.*, %1 as SellManName, "
    "(select x.DepartName from Department x where x.DepartID = coalesce(b.DepartID, a.DepartID) limit 1) as DepartName, "
    "%2 as UpdateManName, b.SetIDMixOf, b.UpdateDate, b.BeginDate, b.EndDate, b.TypeNote, "
    "coalesce(a.SetMixOf, 0) * 0.01 * coalesce(b.SetIDMixOf, 0) as WcMixOf "
    "from MadeTypeSet a left join MadeType_Detail b on b.SetID = a.SetID and b.ScRecNum = :key "
    "where a.MuluID = :node order by a.SetID")
                             .arg(personName(QStringLiteral("coalesce(b.SellMan, a.SellMan)")),
                                  personName(QStringLiteral("b.UpdateMan")));

const QString OrderLogSql = QStringLiteral(
    "select a.*, %1 as ZdManName from MadeInfo_Log a where a.ScRecNum = :key and a.SFlag = 0 "
    "order by a.RecNum desc")
                                .arg(personName(QStringLiteral("a.InputMan")));

}  // namespace ApprovedOrderPages
