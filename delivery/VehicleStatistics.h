#pragma once

#include "delivery/VehicleRecordKinds.h"
#include "widgets/QueryListForm.h"

// The statistics of one upkeep record kind: its records grouped per vehicle
// (the vehicle's department and name from CarListInfo, empty when the vehicle
// row is gone) and, for four kinds, on a second page per counterparty and
// type or per department and user, both with the conditions of the panel.
// The panes show the first page's totals.  Nothing is written.
struct VehicleStatSpec
{
    TVehicleRecordType type = vrMaintenance;
    QString caption;            // "维保统计"
    QString objectName;         // "FrmSumBaoYang"
    QString gridName;           // "BaoYangSum": "DBGrid1_" / "DBGrid2_" + it
    QString exportTitle;        // "维保统计表"
    QString secondTitle;        // the second page's title ("维保公司"); empty: one page
    QString secondExportTitle;  // "维保统计表(按维保公司)"
    QString countPane;          // "维保次数："
    QList<VehicleRecordTotalPane> panes;  // the sums' panes
    QString firstSelect, firstTail;
    QList<GridColumn> firstColumns;
    QString secondSelect, secondTail;
    QList<GridColumn> secondColumns;
    QList<FilterControl> filters;
};

// The spec of a kind's statistics.
VehicleStatSpec VehicleStatSpecOf(TVehicleRecordType type);

class TFrmStatSum : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmStatSum(VehicleStatSpec spec, QWidget* parent = nullptr);

    const VehicleStatSpec& spec() const { return m_spec; }
    SqlCondition statement() const override;
    SqlCondition summaryStatement() const override;

protected:
    QString sumsText() const override;

private:
    FilterBuilder conditions() const;
    VehicleStatSpec m_spec;
};

// "维保统计"
class TFrmSumBaoYang : public TFrmStatSum
{
    Q_OBJECT
public:
    explicit TFrmSumBaoYang(QWidget* parent = nullptr) : TFrmStatSum(VehicleStatSpecOf(vrMaintenance), parent) {}
};
// "年检统计"
class TFrmSumYearCheck : public TFrmStatSum
{
    Q_OBJECT
public:
    explicit TFrmSumYearCheck(QWidget* parent = nullptr) : TFrmStatSum(VehicleStatSpecOf(vrInspection), parent) {}
};
// "保险统计"
class TFrmSumBaoxian : public TFrmStatSum
{
    Q_OBJECT
public:
    explicit TFrmSumBaoxian(QWidget* parent = nullptr) : TFrmStatSum(VehicleStatSpecOf(vrInsurance), parent) {}
};
// "加油统计"
class TFrmAddYouSum : public TFrmStatSum
{
    Q_OBJECT
public:
    explicit TFrmAddYouSum(QWidget* parent = nullptr) : TFrmStatSum(VehicleStatSpecOf(vrRefuel), parent) {}
};
// "事故统计"
class TFrmSumShigu : public TFrmStatSum
{
    Q_OBJECT
public:
    explicit TFrmSumShigu(QWidget* parent = nullptr) : TFrmStatSum(VehicleStatSpecOf(vrAccident), parent) {}
};
// "违章统计"
class TFrmSumWeizhang : public TFrmStatSum
{
    Q_OBJECT
public:
    explicit TFrmSumWeizhang(QWidget* parent = nullptr) : TFrmStatSum(VehicleStatSpecOf(vrViolation), parent) {}
};
// "内用统计"
class TFrmSelfCarSum : public TFrmStatSum
{
    Q_OBJECT
public:
    explicit TFrmSelfCarSum(QWidget* parent = nullptr) : TFrmStatSum(VehicleStatSpecOf(vrInternalUse), parent) {}
};
