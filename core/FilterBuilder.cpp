/*
 * Collects SQL fragments with their bound values and joins them into whole statements. Each member
 * that adds a condition ends in add(), which drops empty text, and returns the builder for
 * chaining. The output members differ in where the conditions land: after the text, at tokens
 * inside it, on separate lines, or around a subquery. Since the placeholders are positional, text
 * and values have to be joined in the same order throughout.
 */
#include "core/FilterBuilder.h"

#include "core/DataModule.h"
#include "core/SqlBinding.h"

namespace {
const QString And = QStringLiteral(" and ");

void appendTo(SqlCondition& to, const SqlCondition& part)
{
    // Text and values grow together, so that the nth "?" still meets the nth value.
    to.sql += part.sql;
    to.values += part.values;
}
} // namespace

QStringList ApprovalStateFragments()
{
    // choice() picks by position, so the order counts: 1 gives the bit clear, 2 the bit set. In
    // PostgreSQL & binds tighter than =, so the test needs no parentheses.
    return {QStringLiteral(" and a.InOutFlags & 4 = 0 "), QStringLiteral(" and a.InOutFlags & 4 = 4 ")};
}

QStringList PrintStateFragments()
{
    return {QStringLiteral(" and a.InOutFlags & 2 = 0 "), QStringLiteral(" and a.InOutFlags & 2 = 2 ")};
}

FilterBuilder::FilterBuilder(const QString& kindCondition)
{
    if (!kindCondition.isEmpty())
        add(kindCondition);
}

FilterBuilder& FilterBuilder::add(const QString& sql, const QVariantList& values)
{
    if (!sql.isEmpty())
        m_parts << SqlCondition{sql, values};
    return *this;
}

FilterBuilder& FilterBuilder::dateRange(const QString& column, const QDate& from, const QDate& to)
{
    // Dates travel as the short date text; the server compares them with the column's type.
    return add(And + column + QStringLiteral(" >= ? and ") + column + QStringLiteral(" < ?"),
               {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)});
}

FilterBuilder& FilterBuilder::dueWithin(const QString& column, int days)
{
    // With days 0 the bound is tomorrow, which takes in today and everything overdue. The cast
    // gives the placeholder the integer type that adding to a date needs.
    return add(And + column + QStringLiteral(" < current_date + cast(? as integer) + 1 "), {days});
}

FilterBuilder& FilterBuilder::id(const QString& column, int id)
{
    if (id > 0)
        add(And + column + QStringLiteral(" = ? "), {id});
    return *this;
}

FilterBuilder& FilterBuilder::contains(const QString& column, const QString& text)
{
    const SqlCondition c = ContainsCondition({column}, text);
    if (!c.isEmpty())
        add(And + c.sql + QLatin1Char(' '), c.values);
    return *this;
}

FilterBuilder& FilterBuilder::equals(const QString& column, const QString& text)
{
    const QString value = TypedText(text);
    if (!value.isEmpty())
        add(And + column + QStringLiteral(" = ? "), {value});
    return *this;
}

FilterBuilder& FilterBuilder::catalogNode(const QString& column, int node)
{
    // The commas around the number keep ids apart: node 12 searches for ",12,", which ",112," does
    // not match. The second test finds the node itself whether or not its own path names it.
    if (node > 0)
        add(And + column + QStringLiteral(" in (select MuluID from GoodsMulu where Paths like ? or MuluID = ?)"),
            {QStringLiteral("%,%1,%").arg(node), node});
    return *this;
}

FilterBuilder& FilterBuilder::choice(int position, const QStringList& fragments)
{
    // Position 1 takes fragments.at(0); the upper bound keeps a combo with more items than
    // fragments from reading past the list.
    if (position > 0 && position <= fragments.size())
        add(fragments.at(position - 1));
    return *this;
}

FilterBuilder& FilterBuilder::kindOf(const QString& column, int position, const QList<int>& kinds)
{
    if (position > 0 && position <= kinds.size())
        add(And + column + QStringLiteral(" = ? "), {kinds.at(position - 1)});
    return *this;
}

FilterBuilder& FilterBuilder::person(const QString& column, const QString& code)
{
    if (!code.isEmpty())
        add(And + column + QStringLiteral(" = ?"), {code});
    return *this;
}

