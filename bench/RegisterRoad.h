#pragma once

#include "core/RegisterBook.h"
#include "platform/report/ReportOutput.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QString>
#include <QTextStream>
#include <QVariantMap>
#include <functional>

// The road of one register's record for the benchmarks: saved (numbered
// from its series), printed and approved through the register's rules
// (RegisterBook, each step one transaction that re-reads the record under
// its lock) against the bare writes of the same steps; each step on its own
// (the records it works on made beforehand) and the whole road, by 1 and 8
// connections, with the statements each step sends.
struct RegisterRoad
{
    QString name;            // "work plan": the figures' names
    QString database;        // the benchmark's own database
    RegisterTraits traits;
    QString operatorId = QStringLiteral("ADMIN");
    // A new record's fields as its dialog saves them.
    std::function<QVariantMap()> fields;
    // The bare save, its own transaction.  The bare print and approval are
    // the register's plain writes by its traits (the counter's update; lock,
    // check, state bits, approver and log row) in a transaction each, with
    // what `bareApproveAlso` adds on the record as locked (its
    // `numberColumn`, "CarCPH", … by name).
    std::function<bool(QSqlDatabase& db, int* key)> bareSave;
    std::function<bool(QSqlDatabase& db, const QSqlRecord& record)> bareApproveAlso;
    // Makes records in a step's starting state: "%1" the state bits (0 to
    // print, 1 printed to approve), "%2" how many; returns their keys.
    QString poolInsert;
    // Where ours prints: without a folder the print counts without a render;
    // with one, the bare print renders the same template over the record it
    // reads and writes its PDF file there too.
    PrintOutput output;
    // Further figures on the same database, measured after the road's.
    std::function<void(QTextStream& out, int total, int rounds)> alsoMeasure;
};

// The figures of the road, in the one shape of every benchmark.
void MeasureRegisterRoad(const RegisterRoad& road, QTextStream& out, int total, int rounds);

namespace Bench {
struct Usage;
}

// A road's benchmark from its command line: the usage, the database of its
// own (`road.database`, a copy of the template with the `setup` statements
// run on it, dropped at the end), the road made for a PDF folder of its own
// and measured on each durability.  The program's exit code.
int RunRegisterRoad(int argc, char** argv, const Bench::Usage& usage, const QStringList& setup,
                    const std::function<RegisterRoad(const QString& pdfFolder)>& makeRoad);
