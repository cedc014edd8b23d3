// Creates the benchmark company: 10^4 goods in a catalog tree, 10^3
// partners, 20 stores and 10^5 stock documents with 10^6 lines over three
// years, loaded by COPY, then the stock balances rebuilt; 10^5 customers
// with 10^6 member transactions.  Later benchmarks reuse the named
// database.  A durable server loads on the fast settings and is put back
// durable afterwards: the load measures nothing.

#include "bench/BenchSupport.h"
#include "bench/StockData.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_gen"), QStringLiteral("<socket-folder> [database] [documents] [goods]"),
        QStringLiteral("Makes the benchmark company (no figures): database velmora_stock by default, 100000\n"
                       "documents of ten lines over 10000 goods in 20 stores, 100000 customers with 1000000\n"
                       "member transactions.  A company five times larger in its stock: 500000 documents, 50000 goods."),
        {},
        false};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    StockDataSize size;
    if (options->positional.size() > 2)
        size.documents = options->positional[2].toInt();
    if (options->positional.size() > 3)
        size.goods = options->positional[3].toInt();
    if (size.documents <= 0 || size.goods <= 0) {
        QTextStream(stderr) << "documents and goods must be positive numbers\n";
        return 2;
    }
    const bool durable = Bench::serverSettings().isDurable();
    QString ignored;
    const bool fast = durable && Bench::useDurability(Bench::Durability::Fast, &ignored);
    const bool made = GenerateStockData(options->socketFolder(), database, size, out);
    if (fast)
        Bench::useDurability(Bench::Durability::Durable, &ignored);
    return made ? 0 : 1;
}
