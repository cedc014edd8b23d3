#pragma once

#include "warehouse/DocumentWorkList.h"

// "分派取消": the dispatched installation documents; "安装取消" undoes the
// dispatch of the marked ones (InstallationWorkflow::cancel), deleting the
// installation orders it made.
class TFrmFixDataQuxiao : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    explicit TFrmFixDataQuxiao(QWidget* parent = nullptr);

public slots:
    void BtnUpdateClick();

protected:
    void memberConditions(FilterBuilder& filters) const override;
};
