/*
 * Edits one invoice in a modal dialog. ShowInvoiceEdit creates the form, LoadInvoice fills it with
 * defaults or a stored invoice, and both ways of saving end in saveInvoice, which gathers the
 * fields, has Invoices::check test them and Invoices::save write them. The record number and
 * version set by the load travel back with the save, so LoadInvoice has to run before the dialog
 * is shown.
 */
#include "accounts/UntInvoiceInOutEdit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "widgets/ColumnLimits.h"
#include "masterdata/Pickers.h"
#include "widgets/MasterPicker.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QVBoxLayout>

namespace {
constexpr int RightModifyInvoice = 501602;
constexpr int RightPrintInvoice = 501604;
} // namespace

TFrmInvoiceEdit::TFrmInvoiceEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("发票"), QStringLiteral("发票"), SaveAndClose, parent)
{
    setObjectName(QStringLiteral("FrmInvoiceEdit"));
    // Set before the columnEdit and columnMemo calls below, which name a column but no table.
    setRecordTable(QStringLiteral("FinInvoiceInOut"));
    BtnSaveClose->setObjectName(QStringLiteral("btnSave"));
    BtnSaveClose->setText(QStringLiteral("保存"));
    BtnClose->setObjectName(QStringLiteral("RzBitBtn2"));

    InvoiceCode = columnEdit(QStringLiteral("InvoiceCode"), QStringLiteral("InvoiceCode"));
    InvoiceDate = new QDateTimeEdit(this);
    InvoiceDate->setObjectName(QStringLiteral("InvoiceDate"));
    InvoiceDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    InvoiceDate->setCalendarPopup(true);
    InvoiceType = new QComboBox(this);
    InvoiceType->setObjectName(QStringLiteral("InvoiceType"));
    // The position of an item is its value: LoadInvoice and gather() exchange the index itself, so
    // the third text is type 2. The same holds for the direction combo, and reordering either list
    // would change the meaning of stored invoices.
    InvoiceType->addItems(InvoiceTypeTexts());
    InvoiceInout = new QComboBox(this);
    InvoiceInout->setObjectName(QStringLiteral("InvoiceInout"));
    InvoiceInout->addItems(InvoiceDirectionTexts());
    Summary = columnEdit(QStringLiteral("Summary"), QStringLiteral("Summary"));
    ClientID = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    ClientID->setObjectName(QStringLiteral("ClientID"));
    ClientID->setEditable(true);
    SPClientID = PickerButton(QStringLiteral("SPClientID"), this);
    YewuCode = columnEdit(QStringLiteral("YewuCode"), QStringLiteral("YewuCode"));
    UserName = columnEdit(QStringLiteral("UserName"), QStringLiteral("UserName"));
    SumMoneys = new QLineEdit(this);
    SumMoneys->setObjectName(QStringLiteral("SumMoneys"));
    SumMoneys->setMaxLength(50);
    // digits and points only, as typed; the save tells a malformed amount
    SumMoneys->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), SumMoneys));
    InputMan = new ScopedComboBox(this, ScopedComboBox::Typing::Person);
    InputMan->setObjectName(QStringLiteral("InputMan"));
    InputMan->setEditable(true);
    SPSellMan = PickerButton(QStringLiteral("SPSellMan"), this);
    CMBDepartID = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CMBDepartID->setObjectName(QStringLiteral("CMBDepartID"));
    CMBDepartID->setEditable(true);
    SPDepartID = PickerButton(QStringLiteral("SPDepartID"), this);
    Notes = columnMemo(QStringLiteral("Notes"), QStringLiteral("Notes"));
    BtnPrint = new QPushButton(QStringLiteral("保存打印"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));

    auto* grid = new QGridLayout;
    // Here c counts pairs of label and field, not grid columns: row(3, 1, ...) puts the label in
    // column 2 and the field in column 3. Fields with a picker button are added by hand with the
    // real column numbers.
    const auto row = [&](int r, int c, const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label, this), r, c * 2);
        grid->addWidget(w, r, c * 2 + 1);
    };
    row(0, 0, QStringLiteral("发票单号"), InvoiceCode);
    row(0, 1, QStringLiteral("发票日期"), InvoiceDate);
    row(1, 0, QStringLiteral("发票类型"), InvoiceType);
    row(1, 1, QStringLiteral("收开类型"), InvoiceInout);
    row(2, 0, QStringLiteral("摘    要"), Summary);
    grid->addWidget(new QLabel(QStringLiteral("往来单位"), this), 2, 2);
    grid->addWidget(FieldWithPicker(ClientID, SPClientID), 2, 3);
    row(3, 0, QStringLiteral("业务单号"), YewuCode);
    row(3, 1, QStringLiteral("客户名称"), UserName);
    row(4, 0, QStringLiteral("发票金额"), SumMoneys);
    grid->addWidget(new QLabel(QStringLiteral("经 办 人"), this), 4, 2);
    grid->addWidget(FieldWithPicker(InputMan, SPSellMan), 4, 3);
    grid->addWidget(new QLabel(QStringLiteral("部    门"), this), 5, 0);
    grid->addWidget(FieldWithPicker(CMBDepartID, SPDepartID), 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("备    注"), this), 6, 0);
    // Spans columns 1 to 3, so the memo runs under both pairs of fields.
    grid->addWidget(Notes, 6, 1, 1, 3);
    buttonRow()->insertWidget(buttonRow()->indexOf(BtnClose), BtnPrint);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow());

    connect(BtnPrint, &QPushButton::clicked, this, &TFrmInvoiceEdit::BtnPrintClick);
    connect(SPClientID, &QPushButton::clicked, this, [this] { SelectPartner(ClientID, 200); });
    connect(SPSellMan, &QPushButton::clicked, this, [this] { SelectPerson(InputMan); });
    connect(SPDepartID, &QPushButton::clicked, this, [this] { SelectDepartment(CMBDepartID); });
    resize(620, 360);
}

