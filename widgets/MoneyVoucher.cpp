/*
 * Runs the dialog that records money received or paid, shaped by a MoneyVoucherConfig. The
 * constructor builds all controls and hides those the config does not use; prepare then fills the
 * lists and defaults and loads the source document. On saving, gather collects the boxes into a
 * MoneyVoucherInput, CheckMoneyVoucher judges it, and writeInput stores it inside one transaction,
 * unless the dialog only gathers for its caller. The pickers for accounts, partners, departments
 * and persons are callbacks installed from outside through SetMoneyVoucherPickers and shared by
 * all dialogs.
 */
#include "widgets/MoneyVoucher.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Transaction.h"
#include "widgets/ColumnLimits.h"
#include "widgets/FormSkin.h"
#include "widgets/LeavingRule.h"
#include "widgets/MasterPicker.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QPointer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Holds the installed callbacks. They are empty until SetMoneyVoucherPickers has run, which is why
// each use tests its callback first; a button without one does nothing.
MoneyVoucherPickers& pickers()
{
    static MoneyVoucherPickers installed;
    return installed;
}

const QString VoucherDateFormat = QStringLiteral("yyyy-MM-dd HH:mm");
// role kind of the finance persons (ucFinance)
constexpr int FinanceRole = 2;

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The validator limits the characters, not their order: "1.2-3" can be typed. The text is passed
// on as it stands, and CheckMoneyVoucher has to judge it on saving.
QLineEdit* amountEdit(QWidget* parent, const char* name)
{
    QLineEdit* edit = lineEdit(parent, name);
    // digits, ".", "-" (Backspace edits as ever)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), edit));
    return edit;
}

bool isValidDateText(const QString& text)
{
    return MoneyVoucherDate(text).isValid();
}

QLineEdit* dateEdit(QWidget* parent, const char* name)
{
    return NewVoucherDateBox(parent, QString::fromLatin1(name));
}

} // namespace

QLineEdit* NewVoucherDateBox(QWidget* parent, const QString& objectName)
{
    QLineEdit* edit = MakeOptionalDateBox(parent, objectName, true);
    // Sixteen characters are exactly the length of a full date and time in VoucherDateFormat, such
    // as "2024-01-31 08:30".
    edit->setMaxLength(16);
    edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd hh:nn"));
    return edit;
}

void SetMoneyVoucherPickers(MoneyVoucherPickers p)
{
    pickers() = std::move(p);
}

// The id of the picked account lives in the edit's "Tag" property. A null edit, a property never
// set, or one reset by typing gives 0, meaning that no account is picked.
int MoneyVoucherAccountId(const QLineEdit* edit)
{
    return edit ? edit->property("Tag").toInt() : 0;
}

