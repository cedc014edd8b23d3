/*
 * Supplies what is particular to assets for the general disposal code, and saves changes to an
 * asset in use. Kind() is a table of column names, texts and SQL pieces that ItemDisposal works
 * from. For a change, check() examines the record first and save() then writes it; save() does not
 * repeat those checks. The version held in the record ties the two to the row that was read, so a
 * row altered in the meantime is refused and not overwritten.
 */
#include "assets/AssetDisposal.h"

#include "core/Common.h"
#include "core/PrintCounters.h"
#include "core/RecordVersion.h"
#include "core/StatementCache.h"
#include "masterdata/DictionaryService.h"

#include <QSqlQuery>

namespace AssetDisposal {

const ItemDisposal::Kind& Kind()
{
    // Built once and returned by reference. Designated initializers must follow the order in which
    // the members are declared. listSelect ends in "where 1 = 1" so that conditions can be
    // appended with " and", and listOrder brings its own leading space. The person's name comes
    // from a subselect with limit 1, because a join would repeat the asset if a code occurred
    // twice; the left joins keep assets without a class, department or method.
    static const ItemDisposal::Kind k{
        .table = QStringLiteral("FixedListInfo"),
        .key = QStringLiteral("FixID"),
        .code = QStringLiteral("FixCode"),
        .flag = QStringLiteral("FixFlag"),
        .codeEmptyText = QStringLiteral("资产编号不能为空!"),
        .methodEmptyText = QStringLiteral("减少方式不能为空!"),
        .saveModule = QStringLiteral("资产减少信息"),
        .saveLog = QStringLiteral("资产减少信息 资产编号："),
        .restoreModule = QStringLiteral("资产减少"),
        .restoreLog = QStringLiteral("恢复资产减少 编号号："),
        .printKind = pcEquipmentFile,
        .printByKey = true,
        .templateName = TemplateName,
        .listSelect = QStringLiteral(
            "select c.FixClassName, d.DepartName, h.DepartName as ChuliDepartIDName, "
            "m.SBValues as ChuliFlagName, "
            "(select p.C_name from DepartPeson p where p.C_code = a.ChuliMan limit 1) as ChuliManName, a.* "
            "from FixedListInfo a left join FixedClass c on c.FixClassID = a.FixClassID "
            "left join Department d on d.DepartID = a.DepartID "
            "left join Department h on h.DepartID = a.ChuliDepartID "
            "left join SBItemValue m on m.ItemID = 19 and m.ValueOrder = a.ChuliFlag where 1 = 1"),
        .listOrder = QStringLiteral(" order by a.FixCode, a.FixName"),
        .onlyInUse = true,
        .scope = &Assets::ScopeCondition};
    return k;
}

QStringList UseStates(QSqlDatabase db)
{
    return Dictionary::texts(db, 28);
}

} // namespace AssetDisposal