// Fills the lists once per dialog. The flag is set before the queries, so a failed fill is not
// tried again by a later load. A QueryError ends the filling where it occurs: if the partners
// fail, the departments stay filled and the persons are not read, and the error is logged while
// the dialog goes on.
void TFrmInvoiceEdit::fillCombos()
{
    if (m_filled)
        return;
    m_filled = true;
    try {
        FillScopedCombo(CMBDepartID, sckDepartments);
        FillScopedCombo(ClientID, sckPartners);
        FillPersonCombo(InputMan, -1);
    } catch (const QueryError& e) {
        LogError(e.error(), objectName(), QStringLiteral("FormShow"), baseCaption());
    }
}

// A recnum of 0 or less starts a new invoice, a positive one loads that record for modifying. The
// combos are filled first, because the selections made below need their items.
void TFrmInvoiceEdit::LoadInvoice(int recnum)
{
    fillCombos();
    m_recnum = recnum;
    BtnPrint->setEnabled(HasRight(RightPrintInvoice));
    if (recnum <= 0) {
        setMode(Add);
        // A new invoice has no stored row yet, so no version may remain from an earlier load.
        setRecordVersion({});
        // Server time keeps the proposed date independent of the workstation's clock.
        InvoiceDate->setDateTime(GetServerDateTime());
        InvoiceType->setCurrentIndex(0);
        InvoiceInout->setCurrentIndex(1);
        ClientID->setCurrentIndex(-1);
        // The logged-in user and department are only proposals; both boxes can be changed before
        // saving.
        ComboSelectCode(InputMan, DM_data->LoginUserID);
        ComboSelectID(CMBDepartID, DM_data->LoginDepartID);
        // Has to follow the last field set, so that the proposed values do not count as the user's
        // own changes.
        markUnmodified();
        return;
    }
    setMode(Modify);
    InvoiceInput in;
    QSqlError error;
    if (!Invoices::read(DM_data->db(), recnum, in, &error)) {
        LogError(error, objectName(), QStringLiteral("LoadInvoice"), baseCaption());
        return;
    }
    InvoiceCode->setText(in.code);
    InvoiceDate->setDateTime(in.date);
    InvoiceType->setCurrentIndex(in.type);
    InvoiceInout->setCurrentIndex(in.direction);
    Summary->setText(in.summary);
    ComboShowStoredID(ClientID, in.clientId, {});
    YewuCode->setText(in.yewuCode);
    UserName->setText(in.userName);
    // A validator limits what is typed, not what setText puts in, so a stored amount appears as it
    // was read, even with a character the box would refuse from the keyboard.
    SumMoneys->setText(in.amountText);
    ComboShowStoredCode(InputMan, in.inputMan, {});
    ComboShowStoredID(CMBDepartID, in.departId, {});
    Notes->setPlainText(in.notes);
    // Kept for gather(), which hands it to the save together with the record number.
    setRecordVersion(in.version);
    markUnmodified();
}

