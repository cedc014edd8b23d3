/*
 * Shows one member dialog in either of two modes, topping up or withdrawing money and points, or
 * exchanging points for a gift. The mode is fixed at construction and decides captions, field
 * order, allowed keys and whether the points are computed. A customer key, given by the caller or
 * found by the look-up, fills the display boxes. Saving resolves typed text, gathers the input
 * into a Request, checks it, settles print output and receipt, and only then stores it. System
 * log, SMS and printing follow the stored record, and the form closes last.
 */
#include "customers/UntChongzhiDuihuan.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "customers/CustomerService.h"
#include "customers/MemberAccount.h"
#include "customers/MemberLedger.h"
#include "customers/UntFinSyInfo.h"
#include "masterdata/Pickers.h"
#include "widgets/FormSkin.h"
#include "widgets/LeavingRule.h"
#include "widgets/MasterPicker.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTimeEdit>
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

using namespace MemberTopUp;

namespace {
// role kind of the finance persons (ucFinance)
constexpr int FinanceRole = 2;

QLineEdit* lineEdit(QWidget* parent, const char* name, bool readOnly = false)
{
    // The parent owns the edit, so callers keep the pointer without deleting it.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    return edit;
}

// A label and its field (with its picker button) as pair `pair` of a grid row.
QLabel* addPair(QGridLayout* grid, int row, int pair, const QString& caption, QWidget* field, QWidget* button = nullptr)
{
    // The label takes the field's own parent, so the field must already sit in its group box when
    // it is passed in.
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    // Each pair takes two grid columns, label then field: pair 0 uses columns 0 and 1, pair 2 uses
    // columns 4 and 5.
    grid->addWidget(label, row, pair * 2);
    // Field and picker button share the one field cell through a nested box, so a button does not
    // shift the column arithmetic of the other pairs.
    if (button) {
        auto* box = new QHBoxLayout;
        box->setSpacing(0);
        box->addWidget(field, 1);
        box->addWidget(button);
        grid->addLayout(box, row, pair * 2 + 1);
    } else {
        grid->addWidget(field, row, pair * 2 + 1);
    }
    return label;
}
} // namespace

