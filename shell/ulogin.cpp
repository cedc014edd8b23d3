/*
 * Signs an operator in through a frameless dialog of fixed size and tells through outcome() how it
 * ended. The first show runs FormShow, which checks the program version and the schema before it
 * loads the operators and preselects the last login name from the ini file. Image2Click then
 * splits the combo's text into m_chosenId and m_chosenName, checks the password, fills the login
 * state and stores the name for the next start. The endings this code chooses go through finish(),
 * which records the outcome before it closes the dialog.
 */
#include "shell/ulogin.h"

#include "core/DataModule.h"
#include "core/LoginService.h"
#include "core/Messages.h"
#include "core/PasswordHash.h"
#include "db/SchemaTool.h"
#include "platform/inifile/IniFile.h"
#include "widgets/AppImages.h"
#include "widgets/TBtnImage.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSqlError>
#include <QTimer>
#include <QValidator>
#include <QVBoxLayout>

namespace {
// Accepts what is typed up to `limit` characters, and any item's whole text.
class TypedLengthValidator : public QValidator
{
public:
    // The combo is also the validator's parent, so it deletes the validator together with itself.
    TypedLengthValidator(QComboBox* combo, int limit) : QValidator(combo), m_combo(combo), m_limit(limit) {}

    State validate(QString& input, int&) const override
    {
        // With a limit of 10, a text of 10 characters passes, while one of 11 passes only if it
        // equals a list item, letter case included. Invalid, unlike Intermediate, makes the line
        // edit refuse the keystroke.
        if (input.size() <= m_limit || m_combo->findText(input, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            return Acceptable;
        return Invalid;
    }

private:
    QComboBox* m_combo;
    int m_limit;
};

// The two buttons are images that light up under the mouse.
TBtnImage* loginButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* button = new TBtnImage(parent);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setXLeavePicture(AppImage(QStringLiteral("login_leave.png")));
    button->setXEnterPicture(AppImage(QStringLiteral("login_enter.png")));
    button->setXDisablePicture(AppImage(QStringLiteral("login_leave.png")));
    button->setXActive(true);
    button->setPicture(button->XLeavePicture());
    // The size is fixed only after the caption and pictures are set, so that sizeHint() is asked
    // of the finished button.
    button->setFixedSize(button->sizeHint());
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
    return button;
}
} // namespace

TFrm_login::TFrm_login(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("Frm_login"));
    setWindowTitle(QStringLiteral("登陆系统"));
    setFixedSize(760, 409);

    id = new QComboBox(this);
    id->setObjectName(QStringLiteral("id"));
    id->setEditable(true);
    // Only typing is limited to 10 characters: an item chosen from the list
    // keeps its whole text, long id and name included.
    id->lineEdit()->setValidator(new TypedLengthValidator(id, 10));
    // Typed text never becomes an item, so the list keeps only what LoadOperators returned, each
    // row with the id that operatorIndex compares.
    id->setInsertPolicy(QComboBox::NoInsert);
    // An editable combo shares keys and focus with its inner line edit, so eventFilter has to
    // watch both.
    id->installEventFilter(this);
    id->lineEdit()->installEventFilter(this);

    pwd = new QLineEdit(this);
    pwd->setObjectName(QStringLiteral("pwd"));
    pwd->setEchoMode(QLineEdit::Password);
    pwd->setMaxLength(10);
    pwd->setText(InitialPassword);
    pwd->installEventFilter(this);

    Label4 = new QLabel(QStringLiteral("默认密码为：") + InitialPassword, this);
    Label4->setObjectName(QStringLiteral("Label4"));

