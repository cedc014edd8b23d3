/*
 * Lists the notes kept on one service order, with the text of the current one above the list, and
 * edits them unless the window was opened with kind 0. reload reads the list and ends any editing,
 * setEditing switches buttons, list and input boxes between viewing and editing, and showCurrent
 * copies the current row into the boxes. An edit starts with 新增 or 修改, which set m_row to tell a
 * new note from a listed one; 保存 passes m_row to the service and returns to reload.
 */
#include "service/UntServiceChangeEdit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "service/ServiceOrderService.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const int TrackingModifyRight = 150402;
const int TrackingDeleteRight = 150403;
const QString TrackingTitle = QStringLiteral("系统提示");

} // namespace

QList<int> TFrmServiceChangeEdit::rightsAsked() const
{
    return {TrackingModifyRight, TrackingDeleteRight};
}

TFrmServiceChangeEdit::TFrmServiceChangeEdit(int fixNum, const QString& code, int kind, QWidget* parent)
    : TFrmServiceOrderDialog({QStringLiteral("FrmServiceChangeEdit"), QStringLiteral("信息跟踪"), {}}, parent), m_kind(kind)
{
    BtnAdd = addButton(QStringLiteral("BtnAdd"), QStringLiteral("新增"));
    BtnModify = addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnDelete = addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    BtnCancel = addButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"));
    BtnSave = addButton(QStringLiteral("BtnSave"), QStringLiteral("保存"));
    LblOrder = new QLabel(QStringLiteral("单号：") + code, this);
    LblOrder->setObjectName(QStringLiteral("LblOrder"));
    LblOrder->setStyleSheet(QStringLiteral("color: red"));
    addBarWidget(LblOrder);

    auto* part = new QWidget(this);
    auto* grid = new QGridLayout(part);
    CmbType = new DictComboBox(part);
    CmbType->setObjectName(QStringLiteral("CmbType"));
    CmbType->setEditable(true);
    SetComboTakesText(CmbType);  // the entry keeps its type as text, a new word too
    CmbType->lineEdit()->setMaxLength(30);
    FillDictCombo(static_cast<DictComboBox*>(CmbType), 38);
    MemoNotes = new QPlainTextEdit(part);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setMaximumHeight(90);
    DBGrid1 = new DataGrid(part);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* typeLabel = new QLabel(QStringLiteral("跟踪类型"), part);
    // The controls are created for both kinds and merely hidden for kind 0, so setEditing and
    // showCurrent can use them without asking for the kind.
    if (kind == 0) {
        // the change log: a viewer without editing controls, the content moved up
        setCaption(QStringLiteral("改动记录"));
        for (QWidget* w : std::initializer_list<QWidget*>{BtnAdd, BtnModify, BtnDelete, BtnCancel, BtnSave, CmbType, typeLabel})
            w->hide();
        MemoNotes->setMaximumHeight(114);
        MemoNotes->setReadOnly(true);
        DBGrid1->setColumns({GridColumnOf("ZdManName", "制单人", 70), GridColumnOf("ZDdate", "制单日期", 130),
                             GridColumnOf("PcName", "操作电脑", 100), GridColumnOf("Notes", "具体内容", 420)});
    } else {
        grid->addWidget(typeLabel, 0, 0);
        grid->addWidget(CmbType, 0, 1);
        DBGrid1->setColumns({GridColumnOf("ZdManName", "制单人", 70), GridColumnOf("ZDdate", "制单日期", 130),
                             GridColumnOf("GenTite", "跟踪类型", 90), GridColumnOf("PcName", "操作电脑", 100),
                             GridColumnOf("EndEditDate", "最近修改", 130), GridColumnOf("Notes", "具体内容", 250)});
    }
    grid->addWidget(new QLabel(QStringLiteral("具体内容"), part), 1, 0);
    grid->addWidget(MemoNotes, 1, 1);
    grid->addWidget(DBGrid1, 2, 0, 1, 2);
    setLowerPart(part);
    setWindowFlag(Qt::Window);
    resize(720, 460);

    connect(BtnAdd, &QPushButton::clicked, this, &TFrmServiceChangeEdit::BtnAddClick);
    connect(BtnModify, &QPushButton::clicked, this, &TFrmServiceChangeEdit::BtnModifyClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmServiceChangeEdit::BtnDeleteClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmServiceChangeEdit::BtnCancelClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmServiceChangeEdit::BtnSaveClick);
    // While editing, a change of row must not overwrite the typed text. That also holds while
    // reload reads the list after a save, because m_editing is still set then; reload calls
    // showCurrent itself afterwards.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_editing)
            showCurrent();
    });
    // reload asks for the notes by fixNum(), so the order is loaded first.
    loadOrder(fixNum);
    reload();
}

QString TFrmServiceChangeEdit::enterRemark() const
{
    return m_kind == 0 ? QStringLiteral("进入信息跟踪") : QString();
}

QString TFrmServiceChangeEdit::exitRemark() const
{
    return m_kind == 0 ? QStringLiteral("退出信息跟踪") : QString();
}

