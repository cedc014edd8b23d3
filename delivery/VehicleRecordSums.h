#pragma once

#include "delivery/VehicleRecordKinds.h"

#include <QList>
#include <QString>

// One column of a page of the upkeep statistics.
struct VehicleSumColumn
{
    QString field;
    QString title;
    int width = 80;
};

// One page of the statistics of an upkeep record kind: "select … where
// a.DanjuType = n" (the panel's conditions follow, over the records a), the
// grouping, joins and order after them, and the page's columns.  The records
// are grouped inside; the names of each group (department, person, type) are
// joined by their keys, the latest record of a group by one lateral look-up.
struct VehicleSumPage
{
    QString select;
    QString tail;
    QList<VehicleSumColumn> columns;
};

// Per vehicle (and fuel type): the vehicle's department and name.
VehicleSumPage VehicleSumFirstPage(TVehicleRecordType type);
// Per counterparty and type, or (internal use) per department and user.
VehicleSumPage VehicleSumSecondPage(TVehicleRecordType type, const QString& counterparty);
