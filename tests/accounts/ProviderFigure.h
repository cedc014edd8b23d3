#pragma once

#include "tests/support/TestDatabase.h"

// One figure of a figure provider over June 2026 for one group, two places
// ("0.00" when the provider gives none).
inline QString ProviderFigure(TestSession& session, const QString& provider, const QString& grouping, int key,
                              const QString& name)
{
    return session.text(QStringLiteral("select coalesce(sum(Value), 0)::numeric(18,2)::text from %1(0, "
                                       "date '2026-06-01', date '2026-07-01', ?, -1) "
                                       "where GroupKey = ? and Figure = ?")
                            .arg(provider),
                        {grouping, key, name});
}
