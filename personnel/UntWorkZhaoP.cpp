/*
 * Runs a recruitment window whose lower grid follows the current row of the upper one. The
 * constructor builds the lower part and hands it to the base class. From then on updateRowButtons
 * compares the current key with m_loadedFor and calls loadInterviews when they differ.
 * loadInterviews refreshes the grid, the count and m_handled, then updateInterviewButtons combines
 * that state with the rights read in showEvent. The add and edit slots go through the
 * m_interviewEditor callback and the delete slot through RemoveInterview; afterwards the
 * candidates are read again.
 */
#include "personnel/UntWorkZhaoP.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "core/Rights.h"
#include "personnel/Recruitment.h"
#include "personnel/UntWorkZhaoPValuesEdit.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Field name, caption and width of each visible column. The key MxRecnum is not among them:
// currentInterview looks it up in the grid model by field name.
QList<GridColumn> interviewColumns()
{
    return {GridColumnOf("MsDate", "面试日期", 120),     GridColumnOf("MsManName", "面试人员", 70),   GridColumnOf("GwName", "面试岗位", 100),
            GridColumnOf("UserName", "姓名", 70),        GridColumnOf("Sex", "性别", 40),             GridColumnOf("MobilePhone", "电话", 100),
            GridColumnOf("UserAddress", "联系地址", 120), GridColumnOf("Xuli", "学历", 60),           GridColumnOf("XixiInfo", "详细介绍", 150),
            GridColumnOf("TsYaoqiu", "特殊要求", 100),   GridColumnOf("MsDate2", "面试日期2", 120),  GridColumnOf("MsManName2", "面试人员2", 70),
            GridColumnOf("MsDate3", "面试日期3", 120),   GridColumnOf("MsManName3", "面试人员3", 70), GridColumnOf("MsReult", "面试结果", 60),
            GridColumnOf("PingFen", "评分", 60),         GridColumnOf("DengType", "评定等级", 60),    GridColumnOf("Notes", "说明", 120)};
}
} // namespace

TFrmWorkZhaoP::TFrmWorkZhaoP(QWidget* parent)
    : TFrmWorkOffice(OfficeRecordKind::Recruitment, parent), m_interviewEditor(&ShowInterviewEdit)
{
    auto* lower = new QWidget(this);
    DBGrid2 = new DataGrid(lower);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setLayoutKey(QStringLiteral("DBGrid2_WorkZhaoP"));
    DBGrid2->setColumns(interviewColumns());
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The colour depends on the recruitment, not on the row: m_handled is one flag for the whole
    // grid, so its rows are blue together or plain together.
    DBGrid2->gridModel()->setRowColor([this](const GridModel::Row&) {
        return m_handled ? QColor() : QColor(Qt::blue);
    });
    Toolbar2 = new ListToolbar(DBGrid2, lower);
    Toolbar2->setObjectName(QStringLiteral("RzToolbar2"));
    MXAdd = Toolbar2->addButton(QStringLiteral("MXAdd"), QStringLiteral("新增"));
    MXEdit = Toolbar2->addButton(QStringLiteral("MXEdit"), QStringLiteral("修改"));
    MXDel = Toolbar2->addButton(QStringLiteral("MXDel"), QStringLiteral("删除"));
    Toolbar2->setButtons({MXAdd, MXEdit, MXDel, Toolbar2->BtnColumns, Toolbar2->BtnExport, Toolbar2->BtnSearch});
    // No candidates are read yet, so the buttons start closed. updateInterviewButtons decides on
    // them after each load.
    for (QToolButton* b : {MXAdd, MXEdit, MXDel})
        b->setEnabled(false);
    Toolbar2->setExportEnabled(false);
    connect(MXAdd, &QToolButton::clicked, this, &TFrmWorkZhaoP::MXAddClick);
    connect(MXEdit, &QToolButton::clicked, this, &TFrmWorkZhaoP::MXEditClick);
    connect(MXDel, &QToolButton::clicked, this, &TFrmWorkZhaoP::MXDelClick);
    // A double click arrives even while MXEdit is disabled, which is why MXEditClick tests the
    // button itself.
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, &TFrmWorkZhaoP::MXEditClick);
    // The list read again: the same recruitment may stand first again, changed.
    // Forgotten as its rows go, so the row moves while the grid fills read the
    // candidates once.
    const auto forget = [this] { m_loadedFor = -1; };
    connect(DBGrid1->gridModel(), &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(DBGrid1->gridModel(), &GridModel::rowsAboutToBeReplaced, this, forget);

    auto* bar = new QWidget(lower);
    MarkToolbarBand(bar);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->addWidget(new QLabel(QStringLiteral("面试列表 → "), bar));
    barRow->addWidget(Toolbar2);
    barRow->addStretch(1);
    auto* box = new QVBoxLayout(lower);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(bar);
    box->addWidget(DBGrid2, 1);
    setLowerPart(lower);

    RzStatusMS = new QLabel(QStringLiteral("面试合计："), this);
    RzStatusMS->setObjectName(QStringLiteral("RzStatusMS"));
    addStatusWidget(RzStatusMS);
}

