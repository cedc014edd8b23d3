/*
 * Describes the five kinds of equipment record that share one table, and supplies the rules in
 * which they differ. The descriptors are built once and picked by kind; each yields its list query
 * and the traits whose callbacks act when a record is approved, removed or refused. The kind's
 * number serves as list index, as stored DanjuType and as offset into the number series and print
 * kinds, so the enum's order and values must not change. The remaining functions derive amounts
 * for the dialogs and read single rows for display.
 */
#include "assets/EquipmentRecords.h"

#include "assets/AssetRegister.h"
#include "core/Numbering.h"
#include "core/PrintCounters.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "masterdata/PictureStore.h"
#include "platform/decimal/ExactDecimal.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The approval's next date onto the asset, from the record as read under
// its lock, within the operator's scope; an empty one leaves the asset's date.
bool carryNextDate(QSqlDatabase db, const QSqlRecord& row, const QString& assetColumn, QSqlError& error)
{
    const QVariant next = row.value(QStringLiteral("NextDate"));
    if (next.isNull())
        return true;
    // A column name cannot be bound, so it is put into the text; the callers here pass fixed
    // names. Success means that the statement ran, even if the scope condition left no asset to
    // update. Turning such a record away is the task of assetRefusal().
    return RunCached(db,
                     QStringLiteral("update FixedListInfo a set %1 = :next where a.FixID = :asset").arg(assetColumn)
                         + Assets::ScopeCondition(QStringLiteral("a")),
                     {{QStringLiteral(":next"), next.toDate()}, {QStringLiteral(":asset"), row.value(QStringLiteral("FixID"))}},
                     &error)
           != nullptr;
}

// A record whose asset lies outside the operator's scope (moved to another
// store since it was written) is neither saved nor approved: the asset's
// dates are not his to write.
bool assetRefusal(QSqlDatabase db, const QSqlRecord& row, QString& refusal, QSqlError& error)
{
    const QVariant asset = row.value(QStringLiteral("FixID"));
    if (asset.isNull())
        return true;
    // True only for an asset that exists but is out of scope; one that has been deleted is not
    // reported as out of scope. The function's own result tells whether the test could be made,
    // and the verdict is in `refusal`, which stays as it was when there is no objection.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select exists (select 1 from FixedListInfo a where a.FixID = :asset) "
                                            "and not exists (select 1 from FixedListInfo a where a.FixID = :same")
                                 + Assets::ScopeCondition(QStringLiteral("a")) + QLatin1Char(')'),
                             {{QStringLiteral(":asset"), asset}, {QStringLiteral(":same"), asset}}, &error);
    if (!q || !q->next())
        return false;
    if (q->value(0).toBool())
        refusal = EquipmentOutOfScopeText;
    q->finish();
    return true;
}

bool removeAccidentPictures(QSqlDatabase db, const QSqlRecord& row, QSqlError& error)
{
    // The number alone does not identify a picture: without the Flag test, pictures of another
    // kind with the same number would be deleted too. An accident without pictures deletes nothing
    // and still succeeds.
    return RunCached(db, QStringLiteral("delete from ImgDataInfo where FixNum = :key and Flag = :kind"),
                     {{QStringLiteral(":key"), row.value(QStringLiteral("Recnum"))},
                      {QStringLiteral(":kind"), int(imEquipmentAccident)}},
                     &error)
           != nullptr;
}

EquipmentRecordKind kind(TEquipmentRecordType type, const char* list, const char* listCaption,
                         const char* dialogCaption, const char* module, const char* grid, int rightsBase)
{
    EquipmentRecordKind k;
    k.type = type;
    k.listForm = QLatin1String(list);
    // The captions are Chinese text in UTF-8 and would be garbled if read as Latin-1, as the plain
    // ASCII form and grid names are.
    k.listCaption = QString::fromUtf8(listCaption);
    k.dialogCaption = QString::fromUtf8(dialogCaption);
    k.module = QString::fromUtf8(module);
    k.gridName = QLatin1String(grid);
    k.exportTitle = k.module + QStringLiteral("表");
    // Avoids doubling the word 记录: "设备巡检记录" becomes "设备巡检记录单", while "设备维修保养" becomes "设备维修保养记录单".
    k.templateName = k.dialogCaption.endsWith(QStringLiteral("记录")) ? k.dialogCaption + QStringLiteral("单")
                                                                     : k.dialogCaption + QStringLiteral("记录单");
    k.rightsBase = rightsBase;
    return k;
}

