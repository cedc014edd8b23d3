#pragma once

#include "core/RegisterBook.h"
#include "platform/decimal/ExactDecimal.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The equipment upkeep records: rows of Fixed_FuzhuInfo told apart by
// DanjuType, each naming one asset (FixID).  One descriptor per kind holds
// what its list and dialog differ in; the rules of a record's life (number,
// print, approval with its effect on the asset, delete) are the register
// family's (RegisterBook) over the kind's traits.  No widgets.
enum TEquipmentRecordType : int {
    erAccident = 0,
    erRepair = 1,
    erEnergy = 2,
    erInspection = 3,
    erLending = 4,
};
inline constexpr int EquipmentRecordKindCount = 5;

// A status-bar total of a list: "损失金额：" over DanPrice.
struct EquipmentTotalPane
{
    QString caption;
    QString column;
};

struct EquipmentRecordKind
{
    TEquipmentRecordType type = erAccident;
    QString listForm;         // "TFrmFixedWeixiu"
    QString listCaption;      // "设备维修保养"
    QString dialogCaption;    // "设备维修保养"
    QString module;           // the log rows' module ("设备能耗")
    QString gridName;         // layout key "DBGrid1_" + gridName
    QString exportTitle;
    QString templateName;     // the printed record
    int rightsBase = 0;       // the menu right; + 1 … + 5 add … approve
    int dictionaryList = 0;   // RanyouType's list; 0: none
    // 审核状态 and 打印状态 (accidents, repairs), else one 单据状态 combo.
    bool approvalAndPrintFilters = false;
    QStringList dateKinds;    // the list's date kinds by column, 制单日期 first
    QStringList dateColumns;
    QList<EquipmentTotalPane> totals;

    int series() const;
    int printKind() const;
    RegisterTraits traits() const;
    // The records of the kind joined to their asset, with the names a list
    // and a print show and the record's version, ending inside its WHERE
    // (alias a, the asset b).
    QString listSelect() const;
};

const EquipmentRecordKind& EquipmentRecordKindOf(TEquipmentRecordType type);

inline constexpr int RightEquipmentReturn = 911006;
inline const QString EquipmentReturnedText = QStringLiteral("该设备已归还，不能重复归还!");
inline const QString EquipmentOutOfScopeText = QStringLiteral("该设备不在您的数据范围内！");

// Money as the dialogs show what they derive: the plain number without
// trailing zeros, empty for zero.
QString EquipmentAmountText(const std::optional<ExactDecimal>& amount);
// 总费用: the sum of those fees whose text is an amount; none when none is.
std::optional<ExactDecimal> RepairTotal(const QStringList& fees);
// 能耗金额: price x quantity to four places, halves to even; none unless
// both are amounts.
std::optional<ExactDecimal> EnergyAmount(const QString& price, const QString& quantity);

// A stored record's approval and number, as its pictures are opened with
// (none: the record is gone).
struct EquipmentRecordStamp
{
    bool approved = false;
    QString number;
};
std::optional<EquipmentRecordStamp> ReadEquipmentRecordStamp(QSqlDatabase db, int key);

// A repair firm's address and its phones (mobile, then fixed, one line).
struct FirmContact
{
    QString address;
    QString phones;
};
std::optional<FirmContact> ReadFirmContact(QSqlDatabase db, int clientId);

// An asset as a record shows it: its code and its name with its model.
struct AssetLabel
{
    QString code;
    QString description;
};
std::optional<AssetLabel> ReadAssetLabel(QSqlDatabase db, int assetId);
