/*
 * Maintains the list of admitted terminals: a grid of the rows, four edits for one row, and a
 * small state machine that decides what can be pressed or typed. A double click loads a row
 * (Showing), from which it can be changed or deleted; adding starts with empty edits. Saving,
 * deleting and cancelling lead back to Idle, which empties the edits and reads the list again.
 * m_rowId ties the edits to their row and is -1 when they belong to none. AdmittedTerminals does
 * the checks and the writes.
 */
#include "shell/UntZhongduanQx.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "shell/TerminalService.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFrmZhongduanQx::TFrmZhongduanQx(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmZhongduanQx"));
    setCaption(QStringLiteral("可用终端"));

    auto button = [this](const char* name, const QString& text, void (TFrmZhongduanQx::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Enter is used to move between the edits (see eventFilter), so no button may become the
        // one a dialog presses on Enter.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    BtnAdd = button("BtnAdd", QStringLiteral("新增"), &TFrmZhongduanQx::BtnAddClick);
    BtnModify = button("BtnModify", QStringLiteral("修改"), &TFrmZhongduanQx::BtnModifyClick);
    BtnDelete = button("BtnDelete", QStringLiteral("删除"), &TFrmZhongduanQx::BtnDeleteClick);
    BtnSave = button("BtnSave", QStringLiteral("保存"), &TFrmZhongduanQx::BtnSaveClick);
    BtnCancel = button("BtnCancel", QStringLiteral("取消"), &TFrmZhongduanQx::BtnCancelClick);
    BtnClose = button("BtnClose", QStringLiteral("关闭"), &TFrmZhongduanQx::requestClose);

    auto edit = [this](const char* name, const char* column) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        LimitToColumn(e, QStringLiteral("UserSysOk"), QLatin1String(column));
        // The filter is what lets eventFilter see the keys of this edit; an edit created without
        // it would not pass Enter on to the next control.
        e->installEventFilter(this);
        return e;
    };
    EdtZhongduan = edit("EdtZhongduan", "Zhongduan");
    EdtIP = edit("EdtIP", "IP");
    // The pattern restricts the characters, not the form: digits and dots can be typed in any
    // order, and an empty text is accepted. Setting a validator replaces the one before it, so the
    // column limit from the helper is applied once more afterwards.
    EdtIP->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), EdtIP));
    LimitToColumn(EdtIP, QStringLiteral("UserSysOk"), QStringLiteral("IP"));  // the limit wraps the digits
    EdtUserList = edit("EdtUserList", "UserList");
    EdtNotes = edit("EdtNotes", "Notes");

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("TFrmZhongduanQx"));
    DBGrid1->setColumns({{QStringLiteral("Zhongduan"), QStringLiteral("终端名称"), 120, true},
                         {QStringLiteral("IP"), QStringLiteral("IP"), 100, true},
                         {QStringLiteral("UserList"), QStringLiteral("指定操作员号"), 90, true},
                         {QStringLiteral("Notes"), QStringLiteral("说明"), 160, true}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmZhongduanQx::ShowCurrentRow);

    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {BtnAdd, BtnModify, BtnDelete, BtnSave, BtnCancel, BtnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();
    auto* edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("终端名称"), this), 0, 0);
    edits->addWidget(EdtZhongduan, 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("IP"), this), 0, 2);
    edits->addWidget(EdtIP, 0, 3);
    edits->addWidget(new QLabel(QStringLiteral("指定操作员号"), this), 1, 0);
    edits->addWidget(EdtUserList, 1, 1);
    edits->addWidget(new QLabel(QStringLiteral("说明"), this), 1, 2);
    edits->addWidget(EdtNotes, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(edits);
    layout->addWidget(DBGrid1, 1);
    resize(560, 400);
    ApplyFormSkin(this);
    // The list is read here, so the state is set with requery off; otherwise opening the form
    // would run the same query twice. Both calls need the buttons, edits and grid to exist
    // already.
    reload();
    setState(State::Idle, false);
}

void TFrmZhongduanQx::reload()
{
    // Without a data module the grid simply stays empty, and the form can still be built.
    if (DM_data)
        DBGrid1->open(AdmittedTerminals::listStatement());
}

void TFrmZhongduanQx::clearEdits()
{
    for (QLineEdit* e : {EdtZhongduan, EdtIP, EdtUserList, EdtNotes})
        e->clear();
}

void TFrmZhongduanQx::setEditsWritable(bool writable)
{
    // Read-only rather than disabled, so the text of a shown row can still be selected and copied.
    for (QLineEdit* e : {EdtZhongduan, EdtIP, EdtUserList, EdtNotes})
        e->setReadOnly(!writable);
}