// Any mode value other than Exchange is taken as TopUp, so later code needs to test only for
// Exchange. Widgets are built first, then connected, and the lists are filled last, because
// loading a customer selects entries in those lists.
TFrmChongzhiDuihuan::TFrmChongzhiDuihuan(int customerId, int mode, QWidget* parent)
    : ModuleForm(parent), m_customerId(customerId), m_mode(mode == Exchange ? Exchange : TopUp)
{
    setObjectName(QStringLiteral("FrmChongzhiDuihuan"));
    setCaption(m_mode == Exchange ? QStringLiteral("积分兑换") : QStringLiteral("充值提现"));

    GrpQuery = new QGroupBox(QStringLiteral("查询条件>>"), this);
    CustomCode = lineEdit(GrpQuery, "CustomCode");
    BtnCX = new QPushButton(QStringLiteral("查询"), GrpQuery);
    BtnCX->setObjectName(QStringLiteral("BtnCX"));
    // An auto-default button in a dialog can be clicked by Enter; here Enter is handled by
    // eventFilter instead.
    BtnCX->setAutoDefault(false);
    LblHint = new QLabel(QStringLiteral("说明：充值金额为负数就是代表提现"), GrpQuery);
    LblHint->setObjectName(QStringLiteral("LblHint"));
    XFCode = lineEdit(GrpQuery, "XFCode", true);
    // Never shown to the user; save() puts the stored transaction's code here.
    XFCode->hide();
    auto* query = new QHBoxLayout(GrpQuery);
    query->addWidget(new QLabel(QStringLiteral("客户编号|电话号码"), GrpQuery));
    query->addWidget(CustomCode, 1);
    query->addWidget(BtnCX);
    query->addWidget(LblHint);
    query->addWidget(XFCode);

    GrpCustomer = new QGroupBox(QStringLiteral("客户信息>>"), this);
    CustomName = lineEdit(GrpCustomer, "CustomName", true);
    CustomTel = lineEdit(GrpCustomer, "CustomTel", true);
    CustomType = new QComboBox(GrpCustomer);
    CustomType->setObjectName(QStringLiteral("CustomType"));
    CustomSex = new QComboBox(GrpCustomer);
    CustomSex->setObjectName(QStringLiteral("CustomSex"));
    CustomSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    CustomAdder = lineEdit(GrpCustomer, "CustomAdder", true);
    BirthDate = lineEdit(GrpCustomer, "BirthDate", true);
    BirthDate->setInputMask(QStringLiteral("9999-99-99; "));
    Notes = lineEdit(GrpCustomer, "Notes", true);
    DepartID = new QComboBox(GrpCustomer);
    DepartID->setObjectName(QStringLiteral("DepartID"));
    DanMoneys = lineEdit(GrpCustomer, "DanMoneys", true);
    DanJifen = lineEdit(GrpCustomer, "DanJifen", true);
    // nothing in this group is saved
    for (QComboBox* c : {CustomType, CustomSex, DepartID}) {
        // A combo box has no read-only state, so disabling it is what keeps the customer's data
        // from being changed here. Index -1 leaves it blank until a customer is loaded; otherwise
        // the sex box would show its first entry.
        c->setEnabled(false);
        c->setCurrentIndex(-1);
    }
    auto* customer = new QGridLayout(GrpCustomer);
    addPair(customer, 0, 0, QStringLiteral("客户名称"), CustomName);
    addPair(customer, 0, 1, QStringLiteral("客户电话"), CustomTel);
    addPair(customer, 1, 0, QStringLiteral("客户类型"), CustomType);
    addPair(customer, 1, 1, QStringLiteral("性    别"), CustomSex);
    addPair(customer, 2, 0, QStringLiteral("客户地址"), CustomAdder);
    addPair(customer, 2, 1, QStringLiteral("生    日"), BirthDate);
    addPair(customer, 3, 0, QStringLiteral("备    注"), Notes);
    addPair(customer, 3, 1, QStringLiteral("所属部门"), DepartID);
    addPair(customer, 4, 0, QStringLiteral("当前金额"), DanMoneys);
    addPair(customer, 4, 1, QStringLiteral("当前积分"), DanJifen);

    GrpBusiness = new QGroupBox(QStringLiteral("业务处理>>"), this);
    ChuliDepartID = new ScopedComboBox(GrpBusiness, ScopedComboBox::Typing::Text);
    ChuliDepartID->setObjectName(QStringLiteral("ChuliDepartID"));
    ChuliDepartID->setEditable(true);
    BtnDepart = PickerButton(QStringLiteral("BtnDepart"), GrpBusiness);
    JsrMan = new ScopedComboBox(GrpBusiness, ScopedComboBox::Typing::Person);
    JsrMan->setObjectName(QStringLiteral("JsrMan"));
    JsrMan->setEditable(true);
    BtnJsrMan = PickerButton(QStringLiteral("BtnJsrMan"), GrpBusiness);
    XFDate = new QDateTimeEdit(GrpBusiness);
    XFDate->setObjectName(QStringLiteral("XFDate"));
    XFDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    XFDate->setCalendarPopup(true);
    Jifen = lineEdit(GrpBusiness, "Jifen");
    CzMoneys = lineEdit(GrpBusiness, "CzMoneys");
    DhGoodsName = new QComboBox(GrpBusiness);
    DhGoodsName->setObjectName(QStringLiteral("DhGoodsName"));
    ChuliNote = new QPlainTextEdit(GrpBusiness);
    ChuliNote->setObjectName(QStringLiteral("ChuliNote"));
    ChuliNote->setFixedHeight(56);
    auto* business = new QGridLayout(GrpBusiness);
    addPair(business, 0, 0, QStringLiteral("处理部门"), ChuliDepartID, BtnDepart);
    addPair(business, 0, 1, QStringLiteral("经办人员"), JsrMan, BtnJsrMan);
    addPair(business, 0, 2, QStringLiteral("办理日期"), XFDate);
    // an exchange shows the gift first and the points it needs third
    const bool exchange = m_mode == Exchange;
    // An exchange fills the row as gift, number, points; a top-up as points, amount, with the
    // third pair left empty. The amount box keeps pair 1 in both modes.
    if (exchange)
        addPair(business, 1, 0, QStringLiteral("兑换商品"), DhGoodsName);
    LblJifen = addPair(business, 1, exchange ? 2 : 0, exchange ? QStringLiteral("需要积分") : QStringLiteral("充值积分"),
                       Jifen);
    LblCzMoneys = addPair(business, 1, 1, exchange ? QStringLiteral("兑换数量") : QStringLiteral("充值金额"), CzMoneys);
    // Only the field columns stretch; the label columns stay as wide as their text.
    for (int column : {1, 3, 5})
        business->setColumnStretch(column, 1);
    business->addWidget(new QLabel(QStringLiteral("说    明"), GrpBusiness), 2, 0);
    business->addWidget(ChuliNote, 2, 1, 1, 5);
    // In a top-up the gift box was added to no layout, so it has to be hidden or it would lie over
    // the group's other widgets.
    DhGoodsName->setVisible(exchange);
    LblHint->setVisible(!exchange);
    // In an exchange the points are a result written by recomputePoints, not an input.
    Jifen->setReadOnly(exchange);
    // digits (an exchange's number), or an amount that may be negative
    const QString keys = exchange ? QStringLiteral("[0-9]*") : QStringLiteral("[0-9.\\-]*");
    // The pattern restricts which characters can be typed, not their arrangement: "-50.5" passes,
    // but so do "5-0" and an empty box. Passing it does not prove that the text is a number.
    for (QLineEdit* e : {Jifen, CzMoneys})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(keys), e));
    if (exchange)
        CzMoneys->setText(QStringLiteral("1"));

    BtnPrint = new QPushButton(QStringLiteral("保存|打印"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BtnPrint, btnSave, BtnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GrpQuery);
    layout->addWidget(GrpCustomer);
    layout->addWidget(GrpBusiness);
    layout->addLayout(buttons);

    connect(BtnCX, &QPushButton::clicked, this, &TFrmChongzhiDuihuan::BtnCXClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmChongzhiDuihuan::btnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmChongzhiDuihuan::BtnPrintClick);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnDepart, &QPushButton::clicked, this, [this] { SelectDepartment(ChuliDepartID); });
    connect(BtnJsrMan, &QPushButton::clicked, this, [this] { SelectPerson(JsrMan, FinanceRole); });
    if (exchange) {
        connect(DhGoodsName, &QComboBox::currentIndexChanged, this, &TFrmChongzhiDuihuan::recomputePoints);
        connect(CzMoneys, &QLineEdit::textEdited, this, &TFrmChongzhiDuihuan::recomputePoints);
        // An emptied number goes back to 1 when editing ends. The points are recomputed by hand
        // because setText does not emit textEdited.
        SetEditingFinishedRule(CzMoneys, [this] {
            if (CzMoneys->text().trimmed().isEmpty()) {
                CzMoneys->setText(QStringLiteral("1"));
                recomputePoints();
            }
        });
    }
    // The search is recursive, so it also reaches the inner line edits of the editable combos and
    // the date box; it must run after all of them exist. The notes box is a plain text edit and is
    // left out, so Enter still starts a new line there.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateTimeEdit*>(w))
            w->installEventFilter(this);

    // Without the data module the form still builds, but with empty lists and no preselection.
    if (DM_data) {
        try {
            // A QueryError skips the rest of this block only; it is logged and the form goes on
            // opening with whatever lists were filled.
            FillScopedCombo(DepartID, sckDepartments);
            FillScopedCombo(ChuliDepartID, sckDepartments);
            FillPersonCombo(JsrMan, FinanceRole);
        } catch (const QueryError& e) {
            LogError(e.error(), objectName(), QStringLiteral("FormShow"), caption());
        }
        FillCustomTypeCombo(CustomType);
        if (exchange)
            FillGiftCombo(DhGoodsName);
        // Filling a combo can leave an entry selected, so all are cleared first. The login's
        // department and person are preselected after this, or the clearing would undo them.
        DepartID->setCurrentIndex(-1);
        CustomType->setCurrentIndex(-1);
        DhGoodsName->setCurrentIndex(-1);
        ChuliDepartID->setCurrentIndex(-1);
        if (DM_data->LoginDepartID > 0)
            ComboSelectID(ChuliDepartID, DM_data->LoginDepartID);
        ComboSelectCode(JsrMan, DM_data->LoginUserID);
        XFDate->setDateTime(GetServerDateTime());
        // Comes last because it looks up the customer's type and department in the lists filled
        // above.
        if (m_customerId > 0)
            loadCustomer();
    }
    ApplyFormSkin(this);
}

