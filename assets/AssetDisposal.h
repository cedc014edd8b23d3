#pragma once

#include "assets/AssetRegister.h"
#include "core/DocumentStep.h"
#include "core/ItemDisposal.h"

// Taking an asset out of use ("资产减少": bit 1 of FixFlag and the disposal
// columns of FixedListInfo) and back, and changing an asset in place
// ("资产变更": bit 2).  No widgets: the dialogs and the list call it.
namespace AssetDisposal {

inline const QString TemplateName = QStringLiteral("资产减少单");

// The asset register as a disposal kind: "资产编号不能为空!", "减少方式不能为空!";
// logs "资产减少信息 资产编号：" and "恢复资产减少 编号号："; print kind 17 by
// FixID with the record "资产减少单"; a save refuses an asset disposed
// meanwhile; the list's names by join, ordered by code and name.
const ItemDisposal::Kind& Kind();

// The states of use (dictionary list 28) in their order, as the list of
// reduced assets offers them to match.
QStringList UseStates(QSqlDatabase db);

} // namespace AssetDisposal

namespace AssetChange {

// The columns a change writes besides its stamps and bit 2, in this order.
const QStringList& ChangedColumns();

// An asset as the change dialog holds it: the values of ChangedColumns()
// and, for the checks only, YiZheMoneys and YiMonth (never written).
struct Record
{
    int id = 0;       // FixID; 0: none loaded
    QString code;     // FixCode as read
    QString version;  // as read
    QVariantMap values;
    QVariant value(const QString& column) const { return values.value(column); }
};

// The first failing check in the dialog's order: the code box empty; an
// asset not loaded or not the one the code box names
// ("请重新输入，你输入的信息不存在.."); no department; the amount below the
// depreciated amount; the months below the months depreciated; a residual
// rate above 100.
std::optional<Assets::Refusal> check(const Record& r, const QString& typedCode);

// Writes the changed columns, ChangeMan/ChangeDate and bit 2 and logs
// "资产变更 资产编号：" + code, in one transaction, on the asset locked and
// still in use.  Refused when it changed since read (or was disposed);
// failed: "保存失败,请重新操作!".
StepOutcome save(QSqlDatabase db, Record& r, const QString& operatorId);

} // namespace AssetChange
