/*
 * Lists operator accounts in a grid and changes or resets the password of the account that is
 * clicked. The constructor builds the widgets and opens the list, for the whole set of accounts or
 * just the logged-in one, as PasswordChange decides. A click on a row stores its id in m_chosenId
 * and locks or unlocks the old password box; the OK button then passes that id and the three
 * password texts to PasswordChange::change, and logs and reports the outcome. m_chosenId is empty
 * until a row has been clicked, so a row must be chosen before a change can name an account.
 */
#include "shell/uchangepwd.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "shell/PasswordChange.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each arrow is a single QChar, which lets DBGrid1TitleClick strip it with chopped(1) or chop(1).
// A longer marker would leave a remnant in the title.
const QString kArrowUp = QStringLiteral("↑");
const QString kArrowDown = QStringLiteral("↓");
} // namespace

Tfrm_changepwd::Tfrm_changepwd(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("frm_changepwd"));
    setCaption(QStringLiteral("修改密码"));

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("Tfrm_changepwd"));
    DBGrid1->setColumns({{QStringLiteral("c_userid"), QStringLiteral("编号"), 80, true},
                         {QStringLiteral("c_username"), QStringLiteral("姓名"), 100, true},
                         {QStringLiteral("c_name"), QStringLiteral("所在部门"), 120, true}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // the titles carry the direction of their own column
    disconnect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, DBGrid1, nullptr);
    // The header reports a logical index while the slot takes a visual position, so the index is
    // converted here and converted back in the slot. The grid's own handlers for this signal are
    // disconnected first, so one click is not handled twice.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { DBGrid1TitleClick(DBGrid1->horizontalHeader()->visualIndex(logical)); });
    // clicked comes from the mouse: moving the current row with the keyboard does not change
    // m_chosenId.
    connect(DBGrid1, &QAbstractItemView::clicked, this, &Tfrm_changepwd::DBGrid1CellClick);

    auto edit = [this](const char* name, bool password) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (password) {
            e->setEchoMode(QLineEdit::Password);
            e->setMaxLength(PasswordChange::MaxLength);
        }
        return e;
    };
    EdtOper = edit("EdtOper", false);
    EdtOper->setReadOnly(true);
    EdtOldPwd = edit("EdtOldPwd", true);
    // The old password box starts locked; DBGrid1CellClick unlocks it when the chosen account
    // needs the old password.
    EdtOldPwd->setReadOnly(true);
    EdtNewPwd = edit("EdtNewPwd", true);
    EdtConfirmPwd = edit("EdtConfirmPwd", true);

    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAutoDefault(false);
    connect(BtnOK, &QPushButton::clicked, this, &Tfrm_changepwd::BtnOKClick);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    connect(BtnClose, &QPushButton::clicked, this, &Tfrm_changepwd::requestClose);

    auto* listBox = new QGroupBox(QStringLiteral("用户列表"), this);
    (new QVBoxLayout(listBox))->addWidget(DBGrid1);
    auto* editBox = new QGroupBox(QStringLiteral("修改内容"), this);
    auto* form = new QFormLayout(editBox);
    form->addRow(QStringLiteral("操作员"), EdtOper);
    form->addRow(QStringLiteral("原密码"), EdtOldPwd);
    form->addRow(QStringLiteral("新密码"), EdtNewPwd);
    form->addRow(QStringLiteral("确认密码"), EdtConfirmPwd);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnClose);
    auto* right = new QVBoxLayout;
    right->addWidget(editBox);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(listBox, 1);
    layout->addLayout(right);
    resize(600, 320);
    ApplyFormSkin(this);

    // Without a data module the form is still built, just with an unfilled grid. For the
    // restricted list the id travels beside the statement as a value and is not pasted into the
    // SQL.
    if (DM_data) {
        const QString self = DM_data->LoginUserID.trimmed();
        if (PasswordChange::listsEveryAccount(self))
            DBGrid1->open(PasswordChange::listStatement(true));
        else
            DBGrid1->open(PasswordChange::listStatement(false), {self});
    }
}