// Takes a snapshot of the form as it stands, with texts trimmed. The key is the one given at
// construction or set by the last successful look-up. The gift stays empty in a top-up, and the
// transaction code is not set here: save() adds it when a receipt is needed.
MemberTopUp::Request TFrmChongzhiDuihuan::request() const
{
    Request r;
    r.mode = m_mode;
    r.customerId = m_customerId;
    r.customerText = CustomCode->text().trimmed();
    r.departId = ComboSelectedID(ChuliDepartID);
    r.handlerText = JsrMan->currentText().trimmed();
    r.handler = ComboSelectedCode(JsrMan);
    r.date = XFDate->dateTime();
    r.pointsText = Jifen->text().trimmed();
    r.amountText = CzMoneys->text().trimmed();
    r.gift = m_mode == Exchange ? DhGoodsName->currentText().trimmed() : QString();
    r.notes = ChuliNote->toPlainText().trimmed();
    return r;
}

void TFrmChongzhiDuihuan::BtnCXClick()
{
    const QString text = CustomCode->text().trimmed();
    QSqlError error;
    const int id = findCustomer(DM_data->db(), text, &error);
    // The error is tested before the id, so that a failed query is logged and not reported to the
    // user as an unknown customer.
    if (error.isValid()) {
        LogError(error, objectName(), QStringLiteral("BtnCXClick"), caption());
        return;
    }
    if (id <= 0) {
        ShowInfo(NotFoundText);
        CustomCode->setFocus();
        return;
    }
    // The key changes only on a match; a failed or empty search leaves the earlier one in place.
    m_customerId = id;
    loadCustomer();
}

