#pragma once

#include "delivery/VehicleRecordLists.h"

class QToolButton;

// The list of one upkeep record kind: a register list whose filters,
// columns and totals panes come from its kind.  新增 and 修改 open the kind's
// dialog; 删除, 打印 and 审核 are the register's steps (the approval copies
// the kind's dates to the vehicle).  The accident list adds "图片".
class TFrmVehicleRecordList : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmVehicleRecordList(TVehicleRecordType type, QWidget* parent = nullptr);

    const VehicleRecordKind& kind() const { return m_kind; }
    QToolButton* BtnImag = nullptr;  // 图片, accidents only

public slots:
    void BtnImagClick();

protected:
    QString sumsText() const override;

private:
    const VehicleRecordKind& m_kind;
};

// "车辆年检"
class TFrmCarYearCheck : public TFrmVehicleRecordList
{
    Q_OBJECT
public:
    explicit TFrmCarYearCheck(QWidget* parent = nullptr) : TFrmVehicleRecordList(vrInspection, parent) {}
};
// "车辆保险"
class TFrmCarBaoxian : public TFrmVehicleRecordList
{
    Q_OBJECT
public:
    explicit TFrmCarBaoxian(QWidget* parent = nullptr) : TFrmVehicleRecordList(vrInsurance, parent) {}
};
// "维修保养"
class TFrmCarBaoYang : public TFrmVehicleRecordList
{
    Q_OBJECT
public:
    explicit TFrmCarBaoYang(QWidget* parent = nullptr) : TFrmVehicleRecordList(vrMaintenance, parent) {}
};
// "加油记录"
class TFrmAddYou : public TFrmVehicleRecordList
{
    Q_OBJECT
public:
    explicit TFrmAddYou(QWidget* parent = nullptr) : TFrmVehicleRecordList(vrRefuel, parent) {}
};
// "事故记录"
class TFrmCarShigu : public TFrmVehicleRecordList
{
    Q_OBJECT
public:
    explicit TFrmCarShigu(QWidget* parent = nullptr) : TFrmVehicleRecordList(vrAccident, parent) {}
};
// "违章登记"
class TFrmCarWeizhang : public TFrmVehicleRecordList
{
    Q_OBJECT
public:
    explicit TFrmCarWeizhang(QWidget* parent = nullptr) : TFrmVehicleRecordList(vrViolation, parent) {}
};
// "内部用车"
class TFrmSelfCarInfo : public TFrmVehicleRecordList
{
    Q_OBJECT
public:
    explicit TFrmSelfCarInfo(QWidget* parent = nullptr) : TFrmVehicleRecordList(vrInternalUse, parent) {}
};
