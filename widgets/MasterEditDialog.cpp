/*
 * Carries the common life of a record dialog: mode, saving, browsing, change detection and
 * closing. The save buttons and the question on closing go through checkedSave(), which ends in
 * the member's saveRecord(). Changes are found by comparing the texts of the input widgets with a
 * copy taken at the first show and renewed by markUnmodified(), so a member loads its record
 * before the dialog is shown. Accepting and rejecting both end in done(), which does the exit work
 * once and lets go of the browsed list.
 */
#include "widgets/MasterEditDialog.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/ScopedCombo.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {
QPushButton* editButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // In a QDialog a push button is auto-default otherwise, which makes it a candidate for Enter;
    // here Enter moves between the fields.
    b->setAutoDefault(false);
    return b;
}

// A null that still carries its type, unlike a default QVariant, which is invalid and has none.
QVariant nullOf(QMetaType::Type type)
{
    return QVariant(QMetaType(type));
}
} // namespace

MasterEditDialog::MasterEditDialog(const QString& caption, const QString& logModule, int saveButtons,
                                   QWidget* parent)
    : QDialog(parent), m_caption(caption), m_logModule(logModule)
{
    setWindowTitle(caption);
    BtnPrior = editButton(this, "BtnPrior", QStringLiteral("上一条"));
    BtnNext = editButton(this, "BtnNext", QStringLiteral("下一条"));
    BtnSaveClose = editButton(this, "BtnSaveClose", QStringLiteral("保存|关闭"));
    BtnSaveNew = editButton(this, "BtnSaveNew", QStringLiteral("保存|新增"));
    BtnSave = editButton(this, "BtnSave", QStringLiteral("保存"));
    BtnClose = editButton(this, "BtnClose", QStringLiteral("关闭"));
    // The flags combine as bits: 5 is SaveAndClose | SaveAndStay, which shows "保存|关闭" and "保存" and
    // hides "保存|新增".
    BtnSaveClose->setVisible(saveButtons & SaveAndClose);
    BtnSaveNew->setVisible(saveButtons & SaveAndNew);
    BtnSave->setVisible(saveButtons & SaveAndStay);
    BtnPrior->setVisible(false);
    BtnNext->setVisible(false);

    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(BtnPrior);
    m_buttons->addWidget(BtnNext);
    m_buttons->addStretch();
    for (QPushButton* b : {BtnSaveClose, BtnSaveNew, BtnSave, BtnClose})
        m_buttons->addWidget(b);

    connect(BtnSaveClose, &QPushButton::clicked, this, &MasterEditDialog::BtnSaveCloseClick);
    connect(BtnSaveNew, &QPushButton::clicked, this, &MasterEditDialog::BtnSaveNewClick);
    connect(BtnSave, &QPushButton::clicked, this, &MasterEditDialog::BtnSaveClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnPrior, &QPushButton::clicked, this, &MasterEditDialog::BtnPriorClick);
    connect(BtnNext, &QPushButton::clicked, this, &MasterEditDialog::BtnNextClick);
}

// Until this is called the dialog is in add mode and may save. It uses virtual methods, so a call
// from this base constructor would miss the member's overrides.
void MasterEditDialog::setMode(int mode)
{
    m_mode = mode;
    const bool right = mayModify();
    m_canSave = mode == Add || (mode == Modify && right);
    // Built from the base caption each time, so that going from modify to add after "保存|新增"
    // replaces the mode text instead of adding a second one.
    QString caption = m_caption;
    if (mode == Modify && !right)
        caption += QStringLiteral("(无权限修改)");
    else if (captionShowsMode() && mode == Add)
        caption += QStringLiteral("添加");
    else if (captionShowsMode() && mode == Modify)
        caption += QStringLiteral("修改");
    setWindowTitle(caption);
    for (QPushButton* b : {BtnSaveClose, BtnSaveNew, BtnSave})
        b->setEnabled(m_canSave);
}

bool MasterEditDialog::mayModify() const
{
    return DM_data && DM_data->RightModify;
}

void MasterEditDialog::setBrowseList(DataGrid* list)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    BtnPrior->setVisible(list != nullptr);
    BtnNext->setVisible(list != nullptr);
    if (!list)
        return;
    if (list->selectionModel())
        connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &MasterEditDialog::updateBrowseButtons);
    updateBrowseButtons();
}

