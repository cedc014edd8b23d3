#pragma once

#include "widgets/QueryListForm.h"

// The panel of the stock level lists: goods code, name and model, catalog,
// a store in use (the operator's) and the goods state "CBState", which
// chooses the balances and adds no condition.
QList<FilterControl> StockLevelFilters();
// Their goods columns up to the store and its stock "WHNumber".
QList<GridColumn> StockLevelColumns();
