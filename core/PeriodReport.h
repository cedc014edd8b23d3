#pragma once

#include "core/FilterBuilder.h"

#include <QList>
#include <QString>
#include <QStringList>

// The periods a cross-tab report spreads its rows over.
enum class PeriodBucket { Day, Week, Month };

// The condition that a person column holds non-blank text.
QString NonBlankPerson(const QString& column);

// The bucket number of a date column as SQL: day of the month, month, or week
// of the year.  Week 1 holds 1 January and weeks begin on Sunday, the same on
// every server whatever its settings.
QString PeriodBucketSql(PeriodBucket bucket, const QString& dateColumn);
// How many bucket columns the report has: 31 days, 56 weeks, 12 months.
int PeriodBucketCount(PeriodBucket bucket);
// A bucket column's title: "1日", "1周", "1月".
QString PeriodBucketTitle(PeriodBucket bucket, int number);
// The label of a period row as SQL: "2020年3月" for day buckets, else "2020年".
QString PeriodLabelSql(PeriodBucket bucket, const QString& dateColumn);

// One report type: what the rows are grouped by and how a row is labelled.
struct PeriodGrouping
{
    QString caption;
    QString key;        // SQL over the source's aliases; rows with the same key form one row
    QString label;      // SQL of the row label with "%1" for the key; empty: the key is the label
    QStringList shares; // person columns sharing each line evenly (blank ones count none); key unused
    QString source;     // the rows this type reads, when not the spec's ("from … where …")

    // Rows per period (year and month for day buckets, else year).
    static PeriodGrouping period(PeriodBucket bucket, const QString& dateColumn);
    // Rows per key column, labelled by a name looked up with "%1" (documents
    // without the key form one row with an empty label).
    static PeriodGrouping keyed(const QString& caption, const QString& column, const QString& nameLookup);
    // Rows per person code (a blank code counts as none: one row, no label).
    static PeriodGrouping person(const QString& caption, const QString& column);
    // Rows per person where several persons share a line: each of the
    // non-blank columns gets an equal part of it; the total row counts the
    // line once and only lines with a person.
    static PeriodGrouping shared(const QString& caption, const QStringList& columns);
};

// One measure: the value a source row adds to its cells.
struct PeriodMeasure
{
    QString caption;
    QString value;       // SQL over the source's aliases; "1" counts rows
    bool money = false;  // shown at two places
    bool narrow = false; // bucket columns as narrow as a row count's (a quantity)
};

// What a period cross-tab report reads.  The statement is its group rows
// (PXID 0, GroupKey, label hj, SumDay and day1 … dayN) followed by the total
// row (PXID 1, "合计"), ordered by PXID and then the member's order.
struct PeriodReportSpec
{
    PeriodBucket bucket = PeriodBucket::Day;
    QString source;      // "from … where …", ending inside its WHERE clause
    QString dateColumn;  // what buckets and period labels read
    QList<PeriodGrouping> groupings;
    QList<PeriodMeasure> measures;
    QString orderBy = QStringLiteral("hj desc");  // after PXID
    // What the statement reads while no type or measure is chosen (清除条件
    // leaves both boxes empty): one group labelled "其他", this measure.
    int unchosenMeasure = 0;
};

// The report types a document report starts with: the period of
// `dateColumn`, then the header's partner (titled `partnerCaption`), store
// and department (alias a), each named by its master row.
QList<PeriodGrouping> DocumentHeaderGroupings(PeriodBucket bucket, const QString& dateColumn,
                                              const QString& partnerCaption);

// The one statement of a report type and a measure (indexes into the spec;
// −1: none chosen) with the filters bound at each place the source is read.
SqlCondition PeriodReportStatement(const PeriodReportSpec& spec, int grouping, int measure,
                                   const FilterBuilder& filters);