void TFrmWorkZhaoP::showEvent(QShowEvent* event)
{
    // Set before the base class handles the show, so that button updates running from there
    // already find the operator's rights.
    m_add = HasRight(RightInterviewAdd);
    m_modify = HasRight(RightInterviewModify);
    m_delete = HasRight(RightInterviewDelete);
    TFrmWorkOffice::showEvent(event);
}

QList<int> TFrmWorkZhaoP::rightsAsked() const
{
    return TFrmWorkOffice::rightsAsked() << RightInterviewAdd << RightInterviewModify << RightInterviewDelete;
}

void TFrmWorkZhaoP::updateRowButtons()
{
    TFrmWorkOffice::updateRowButtons();
    // Repeated calls for the same recruitment cost no query. The -1 left by the forget handler
    // makes even an unchanged key differ, which forces a new read after the upper list was
    // replaced.
    if (currentKey() != m_loadedFor && isQueried())
        loadInterviews();
}

void TFrmWorkZhaoP::loadInterviews()
{
    const int recruitment = currentKey();
    // Noted before the read, so an updateRowButtons call arriving during it finds the keys equal
    // and does not start a second one.
    m_loadedFor = recruitment;
    m_handled = !current(QStringLiteral("SjWanchengDate")).isNull();
    DBGrid2->setExportTitle(current(QStringLiteral("GwName")).toString() + QStringLiteral("面试表"));
    if (recruitment > 0)
        DBGrid2->open(InterviewListSelect(), {recruitment});
    else
        DBGrid2->gridModel()->clearRows();  // no recruitment stands: nothing to read
    // With a row current, currentInterview has a key to return as soon as the buttons open.
    if (DBGrid2->recordCount() > 0)
        DBGrid2->setCurrentRow(0);
    RzStatusMS->setText(QStringLiteral("合计：") + QString::number(DBGrid2->recordCount()) + QStringLiteral("条"));
    updateInterviewButtons();
}

void TFrmWorkZhaoP::updateInterviewButtons()
{
    // Changes need a real recruitment without a completion date. For an open one with no
    // candidates and full rights, adding is enabled while editing and deleting stay closed. Export
    // asks for rows alone, so it also works on a handled recruitment.
    const bool open = m_loadedFor > 0 && !m_handled;
    const bool rows = DBGrid2->recordCount() > 0;
    MXAdd->setEnabled(open && m_add);
    MXEdit->setEnabled(open && m_modify && rows);
    MXDel->setEnabled(open && m_delete && rows);
    Toolbar2->setExportEnabled(rows);
}

int TFrmWorkZhaoP::currentInterview() const
{
    const int row = DBGrid2->currentIndex().row();
    GridModel* m = DBGrid2->gridModel();
    // Returns 0 when no row is current. The dialog takes key 0 as a new candidate, so callers must
    // test for it before they edit or delete.
    return row < 0 ? 0 : m->value(row, m->fieldIndex(QStringLiteral("MxRecnum"))).toInt();
}

void TFrmWorkZhaoP::MXAddClick()
{
    if (!MXAdd->isEnabled())
        return;
    m_interviewEditor(m_loadedFor, 0);
    // The editor returns nothing, so the list is read again even if the dialog was cancelled. This
    // must be a direct call, as updateRowButtons would see an unchanged key.
    loadInterviews();
}

void TFrmWorkZhaoP::MXEditClick()
{
    if (!MXEdit->isEnabled() || currentInterview() <= 0)
        return;
    m_interviewEditor(m_loadedFor, currentInterview());
    loadInterviews();
}

void TFrmWorkZhaoP::MXDelClick()
{
    // The tests run left to right, so the question appears only when there is a candidate that may
    // be deleted.
    if (!MXDel->isEnabled() || currentInterview() <= 0
        || AskYesNo(QStringLiteral("是否确定删除该面试人员？")) != IDYES)
        return;
    const int row = DBGrid2->currentIndex().row();
    GridModel* m = DBGrid2->gridModel();
    // Pairs the key with the row version as the grid last read it, so the delete refers to the
    // state the operator was looking at.
    const ShownRecord candidate{currentInterview(), m->value(row, m->fieldIndex(RowVersionField)).toString()};
    const StepOutcome out = RemoveInterview(DM_data->db(), m_loadedFor, candidate, DM_data->LoginUserID);
    if (!out.done())
        Tell(out.status == StepOutcome::Failed ? MsgPurpose::Failure : MsgPurpose::Refusal, out.message,
             QStringLiteral("系统提示"));
    // a result recorded meanwhile: the list as it is stored now
    if (out.message == InterviewsClosedText)
        QueryClick();
    else
        loadInterviews();
}
