/*
 * Edits the subcontracting of one service order: the firm, the person, the date, the amount and a
 * payment made along with it. Loading an order fills the boxes and remembers a version of the
 * subcontract, which goes back with the save. Saving checks the input, collects the payment
 * details if an amount is to be paid now, and passes both to SaveSubcontract in one call. After
 * success it prints the payment's pages, if there are any, and loads the order again. m_loaded
 * keeps the owed amount from being recalculated while the boxes are being filled or cleared.
 */
#include "service/UntSerWaibao.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/MoneyVoucher.h"
#include "core/RecordVersion.h"
#include "masterdata/Pickers.h"
#include "service/ServiceOrderFields.h"
#include "service/ServiceOrderService.h"
#include "service/Subcontracting.h"
#include "service/UntFenbaoFkInfo.h"
#include "service/UntFixServerPrint.h"
#include "core/DocumentPrint.h"
#include "widgets/MasterPicker.h"
#include "widgets/MoneyVoucher.h"
#include "widgets/ScopedCombo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

const QString SubcontractTitle = QStringLiteral("系统提示");
const QString MinuteFormat = QStringLiteral("yyyy-MM-dd HH:mm");

QLineEdit* amountBox(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Admits digits and points only, so no minus sign can be typed. A text such as "1.2.3" still
    // passes, which is why the value is parsed again when it is read.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
    return edit;
}

// Reads a box as a number for calculating; text that gives no amount counts as zero.
Decimal4 amountOf(const QLineEdit* edit)
{
    return MoneyAmount(edit->text()).value_or(Decimal4());
}

} // namespace

TFrmSerWaibao::TFrmSerWaibao(QWidget* parent)
    : TFrmServiceOrderDialog({QStringLiteral("FrmSerWaibao"), QStringLiteral("分包单"), ServiceOrderReference()}, parent)
{
    BtnSave = addButton(QStringLiteral("BtnSave"), QStringLiteral("保存"));
    BtnPrint = addButton(QStringLiteral("BtnPrint"), QStringLiteral("打印"));
    LblHint = new QLabel(QStringLiteral("说明：手动输入单号点查询或点小按钮选择单号即可显示单据。"), this);
    LblHint->hide();
    addBarWidget(LblHint);

    auto* part = new QWidget(this);
    auto* grid = new QGridLayout(part);
    CmbDanwei = new ScopedComboBox(part, ScopedComboBox::Typing::Text);
    CmbDanwei->setObjectName(QStringLiteral("CMBClientID"));
    CmbDanwei->setEditable(true);
    // the subcontractor is kept as its name: one not listed is typed
    SetComboTakesText(CmbDanwei);
    CmbMan = new ScopedComboBox(part, ScopedComboBox::Typing::Person);
    CmbMan->setObjectName(QStringLiteral("CmbWtMan"));
    CmbMan->setEditable(true);
    // Both lists share one try: if reading the partners fails, the persons are not read either,
    // and the dialog still opens.
    try {
        FillScopedCombo(CmbDanwei, sckPartners, {}, QStringLiteral(" and LeixingFlag = 0"));
        FillPersonCombo(CmbMan, -1);
    } catch (const QueryError&) {
        // the lists stay empty; the error is logged where it was read
    }
    // Filling an empty combo box can make its first entry current; without this reset a firm
    // nobody chose could be saved.
    CmbDanwei->setCurrentIndex(-1);
    CmbDanwei->lineEdit()->setMaxLength(100);
    CmbMan->setCurrentIndex(-1);
    BtnDanwei = PickerButton(QStringLiteral("BtnDanwei"), part);
    BtnMan = PickerButton(QStringLiteral("BtnWtMan"), part);
    connect(BtnDanwei, &QPushButton::clicked, this, [this] { SelectPartner(CmbDanwei, 0); });
    connect(BtnMan, &QPushButton::clicked, this, [this] { SelectPerson(CmbMan); });
    EdtDate = NewVoucherDateBox(part, QStringLiteral("EdtWtDate"));
    EdtMoneys = amountBox(part, "EdtWtMoneys");
    EdtPaid = amountBox(part, "EdtWtFkMoneys");
    EdtOwed = amountBox(part, "EdtWtQKMoney");
    EdtPayNow = amountBox(part, "EdtWtLastFkMoneys");
    // These two boxes only show values: the paid amount comes from the order, and the owed amount
    // is calculated in showOwed.
    for (QLineEdit* box : {EdtPaid, EdtOwed}) {
        box->setReadOnly(true);
        setInputLook(box, false);
    }
    EdtNote = new QLineEdit(part);
    EdtNote->setObjectName(QStringLiteral("EdtWtNote"));
    EdtNote->setMaxLength(500);
    const auto label = [part](const QString& text) { return new QLabel(text, part); };
    grid->addWidget(label(QStringLiteral("分包单位")), 0, 0);
    grid->addWidget(CmbDanwei, 0, 1);
    grid->addWidget(BtnDanwei, 0, 2);
    grid->addWidget(label(QStringLiteral("分包日期")), 0, 3);
    grid->addWidget(EdtDate, 0, 4);
    grid->addWidget(label(QStringLiteral("分包金额")), 1, 0);
    grid->addWidget(EdtMoneys, 1, 1);
    grid->addWidget(label(QStringLiteral("已付金额")), 1, 3);
    grid->addWidget(EdtPaid, 1, 4);
    grid->addWidget(label(QStringLiteral("未付金额")), 2, 0);
    grid->addWidget(EdtOwed, 2, 1);
    grid->addWidget(label(QStringLiteral("本次付款↓")), 2, 3);
    grid->addWidget(EdtPayNow, 2, 4);
    grid->addWidget(label(QStringLiteral("分包人员")), 3, 0);
    grid->addWidget(CmbMan, 3, 1);
    grid->addWidget(BtnMan, 3, 2);
    grid->addWidget(label(QStringLiteral("外包说明")), 3, 3);
    grid->addWidget(EdtNote, 3, 4);
    setLowerPart(part);
    setWindowFlag(Qt::Window);
    resize(860, 460);
    // The owed amount follows each change of the amount, but not while orderLoaded fills the
    // boxes, when EdtPaid may still hold the previous order's value.
    connect(EdtMoneys, &QLineEdit::textChanged, this, [this] {
        if (m_loaded)
            showOwed();
    });
    // Removes the connections from BtnClose to this dialog made before this point, so that a click
    // runs BtnCloseClick, which logs before it closes, and not an earlier handler as well.
    disconnect(BtnClose, nullptr, this, nullptr);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmSerWaibao::BtnCloseClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmSerWaibao::BtnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmSerWaibao::BtnPrintClick);
}

