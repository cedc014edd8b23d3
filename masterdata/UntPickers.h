#pragma once

#include "masterdata/Pickers.h"
#include "widgets/MasterPicker.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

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
