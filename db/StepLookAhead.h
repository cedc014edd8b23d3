#pragma once

#include <QList>
#include <QString>

// What an upgrade looks for before it applies a step that can fail on a
// company's own rows (a unique index or constraint over rows already there,
// a type change, a NOT NULL): a statement that lists those rows, one line
// each, in words a user can act on.  SchemaTool runs the look-aheads of
// every step it is about to apply before it applies any, and refuses with
// their lines when one finds rows, so a company is never left half-upgraded
// by its own data.  A new company, no step applied, has no rows to look at:
// none runs there.
//
// A look-ahead reads the company as it is before the upgrade: a table or
// column that a step still to come creates holds no rows yet, so a
// statement that names one finds nothing.
struct StepLookAhead
{
    QString step;      // the step's id, "<subsystem>/<file name>"
    QString headline;  // what the user is to do, written before the lines
    QString query;     // one text column, one row per finding
};

// Every look-ahead, in step order.
const QList<StepLookAhead>& StepLookAheads();
