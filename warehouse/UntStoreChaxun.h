#pragma once

#include "widgets/QueryListForm.h"

// "库房查询": every goods item with every store in use, the three states'
// quantity, average price and value.
class TFrmStoreChaxun : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmStoreChaxun(QWidget* parent = nullptr);
    SqlCondition statement() const override;

protected:
    QString sumsText() const override;
};
