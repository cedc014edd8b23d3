/*
 * Shows and edits the tracking entries of one order, with the entry boxes above the grid. The
 * dialog is in one of two states, held in m_editing: while viewing, the boxes follow the current
 * row; while editing, the grid is locked and the boxes take input. Adding and editing set
 * m_editEntry and enter the second state, saving hands that entry and the typed text to m_log, and
 * a successful reload or a cancel leads back to viewing.
 */
#include "production/UntRepChangeEdit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both rights are applied in setEditing, which keeps the matching button disabled without them;
// adding asks for no right here.
constexpr int kEditRight = 200709;
constexpr int kDeleteRight = 200710;
constexpr int kTrackingTypeList = 27;
const QString kTitle = QStringLiteral("系统提示");
}

// The log is bound to the order, its kind and the logged-in user once, so the calls to list, save
// and remove need not name them again.
TFrmFixChangeEdit::TFrmFixChangeEdit(int orderId, const QString& orderNumber, int kind, QWidget* parent)
    : QDialog(parent), m_log(DM_data->db(), orderId, orderNumber, kind, DM_data->LoginUserID)
{
    setWindowTitle(QStringLiteral("信息跟踪"));
    setObjectName(QStringLiteral("TFrmFixChangeEdit"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    auto button = [&](QPushButton*& target, const QString& text, auto slot) {
        target = new QPushButton(text, this);
        toolbar->addWidget(target);
        connect(target, &QPushButton::clicked, this, slot);
    };
    button(BtnAdd, QStringLiteral("新增"), &TFrmFixChangeEdit::addClick);
    button(BtnEdit, QStringLiteral("修改"), &TFrmFixChangeEdit::editClick);
    button(BtnDelete, QStringLiteral("删除"), &TFrmFixChangeEdit::deleteClick);
    button(BtnCancel, QStringLiteral("取消"), &TFrmFixChangeEdit::cancelClick);
    button(BtnSave, QStringLiteral("保存"), &TFrmFixChangeEdit::saveClick);
    button(BtnExit, QStringLiteral("退出"), &QDialog::accept);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    LblHeader = new QLabel(QStringLiteral("单号：") + orderNumber, this);
    layout->addWidget(LblHeader);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(QStringLiteral("跟踪类型"), this));
    CmbType = new DictComboBox(this);
    CmbType->setEditable(true);
    SetComboTakesText(CmbType);  // the entry keeps its type as text, a new word too
    LimitToLength(CmbType, 30);  // the entry box's own bound, below the column's
    FillDictCombo(CmbType, kTrackingTypeList);
    typeRow->addWidget(CmbType, 1);
    layout->addLayout(typeRow);
    layout->addWidget(new QLabel(QStringLiteral("具体内容"), this));
    MemoContent = new QPlainTextEdit(this);
    MemoContent->setMaximumHeight(100);
    LimitToColumn(MemoContent, QStringLiteral("MadeInfo_Log"), QStringLiteral("LogNote"));
    layout->addWidget(MemoContent);

    Grid = new DataGrid(this);
    Grid->setColumns({{QStringLiteral("ZdManName"), QStringLiteral("制单人"), 70},
                      {QStringLiteral("InputDate"), QStringLiteral("制单日期"), 130},
                      {QStringLiteral("GenTite"), QStringLiteral("跟踪类型"), 90},
                      {QStringLiteral("PcName"), QStringLiteral("操作电脑"), 90},
                      {QStringLiteral("EndEditDate"), QStringLiteral("最近修改"), 130},
                      {QStringLiteral("LogNote"), QStringLiteral("具体内容"), 300}});
    layout->addWidget(Grid, 1);
    LblTotal = new QLabel(this);
    layout->addWidget(LblTotal);
    // The row numbers of the signal are dropped, since showCurrent reads the current row from the
    // grid itself.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
    resize(760, 520);
    // Has to come last: it writes to the grid, the total, the entry boxes and the buttons, which
    // must all exist by then.
    reload();
}

void TFrmFixChangeEdit::reload()
{
    QString message;
    if (!m_log.list(*Grid->gridModel(), &message)) {
        ShowError(message);
        return;
    }
    LblTotal->setText(QStringLiteral("合计：") + QString::number(Grid->gridModel()->recordCount()));
    if (Grid->gridModel()->recordCount() > 0)
        Grid->setCurrentRow(0);
    // The order matters: showCurrent does nothing while m_editing is set, so called first after a
    // save it would leave the typed text in the boxes instead of the selected row's.
    setEditing(false);
    showCurrent();
}

// Returns 0 when no row is current, as in an empty list; editClick and deleteClick take 0 as
// nothing to act on.
int TFrmFixChangeEdit::currentRecNum() const
{
    const GridModel* model = Grid->gridModel();
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= model->recordCount())
        return 0;
    return model->value(row, model->fieldIndex(QStringLiteral("RecNum"))).toInt();
}

