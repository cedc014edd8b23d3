/*
 * Lists, adds, changes and deletes the tracking entries of one order and one kind, both fixed when
 * the object is made. `save` and `remove` only choose the statement and its values; `writeWithLog`
 * runs it together with an operation-log row in one transaction. For a change it first locks the
 * entry and compares its version with the one `list` loaded, so the caller has to hand back the
 * entry as it was shown.
 */
#include "production/OrderTrackingLog.h"

#include "core/Common.h"
#include "core/QueryServices.h"
#include "core/Transaction.h"
#include "widgets/GridModel.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString kModule = QStringLiteral("信息跟踪");
}

OrderTrackingLog::OrderTrackingLog(QSqlDatabase db, int orderId, QString orderNumber, int kind, QString operatorId)
    : m_db(std::move(db)), m_orderId(orderId), m_orderNumber(std::move(orderNumber)), m_kind(kind),
      m_operatorId(std::move(operatorId))
{
}

bool OrderTrackingLog::list(GridModel& rows, QString* message) const
{
    QSqlError error;
    // The name comes from a subselect limited to one row, so an entry is listed once even if
    // several people share a code, and still appears, without a name, if nobody has it. The values
    // are bound by position: order, then kind.
    if (LoadGridRows(rows, m_db,
                  QStringLiteral("select a.*, (select x.C_name from DepartPeson x where x.C_code = a.InputMan limit 1) "
                                 "as ZdManName, ")
                      + RowVersionColumn(QStringLiteral("a"))
                      + QStringLiteral(" from MadeInfo_Log a where a.ScRecNum = ? and a.SFlag = ? order by a.RecNum"),
                  {m_orderId, m_kind}, &error))
        return true;
    if (message)
        *message = error.text();
    return false;
}

bool OrderTrackingLog::save(const ShownRecord& entry, const QString& type, const QString& content, QString* message)
{
    // Blanks alone count as empty. With both missing, the message asks for the type first. The
    // trimming is for this test; the texts are stored as passed in.
    if (type.trimmed().isEmpty() || content.trimmed().isEmpty()) {
        if (message)
            *message = type.trimmed().isEmpty() ? QStringLiteral("请选择跟踪类型！") : QStringLiteral("请输入具体内容！");
        return false;
    }
    // The server's clock stamps the change; the first save's InputDate stays.
    if (entry.key == 0)
        return writeWithLog(QStringLiteral("insert into MadeInfo_Log (ScRecNum, GenTite, LogNote, InputMan, PcName, "
                                           "EndEditDate, SFlag) values (?, ?, ?, ?, ?, localtimestamp, ?)"),
                            {m_orderId, type, content, m_operatorId, GetTerminalName(), m_kind},
                            QStringLiteral("添加"), message);
    // The order is part of the condition, so a key belonging to another order changes nothing.
    // Passing the entry on is what turns on the version check.
    return writeWithLog(QStringLiteral("update MadeInfo_Log set GenTite = ?, LogNote = ?, InputMan = ?, PcName = ?, "
                                       "EndEditDate = localtimestamp, SFlag = ? where ScRecNum = ? and RecNum = ?"),
                        {type, content, m_operatorId, GetTerminalName(), m_kind, m_orderId, entry.key},
                        QStringLiteral("修改"), message, &entry);
}

bool OrderTrackingLog::remove(int recNum, QString* message)
{
    // No shown entry is passed, so a delete goes by order and key without comparing versions.
    return writeWithLog(QStringLiteral("delete from MadeInfo_Log where ScRecNum = ? and RecNum = ?"),
                        {m_orderId, recNum}, QStringLiteral("删除"), message);
}

bool OrderTrackingLog::writeWithLog(const QString& sql, const QVariantList& values, const QString& action,
                                    QString* message, const ShownRecord* shown)
{
    QSqlError failure;
    // Kept outside the body because a stale entry is no database error: it tells the two causes of
    // a failed transaction apart afterwards.
    bool changed = false;
    const bool done = RunInTransaction(
        m_db,
        [&](QSqlError& error) {
            // The lock is taken inside the transaction that writes, so nobody can change the entry
            // between the comparison and the update.
            if (shown) {
                LockedVersion row;
                // False here means the lock statement itself failed; a missing row is reported
                // through `row.found`.
                if (!LockRowVersion(m_db, QStringLiteral("MadeInfo_Log"),
                                    QStringLiteral("ScRecNum = :order and RecNum = :key"),
                                    {{QStringLiteral(":order"), m_orderId}, {QStringLiteral(":key"), shown->key}}, row,
                                    error))
                    return false;
                // one deleted meanwhile is as stale as one changed
                changed = !row.found || row.changedSince(shown->version);
                if (changed)
                    return false;
            }
            QSqlQuery query(m_db);
            // The log row is tried only after the entry was written, and if it fails the body
            // returns false, which undoes the entry as well.
            return ExecBound(query, sql, values, error)
                && ExecBound(query,
                             QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                            "values (?, ?, ?, '')"),
                             {m_operatorId.trimmed(), kModule, action + QStringLiteral("信息跟踪单号：") + m_orderNumber},
                             error);
        },
        &failure);
    if (!done && message)
        *message = changed ? RecordChangedText : failure.text();
    return done;
}
