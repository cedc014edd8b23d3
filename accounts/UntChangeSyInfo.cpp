/*
 * Lets the user move an amount from one cash or bank account to another in a modal dialog.
 * prepare() fills the boxes before the dialog is shown. Either save button then gathers the boxes
 * into one AccountTransferInput, has it checked, asks for an output if the voucher is to be
 * printed, and only then writes. A failure at any step leaves the dialog open with its contents.
 * m_saved turns true only after a successful write, and closeEvent() hands it to the required-list
 * guard, so it has to be set before close().
 */
#include "accounts/UntChangeSyInfo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "masterdata/CashAccountPicker.h"
#include "masterdata/Pickers.h"
#include "widgets/FormSkin.h"
#include "widgets/MasterPicker.h"
#include "widgets/MoneyVoucher.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// role kind of the finance persons
constexpr int FinanceRole = 2;
// cash and bank accounts together
constexpr int AnyAccount = 23;

// maxLength limits typed and pasted text alike, so a box can't hold more characters than its
// caller allows.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// A label, the field and its picker button (when given) on one grid row.
void addRow(QGridLayout* grid, int row, int column, const QString& label, QWidget* field, QWidget* button = nullptr)
{
    auto* text = new QLabel(label, field->parentWidget());
    text->setBuddy(field);
    // Each logical column takes two grid columns, label then field: column 1 puts its label in
    // grid column 2 and its field in 3.
    grid->addWidget(text, row, column * 2);
    if (!button) {
        grid->addWidget(field, row, column * 2 + 1);
        return;
    }
    // Field and button share one cell, so rows with and without a picker line up. Stretch 1 gives
    // spare width to the field, not to the button.
    auto* pair = new QHBoxLayout;
    pair->setSpacing(0);
    pair->addWidget(field, 1);
    pair->addWidget(button);
    grid->addLayout(pair, row, column * 2 + 1);
}

} // namespace

TFrmChangeSyInfo::TFrmChangeSyInfo(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("TFrmChangeSyInfo"));
    setCaption(QStringLiteral("账务转移"));
    CmbDepart = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    CmbDepart->setEditable(true);
    SPDepartID = PickerButton(QStringLiteral("SPDepartID"), this);
    EdtSumMoneys = lineEdit(this, "EdtSumMoneys", 20);
    // The pattern only filters characters and doesn't prove a number: an empty box or "1-2." also
    // passes. gather() hands the text on as typed, and the amount is judged after that.
    EdtSumMoneys->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), EdtSumMoneys));
    EdtKemuOut = lineEdit(this, "EdtKemuOut", 100);
    SPKemuOut = PickerButton(QStringLiteral("SPKemuOut"), this);
    EdtKemuIn = lineEdit(this, "EdtKemuIn", 100);
    SPKemuIn = PickerButton(QStringLiteral("SPKemuIn"), this);
    EdtComeNote = lineEdit(this, "EdtComeNote", 200);
    CmbInputMan = new ScopedComboBox(this, ScopedComboBox::Typing::Person);
    CmbInputMan->setObjectName(QStringLiteral("CmbInputMan"));
    CmbInputMan->setEditable(true);
    SPSellMan = PickerButton(QStringLiteral("SPSellMan"), this);
    EdtSyDate = NewVoucherDateBox(this, QStringLiteral("EdtSyDate"));
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setFixedHeight(48);

    auto* grid = new QGridLayout;
    addRow(grid, 0, 0, QStringLiteral("门店部门"), CmbDepart, SPDepartID);
    addRow(grid, 0, 1, QStringLiteral("转移金额"), EdtSumMoneys);
    addRow(grid, 1, 0, QStringLiteral("转出科目"), EdtKemuOut, SPKemuOut);
    addRow(grid, 1, 1, QStringLiteral("转入科目"), EdtKemuIn, SPKemuIn);
    grid->addWidget(new QLabel(QStringLiteral("摘    要"), this), 2, 0);
    // Spans grid columns 1 to 3, so the summary reaches the right edge of the rows that hold two
    // label and field pairs.
    grid->addWidget(EdtComeNote, 2, 1, 1, 3);
    addRow(grid, 3, 0, QStringLiteral("转移人员"), CmbInputMan, SPSellMan);
    addRow(grid, 3, 1, QStringLiteral("转移日期"), EdtSyDate);
    grid->addWidget(new QLabel(QStringLiteral("转移说明"), this), 4, 0);
    grid->addWidget(MemoNotes, 4, 1, 1, 3);

    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    BtnPrint = new QPushButton(QStringLiteral("保存打印"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnSave, BtnPrint, btnClose}) {
        // In a dialog, an auto-default button takes Enter as a click. Enter is used here to move
        // between boxes, so it must not start a save.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The layout holds the window at its size hint, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSave, &QPushButton::clicked, this, &TFrmChangeSyInfo::btnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmChangeSyInfo::BtnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(SPDepartID, &QPushButton::clicked, this, [this] { SelectDepartment(CmbDepart); });
    connect(SPSellMan, &QPushButton::clicked, this, [this] { SelectPerson(CmbInputMan, FinanceRole); });
    for (const auto& [box, button] : {std::pair{EdtKemuOut, SPKemuOut}, std::pair{EdtKemuIn, SPKemuIn}}) {
        // The lambdas need a plain pointer of their own: C++17 doesn't let them capture a
        // structured binding, and this one refers to a list that is gone after the loop.
        QLineEdit* account = box;
        // The pick is tied to user edits through textEdited, which setText() does not emit. Text
        // put in the box by code therefore leaves Tag alone.
        connect(button, &QPushButton::clicked, this, [account] { SelectCashBankAccount(AnyAccount, account); });
        // an account counts only when picked: typing forgets the pick
        connect(account, &QLineEdit::textEdited, account, [account] { account->setProperty("Tag", 0); });
    }
    // Has to run after all boxes are made, since it finds only existing children. The inner edits
    // of the editable combos are found too. MemoNotes is neither kind, so Enter there still starts
    // a new line.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(this);
    ApplyFormSkin(this);
}

