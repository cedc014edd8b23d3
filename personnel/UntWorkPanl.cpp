/*
 * Builds the work plan list on top of the generic register list. A static specification supplies
 * the query, filters, people, columns and editor, and the constructor hands it to the base class
 * before adding one button of its own. That button's state depends on a right read when the window
 * is shown and on the dates of the current row, and it is worked out again on each row update and
 * once more on a click. The completion editor sits behind a replaceable function, and the list is
 * queried again after it returns.
 */
#include "personnel/UntWorkPanl.h"

#include "core/Rights.h"
#include "masterdata/Pickers.h"
#include "personnel/UntWorkPanlEdit.h"
#include "personnel/WorkPlans.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

RegisterSpec TFrmWorkPanl::listSpec()
{
    RegisterSpec s;
    s.traits = WorkPlanTraits();
    s.objectName = QStringLiteral("FrmWorkPanl");
    s.name = QStringLiteral("WorkPanl");
    // The order, date, filter and person entries below refer to columns through the alias "a", so
    // this select must keep that alias for the plan table.
    s.listSelect = WorkPlanListSelect();
    s.orderBy = QStringLiteral(" order by a.PlanDate desc");
    s.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.PlanDate")},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    s.stateFilter = false;
    // Each choice pairs its labels with SQL fragments by position, so both lists must keep the
    // same order and length. The flag tests look at single bits: a DanjuFlag of 3 matches both 已审核
    // and 已打印, while 2 matches 已审核 and 未打印.
    s.filters = {
        FilterControl::dictionary(QStringLiteral("JihuaType"), QStringLiteral("计划类型"), QStringLiteral("a.JihuaType"),
                                  WorkPlanTypes),
        FilterControl::dictionary(QStringLiteral("ResultFlag"), QStringLiteral("处理结果"),
                                  QStringLiteral("a.ResultFlag"), WorkPlanResults),
        FilterControl::text(QStringLiteral("MailTile"), QStringLiteral("计划内容"), QStringLiteral("a.MailTile")),
        FilterControl::text(QStringLiteral("Notes"), QStringLiteral("备注"), QStringLiteral("a.Notes")),
        FilterControl::text(QStringLiteral("JihuaCode"), QStringLiteral("计划单号"), QStringLiteral("a.JihuaCode")),
        FilterControl::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                              {QStringLiteral("未审核"), QStringLiteral("已审核")},
                              {QStringLiteral(" and a.DanjuFlag & 2 = 0 "), QStringLiteral(" and a.DanjuFlag & 2 = 2 ")}),
        FilterControl::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                              {QStringLiteral("未打印"), QStringLiteral("已打印")},
                              {QStringLiteral(" and a.DanjuFlag & 1 = 0 "), QStringLiteral(" and a.DanjuFlag & 1 = 1 ")}),
        FilterControl::choice(QStringLiteral("JiahuaResult"), QStringLiteral("完成状态"), WorkPlanCompletionStates(),
                              WorkPlanCompletionFragments())};
    s.personKinds = {{QStringLiteral("责任人"), QStringLiteral("a.ZherenMan")},
                     {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                     {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                     {QStringLiteral("审核员"), QStringLiteral("a.CheckMan")}};
    s.columns = {GridColumnOf("PlanDate", "制单日期", 120),       GridColumnOf("JihuaCode", "计划单号", 100),   GridColumnOf("JihuaTypeName", "计划类型", 80),
                 GridColumnOf("MailTile", "计划内容", 200),       GridColumnOf("BeginDate", "开始日期", 90),    GridColumnOf("EndDate", "到期日期", 90),
                 GridColumnOf("DepartName", "部门", 80),          GridColumnOf("ZherenManName", "责任人", 70),  GridColumnOf("ResultFlagName", "处理状态", 70),
                 GridColumnOf("SjWanchengDate", "完成日期", 90),  GridColumnOf("InputManName", "制单人", 70),   GridColumnOf("CheckManName", "审核人", 70),
                 GridColumnOf("CheckDate", "审核日期", 120),      GridColumnOf("PrintManName", "打印人", 70),   GridColumnOf("PrintDate", "打印日期", 120),
                 GridColumnOf("PrintNum", "打印次数", 60),        GridColumnOf("ResultNote", "处理说明", 120),  GridColumnOf("Notes", "备注", 120)};
    s.panelHeight = 110;
    s.viewOnDoubleClick = false;
    // Mode 0 is the ordinary edit; the completion step opens the same dialog with mode 1. The
    // second argument is ignored.
    s.openEditor = [](int key, bool) { ShowWorkPlanEdit(key, 0); };
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

TFrmWorkPanl::TFrmWorkPanl(QWidget* parent)
    : TFrmRegisterList(listSpec(), parent), m_stepEditor([](int key) { ShowWorkPlanEdit(key, 1); })
{
    BtnChuli = Toolbar->addButton(QStringLiteral("BtnChuli"), QStringLiteral("完成处理"));
    BtnChuli->setEnabled(false);
    connect(BtnChuli, &QToolButton::clicked, this, &TFrmWorkPanl::BtnChuliClick);
    // The order is changed in a local list and takes effect only through setButtons. With BtnCheck
    // at index 3 the new button lands at 4; were BtnCheck absent, indexOf would give -1 and the
    // button would go first.
    QList<QToolButton*> shown = Toolbar->buttons();
    shown.insert(shown.indexOf(BtnCheck) + 1, BtnChuli);
    Toolbar->setButtons(shown);
    GridModel* model = DBGrid1->gridModel();
    model->setRowColor([model](const GridModel::Row& row) {
        // The field is looked up by name on each call, so no column position is fixed here. A
        // missing field or a NULL date yields an invalid QColor, meaning no colour of its own.
        const int completed = model->fieldIndex(QStringLiteral("SjWanchengDate"));
        return completed >= 0 && !row.at(completed).isNull() ? QColor(Qt::blue) : QColor();
    });
    auto* hint = new QLabel(QStringLiteral("已完成：蓝色字体显示"), this);
    hint->setObjectName(QStringLiteral("RzStatusPane2"));
    addStatusWidget(hint);
}

void TFrmWorkPanl::showEvent(QShowEvent* event)
{
    // Read before the base handles the event, so a button update set off there already sees the
    // current right. Until the first show it stays false.
    m_complete = HasRight(RightWorkPlanComplete);
    TFrmRegisterList::showEvent(event);
}

QList<int> TFrmWorkPanl::rightsAsked() const
{
    // Must name the same right that showEvent tests.
    return TFrmRegisterList::rightsAsked() << RightWorkPlanComplete;
}

void TFrmWorkPanl::updateRowButtons()
{
    TFrmRegisterList::updateRowButtons();
    // The pointer is null until the constructor body adds the button; an earlier call ends after
    // the base's part.
    if (!BtnChuli)
        return;
    BtnChuli->setEnabled(m_complete && currentKey() > 0 && !current(QStringLiteral("CheckDate")).isNull()
                         && current(QStringLiteral("SjWanchengDate")).isNull());
}

void TFrmWorkPanl::BtnChuliClick()
{
    // The slot is public and can be called without the button, so the state is recomputed for the
    // current row before it is trusted.
    updateRowButtons();
    if (!BtnChuli->isEnabled())
        return;
    m_stepEditor(currentKey());
    // Runs even if the dialog was cancelled, since the editor returns no result.
    QueryClick();
}