// Builds the controls whatever the config says and then hides the unused ones, so the other
// methods can use the member pointers without testing them for null. No list is filled here; that
// is left to prepare.
TFrmMoneyVoucher::TFrmMoneyVoucher(const MoneyVoucherConfig& config, QWidget* parent)
    : ModuleForm(parent), m_config(config)
{
    setObjectName(QStringLiteral("TFrmMoneyVoucher"));
    setCaption(config.caption);
    const bool payment = config.rules.payment;
    const QString word = !config.word.isEmpty() ? config.word
                         : payment                ? QStringLiteral("付款")
                                                  : QStringLiteral("收款");

    GrpSource = new QGroupBox(config.sourceTitle, this);
    // made in the order of their places, which Tab and Enter follow
    EdtCustomCode = lineEdit(GrpSource, "EdtCustomCode");
    EdtUserName = lineEdit(GrpSource, "EdtUserName");
    EdtUserName->setReadOnly(!config.freeUserName);
    CmbClient = new ScopedComboBox(GrpSource, ScopedComboBox::Typing::Text);
    CmbClient->setObjectName(QStringLiteral("CmbClient"));
    CmbClient->setEditable(true);
    // a partner kept by name takes a name not listed
    if (config.rules.partnerByName)
        SetComboTakesText(CmbClient);
    SPClient = PickerButton(QStringLiteral("SPClient"), GrpSource);
    EdtCarCode = lineEdit(GrpSource, "EdtCarCode");
    SPCarCode = PickerButton(QStringLiteral("SPCarCode"), GrpSource);
    CmbDepart = new ScopedComboBox(GrpSource, ScopedComboBox::Typing::Text);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    CmbDepart->setEditable(true);
    SPDepartID = PickerButton(QStringLiteral("SPDepartID"), GrpSource);
    EdtSumMoneys = amountEdit(GrpSource, "EdtSumMoneys");
    LblOutstanding = new QLabel(GrpSource);
    LblOutstanding->setObjectName(QStringLiteral("LblOutstanding"));
    EdtNextDate = dateEdit(GrpSource, "EdtNextDate");
    EdtSummary = lineEdit(GrpSource, "EdtSummary");

    // The grid has two halves of label and field, and addRow takes the half as its column. A row
    // number is raised only once the row's last field is placed, so the fields before it share
    // that row.
    auto* source = new QGridLayout(GrpSource);
    int row = 0;
    // the customer first, then the business number (客户编号, 客户名称, 业务单号)
    if (config.showsCustomer) {
        addRow(source, row, 0, QStringLiteral("客户编号"), EdtCustomCode);
        addRow(source, row++, 1, QStringLiteral("客户名称"), EdtUserName);
    }
    if (config.partnerComboKind >= 0)
        addRow(source, row, 0, config.partnerLabel, CmbClient, SPClient);
    // The source number moves to the right half when a partner combo takes the left one.
    addRow(source, row, config.partnerComboKind >= 0 ? 1 : 0, config.sourceLabel, EdtCarCode, SPCarCode);
    if (config.freeUserName)
        addRow(source, row, 1, QStringLiteral("客户名称"), EdtUserName);
    ++row;
    addRow(source, row, 0, QStringLiteral("部    门"), CmbDepart, SPDepartID);
    addRow(source, row++, 1, word + QStringLiteral("金额"), EdtSumMoneys);
    if (config.showsNextDate)
        addRow(source, row, 0, QStringLiteral("下次") + word + QStringLiteral("日期"), EdtNextDate);
    // Columns 4 and 5 are the field cells of the right half, so the outstanding amount stands
    // beside the next date when that is shown.
    source->addWidget(LblOutstanding, row++, 4, 1, 2);
    if (config.hasSummary) {
        auto* label = new QLabel(QStringLiteral("摘    要"), GrpSource);
        source->addWidget(label, row, 0);
        source->addWidget(EdtSummary, row++, 1, 1, 5);
    }
    for (QWidget* w : {static_cast<QWidget*>(CmbClient), static_cast<QWidget*>(SPClient)})
        w->setVisible(config.partnerComboKind >= 0);
    EdtCustomCode->setVisible(config.showsCustomer);
    EdtUserName->setVisible(config.showsCustomer || config.freeUserName);
    EdtNextDate->setVisible(config.showsNextDate);
    EdtSummary->setVisible(config.hasSummary);
    EdtCarCode->setReadOnly(!config.sourceEditable);
    SPCarCode->setVisible(config.sourceEditable);
    // The button stays visible but disabled if the config names no document picker or the named
    // one is not registered with Openers.
    SPCarCode->setEnabled(!config.documentPicker.isEmpty() && Openers::isRegistered(config.documentPicker));
    SPCarCode->setFocusPolicy(Qt::NoFocus);
    connect(SPCarCode, &QPushButton::clicked, this, &TFrmMoneyVoucher::pickDocument);

    GrpTenders = new QGroupBox(config.tendersTitle, this);
    EdtCash = lineEdit(GrpTenders, "EdtCash");
    EdtCashMoney = amountEdit(GrpTenders, "EdtCashMoney");
    EdtBank = lineEdit(GrpTenders, "EdtBank");
    EdtBankMoney = amountEdit(GrpTenders, "EdtBankMoney");
    EdtBank2 = lineEdit(GrpTenders, "EdtBank2");
    EdtBankMoney2 = amountEdit(GrpTenders, "EdtBankMoney2");
    EdtBank3 = lineEdit(GrpTenders, "EdtBank3");
    EdtBankMoney3 = amountEdit(GrpTenders, "EdtBankMoney3");
    EdtOldHYMoney = amountEdit(GrpTenders, "EdtOldHYMoney");
    EdtOldHYMoney->setReadOnly(true);
    EdtHYMoney = amountEdit(GrpTenders, "EdtHYMoney");
    EdtDJQCodeList = lineEdit(GrpTenders, "EdtDJQCodeList");
    EdtDJQMoney = amountEdit(GrpTenders, "EdtDJQMoney");
    EdtOnthName = lineEdit(GrpTenders, "EdtOnthName");
    EdtOnthMoney = amountEdit(GrpTenders, "EdtOnthMoney");

    auto* tenders = new QGridLayout(GrpTenders);
    const QList<QLineEdit*> accounts{EdtCash, EdtBank, EdtBank2, EdtBank3};
    const QList<QLineEdit*> amounts{EdtCashMoney, EdtBankMoney, EdtBankMoney2, EdtBankMoney3};
    static const char* const accountLabels[] = {"现金科目", "银行科目", "银行科目2", "银行科目3"};
    static const char* const amountLabels[] = {"现金金额", "银行金额", "银行金额2", "银行金额3"};
    static const char* const buttonNames[] = {"SPCash", "SPBank", "SPBank2", "SPBank3"};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* account = accounts[i];
        // The first row is the cash account with kind 2, the other three are bank accounts with
        // kind 3. The kind goes to the picker and, as a property, to eventFilter for double
        // clicks.
        const int kind = i == 0 ? 2 : 3;
        QPushButton* button = PickerButton(QString::fromLatin1(buttonNames[i]), GrpTenders);
        addRow(tenders, i, 0, QString::fromUtf8(accountLabels[i]), account, button);
        addRow(tenders, i, 1, QString::fromUtf8(amountLabels[i]), amounts[i]);
        // The callback is looked up at the click and not when the dialog is built, so pickers
        // installed later still work.
        const auto pick = [account, kind] {
            if (pickers().account)
                pickers().account(kind, account);
        };
        connect(button, &QPushButton::clicked, this, pick);
        account->installEventFilter(this);
        // The reset below hangs on textEdited, which Qt sends for the user's typing but not for
        // setText, so a picker that writes the account's text with setText does not lose its
        // "Tag".
        account->setProperty("AccountKind", kind);
        // an account counts only when picked: typing forgets the pick
        connect(account, &QLineEdit::textEdited, account, [account] { account->setProperty("Tag", 0); });
    }
    addRow(tenders, 4, 0, QStringLiteral("客户余额"), EdtOldHYMoney);
    addRow(tenders, 4, 1, QStringLiteral("冲抵余额"), EdtHYMoney);
    addRow(tenders, 5, 0, QStringLiteral("代金券号"), EdtDJQCodeList);
    addRow(tenders, 5, 1, QStringLiteral("代金券额"), EdtDJQMoney);
    for (QWidget* w : {static_cast<QWidget*>(EdtOldHYMoney), static_cast<QWidget*>(EdtHYMoney),
                       static_cast<QWidget*>(EdtDJQCodeList), static_cast<QWidget*>(EdtDJQMoney)}) {
        // The labels are gathered with their fields, through the property addRow sets, because
        // hiding a field alone would leave its label standing.
        m_balanceRows << w;
        if (QWidget* label = w->property("RowLabel").value<QWidget*>())
            m_balanceRows << label;
    }
    addRow(tenders, 6, 0, QStringLiteral("其他项目"), EdtOnthName);
    addRow(tenders, 6, 1, QStringLiteral("其他金额"), EdtOnthMoney);
    // The balance and voucher rows appear together if either is offered; gather reads only the
    // part that the rules do offer.
    const bool balanceRows = config.rules.offersBalance || config.rules.offersVouchers;
    for (QWidget* w : m_balanceRows)
        w->setVisible(balanceRows);

    CmbInputMan = new ScopedComboBox(this, ScopedComboBox::Typing::Person);
    CmbInputMan->setObjectName(QStringLiteral("CmbInputMan"));
    CmbInputMan->setEditable(true);
    SPSellMan = PickerButton(QStringLiteral("SPSellMan"), this);
    EdtSyDate = dateEdit(this, "EdtSyDate");
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setFixedHeight(48);
    auto* bottom = new QGridLayout;
    addRow(bottom, 0, 0, word + QStringLiteral("人员"), CmbInputMan, SPSellMan);
    addRow(bottom, 0, 1, word + QStringLiteral("日期"), EdtSyDate);
    bottom->addWidget(new QLabel(word + QStringLiteral("说明"), this), 1, 0);
    bottom->addWidget(MemoNotes, 1, 1, 1, 5);
    // the boxes the journal row stores as typed hold what its columns hold
    const QString journal = QStringLiteral("FinSyInfo");
    LimitToColumn(EdtUserName, journal, QStringLiteral("UserName"));
    LimitToLength(EdtSummary, 100);  // stored within ComeNote, beside the caller's note
    LimitToColumn(EdtOnthName, journal, QStringLiteral("OnthName"));
    LimitToColumn(EdtDJQCodeList, journal, QStringLiteral("DJQCodeList"));
    LimitToColumn(MemoNotes, journal, QStringLiteral("Notes"));

    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    BtnPrint = new QPushButton(QStringLiteral("保存打印"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {btnSave, BtnPrint, btnClose})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GrpSource);
    layout->addWidget(GrpTenders);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    // The dialog follows the layout's size hint and cannot be resized by hand, so rows hidden by
    // the config leave no empty space.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSave, &QPushButton::clicked, this, &TFrmMoneyVoucher::btnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmMoneyVoucher::BtnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, [this] {
        // Leaving by this button counts as unsaved, which closeEvent reports to m_required.
        m_saved = false;
        close();
    });
    connect(SPDepartID, &QPushButton::clicked, this, [this] {
        if (pickers().department)
            pickers().department(CmbDepart);
    });
    connect(SPSellMan, &QPushButton::clicked, this, [this] {
        if (pickers().person)
            pickers().person(CmbInputMan, FinanceRole);
    });
    connect(SPClient, &QPushButton::clicked, this, [this] {
        if (pickers().partner)
            pickers().partner(CmbClient, m_config.partnerPickerKind);
    });
    // Since textChanged also fires for changes made by code, clearing the number in clearDocument
    // empties the balance too.
    connect(EdtCustomCode, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.trimmed().isEmpty())
            EdtOldHYMoney->clear();
    });
    // Must come after the controls are made, as findChildren sees only existing ones; line edits
    // inside editable combos are found as well. Installing the filter again on the account edits
    // does not make it run twice.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(this);
    // a save that takes no focus looks the member and the source up first
    SetLeavingRule(EdtCustomCode, [this] {
        if (EdtCustomCode->isEnabled())
            lookupMember();
        return true;
    });
    // The rule always returns true, so leaving the box is not refused here. A read-only number is
    // not looked up, since the user cannot have changed it.
    SetLeavingRule(EdtCarCode, [this] {
        if (!EdtCarCode->isReadOnly())
            sourceCodeLeft();
        return true;
    });
    ApplyFormSkin(this);
}

