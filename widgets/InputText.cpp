/*
 * Asks the user for one line of text in a modal dialog and returns it as a string. InputText first
 * looks for an installed provider and, if there is one, returns its answer without creating a
 * dialog. Otherwise it fills a TFrmInsert on the stack, runs it, and reads the text that
 * BtnOKClick stored before accepting.
 */
#include "widgets/InputText.h"

#include "core/Messages.h"
#include "widgets/FormSkin.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Returned by reference so that SetInputTextProvider can replace the one shared instance, which is
// created empty on first use.
InputTextProvider& provider()
{
    static InputTextProvider p;
    return p;
}
} // namespace

TFrmInsert::TFrmInsert(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInsert"));
    setWindowTitle(QStringLiteral("信息输入"));
    LabCaption = new QLabel(this);
    LabCaption->setObjectName(QStringLiteral("LabCaption"));
    EdtText = new QLineEdit(this);
    EdtText->setObjectName(QStringLiteral("EdtText"));
    EdtText->setMinimumWidth(260);
    LabHint = new QLabel(this);
    LabHint->setObjectName(QStringLiteral("LabHint"));
    BtnOK = new QPushButton(QStringLiteral("确认"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    // Enter in the edit therefore presses this button and passes the same check for blanks as a
    // click.
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabCaption, 0, 0);
    grid->addWidget(EdtText, 0, 1);
    grid->addWidget(LabHint, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(BtnOK, &QPushButton::clicked, this, &TFrmInsert::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormSkin(this);
}

void TFrmInsert::setup(const QString& caption, const QString& hint, const QString& text)
{
    setWindowTitle(caption);
    LabCaption->setText(caption);
    LabHint->setText(hint);
    EdtText->setText(text);
}

void TFrmInsert::BtnOKClick()
{
    // Trimming serves the test alone: a text of three blanks is refused, while " abc " is stored
    // with its blanks.
    if (EdtText->text().trimmed().isEmpty()) {
        Tell(MsgPurpose::Refusal, QStringLiteral("请输入内容后保存！"), QStringLiteral("系统提示"));
        EdtText->setFocus();
        return;
    }
    m_result = EdtText->text();
    accept();
}

QString InputText(const QString& caption, const QString& hint, const QString& text)
{
    if (provider())
        return provider()(caption, hint, text);
    // A dialog with an owner opens centred over it, not at the screen's corner.
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : MainWindow();
    TFrmInsert form(owner);
    form.setup(caption, hint, text);
    // result() here is the form's text, hiding QDialog's integer of that name. Accepted text is
    // never blank, so an empty return from the dialog means it was cancelled.
    return form.exec() == QDialog::Accepted ? form.result() : QString();
}

void SetInputTextProvider(InputTextProvider p)
{
    provider() = std::move(p);
}
