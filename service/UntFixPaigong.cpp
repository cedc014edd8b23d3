/*
 * Assigns one set of technicians to many service orders at once. The base class lists orders
 * without a dispatch date; the lower part holds the staff panel, which shares m_staff with the
 * form. BtnSaveClick collects the marked orders, passes them with the staff codes to
 * DispatchServiceOrders, and then queries again and empties the staff choice.
 */
#include "service/UntFixPaigong.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/Pickers.h"
#include "service/BatchDispatch.h"
#include "service/UntServicePickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Evaluated as an argument for the base constructor, before the object is built, so it must not
// use any member of the form.
ServiceOrderListSpec TFrmFixFixPaigong::listSpec()
{
    ServiceOrderListSpec s;
    s.objectName = QStringLiteral("FrmFixFixPaigong");
    s.caption = QStringLiteral("批量派工");
    s.layoutKey = QStringLiteral("DBGrid1_FixRepPaigongCX");
    s.exportTitle = QStringLiteral("安装售后未派工信息表");
    // Applies to every query whatever filters the user sets. It is also what makes an order leave
    // the list once it has a dispatch date.
    s.fixedCondition = QStringLiteral(" and a.PaidanDate is null");
    // the department scope as every order list has it; no technician's restriction
    s.scope.technician = false;
    s.dateKinds = {0, 4, 5};  // 制单日期, 打印日期, 预约日期
    s.personKinds = {0};      // 制单员
    // The filters are left out by name, so renaming one in the shared order list means renaming it
    // here too.
    s.omittedFilters = {QStringLiteral("SkFlag"),      QStringLiteral("Chulifangan"), QStringLiteral("FanganClass"),
                        QStringLiteral("FenxiResult"), QStringLiteral("ChaoqiInfo"),  QStringLiteral("HuifangEnd"),
                        QStringLiteral("JiaCarFlag"),  QStringLiteral("FuwuMan"),     QStringLiteral("COMcheck"),
                        QStringLiteral("EditOnther")};
    s.paleMarks = false;
    s.moneySums = false;
    // Mark is the tick column that selects orders for BtnSaveClick. FixNum is not shown as a
    // column, but BtnSaveClick reads it from the model, so the list's statement has to keep
    // selecting it.
    s.columns = {GridColumnOf("FixDate", "制单日期", 120),      GridColumnOf("FixCode", "单号", 100),
                 GridColumnOf("ZDManName", "制单员", 60),       GridColumnOf("FixTypeName", "单据类型", 60),
                 GridColumnOf("ServiceTypeName", "服务性质", 70), GridColumnOf("DepartName", "部门", 80),
                 GridColumnOf("UserType", "客户类型", 70),      GridColumnOf("UserName", "客户姓名", 70),
                 GridColumnOf("MobilePhone", "手机号", 90),     GridColumnOf("UserAddress", "地址", 150),
                 GridColumnOf("Mark", "选择", 30),              GridColumnOf("SPModel", "型号", 100),
                 GridColumnOf("SPnumber", "数量", 40),          GridColumnOf("DanjuCode", "销售单号", 100),
                 GridColumnOf("BuyDate", "购买日期", 80),       GridColumnOf("BuyStore", "购买商店", 100),
                 GridColumnOf("InitGuzhang", "售后故障", 120),  GridColumnOf("InfoCome", "信息来源", 70),
                 GridColumnOf("DayueQixian", "要求期限", 70),   GridColumnOf("QixianDate", "预约日期", 120),
                 GridColumnOf("Note", "备注", 150)};
    return s;
}

TFrmFixFixPaigong::TFrmFixFixPaigong(QWidget* parent) : TFrmServiceOrderList(listSpec(), parent)
{
    BtnSave = addRowButton(QStringLiteral("BtnSave"), QStringLiteral("保存派工"));
    connect(BtnSave, &QToolButton::clicked, this, &TFrmFixFixPaigong::BtnSaveClick);

    auto* group = new QGroupBox(QStringLiteral("批量派工："), this);
    group->setObjectName(QStringLiteral("GroupPaigong"));
    // The panel edits the form's m_staff directly; BtnSaveClick takes the technicians from there.
    StaffPanel = new TFrmFuwumanList(-1, m_staff, group, TFrmFuwumanList::Panel);
    StaffPanel->LblFilter->setText(QStringLiteral("服务部门"));
    BtnStaffDepart = new QToolButton(group);
    BtnStaffDepart->setObjectName(QStringLiteral("BtnStaffDepart"));
    BtnStaffDepart->setText(QStringLiteral("..."));
    // The picked department goes into the panel's own filter combo, so picking in the dialog and
    // choosing in the combo come to the same thing. The condition limits the dialog to departments
    // with DepartFlag 4.
    connect(BtnStaffDepart, &QToolButton::clicked, this,
            [this] { SelectDepartment(StaffPanel->CmbFilter, QStringLiteral(" and DepartFlag = 4")); });
    auto* pick = new QHBoxLayout;
    pick->addStretch();
    pick->addWidget(BtnStaffDepart);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->addLayout(pick);
    groupLayout->addWidget(StaffPanel);
    // Keeps the staff part low so that the order list gets the remaining height.
    group->setMaximumHeight(220);
    setLowerPart(group);
}

void TFrmFixFixPaigong::BtnSaveClick()
{
    // Before the first query, or with an empty result, a click does nothing and shows no message.
    if (!isQueried() || DBGrid1->recordCount() == 0)
        return;
    QList<DispatchOrderRef> orders;
    const GridModel* m = DBGrid1->gridModel();
    // Takes the number and the code from the same model row, looked up by field name, so the
    // column order on screen does not matter.
    for (int r : markedRows())
        orders << DispatchOrderRef{m->value(r, m->fieldIndex(QStringLiteral("FixNum"))).toInt(),
                                   m->value(r, m->fieldIndex(QStringLiteral("FixCode"))).toString()};
    // Empty marks or an empty staff choice are not tested here; a reason for not dispatching at
    // all comes back as the refusal text.
    const BatchDispatchResult result = DispatchServiceOrders(DM_data->db(), DM_data->LoginUserID, orders, m_staff.codes());
    const QString title = QStringLiteral("系统提示");
    // Nothing is queried or emptied after a refusal, so the marks and the technicians stay for
    // another try.
    if (!result.refusal.isEmpty()) {
        ShowMessage(result.refusal, title, MsgIcon::Information);
        return;
    }
    // dispatched orders drop out; the persons are chosen anew, the filter stays
    QueryClick();
    // Emptying the model comes first, since both refreshes below read the panel's lists anew: one
    // the chosen persons, the other the candidates.
    m_staff.setStaff({});
    StaffPanel->RefreshChosen();
    StaffPanel->RefreshCandidates();
    // Shown last, when the list behind it has already been read again. The result is a local copy,
    // so the new query does not affect the text.
    ShowMessage(BatchDispatchMessage(result), title, result.allDone() ? MsgIcon::Question : MsgIcon::Warning);
}
