#pragma once

#include "core/DocumentLine.h"
#include "core/DocumentStep.h"
#include "production/ProductionKinds.h"
#include "warehouse/StockDocument.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// MadeChangeStuff.ChangeFlag: what happened to an order's materials.
enum TMaterialMoveType : int {
    mmPrepare = 0,
    mmIssue = 1,
    mmUse = 2,
    mmReturn = 3,
};

// What one of the four material steps differs in.  Its texts follow from
// the step's word ("领料"): "保存领料", "请输入本次领料数量后保存..",
// "领料：", "生产领料成功!", "生产领料出错！", "领料生产单号：".
struct MaterialMoveTraits
{
    TMaterialMoveType kind = mmIssue;
    QString step;            // "领料"
    QString column;          // "LY": the total LYAmount, its person LYMan and date LYDate
    QString doneTitle;       // "已领数量": the total's column and pane
    QString openTitle;       // "未领数量": the open quantity's column and pane
    QString shortageTail;    // "已备料数量不足,不能保存！"; empty: no limit test
    int stockPoint = 0;      // parameter 43's value that makes this step move stock; 0: never
    TStockDocType document = sdMaterialIssue;
    bool showsHeld = false;  // the "剩余数量" column
    QString layoutKey;       // "DBGrid1_MadeLingLiaoKd"
    int right = 0;           // the menu right

    QString caption() const { return QStringLiteral("生产") + step; }
    QString quantityTitle() const { return QStringLiteral("本次") + step + QStringLiteral("数"); }
    QString saveCaption() const { return QStringLiteral("保存") + step; }
    QString emptyMessage() const { return QStringLiteral("请输入本次") + step + QStringLiteral("数量后保存.."); }
    QString successText() const { return caption() + QStringLiteral("成功!"); }
    QString failureText() const { return caption() + QStringLiteral("出错！"); }
    QString operationRemark(const QString& number) const
    {
        return step + QStringLiteral("生产单号：") + number;
    }
    // Whether a save under parameter 43 makes a stock document.
    bool movesStock(int stockPointParameter) const { return stockPoint != 0 && stockPoint == stockPointParameter; }
};

const MaterialMoveTraits& MaterialMoveTraitsOf(TMaterialMoveType kind);

// A quantity typed on one of the order's lines, with its 说明 as shown.
struct MaterialMoveEntry
{
    int recNum = 0;
    Decimal4 quantity;
    QString notes;
};

// The parameters a save follows and who makes it.
struct MaterialMoveSettings
{
    QString operatorId;
    int materialControl = 0;  // parameter 42: 1 limits a step by the earlier one's recorded totals
    int stockPoint = 0;       // parameter 43: which steps move stock
    // The operator's department scope over the alias d (a document names the
    // order's department only within it); empty: every department.
    QString departScope;
    static MaterialMoveSettings fromLogin();
};

// One material step on one order: its line query and its save.
class MaterialMovement
{
public:
    MaterialMovement(QSqlDatabase db, TMaterialMoveType kind, MaterialMoveSettings settings);

    const MaterialMoveTraits& traits() const { return m_traits; }

    // The order's lines (:key) in their order with the goods, the four
    // totals, the open quantity `CYAmount` (and the held `YuAmount`) by
    // parameter 42, `BCAmount` and `Moneys`.
    QString linesSql() const;

    // Saves the entries that are not 0, in one transaction: the order's
    // lines locked in their order, under parameter 42 = 1 the limit test
    // on the locked totals (the first short line refused by name), then
    // per line a movement row, the total raised with person and server
    // date and the order log entry, and the stock document when parameter
    // 43 selects the step (numbered, printed and approved by its save).
    // Quantities travel at four decimals.  The operation log row after the
    // commit.  Refused: nothing to save, a shortage, an order no longer
    // approved; failed: any database error (nothing written).
    StepOutcome save(int orderKey, const QList<MaterialMoveEntry>& entries);

private:
    QSqlDatabase m_db;
    const MaterialMoveTraits& m_traits;
    MaterialMoveSettings m_settings;
};
