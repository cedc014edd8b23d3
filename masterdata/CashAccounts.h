#pragma once

#include "core/SqlFilters.h"
#include "core/CatalogTree.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Kinds of money accounts (`CanshuInit.KemuFlag`).
enum TCashAccountKind { akCash = 2, akBank = 3 };

struct CashAccountRecord
{
    QString code;
    QString name;
    QString notes;
    QVariant initMoney;  // NULL when the text was not an amount
    QString version{};   // the row's version as read (RecordVersion.h); empty: not compared
};

// Money accounts and their catalog, callable without a window.
namespace CashAccounts {

// The cash and bank account picker's list: cash accounts, bank accounts or
// both (any other kind) by code; `shown` narrows "both" to cash or bank
// (-1: both).
PickerList pickerList(int kind);
QString pickerCondition(int kind, int shown);

// `CanshuMulu`: server-provided nodes, roots 0, loaded by TypeID.
const CatalogTreeSpec& spec();

// The accounts of a kind (cash, bank, any other: both) a typed text names:
// the picker's "code-name", the code (without letter case) or the name,
// trimmed; each id once, in code order.  Empty when none or the read failed
// (logged).
QList<int> named(QSqlDatabase db, int kind, const QString& text);

// "现金" for cash, "银行" otherwise.
QString kindWord(int kind);
// New accounts under a node captioned "现金" are cash accounts, under any other bank accounts.
int kindOfNode(const QString& caption);

// The accounts filed directly under a node (bound: the node).
QString listStatement();

enum class Check { Ok, CodeBlank, CodeTaken, NameBlank, NameTaken, Failed };
// The first check the record fails; another account of the kind (not `id`)
// holding the trimmed code (without letter case) or name is a clash.
Check check(QSqlDatabase db, int kind, int id, const CashAccountRecord& record);
// The message of a failed check ("编号不能为空!" …).
QString checkMessage(Check check);

// Adds (id 0, under `node`) or modifies an account; the new or same id (the
// record then holds the version the save left), `ChangedElsewhere` when the
// account was saved elsewhere since `record.version` was read, or -1 when it
// failed (a clash found by the unique keys meanwhile included).
inline constexpr int ChangedElsewhere = -2;
int save(QSqlDatabase db, int kind, int node, int id, CashAccountRecord& record, QSqlError* error = nullptr);
bool read(QSqlDatabase db, int id, CashAccountRecord* record);

enum class RemoveOutcome { Deleted, HoldsOpening, InUse, Failed };
// Deletes an account unless it holds an opening balance (期初余额 other than
// 0, read under the row's lock: the money would leave the books without a
// trace) or a row of another table (a journal row as its cash or bank
// account) names it: the foreign keys refuse.
RemoveOutcome remove(QSqlDatabase db, int id);
// The words of a refused delete.
QString removeRefusal(RemoveOutcome outcome);

} // namespace CashAccounts
