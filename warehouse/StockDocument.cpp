#include "warehouse/StockDocument.h"

#include "core/DataModule.h"
#include "core/StockKindRoles.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <deque>
#include <mutex>
#include <vector>

QString StockDocTypeText(int inOutType, int inOutFlags)
{
    if (const StockDocTraits* t = StockDocTraitsOf(inOutType)) {
        if (!t->twoRows)
            return t->caption;
        return t->caption + ((inOutFlags & dsOutSide) ? QStringLiteral("-出库") : QStringLiteral("-入库"));
    }
    // counted, never written by the family's service
    if (inOutType == sdStockCount)
        return QStringLiteral("盘点单");
    return {};
}

QString SupersededRefusal(const QString& operation)
{
    return QStringLiteral("该单已分批，已由分批单代替，不能%1！").arg(operation);
}

QString OnItsWayRefusal(const QString& operation)
{
    return QStringLiteral("该单已派工，货物在途，请先取消派工再%1！").arg(operation);
}

QString OnItsWayValue(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("stock_row_on_its_way(%1InOutType, %1InOutFlags, %1YewuFlag, %1SongHuoPdDate, "
                          "%1SongDaoDate, %1QueRenDate)")
        .arg(a);
}

QString InstallationDispatchOpenValue(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("(%1InOutFlags & 20 = 0 and coalesce(%1YewuFlag, 0) & %2 <> 0)")
        .arg(a)
        .arg(int(yfInstallDispatched));
}

QString DispatchOpenValue(const QString& alias)
{
    return QStringLiteral("(%1 or %2)").arg(OnItsWayValue(alias), InstallationDispatchOpenValue(alias));
}

QString SplitPieceRemovalRefusal()
{
    return QStringLiteral("该单是分批单，货款和订单发货记在分批原单上，不能删除！");
}

QString SplitPiecePartnerRefusal()
{
    return QStringLiteral("该单是分批单，货款和收款记在分批原单上，不能修改往来单位！");
}

bool StockDocHasSupplierContact(int inOutType)
{
    const StockDocTraits* t = StockDocTraitsOf(inOutType);
    return t && t->supplierContact;
}

int StockDocStepsOpen(int inOutFlags)
{
    if (inOutFlags & dsSuperseded)
        return 0;
    if (inOutFlags & dsChecked)
        return 0;
    if (inOutFlags & dsPrinted)
        return StepApprove | StepRemove;
    return StepSave | StepPrint | StepRemove;
}

StockDocTraits MakeStockDocTraits(TStockDocType kind, int series, const char* caption, std::array<int, 3> rights,
                                  std::optional<TLedgerDataType> ledger, bool twoRows, bool outSide, StockTest test,
                                  LedgerPosting posting, LineQuantities quantities, bool approvedAtSave)
{
    StockDocTraits t;
    t.kind = kind;
    t.series = series;
    t.caption = QString::fromUtf8(caption);
    t.deleteRight = rights[0];
    t.printRight = rights[1];
    t.approveRight = rights[2];
    t.ledger = ledger;
    t.twoRows = twoRows;
    t.outSide = outSide;
    t.test = test;
    t.posting = posting;
    t.quantities = quantities;
    t.approvedAtSave = approvedAtSave;
    return t;
}