FilterBuilder& FilterBuilder::salesman(const QString& alias, const QString& code)
{
    // The code is bound twice because each "?" takes a value of its own.
    if (!code.isEmpty())
        add(QStringLiteral(" and (%1.SellMan = ? or %1.SellMan2 = ?)").arg(alias), {code, code});
    return *this;
}

FilterBuilder& FilterBuilder::departScope(const QString& alias)
{
    return add(DepartScopeCondition(alias));
}

FilterBuilder& FilterBuilder::storeScope(const QString& alias)
{
    return add(StoreScopeCondition(alias));
}

FilterBuilder& FilterBuilder::partnerScope(PartnerKinds kinds, const QString& alias)
{
    return add(PartnerScopeCondition(kinds, alias));
}

FilterBuilder& FilterBuilder::goodsScope(const QString& alias)
{
    return add(GoodsScopeCondition(alias));
}

FilterBuilder& FilterBuilder::ownDocuments(const QString& column)
{
    // with no one logged in no document is anyone's own: nothing listed
    if (!DM_data)
        return add(ScopeCondition({}));
    if (DM_data->RightOwnOnly)
        add(And + column + QStringLiteral(" = ?"), {DM_data->LoginUserID});
    return *this;
}

SqlCondition FilterBuilder::conditions() const
{
    SqlCondition all;
    for (const SqlCondition& part : m_parts)
        appendTo(all, part);
    return all;
}

SqlCondition FilterBuilder::appended(const QString& designText, const QString& orderBy) const
{
    // Nothing is put between the three parts, so orderBy has to bring its own leading space or
    // line break.
    SqlCondition s = conditions();
    s.sql = designText + s.sql + orderBy;
    return s;
}

SqlCondition FilterBuilder::placeholder(const QString& designText, const QString& goodsState) const
{
    static const QString StateToken = QStringLiteral("@GoodsState");
    static const QString ConditionsToken = QStringLiteral("%s");
    const SqlCondition where = conditions();
    // no state chosen is the empty text, never NULL
    const QVariant state = goodsState.isEmpty() ? QStringLiteral("") : goodsState.trimmed();
    SqlCondition s;
    // Walk the design text so that the values stay in the order of their places.
    qsizetype at = 0;
    while (at < designText.size()) {
        const qsizetype stateAt = designText.indexOf(StateToken, at);
        const qsizetype condAt = designText.indexOf(ConditionsToken, at);
        if (stateAt < 0 && condAt < 0)
            break;
        // The nearer token is handled first. For "State = @GoodsState %s" with one condition bound
        // to 7 the values come out as state, then 7, matching the order of the "?" marks.
        if (condAt < 0 || (stateAt >= 0 && stateAt < condAt)) {
            s.sql += designText.mid(at, stateAt - at) + QStringLiteral("cast(? as varchar(18))");
            s.values << state;
            at = stateAt + StateToken.size();
        } else {
            s.sql += designText.mid(at, condAt - at);
            // Each "%s" receives a full copy of the conditions, values included, so a design text
            // with two of them binds every value twice.
            appendTo(s, where);
            at = condAt + ConditionsToken.size();
        }
    }
    // The rest after the last token; a text without tokens passes through unchanged.
    s.sql += designText.mid(at);
    return s;
}

SqlCondition FilterBuilder::statementLines(const QString& baseSelect, const QString& orderBy) const
{
    SqlCondition s{baseSelect, {}};
    for (const SqlCondition& part : m_parts) {
        // Only line breaks separate the fragments, so baseSelect must already end inside a WHERE
        // clause for their leading " and " to fit.
        s.sql += QLatin1Char('\n');
        appendTo(s, part);
    }
    if (!orderBy.isEmpty())
        s.sql += QLatin1Char('\n') + orderBy;
    return s;
}

SqlCondition FilterBuilder::wrapped(const QString& outerSelect, const SqlCondition& inner, const FilterBuilder& outer,
                                    const QString& orderBy)
{
    SqlCondition s{outerSelect + QStringLiteral(" from (\n"), {}};
    // The inner statement's values go in before the outer ones, as its placeholders stand first in
    // the text. The outer conditions can name only columns the inner SELECT returns, through the
    // alias aa.
    appendTo(s, inner);
    s.sql += QStringLiteral("\n) aa where 1 = 1 ");
    appendTo(s, outer.conditions());
    s.sql += orderBy;
    return s;
}
