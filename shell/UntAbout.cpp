/*
 * Builds two small modal forms in code, the about box and the feedback form, each with a function
 * that shows it over the active window. In the feedback form the OK button collects the fields
 * into a record, which passes through Feedback::check and then Feedback::save. Only a stored
 * record leads to the thanks, the sent mark and the closing of the form. An event filter on the
 * single-line fields makes Enter move through them.
 */
#include "shell/UntAbout.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "widgets/AppImages.h"
#include "widgets/FormSkin.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVBoxLayout>

TFrmABOUT::TFrmABOUT(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmABOUT"));
    setCaption(QStringLiteral("关于.."));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ImagePicture"));
    picture->setPixmap(AppImage(QStringLiteral("logo.png")));
    auto* name = new QLabel(QStringLiteral("Velmora雕塑行业管理系统"), this);
    name->setObjectName(QStringLiteral("LabName"));
    QFont f = name->font();
    // The size is raised relative to the label's current font, so the title follows the form's
    // font: 9 points become 13.
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    name->setFont(f);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(BtnClose, &QPushButton::clicked, this, &TFrmABOUT::requestClose);

    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(name);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right, 1);
    ApplyFormSkin(this);
}

void ShowAbout()
{
    // QApplication::activeWindow is null when no window of the program has the focus, so the host
    // can be given no owner window.
    ModalHost::show(new TFrmABOUT, QApplication::activeWindow());
}


TFrmUserFeedback::TFrmUserFeedback(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmUserFeedback"));
    setCaption(QStringLiteral("意见反馈"));
    // Makes a field with its object name and a limit on the characters that can be typed.
    // Installing the filter here gives each field made this way the Enter handling of eventFilter;
    // the memo is made separately and does not get it.
    auto edit = [this](const char* name, int length) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(length);
        e->installEventFilter(this);
        return e;
    };
    EdtClientName = edit("EdtClientName", 80);
    EdtContact = edit("EdtContact", 50);
    EdtTelephone = edit("EdtTelephone", 50);
    EdtQQ = edit("EdtQQ", 20);
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    // With auto-default off, Enter pressed elsewhere in a dialog does not trigger the button, so a
    // half-filled form is not sent by accident.
    BtnOK->setAutoDefault(false);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmUserFeedback::BtnOKClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmUserFeedback::requestClose);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("公司名称"), EdtClientName);
    form->addRow(QStringLiteral("联 系 人"), EdtContact);
    form->addRow(QStringLiteral("联系电话"), EdtTelephone);
    form->addRow(QStringLiteral("QQ或微信"), EdtQQ);
    form->addRow(QStringLiteral("意见内容"), MemoNotes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, 340);
    ApplyFormSkin(this);
}

void TFrmUserFeedback::BtnOKClick()
{
    const FeedbackRecord record{EdtClientName->text(), EdtContact->text(), EdtTelephone->text(), EdtQQ->text(),
                                MemoNotes->toPlainText()};
    // The check returns the message to show, or an empty text when the record may be saved. A
    // refused record leaves the form open for correction.
    const QString problem = Feedback::check(record);
    if (!problem.isEmpty()) {
        ShowWarning(problem);
        return;
    }
    QSqlError error;
    if (!Feedback::save(DM_data->db(), record, &error)) {
        // The form stays open with what was typed.
        AppendErrorRecord(QDateTime::currentDateTime(), error.text(), QStringLiteral("QSqlError"),
                          QStringLiteral("UntUserFeedback"), QStringLiteral("BtnOKClick"),
                          QStringLiteral("保存意见反馈错误！"));
        return;
    }
    ShowInfo(QStringLiteral("非常感谢您的意见，我们将尽快联系您.."));
    // Reached only after the save succeeded; a refused or failed attempt returns earlier and is
    // not marked as sent.
    Feedback::markSent();
    requestClose();
}

bool TFrmUserFeedback::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves to the next field; the memo keeps its own line breaks.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main Enter key, Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Qt's focus order follows the order of creation by default, so Enter in EdtQQ leads
            // to MemoNotes. Returning true consumes the key, so neither the field nor the form
            // handles it again.
            focusNextChild();
            return true;
        }
    }
    // Everything else goes to the base class, so filtering done there keeps working.
    return ModuleForm::eventFilter(watched, event);
}

void ShowFeedback()
{
    ModalHost::show(new TFrmUserFeedback, QApplication::activeWindow());
}