// Takes the fields as they stand, without testing or trimming; judging them is left to
// Invoices::check.
InvoiceInput TFrmInvoiceEdit::gather() const
{
    InvoiceInput in;
    in.recnum = m_recnum;
    in.version = recordVersion();
    in.code = InvoiceCode->text();
    in.date = InvoiceDate->dateTime();
    in.type = InvoiceType->currentIndex();
    in.direction = InvoiceInout->currentIndex();
    in.summary = Summary->text();
    in.clientId = ComboSelectedID(ClientID);
    in.yewuCode = YewuCode->text();
    in.userName = UserName->text();
    in.amountText = SumMoneys->text();
    in.notes = Notes->toPlainText();
    in.departId = ComboSelectedID(CMBDepartID);
    // The text goes along with the code, so that an empty box and a typed name without a code can
    // be told apart.
    in.inputManText = InputMan->currentText();
    in.inputMan = ComboSelectedCode(InputMan);
    return in;
}

bool TFrmInvoiceEdit::mayModify() const
{
    return HasRight(RightModifyInvoice);
}

// Saves without the print flag. Closing the dialog is left to the base class, which was
// constructed with SaveAndClose.
bool TFrmInvoiceEdit::saveRecord()
{
    return saveInvoice(false);
}

// The steps run in this order and the first that fails stops the rest, leaving the dialog open
// with its entries. This button does not pass through saveRecord, so it makes the checks itself
// and calls accept() itself, which lets ShowInvoiceEdit return true.
void TFrmInvoiceEdit::BtnPrintClick()
{
    // saved as 保存 saves: each typed box resolved first
    if (canSave() && ResolveTypedBoxes(this) && CheckBoxLengths(this) && saveInvoice(true))
        accept();
}

// Returns true only once the invoice is saved; on false the user has been told why and the entries
// remain. The fields are gathered once, so the check and the save work on the same values.
bool TFrmInvoiceEdit::saveInvoice(bool print)
{
    const InvoiceInput in = gather();
    const InvoiceProblem problem = Invoices::check(DM_data->db(), in);
    if (!problem.ok()) {
        ShowMessage(problem.message, QStringLiteral("提示"), MsgIcon::Information);
        // The casts give the branches one common type, which the conditional operator needs. The
        // last branch takes whatever is not code, amount or person, so a further InvoiceField
        // needs its own branch or the focus lands on the department.
        QWidget* focus = problem.field == InvoiceField::Code     ? static_cast<QWidget*>(InvoiceCode)
                         : problem.field == InvoiceField::Amount ? static_cast<QWidget*>(SumMoneys)
                         : problem.field == InvoiceField::Person ? static_cast<QWidget*>(InputMan)
                                                                 : static_cast<QWidget*>(CMBDepartID);
        focus->setFocus();
        return false;
    }
    const InvoiceSaveResult result = Invoices::save(DM_data->db(), in, DM_data->LoginUserID, print);
    if (!result.saved) {
        // A refusal carries a text meant for the user and is shown as it is. Without one the
        // database error goes to the error record, and the user sees only a general message.
        if (!result.refusal.isEmpty()) {
            ShowMessage(result.refusal, QStringLiteral("提示"), MsgIcon::Information);
        } else {
            AppendErrorRecord(QDateTime::currentDateTime(), result.error.text(), objectName(),
                              QStringLiteral("SaveInvoice"), baseCaption(), {});
            ShowMessage(QStringLiteral("保存失败,请重新操作!"), QStringLiteral("提示"), MsgIcon::Warning);
        }
        return false;
    }
    // For a new invoice this replaces the 0 from the load with the number of the saved row.
    m_recnum = result.recnum;
    // When no person was given, the box is brought to the logged-in user, whose id the save
    // received as well. A code of blanks counts as none.
    if (in.inputMan.trimmed().isEmpty())
        ComboShowStoredCode(InputMan, DM_data->LoginUserID, DM_data->LoginUserName);
    ShowMessage(QStringLiteral("保存成功!"), QStringLiteral("提示"), MsgIcon::Information);
    return true;
}

// True means the dialog was accepted, so a caller can refresh its list only then; cancelling gives
// false. A recnum of 0 opens an empty invoice.
bool ShowInvoiceEdit(int recnum, QWidget* parent)
{
    TFrmInvoiceEdit dialog(parent);
    dialog.LoadInvoice(recnum);
    return dialog.exec() == QDialog::Accepted;
}
