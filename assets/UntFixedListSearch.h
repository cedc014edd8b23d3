#pragma once

#include "widgets/QueryListForm.h"

// The panel controls the asset queries share: 资产状态 (全部, 正常, 已减少;
// 全部 at first) and 折旧方式 (empty, then the four methods).
FilterControl AssetStateFilter();
FilterControl DepreciationMethodFilter();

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
