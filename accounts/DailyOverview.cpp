/*
 * Supplies the daily overview with its figures and their texts. read() fetches one day's row as a
 * map keyed by column name, DailyOverviewFields() says which column belongs to which caption and
 * tag, and DailyOverviewText() turns a value and its tag into the text to show. The three meet
 * only through column names and tags, so a column absent from the row reads as a null value and
 * shows as empty text.
 */
#include "accounts/DailyOverview.h"

#include "core/DocumentLine.h"
#include "core/SqlBinding.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<DailyOverviewField>& DailyOverviewFields()
{
    static const QList<DailyOverviewField> fields{
    {"CaigouSum", "新增采购", 1},
    {"CaigouAmount", "采购数量", 1},
    {"CaigouMoneys", "采购金额", 100},
    {"TCaigouSum", "采退笔数", 1},
    {"TCaigouAmount", "采退数量", 1},
    {"TCaigouMoneys", "采退金额", 100},
    {"CaigouFKMoneys", "付款金额", 100},
    {"TJCaigouMoneys", "调价金额", 100},
    {"MadeSum", "新增生产", 1},
    {"MadeAmout", "生产数量", 1},
    {"MadeWT", "委托笔数", 1},
    {"MadeWTMoney", "委托金额", 100},
    {"MadeWTFKMoneys", "委托付款", 100},
    {"MadeCLBJAmout", "备料数量", 1},
    {"MadeCLLJAmout", "领料数量", 1},
    {"MadeCLYLAmout", "用料数量", 1},
    {"MadeCLTLAmout", "退料数量", 1},
    {"MadeInAmount", "成品入库", 1},
    {"MadeBCInAmount", "半成品数", 1},
    {"MadeWGSum", "完工笔数", 1},
    {"SellSum", "新增销售", 1},
    {"SellAmount", "销售数量", 1},
    {"SellMoneys", "销售金额", 100},
    {"TSellSum", "退货笔数", 1},
    {"TSellAmount", "退货数量", 1},
    {"TSellMoneys", "退货金额", 100},
    {"SellFKMoneys", "收款金额", 100},
    {"DeliverySum", "送货派工", 1},
    {"DeliverySum2", "拉货派工", 1},
    {"DeliveryWGSum", "送货完成", 1},
    {"DeliveryWGSum2", "拉货完成", 1},
    {"FwDan", "服务笔数", 1},
    {"FwPdDan", "服务派单", 1},
    {"FwWgDan", "服务完工", 1},
    {"FwDJMoneys", "服务金额", 100},
    {"FwWtDan", "分包笔数", 1},
    {"FwWtFkMoneys", "分包金额", 100},
    {"OntherInSum", "其他入库", 1},
    {"OntherOutSum", "其他出库", 1},
    {"OntherDBSum", "调拨单数", 1},
    {"OntherSumIn", "总入库数", 1},
    {"OntherSumOut", "总出库数", 1},
    {"FixedSum", "新增资产", 1},
    {"CZMoneys", "充值提现", 100},
    {"DKMoneys", "余额抵扣", 100},
    {"DJQMoney", "代金券额", 100},
    {"DhNumber", "兑换数量", 1},
    {"NewhySum", "新增会员", 1},
    {"ToushuSum", "投诉次数", 1},
    {"WeiZhangCs", "违章次数", 1},
    {"WeiZhangFee", "违章金额", 100},
    {"AddNumberCs", "加 油 量", 100},
    {"AddYouFee", "加油金额", 100},
    {"WeiBaoCs", "维保次数", 1},
    {"WeiBaoFee", "维保金额", 100},
    {"ShiguCs", "事故次数", 1},
    {"ChesunFee", "车损金额", 100},
    {"PeichanFee", "赔偿金额", 100},
    {"YearCs", "年检次数", 1},
    {"YearFee", "年检费用", 100},
    {"BaoxianCs", "保险次数", 1},
    {"BaoxianFee", "保险金额", 100},
    {"SelfCs", "内用次数", 1},
    {"SelfFee", "内用费用", 100},
    {"OnthSkMoneys", "其他收入", 100},
    {"OnthFKMoneys", "其他支出", 100},
    {"FeeSkMoneys", "费用申请", 100},
    {"FeeFKMoneys", "费用报销", 100},
    {"FeeCYMoneys", "费用差额", 100},
    {"SkMoneys", "总收款额", 100},
    {"FKMoneys", "总付款额", 100},
    {"CYMoneys", "收付差额", 100},
    };
    return fields;
}

QString DailyOverviewText(const QVariant& value, int tag)
{
    // a slot without a figure shows nothing, not a 0 it does not hold
    if (value.isNull())
        return {};
    // The value goes through its text into a decimal; text that does not parse counts as a default
    // Decimal4.
    const Decimal4 number = Decimal4::parse(value.toString()).value_or(Decimal4());
    // With tag 100, 12.5 shows as 12.50 and 0 as nothing. With tag 1 a zero that was really
    // delivered is still handed to toShortString().
    if (tag == 100)
        return number.isZero() ? QString() : number.toString(2);
    return number.toShortString();
}

namespace DailyOverview {

QVariantMap read(QSqlDatabase db, const QDate& day, const QString& operatorId, QString* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select * from P_RepSearch_DaySum(?, ?)"));
    // The placeholders are positional: the day has to be bound before the operator.
    AddBindValue(q, day);
    AddBindValue(q, operatorId);
    QVariantMap row;
    // A failed query and a query without a row end the same way, with an empty map, so callers
    // test the map.
    if (!q.exec() || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return row;
    }
    const QSqlRecord r = q.record();
    // Copies every column the function returns, including ones DailyOverviewFields() does not
    // list. If two columns shared a name, the later value would replace the earlier.
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i), q.value(i));
    return row;
}

} // namespace DailyOverview
