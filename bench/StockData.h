#pragma once

#include <QString>
#include <QTextStream>

// A company's stock history for the benchmarks: a goods catalog tree,
// partners, stores and three years of stock documents (other receipts and
// issues, transfers, assembly), most approved, the latest partly open; plans
// and orders, sales settings (quotations, promotions, commission rates), the
// vouchers issued meanwhile, blacklist entries and complaints.
struct StockDataSize
{
    int goods = 10000;
    int partners = 1000;
    int stores = 20;
    int documents = 100000; // ten lines each: 10^6 lines
    int orders = 10000;     // purchase plans, sales orders, production plans; five lines each
    int settings = 3000;    // sales settings rows of classes 0 to 2
    int vouchers = 100000;
    int blacklist = 10000;
    int complaints = 100000;
};

// Creates `database` on the test cluster at `socketFolder` from the
// template (dropping an older one), loads the data by COPY and rebuilds the
// stock balances.  Progress and errors go to `log`.
bool GenerateStockData(const QString& socketFolder, const QString& database, const StockDataSize& size,
                       QTextStream& log);

// Whether the database exists on the cluster.
bool StockDatabaseExists(const QString& socketFolder, const QString& database);
