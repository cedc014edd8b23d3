#pragma once

#include <QSqlDatabase>
#include <QString>

// The two lists of CustomInfo_Type (TCustomTypeKind).
enum TCustomTypeKind : int { ckCustomerType = 0, ckGift = 1 };

// One customer type or gift as the form edits it; the numbers as typed.
struct CustomTypeRecord
{
    int id = 0;             // CustomType; 0 for a new row
    QString name;           // TypeName
    QString discount;       // TypeDis: default discount, or a gift's value
    QString points;         // TypeJifen: points per yuan, or a gift's points
    QString note;           // TypeNote
    QString version;        // the row's version as listed (RecordVersion.h); empty: not compared
};

// The saving rules of the customer types and gifts, callable without a window.
namespace CustomTypes {

// The rows of one list (the flag bound as its one value) in CustomType order,
// each with its version (RowVersion).
QString listStatement();

// The labels of the name and points edits in one list ("类型名称",
// "积分/消费1元"; "赠品名称", "需要积分").
QString nameLabel(int flag);
QString pointsLabel(int flag);

// Which edit a check refers to.
enum class Field { None, Name, Points };
struct Problem
{
    QString message;
    Field field = Field::None;
    bool isEmpty() const { return message.isEmpty(); }
};

// The first check the record fails: the trimmed name empty, a gift's points
// empty, the name held by another row of the same list.
Problem check(QSqlDatabase db, int flag, const CustomTypeRecord& record);

// Checks and writes the row in one transaction (a new row's id is set); a
// row saved elsewhere since `record.version` was listed is refused with
// RecordChangedText, under the row's lock.  An
// empty discount is stored as 1 for a customer type and NULL for a gift, empty
// points as 0.  Empty problem on success.
Problem save(QSqlDatabase db, int flag, CustomTypeRecord& record);

// Deletes a row; a customer type that customers still have is refused with a
// message and nothing is deleted.  Empty on success.
QString remove(QSqlDatabase db, int id);

} // namespace CustomTypes
