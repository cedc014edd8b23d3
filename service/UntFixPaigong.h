#pragma once

#include "service/ServiceOrderList.h"
#include "service/ServiceStaffModel.h"

class QToolButton;
class TFrmFuwumanList;

// "批量派工": the service and installation orders not yet dispatched, in
// the department scope; "保存派工" gives the marked ones the persons chosen
// in the staff panel (DispatchServiceOrders), each order once.
class TFrmFixFixPaigong : public TFrmServiceOrderList
{
    Q_OBJECT
public:
    explicit TFrmFixFixPaigong(QWidget* parent = nullptr);
    static ServiceOrderListSpec listSpec();

    TFrmFuwumanList* StaffPanel;
    QToolButton* BtnSave;
    QToolButton* BtnStaffDepart;
    // The persons chosen, in the order chosen.
    const ServiceStaffModel& chosenStaff() const { return m_staff; }

public slots:
    void BtnSaveClick();

private:
    ServiceStaffModel m_staff;
};
