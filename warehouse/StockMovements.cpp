#include "warehouse/StockMovements.h"

#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "warehouse/StockDocument.h"
#include "warehouse/StockDocumentPrint.h"

#include <QSqlQuery>

namespace StockMovements {

namespace {
// Names come from keyed joins, one per name, instead of a lookup per row.
const QString Design = QStringLiteral(
    "SELECT a.InOutRecnum, a.InOutNo, a.InOutType, a.InOutFlags, a.YewuFlag, a.InOutDate, a.StoreID, a.ClientID, "
    "a.DepartID, a.SellMan, a.SellMan2, a.ShiyongMan, a.ZDMan, a.CheckMan, a.CheckDate, a.PrintMan, a.PrintDate, "
    "a.PrintNum, a.YewuCode, a.UserName, a.UserTele, a.UserAddress, a.Note,\n"
    " b.MXRecNum, b.GoodsCode, b.GoodsState, b.Amount, b.SalePrice, b.CBPrice, b.Notes,\n"
    " c.SelfCode, c.GoodsName, c.Model, c.Style, c.Unit, c.ChucangCode, m.MuluName, st.TypeName as StoreName,\n"
    " b.Amount * b.SalePrice as Moneyes,\n"
    " case when a.InOutFlags & 1 = 1 then b.Amount * coalesce(b.CBPrice, 0) end as CBMoneyes,\n"
    " case a.InOutType when 0 then '其他入库单' when 1 then '其他出库单' when 2 then '调拨单' when 3 then '盘点单' "
    "when 4 then '组装拆分单' when 5 then '调价单' when 11 then '采购入库单' when 12 then '采购退货单' "
    "when 13 then '采购调价单' when 16 then '销售出库单' when 17 then '销售退货单' when 18 then '材料入库单' "
    "when 19 then '材料出库单' when 20 then '生产入库单' end as InOutTypeName,\n"
    " case when a.InOutType in (0, 1, 2, 3, 4, 6, 7, 11, 12, 13, 16, 17, 18, 19, 20) then "
    "case when a.InOutFlags & 1 = 1 then '出库' else '入库' end else '' end"
    " || case when a.YewuFlag & 1 = 1 then '送拉货' else '' end"
    " || case when a.InOutFlags & 2 = 2 then '已打' else '未打' end"
    " || case when a.InOutFlags & 4 = 4 then '已审' else '未审' end as InoutName,\n"
    " zd.C_name as ZDManName, sm.C_name as SellManName, sm2.C_name as SellManName2, ck.C_name as CheckManName, "
    "pm.C_name as PrintManName, sy.C_name as ShiyongManName, cl.ClientName, d.DepartName\n"
    "FROM StoreGoodsInOut a JOIN StoreGoodsInOutDetail b ON b.InOutRecnum = a.InOutRecnum\n"
    " JOIN GoodsInfoList c ON c.GoodsCode = b.GoodsCode\n"
    " LEFT JOIN GoodsMulu m ON m.MuluID = c.MuluID\n"
    " LEFT JOIN YansecimaKf st ON st.StoreID = a.StoreID\n"
    " LEFT JOIN DepartPeson zd ON zd.C_code = a.ZDMan\n"
    " LEFT JOIN DepartPeson sm ON sm.C_code = a.SellMan\n"
    " LEFT JOIN DepartPeson sm2 ON sm2.C_code = a.SellMan2\n"
    " LEFT JOIN DepartPeson ck ON ck.C_code = a.CheckMan\n"
    " LEFT JOIN DepartPeson pm ON pm.C_code = a.PrintMan\n"
    " LEFT JOIN DepartPeson sy ON sy.C_code = a.ShiyongMan\n"
    " LEFT JOIN ClientInfo cl ON cl.ClientID = a.ClientID\n"
    " LEFT JOIN Department d ON d.DepartID = a.DepartID\n"
    "WHERE 1 = 1");
} // namespace

QStringList PrintCheckFragments()
{
    return {QStringLiteral(" and a.InOutFlags & 2 = 0 "), QStringLiteral(" and a.InOutFlags & 2 = 2 "),
            QStringLiteral(" and a.InOutFlags & 4 = 0 "), QStringLiteral(" and a.InOutFlags & 6 = 2 "),
            QStringLiteral(" and a.InOutFlags & 4 = 4 ")};
}

SqlCondition statement(const PanelConditions& panel)
{
    FilterBuilder f(QStringLiteral(" and a.InOutFlags & 16 = 0"));
    if (panel)
        panel(f);
    f.departScope(QStringLiteral("a"))
        .storeScope(QStringLiteral("a"))
        .partnerScope(PartnerKinds::Any, QStringLiteral("a"))
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.ZDMan"));
    // the key and line keep the two rows of a document and its lines together
    return f.appended(Design, QStringLiteral(" ORDER BY a.InOutDate DESC, a.InOutRecnum, b.MXRecNum"));
}

std::optional<ModifyTarget> modifyTargetOf(int inOutType)
{
    switch (inOutType) {
    case sdOtherReceipt: return ModifyTarget{QStringLiteral("ShowOtherStockReceipt"), 800100, false};
    case sdOtherIssue: return ModifyTarget{QStringLiteral("ShowOtherIssue"), 800200, false};
    case sdTransfer: return ModifyTarget{QStringLiteral("ShowTransfer"), 800400, true};
    case sdAssembly: return ModifyTarget{QStringLiteral("ShowAssemblyDocument"), 800300, true};
    default: return std::nullopt;
    }
}

QStringList modifyArguments(const ModifyTarget& target, int key, const QString& number)
{
    return {target.byNumber ? number : QString::number(key), QStringLiteral("-1"), QStringLiteral("1")};
}

QString templateOf(int inOutType)
{
    if (const StockDocTraits* t = StockDocTraitsOf(inOutType))
        return t->caption;
    return StockDocTypeText(inOutType, 0);
}

Reprint reprint(QSqlDatabase db, int key, bool renderFirst)
{
    Reprint out;
    try {
        Transaction tx(db);
        QSqlError error;
        QSqlQuery* row = RunCached(
            db, QStringLiteral("select InOutNo, InOutType from StoreGoodsInOut where InOutRecnum = :key for update"),
            {{QStringLiteral(":key"), key}}, &error);
        if (!row) {
            out.message = error.text();
            return out;
        }
        if (!row->next()) {
            out.message = QStringLiteral("单据不存在");
            return out;
        }
        const QString number = row->value(0).toString().trimmed();
        const int kind = row->value(1).toInt();
        row->finish();
        const QString name = templateOf(kind);
        if (renderFirst)
            out.pages = RenderStockDocument(db, key, name);
        // every row of the number and kind, and no other document's
        if (!RunCached(db,
                       QStringLiteral("update StoreGoodsInOut set PrintNum = coalesce(PrintNum, 0) + 1 "
                                      "where InOutRecnum = :key or (:no <> '' and InOutNo = :no and InOutType = :kind)"),
                       {{QStringLiteral(":key"), key}, {QStringLiteral(":no"), number},
                        {QStringLiteral(":kind"), kind}},
                       &error)) {
            out.message = error.text();
            return out;
        }
        if (!renderFirst)
            out.pages = RenderStockDocument(db, key, name);
        if (!tx.commit()) {
            out.message = tx.lastError().text();
            return out;
        }
        out.done = true;
    } catch (const ReportError& e) {
        out.message = QString::fromUtf8(e.what());
    }
    return out;
}

} // namespace StockMovements
