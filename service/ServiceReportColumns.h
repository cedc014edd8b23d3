#pragma once

#include "widgets/GridLayout.h"

#include <initializer_list>
#include <utility>

// Grid columns of one width from (field, title) pairs, as the service
// reports declare them.
inline QList<GridColumn> ServiceReportColumns(std::initializer_list<std::pair<const char*, const char*>> fields,
                                              int width)
{
    QList<GridColumn> list;
    for (const auto& [field, title] : fields)
        list << GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width};
    return list;
}