void TFrmMoneyVoucher::addRow(QGridLayout* grid, int row, int column, const QString& label, QWidget* field,
                              QWidget* button)
{
    auto* text = new QLabel(label, field->parentWidget());
    text->setBuddy(field);
    field->setProperty("RowLabel", QVariant::fromValue<QWidget*>(text));
    // Each half takes three grid columns: half 0 has its label in column 0 and its field in 1 and
    // 2, half 1 has its label in 3 and its field in 4 and 5. With a button, field and button share
    // the field's cells.
    const int c = column * 3;
    grid->addWidget(text, row, c);
    if (button) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(0);
        pair->addWidget(field, 1);
        pair->addWidget(button);
        grid->addLayout(pair, row, c + 1, 1, 2);
    } else {
        grid->addWidget(field, row, c + 1, 1, 2);
    }
    field->setMinimumWidth(160);
}

// Only stores the id and shows the number; the document itself is read later, by loadSource in
// prepare. Call it before prepare for the document to be there.
void TFrmMoneyVoucher::setSource(int sourceId, const QString& code)
{
    m_sourceId = sourceId;
    EdtCarCode->setText(code);
}

void TFrmMoneyVoucher::prepare()
{
    // Runs once; a second call would overwrite what the user has entered since.
    if (m_prepared)
        return;
    m_prepared = true;
    // The defaults come before loadSource, so the values of a source document can replace them.
    PrepareVoucherBoxes(this, CmbDepart, CmbInputMan, EdtSyDate);
    try {
        if (m_config.partnerComboKind >= 0)
            FillScopedCombo(CmbClient, m_config.partnerComboKind, {}, m_config.partnerComboCondition);
    } catch (const QueryError& e) {
        LogError(e.error(), objectName(), QStringLiteral("FormCreate"), caption());
    }
    // Done even when the query failed, so that no partner is preselected by the filling of the
    // list and saved unnoticed.
    CmbClient->setCurrentIndex(-1);
    // The caller's note is copied here, so it has to be set before prepare; after that the summary
    // box is what gather reads.
    if (m_config.summaryHoldsNote)
        EdtSummary->setText(m_callerNote.trimmed());
    loadSource();
    // Comes last, because loadSource may have filled in the customer number.
    if (!EdtCustomCode->text().trimmed().isEmpty())
        lookupMember();
}