// The single place where m_state changes. Showing allows 新增, 修改 and 删除; Changing allows just 保存
// and 取消; Adding allows those two and 新增; Idle allows 新增 alone. 关闭 is not touched by any state.
void TFrmZhongduanQx::setState(State state, bool requery)
{
    m_state = state;
    const bool editing = state == State::Adding || state == State::Changing;
    BtnModify->setEnabled(state == State::Showing);
    BtnDelete->setEnabled(state == State::Showing);
    // 新增 stays enabled while adding: pressing it again empties the edits for a fresh start.
    BtnAdd->setEnabled(state != State::Changing);
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
    // With the grid locked during an edit, the current row cannot move away from the text being
    // typed.
    DBGrid1->setEnabled(!editing);
    setEditsWritable(editing);
    switch (state) {
    case State::Adding:
        m_rowId = -1;
        clearEdits();
        EdtZhongduan->setFocus();
        break;
    // m_rowId and the texts are left as ShowCurrentRow set them, since BtnSaveClick needs the id
    // to know which row to write.
    case State::Changing:
        EdtZhongduan->setFocus();
        break;
    case State::Idle:
        m_rowId = -1;
        clearEdits();
        // Reading again brings a saved or deleted row up to date in the grid. Cancelling also
        // comes through here and so picks up changes made elsewhere.
        if (requery)
            reload();
        break;
    case State::Showing:
        break;
    }
}

void TFrmZhongduanQx::ShowCurrentRow()
{
    const GridModel* model = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    // Besides a missing row, an edit in progress is refused, because filling the edits would
    // overwrite what was typed.
    if (row < 0 || row >= model->recordCount() || m_state == State::Adding || m_state == State::Changing)
        return;
    auto text = [&](const char* field) {
        // Blanks around the stored value are cut off, so a later save of this row writes the
        // trimmed text.
        return model->value(row, model->fieldIndex(QLatin1String(field))).toString().trimmed();
    };
    // SyRecnum is not among the grid's columns but is read from the model's fields. The id is set
    // before the switch to Showing, which keeps it; Idle and Adding would reset it to -1.
    m_rowId = model->value(row, model->fieldIndex(QStringLiteral("SyRecnum"))).toInt();
    EdtZhongduan->setText(text("Zhongduan"));
    EdtIP->setText(text("IP"));
    EdtUserList->setText(text("UserList"));
    EdtNotes->setText(text("Notes"));
    setState(State::Showing);
}

void TFrmZhongduanQx::BtnAddClick()
{
    setState(State::Adding);
}

void TFrmZhongduanQx::BtnModifyClick()
{
    if (m_state == State::Showing && m_rowId >= 0)
        setState(State::Changing);
}

void TFrmZhongduanQx::BtnCancelClick()
{
    setState(State::Idle);
}

// Goes through box lengths, the rule check and the write, in that order. Each failure returns
// without changing the state, so the typed text stays and can be corrected and saved again.
void TFrmZhongduanQx::BtnSaveClick()
{
    if (m_state != State::Adding && m_state != State::Changing)
        return;
    if (!CheckBoxLengths(this))
        return;
    // An id of -1 marks a new row; a change carries the SyRecnum of the row loaded by
    // ShowCurrentRow.
    AdmittedTerminal terminal{m_state == State::Changing ? m_rowId : -1, EdtZhongduan->text(), EdtIP->text(),
                              EdtUserList->text(), EdtNotes->text()};
    QSqlError error;
    QString problem = AdmittedTerminals::check(DM_data->db(), terminal, &error);
    // The check answers in two ways: a valid error means the check itself could not be run, a
    // non-empty problem means the entry was turned down. The error is looked at first, as the
    // problem text tells nothing when the query failed.
    if (error.isValid()) {
        LogError(error, QStringLiteral("UntZhongduanQx"), QStringLiteral("BtnSaveClick"),
                 QStringLiteral("检查终端信息错误！"));
        return;
    }
    if (!problem.isEmpty()) {
        ShowWarning(problem);
        return;
    }
    if (!AdmittedTerminals::save(DM_data->db(), terminal, &problem, &error)) {
        // problem is still empty when save is called, so any text in it now comes from save and is
        // shown to the operator; without one the database error is logged.
        if (!problem.isEmpty())
            ShowWarning(problem);
        else
            LogError(error, QStringLiteral("UntZhongduanQx"), QStringLiteral("BtnSaveClick"),
                     QStringLiteral("保存终端信息错误！"));
        return;
    }
    ShowInfo(QStringLiteral("信息保存成功!"));
    setState(State::Idle);
}

void TFrmZhongduanQx::BtnDeleteClick()
{
    // The question comes last, so it is asked just when a row is loaded. If the delete fails, the
    // row stays in the edits and the state stays Showing.
    if (m_state != State::Showing || m_rowId < 0
        || AskYesNo(QStringLiteral("您是否确定要删除该终端信息？")) != IDYES)
        return;
    QSqlError error;
    if (!AdmittedTerminals::remove(DM_data->db(), m_rowId, &error)) {
        LogError(error, QStringLiteral("UntZhongduanQx"), QStringLiteral("BtnDeleteClick"),
                 QStringLiteral("删除终端信息错误！"));
        return;
    }
    setState(State::Idle);
}

bool TFrmZhongduanQx::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves to the next control.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true swallows the key, so neither the edit nor a dialog around it acts on
            // Enter as well. Key_Enter is the one on the keypad.
            return true;
        }
    }
    return ModuleForm::eventFilter(watched, event);
}

void ShowZhongduanQx()
{
    ModalHost::show(new TFrmZhongduanQx, QApplication::activeWindow());
}
