#pragma once

#include "widgets/MovementQuery.h"

// Makes `spec` a movement query over the stock documents: its rows
// (StockMovements::statement, restricted by `kindCondition`, program text
// such as " and a.InOutType in (…) "), modify in the kind's entry form,
// the document viewer and the counted privileged print.  Warehouse's
// "出入查询" and the movement queries of other subsystems are made so.
void BindStockMovements(MovementQuerySpec& spec, const QString& kindCondition = {});
