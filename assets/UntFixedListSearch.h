#pragma once

#include "widgets/QueryListForm.h"

// "资产查询": assets of every category by the panel's conditions, with their
// state and disposal.
class TFrmFixedListSearch : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmFixedListSearch(QWidget* parent = nullptr);
    SqlCondition statement() const override;

protected:
    QString sumsText() const override { return {}; }
};
