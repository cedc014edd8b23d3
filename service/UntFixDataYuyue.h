#pragma once

#include "warehouse/DocumentWorkList.h"

// "预约安装": the installation appointments coming due (parameter 53 days
// ahead, past ones included) that are neither approved nor dispatched, the
// rows the dashboard counts; read at show, changes nothing.
class TFrmFixDataYuyue : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    explicit TFrmFixDataYuyue(QWidget* parent = nullptr);

protected:
    void memberConditions(FilterBuilder& filters) const override;
};
