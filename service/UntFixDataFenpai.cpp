/*
 * Dispatches marked sales documents to a service department and a set of installers, then prints
 * their sheets if the rules say so. The upper list comes from the base class; the lower part holds
 * the staff panel and the department combo. The panel and the form share m_staff: the panel edits
 * it, BtnUpdateClick reads the codes from it and empties it after a dispatch. The settings come
 * from InstallationRules, both for the list's condition and for the dispatch.
 */
#include "service/UntFixDataFenpai.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "service/InstallWorkList.h"
#include "service/InstallationWorkflow.h"
#include "service/ServiceSheetPrint.h"
#include "service/UntFixServerPrint.h"
#include "service/UntServicePickers.h"
#include "widgets/DataGrid.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString ServiceDepartments = QStringLiteral("and DepartFlag = 4");

DocumentWorkListSpec DispatchSpec()
{
    DocumentWorkListSpec s = InstallWorkListSpec(QStringLiteral("销售员"));
    s.objectName = QStringLiteral("FrmFixDataFenpai");
    s.caption = QStringLiteral("安装分派");
    // Module and caption differ on purpose here, 安装派工 against 安装分派, so changing one must not carry
    // over to the other.
    s.module = QStringLiteral("安装派工");
    s.layoutKey = QStringLiteral("DBGrid1_FixDataInfoCXPG");
    // Captions and conditions pair by position: 未分派部门, the second caption, adds the second
    // condition, a.FenpDepID is null. Reorder both lists together or the filter selects the
    // opposite.
    s.extras << FilterControl::choice(QStringLiteral("cmbFenpState"), QStringLiteral("分派状态"),
                                      {QStringLiteral("已分派部门"), QStringLiteral("未分派部门")},
                                      {QStringLiteral(" and a.FenpDepID is not null "),
                                       QStringLiteral(" and a.FenpDepID is null ")});
    s.helpLine = QStringLiteral("说明：生成安装单模式根据系统配置值51项设置");
    s.actionName = QStringLiteral("BtnUpdate");
    s.actionCaption = QStringLiteral("安装分派");
    return s;
}
} // namespace

TFrmFixDataFenpai::TFrmFixDataFenpai(QWidget* parent) : TFrmDocumentWorkList(DispatchSpec(), parent)
{
    connect(BtnAction, &QToolButton::clicked, this, &TFrmFixDataFenpai::BtnUpdateClick);

    auto* group = new QGroupBox(QStringLiteral("分派人员"), this);
    group->setObjectName(QStringLiteral("GroupFenpMan"));
    // The panel works on the form's own m_staff, so the choice made in it can be read without
    // asking the panel.
    StaffPanel = new TFrmFuwumanList(-1, m_staff, group, TFrmFuwumanList::Panel);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->addWidget(StaffPanel);

    CMBFenpDepart = new QComboBox(this);
    CMBFenpDepart->setObjectName(QStringLiteral("CMBFenpDepart"));
    CMBFenpDepart->setMinimumWidth(140);
    FillScopedCombo(CMBFenpDepart, sckDepartments, {}, ServiceDepartments);
    // No department is preselected, so the user has to choose one. This stands before the connect
    // below, so it does not trigger a refresh of the panel.
    CMBFenpDepart->setCurrentIndex(-1);
    // either department combo lists the installers again by the filter
    connect(CMBFenpDepart, &QComboBox::currentIndexChanged, StaffPanel, &TwoListChooser::RefreshCandidates);

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("分派部门"), this));
    side->addWidget(CMBFenpDepart);
    side->addStretch();
    auto* lower = new QWidget(this);
    auto* lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(group, 1);
    lowerLayout->addLayout(side);
    // Limits the staff part so that the document list keeps the rest of the height.
    lower->setMaximumHeight(220);
    setLowerPart(lower);
}

void TFrmFixDataFenpai::showEvent(QShowEvent* event)
{
    TFrmDocumentWorkList::showEvent(event);
    m_required.setKey(objectName());
    m_required.opened(this, EmptyLists({{CMBFenpDepart, DepartmentsList(QStringLiteral("售后服务部门"))}}));
}

void TFrmFixDataFenpai::memberConditions(FilterBuilder& filters) const
{
    filters.add(InstallationWorkflow::readyForDispatch(InstallationRules::current()));
}

void TFrmFixDataFenpai::BtnUpdateClick()
{
    if (!isQueried() || DBGrid1->recordCount() == 0)
        return;
    // One copy of the rules serves both the dispatch and the printing below, so a setting changed
    // in between cannot mix the two.
    const InstallationRules rules = InstallationRules::current();
    const InstallStepResult result = InstallationWorkflow(DM_data->db(), DM_data->LoginUserID, GetTerminalName(), rules)
                                         .dispatch(MarkedInstallDocuments(this), ComboSelectedID(CMBFenpDepart),
                                                   m_staff.codes());
    // A refusal leaves the marks, department and installers as they are, so the user can correct
    // the choice and try again.
    if (!result.refusal.isEmpty()) {
        ShowMessage(result.refusal, QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    // Value 2 prints at once, 1 asks first and any other value prints nothing. Only documents that
    // were dispatched are printed: with three marked, two done and value 1, the question appears,
    // a yes prints two sheets' documents, and the warning below still follows.
    bool printed = false;
    if (!result.doneKeys.isEmpty()
        && (rules.printAfter == 2
            || (rules.printAfter == 1
                && ShowMessage(QStringLiteral("派工已保存,是否打印单据？"), QStringLiteral("系统提示"),
                               MsgIcon::Question, MsgButtons::YesNo)
                       == IDYES)))
        printed = m_print ? m_print(result.doneKeys)
                          : PrintServiceSheets(result.doneKeys, ServiceSheets::SalesDocumentMode);
    // An incomplete result is reported in any case. A complete one is reported only when no sheets
    // went out, as the printing itself already shows the success.
    if (!result.allDone())
        ShowMessage(InstallationWorkflow::dispatchMessage(result), QStringLiteral("系统提示"), MsgIcon::Warning);
    else if (!printed)
        ShowMessage(InstallationWorkflow::dispatchMessage(result), QStringLiteral("系统提示"), MsgIcon::Information);
    // the department and the installers are chosen anew; the filter stays
    CMBFenpDepart->setCurrentIndex(-1);
    m_staff.setStaff({});
    StaffPanel->RefreshChosen();
    // Still needed after the combo reset above. That reset refreshes the candidates only if a
    // department had been chosen, and then while m_staff still held the old installers.
    StaffPanel->RefreshCandidates();
    QueryClick();
}