void TFrmMoneyVoucher::setFixedAmount(Decimal4 amount, bool locked)
{
    // An amount of zero changes nothing: the total stays editable and the dialog is not locked,
    // even when locked is true.
    if (qAbs(amount.units()) < 1)
        return;
    EdtSumMoneys->setText(MoneyBoxText(amount));
    EdtSumMoneys->setReadOnly(true);
    EdtSumMoneys->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFFD9; }"));
    if (!locked)
        return;
    // While m_locked is set, closeEvent refuses an unsaved close and keyPressEvent swallows
    // Escape. The close button and the title bar's buttons go as well, since they would have no
    // effect.
    m_locked = true;
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                   & ~(Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint));
    btnClose->hide();
}

void TFrmMoneyVoucher::lockSource()
{
    for (QWidget* w : {static_cast<QWidget*>(CmbClient), static_cast<QWidget*>(SPClient),
                       static_cast<QWidget*>(EdtCarCode), static_cast<QWidget*>(SPCarCode)})
        w->setEnabled(false);
}

// Forgets the document and what was read from it, so that a later gather sends no stale settled
// amount or parties. The typed number stays in its box, the department returns to the user's own,
// and a total fixed by setFixedAmount is kept.
void TFrmMoneyVoucher::clearDocument()
{
    m_sourceId = -1;
    m_readSettled.clear();
    m_readParties.reset();
    CmbClient->setCurrentIndex(-1);
    CmbClient->setEditText(QString());
    CmbDepart->setCurrentIndex(-1);
    if (DM_data && DM_data->LoginDepartID > 0)
        ComboSelectID(CmbDepart, DM_data->LoginDepartID);
    if (!EdtSumMoneys->isReadOnly())
        EdtSumMoneys->clear();
    LblOutstanding->clear();
    if (m_config.showsCustomer)
        EdtCustomCode->clear();
    if (m_config.showsCustomer || m_config.freeUserName)
        EdtUserName->clear();
    EdtOldHYMoney->clear();
}

