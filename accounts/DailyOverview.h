#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

// The figures of the daily overview: the column of each edit, its caption
// and its tag (1 a count shown as it is, 100 an amount "%0.2f", empty at 0).
struct DailyOverviewField
{
    const char* column;
    const char* caption;
    int tag;
};
const QList<DailyOverviewField>& DailyOverviewFields();
// The eight reserved slots' edits (OntherNote1 … 8; tag 1) and their labels' columns (OntherCaption1 … 8).
inline constexpr int DailyOverviewReservedSlots = 8;

// The text an edit of the given tag shows for a value of the day's row;
// nothing for a column without a value.
QString DailyOverviewText(const QVariant& value, int tag);

namespace DailyOverview {
// The caption of the form and the template of its print.
inline const QString Caption = QStringLiteral("每日总揽");
// The day's one row (P_RepSearch_DaySum) as the operator's scope counts it;
// empty with `error` when the read failed.
QVariantMap read(QSqlDatabase db, const QDate& day, const QString& operatorId, QString* error = nullptr);
} // namespace DailyOverview
