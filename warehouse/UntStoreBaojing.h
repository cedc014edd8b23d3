#pragma once

#include "warehouse/StockLevelLists.h"
#include "widgets/QueryListForm.h"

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
