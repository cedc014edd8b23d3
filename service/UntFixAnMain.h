#pragma once

#include "service/UntServiceOrderForm.h"

// 安装单: the installation order form.  It has no kind, invoice number,
// fault, plan or cause; its save stores kind 0 and keeps those columns.
class TFrmFixAnInfo : public TFrmServiceOrderForm
{
    Q_OBJECT
public:
    explicit TFrmFixAnInfo(QWidget* parent = nullptr);

protected:
    void newOrderDefaults() override;
};