void TFrmMoneyVoucher::pickDocument()
{
    // the picker (mode 100: printed documents not or partly settled) writes
    // the chosen number into the line edit that has the focus: the number
    // box, looked up again after it
    if (!EdtCarCode->isEnabled() || EdtCarCode->isReadOnly())
        return;
    // Focus has to be in the number box before the picker opens, since that is where the choice is
    // written. A cancelled picker ends the method without a new lookup.
    EdtCarCode->setFocus();
    if (!Openers::open(m_config.documentPicker, {m_config.documentPickerMode}))
        return;
    sourceCodeLeft();
}

void TFrmMoneyVoucher::showDocument(int partner, int depart, const QString& label, const QString& outstanding)
{
    if (partner > 0)
        ComboSelectID(CmbClient, partner);
    else
        CmbClient->setCurrentIndex(-1);
    if (depart > 0)
        ComboSelectID(CmbDepart, depart);
    else
        CmbDepart->setCurrentIndex(-1);
    // A text that is no number counts as zero. The amount is both proposed as the total and shown
    // as outstanding.
    const Decimal4 amount = Decimal4::parse(outstanding).value_or(Decimal4());
    EdtSumMoneys->setText(MoneyBoxText(amount));
    // Kept because save writes the label again with a new amount when the document has changed
    // meanwhile.
    m_outstandingLabel = label;
    LblOutstanding->setText(label + MoneyBoxText(amount));
}

void TFrmMoneyVoucher::lookupMember()
{
    const QString code = EdtCustomCode->text().trimmed();
    // Cleared before the search, so an unknown number or a failed query never leaves another
    // member's balance on display. The name already in its box is left alone in those cases.
    EdtOldHYMoney->clear();
    if (code.isEmpty())
        return;
    QSqlError error;
    const std::optional<MoneyVoucherCustomer> member = FindMoneyVoucherCustomer(DM_data->db(), code, &error);
    if (error.isValid()) {
        LogError(error, objectName(), QStringLiteral("lookupMember"), caption());
        return;
    }
    if (!member)
        return;
    // The number is replaced by the stored spelling. The balance is written after it, so the
    // handler on this box cannot clear the new value.
    EdtCustomCode->setText(member->code);
    EdtUserName->setText(member->name);
    EdtOldHYMoney->setText(MoneyBoxText(member->balance));
}

