#pragma once

#include <QString>
#include <QTextStream>

// A company's stock history for the benchmarks: a goods catalog tree,
// partners, stores and three years of stock documents (other receipts and
// issues, transfers, assembly), most approved, the latest partly open; plans
// and orders, sales settings (quotations, promotions, commission rates), and
// the vouchers issued meanwhile; retail customers and their member
// transactions (AddCustomers); blacklist entries and complaints; service
// orders with their staff; the production part (bench/ProductionData.h).
struct StockDataSize
{
    int goods = 10000;
    int partners = 1000;
    int stores = 20;
    int documents = 100000; // ten lines each: 10^6 lines
    int orders = 10000;     // purchase plans, sales orders, production plans; five lines each
    int settings = 3000;    // sales settings rows of classes 0 to 2
    int vouchers = 100000;
    int customers = 100000;
    int memberTransactions = 1000000;
    int smsMessages = 1000000;
    int productionOrders = 20000; // production and outsourcing orders (bench/ProductionData.h)
    int blacklist = 10000;
    int complaints = 100000;
    int salesDocuments = 20000; // sales documents and returns, five lines each, half followed up
    int workPlans = 100000;     // work plans over three years, a quarter approved, most of those completed
    int overtimeLeave = 100000; // overtime and leave records over three years, one in four leave
    int officeRecords = 10000;  // of each office record kind (training, exams, documents, meetings)
    int recruitments = 10000;   // recruitments over three years, five interview candidates each
    int officeRegisters = 10000; // certificates and files each, in twenty folders, a tenth lent
    int serviceOrders = 100000; // installation and after-sales orders, two technicians each
    int journalRows = 300000;   // cash and bank journal rows of every kind over three years
    int accountDocuments = 100000; // other income and expense, expense applications and reimbursements
};

// Creates `database` on the test cluster at `socketFolder` from the
// template (dropping an older one), loads the data by COPY and rebuilds the
// stock balances.  Progress and errors go to `log`.
bool GenerateStockData(const QString& socketFolder, const QString& database, const StockDataSize& size,
                       QTextStream& log);

// Whether the database exists on the cluster.
bool StockDatabaseExists(const QString& socketFolder, const QString& database);

// Retail customers: eight departments (one customer in ten without one),
// five customer types, birth dates spread evenly over the days of the year
// (one in twenty unknown), one in twenty disabled, entered over the last
// three years; and their member transactions (top-ups and withdrawals,
// points exchanges, clearings) in date order, each starting from the
// balance the one before left, the customer's balances the last one's.
// Brings the customers of `database` up to `customers`: those missing are
// added after the existing ones with their share of `transactions`; a
// database with as many already keeps its own.  Loaded by COPY.
bool AddCustomers(const QString& socketFolder, const QString& database, int customers, int transactions,
                  QTextStream& log);

// Sales documents (a tenth of them returns) over three years, printed, not
// approved, five lines each; two in three name a customer, one in fifty is a
// split piece; half are followed up (bit 32, the follow-up's row and the
// document's result), and every fifth customer has a customer follow-up.
// Loaded by INSERT … SELECT after the customers.
bool AddSalesFollowUps(const QString& socketFolder, const QString& database, int documents, QTextStream& log);

// Deliveries: sales documents ask by their YewuFlag, one purchase document
// and transfer in five asks for a pick-up; those older than a day (but one
// in ten) are approved and dispatched to one car with two porters, done
// when older than three days, the rest still open.
bool AddDeliveryJobs(const QString& socketFolder, const QString& database, QTextStream& log);

// The cash and bank journal: two cash and three bank accounts with their
// openings, and `rows` rows over three years spread over every kind and
// direction (receipts and payments of sales, purchases, outsourcing,
// service, subcontracting, other receipts and payments, transfers, top-ups,
// expenses, other income), with cash and one to three bank parts, persons,
// departments and partners; a third printed, a quarter reconciled.
bool AddJournalRows(const QString& socketFolder, const QString& database, int rows, QTextStream& log);

// The asset register: a category tree (10 top categories of 10 each) and
// `assets` assets spread over its leaves, the departments and three years
// of registration; a tenth disposed, a fifth with a depreciation method.
// Kept when the register already holds that many.
bool AddAssets(const QString& socketFolder, const QString& database, int assets, QTextStream& log);

// `records` equipment upkeep records over the assets in use, the five kinds
// in turn, dated over the last three years (a few today), numbered, a
// quarter printed, an eighth approved; repairs with fees, energy with
// quantities.  Kept when the table already holds that many.
bool AddUpkeepRecords(const QString& socketFolder, const QString& database, int records, QTextStream& log);