void TFrmFixChangeEdit::showCurrent()
{
    // Protects the text being typed: moving the current row must not overwrite it.
    if (m_editing)
        return;
    const GridModel* model = Grid->gridModel();
    const int row = Grid->currentIndex().row();
    // Without a current row both boxes are emptied, so a deleted last entry does not linger in
    // them.
    const bool has = row >= 0 && row < model->recordCount();
    CmbType->setEditText(has ? model->value(row, model->fieldIndex(QStringLiteral("GenTite"))).toString() : QString());
    MemoContent->setPlainText(has ? model->value(row, model->fieldIndex(QStringLiteral("LogNote"))).toString()
                                  : QString());
}

// The one place that switches the state, so buttons, boxes and grid cannot disagree. Locking the
// grid keeps the current row on the entry being edited, and the pale tint marks the boxes as not
// open for input.
void TFrmFixChangeEdit::setEditing(bool editing)
{
    m_editing = editing;
    BtnAdd->setEnabled(!editing);
    BtnEdit->setEnabled(!editing && HasRight(kEditRight));
    BtnDelete->setEnabled(!editing && HasRight(kDeleteRight));
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
    CmbType->setEnabled(editing);
    MemoContent->setReadOnly(!editing);
    Grid->setEnabled(!editing);
    const QString paint = editing ? QString() : QStringLiteral("background-color: rgb(255, 255, 230);");
    CmbType->setStyleSheet(paint);
    MemoContent->setStyleSheet(paint);
}

void TFrmFixChangeEdit::addClick()
{
    // An empty entry stands for a new one. Without this reset, a save after an earlier edit would
    // carry that entry's record number and overwrite it.
    m_editEntry = {};
    setEditing(true);
    // Clears what the viewed row left in the boxes; cancelling brings it back from the grid.
    CmbType->setEditText(QString());
    MemoContent->clear();
}

void TFrmFixChangeEdit::editClick()
{
    const int recNum = currentRecNum();
    if (recNum == 0)
        return;
    const GridModel* model = Grid->gridModel();
    // Takes the row version as it was listed, not as it is now, so that a change made by someone
    // else since then can be noticed on saving. The boxes already show this row and need no
    // filling.
    m_editEntry = {recNum, model->value(Grid->currentIndex().row(), model->fieldIndex(RowVersionField)).toString()};
    setEditing(true);
}

void TFrmFixChangeEdit::cancelClick()
{
    // Editing ends first, since showCurrent would otherwise return early and keep the abandoned
    // text.
    setEditing(false);
    showCurrent();
}

void TFrmFixChangeEdit::saveClick()
{
    // A text that is too long stops here, before the log is written, and the edit state stays on.
    if (!CheckBoxLengths(this))
        return;
    QString message;
    if (!m_log.save(m_editEntry, CmbType->currentText(), MemoContent->toPlainText(), &message)) {
        // A refusal or a failed write keeps the edit state and the typed text.
        ShowMessage(message, kTitle, MsgIcon::Warning);
        return;
    }
    reload();
}

void TFrmFixChangeEdit::deleteClick()
{
    const int recNum = currentRecNum();
    if (recNum == 0)
        return;
    if (ShowMessage(QStringLiteral("是否确定删除?删除后无法恢复.."), kTitle, MsgIcon::Question, MsgButtons::YesNo)
        == IDNO)
        return;
    QString message;
    if (!m_log.remove(recNum, &message))
        ShowError(message);
    // Runs after a failed delete as well, so the list shows what the database holds, for example
    // when another user has already removed the entry.
    reload();
}

void ShowOrderTrackingLog(int orderId, const QString& orderNumber, int kind)
{
    // The dialog lives on the stack and exec blocks, so the caller continues only after it has
    // closed.
    TFrmFixChangeEdit dialog(orderId, orderNumber, kind);
    dialog.exec();
}
