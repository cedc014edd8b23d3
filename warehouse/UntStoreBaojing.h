#pragma once

#include "widgets/QueryListForm.h"

// The panel of the stock level lists: goods code, name and model, catalog,
// a store in use (the operator's) and the goods state "CBState", which
// chooses the balances and adds no condition.
QList<FilterControl> StockLevelFilters();
// Their goods columns up to the store and its stock "WHNumber".
QList<GridColumn> StockLevelColumns();

// "库存报警": per goods item with a level and store in use, the stock that
// has reached the maximum or fallen to the minimum.
class TFrmStoreBaojing : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmStoreBaojing(QWidget* parent = nullptr);
    SqlCondition statement() const override;

protected:
    QString sumsText() const override;
};