// In a list of three rows, row 0 allows only "下一条" and row 2 only "上一条". With no current row (-1)
// both are disabled.
void MasterEditDialog::updateBrowseButtons()
{
    if (!m_list)
        return;
    const int row = m_list->currentIndex().row();
    const int last = m_list->recordCount() - 1;
    BtnPrior->setEnabled(row > 0);
    BtnNext->setEnabled(row >= 0 && row < last);
}

void MasterEditDialog::browseTo(int step)
{
    if (!m_list)
        return;
    // Without a current row the index is -1, so a step forward lands on row 0 and a step back
    // reports the first record. The bounds are checked here as well because the slots are public
    // and can run without the buttons.
    const int row = m_list->currentIndex().row() + step;
    if (row < 0) {
        ShowMessage(QStringLiteral("已到第一条记录!"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    if (row >= m_list->recordCount()) {
        ShowMessage(QStringLiteral("已到最后一条记录!"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    // The row is made current first, which also updates the browse buttons through the selection
    // model. The baseline is renewed last, or the record just loaded would count as a change.
    m_list->setCurrentRow(row);
    showListRow(row);
    markUnmodified();
}

void MasterEditDialog::BtnPriorClick()
{
    browseTo(-1);
}

void MasterEditDialog::BtnNextClick()
{
    browseTo(1);
}

void MasterEditDialog::BtnSaveCloseClick()
{
    // m_canSave is tested again since the slot can be called without its button. A refused save
    // leaves the dialog open.
    if (m_canSave && checkedSave())
        accept();
}

void MasterEditDialog::BtnSaveNewClick()
{
    if (m_canSave && checkedSave()) {
        // The mode changes before resetRecord(), so the member empties its form already in add
        // mode. The emptied form then becomes the baseline; otherwise closing it untouched would
        // ask about saving.
        setMode(Add);
        resetRecord();
        markUnmodified();
    }
}

void MasterEditDialog::BtnSaveClick()
{
    if (m_canSave && checkedSave())
        markUnmodified();
}

// The order matters: resolving a typed box may change its text, so lengths are checked afterwards,
// on what will be saved. The first step that fails stops the rest, and saveRecord() does not run.
bool MasterEditDialog::checkedSave()
{
    // a save by its key or a button that takes no focus leaves no box: each
    // typed one is resolved as leaving it would, so none is saved as another
    // item than it shows, or as nothing
    return ResolveTypedBoxes(this) && CheckBoxLengths(this) && saveRecord();
}

QLineEdit* MasterEditDialog::columnEdit(const QString& name, const QString& column)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    bindColumn(e, column);
    return e;
}

QPlainTextEdit* MasterEditDialog::columnMemo(const QString& name, const QString& column)
{
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(name);
    bindColumn(m, column);
    return m;
}

// Uses the table name as it is now, so setRecordTable() has to come before the boxes are made or
// bound.
void MasterEditDialog::bindColumn(QWidget* box, const QString& column) const
{
    LimitToColumn(box, m_recordTable, column);
}

// Asks only when saving is allowed; in view mode or without the right the dialog closes at once.
void MasterEditDialog::reject()
{
    if (m_canSave && isModified()) {
        switch (ShowMessage(QStringLiteral("数据已修改，是否保存？"), QStringLiteral("询问"), MsgIcon::Question,
                            MsgButtons::YesNoCancel)) {
        case IDYES:
            // When the save is refused the dialog stays open with what was typed.
            if (checkedSave())
                accept();
            return;
        case IDNO:
            break;
        default:
            return;
        }
    }
    QDialog::reject();
}

// Returns the displayed texts in the order of the child widgets, nested ones included. Values are
// compared by position, so adding or removing an input widget after the baseline also counts as a
// change. An editable combo box may appear twice, through its inner line edit, which does no harm.
// Plain push buttons are not checkable and are left out.
QStringList MasterEditDialog::fieldValues() const
{
    QStringList values;
    for (const QWidget* w : findChildren<QWidget*>()) {
        if (const auto* e = qobject_cast<const QLineEdit*>(w))
            values << e->text();
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            values << c->currentText();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
            values << (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (const auto* m = qobject_cast<const QPlainTextEdit*>(w))
            values << m->toPlainText();
        else if (const auto* t = qobject_cast<const QTextEdit*>(w))
            values << t->toPlainText();
        else if (const auto* d = qobject_cast<const QAbstractSpinBox*>(w))
            values << d->text();
    }
    return values;
}

bool MasterEditDialog::isModified() const
{
    // Before the first show there is no baseline and nothing counts as modified.
    return m_shownValues && fieldValues() != *m_shownValues;
}

void MasterEditDialog::markUnmodified()
{
    // Does nothing before the first show, because showEvent() takes the first baseline itself.
    if (m_shownValues)
        m_shownValues = fieldValues();
}

QList<RequiredList> MasterEditDialog::emptyRequiredLists() const
{
    return m_mode == View ? QList<RequiredList>{} : EmptyLists(m_requiredBoxes);
}

void MasterEditDialog::requireList(const QComboBox* box, const RequiredList& list)
{
    // a box that also takes a typed name keeps a new word as it leaves
    if (list.mayBeTyped)
        SetComboTakesText(const_cast<QComboBox*>(box));
    // A box is registered once: a second call for it keeps the first list.
    for (const RequiredBox& known : std::as_const(m_requiredBoxes))
        if (known.box == box)
            return;
    m_requiredBoxes << RequiredBox{box, list};
}

void MasterEditDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come more than once for a dialog; the entry work belongs to the first.
    if (m_entered)
        return;
    m_entered = true;
    m_shownValues = fieldValues();
    if (DM_data && !m_logModule.isEmpty())
        write_sys_log(DM_data->LoginUserID, m_logModule, QStringLiteral("进入") + m_logModule);
    // a draft restored counts as typed: closing asks before dropping it
    m_required.setKey(draftKey());
    m_required.opened(this, emptyRequiredLists());
}

void MasterEditDialog::done(int result)
{
    // A dialog that was never shown has no entry row and so writes no exit row.
    if (m_entered && !m_exited) {
        m_exited = true;
        m_required.closed(this, !isModified());
        if (DM_data && !m_logModule.isEmpty())
            write_sys_log(DM_data->LoginUserID, m_logModule, QStringLiteral("退出") + m_logModule);
    }
    // The selection model is reached through m_list, so it is disconnected before the pointer is
    // cleared. Closing only hides the dialog, and the opener's row changes must no longer reach
    // it.
    if (m_list)
        disconnect(m_list->selectionModel(), nullptr, this, nullptr);
    m_list = nullptr;
    QDialog::done(result);
}

void MasterEditDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // May be null when nothing has the focus; overrides of enterTarget() then get a null pointer.
    QWidget* from = focusWidget();
    // buttons take Enter as a press; memos keep it as a line break
    if (!enter || (qobject_cast<QAbstractButton*>(from) && !from->inherits("QCheckBox"))
        || qobject_cast<QPlainTextEdit*>(from) || qobject_cast<QTextEdit*>(from)) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (QWidget* target = enterTarget(from))
        target->setFocus();
    else
        focusNextChild();
    event->accept();
}

QVariant MasterEditDialog::FloatOrNull(const QString& text)
{
    const QString t = text.trimmed();
    // The number stays text, so no rounding by a floating-point type happens on the way to the
    // database.
    return IsFloat(t) ? QVariant(t) : nullOf(QMetaType::QString);
}

QVariant MasterEditDialog::CurrencyOrNull(const QString& text)
{
    const QString t = text.trimmed();
    return IsCurrency(t) ? QVariant(t) : nullOf(QMetaType::QString);
}

QVariant MasterEditDialog::IntegerOrNull(const QString& text)
{
    const QString t = text.trimmed();
    return IsInteger(t) ? QVariant(t.toInt()) : nullOf(QMetaType::Int);
}

QVariant MasterEditDialog::DateOrNull(const QString& text)
{
    // "2024-3-5" gives a date; "2024-2-30" or an empty text gives a null of date type.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
    return d.isValid() ? QVariant(d) : nullOf(QMetaType::QDate);
}

QLineEdit* MasterEditDialog::addOptionalDate(const QString& objectName, bool withTime)
{
    return MakeOptionalDateBox(this, objectName, withTime);
}

QVariant MasterEditDialog::optionalDateValue(const QLineEdit* box)
{
    return OptionalDateValue(box);
}

void MasterEditDialog::showOptionalDate(QLineEdit* box, const QVariant& stored)
{
    ShowOptionalDate(box, stored);
}