namespace AssetChange {

namespace {
const QString kFailed = QStringLiteral("保存失败,请重新操作!");
}

// The columns save() writes: the ones the user can type plus the derived SyuMoneys, ZheLv and
// MonthDepMoneys. The record must hold a value for each. A new column is cast to numeric unless
// save() also names it as text.
const QStringList& ChangedColumns()
{
    static const QStringList c{QStringLiteral("DepartID"),       QStringLiteral("Baocundifang"),
                               QStringLiteral("ShiyongType"),    QStringLiteral("ZheOldType"),
                               QStringLiteral("Note"),           QStringLiteral("SumMoneys"),
                               QStringLiteral("SyuMoneys"),      QStringLiteral("ZheLv"),
                               QStringLiteral("WorkValue"),      QStringLiteral("YiWorkValue"),
                               QStringLiteral("WorkMonthValue"), QStringLiteral("CanzhiMoney"),
                               QStringLiteral("CanzhiLV"),       QStringLiteral("SumMonth"),
                               QStringLiteral("MonthDepMoneys")};
    return c;
}

// Returns the first refusal found, with the column it concerns, or nullopt when the record may be
// saved.
std::optional<Assets::Refusal> check(const Record& r, const QString& typedCode)
{
    const QString code = typedCode.trimmed();
    if (code.isEmpty())
        return Assets::Refusal{QStringLiteral("FixCode"), QStringLiteral("资产编号不能为空!")};
    // Catches a code that was retyped after the asset was loaded, so the change can't land on the
    // earlier asset. Case is ignored: "zc01" matches "ZC01".
    if (r.id == 0 || r.code.trimmed().compare(code, Qt::CaseInsensitive) != 0)
        return Assets::Refusal{QStringLiteral("FixCode"), ItemDisposal::UnknownCodeText};
    // toInt gives 0 for an empty or non-numeric value, so no department chosen is refused here as
    // well.
    if (r.value(QStringLiteral("DepartID")).toInt() <= 0)
        return Assets::Refusal{QStringLiteral("DepartID"), QStringLiteral("部门不能为空!")};
    // The comparison needs both amounts; if either is missing it is skipped. Equal amounts pass:
    // 1000 against 1000 depreciated is accepted, 1000 against 1000.01 is refused. The months below
    // follow the same pattern.
    const auto sum = Assets::AmountOf(r.value(QStringLiteral("SumMoneys")));
    const auto done = Assets::AmountOf(r.value(QStringLiteral("YiZheMoneys")));
    if (sum && done && *done > *sum)
        return Assets::Refusal{QStringLiteral("SumMoneys"), QStringLiteral("资产金额不能小于已折旧金额!")};
    const auto months = Assets::WholeOf(r.value(QStringLiteral("SumMonth")));
    const auto monthsDone = Assets::WholeOf(r.value(QStringLiteral("YiMonth")));
    if (months && monthsDone && *monthsDone > *months)
        return Assets::Refusal{QStringLiteral("SumMonth"), QStringLiteral("总折月份小于已折月份不能!")};
    const auto residual = Assets::AmountOf(r.value(QStringLiteral("CanzhiLV")));
    // Exactly 100 is still allowed.
    if (residual && *residual > *ExactDecimal::parse(u"100"))
        return Assets::Refusal{QStringLiteral("CanzhiLV"), QStringLiteral("残值率不能大于100%!")};
    return std::nullopt;
}

// Locks the row, compares its version, updates it and writes the log as one step; returning false
// from the lambda ends the step as not done. On success the outcome carries the key, the message
// and the new version.
StepOutcome save(QSqlDatabase db, Record& r, const QString& operatorId)
{
    StepOutcome out = RunStep(db, kFailed, [&](StepOutcome& step, QSqlError& error) {
        LockedVersion row;
        if (!LockRowVersion(db, QStringLiteral("FixedListInfo"), QStringLiteral("FixID = :key"),
                            {{QStringLiteral(":key"), r.id}}, row, error))
            return false;
        // A deleted row and one with another version get the same refusal. This must come before
        // the update, which itself does not look at the version.
        if (!row.found || row.changedSince(r.version)) {
            step = RecordChangedRefusal();
            return false;
        }
        QStringList sets;
        QVariantMap values;
        for (const QString& c : ChangedColumns()) {
            // The placeholder is the lower-case column name, so SumMoneys yields "SumMoneys =
            // cast(:summoneys as numeric)". Only names from the fixed list enter the SQL text; the
            // values are bound.
            const QString mark = QStringLiteral(":") + c.toLower();
            // amounts and months travel as text for the column to read them
            const bool text = c == QStringLiteral("DepartID") || c == QStringLiteral("Baocundifang")
                              || c == QStringLiteral("ShiyongType") || c == QStringLiteral("ZheOldType")
                              || c == QStringLiteral("Note");
            sets << (text ? QStringLiteral("%1 = %2").arg(c, mark)
                          : c == QStringLiteral("SumMonth") ? QStringLiteral("%1 = cast(%2 as integer)").arg(c, mark)
                                                            : QStringLiteral("%1 = cast(%2 as numeric)").arg(c, mark));
            values.insert(mark, r.value(c));
        }
        values.insert(QStringLiteral(":op"), operatorId);
        values.insert(QStringLiteral(":key"), r.id);
        // Bit 1 of FixFlag marks a disposed asset and bit 2 is set by a change: NULL, 0 or 2
        // becomes 2, while 1 or 3 fails the where clause. The new version is returned by the same
        // statement, so no second read is needed.
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("update FixedListInfo set %1, ChangeMan = :op, "
                                                "ChangeDate = localtimestamp, FixFlag = coalesce(FixFlag, 0) | 2 "
                                                "where FixID = :key and coalesce(FixFlag, 0) & 1 = 0 "
                                                "returning FixCode, %2")
                                     .arg(sets.join(QStringLiteral(", ")), RowVersionSql()),
                                 values, &error);
        if (!q)
            return false;
        // No row came back although the lock found one, so the asset is disposed; it is refused
        // like a changed record.
        if (!q->next()) {
            step = RecordChangedRefusal();
            return false;
        }
        // Both values must be taken before finish(), which ends the result of the cached query.
        const QString code = q->value(0).toString();
        step.version = q->value(1).toString();
        q->finish();
        write_sys_log(db, operatorId, QStringLiteral("资产变更"), QStringLiteral("资产变更 资产编号：") + code);
        step.key = r.id;
        step.message = QStringLiteral("保存成功!");
        return true;
    });
    // Only a completed save moves the record to the new version, so it can be saved again without
    // being taken for outdated. After a failure the old version stays.
    if (out.done())
        r.version = out.version;
    return out;
}

} // namespace AssetChange
