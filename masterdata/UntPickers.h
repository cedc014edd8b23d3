#pragma once

#include "widgets/MasterPicker.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The four master-data pickers.  Forms call the Select routines from the
// search buttons beside their combo boxes; the result is the combo's
// selection.  Extra conditions are fixed fragments of the caller's own text
// ("and DepartFlag = 4"), never typed text.
void SelectDepartment(QComboBox* target, const QString& extraCondition = {});
// roleKind 0 to 7 stands for the role bit 1 << roleKind, -1 for none;
// departId is the department to preselect (-1 none, parameter 47).
void SelectPerson(QComboBox* target, int roleKind = -1, int departId = -1, const QString& extraCondition = {});
void SelectStore(QComboBox* target, const QString& extraCondition = {});
// partnerKind 0 suppliers, 1 stores, 10 both, 100 every kind but suppliers,
// 200 every kind within the scope; any other value every kind, unscoped.
void SelectPartner(QComboBox* target, int partnerKind, const QString& extraCondition = {});

// The specs, built with the operator's scope at the moment of the call.
PickerSpec DepartmentPickerSpec();
PickerSpec StorePickerSpec();
PickerSpec PartnerPickerSpec(int partnerKind);
PickerSpec PersonPickerSpec();

// "部门选择"
class TFrmDepartIDListSearch : public TFrmMasterPicker
{
    Q_OBJECT
public:
    explicit TFrmDepartIDListSearch(QWidget* parent = nullptr);
};

// "库房选择"
class TFrmStoreIDListSearch : public TFrmMasterPicker
{
    Q_OBJECT
public:
    explicit TFrmStoreIDListSearch(QWidget* parent = nullptr);
};

// "往来单位选择"
class TFrmClientIDListSearch : public TFrmMasterPicker
{
    Q_OBJECT
public:
    explicit TFrmClientIDListSearch(int partnerKind, QWidget* parent = nullptr);
};

// "人员选择": besides the search, a department, "含停用" and the role boxes,
// applied with "查询".
class TFrmPensonListSearch : public TFrmMasterPicker
{
    Q_OBJECT
public:
    explicit TFrmPensonListSearch(QWidget* parent = nullptr);

    void setRoleKind(int roleKind) { m_roleKind = roleKind; }
    void setPresetDepartment(int departId) { m_presetDepart = departId; }

    QComboBox* CmbDepart;
    QPushButton* BtnDepart;
    QCheckBox* ChkStop;
    QGroupBox* GrpRoles;
    // by role bit number: 0 驾驶员, 1 业务员, 2 财务员, 3 库管员, 4 其他人员,
    // 5 搬运员, 6 生产员, 7 安装售后员
    std::array<QCheckBox*, 8> ChkRoles{};
    QPushButton* BtnQuery;

protected:
    void addOwnConditions(QStringList& lines, QVariantList& values) const override;
    void prepareFirstList() override;

private:
    int m_roleKind = -1;
    int m_presetDepart = -1;
};
