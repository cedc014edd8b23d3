/*
 * Edits the SMS account, its signature and the message templates, and talks to the gateway for
 * balance and password changes. loadSettings() reads a SmsSettings::Record into the controls and
 * typed() builds one back from them, with the version read kept in m_version so that saving can
 * notice a change made elsewhere. Template pages are created from SmsSettings::templateSlots(),
 * with the column name as the key throughout. The gateway buttons use what is typed now, saved or
 * not, while only BtnOkClick() writes to the database.
 */
#include "customers/UntMsgSet.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "customers/SmsGateway.h"
#include "widgets/ColumnLimits.h"
#include "widgets/FormSkin.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QLineEdit* namedEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton* namedButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}
} // namespace

TFrmMsgSet::TFrmMsgSet(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmMsgSet"));
    setCaption(QStringLiteral("短信帐号及模版设置"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(accountPage(), QStringLiteral("帐号设置"));
    QHash<QString, QTabWidget*> pages;
    for (const SmsSettings::TemplateSlot& slot : SmsSettings::templateSlots()) {
        // Looking up a page not met before inserts a null pointer, and the reference lets the new
        // tab widget be stored straight in the hash. Slots on pages A, A, B thus give two outer
        // tabs, the first holding two templates, in the order in which the pages first appear.
        QTabWidget*& tabs = pages[slot.page];
        if (!tabs) {
            tabs = new QTabWidget;
            PageControl1->addTab(tabs, slot.page);
        }
        addTemplate(tabs, slot);
    }

    BtnOk = namedButton(this, "BtnOk", QStringLiteral("确定"));
    BtnClose = namedButton(this, "BtnClose", QStringLiteral("关闭"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(BtnOk, &QPushButton::clicked, this, &TFrmMsgSet::BtnOkClick);
    connect(BtnClose, &QPushButton::clicked, this, &ModuleForm::requestClose);
    // This button and the balance button are created by accountPage(), so that call has to come
    // before these connections.
    connect(BtnChangePwd, &QPushButton::clicked, this, &TFrmMsgSet::BtnChangePwdClick);
    connect(BtnYue, &QPushButton::clicked, this, &TFrmMsgSet::BtnYueClick);

    // Comes after the template pages are built, because it fills only the editors already
    // registered in m_templates.
    loadSettings();
    ApplyFormSkin(this);
    resize(560, 420);
}

QWidget* TFrmMsgSet::accountPage()
{
    auto* page = new QWidget;
    EdtCode = namedEdit(page, "EdtCode");
    EdtPwd = namedEdit(page, "EdtPwd");
    EdtPwd->setEchoMode(QLineEdit::Password);
    EdtQianzui = namedEdit(page, "EdtQianzui");
    EdtHouzui = namedEdit(page, "EdtHouzui");
    LimitToColumn(EdtCode, QStringLiteral("SysSetInfo"), QStringLiteral("DxCode"));
    LimitToColumn(EdtQianzui, QStringLiteral("SysSetInfo"), QStringLiteral("DxQianzui"));
    LimitToColumn(EdtHouzui, QStringLiteral("SysSetInfo"), QStringLiteral("DxHouzui"));
    EdtYue = namedEdit(page, "EdtYue");
    // Shows the gateway's answer only; typed() does not read this box, so the balance is never
    // saved.
    EdtYue->setReadOnly(true);
    BtnYue = namedButton(page, "BtnYue", QStringLiteral("查询余额"));
    EdtShengyu = namedEdit(page, "EdtShengyu");
    // Nine digits at most keep the number below the limit of a 32-bit int: 999999999 against
    // 2147483647. The box may also be empty.
    EdtShengyu->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), page));
    EdtOldPwd = namedEdit(page, "EdtOldPwd");
    EdtOldPwd->setEchoMode(QLineEdit::Password);
    EdtNewPwd = namedEdit(page, "EdtNewPwd");
    EdtNewPwd->setEchoMode(QLineEdit::Password);
    BtnChangePwd = namedButton(page, "BtnChangePwd", QStringLiteral("密码修改"));
    CheckQiyong = new QCheckBox(QStringLiteral("启用短信(启用后才真正执行发送短信)。必须要能上网的情况下发送。"), page);
    CheckQiyong->setObjectName(QStringLiteral("CheckQiyong"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("短信帐号"), EdtCode);
    form->addRow(QStringLiteral("帐号密码"), EdtPwd);
    form->addRow(QStringLiteral("签名前缀"), EdtQianzui);
    form->addRow(QStringLiteral("签名后缀"), EdtHouzui);
    auto* balance = new QHBoxLayout;
    balance->addWidget(EdtYue, 1);
    balance->addWidget(BtnYue);
    form->addRow(QStringLiteral("帐号余额"), balance);
    auto* threshold = new QHBoxLayout;
    threshold->addWidget(new QLabel(QStringLiteral("短信剩余"), page));
    threshold->addWidget(EdtShengyu);
    threshold->addWidget(new QLabel(QStringLiteral("条时提醒我充值"), page));
    threshold->addStretch(1);
    form->addRow(threshold);

    auto* change = new QGroupBox(QStringLiteral("修改密码"), page);
    auto* changeForm = new QFormLayout(change);
    changeForm->addRow(QStringLiteral("原密码"), EdtOldPwd);
    changeForm->addRow(QStringLiteral("新密码"), EdtNewPwd);
    changeForm->addRow(BtnChangePwd);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(change);
    layout->addWidget(CheckQiyong);
    layout->addStretch(1);
    return page;
}

// Adds one template editor with its own placeholder menu and registers both under the slot's
// column. That key links the editor to its value in Record::templates when loading and when
// saving.
void TFrmMsgSet::addTemplate(QTabWidget* pages, const SmsSettings::TemplateSlot& slot)
{
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(slot.column);
    // Replaces the editor's standard context menu: a right click now emits a signal, which is
    // answered below with the placeholder menu.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(edit);
    for (const QString& label : SmsSettings::placeholderLabels(slot.menu)) {
        // The whole item text, leading word included, is what appendPlaceholder() receives, so
        // changing the wording here affects that function too. Its result replaces the full
        // contents of the editor.
        QAction* item = menu->addAction(QStringLiteral("插入 ") + label);
        // the template whose menu it is has the focus: the right click gave it
        connect(item, &QAction::triggered, edit, [edit, item] {
            edit->setPlainText(SmsSettings::appendPlaceholder(edit->toPlainText(), item->text()));
        });
    }
    // For a scroll area such as this editor the position arrives in viewport coordinates, so it is
    // the viewport that maps it to the screen; mapping through the editor itself would put the
    // menu off by the frame.
    connect(edit, &QWidget::customContextMenuRequested, edit, [edit, menu](const QPoint& at) {
        edit->setFocus();
        menu->popup(edit->viewport()->mapToGlobal(at));
    });
    m_templates.insert(slot.column, edit);
    m_menus.insert(slot.column, menu);
    pages->addTab(edit, slot.tab);
}

void TFrmMsgSet::loadSettings()
{
    SmsSettings::Record r;
    QString error;
    if (!SmsSettings::read(DM_data->db(), &r, &error))
        LogError(error, objectName(), QStringLiteral("FormShow"), caption());
    // Every editor is set, and a column without a value in the record gives an empty text, so no
    // editor keeps what it showed before.
    for (auto it = m_templates.cbegin(); it != m_templates.cend(); ++it)
        it.value()->setPlainText(r.templates.value(it.key()));
    EdtCode->setText(r.account);
    EdtPwd->setText(r.password);
    EdtQianzui->setText(r.prefix);
    EdtHouzui->setText(r.suffix);
    CheckQiyong->setChecked(r.enabled);
    EdtShengyu->setText(r.threshold);
    // The version belongs to the values just shown; typed() sends it back with them on saving.
    m_version = r.version;
}

// Takes the texts as they stand, without trimming or checking; the refusal functions of
// SmsSettings judge the result. A new setting has to be added here and in loadSettings().
SmsSettings::Record TFrmMsgSet::typed() const
{
    SmsSettings::Record r;
    r.account = EdtCode->text();
    r.password = EdtPwd->text();
    r.prefix = EdtQianzui->text();
    r.suffix = EdtHouzui->text();
    r.enabled = CheckQiyong->isChecked();
    r.threshold = EdtShengyu->text();
    r.version = m_version;
    for (auto it = m_templates.cbegin(); it != m_templates.cend(); ++it)
        r.templates.insert(it.key(), it.value()->toPlainText());
    return r;
}

void TFrmMsgSet::BtnOkClick()
{
    // Lengths and content are both checked before anything is written, so refused input leaves the
    // database as it was.
    if (!CheckBoxLengths(this))
        return;
    const SmsSettings::Record r = typed();
    if (const QString refusal = SmsSettings::refusal(r); !refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    QString error;
    // m_version is passed by address so that the write can bring it up to date; the form stays
    // open, and a second save must not be compared with the old version.
    if (!SmsSettings::write(DM_data->db(), r, &error, &m_version)) {
        // what was typed stays
        if (error == RecordChangedText) {
            // A record changed by someone else is an expected case: its own text is shown and
            // nothing is logged. Other errors go to the log, and the user sees only the general
            // message.
            ShowWarning(error);
            return;
        }
        if (!error.isEmpty())
            LogError(error, objectName(), QStringLiteral("BtnOkClick"), caption());
        ShowError(QStringLiteral("设置失败!"));
        return;
    }
    // Shows the threshold as the number taken from the text, without leading zeros, so the box
    // matches what the setting means.
    EdtShengyu->setText(QString::number(SmsSettings::thresholdValue(r.threshold)));
    ShowInfo(QStringLiteral("设置成功!"));
}

// Shared precondition of both gateway buttons. It warns and puts the focus on the account box if
// that is blank, otherwise on the password box.
bool TFrmMsgSet::accountTyped()
{
    const QString refusal = SmsSettings::accountRefusal(typed());
    if (refusal.isEmpty())
        return true;
    ShowWarning(refusal);
    (EdtCode->text().trimmed().isEmpty() ? EdtCode : EdtPwd)->setFocus();
    return false;
}

void TFrmMsgSet::BtnChangePwdClick()
{
    if (!accountTyped())
        return;
    if (EdtNewPwd->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请输入新密码。"));
        EdtNewPwd->setFocus();
        return;
    }
    QString message;
    // The old password comes from its own box, not from the account password above it. If the
    // gateway refuses, all boxes keep their contents for another try.
    const bool changed = CurrentSmsGateway().changePassword(EdtCode->text().trimmed(), EdtOldPwd->text().trimmed(),
                                                            EdtNewPwd->text().trimmed(), &message);
    if (!changed) {
        ShowWarning(message);
        return;
    }
    // the new password is kept once "确定" saves the account
    EdtPwd->setText(EdtNewPwd->text().trimmed());
    EdtOldPwd->clear();
    EdtNewPwd->clear();
    // A message from the gateway on success takes the place of the standard text, which reminds
    // the user to save.
    ShowInfo(message.isEmpty() ? QStringLiteral("密码修改成功，请点击“确定”保存。") : message);
}

void TFrmMsgSet::BtnYueClick()
{
    if (!accountTyped())
        return;
    QString balance;
    QString message;
    // The balance box changes only on success; after a failed query it still shows the earlier
    // answer.
    if (!CurrentSmsGateway().balance(EdtCode->text().trimmed(), EdtPwd->text().trimmed(), &balance, &message)) {
        ShowWarning(message);
        return;
    }
    EdtYue->setText(balance);
}

void ShowSmsSettings()
{
    ModalHost::show(new TFrmMsgSet, QApplication::activeWindow());
}
