#pragma once

#include "core/RegisterBook.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The upkeep records of the vehicles: rows of CarFuzhuInfo told apart by
// DanjuType.  One descriptor per kind holds what its dialog, list and
// statistics differ in; the rules of a record's life (number, print,
// approval, delete) are the register family's (RegisterBook) over the
// kind's traits.  No widgets.
enum TVehicleRecordType : int {
    vrInternalUse = 0,
    vrInspection = 1,
    vrInsurance = 2,
    vrMaintenance = 3,
    vrRefuel = 4,
    vrViolation = 5,
    vrAccident = 6,
};
inline constexpr int VehicleRecordKindCount = 7;

// How a kind's dialog computes DanMoney as the user types.
enum class VehicleRecordTotal {
    None,
    SumOfPrices,     // DanPrice + DanPrice2 + DanPrice3 + DanPrice4
    PriceByQuantity, // DanPrice × DanNumber, may be overwritten
};

// The list's state filter.
enum class VehicleRecordStateFilter {
    ApprovalAndPrint,  // 审核状态 and 打印状态
    States,            // one 单据状态 combo (refuelling)
    StatesAndReturn,   // 单据状态 with 未还车 and 已还车 (internal use)
};

// A status-bar total of the list: "油费：" over DanPrice.
struct VehicleRecordTotalPane
{
    QString caption;
    QString column;
};

// How a field of a kind's dialog takes its input.
enum class VehicleFieldInput {
    Text,          // a line edit at the column's length
    Counterparty,  // partner names of the kind's counterparty kind, typing allowed
    Insurer,       // partner names of the insurer kind (the accident's DanjuName6)
    Dictionary,    // an entry of the kind's dictionary list; its ValueOrder is stored
    Person,        // a person; the code is stored, NULL when none is chosen
    Date,          // a date picker
    OptionalDate,  // a date box that may stay empty
    DateTime,      // a date-and-time box ("yyyy-mm-dd hh:nn")
    Amount,        // an amount box; NULL when it holds no amount
    Total,         // the computed DanMoney (read-only for a sum)
};

// One field of a kind's dialog, in the dialog's order, and one of its
// checks in order: a field left blank is refused with the message.
struct VehicleRecordField
{
    QString column;
    QString caption;
    VehicleFieldInput input = VehicleFieldInput::Text;
};
struct VehicleRecordCheck
{
    QString column;
    QString message;
};

struct VehicleRecordKind
{
    TVehicleRecordType type = vrInternalUse;
    QString caption;               // "维修保养"
    QString listForm;              // "TFrmCarBaoYang"
    QString editForm;              // "TFrmCarBaoYangEdit"
    QString gridName;              // layout key "DBGrid1_" + gridName
    QString exportTitle;           // "维修保养表"
    int dictionaryList = 0;        // RanyouType's dictionary list; 0: none
    int counterpartyKind = -1;     // ClientInfo.LeixingFlag of DanLianxiName; -1: none
    int insurerKind = -1;          // of DanjuName6 (accidents); -1: none
    VehicleRecordTotal total = VehicleRecordTotal::None;
    int endDaysAfterEntry = -1;    // EndDate preset: entry date + n days; -1: none
    bool datesFromEntry = false;   // BeginDate and NextDate preset to the entry date (internal use)
    bool pictures = false;         // accident pictures (ImgDataInfo Flag 1)
    QList<VehicleRecordTotalPane> totals;
    // The list's date kinds (制单日期 first) by column, and the default one.
    QStringList dateKinds;
    QStringList dateColumns;
    int defaultDateKind = 0;
    VehicleRecordStateFilter stateFilter = VehicleRecordStateFilter::ApprovalAndPrint;
    // The statistics' second page: grouped by counterparty and type, by
    // department and user, or none.
    QString statisticsPage;
    // The dialog: its fields and checks (the 经办人 and department checks
    // follow them), the department's caption and whether a new record
    // preselects the operator's department.
    QList<VehicleRecordField> fields;
    QList<VehicleRecordCheck> checks;
    QString departCaption = QStringLiteral("部    门");
    QString departMissing = QStringLiteral("请选择部门!");
    bool presetsDepart = true;
    // The refusal of a typed dictionary text that is no entry of the list.
    QString dictionaryNotListed;

    bool hasField(const QString& column) const;
    // A column's caption as lists and statistics title it: the dialog's
    // caption without its spacing ("单据编号" and "备注" for the common ones).
    QString fieldCaption(const QString& column) const;

    // The register's rules: table, kind, number and series, print kind and
    // template, rights, state bits, approval and delete effects.
    RegisterTraits traits() const;
    // The records of the kind with the names a list and a print show, ending
    // inside its WHERE (alias a).
    QString listSelect() const;
};

// The kinds, by DanjuType.
const VehicleRecordKind& VehicleRecordKindOf(TVehicleRecordType type);
const QList<VehicleRecordKind>& VehicleRecordKinds();

// The dialog's computed amounts, as text: the sum of the fees that are
// amounts (the others left out), and price × quantity rounded to four places
// when both are amounts; empty when the figure is 0.
QString VehicleFeeTotalText(const QStringList& fees);
QString VehicleProductText(const QString& price, const QString& quantity);
// A counterparty's address and phones ("MobilePhone TelePhone", trimmed)
// by its name; false when no partner has the name.
bool VehicleCounterpartyContact(QSqlDatabase db, const QString& name, QString* address, QString* phone);

// Whether the stored record is approved now (DanjuFlag bit 2); false when
// it is gone or the read failed.
bool VehicleRecordApproved(QSqlDatabase db, int key);

// The approval's refusal of a record not printed yet.
inline const QString VehicleRecordNotPrintedText = QStringLiteral("该单未打印!");
// The refusal of a record whose plate names a vehicle outside the
// operator's scope (one the plate's picker does not offer): its save and
// approval write nothing, the vehicle stays as it was.
inline const QString VehicleOutOfScopeText = QStringLiteral("该车辆不在您的数据范围内！");
