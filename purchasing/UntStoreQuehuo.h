#pragma once

#include "widgets/QueryListForm.h"

// "缺货分析": goods with a minimum stock against their stock, per store
// ("按各库房算" ticked or a store chosen) or over every store of the
// operator's scope ("所有库房"); 缺货数 = minimum − stock.
class TFrmStoreQuehuo : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmStoreQuehuo(QWidget* parent = nullptr);
    SqlCondition statement() const override;

protected:
    QString sumsText() const override;
};