namespace {

// Only a transfer moves goods between two distinct stores; an assembly may
// take out and put in at one store and needs only in lines; a price
// adjustment revalues one store at the old prices as its cost.
std::vector<StockDocTraits> withStoreRule(std::vector<StockDocTraits> table)
{
    for (StockDocTraits& t : table) {
        t.distinctStores = t.kind == sdTransfer;
        t.twoStores = t.kind == sdTransfer || t.kind == sdAssembly;
        t.inLinesRequired = t.kind == sdAssembly;
        t.costIsLinePrice = t.kind == sdStockPriceAdjust;
        if (t.kind == sdTransfer)
            t.roles |= skStoreTransfer | skCollected;  // the pick-up road collects it by its in row
        // written printed and approved by its save, without a list
        if (t.kind == sdStockPriceAdjust) {
            t.steps = StepSave;
            t.roles = skPriceOnly;
        }
    }
    return table;
}

// The columns the family writes itself (keys, marks and the common fields):
// no kind declares them.
const QStringList& familyHeaderColumns()
{
    static const QStringList names{
        QStringLiteral("InOutRecnum"), QStringLiteral("InOutNo"),   QStringLiteral("InOutType"),
        QStringLiteral("InOutFlags"),  QStringLiteral("InOutDate"), QStringLiteral("StoreID"),
        QStringLiteral("ClientID"),    QStringLiteral("DepartID"),  QStringLiteral("SellMan"),
        QStringLiteral("ShiyongMan"),  QStringLiteral("ZDMan"),     QStringLiteral("UserName"),
        QStringLiteral("UserTele"),    QStringLiteral("UserAddress"), QStringLiteral("Note"),
        QStringLiteral("YewuCode"),    QStringLiteral("YewuFlag"),  QStringLiteral("SonghuoDate"),
        QStringLiteral("DJMoneys"),    QStringLiteral("PrintMan"),  QStringLiteral("PrintDate"),
        QStringLiteral("PrintNum"),    QStringLiteral("CheckMan"),  QStringLiteral("CheckDate"),
        QStringLiteral("StockSeq")};
    return names;
}

// CBPrice is the family's on out lines only: an in-side kind may declare it.
const QStringList& familyLineColumns()
{
    static const QStringList names{QStringLiteral("MXRecNum"),  QStringLiteral("InOutRecnum"),
                                   QStringLiteral("GoodsCode"), QStringLiteral("GoodsState"),
                                   QStringLiteral("Amount"),    QStringLiteral("SalePrice"),
                                   QStringLiteral("Notes")};
    return names;
}

const std::vector<StockDocTraits>& allTraits()
{
    using L = TLedgerDataType;
    using T = StockTest;
    using P = LedgerPosting;
    using Q = LineQuantities;
    static const std::vector<StockDocTraits> table = withStoreRule({
        // kind, series, caption, rights (delete, print, approve), ledger, two rows, out side, test,
        // posting, line quantities, approved at save
        MakeStockDocTraits(sdOtherReceipt, 9, "其他入库单", {800102, 800103, 800104}, L::leOtherReceiptGoods, false,
                           false, T::None, P::ByParameters, Q::Positive, false),
        MakeStockDocTraits(sdOtherIssue, 10, "其他出库单", {800202, 800203, 800204}, L::leOtherIssueGoods, false,
                           true, T::OutLines, P::ByParameters, Q::Positive, false),
        MakeStockDocTraits(sdTransfer, 11, "调拨单", {800402, 800403, 800404}, std::nullopt, true, true, T::OutLines,
                           P::None, Q::Positive, false),
        MakeStockDocTraits(sdAssembly, 13, "组装拆分单", {800302, 800303, 800304}, std::nullopt, true, true,
                           T::OutLines, P::None, Q::Positive, false),
        MakeStockDocTraits(sdStockPriceAdjust, 14, "调价单", {0, 0, 0}, L::leStockPriceAdjust, true, true,
                           T::CurrentStock, P::Revaluation, Q::Positive, true),
    });
    return table;
}

// The engine's kind lists (core/StockKindRoles.h) know the family's own
// kinds from the program's start, as they know a kind from its registration.
[[maybe_unused]] const bool familyKindsRecorded = [] {
    for (const StockDocTraits& t : allTraits())
        RecordStockKindRoles(t.kind, t.roles);
    return true;
}();

// The kinds registered at start-up; a deque keeps the traits where they are.
std::deque<StockDocTraits>& registeredTraits()
{
    static std::deque<StockDocTraits> kinds;
    return kinds;
}

// Every kind with traits, the stock kinds first.
template <class Visit>
void forEachTraits(Visit visit)
{
    for (const StockDocTraits& t : allTraits())
        visit(t);
    for (const StockDocTraits& t : registeredTraits())
        visit(t);
}

// Kinds registered before any connection, not yet checked against the
// schema; services may open them on several threads.
std::vector<int>& unverifiedKinds()
{
    static std::vector<int> kinds;
    return kinds;
}
std::mutex unverifiedLock;

// Whether every declared column is a column of its table in `db`; unknown
// when a table cannot be read (no connection yet, or one just lost).
enum class ColumnsFit { Fit, Misfit, Unknown };
ColumnsFit columnsExist(QSqlDatabase db, const StockDocTraits& traits, QString* refusal)
{
    const auto check = [&](const QList<StockDocColumn>& columns, const QString& table) {
        if (columns.isEmpty())
            return ColumnsFit::Fit;
        // the tables are created unquoted, so their names are in lower case
        const QSqlRecord record = db.isOpen() ? db.record(table.toLower()) : QSqlRecord();
        if (record.isEmpty())
            return ColumnsFit::Unknown;
        for (const StockDocColumn& c : columns) {
            if (record.indexOf(c.name) < 0) {
                if (refusal)
                    *refusal = QStringLiteral("%1 has no column %2 (kind %3)").arg(table, c.name).arg(int(traits.kind));
                return ColumnsFit::Misfit;
            }
        }
        return ColumnsFit::Fit;
    };
    const ColumnsFit header = check(traits.headerColumns, QStringLiteral("StoreGoodsInOut"));
    if (header == ColumnsFit::Misfit)
        return header;
    const ColumnsFit lines = check(traits.lineColumns, QStringLiteral("StoreGoodsInOutDetail"));
    return lines == ColumnsFit::Fit ? header : lines;
}

} // namespace

