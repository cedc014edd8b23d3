#pragma once

#include "core/SqlFilters.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// What a follow-up row follows up (CustomInfo_Hf.HuifangFlag).
enum TFollowUpKind { fuSalesDocument = 0, fuCustomer = 1, fuServiceOrder = 2 };

// Follow-ups of sales documents and customers, without a window.  A sales
// follow-up also marks its document as followed up (bit 32 of InOutFlags,
// the only writer of that bit).
namespace FollowUp {

constexpr int FollowedUpBit = 32;

// "非常满意" … "非常不满意".
const QStringList& ResultTexts();

// The customer fields the editor shows for reference, and what the save needs.
struct Subject
{
    int customerId = 0;          // the customer, or 0 (a document naming none)
    QString documentNumber;      // mode 0: the document's InOutNo
    QString code, name, phone, address, sex, notes;
    int customType = 0;          // 0: none
    int departId = 0;            // 0: none
    QDate birthday;              // null: none (or before 1901-01-02)
    QVariant points, balance;
};

// The record's subject: the customer (mode 1, or the document's customer),
// else the document's buyer data.  Throws QueryError; a missing record gives
// an empty subject.
Subject load(QSqlDatabase db, int recordId, TFollowUpKind mode);

// The history the editor lists, newest first: every follow-up of the customer
// (mode 1), or the sales follow-ups of the document (mode 0).
SqlCondition historyStatement(int recordId, TFollowUpKind mode);

// The three option groups: praise, complaints, suggestions (dictionary lists
// 16, 17, 18), entries trimmed in their order.  Throws QueryError.
struct OptionGroup
{
    QString header;
    QStringList entries;
};
QList<OptionGroup> optionGroups(QSqlDatabase db);

// One follow-up as the editor saves it.
struct Entry
{
    int recordId = 0;
    TFollowUpKind mode = fuCustomer;
    Subject subject;
    QString result;              // one of ResultTexts()
    QString notes;
    QStringList ticked[3];       // ticked options of each group, in list order
    QDate date;                  // null: the server's date and time
    QString operatorId;
};

struct SaveResult
{
    bool done = false;
    QString message;             // "请选择回访结果!", a note longer than its column
                                 // ("回访说明最多2000个字符！"), "保存成功!" or "保存失败,请重新操作!"
};

// Writes the row, for a sales follow-up the document's mark, and the log
// row, in one transaction: a failure leaves nothing behind.
SaveResult save(QSqlDatabase db, const Entry& entry);

} // namespace FollowUp

namespace FollowUp {

// The customer follow-up list "客户回访": customers by the customer
// conditions, and the customer follow-ups (kind 1) of customers that match
// them, within the follow-up dates.
struct ListFilter
{
    QString code, name, phone, address, sex, result, note;
    int customType = 0;          // 0: any
    int departId = 0;            // 0: any
    int status = 1;              // 0 "全部", 1 "正常", 2 "停用"
    QDate from, to;              // from <= HuifangDate < to + 1 day
};
SqlCondition customersStatement(const ListFilter& filter);
SqlCondition followUpsStatement(const ListFilter& filter);

} // namespace FollowUp