void TFrmChongzhiDuihuan::loadCustomer()
{
    QSqlError error;
    CustomerRecord r;
    // When the read fails the boxes keep their contents, and only a real database error is logged.
    if (!Customers::read(DM_data->db(), m_customerId, &r, &error)) {
        if (error.isValid())
            LogError(error, objectName(), QStringLiteral("loadCustomer"), caption());
        return;
    }
    const auto text = [&r](const char* column) { return r.texts.value(QLatin1String(column)).trimmed(); };
    // Replaces what was typed, for example a phone number, with the customer's own code.
    CustomCode->setText(text("CustomCode"));
    CustomName->setText(text("CustomName"));
    // A null type is shown blank; converting it would give 0 and search the list for an entry with
    // that id.
    if (r.customType.isNull())
        CustomType->setCurrentIndex(-1);
    else
        CustomType->setCurrentIndex(ComboIndexOfID(CustomType, r.customType.toInt()));
    CustomSex->setCurrentIndex(CustomSex->findText(text("CustomSex")));
    CustomTel->setText(text("CustomTel"));
    CustomAdder->setText(text("CustomAdder"));
    if (r.departId.isNull())
        DepartID->setCurrentIndex(-1);
    else
        DepartID->setCurrentIndex(ComboIndexOfID(DepartID, r.departId.toInt()));
    const QDate birth = r.birthDate.toDate();
    // Dates before 1901-01-02 count as not entered: 1901-01-01 leaves the box empty, while
    // 1901-01-02 is shown.
    if (birth.isValid() && birth >= QDate(1901, 1, 2))
        BirthDate->setText(birth.toString(QStringLiteral("yyyy-MM-dd")));
    else
        BirthDate->clear();
    DanJifen->setText(amountText(r.points));
    DanMoneys->setText(amountText(r.money));
    Notes->setText(text("Notes"));
    recomputePoints();
}

