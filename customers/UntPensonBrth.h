#pragma once

#include "widgets/DueList.h"

// "员工生日": persons on duty whose birthday falls within parameter 12 days;
// "短信" sends them the staff message (kind 9).
class TFrmPensonBrth : public TFrmDueList
{
    Q_OBJECT
public:
    explicit TFrmPensonBrth(QWidget* parent = nullptr);
    SqlCondition statement(int days) const override;
};
