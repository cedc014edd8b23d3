#pragma once

#include "customers/SmsSettings.h"
#include "widgets/ModuleForm.h"

#include <QHash>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "短信帐号及模版设置": the SMS account, its signature, the sending switch,
// the reminder threshold and the twelve templates.  The password and balance
// buttons ask the SMS gateway (customers/SmsGateway.h).
class TFrmMsgSet : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmMsgSet(QWidget* parent = nullptr);

    // The edit of a template column ("ZulinKehuDx", …).
    QPlainTextEdit* templateEdit(const QString& column) const { return m_templates.value(column); }
    // The placeholder menu of a template column.
    QMenu* placeholderMenu(const QString& column) const { return m_menus.value(column); }

    QTabWidget* PageControl1;
    QLineEdit* EdtCode;
    QLineEdit* EdtPwd;
    QLineEdit* EdtQianzui;
    QLineEdit* EdtHouzui;
    QLineEdit* EdtYue;
    QPushButton* BtnYue;
    QLineEdit* EdtShengyu;
    QLineEdit* EdtOldPwd;
    QLineEdit* EdtNewPwd;
    QPushButton* BtnChangePwd;
    QCheckBox* CheckQiyong;
    QPushButton* BtnOk;
    QPushButton* BtnClose;

public slots:
    void BtnOkClick();
    void BtnChangePwdClick();
    void BtnYueClick();

private:
    QWidget* accountPage();
    void addTemplate(QTabWidget* pages, const SmsSettings::TemplateSlot& slot);
    void loadSettings();
    SmsSettings::Record typed() const;
    bool accountTyped();

    QHash<QString, QPlainTextEdit*> m_templates;
    QString m_version;  // the settings row's, as read
    QHash<QString, QMenu*> m_menus;
};

// Opens the settings form over the active window; it frees itself when closed.
void ShowSmsSettings();
