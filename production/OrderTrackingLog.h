#pragma once

#include "core/RecordVersion.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class GridModel;

// The user's own tracking entries of one order (MadeInfo_Log rows of one
// SFlag kind): the rules a test runs without the dialog.  Each save or delete
// writes the entry and its operation-log row in one transaction, so a failed
// write leaves neither.  A change of an entry another workstation changed or
// deleted since it was listed is refused with RecordChangedText.
class OrderTrackingLog
{
public:
    OrderTrackingLog(QSqlDatabase db, int orderId, QString orderNumber, int kind, QString operatorId);

    // Loads the entries with their maker's name (`ZdManName`) and version
    // (`RowVersion`) into `rows` (emptied on a failure).
    bool list(GridModel& rows, QString* message) const;
    // Refusal text ("请选择跟踪类型！", "请输入具体内容！", RecordChangedText) or a
    // database error in `message`; key 0 adds an entry.
    bool save(const ShownRecord& entry, const QString& type, const QString& content, QString* message);
    bool remove(int recNum, QString* message);

private:
    // `shown`: the entry as listed, locked and compared first (none: a new one).
    bool writeWithLog(const QString& sql, const QVariantList& values, const QString& action, QString* message,
                      const ShownRecord* shown = nullptr);

    QSqlDatabase m_db;
    int m_orderId;
    QString m_orderNumber;
    int m_kind;
    QString m_operatorId;
};