// Collects the boxes without judging them; amounts and the voucher date stay text. Parts the
// config does not offer keep the defaults of MoneyVoucherInput.
MoneyVoucherInput TFrmMoneyVoucher::gather() const
{
    MoneyVoucherInput in;
    in.payment = m_config.rules.payment;
    in.kind = m_config.kind;
    in.sourceId = m_sourceId > 0 ? m_sourceId : -1;
    // The amounts and parties read with the document are passed along only while a document is
    // chosen. They let the write compare what the user saw with what is stored by then.
    if (m_sourceId > 0) {
        in.readSettledText = m_readSettled;
        in.readParties = m_readParties;
    }
    in.sourceCode = EdtCarCode->text().trimmed();
    if (m_config.showsCustomer)
        in.customCode = EdtCustomCode->text().trimmed();
    if (m_config.showsCustomer || m_config.freeUserName)
        in.userName = EdtUserName->text().trimmed();
    in.clientId = m_config.partnerComboKind >= 0 ? qMax(0, ComboSelectedID(CmbClient)) : 0;
    if (m_config.rules.partnerByName) {
        // the name as typed; a listed partner of that name is kept with it
        in.userName = ComboTextValue(CmbClient).toString();
        in.clientId = ComboNamedID(CmbClient);
    }
    in.departId = qMax(0, ComboSelectedID(CmbDepart));
    in.person = ComboSelectedCode(CmbInputMan);
    in.dateText = EdtSyDate->text().trimmed();
    // A next date that is empty or not a valid date is left out without a message.
    if (m_config.showsNextDate && isValidDateText(EdtNextDate->text()))
        in.nextDateText = EdtNextDate->text().trimmed();
    in.notes = MemoNotes->toPlainText().trimmed();
    const QString summary = EdtSummary->text().trimmed();
    // Two ways to form the note: if the summary box holds it, its text is used, or the default
    // note when it is empty. Otherwise the caller's note or the default is the base and the
    // summary follows in brackets, so note "A" with summary "B" becomes "A(B)".
    if (m_config.summaryHoldsNote) {
        in.comeNote = summary.isEmpty() ? m_config.defaultNote : summary;
    } else {
        in.comeNote = m_callerNote.trimmed().isEmpty() ? m_config.defaultNote : m_callerNote.trimmed();
        if (m_config.hasSummary && !summary.isEmpty())
            in.comeNote += QStringLiteral("(") + summary + QStringLiteral(")");
    }
    in.totalText = EdtSumMoneys->text().trimmed();
    const QList<QLineEdit*> accounts{EdtCash, EdtBank, EdtBank2, EdtBank3};
    const QList<QLineEdit*> amounts{EdtCashMoney, EdtBankMoney, EdtBankMoney2, EdtBankMoney3};
    // The order is fixed: index 0 is cash, 1 to 3 are the banks. Each entry pairs the picked
    // account's id, 0 if none, with the amount as typed.
    for (int i = 0; i < 4; ++i)
        in.accounts[size_t(i)] = {MoneyVoucherAccountId(accounts[i]), amounts[i]->text().trimmed()};
    if (m_config.rules.offersBalance) {
        in.shownBalanceText = EdtOldHYMoney->text().trimmed();
        in.balanceText = EdtHYMoney->text().trimmed();
    }
    if (m_config.rules.offersVouchers) {
        in.voucherCodes = EdtDJQCodeList->text().trimmed();
        in.voucherAmountText = EdtDJQMoney->text().trimmed();
    }
    in.otherName = EdtOnthName->text().trimmed();
    in.otherAmountText = EdtOnthMoney->text().trimmed();
    return in;
}

// Maps the field named by a failed check to its control, so that save can put the focus there. For
// None it returns nullptr and the focus stays where it is.
QWidget* TFrmMoneyVoucher::fieldWidget(MoneyVoucherField field) const
{
    switch (field) {
    case MoneyVoucherField::Partner: return CmbClient;
    case MoneyVoucherField::Department: return CmbDepart;
    case MoneyVoucherField::Date: return EdtSyDate;
    case MoneyVoucherField::Person: return CmbInputMan;
    case MoneyVoucherField::Total: return EdtSumMoneys;
    case MoneyVoucherField::Cash: return EdtCash;
    case MoneyVoucherField::Bank: return EdtBank;
    case MoneyVoucherField::Bank2: return EdtBank2;
    case MoneyVoucherField::Bank3: return EdtBank3;
    case MoneyVoucherField::CashAmount: return EdtCashMoney;
    case MoneyVoucherField::BankAmount: return EdtBankMoney;
    case MoneyVoucherField::Bank2Amount: return EdtBankMoney2;
    case MoneyVoucherField::Bank3Amount: return EdtBankMoney3;
    case MoneyVoucherField::Balance: return EdtHYMoney;
    case MoneyVoucherField::VoucherCodes: return EdtDJQCodeList;
    case MoneyVoucherField::VoucherAmount: return EdtDJQMoney;
    case MoneyVoucherField::OtherName: return EdtOnthName;
    case MoneyVoucherField::OtherAmount: return EdtOnthMoney;
    case MoneyVoucherField::Notes: return MemoNotes;
    case MoneyVoucherField::None: break;
    }
    return nullptr;
}

void TFrmMoneyVoucher::btnSaveClick()
{
    save(false);
}

void TFrmMoneyVoucher::BtnPrintClick()
{
    save(true);
}