// Fills the boxes from the loaded order's record. EdtPayNow is left alone, since it holds an input
// and no stored value.
void TFrmSerWaibao::orderLoaded()
{
    m_loaded = false;
    write_sys_log(DM_data->LoginUserID, caption(), QStringLiteral("进入分包单 单号：") + fixCode());
    const QSqlRecord& r = order();
    ComboShowText(CmbDanwei, r.value(QStringLiteral("WtDanwei")));
    const QVariant when = ServiceDateValue(r.value(QStringLiteral("WtDate")));
    // An order without a subcontracting date gets the server's current time as a suggestion, so a
    // filled date box does not mean that the order has been subcontracted.
    EdtDate->setText((when.isNull() ? GetServerDateTime() : when.toDateTime()).toString(MinuteFormat));
    EdtMoneys->setText(MoneyBoxText(r.value(QStringLiteral("WtMoneys"))));
    // nothing paid yet shows nothing
    EdtPaid->setText(ServiceMoneyText(r.value(QStringLiteral("WtFkMoneys"))));
    EdtOwed->setText(MoneyBoxText(r.value(QStringLiteral("WtQKMoney"))));
    const QString man = r.value(QStringLiteral("WtMan")).toString().trimmed();
    if (man.isEmpty()) {
        CmbMan->setCurrentIndex(-1);
        CmbMan->clearEditText();
    } else {
        ComboShowStoredCode(CmbMan, man, QString());
    }
    EdtNote->setText(r.value(QStringLiteral("WtNote")).toString().trimmed());
    // Kept until the save, where it goes into the order's version field; it must belong to the
    // order shown, so orderCleared empties it.
    m_version = SubcontractVersion(DM_data->db(), fixNum());
    showOwed();
    m_loaded = true;
}

void TFrmSerWaibao::orderCleared()
{
    // Lowered first, because clearing EdtMoneys raises textChanged and would otherwise run
    // showOwed on half-cleared boxes.
    m_loaded = false;
    CmbDanwei->setCurrentIndex(-1);
    CmbDanwei->clearEditText();
    CmbMan->setCurrentIndex(-1);
    CmbMan->clearEditText();
    for (QLineEdit* e : {EdtDate, EdtMoneys, EdtPaid, EdtOwed, EdtPayNow, EdtNote})
        e->clear();
    m_version.clear();
}

// Owed is the amount less what is already paid: 1000 and 300 show "700.00". Zero shows an empty
// box, and an overpaid order shows a negative number. The payment typed in EdtPayNow is not
// counted until it is saved and the order is loaded again.
void TFrmSerWaibao::showOwed()
{
    const Decimal4 owed = amountOf(EdtMoneys) - amountOf(EdtPaid);
    EdtOwed->setText(owed.units() == 0 ? QString() : QString::asprintf("%0.2f", owed.toDouble()));
}