void Tfrm_changepwd::DBGrid1CellClick()
{
    const GridModel* model = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= model->recordCount())
        return;
    // All four boxes are emptied before the new row is taken over, so a password typed for the
    // previous account is not carried to this one.
    for (QLineEdit* e : {EdtOper, EdtOldPwd, EdtNewPwd, EdtConfirmPwd})
        e->clear();
    EdtOper->setText(model->value(row, model->fieldIndex(QStringLiteral("c_username"))).toString().trimmed());
    m_chosenId = model->value(row, model->fieldIndex(QStringLiteral("c_userid"))).toString().trimmed();
    if (PasswordChange::needsOldPassword(DM_data->LoginUserID, m_chosenId)) {
        EdtOldPwd->setReadOnly(false);
        EdtOldPwd->setPlaceholderText({});
        EdtOldPwd->setFocus();
    } else {
        // The placeholder is visible because the box was cleared above; Qt shows it only while a
        // line edit is empty.
        EdtOldPwd->setReadOnly(true);
        EdtOldPwd->setPlaceholderText(QStringLiteral("重置密码，无需原密码"));
        EdtNewPwd->setFocus();
    }
}

void Tfrm_changepwd::DBGrid1TitleClick(int position)
{
    QHeaderView* header = DBGrid1->horizontalHeader();
    const int logical = header->logicalIndex(position);
    GridModel* model = DBGrid1->gridModel();
    const int field = model->fieldOfColumn(logical);
    if (field < 0)
        return;
    // setColumns takes the complete lists, so the names and titles are collected for every column
    // although just one title changes. Arrows on the other columns stay as they were.
    QStringList names, titles;
    for (int c = 0; c < model->columnCount(); ++c) {
        names << model->fieldNameOfColumn(c);
        titles << model->titleOfColumn(c);
    }
    QString& title = titles[logical];
    Qt::SortOrder order = Qt::AscendingOrder;
    // The title itself holds the sort state: "编号" becomes "编号↑" and sorts ascending, the next
    // click gives "编号↓" and descending, and the one after that "编号↑" again.
    if (title.endsWith(kArrowUp)) {
        order = Qt::DescendingOrder;
        title = title.chopped(1) + kArrowDown;
    } else {
        if (title.endsWith(kArrowDown))
            title.chop(1);
        title += kArrowUp;
    }
    model->setColumns(names, titles);
    model->sortByField(field, order);
}

void Tfrm_changepwd::BtnOKClick()
{
    QSqlError error;
    const PasswordChange::Outcome outcome = PasswordChange::change(
        DM_data->db(), DM_data->LoginUserID, m_chosenId, EdtOldPwd->text(), EdtNewPwd->text(), EdtConfirmPwd->text(),
        &error);
    if (outcome == PasswordChange::Outcome::Failed) {
        LogError(error, QStringLiteral("uchangepwd"), QStringLiteral("BtnOKClick"), QStringLiteral("修改密码错误！"));
        return;
    }
    if (outcome == PasswordChange::Outcome::Changed) {
        // The same test that unlocked the old password box decides how the log entry is worded: no
        // old password needed means a reset.
        const bool reset = !PasswordChange::needsOldPassword(DM_data->LoginUserID, m_chosenId);
        write_sys_log(DM_data->LoginUserID, QStringLiteral("修改密码"),
                      (reset ? QStringLiteral("重置操作员%1的密码") : QStringLiteral("修改操作员%1的密码")).arg(m_chosenId));
        // Only the passwords are cleared, and only after a change. The chosen account stays
        // selected, and after a refusal the typed texts remain for correction.
        for (QLineEdit* e : {EdtOldPwd, EdtNewPwd, EdtConfirmPwd})
            e->clear();
    }
    ShowMessage(PasswordChange::message(outcome), QStringLiteral("系统提示"),
                outcome == PasswordChange::Outcome::Changed ? MsgIcon::Information : MsgIcon::Warning);
}

void ShowChangePassword()
{
    ModalHost::show(new Tfrm_changepwd, QApplication::activeWindow());
}
