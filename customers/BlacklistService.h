#pragma once

#include "core/FilterBuilder.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The blacklist "黑名单": persons and companies the business refuses to deal
// with, each named by a name and an identity document number (a pair held
// once), without a window.
namespace Blacklist {

struct Entry
{
    int id = 0;                 // CustomID; 0 for a new entry
    QString version;            // the row's version as read (RecordVersion.h); empty: not compared
    QString name;               // CustomName, required
    QString number;             // ZhengjianCode, required
    QString publisher;          // FabuMan
    QString reason;             // Notes
    QDateTime published;        // FabuDate
};

// The entry as stored; none when it is gone or cannot be read.
std::optional<Entry> read(QSqlDatabase db, int id);

// The refusal of the first check the entry fails, in the dialog's order
// (name, number, the pair held by another entry); empty when it passes.
QString check(QSqlDatabase db, const Entry& entry);

struct SaveResult
{
    bool saved = false;
    QString message;            // the refusal or the failure
    int id = 0;                 // the entry's id after a save
    QString version;            // the entry's version the save left
};
// Checks, then writes the entry with its texts trimmed in one transaction;
// a new entry records the operator as its `InputMan`.  An entry saved
// elsewhere since `entry.version` was read is refused with
// RecordChangedText.
SaveResult save(QSqlDatabase db, const Entry& entry, const QString& operatorId);

// Deletes an entry; false with the database's message on failure.
bool remove(QSqlDatabase db, int id, QString* error = nullptr);

// The list's filters, as its panel holds them.
struct Filter
{
    QString name, number, reason, publisher;   // contains-searches
    bool byDate = true;                         // from <= FabuDate < to + 1 day
    QDate from, to;
};
// The list: the filters in the panel's order, the operator's name of every
// entry, the newest publishing date first, then by name.
SqlCondition statement(const Filter& filter);

} // namespace Blacklist