QList<EquipmentRecordKind> makeKinds()
{
    const QString entry = QStringLiteral("制单日期");
    QList<EquipmentRecordKind> kinds;

    EquipmentRecordKind k = kind(erAccident, "TFrmFixedShigu", "设备事故记录", "设备事故明细", "设备事故记录",
                                 "SBShiguList", 910600);
    // Set by hand because the caption "设备事故明细" would give "设备事故明细记录单".
    k.templateName = QStringLiteral("设备事故记录单");
    k.approvalAndPrintFilters = true;
    // The two date lists run in parallel: the caption at a position names the column at the same
    // position in dateColumns, so an entry must be added to or removed from both.
    k.dateKinds = {entry, QStringLiteral("事故日期"), QStringLiteral("处理日期")};
    k.dateColumns = {QStringLiteral("DanDate"), QStringLiteral("BeginDate"), QStringLiteral("EndDate")};
    k.totals = {{QStringLiteral("损失金额："), QStringLiteral("DanPrice")}};
    kinds << k;

    // Assigning a new descriptor also resets the filters, dictionary and totals, so nothing set
    // for the previous kind carries over.
    k = kind(erRepair, "TFrmFixedWeixiu", "设备维修保养", "设备维修保养", "设备维修保养", "SBBaoYangList", 910700);
    k.dictionaryList = 29;
    k.approvalAndPrintFilters = true;
    k.dateKinds = {entry, QStringLiteral("维保日期"), QStringLiteral("完工日期")};
    k.dateColumns = {QStringLiteral("DanDate"), QStringLiteral("BeginDate"), QStringLiteral("EndDate")};
    k.totals = {{QStringLiteral("上门费："), QStringLiteral("DanPrice")},
                {QStringLiteral("人工费："), QStringLiteral("DanPrice2")},
                {QStringLiteral("材料费："), QStringLiteral("DanPrice3")},
                {QStringLiteral("其他费："), QStringLiteral("DanPrice4")},
                {QStringLiteral("总费用："), QStringLiteral("DanMoney")}};
    kinds << k;

    k = kind(erEnergy, "TFrmFixedNenghao", "设备能耗记录", "设备能耗记录", "设备能耗", "NenghaoList", 910800);
    k.dictionaryList = 30;
    k.dateKinds = {entry, QStringLiteral("能耗日期")};
    k.dateColumns = {QStringLiteral("DanDate"), QStringLiteral("BeginDate")};
    k.totals = {{QStringLiteral("能耗量："), QStringLiteral("DanNumber")},
                {QStringLiteral("能耗金额："), QStringLiteral("DanMoney")}};
    kinds << k;

    k = kind(erInspection, "TFrmFixedXunjian", "设备巡检", "设备巡检记录", "设备巡检", "XunjianList", 910900);
    k.dictionaryList = 31;
    k.dateKinds = {entry, QStringLiteral("巡检日期"), QStringLiteral("完成日期"), QStringLiteral("下次巡检日期")};
    k.dateColumns = {QStringLiteral("DanDate"), QStringLiteral("BeginDate"), QStringLiteral("EndDate"),
                     QStringLiteral("NextDate")};
    kinds << k;

    k = kind(erLending, "TFrmFixedZujie", "设备租借", "设备租借记录", "设备租借", "ZujieList", 911000);
    k.dateKinds = {entry, QStringLiteral("租借日期"), QStringLiteral("归还日期")};
    // Lending keeps its return date in NextDate, not in EndDate, and traits() reads the same
    // column to see whether the equipment is already back.
    k.dateColumns = {QStringLiteral("DanDate"), QStringLiteral("BeginDate"), QStringLiteral("NextDate")};
    kinds << k;

    for (EquipmentRecordKind& each : kinds) {
        // Added after the kinds' own dates, so these two are the last entries for each kind and
        // the positions before them stay unchanged.
        each.dateKinds << QStringLiteral("打印日期") << QStringLiteral("审核日期");
        each.dateColumns << QStringLiteral("PrintDate") << QStringLiteral("CheckDate");
    }
    return kinds;
}

} // namespace

const EquipmentRecordKind& EquipmentRecordKindOf(TEquipmentRecordType type)
{
    static const QList<EquipmentRecordKind> kinds = makeKinds();
    // The enum value is the index, so makeKinds() must append the kinds in the enum's order. The
    // list is static, which keeps the returned reference valid.
    return kinds.at(int(type));
}

