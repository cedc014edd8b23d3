#pragma once

#include "core/SheetImport.h"

#include <QList>
#include <QString>

class SpreadsheetReader;

// The service code lists (faults, causes, handling plans, plan classes,
// overdue situations, follow-up options) and their entries: what the code
// table form stores and imports.
namespace ServiceCodes {

inline const QString LogModule = QStringLiteral("售后代码表设置");
inline const QString DuplicateText = QStringLiteral("类别编码重复,不能保存!");
inline const QString ChangedText = QStringLiteral("该单已被他人修改，请重新查询后再修改！");
inline const QString DeleteQuestion = QStringLiteral("是否确定删除?删除后无法恢复..");

// Column widths of FixRepInfo_DaimaValue.
inline constexpr int CodeLength = 20;
inline constexpr int ValueLength = 200;
inline constexpr int ModelLength = 500;
inline constexpr int NotesLength = 500;

struct CodeList
{
    int itemId = -1;
    QString name;
    int flags = 0;  // 1: with fee and hours; 2: without a product model
};
// Every list, by ItemID; empty with the error when the read fails.
QList<CodeList> lists(QString* error = nullptr);

// A list's entries as the code table shows them (ItemRecnum, SBcode,
// SBValues, pmxh, Wxfee, Gsfee, Notes), in the order stored.  Bound: the
// list's ItemID.
QString entriesSql();
// The entries a picker offers (SBcode, SBValues); bound: the list's ItemID.
// The picker appends its conditions (" and …") and its order.
QString entryChoiceSql();
// The products (SPType 1) whose models an entry or an order names, as the
// model picker offers them (GoodsCode, Changjia, GoodsName, GoodsNameMin,
// Model); the picker appends its conditions and its order.
QString productChoiceSql();

// The plan classes (the entries of code list 3) as the order forms offer
// them: ItemRecnum and the trimmed value, in code order; empty when the read
// fails.
struct PlanClass
{
    int recnum = 0;
    QString value;
};
QList<PlanClass> planClasses();

// One entry; the fee and hours are typed text (blank: none).
struct CodeEntry
{
    int recnum = 0;  // 0: not stored yet
    QString code;
    QString value;
    QString model;
    QString fee;
    QString hours;
    QString notes;
};

// The first fault of an entry before it is stored, or empty:
// "类别编码不能为空!", the list's name + "不能为空!", a fee or hours that is
// no figure.
QString check(const CodeList& list, const CodeEntry& entry);

struct Outcome
{
    bool ok = false;
    QString message;  // the refusal or failure
};

// Stores a new entry (recnum 0) into the list, or the entry over `read`, the
// entry as it was read, in one transaction: refused when another entry of
// the list has the code (DuplicateText, also when another workstation stored
// it at the same moment) or when the entry was changed or deleted since it
// was read (ChangedText).  Logs "增加"/"修改" + list name + ".编码:" + code.
// A new entry's recnum is set.
Outcome save(const CodeList& list, CodeEntry& entry, const CodeEntry& read = {});
// Deletes the entry and logs "删除" + list name + ".编码:" + code.
Outcome remove(const CodeList& list, const CodeEntry& entry);

// The import's fields with their columns found by the titles of the sheet's
// first row (编码, 名称, 商品型号, 售后收费, 服务工时, 说明); a title not
// found leaves its field unticked.
QList<ImportField> importFields(const SpreadsheetReader& sheet);
// Writes the rows below the titles into the list in one transaction; rows
// with a blank code or value, a code already in the list (or twice in the
// sheet) or a bad figure are listed with their sheet row and skipped.
ImportResult importSheet(const CodeList& list, const SpreadsheetReader& sheet);

} // namespace ServiceCodes