// The steps run in order: resolve the typed boxes, gather, check, ask for the print output, then
// write. Each early return leaves the dialog open with its contents, so the user can correct them
// and save again.
void TFrmMoneyVoucher::save(bool print)
{
    QSqlDatabase db = DM_data->db();
    // 保存 by its key takes no focus: each typed box is resolved as leaving it would
    if (!ResolveTypedBoxes(this) || !CheckBoxLengths(this))
        return;
    MoneyVoucherInput in = gather();
    const MoneyVoucherProblem problem = CheckMoneyVoucher(db, in, m_config.rules);
    // A query that failed during the check is logged and ends the save without a message; only a
    // rule that is not met is told to the user.
    if (problem.error.isValid()) {
        LogError(problem.error, objectName(), QStringLiteral("btnSaveClick"), caption());
        return;
    }
    if (!problem.ok()) {
        ShowMessage(problem.message, QStringLiteral("系统提示"), MsgIcon::Information);
        if (QWidget* w = fieldWidget(problem.field))
            w->setFocus();
        return;
    }
    if (print) {
        // Asked before the transaction begins, so no transaction stays open while the user
        // decides; cancelling the choice cancels the save.
        const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterSaveRefusal);
        if (!output)
            return;
        in.print = true;
        in.output = *output;
    }
    // Nothing is written in this mode. The checked input, including the chosen print output, is
    // kept for the caller, and the total becomes the amount.
    if (m_gatherOnly) {
        m_gathered = in;
        m_saved = true;
        m_amount = MoneyAmount(in.totalText).value_or(Decimal4());
        close();
        return;
    }
    MoneyVoucherResult result;
    QSqlError error;
    const bool done = RunInTransaction(
        db,
        [&](QSqlError& failure) {
            // The result is kept outside the lambda because it tells a refusal, with its message
            // and current amounts, from a database error. Returning false makes the transaction
            // fail.
            result = writeInput(db, in);
            failure = result.error;
            return result.saved();
        },
        &error);
    if (!done || !result.saved()) {
        if (result.status == MoneyVoucherResult::Status::Refused) {
            // the document as the write found it is now the one read: a
            // second save takes the typed amount knowingly
            if (!result.settledNow.isEmpty()) {
                m_readSettled = result.settledNow;
                LblOutstanding->setText(m_outstandingLabel
                                        + MoneyBoxText(Decimal4::parse(result.outstandingNow).value_or(Decimal4())));
            }
            ShowMessage(result.message, QStringLiteral("系统提示"), MsgIcon::Information);
            return;
        }
        // The transaction's own error is logged first; the one from the write is used only if the
        // transaction reported none.
        if (error.isValid() || result.error.isValid())
            AppendErrorRecord(QDateTime::currentDateTime(), (error.isValid() ? error : result.error).text(),
                              objectName(), QStringLiteral("btnSaveClick"), caption(), result.message);
        Tell(MsgPurpose::Failure, MoneyVoucherSaveFailed, QStringLiteral("系统提示"));
        // a locked dialog whose save fails may be left unsaved, so that the
        // caller is not held by a database that refuses the write
        if (m_locked) {
            // From here closeEvent and Escape are no longer blocked, and the close button is back.
            m_locked = false;
            btnClose->show();
        }
        return;
    }
    m_saved = true;
    m_amount = result.amount;
    // Printed after the transaction has ended, so nobody waits on the printer with the transaction
    // open.
    if (result.pages)
        PrintDocument(*result.pages, in.output);
    if (!m_quiet && (!in.print || m_config.tellsPrintedSave))
        ShowMessage(QStringLiteral("保存成功！"), QStringLiteral("系统提示"), MsgIcon::Question);
    close();
}

// ModuleForm::closeEvent logs this text, which names the document's number as it stands in the box
// at closing.
QString TFrmMoneyVoucher::exitRemark() const
{
    return (m_config.rules.payment ? QStringLiteral("退出付款单号：") : QStringLiteral("退出收银单号："))
           + EdtCarCode->text().trimmed();
}

bool TFrmMoneyVoucher::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter moves to the next control, as Tab does, and the key is consumed so that it
        // triggers nothing else.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit*>(watched)) {
            focusNextChild();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // The leaving rules set in the constructor do the lookups. The event is not consumed, as
        // the edit needs it for its own focus handling.
        if (edit == EdtCustomCode || edit == EdtCarCode)
            LeaveInput(edit);
        break;
    case QEvent::MouseButtonDblClick:
        if (edit == EdtCarCode && SPCarCode->isVisible() && SPCarCode->isEnabled()) {
            pickDocument();
            return true;
        }
        // Only the four account edits carry this property, so a double click in any other box
        // falls through to the normal handling.
        if (edit && edit->property("AccountKind").isValid() && pickers().account) {
            pickers().account(edit->property("AccountKind").toInt(), edit);
            return true;
        }
        break;
    default:
        break;
    }
    return ModuleForm::eventFilter(watched, event);
}