void TFrmChangeSyInfo::prepare()
{
    PrepareVoucherBoxes(this, CmbDepart, CmbInputMan, EdtSyDate);
}

AccountTransferInput TFrmChangeSyInfo::gather() const
{
    AccountTransferInput in;
    // A negative id, as for no selection, becomes 0: -1 gives 0, while 7 stays 7.
    in.departId = qMax(0, ComboSelectedID(CmbDepart));
    in.personText = CmbInputMan->currentText().trimmed();
    in.person = ComboSelectedCode(CmbInputMan);
    in.dateText = EdtSyDate->text().trimmed();
    in.amountText = EdtSumMoneys->text().trimmed();
    // An empty box gives 0 without looking up the id, so an id left behind by text cleared from
    // code is not used.
    in.outAccount = EdtKemuOut->text().trimmed().isEmpty() ? 0 : MoneyVoucherAccountId(EdtKemuOut);
    in.inAccount = EdtKemuIn->text().trimmed().isEmpty() ? 0 : MoneyVoucherAccountId(EdtKemuIn);
    in.summary = EdtComeNote->text().trimmed();
    in.notes = MemoNotes->toPlainText().trimmed();
    return in;
}

void TFrmChangeSyInfo::btnSaveClick()
{
    save(false);
}

void TFrmChangeSyInfo::BtnPrintClick()
{
    save(true);
}

void TFrmChangeSyInfo::save(bool print)
{
    // 保存 by its key takes no focus: each typed box is resolved as leaving it would
    if (!ResolveTypedBoxes(this))
        return;
    AccountTransferInput in = gather();
    const AccountTransferProblem problem = AccountTransfers::check(in);
    if (!problem.ok()) {
        // The message comes first and the focus after it, so the user returns from the box
        // straight to the field at fault. A field that is not in the table leaves the focus where
        // it was.
        ShowMessage(problem.message, QStringLiteral("系统提示"), MsgIcon::Information);
        using F = AccountTransferField;
        const std::pair<F, QWidget*> boxes[] = {{F::Department, CmbDepart}, {F::Date, EdtSyDate},
                                                {F::Person, CmbInputMan},    {F::Amount, EdtSumMoneys},
                                                {F::OutAccount, EdtKemuOut}, {F::InAccount, EdtKemuIn}};
        for (const auto& [field, box] : boxes)
            if (field == problem.field)
                box->setFocus();
        return;
    }
    if (print) {
        // Asked after the check and before the write: cancelling the choice returns with nothing
        // saved.
        const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterSaveRefusal);
        if (!output)
            return;
        in.print = true;
        in.output = *output;
    }
    const AccountTransferResult result = AccountTransfers::save(DM_data->db(), in, DM_data->LoginUserID.trimmed());
    if (!result.saved) {
        // The database's own text goes to the error record, while the user gets the general
        // message. The dialog stays open, so the entry can be tried again.
        AppendErrorRecord(QDateTime::currentDateTime(), result.error.text(), objectName(),
                          QStringLiteral("btnSaveClick"), caption(), {});
        Tell(MsgPurpose::Failure, MoneyVoucherSaveFailed, QStringLiteral("系统提示"));
        return;
    }
    // Set before printing and closing, because close() runs closeEvent(), which reads it.
    m_saved = true;
    if (result.pages) {
        PrintDocument(*result.pages, in.output);
    } else {
        ShowMessage(QStringLiteral("保存成功！"), QStringLiteral("系统提示"), MsgIcon::Question);
    }
    close();
}

void TFrmChangeSyInfo::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // A window can be shown more than once, and the empty lists are to be named only at the first
    // opening. The combos are examined as they stand now, which is why prepare() has to come
    // earlier.
    if (m_required.hasOpened())
        return;
    m_required.setKey(objectName());
    m_required.opened(this, MoneyDialogEmptyLists(CmbDepart, CmbInputMan, QStringLiteral("转移人员")));
}

void TFrmChangeSyInfo::closeEvent(QCloseEvent* event)
{
    // The base class may refuse the close. The guard is told only when the event stays accepted,
    // that is when the dialog really goes.
    ModuleForm::closeEvent(event);
    if (event->isAccepted())
        m_required.closed(this, m_saved);
}

bool TFrmChangeSyInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Null when the watched widget is a combo box, so the account comparison below fails for it
    // and the event goes on to the base class.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && (edit == EdtKemuOut || edit == EdtKemuIn)) {
        // Returning true keeps the double click from the edit, which would otherwise select the
        // word under the mouse.
        SelectCashBankAccount(AnyAccount, edit);
        return true;
    }
    return ModuleForm::eventFilter(watched, event);
}

void ShowAccountTransfer()
{
    // the dialog frees itself when it closes
    auto* dialog = new TFrmChangeSyInfo;
    dialog->prepare();
    ModalHost::exec(dialog, QApplication::activeWindow());
}