// Does nothing in a top-up, where the points are typed by hand. An empty number is priced as 1,
// matching the value the box returns to when editing ends. If no points can be worked out, the
// points box is cleared.
void TFrmChongzhiDuihuan::recomputePoints()
{
    if (m_mode != Exchange)
        return;
    QSqlError error;
    const QString number = CzMoneys->text().trimmed();
    const std::optional<Decimal4> needed = exchangePoints(DM_data->db(), DhGoodsName->currentText(),
                                                          number.isEmpty() ? QStringLiteral("1") : number, &error);
    Jifen->setText(needed ? needed->toShortString() : QString());
}

void TFrmChongzhiDuihuan::btnSaveClick()
{
    save(false);
}

void TFrmChongzhiDuihuan::BtnPrintClick()
{
    save(true);
}

// Each return before the form closes leaves it open with its input, so the user can correct it and
// try again. Everything that may ask or refuse comes before MemberTopUp::save; everything after it
// works on a record already stored.
void TFrmChongzhiDuihuan::save(bool print)
{
    // 保存 by its key takes no focus: each typed box is resolved as leaving it would
    if (!ResolveTypedBoxes(this))
        return;
    QSqlDatabase db = DM_data->db();
    Request r = request();
    std::optional<Balances> balances;
    const Problem problem = check(db, r, &balances);
    // The balances that the check read are shown even if it then refuses, so the user sees the
    // figures behind the refusal.
    if (balances) {
        DanJifen->setText(balances->points.toShortString());
        DanMoneys->setText(balances->money.toShortString());
    }
    // failures go to the error log; the user sees the save's own message
    const auto record = [this](const QString& message) {
        AppendErrorRecord(QDateTime::currentDateTime(), message, objectName(), QStringLiteral("btnSaveClick"),
                          caption(), {});
    };
    if (problem.error.isValid()) {
        record(problem.error.text());
        ShowInfo(SaveFailedText);
        return;
    }
    if (!problem.ok()) {
        ShowInfo(problem.message);
        // Indexed by the numeric value of problem.field, so the order must follow that
        // enumeration, and a new value there needs an entry here. Entry 0 moves no focus; the
        // amount box stands at both 5 and 7.
        QWidget* boxes[] = {nullptr, CustomCode, ChuliDepartID, JsrMan, DhGoodsName, CzMoneys, Jifen, CzMoneys};
        if (QWidget* w = boxes[int(problem.field)])
            w->setFocus();
        return;
    }
    // the print goes out only where it can; otherwise nothing is saved
    std::optional<PrintOutput> output;
    if (print) {
        output = ChoosePrintOutput(this, NoPrinterSaveRefusal);
        if (!output)
            return;
    }
    // the cashier's input is gathered before the save's transaction opens;
    // the receipt shows the transaction's number, so it is taken first (and
    // kept for another try of this form)
    std::optional<MoneyVoucherInput> receipt;
    if (needsReceipt(r)) {
        QSqlError error;
        // A code is taken only while m_code is empty. If the receipt is cancelled or the save
        // fails, the next attempt reuses the same code and does not draw another.
        if (m_code.isEmpty() && !MemberAccount::TakeMemberTxCode(db, m_mode, &m_code, &error)) {
            record(error.text());
            ShowInfo(SaveFailedText);
            return;
        }
        r.code = m_code;
        receipt = GatherReceipt(r.customerText, r.code, r.departId, 1, QStringLiteral("客户充值提现"), false,
                                amountOf(r));
        if (!receipt) {
            ShowMessage(ReceiptCancelledText, QStringLiteral("系统提示"), MsgIcon::Error);
            return;
        }
    }
    // The receipt is empty when needsReceipt said none was due. A refusal carries its own message
    // for the user; another failure is logged and answered with the general text.
    const Outcome outcome = MemberTopUp::save(db, r, receipt);
    if (outcome.status == Outcome::Status::Refused) {
        ShowInfo(outcome.message);
        return;
    }
    if (!outcome.saved()) {
        record(outcome.error.text());
        ShowInfo(SaveFailedText);
        return;
    }
    XFCode->setText(outcome.code);
    // Set before the form closes, since closeEvent passes it on.
    m_saved = true;
    ShowInfo(SavedText);
    const QString op = DM_data->LoginUserID;
    write_sys_log(op, MemberTopUp::logModule(m_mode), MemberTopUp::logRemark(r, CustomCode->text().trimmed(), outcome.points));
    QString smsError;
    // A message that cannot be queued is only logged; the transaction stands and the user is not
    // interrupted.
    if (!queueSms(db, m_mode, outcome.recnum, &smsError))
        record(smsError);
    // The receipt is dereferenced here, so pages may come back only from a save that was given
    // one.
    if (outcome.receiptPages)
        PrintDocument(*outcome.receiptPages, receipt->output);
    if (print) {
        // The output is certain to hold a value, because a print request without one returned
        // before saving. A failed print is reported as saved but not printed, and the form still
        // closes.
        const MemberLedger::Reprint printed = MemberLedger::reprint(db, outcome.recnum, *output);
        if (!printed.done)
            ShowError(SavedButNotPrinted + printed.message);
        else if (!printed.printedFile.isEmpty())
            ShowMessage(PdfWrittenText(printed.printedFile), QStringLiteral("系统提示"), MsgIcon::Information);
    }
    close();
}