void TFrmMoneyVoucher::keyPressEvent(QKeyEvent* event)
{
    // a locked dialog is left only by saving
    if (m_locked && event->key() == Qt::Key_Escape)
        return;
    ModuleForm::keyPressEvent(event);
}

void TFrmMoneyVoucher::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // The check for empty lists runs at the first showing only, after prepare has had its chance
    // to fill the combos.
    if (m_required.hasOpened())
        return;
    // A list is demanded only if the rules check its field: an empty department list does not
    // matter to a voucher that needs no department. The person list is always looked at.
    const auto needs = [this](MoneyVoucherField field) {
        return std::any_of(m_config.rules.leads.cbegin(), m_config.rules.leads.cend(),
                           [field](const MoneyVoucherLeadCheck& lead) { return lead.field == field; });
    };
    QList<RequiredList> empty = MoneyDialogEmptyLists(
        needs(MoneyVoucherField::Department) ? CmbDepart : nullptr, CmbInputMan,
        (m_config.rules.payment ? QStringLiteral("付款") : QStringLiteral("收款")) + QStringLiteral("人员"));
    if (m_config.partnerComboKind >= 0 && needs(MoneyVoucherField::Partner))
        empty << EmptyLists({{CmbClient, PartnersList(m_config.partnerLabel, m_config.rules.partnerByName)}});
    // Caption, kind and source id together tell one voucher from another; kind 3 without a
    // document, for example, ends in "|3|-1" if the id is -1.
    m_required.setKey(caption() + QLatin1Char('|') + QString::number(m_config.kind) + QLatin1Char('|')
                      + QString::number(m_sourceId));
    m_required.opened(this, empty);
}

void TFrmMoneyVoucher::closeEvent(QCloseEvent* event)
{
    // Refused before the base class runs, because that would log the exit and schedule the
    // deletion.
    if (m_locked && !m_saved) {
        event->ignore();
        return;
    }
    ModuleForm::closeEvent(event);
    // The flag keeps the signal to one emission. It is sent for saved and unsaved closes alike,
    // while the dialog still exists, so receivers can read its results.
    if (event->isAccepted() && !m_finished) {
        m_finished = true;
        m_required.closed(this, m_saved);
        emit voucherFinished();
    }
}

// Names the lists that are still empty and so stand in the way of a voucher. A null departments
// leaves that list out; persons is always included. Missing cash and bank accounts are added
// without a box of their own.
QList<RequiredList> MoneyDialogEmptyLists(const QComboBox* departments, const QComboBox* persons,
                                          const QString& personList)
{
    QList<RequiredBox> boxes;
    if (departments)
        boxes << RequiredBox{departments, DepartmentsList()};
    boxes << RequiredBox{persons, PersonsList(personList)};
    QList<RequiredList> empty = EmptyLists(boxes);
    if (DM_data && !MoneyAccountsExist(DM_data->db()))
        empty << RequiredList{QStringLiteral("现金科目和银行科目"), QStringLiteral("TFrmCanshuInit"), {}};
    return empty;
}

void PrepareVoucherBoxes(ModuleForm* form, QComboBox* departments, QComboBox* persons, QLineEdit* date)
{
    try {
        // Both fills share one try block: if the departments fail, the persons are not filled
        // either. The error is logged, and the defaults below are still set.
        FillScopedCombo(departments, sckDepartments);
        FillPersonCombo(persons, FinanceRole);
    } catch (const QueryError& e) {
        LogError(e.error(), form->objectName(), QStringLiteral("FormCreate"), form->caption());
    }
    departments->setCurrentIndex(-1);
    if (DM_data && DM_data->LoginDepartID > 0)
        ComboSelectID(departments, DM_data->LoginDepartID);
    // The time is taken from the server, not from this computer's clock.
    date->setText(GetServerDateTime().toString(VoucherDateFormat));
    if (DM_data)
        ComboSelectCode(persons, DM_data->LoginUserID);
}

std::optional<MoneyVoucherInput> GatherVoucherInput(TFrmMoneyVoucher* dialog)
{
    // its input is taken as it closes, before it frees itself
    QPointer<TFrmMoneyVoucher> guarded = dialog;
    std::optional<MoneyVoucherInput> gathered;
    // The handler writes into a local variable by reference, which holds because ModalHost::exec
    // returns only after the dialog is gone. With the dialog as context, the connection ends along
    // with it.
    QObject::connect(dialog, &TFrmMoneyVoucher::voucherFinished, dialog,
                     [&gathered, guarded] { gathered = guarded->gathered(); });
    // Must be set before the dialog runs, or saving would write to the database instead of handing
    // the input back.
    dialog->setGatherOnly(true);
    dialog->prepare();
    ModalHost::exec(dialog, QApplication::activeWindow());
    return gathered;
}
