/*
 * Supplies the option groups offered for a service order's follow-up and the query text of its
 * past follow-ups.
 */
#include "service/ServiceFollowUps.h"

#include "core/StatementCache.h"

#include <QSqlQuery>

QList<ServiceFollowUpGroup> ServiceFollowUpGroups(const QSqlDatabase& db)
{
    QList<ServiceFollowUpGroup> groups = {{QStringLiteral("<好评选项>"), {}},
                                          {QStringLiteral("<差评选项>"), {}},
                                          {QStringLiteral("<服务建议>"), {}}};
    QSqlQuery* q = RunCached(db, QStringLiteral("select ItemID, SBValues from FixRepInfo_DaimaValue "
                                                "where ItemID in (5, 6, 7) order by ItemID, ItemRecnum"));
    // The groups are built before the read, so a failure still returns the three headers.
    if (!q)
        return groups;
    while (q->next())
        groups[q->value(0).toInt() - 5].entries << q->value(1).toString().trimmed();
    q->finish();
    return groups;
}

QString ServiceFollowUpHistorySql()
{
    // The left join keeps follow-ups whose person is not found; HfRecnum orders those of the same
    // date.
    return QStringLiteral("select b.HuifangDate, p.C_name as HuifangManName, b.HuifangEnd, b.HuifangNote1, "
                          "b.HuifangNote2, b.HuifangNote3, b.Notes, b.YewuHuifangResult from CustomInfo_Hf b "
                          "left join DepartPeson p on p.C_code = b.HuifangMan "
                          "where b.ZhuRecNum = ? and b.HuifangFlag = 2 order by b.HuifangDate desc, b.HfRecnum desc");
}
