#pragma once

#include "core/CatalogTree.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

// The kinds of sales settings rows (`SellTypeSet.SetClassID`).
enum TSellSetClass { scQuotePrice = 0, scPromotion = 1, scCommissionRate = 2, scSalesTarget = 3 };

// One sales settings row as the edit dialogs keep it.  The owner is a store
// partner (`clientId`, classes 0 to 2) or a salesperson (`sellMan`, class 3).
struct SellSetting
{
    int setId = 0;
    QString version;    // the row's version as read (RecordVersion.h); empty: not compared
    int setClass = scQuotePrice;
    int clientId = 0;
    QString sellMan;
    int goodsCode = 0;  // 0: none (NULL)
    int muluId = 0;     // 0: none (NULL)
    QVariant setValue;  // numeric text or NULL
    QVariant setNumber; // numeric text or NULL
    QDate beginDate;    // invalid: NULL
    QDate endDate;
    QString notes;
};

// A row read back with the texts its dialog shows.
struct SellSettingRead
{
    SellSetting setting;
    QString goodsText;  // "number,name,model"; empty without goods
    QString muluName;
};

// The tree a settings list chooses its owners from: folder nodes (partner
// types or departments) and the owners filed under them as leaves.
struct SellOwnerLeaf
{
    int nodeId = 0;
    QVariant owner;  // ClientID (int) or the person code (text)
    QString text;
};
struct SellOwnerTree
{
    QList<CatalogNode> nodes;
    QList<SellOwnerLeaf> leaves;  // in display order
};

// The rules of the sales settings, callable without a window.  Every value
// is bound.
namespace SellSettings {

// Whether a class belongs to salespersons (a department tree) rather than to
// store partners (a partner-type tree).
inline bool ownedByPerson(int setClass) { return setClass == scSalesTarget; }

// The tree of a class: partner types with their store partners, or
// departments with their persons on duty.  False with the error.
bool loadOwnerTree(QSqlDatabase db, int setClass, SellOwnerTree* tree, QSqlError* error);
// The statement that reads the tree's leaves (nothing to bind): owner, name, node.
QString ownerLeavesStatement(int setClass);

// The list of one owner's rows of a class; one value to bind, the owner.
QString listStatement(int setClass);

// Reads one row; false when it is gone or the read failed.
bool read(QSqlDatabase db, int setId, SellSettingRead* row);

// Changed: the row was saved elsewhere since `setting.version` was read.
enum class SaveOutcome { Saved, Duplicate, Missing, Changed, Failed };
// Adds (setId 0; `InputMan` = inputMan, setId set to the new key) or
// modifies the row in one transaction; the setting gets the version the
// save left.  A quotation is refused as a
// duplicate when another quotation of the same partner and goods exists,
// whatever its dates.
SaveOutcome save(QSqlDatabase db, SellSetting& setting, const QString& inputMan, QSqlError* error = nullptr);

// Deletes the rows by key in one transaction; all or none.
bool remove(QSqlDatabase db, const QList<int>& setIds, QSqlError* error = nullptr);

// Copies the source owner's rows of a class to the target owner, leaving out
// what the target has already: the same goods (quotations), the same goods
// or category (promotions, commission rates), a target with the same dates
// and figures (sales targets).  Nothing when source and target are one.
// The number of rows copied, or -1 with the error.
int paste(QSqlDatabase db, int setClass, const QVariant& source, const QVariant& target, QSqlError* error = nullptr);

} // namespace SellSettings