// Each check ends the save with its own message before anything is written. The payment dialog
// comes after all the checks, so the user is not asked for payment details on input that would be
// turned down here.
void TFrmSerWaibao::BtnSaveClick()
{
    // 保存 by its key takes no focus: each typed box is resolved as leaving it would
    if (!ResolveTypedBoxes(this))
        return;
    if (EdtCode->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("请选择服务单后，才保存！"), SubcontractTitle, MsgIcon::Information);
        return;
    }
    if (fixNum() < 1)
        return;
    if (ComboTextValue(CmbDanwei).isNull()) {
        ShowMessage(QStringLiteral("请选择或手动输入分包单位！"), SubcontractTitle, MsgIcon::Information);
        return;
    }
    if (CmbMan->currentText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("请选择分包人员！"), SubcontractTitle, MsgIcon::Information);
        return;
    }
    const QDateTime when = MoneyVoucherDate(EdtDate->text());
    if (!when.isValid()) {
        ShowMessage(QStringLiteral("请输入分包日期！"), SubcontractTitle, MsgIcon::Information);
        return;
    }
    SubcontractOrder o;
    o.fixNum = fixNum();
    o.fixCode = fixCode();
    o.date = when;
    o.man = ComboSelectedCode(CmbMan);
    // The box has text at this point, but that text may have no code behind it; the logged-in
    // user's ID is used then.
    if (o.man.isEmpty())
        o.man = DM_data->LoginUserID;
    o.note = EdtNote->text().trimmed();
    // Stays optional here, unlike the payment below, so an amount that was not given remains
    // distinct from zero.
    o.amount = MoneyAmount(EdtMoneys->text());
    o.paidNow = amountOf(EdtPayNow);
    o.subcontractor = ComboTextValue(CmbDanwei).toString();
    // the listed firm it names, as the payment's dialog takes it
    o.subcontractorId = ComboNamedID(CmbDanwei);
    o.version = m_version;
    // the payment's input first, then payment and subcontracting in one
    // transaction: no transaction waits on the dialog
    std::optional<MoneyVoucherInput> payment;
    // Any amount other than zero asks for the payment's details; at zero, payment stays empty and
    // only the subcontract is saved.
    if (qAbs(o.paidNow.units()) >= 1) {
        payment = GatherSubcontractPayment(fixNum(), o.paidNow, QStringLiteral("分包付款"), o.subcontractor);
        // No details means the payment was cancelled. Nothing has been saved yet, so leaving here
        // keeps the order as it was and the boxes as typed.
        if (!payment) {
            ShowMessage(QStringLiteral("付款操作取消, 如需要调整数据请重新保存！"), SubcontractTitle, MsgIcon::Error);
            return;
        }
    }
    MoneyVoucherResult paid;
    const StepOutcome out = SaveSubcontract(DM_data->db(), DM_data->LoginUserID, GetTerminalName(), o, payment, &paid);
    // A refusal carries a message meant for the user; any other failure is logged if it holds an
    // error and gets a general message.
    if (out.status == StepOutcome::Refused) {
        ShowMessage(out.message, SubcontractTitle, MsgIcon::Information);
        return;
    }
    if (!out.done()) {
        if (out.error.isValid())
            LogError(out.error, objectName(), QStringLiteral("BtnSaveClick"), caption());
        ShowMessage(QStringLiteral("保存出错, 请检查原因！"), SubcontractTitle, MsgIcon::Error);
        return;
    }
    // Printing waits until the save is done, so no payment sheet is printed for a save that
    // failed.
    if (payment && paid.pages)
        PrintDocument(*paid.pages, payment->output);
    ShowMessage(QStringLiteral("保存成功！"), SubcontractTitle, MsgIcon::Question);
    // orderLoaded does not touch this box; an amount left in it would be paid again with the next
    // save.
    EdtPayNow->clear();
    loadOrder(fixNum());
}

void TFrmSerWaibao::BtnPrintClick()
{
    if (fixNum() < 1)
        return;
    // Asks the order service for the date instead of reading EdtDate, which shows the current time
    // even when the order has none.
    if (orderService().stepDate(fixNum(), QStringLiteral("WtDate")).isNull()) {
        ShowMessage(QStringLiteral("未分包处理，不能打印！"), SubcontractTitle, MsgIcon::Information);
        return;
    }
    PrintServiceSheet(fixNum(), 4);
}

void TFrmSerWaibao::BtnCloseClick()
{
    write_sys_log(DM_data->LoginUserID, caption(), QStringLiteral("退出分包单号：") + fixCode());
    requestClose();
}

// A negative number opens the dialog empty, with the code box open for typing and the hint
// visible. A positive one loads that order, and zero does neither.
void ShowSubcontractOrder(int fixNum)
{
    auto* dialog = new TFrmSerWaibao;
    dialog->setCodeEntry(fixNum < 0);
    dialog->LblHint->setVisible(fixNum < 0);
    if (fixNum > 0)
        dialog->loadOrder(fixNum);
    TFrmServiceOrderDialog::showModal(dialog);
}
