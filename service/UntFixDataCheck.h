#pragma once

#include "warehouse/DocumentWorkList.h"

// "安装审批": the printed sales documents and returns that ask for
// installation and await its approval (parameter 48: 0 nothing, 2 only
// those whose dispatch was cancelled); "安装批准" approves the marked ones.
class TFrmFixDataCheck : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    explicit TFrmFixDataCheck(QWidget* parent = nullptr);

public slots:
    void BtnUpdateClick();

protected:
    void memberConditions(FilterBuilder& filters) const override;
};
