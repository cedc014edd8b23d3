#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// A piece of a WHERE clause with positional placeholders ("?") and the values
// to bind to them, in order.  The text is the program's own; typed text only
// ever travels in `values`.
struct SqlCondition
{
    QString sql;
    QVariantList values;

    bool isEmpty() const { return sql.isEmpty(); }
};

// A picker's list in pieces, as its service declares it: "select … where
// 1 = 1", the lines after it (each " and …"), the values bound to their
// "?" in order, and " order by …".  The picker adds the typed search.
struct PickerList
{
    QString select;
    QStringList conditions;
    QVariantList values;
    QString orderBy;
};

// The text with the LIKE wildcards and the escape character escaped
// ("50%_a\b" -> "50\%\_a\\b"), so that it matches only itself.
QString EscapeLikeText(const QString& text);
// "%" + escaped text + "%": the pattern of a contains-search.
QString ContainsPattern(const QString& text);
// "((c1)::text ILIKE ? or (c2)::text ILIKE ? …)" with the contains-pattern of the typed
// text (TypedText: control characters dropped, trimmed) bound once per
// column: the one way every search of the program matches typed text (letter
// case ignored).  Empty for a blank text, so that callers append nothing.
SqlCondition ContainsCondition(const QStringList& columns, const QString& text);

// The statement of a function call with one bound value per argument.
SqlCondition ProcedureCall(const QString& function, const QVariantList& arguments);