int EquipmentRecordKind::series() const
{
    // An inspection, kind 3, uses the series three after that of accidents. This holds only while
    // the five series constants are consecutive and in the enum's order.
    return xnEquipmentAccident + int(type);
}

int EquipmentRecordKind::printKind() const
{
    // The same offset rule applies to the print counters.
    return int(pcEquipmentRecord) + int(type);
}

RegisterTraits EquipmentRecordKind::traits() const
{
    // Indexed by the kind, so the texts must keep the enum's order. A new kind needs its own text
    // here, or its entry would be a null pointer.
    static const char* const approveLogs[EquipmentRecordKindCount] = {
        "审核设备事故记录单号：", "审核设备维修保养单号：", "审核设备能耗单号：", "审核设备巡检单号：",
        "审核设备租借单号："};
    RegisterTraits t;
    t.caption = module;
    t.table = QStringLiteral("Fixed_FuzhuInfo");
    t.keyColumn = QStringLiteral("Recnum");
    t.kindColumn = QStringLiteral("DanjuType");
    t.kindValue = type;
    t.numberColumn = QStringLiteral("Danhao");
    t.series = series();
    t.printKind = printKind();
    // the five kinds share their numbers: the counter finds the record printed
    t.printCountsByKey = true;
    t.templateName = templateName;
    t.rightsBase = rightsBase;
    t.state = RegisterStateModel::Bits;
    t.approveLogPrefix = QString::fromUtf8(approveLogs[type]);
    t.operatorColumn = QStringLiteral("InputMan");
    switch (type) {
    case erRepair:
        t.onApprove = [](QSqlDatabase db, const QSqlRecord& row, QSqlError& error) {
            return carryNextDate(db, row, QStringLiteral("BaoyangDate"), error);
        };
        t.rowRefusal = assetRefusal;
        break;
    case erInspection:
        t.onApprove = [](QSqlDatabase db, const QSqlRecord& row, QSqlError& error) {
            return carryNextDate(db, row, QStringLiteral("NextXunjianDate"), error);
        };
        t.rowRefusal = assetRefusal;
        break;
    case erAccident: t.onRemove = removeAccidentPictures; break;
    case erLending:
        // 归还: a record returned meanwhile is not returned again
        t.stepRefusal = [](const QSqlRecord& row) {
            // An empty string means no objection. A date in NextDate shows that the return has
            // already been recorded.
            return row.value(QStringLiteral("NextDate")).isNull() ? QString() : EquipmentReturnedText;
        };
        break;
    default: break;
    }
    const QString select = listSelect();
    const QString name = templateName;
    // The query and the template name are captured by value, so the callback does not depend on
    // this descriptor staying alive.
    t.render = [select, name](QSqlDatabase db, const QSqlRecord& row) {
        return RegisterBook::renderListRow(db, name, select, QStringLiteral("Recnum"), row.value(QStringLiteral("Recnum")));
    };
    return t;
}

QString EquipmentRecordKind::listSelect() const
{
    // A subselect with a limit instead of a join, so that a person code occurring twice cannot
    // list the record twice. For JsMan it looks up a.JsMan and names the result JsManName.
    const QString person = QStringLiteral("(select p.C_name from DepartPeson p where p.C_code = a.%1 limit 1) as %2");
    QStringList columns{QStringLiteral("a.*"), RowVersionColumn(QStringLiteral("a")),
                        RegisterTraits{}.stateTextSql(QStringLiteral("a")) + QStringLiteral(" as InoutName"),
                        QStringLiteral("b.FixCode"), QStringLiteral("b.FixName"), QStringLiteral("b.FixModel"),
                        QStringLiteral("d.DepartName")};
    for (const char* column : {"JsMan", "InputMan", "CheckMan", "PrintMan"})
        columns << person.arg(QLatin1String(column), QLatin1String(column) + QStringLiteral("Name"));
    // The asset is joined strictly, so a record whose asset no longer exists is not listed; a
    // missing department only leaves its name empty.
    QString joins = QStringLiteral(" from Fixed_FuzhuInfo a join FixedListInfo b on b.FixID = a.FixID "
                                   "left join Department d on d.DepartID = a.DepartID");
    if (dictionaryList > 0) {
        columns << QStringLiteral("t.SBValues as RanyouTypeName");
        // A left join, so records whose RanyouType has no entry in the dictionary still appear.
        joins += QStringLiteral(" left join SBItemValue t on t.ItemID = %1 and t.ValueOrder = a.RanyouType")
                     .arg(dictionaryList);
    }
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + joins
           + QStringLiteral(" where a.DanjuType = %1").arg(int(type));
}

