/*
 * Records on a document's row that it was printed. PrintCounterTargetOf maps the document kind to
 * a table, a key column and an optional state column, and AddPrintCount builds one update from
 * them. The short overload supplies the shared connection and the logged-in operator. Failures are
 * noted and reported as false, so a caller can carry on.
 */
#include "core/PrintCounters.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/QueryServices.h"

#include <QDateTime>
#include <QSqlError>
#include <QVariant>

// Table and column names go into the SQL as text, since names cannot be bound, and they come from
// this switch alone. A new kind needs its case here; until then its prints are not counted.
std::optional<PrintCounterTarget> PrintCounterTargetOf(int kind)
{
    const auto text = [](const char* table, const char* key, const char* state = "") {
        return PrintCounterTarget{QLatin1String(table), QLatin1String(key), false, QLatin1String(state)};
    };
    const auto integer = [](const char* table, const char* key, const char* state = "") {
        return PrintCounterTarget{QLatin1String(table), QLatin1String(key), true, QLatin1String(state)};
    };
    switch (kind) {
    case 0: return text("CarListInfo", "CarCPH");
    // the vehicle records' kinds share their numbers: counted by the record's key
    case 3: case 4: case 5: case 6: case 7: case 8: case 9:
        return integer("CarFuzhuInfo", "Recnum", "DanjuFlag");
    case 10: case 11: return text("CustomInfo_Xf", "XFCode");
    case 12: return integer("Workplan", "Recnum", "DanjuFlag");
    case 13: return integer("WorkKaohe", "Recnum", "DanjuFlag");
    case 14: case 15: case 23: case 24: case 28: case 31: case 32:
        return integer("FinSyInfo", "SyRecnum");
    // Same table and key as the kinds above, but the key only finds the transfer: every row with
    // its DanJucode is counted.
    case 16: {
        PrintCounterTarget t = integer("FinSyInfo", "SyRecnum");
        t.wholeTransfer = true;
        return t;
    }
    case 17: return integer("FixedListInfo", "FixID");
    // the equipment records' kinds share their numbers: counted by the record's key
    case 18: case 19: case 20: case 21: case 22:
        return integer("Fixed_FuzhuInfo", "Recnum", "DanjuFlag");
    case 25: return text("MadeBaoPrice", "MadeBaoCode", "DanjuFlag");
    case 26: case 27: return text("Made_FuzhuInfo", "Danhao", "DanjuFlag");
    case 29: return integer("FinInvoiceInOut", "Recnum", "InOutFlags");
    case 30: return integer("MadeManListGs", "GsRecnum", "DanjuFlag");
    case 33: return integer("WorkZhaoP", "Recnum");
    case 34: return integer("WorkPeiXun", "Recnum");
    case 35: return integer("WorkKaoshi", "Recnum");
    case 36: return integer("WorkGongw", "Recnum");
    case 37: return integer("WorkKaihui", "Recnum");
    case 38: return integer("WorkZlList", "ZlRecnum");
    case 39: return integer("WorkZlChange_Values", "Recnum");
    case 41: return integer("WorkPapersList", "ZlRecnum");
    case 42: return integer("WorkPapersCh_Values", "Recnum");
    // Kinds without a counter, such as 1, 2 and 40, end here.
    default: return std::nullopt;
    }
}

namespace {
QString failureNote(const QString& key, int kind)
{
    return QStringLiteral("打印计数失败：%1 (%2)").arg(key).arg(kind);
}
} // namespace

bool AddPrintCount(const QString& key, int kind)
{
    return AddPrintCount(DM_data->db(), key, kind, DM_data->LoginUserID);
}

// A QSqlDatabase copy refers to the same connection, so the update belongs to whatever transaction
// the caller has open on it.
bool AddPrintCount(QSqlDatabase db, const QString& key, int kind, const QString& operatorId)
{
    const std::optional<PrintCounterTarget> target = PrintCounterTargetOf(kind);
    // Nothing to count is a success, not a failure.
    if (!target)
        return true;
    QVariant keyValue = key;
    // The key is bound as an integer for these tables: " 42 " becomes 42, while "A42" is recorded
    // as an error and no update runs.
    if (target->integerKey) {
        bool ok = false;
        const int number = key.trimmed().toInt(&ok);
        if (!ok) {
            AppendErrorRecord(QDateTime::currentDateTime(), QStringLiteral("记录号不是整数"),
                              QStringLiteral("QSqlError"), QStringLiteral("Ucommon"),
                              QStringLiteral("AddPrintCount"), failureNote(key, kind));
            return false;
        }
        keyValue = number;
    }
    // The count rises with each print, but the operator and the time stay those of the first one.
    // A NULL count becomes 1; a second print makes it 2 and leaves PrintMan and PrintDate alone.
    QString sql = QStringLiteral("update %1 set PrintNum = coalesce(PrintNum, 0) + 1, "
                                 "PrintMan = coalesce(PrintMan, :man), "
                                 "PrintDate = coalesce(PrintDate, localtimestamp)")
                      .arg(target->table);
    // Sets the lowest bit and keeps the others: 4 becomes 5, and 5 stays 5 on a reprint.
    if (!target->stateColumn.isEmpty())
        sql += QStringLiteral(", %1 = coalesce(%1, 0) | 1").arg(target->stateColumn);
    if (target->wholeTransfer)
        sql += QStringLiteral(" where DanJucode = (select x.DanJucode from FinSyInfo x where x.SyRecnum = :key)");
    else
        sql += QStringLiteral(" where %1 = :key").arg(target->keyColumn);

    // Inside a save a failure leaves the save alive.
    return ExecNonFatal(db, sql, {{QStringLiteral(":man"), operatorId}, {QStringLiteral(":key"), keyValue}},
                        QStringLiteral("AddPrintCount"), failureNote(key, kind));
}
