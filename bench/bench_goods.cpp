// The goods list on 10^4 goods: the list of the fullest catalog node and
// "查询全部".  The goods are loaded by COPY with the benchmark company's
// generator (bench/StockData.h), without documents.
//
// Ours: the goods form's statement read as its grid reads it (DataGrid).
// Bare: the same statement through libpq in one round trip, its rows kept
// in libpq's result and every cell read (bench/ListReading.h).

#include "bench/ListReading.h"
#include "bench/StockData.h"
#include "masterdata/GoodsService.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTextStream>

namespace {
const QString GoodsBenchDatabase = QStringLiteral("velmora_bench_goods");
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_goods"), QStringLiteral("<socket-folder> [goods] [rounds]"),
        QStringLiteral("The goods list on generated goods (no documents): the fullest catalog node and 查询全部,\n"
                       "read as the goods form's grid reads them, against the bare libpq reading of the same\n"
                       "statement (rows kept in its result, every cell read).  Defaults: 10000 goods, median of 8."),
        {QStringLiteral("each list: time ratio ours/bare <= 1.2")},
        false};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    // the goods alone: every other record of the generated company one of
    // its kind (the list reads none of them; they only took minutes to make)
    StockDataSize size{.goods = options->number(1, 10000), .partners = 1, .stores = 1, .documents = 0, .orders = 1,
                       .settings = 1, .vouchers = 1, .customers = 1, .memberTransactions = 1, .smsMessages = 1,
                       .productionOrders = 1, .blacklist = 1, .complaints = 1, .salesDocuments = 1, .workPlans = 1,
                       .overtimeLeave = 1, .officeRecords = 1, .recruitments = 1, .officeRegisters = 1,
                       .serviceOrders = 1, .journalRows = 1, .accountDocuments = 1, .vehicles = 1,
                       .vehicleRecords = 1};
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 7));
    if (!GenerateStockData(options->socketFolder(), GoodsBenchDatabase, size, out))
        return 1;
    Bench::printSettings(out);
    Bench::printHead(out);
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_goods"), GoodsBenchDatabase);
        QSqlQuery q(db);
        // the fullest node: what a user waits longest for
        if (!q.exec(QStringLiteral("select MuluID, count(*) from GoodsInfoList group by MuluID "
                                   "order by count(*) desc limit 1"))
            || !q.next()) {
            Bench::printFailed(out, QStringLiteral("goods list"), QStringLiteral("no catalog node with goods"));
        } else {
            const int node = q.value(0).toInt();
            q.finish();
            Bench::print(out, Bench::compareList(db, QStringLiteral("goods list of the fullest node"),
                                                 {Goods::listStatement(), {node}}, rounds));
            Bench::print(out, Bench::compareList(db, QStringLiteral("goods list, 查询全部"),
                                                 Goods::searchStatement({}), rounds));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_goods"));
    Bench::dropDatabase(GoodsBenchDatabase);
    return 0;
}
