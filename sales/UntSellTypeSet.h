#pragma once

#include "sales/SellSettingEdit.h"
#include "sales/SellSettingList.h"

// The four kinds of sales settings: their lists and dialogs state only what
// differs.

SellSettingEditSpec QuotePriceEditSpec();
SellSettingEditSpec PromotionEditSpec();
SellSettingEditSpec CommissionRateEditSpec();
SellSettingEditSpec SalesTargetEditSpec();

// "报价设置": a store partner's price per goods and date range.
class TFrmSellTypeSet : public TFrmSellSettingList
{
    Q_OBJECT
public:
    explicit TFrmSellTypeSet(QWidget* parent = nullptr);
};

// "促销活动": a store partner's discount and total quantity per goods or
// category and date range.
class TFrmSellTypeSet_CX : public TFrmSellSettingList
{
    Q_OBJECT
public:
    explicit TFrmSellTypeSet_CX(QWidget* parent = nullptr);
};

// "销售提成": a store partner's commission rate per goods or category.
class TFrmSellTypeSet_TC : public TFrmSellSettingList
{
    Q_OBJECT
public:
    explicit TFrmSellTypeSet_TC(QWidget* parent = nullptr);
};

// "销售任务": a salesperson's amount and quantity targets per date range.
class TFrmSellTypeSet_RW : public TFrmSellSettingList
{
    Q_OBJECT
public:
    explicit TFrmSellTypeSet_RW(QWidget* parent = nullptr);
};

class TFrmSellTypeSetEdit : public TFrmSellSettingEdit
{
    Q_OBJECT
public:
    explicit TFrmSellTypeSetEdit(QWidget* parent = nullptr) : TFrmSellSettingEdit(QuotePriceEditSpec(), parent) {}
};

class TFrmSellTypeSetEdit_CX : public TFrmSellSettingEdit
{
    Q_OBJECT
public:
    explicit TFrmSellTypeSetEdit_CX(QWidget* parent = nullptr) : TFrmSellSettingEdit(PromotionEditSpec(), parent) {}
};

class TFrmSellTypeSetEdit_TC : public TFrmSellSettingEdit
{
    Q_OBJECT
public:
    explicit TFrmSellTypeSetEdit_TC(QWidget* parent = nullptr)
        : TFrmSellSettingEdit(CommissionRateEditSpec(), parent)
    {
    }
};

class TFrmSellTypeSetEdit_RW : public TFrmSellSettingEdit
{
    Q_OBJECT
public:
    explicit TFrmSellTypeSetEdit_RW(QWidget* parent = nullptr) : TFrmSellSettingEdit(SalesTargetEditSpec(), parent) {}
};

// The dialogs, modal; setId 0 adds for the owner; `list` the opener's grid
// to browse (may be null).  True when a save succeeded.
bool EditQuotePrice(int clientId, int setId, DataGrid* list);
bool EditPromotion(int clientId, int setId, DataGrid* list);
bool EditCommissionRate(int clientId, int setId, DataGrid* list);
bool EditSalesTarget(const QString& sellMan, int setId, DataGrid* list);
