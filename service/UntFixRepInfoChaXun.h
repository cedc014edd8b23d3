#pragma once

#include "service/ServiceOrderList.h"

// "安装售后查询": every order, installation and after-sales alike, by any of
// its columns, with the batch operations on the marked orders; also the
// order picker (PickServiceOrder).
class TFrmFixRepInfoChaXun : public TFrmServiceOrderList
{
    Q_OBJECT
public:
    explicit TFrmFixRepInfoChaXun(QWidget* parent = nullptr);
    static ServiceOrderListSpec listSpec();
};

// "安装信息查询": the installation orders (kind 0) only, opened in the
// installation form, without the after-sales filters and columns.
class TFrmFixRepInfoChaXunAz : public TFrmServiceOrderList
{
    Q_OBJECT
public:
    explicit TFrmFixRepInfoChaXunAz(QWidget* parent = nullptr);
    static ServiceOrderListSpec listSpec();
};

// The order picker: the query as a modal dialog; the code of the row
// "选中返回" took, empty when the dialog closed any other way.  The
// argument is not read (callers pass 0).
QString PickServiceOrder(int mode, const QString& code = {});
