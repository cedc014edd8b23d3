#pragma once

#include "service/ServiceStaffModel.h"
#include "warehouse/DocumentWorkList.h"
#include "widgets/RequiredLists.h"

#include <functional>

class QComboBox;
class TFrmFuwumanList;

// "安装分派": the printed sales documents and returns that ask for
// installation and are ready for dispatch; "安装分派" dispatches the marked
// ones to the department of "分派部门" and the installers chosen in the
// staff panel "分派人员" (InstallationWorkflow::dispatch), then prints their
// installation sheets as parameter 52 says.
class TFrmFixDataFenpai : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    explicit TFrmFixDataFenpai(QWidget* parent = nullptr);

    QComboBox* CMBFenpDepart;
    TFrmFuwumanList* StaffPanel;
    // The installers chosen, in the order chosen.
    const ServiceStaffModel& chosenStaff() const { return m_staff; }

    // Tests stand in for the sheet print (the documents' keys in list
    // order; true when the sheets went out).
    void setPrintHandler(std::function<bool(const QList<int>&)> handler) { m_print = std::move(handler); }

public slots:
    void BtnUpdateClick();

protected:
    void memberConditions(FilterBuilder& filters) const override;
    // Says at once when no 售后服务部门 is there to dispatch to.
    void showEvent(QShowEvent* event) override;

private:
    ServiceStaffModel m_staff;
    RequiredListGuard m_required;
    std::function<bool(const QList<int>&)> m_print;
};