void TFrmServiceChangeEdit::reload()
{
    // A kind other than 0 is queried as 1: kind 2 would list the same rows as kind 1.
    DBGrid1->open(ServiceOrderService::trackingListSql(), {fixNum(), m_kind == 0 ? 0 : 1});
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(DBGrid1->recordCount() - 1);
    // Has to follow the opening of the list, as the row count decides whether 修改 and 删除 can be
    // enabled.
    setEditing(false);
    showCurrent();
}

void TFrmServiceChangeEdit::showCurrent()
{
    const int row = DBGrid1->currentIndex().row();
    const GridModel* m = DBGrid1->gridModel();
    // With an empty list the current row is -1; the boxes are emptied instead of keeping the text
    // of a note no longer listed.
    if (row < 0 || row >= m->recordCount()) {
        CmbType->setEditText(QString());
        MemoNotes->clear();
        return;
    }
    CmbType->setEditText(m->value(row, m->fieldIndex(QStringLiteral("GenTite"))).toString());
    MemoNotes->setPlainText(m->value(row, m->fieldIndex(QStringLiteral("Notes"))).toString());
}

// 修改 and 删除 need a row and their right, 新增 needs neither. Kind 0 passes through here too, from
// reload with false, which keeps its memo read-only.
void TFrmServiceChangeEdit::setEditing(bool editing)
{
    m_editing = editing;
    const bool rows = DBGrid1->recordCount() > 0;
    BtnAdd->setEnabled(!editing);
    BtnModify->setEnabled(!editing && rows && HasRight(TrackingModifyRight));
    BtnDelete->setEnabled(!editing && rows && HasRight(TrackingDeleteRight));
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
    DBGrid1->setEnabled(!editing);
    CmbType->setEnabled(editing);
    MemoNotes->setReadOnly(!editing);
    for (QWidget* w : std::initializer_list<QWidget*>{CmbType, MemoNotes})
        setInputLook(w, editing);
}

void TFrmServiceChangeEdit::BtnAddClick()
{
    if (m_kind == 0 || m_editing)
        return;
    m_row = 0;
    CmbType->setEditText(QString());
    MemoNotes->clear();
    setEditing(true);
}

void TFrmServiceChangeEdit::BtnModifyClick()
{
    // Being a public slot, it can be called without the button; the enabled state stands for the
    // right and for a list with rows.
    if (m_kind == 0 || m_editing || !BtnModify->isEnabled())
        return;
    const int row = DBGrid1->currentIndex().row();
    const GridModel* m = DBGrid1->gridModel();
    if (row < 0)
        return;
    // Key and row version come from the displayed list, not from a fresh read, so the save carries
    // the state the user started from.
    m_row = {m->value(row, m->fieldIndex(QStringLiteral("CjRecnum"))).toInt(),
             m->value(row, m->fieldIndex(RowVersionField)).toString()};
    setEditing(true);
}

void TFrmServiceChangeEdit::BtnCancelClick()
{
    // No query is needed: the list still holds the text as read, and after 新增 the row that was
    // current before shows again.
    setEditing(false);
    showCurrent();
}

void TFrmServiceChangeEdit::BtnSaveClick()
{
    if (!m_editing)
        return;
    const QString type = CmbType->currentText().trimmed();
    if (type.isEmpty()) {
        ShowMessage(QStringLiteral("请选择跟踪类型！"), TrackingTitle, MsgIcon::Information);
        return;
    }
    // Trimming serves the test only: blanks alone are refused, but other text is passed on with
    // its spaces and line breaks as typed.
    if (MemoNotes->toPlainText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("请输入具体内容！"), TrackingTitle, MsgIcon::Information);
        return;
    }
    ServiceOrderService service(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
    // The type is cut to 30 characters, the same limit the box sets for typing.
    const StepOutcome out = service.saveTracking(fixNum(), fixCode(), m_row, type.left(30), MemoNotes->toPlainText());
    // Editing stays on after a failure, so the note can be corrected and saved again.
    if (!out.done()) {
        Tell(out.status == StepOutcome::Refused ? MsgPurpose::Refusal : MsgPurpose::Failure, out.message, TrackingTitle);
        return;
    }
    // Ends the editing and makes the last row current, even if another one was modified.
    reload();
}

void TFrmServiceChangeEdit::BtnDeleteClick()
{
    if (m_kind == 0 || m_editing || !BtnDelete->isEnabled() || DBGrid1->recordCount() == 0)
        return;
    const int row = DBGrid1->currentIndex().row();
    if (row < 0)
        return;
    if (ShowMessage(QStringLiteral("是否确定删除?删除后无法恢复.."), TrackingTitle, MsgIcon::Question, MsgButtons::YesNo) != IDYES)
        return;
    const GridModel* m = DBGrid1->gridModel();
    ServiceOrderService service(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
    const StepOutcome out =
        service.removeTracking(fixNum(), m->value(row, m->fieldIndex(QStringLiteral("CjRecnum"))).toInt(), fixCode());
    if (!out.done())
        Tell(MsgPurpose::Failure, out.message, TrackingTitle);
    // Runs after a failed delete as well, so the list is read anew either way.
    reload();
}

void ShowServiceTracking(int fixNum, const QString& code, int kind)
{
    TFrmServiceOrderDialog::showModal(new TFrmServiceChangeEdit(fixNum, code, kind));
}