void RegisterStockDocKinds(const char* subsystem, std::initializer_list<StockDocTraits> kinds)
{
    for (const StockDocTraits& traits : kinds) {
        QString why;
        if (!RegisterStockDocKind(traits, &why))
            qFatal("%s kinds: %s", subsystem, qPrintable(why));
    }
}

bool RegisterStockDocKind(const StockDocTraits& traits, QString* refusal)
{
    auto refuse = [refusal](const QString& why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    if (StockDocTraitsOf(traits.kind))
        return refuse(QStringLiteral("kind %1 is held already").arg(int(traits.kind)));
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const StockDocColumn& c : traits.headerColumns)
        if (!plainName.match(c.name).hasMatch() || familyHeaderColumns().contains(c.name, Qt::CaseInsensitive))
            return refuse(QStringLiteral("header column %1 is not the kind's to declare").arg(c.name));
    for (const StockDocColumn& c : traits.lineColumns) {
        if (!plainName.match(c.name).hasMatch() || familyLineColumns().contains(c.name, Qt::CaseInsensitive))
            return refuse(QStringLiteral("line column %1 is not the kind's to declare").arg(c.name));
        if ((traits.outSide || traits.twoRows) && c.name.compare(QStringLiteral("CBPrice"), Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("CBPrice is the family's on out lines"));
    }
    // the schema decides which columns exist; without a connection yet (the
    // program's start-up) the first service to open the kind asks it
    QString why;
    const ColumnsFit fit = DM_data ? columnsExist(DM_data->db(), traits, &why) : ColumnsFit::Unknown;
    if (fit == ColumnsFit::Misfit)
        return refuse(why);
    if (fit == ColumnsFit::Unknown) {
        const std::lock_guard<std::mutex> hold(unverifiedLock);
        unverifiedKinds().push_back(traits.kind);
    }
    registeredTraits().push_back(traits);
    RecordStockKindRoles(traits.kind, traits.roles);
    return true;
}

bool VerifyStockDocColumns(QSqlDatabase db, QString* refusal)
{
    const std::lock_guard<std::mutex> hold(unverifiedLock);
    std::vector<int>& pending = unverifiedKinds();
    while (!pending.empty()) {
        switch (columnsExist(db, *StockDocTraitsOf(pending.back()), refusal)) {
        case ColumnsFit::Misfit: return false;
        case ColumnsFit::Unknown: return true;  // asked again by the next service
        case ColumnsFit::Fit: pending.pop_back(); break;
        }
    }
    return true;
}

const StockDocTraits& RegisteredStockDocTraits(int inOutType)
{
    const StockDocTraits* t = StockDocTraitsOf(inOutType);
    if (!t)
        qFatal("stock document kind %d is not registered: call its subsystem's registration at start-up", inOutType);
    return *t;
}

const StockDocTraits* StockDocTraitsOf(int inOutType)
{
    const StockDocTraits* found = nullptr;
    forEachTraits([&](const StockDocTraits& t) {
        if (!found && t.kind == inOutType)
            found = &t;
    });
    return found;
}

QList<const StockDocTraits*> StockDocKinds()
{
    QList<const StockDocTraits*> kinds;
    forEachTraits([&](const StockDocTraits& t) { kinds << &t; });
    return kinds;
}

QString StockDocKindList(unsigned roles, StockSide side)
{
    QStringList kinds;
    forEachTraits([&](const StockDocTraits& t) {
        const bool sideFits = side == StockSide::Any || t.twoRows || t.outSide == (side == StockSide::Out);
        if ((t.roles & roles) != 0 && sideFits)
            kinds << QString::number(int(t.kind));
    });
    return kinds.isEmpty() ? QStringLiteral("-1") : kinds.join(QStringLiteral(", "));
}

QString StockDocMovementNameSql(const QString& column)
{
    QString sql = QStringLiteral("case %1").arg(column);
    forEachTraits([&](const StockDocTraits& t) {
        QString name = t.movementName.isEmpty() ? t.caption : t.movementName;
        sql += QStringLiteral(" when %1 then '%2'").arg(int(t.kind)).arg(name.replace(QLatin1Char('\''), QStringLiteral("''")));
    });
    // counted, never written by the family's service
    return sql + QStringLiteral(" when %1 then '盘点单' end").arg(int(sdStockCount));
}

QString StockDocSidedKinds()
{
    // the stock count and the old kinds 6 and 7 show theirs; the price
    // adjustment's two rows are one change of price
    QStringList kinds{QString::number(int(sdStockCount)), QStringLiteral("6"), QStringLiteral("7")};
    forEachTraits([&](const StockDocTraits& t) {
        if (t.kind != sdStockPriceAdjust)
            kinds << QString::number(int(t.kind));
    });
    return kinds.join(QStringLiteral(", "));
}
