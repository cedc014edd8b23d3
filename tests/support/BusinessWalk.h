#pragma once

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A seeded random walk of the business: workstations taking turns at random
// over every road that moves goods or money, each through the services its
// forms call, now and then two of them on one record at once, and after
// every step the books checked against sums the walk computes from the
// documents and its own choices.  Shared by the test command
// (tests/app/tst_business_walk.cpp) and the long run (bench/bench_walk.cpp).
namespace BusinessWalk {

// What a walk ended with.  `book` is empty when every step kept the books.
struct Result
{
    quint64 seed = 0;
    int steps = 0;            // the steps run (service calls)
    int failedStep = 0;       // the step that broke a book (from 1)
    QString road;             // its road and station
    QString book;             // the first broken book
    QMap<QString, int> done;      // steps done, by road
    QMap<QString, int> refused;   // steps refused, by road
    QMap<QString, int> pairs;     // the two-station kinds run (PairKinds), how often
    QMap<QString, int> twoCars;   // the orders of a two-car document's ends run (TwoCarOrders), how often
    QStringList trail;            // each step run: its road, station and whether it was done
    bool passed() const { return book.isEmpty(); }
    // One line: the seed and either the steps run or the step, road and book.
    QString summary() const;
    // The steps done and refused by road, one line.
    QString roads() const;
    // How often each two-station kind ran, one line.
    QString pairsRun() const;
    // How often each order of a two-car document's ends ran, one line.
    QString twoCarsRun() const;
};

// The kinds of steps of two stations at once the walk takes: a record one
// station read and another wrote meanwhile, or a count and what moves its
// store between its making, typing and posting.
const QStringList& PairKinds();

// The orders in which the walk ends the two jobs of one document sent out on
// two cars: each car's job settled as delivered or not, or cancelled by job,
// the second car's also by document ("送达/取消" …), and both taken at once
// by a cancellation by document ("整单取消").
const QStringList& TwoCarOrders();

// The small company the walk runs in, on a fresh copy of the template: two
// stores, goods that may and may not go below zero with opening stock,
// customers and two suppliers, a member with stored value, a cash account, a
// salesperson, cars with a driver, installers, an approved production order
// with its materials, two after-sales orders with charges, and the
// parameters the walk runs under (a sales document's dispatch tests its
// stock: 36 = 2).  Empty when it was made, else why not.
QString setUpCompany(QSqlDatabase db);

// The parameters of setUpCompany in the login's parameters (call after the
// login: the services read them there).
void useParameters();

// Walks `steps` steps of `seed` on the stations (two or more connections to
// the company), the books read on `auditor`.  The process is logged in on
// the company (the services read the login's parameters) and the kinds are
// registered as the program registers them.
Result walk(const QList<QSqlDatabase>& stations, QSqlDatabase auditor, quint64 seed, int steps);

// What the books give that the documents do not, one text per book broken;
// empty when they agree.  The walk adds the books of its own memory (the
// order lines it filled, the counts it made and typed).
QStringList brokenBooks(QSqlDatabase auditor, const QString& memberBase);

} // namespace BusinessWalk