    Image2 = loginButton(QStringLiteral("Image2"), QStringLiteral("登 录"), this);
    Image4 = loginButton(QStringLiteral("Image4"), QStringLiteral("退 出"), this);
    connect(Image2, &TBtnImage::clicked, this, &TFrm_login::Image2Click);
    connect(Image4, &TBtnImage::clicked, this, &TFrm_login::Image4Click);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("操作员："), this), 0, 0);
    fields->addWidget(id, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("密  码："), this), 1, 0);
    fields->addWidget(pwd, 1, 1);
    fields->addWidget(Label4, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Image2);
    buttons->addWidget(Image4);
    fields->addLayout(buttons, 3, 1);
    fields->setColumnMinimumWidth(1, 200);

    auto* outer = new QVBoxLayout(this);
    // The stretches split the spare space three to one, which moves the fields to the lower right
    // and leaves the upper left to the title drawn in paintEvent.
    outer->addStretch(3);
    auto* row = new QHBoxLayout;
    row->addStretch(3);
    row->addLayout(fields);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);

    // setFixedSize has already given the dialog its size, so rect() can be used here. On an
    // available area of 1920 x 1080 at the origin, the centres (959, 539) and (379, 204) put the
    // top left corner at (580, 335).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrm_login::paintEvent(QPaintEvent*)
{
    // The background picture: our own gradient with the product's name.
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x2F, 0x4F, 0x6F));
    g.setColorAt(1, QColor(0xC3, 0xE5, 0xF6));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(40, 40, width() - 80, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Velmora 雕塑行业管理系统"));
}

void TFrm_login::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once. Without the flag, a later show would reload the list
    // and set the count of wrong passwords back to zero.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_login::finish(Outcome outcome)
{
    // The outcome is stored before accept() or reject(), because these end the modal loop and the
    // caller may read outcome() right after. Escape calls reject() without passing through here,
    // so an outcome of Open is possible after closing.
    m_outcome = outcome;
    if (outcome == Outcome::OK)
        accept();
    else
        reject();
}

