#pragma once

#include "widgets/DueList.h"

// "客户生日": active customers whose birthday falls within parameter 12 days;
// "短信" sends them the customer mass message (kind 6).
class TFrmCustomBrth : public TFrmDueList
{
    Q_OBJECT
public:
    explicit TFrmCustomBrth(QWidget* parent = nullptr);
    SqlCondition statement(int days) const override;
};