QString EquipmentAmountText(const std::optional<ExactDecimal>& amount)
{
    return !amount || amount->isZero() ? QString() : amount->toString();
}

std::optional<ExactDecimal> RepairTotal(const QStringList& fees)
{
    // Stays empty until the first amount is found, which keeps "no fees entered" apart from a sum
    // of zero. Fees of "12.5", "" and "7.5" give 20; three blank ones give none.
    std::optional<ExactDecimal> sum;
    for (const QString& fee : fees) {
        const QString t = fee.trimmed();
        // This test guards the dereference below, so it must not accept a text that parse() cannot
        // read. The same holds for EnergyAmount().
        if (!IsCurrency(t))
            continue;
        sum = sum.value_or(ExactDecimal()) + *ExactDecimal::parse(t);
    }
    return sum;
}

std::optional<ExactDecimal> EnergyAmount(const QString& price, const QString& quantity)
{
    const QString p = price.trimmed(), q = quantity.trimmed();
    if (!IsCurrency(p) || !IsCurrency(q))
        return std::nullopt;
    const ExactDecimal exact = *ExactDecimal::parse(p) * *ExactDecimal::parse(q);
    // to four places, a half going to the even digit
    const QString digits = exact.toString();
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    // With no more than four decimals the product is already exact and needs no rounding. Past
    // this point `rest` holds at least one digit, which the calls to front() rely on.
    if (point < 0 || digits.size() - point - 1 <= 4)
        return exact;
    const QString cut = digits.left(point + 5);
    const QString rest = digits.mid(point + 5);
    const ExactDecimal truncated = *ExactDecimal::parse(cut);
    // The sign is taken from the full text because cutting can lose it: -0.00006 is cut to
    // "-0.0000", which is zero, yet must round to -0.0001.
    const bool negative = digits.startsWith(QLatin1Char('-'));
    const ExactDecimal unit = *ExactDecimal::parse(negative ? u"-0.0001" : u"0.0001");
    // Above half means a first dropped digit over 5, or a 5 with some nonzero digit behind it:
    // 1.234451 leaves "51" and goes up to 1.2345.
    const bool aboveHalf = rest.front() > QLatin1Char('5')
                           || (rest.front() == QLatin1Char('5') && rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]"))));
    const bool half = rest.front() == QLatin1Char('5') && !aboveHalf;
    const bool lastOdd = (cut.back().digitValue() % 2) == 1;
    // At exactly half only an odd last digit moves: 1.23445 stays at 1.2344, while 1.23455 becomes
    // 1.2346. As the unit carries the sign, -1.23455 becomes -1.2346.
    return aboveHalf || (half && lastOdd) ? truncated + unit : truncated;
}

std::optional<EquipmentRecordStamp> ReadEquipmentRecordStamp(QSqlDatabase db, int key)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select DanjuFlag, Danhao from Fixed_FuzhuInfo where Recnum = :key"),
                             {{QStringLiteral(":key"), key}});
    if (!q || !q->next())
        return std::nullopt;
    // The bit with value 2 marks approval, whatever the other bits say: a DanjuFlag of 3 is
    // approved, 1 is not. The values are copied out before finish() releases the result.
    EquipmentRecordStamp stamp{(q->value(0).toInt() & 2) == 2, q->value(1).toString().trimmed()};
    q->finish();
    return stamp;
}

std::optional<FirmContact> ReadFirmContact(QSqlDatabase db, int clientId)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select Address, MobilePhone, TelePhone from ClientInfo where ClientID = :id"),
                             {{QStringLiteral(":id"), clientId}});
    if (!q || !q->next())
        return std::nullopt;
    // With only one phone the joining blank would stand at an end of the text, and the outer trim
    // removes it; with neither, the text is empty.
    FirmContact contact{q->value(0).toString().trimmed(),
                        (q->value(1).toString() + QLatin1Char(' ') + q->value(2).toString()).trimmed()};
    q->finish();
    return contact;
}

std::optional<AssetLabel> ReadAssetLabel(QSqlDatabase db, int assetId)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select FixCode, FixName, FixModel from FixedListInfo where FixID = :id"),
                             {{QStringLiteral(":id"), assetId}});
    if (!q || !q->next())
        return std::nullopt;
    // Name and model are trimmed separately and then joined without a blank between them.
    AssetLabel label{q->value(0).toString().trimmed(),
                     q->value(1).toString().trimmed() + q->value(2).toString().trimmed()};
    q->finish();
    return label;
}