void TFrm_login::FormShow()
{
    // Setting the flag here as well keeps showEvent from running this a second time when the slot
    // is called directly before the first show.
    m_shown = true;
    QSqlError error;
    const LoginService::VersionCheck version = LoginService::CheckVersion(&error);
    if (version != LoginService::VersionCheck::Matches) {
        if (version == LoginService::VersionCheck::Failed)
            LoginService::ReportFailure(error, QStringLiteral("FormShow"));
        else
            ShowInfo(QStringLiteral("程序和数据库不匹配，请联系管理员更换程序！"));
        // Closed right after showing: the start-up then ends the program.
        QTimer::singleShot(0, this, [this] { finish(Outcome::EndProgram); });
        // The zero timer puts off finish() until the event loop runs; closing inside the show
        // event would come before exec() has started its loop. The outcome is set at once, so it
        // reads EndProgram even if the dialog is closed another way before the timer fires.
        m_outcome = Outcome::EndProgram;
        return;
    }
    // The company's schema is this program's own, step for step: an older
    // one (an upgrade not run, or stopped) or a newer one is never opened.
    const QString mismatch = SchemaTool(DM_data->db()).mismatch(m_upgradeFailure);
    if (!mismatch.isEmpty()) {
        ShowError(mismatch, QStringLiteral("程序和数据库不匹配"));
        QTimer::singleShot(0, this, [this] { finish(Outcome::EndProgram); });
        m_outcome = Outcome::EndProgram;
        return;
    }
    m_failures = 0;
    // Override cursors are stacked, so each way out from here on, including the early return for
    // an empty list, needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    id->clear();
    const QList<OperatorItem> operators = LoginService::LoadOperators();
    // The visible text comes from item.text(), while the plain id is kept as item data for
    // operatorIndex to search.
    for (const OperatorItem& item : operators)
        id->addItem(item.text(), item.id);
    if (operators.isEmpty()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    IniFile ini(DM_data->iniPath());
    ini.load();
    const QString logname = ini.readString(QStringLiteral("Self_Set"), QStringLiteral("Logname"));
    const int index = id->findText(logname);
    // Adding the first item makes it current, so a remembered name that is not listed must reset
    // the index to -1. Otherwise the first operator would stay selected behind the edit text.
    id->setCurrentIndex(index);
    if (index < 0)
        id->setEditText(logname);
    if (!id->currentText().trimmed().isEmpty()) {
        parseChosenOperator();
        pwd->setFocus();
    } else {
        id->setFocus();
    }
    QApplication::restoreOverrideCursor();
}

void TFrm_login::parseChosenOperator()
{
    const OperatorItem item = LoginService::ParseOperatorText(id->currentText());
    m_chosenId = item.id;
    m_chosenName = item.name;
    // A listed operator's name is the list's, whatever typing and completion
    // left in the edit.
    const int listed = operatorIndex(m_chosenId);
    // An id that is not in the list keeps the name parsed from the text.
    if (listed >= 0)
        m_chosenName = LoginService::ParseOperatorText(id->itemText(listed)).name;
}

int TFrm_login::operatorIndex(const QString& operatorId) const
{
    // Compares the item data and not the shown text, ignoring case and outer spaces: " admin"
    // finds an item whose id is "ADMIN". The first match wins.
    for (int i = 0; i < id->count(); ++i)
        if (id->itemData(i).toString().trimmed().compare(operatorId.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TFrm_login::idExit()
{
    // Leaving the combo parses only a text that equals an item, case included. Anything else waits
    // for Image2Click, which parses whatever is there.
    if (id->currentText().trimmed().isEmpty() || id->findText(id->currentText().trimmed()) < 0)
        return;
    parseChosenOperator();
}

bool TFrm_login::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter. Returning
        // true below consumes the key, so QDialog does not act on it too.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == pwd) {
            Image2Click();
            return true;
        }
        if (enter && (watched == id || watched == id->lineEdit())) {
            idExit();
            pwd->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && (watched == id || watched == id->lineEdit())) {
        // The event is not consumed here: it goes on to the base class and then to the widget,
        // which still needs its own focus handling.
        idExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_login::Image2Click()
{
    if (id->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("用户名不能为空！"));
        id->setFocus();
        return;
    }
    // Trimming serves only the emptiness test; the password is passed to CheckPassword exactly as
    // typed.
    if (pwd->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("密码不能为空！"));
        pwd->setFocus();
        return;
    }
    // The typed text decides, as it does when the combo is left.
    parseChosenOperator();

    QString storedId;
    QSqlError error;
    switch (LoginService::CheckPassword(m_chosenId, pwd->text(), &storedId, &error)) {
    case LoginService::PasswordCheck::QueryFailed:
        LoginService::ReportFailure(error, QStringLiteral("CheckPassword"));  // the form stays
        return;
    case LoginService::PasswordCheck::Rejected:
        ShowError(QStringLiteral("用户名或密码错误，请重新输入！"));
        // Only rejected passwords count, not failed queries. The first and second leave the form
        // open; the third raises the counter to 3 and ends the program. Choosing another operator
        // does not reset the count.
        if (++m_failures >= 3) {
            ShowInfo(QStringLiteral("你输入的密码错误次数已达三次，请退出！"));
            finish(Outcome::EndProgram);
        }
        return;
    case LoginService::PasswordCheck::Accepted:
        break;
    }

    // The operator as stored: "admin" typed is the operator ADMIN.
    switch (LoginService::FillLoginState(storedId, m_chosenName)) {
    case LoginService::LoginFill::Failed:
        finish(Outcome::EndProgram);
        return;
    case LoginService::LoginFill::TerminalRefused:
        finish(Outcome::OK);  // LoginOK is 0: the start-up ends the program
        return;
    case LoginService::LoginFill::LoggedIn:
        break;
    }
    // The name is stored only after a complete login, and as the list's own text where there is
    // one. FormShow looks it up with an exact findText, so storing a typed "admin" would miss the
    // item at the next start.
    const int listed = operatorIndex(storedId);
    IniFile::writeValue(DM_data->iniPath(), QStringLiteral("Self_Set"), QStringLiteral("Logname"),
                        listed >= 0 ? id->itemText(listed) : id->currentText().trimmed());
    finish(Outcome::OK);
}

void TFrm_login::Image4Click()
{
    finish(Outcome::EndProgram);
}
