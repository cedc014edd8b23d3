#pragma once

#include "core/FilterBuilder.h"
#include "core/PeriodReport.h"

#include <QList>
#include <QString>
#include <QStringList>

// A named column of a ranking's statement and its SQL.
struct RankingColumn
{
    QString field;
    QString sql;
};

// One thing a ranking groups by (a period, a store, a person, the goods):
// the group columns read from each source row, the columns carried along
// (the group's least value), the names looked up once per group row, and the
// fields a grid shows for it.
struct RankingDimension
{
    QList<RankingColumn> groups;   // SQL over the source's aliases ("%1": a sharing person column)
    QList<RankingColumn> carried;  // SQL over the source's aliases; min() per group
    QList<RankingColumn> names;    // SQL over the group row `g` ("g.<group field>")
    QStringList shown;             // the grid fields of this dimension
    // Person columns sharing each line evenly: the group column reads each in
    // turn, the values are divided by the number of non-blank ones (a line
    // without any stays whole under an empty person).
    QStringList shares;
    QString requirement;           // a condition of the program's own text on every source row

    // The period label of the document date: "2026年", "2026年3月" or
    // "2026年3月5日" (depth 1, 2 or 3), field DayData.
    static RankingDimension period(int depth, const QString& dateColumn);
    // A key column and its name (`lookup` with "%1" for the key).
    static RankingDimension keyed(const QString& nameField, const QString& column, const QString& lookup);
    // A person code (blank counting as none) named from the staff list.
    static RankingDimension person(const QString& nameField, const QString& column);
    // Persons sharing a line evenly (see `shares`).
    static RankingDimension shared(const QString& nameField, const QStringList& columns);
    // A text column as it is, trimmed; rows where it is blank are left out.
    static RankingDimension requiredText(const QString& field, const QString& column);
    // The goods of alias `alias`: catalog node, code, name, model, style and
    // unit (the factory code carried), fields MuluName and L<column>.
    static RankingDimension goods(const QString& alias);
};

// A ranking key: its caption and the dimensions its rows group by.  A key
// may read rows of its own (one per porter of a job, say): `source` then
// stands for the spec's, and `values` says what each of its rows adds, field
// by field; a field of the spec it leaves out adds 0.
struct RankingKey
{
    QString caption;
    QList<RankingDimension> dimensions;
    QString source{};
    QList<RankingColumn> values{};

    QStringList shownFields() const;
};

// The keys `singles`, then the goods alone ("商品"), then each single with
// the goods (its caption + "和商品"); every caption followed by `suffix`.
QList<RankingKey> RankingKeysWithGoods(const QList<RankingKey>& singles, const RankingDimension& goods,
                                       const QString& suffix = {});

// The period keys 年, 年月 and 日期 of `dateColumn`.
QList<RankingKey> RankingPeriodKeys(const QString& dateColumn);
// A key of a period report's type, its name in `nameField` (a type without
// a name lookup is its own name), reading the type's own rows if it has them.
RankingKey RankingKeyOf(const PeriodGrouping& grouping, const QString& caption, const QString& nameField);

// A measure rows are ranked by: its caption and the summed field, descending.
struct RankingMeasure
{
    QString caption;
    QString field;
};

// What a ranking reads: its source rows, keys, the values summed per group
// (divided among sharing persons), the figures worked out of the sums
// ("g.<field>"), and the measures.  The statement numbers the rows `mc` 1, 2,
// 3 … in the order of the measure, descending with empty sums last; equal
// sums keep the database's order, each row its own number.
struct RankingSpec
{
    QString source;               // "from … where …", ending inside its WHERE clause
    QList<RankingKey> keys;
    QList<RankingColumn> values;  // SQL per source row, summed
    QList<RankingColumn> derived; // SQL over the sums of a group row `g`
    QList<RankingMeasure> measures;
    // What the statement reads while no key or measure is chosen (清除条件
    // leaves both boxes empty).
    RankingKey unchosenKey;
    int unchosenMeasure = 0;
};

// A ranking of documents: the values summed (SumDan, SumAmount and
// SumMoneyes among them), the average price AvePrice of the sums and the
// measures 笔数, 数量 and 金额; a member appends its own.
RankingSpec DocumentRankingSpec(const QString& source, const QList<RankingKey>& keys,
                                const QList<RankingColumn>& values);

// The one statement of a key and a measure (indexes into the spec; −1: none
// chosen) with the filters bound at each place the source is read.
SqlCondition RankingStatement(const RankingSpec& spec, int key, int measure, const FilterBuilder& filters);