bool TFrmChongzhiDuihuan::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the customer box searches when something is typed there; in an empty one,
            // or in another watched field, it moves on to the next. Returning true consumes the
            // key, so neither the field nor the dialog acts on it as well.
            if (watched == CustomCode && !CustomCode->text().trimmed().isEmpty()) {
                BtnCXClick();
                return true;
            }
            focusNextChild();
            return true;
        }
    }
    return ModuleForm::eventFilter(watched, event);
}

void TFrmChongzhiDuihuan::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // A form can be shown more than once; the check for empty required lists runs only at the
    // first opening.
    if (m_required.hasOpened())
        return;
    QList<RequiredBox> boxes{{ChuliDepartID, DepartmentsList(QStringLiteral("处理部门"))},
                             {JsrMan, PersonsList(QStringLiteral("经办人员"))}};
    // The gift list is required only in an exchange, as a top-up neither fills nor shows it.
    if (m_mode == Exchange)
        boxes << RequiredBox{DhGoodsName, {QStringLiteral("赠品"), QStringLiteral("ShowCustomTypes"), {QStringLiteral("1")}}};
    // The key joins form name, mode and customer, so a form opened for customer 25 ends in "|25"
    // and differs from one opened for another customer or in the other mode.
    m_required.setKey(objectName() + QLatin1Char('|') + QString::number(m_mode) + QLatin1Char('|')
                      + QString::number(m_customerId));
    m_required.opened(this, EmptyLists(boxes));
}

void TFrmChongzhiDuihuan::closeEvent(QCloseEvent* event)
{
    ModuleForm::closeEvent(event);
    // The base class may refuse the close; the guard is told only when the form really goes away,
    // and whether anything was saved.
    if (event->isAccepted())
        m_required.closed(this, m_saved);
}

// A customerId of 0 or less opens the form with no customer loaded, leaving the user to look one
// up.
void ShowTopUp(int customerId, int mode)
{
    // the form frees itself when it closes
    ModalHost::exec(new TFrmChongzhiDuihuan(customerId, mode), QApplication::activeWindow());
}
