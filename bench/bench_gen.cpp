// Creates the benchmark company: 10^4 goods in a catalog tree, 10^3
// partners, 20 stores and 10^5 stock documents with 10^6 lines over three
// years, loaded by COPY, then the stock balances rebuilt.  Later benchmarks
// reuse the named database.

#include "bench/StockData.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_gen <socket-folder> [database] [documents]\n"
                               "  the socket folder of a test cluster (velmora-db test-cluster-setup <dir>: <dir>/run);\n"
                               "  database velmora_stock by default, 100000 documents of ten lines\n";
        return 2;
    }
    const QString database = args.size() > 2 ? args[2] : QStringLiteral("velmora_stock");
    StockDataSize size;
    if (args.size() > 3)
        size.documents = args[3].toInt();
    if (size.documents <= 0) {
        QTextStream(stderr) << "documents must be a positive number\n";
        return 2;
    }
    return GenerateStockData(args[1], database, size, out) ? 0 : 1;
}
