/*
 * Provides the windows for cash vouchers: a dialog that issues or edits them, a filtered list with
 * its actions, and an import from a sheet. The dialog takes codes from one of three tabs, checks
 * the fields in order and hands the record to Vouchers, which does the database work. Its
 * voucherSaved signal becomes the result of ShowVoucherEntry(), on which the list queries again.
 * In the list, the DjFlag bits of the current row and the user's rights decide which actions are
 * enabled, and the handlers test that state again before acting.
 */
#include "customers/UntCashCouponInfo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/DocumentLine.h"
#include "core/FilterBuilder.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/Rights.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QApplication>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// vrAdd also governs the import, and vrVoid covers voiding and restoring, for one voucher as well
// as for the whole list. Deleting one and deleting all are separate rights.
enum VoucherRight : int {
    vrAdd = 500801, vrModify = 500802, vrDelete = 500803, vrVoid = 500804, vrDeleteAll = 500805
};

// "使用范围": every department, unscoped, by name.
QListWidget* makeDepartList(QWidget* parent)
{
    // The list comes back empty; fillDepartList() loads it, so a window can be built before its
    // departments are queried.
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("ListDeparts"));
    return list;
}

// Rebuilds the list with nothing ticked, so ticks have to be set after this call. A failed query
// is logged without a message to the user and leaves the list empty.
void fillDepartList(QListWidget* list)
{
    list->clear();
    QSqlError error;
    const QList<Vouchers::Depart> departs = Vouchers::departments(DM_data->db(), &error);
    if (error.isValid()) {
        LogError(error, QStringLiteral("Vouchers"), QStringLiteral("fillDepartList"), {});
        return;
    }
    for (const Vouchers::Depart& d : departs) {
        auto* item = new QListWidgetItem(d.name, list);
        // The id travels with the item: tickedDeparts() and tickDeparts() work by it, so two
        // departments of the same name stay distinct.
        item->setData(Qt::UserRole, d.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Returns the ids in list order; with nothing ticked the result is empty.
QList<int> tickedDeparts(const QListWidget* list)
{
    QList<int> ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ids << list->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

// Sets each item either way, so earlier ticks do not survive. It needs a filled list: an id
// without an item is passed over.
void tickDeparts(QListWidget* list, const QList<int>& ids)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(ids.contains(list->item(i)->data(Qt::UserRole).toInt()) ? Qt::Checked
                                                                                             : Qt::Unchecked);
}

QDateTimeEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

// Puts a "..." button beside the field. The layout makes the field a child of the new box, and the
// box is the context of the connection, so `pick` is no longer called once the box is gone.
QWidget* withButton(QWidget* parent, QWidget* field, const std::function<void()>& pick)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field, 1);
    auto* button = new QToolButton(box);
    button->setText(QStringLiteral("..."));
    QObject::connect(button, &QToolButton::clicked, box, pick);
    row->addWidget(button);
    return box;
}
} // namespace

// ---- issue dialog ----------------------------------------------------------

TFrmCashCouponInfoEdit::TFrmCashCouponInfoEdit(int recnum, QWidget* parent) : ModuleForm(parent), m_recnum(recnum)
{
    setObjectName(QStringLiteral("FrmCashCouponInfoEdit"));
    // A recnum of 0 means new vouchers, another value the key of the one being edited. The same
    // test later drops the batch tabs and chooses between issue() and modify().
    setCaption(QStringLiteral("代金券") + (recnum == 0 ? QStringLiteral("添加") : QStringLiteral("修改")));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // BtnSaveClick() finds out which tab is open by comparing the current page with the parent of
    // EdtDjCode or MemoCodes. Those two boxes must therefore stay direct children of their pages;
    // wrapped in another widget they would no longer be recognised.
    auto* single = new QWidget;
    auto* singleForm = new QFormLayout(single);
    EdtDjCode = new QLineEdit(single);
    EdtDjCode->setObjectName(QStringLiteral("EdtDjCode"));
    EdtDjCode->setMaxLength(60);
    singleForm->addRow(QStringLiteral("代金券号"), EdtDjCode);
    PageControl1->addTab(single, QStringLiteral("单个号码"));

    auto* lines = new QWidget;
    auto* linesLayout = new QVBoxLayout(lines);
    MemoCodes = new QPlainTextEdit(lines);
    MemoCodes->setObjectName(QStringLiteral("MemoCodes"));
    linesLayout->addWidget(MemoCodes);
    PageControl1->addTab(lines, QStringLiteral("批量(一行一个)"));

    auto* range = new QWidget;
    auto* rangeForm = new QFormLayout(range);
    EdtPrefix = new QLineEdit(range);
    EdtPrefix->setObjectName(QStringLiteral("EdtPrefix"));
    EdtPrefix->setMaxLength(11);
    EdtFrom = new QLineEdit(range);
    EdtFrom->setObjectName(QStringLiteral("EdtFrom"));
    EdtTo = new QLineEdit(range);
    EdtTo->setObjectName(QStringLiteral("EdtTo"));
    // The pattern also accepts an empty text, so a box can be cleared again; BtnSaveClick()
    // refuses the blank. Both boxes share this one validator, which the page owns.
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), range);
    for (QLineEdit* e : {EdtFrom, EdtTo}) {
        e->setMaxLength(4);
        e->setValidator(digits);
    }
    auto* span = new QHBoxLayout;
    span->addWidget(EdtFrom);
    span->addWidget(new QLabel(QStringLiteral("-"), range));
    span->addWidget(EdtTo);
    rangeForm->addRow(QStringLiteral("号码前缀"), EdtPrefix);
    rangeForm->addRow(new QLabel(QStringLiteral("如:DJQ2024 生成的号码为 DJQ20240001"), range));
    rangeForm->addRow(QStringLiteral("号码段"), span);
    rangeForm->addRow(new QLabel(QStringLiteral("如:1-9999不够位数将自动用0补位 "), range));
    PageControl1->addTab(range, QStringLiteral("批量(号码段)"));
    // the pages take the dialog's colour: on the tab widget's light pane the
    // boxes of the flat look, which have no frame, would not show
    for (int i = 0; i < PageControl1->count(); ++i) {
        // A child widget paints its own palette background only with autoFillBackground on, so the
        // colour alone would have no effect.
        QWidget* page = PageControl1->widget(i);
        QPalette colours = page->palette();
        colours.setColor(QPalette::Window, SkinColors().SetColor);
        page->setPalette(colours);
        page->setAutoFillBackground(true);
    }

    DtFabu = dateEdit(this, "DtFabu");
    DtBegin = dateEdit(this, "DtBegin");
    DtEnd = dateEdit(this, "DtEnd");
    EdtMoneys = new QLineEdit(this);
    EdtMoneys->setObjectName(QStringLiteral("EdtMoneys"));
    // Stops signs and letters but still lets "1.2.3" or a lone dot through; BtnSaveClick() parses
    // the text to catch those.
    EdtMoneys->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this));
    CmbDepart = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    CmbPerson = new ScopedComboBox(this, ScopedComboBox::Typing::Person);
    CmbPerson->setObjectName(QStringLiteral("CmbPerson"));
    CmbPerson->setEditable(true);
    EdtNotes = new QLineEdit(this);
    EdtNotes->setObjectName(QStringLiteral("EdtNotes"));
    EdtNotes->setMaxLength(500);
    ListDeparts = makeDepartList(this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("发布日期"), DtFabu);
    fields->addRow(QStringLiteral("开始日期"), DtBegin);
    fields->addRow(QStringLiteral("到期日期"), DtEnd);
    fields->addRow(QStringLiteral("发行金额"), EdtMoneys);
    fields->addRow(QStringLiteral("发布部门"), withButton(this, CmbDepart, [this] { SelectDepartment(CmbDepart); }));
    fields->addRow(QStringLiteral("经 手 人"), withButton(this, CmbPerson, [this] { SelectPerson(CmbPerson); }));
    fields->addRow(QStringLiteral("备注"), EdtNotes);
    // The ticked departments are saved with the voucher as its scope, apart from the issuing
    // department chosen in CmbDepart.
    auto* scope = new QGroupBox(QStringLiteral("使用范围"), this);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(ListDeparts);

    BtnSave = new QPushButton(QStringLiteral("保存"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnClose);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(PageControl1);
    left->addLayout(fields);
    body->addLayout(left, 2);
    body->addWidget(scope, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    connect(BtnSave, &QPushButton::clicked, this, &TFrmCashCouponInfoEdit::BtnSaveClick);
    connect(BtnClose, &QPushButton::clicked, this, &ModuleForm::requestClose);
    // Watches the single-line boxes for Enter. MemoCodes is left out because Enter has to start a
    // new line there, one code per line.
    for (QWidget* w : {static_cast<QWidget*>(EdtDjCode), static_cast<QWidget*>(EdtPrefix),
                       static_cast<QWidget*>(EdtFrom), static_cast<QWidget*>(EdtTo), static_cast<QWidget*>(DtFabu),
                       static_cast<QWidget*>(DtBegin), static_cast<QWidget*>(DtEnd),
                       static_cast<QWidget*>(EdtMoneys), static_cast<QWidget*>(CmbDepart),
                       static_cast<QWidget*>(CmbPerson), static_cast<QWidget*>(EdtNotes)})
        w->installEventFilter(this);

    // A failed query is logged and the dialog still opens, with whatever the combos hold by then.
    // The combos must be filled before the login user or a stored voucher can be selected in them.
    try {
        FillScopedCombo(CmbDepart, sckDepartments);
        FillPersonCombo(CmbPerson, -1);
    } catch (const QueryError& e) {
        LogError(e.error(), objectName(), QStringLiteral("FormCreate"), caption());
    }
    fillDepartList(ListDeparts);
    // The date comes from the server and not from the workstation's clock. One reading serves all
    // three boxes, so issue and start agree and the end lies 365 days on: 2023-03-01 gives
    // 2024-02-29, not 2024-03-01.
    const QDateTime now = GetServerDateTime();
    DtFabu->setDateTime(now);
    DtBegin->setDateTime(now);
    DtEnd->setDateTime(now.addDays(365));
    // The user logged in is the default handler; loadVoucher() replaces this with the stored one.
    ComboSelectCode(CmbPerson, DM_data->LoginUserID);
    if (m_recnum != 0) {
        // An edit concerns one voucher, so only the single-code tab stays. Index 2 goes first,
        // since removing 1 would move it down. removeTab() does not delete the pages, so MemoCodes
        // and the range boxes remain valid for BtnSaveClick().
        PageControl1->removeTab(2);
        PageControl1->removeTab(1);
        loadVoucher();
    }
    PageControl1->setCurrentIndex(0);
    ApplyFormSkin(this);
}

bool TFrmCashCouponInfoEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves on, as in every dialog of this kind
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true consumes the key, so it reaches neither the box nor a default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return ModuleForm::eventFilter(watched, event);
}

void TFrmCashCouponInfoEdit::loadVoucher()
{
    QString code;
    VoucherRecord r;
    QString error;
    if (!Vouchers::load(DM_data->db(), m_recnum, code, r, &error)) {
        ShowError(error);
        return;
    }
    // Kept until the save, where modify() gets it back to tell whether another workstation has
    // saved the voucher since.
    m_version = r.version;
    EdtDjCode->setText(code);
    DtFabu->setDateTime(r.fabuDate);
    DtBegin->setDateTime(r.beginDate);
    DtEnd->setDateTime(r.endDate);
    EdtMoneys->setText(r.amount);
    ComboShowStoredID(CmbDepart, r.departId, {});
    ComboShowStoredCode(CmbPerson, r.jsrMan, {});
    EdtNotes->setText(r.notes);
    // Works on the items that the constructor has loaded before calling this method.
    tickDeparts(ListDeparts, r.departs);
}

// Shows the message first and moves the focus after it, so the cursor ends up in the box to
// correct. BtnSaveClick() does not use the result and returns by itself after each call.
bool TFrmCashCouponInfoEdit::refuse(const QString& message, QWidget* focus)
{
    ShowInfo(message);
    if (focus)
        focus->setFocus();
    return false;
}

// Checks the codes of the open tab first, then amount, handler and department, and stops at the
// first refusal. Nothing is written before all of these pass, and after a refusal the dialog stays
// open with its contents.
void TFrmCashCouponInfoEdit::BtnSaveClick()
{
    // 保存 by its key takes no focus: each typed box is resolved as leaving it would
    if (!ResolveTypedBoxes(this))
        return;
    QStringList codes;
    QWidget* page = PageControl1->currentWidget();
    if (page == EdtDjCode->parentWidget()) {
        if (EdtDjCode->text().trimmed().isEmpty()) {
            refuse(QStringLiteral("请输入代金券号!"), EdtDjCode);
            return;
        }
        // The voucher's own key goes along so that an edit which keeps its code does not meet
        // itself as a duplicate. The two batch tabs make no such check here.
        if (Vouchers::codeTaken(DM_data->db(), EdtDjCode->text(), m_recnum)) {
            refuse(QStringLiteral("代金券号信息重复!"), EdtDjCode);
            return;
        }
        codes << EdtDjCode->text().trimmed();
    } else if (page == MemoCodes->parentWidget()) {
        // Text from which no code can be taken, such as an empty box, ends here, so issue() does
        // not receive an empty list.
        codes = Vouchers::listCodes(MemoCodes->toPlainText());
        if (codes.isEmpty()) {
            refuse(QStringLiteral("请输入代金券号,注意一行一个号码!"), MemoCodes);
            return;
        }
    } else {
        if (EdtFrom->text().trimmed().isEmpty()) {
            refuse(QStringLiteral("请输入号码开始段!"), EdtFrom);
            return;
        }
        if (EdtTo->text().trimmed().isEmpty()) {
            refuse(QStringLiteral("请输入号码结束段!"), EdtTo);
            return;
        }
        // Both ends are filled in by now, so an empty result is taken to mean a reversed range,
        // such as 10 to 9.
        codes = Vouchers::rangeCodes(EdtPrefix->text(), EdtFrom->text(), EdtTo->text());
        if (codes.isEmpty()) {
            refuse(QStringLiteral("号码结束段不能小于开始段!"), EdtTo);
            return;
        }
    }
    if (EdtMoneys->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("请输入发行金额!"), EdtMoneys);
        return;
    }
    // Only tests that the text is a number; the record below takes the trimmed text itself, not
    // the parsed value.
    if (!Decimal4::parse(EdtMoneys->text())) {
        refuse(QStringLiteral("发行金额输入错误!"), EdtMoneys);
        return;
    }
    if (CmbPerson->selectedCode().isEmpty()) {
        refuse(QStringLiteral("请选择经手人!"), CmbPerson);
        return;
    }
    // An ID of 0 or less counts as no department chosen.
    if (CmbDepart->selectedID() <= 0) {
        refuse(QStringLiteral("请选择部门!"), CmbDepart);
        return;
    }
    VoucherRecord r;
    r.fabuDate = DtFabu->dateTime();
    r.beginDate = DtBegin->dateTime();
    r.endDate = DtEnd->dateTime();
    r.amount = EdtMoneys->text().trimmed();
    r.departId = CmbDepart->selectedID();
    r.jsrMan = CmbPerson->selectedCode();
    r.notes = EdtNotes->text();
    r.departs = tickedDeparts(ListDeparts);
    if (m_recnum != 0) {
        r.version = m_version;
        // An edit has only the single-code tab, which puts exactly one entry into `codes`, so
        // first() is the code of this voucher.
        const QString refusal = Vouchers::modify(DM_data->db(), m_recnum, codes.first(), r, DM_data->LoginUserID);
        // The dialog stays open with what was typed, but m_version is not renewed: saving again
        // from here is compared with the same old version. The voucher has to be opened anew to
        // get past this.
        if (refusal == RecordChangedText) {
            ShowWarning(refusal);
            return;
        }
        // Any other refusal puts the cursor into the code box.
        if (!refusal.isEmpty()) {
            refuse(refusal, EdtDjCode);
            return;
        }
        ShowInfo(QStringLiteral("保存成功!"));
    } else {
        // All codes go in one call with the same record, so they share dates, amount, handler and
        // scope. message() supplies the text for failure as well as success.
        const Vouchers::IssueResult result = Vouchers::issue(DM_data->db(), codes, r, DM_data->LoginUserID);
        if (!result.ok()) {
            ShowError(result.message());
            return;
        }
        ShowInfo(result.message());
    }
    // Has to happen before requestClose(): closeEvent() passes m_saved on, and the dialog frees
    // itself on closing, so a later signal would come too late.
    m_saved = true;
    emit voucherSaved();
    requestClose();
}

void TFrmCashCouponInfoEdit::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // A show event can come more than once, for instance after hiding; the steps below belong to
    // the first one.
    if (m_required.hasOpened())
        return;
    // The key names the window and the voucher: "FrmCashCouponInfoEdit|0" for new ones,
    // "FrmCashCouponInfoEdit|57" for voucher 57.
    m_required.setKey(objectName() + QLatin1Char('|') + QString::number(m_recnum));
    m_required.opened(this, EmptyLists({{CmbPerson, PersonsList(QStringLiteral("经手人"))},
                                        {CmbDepart, DepartmentsList(QStringLiteral("发布部门"))}}));
}

void TFrmCashCouponInfoEdit::closeEvent(QCloseEvent* event)
{
    // The base class may refuse the close by ignoring the event, so m_required hears of it only
    // once the event is accepted.
    ModuleForm::closeEvent(event);
    if (event->isAccepted())
        m_required.closed(this, m_saved);
}

bool ShowVoucherEntry(int recnum)
{
    // the dialog frees itself when it closes
    auto* dialog = new TFrmCashCouponInfoEdit(recnum);
    // The signal carries the result because the dialog may already be freed when exec() returns.
    // Capturing the local by reference relies on exec() blocking until the dialog has closed.
    bool saved = false;
    QObject::connect(dialog, &TFrmCashCouponInfoEdit::voucherSaved, dialog, [&saved] { saved = true; });
    ModalHost::exec(dialog, QApplication::activeWindow());
    return saved;
}

// ---- list ------------------------------------------------------------------

namespace {
// Describes the list for TFrmQueryList. The filter fields carry the alias `a`, which statement()
// also uses for the department scope, so Vouchers::listStatement() has to name the voucher table
// that way.
QueryListConfig voucherListConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmCashCouponInfo");
    c.caption = QStringLiteral("代金券");
    // The object names serve as keys: showEvent() looks up "CBZhidan" by its name. The six state
    // captions and Vouchers::stateFragments() belong together by position, so a new state needs an
    // entry in both, at the same place.
    c.filters = {
        FilterControl::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CmbDateKind"), QStringLiteral("Date1"),
                                  QStringLiteral("Date2")},
                                 QStringLiteral("制单日期"),
                                 {{QStringLiteral("发布日期"), QStringLiteral("a.FabuDate")},
                                  {QStringLiteral("使用日期"), QStringLiteral("a.SyDate")}},
                                 0),
        FilterControl::master(QStringLiteral("CmbDepart"), QStringLiteral("发布部门"), QStringLiteral("a.DepartID"),
                              sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        FilterControl::master(QStringLiteral("CmbSyDepart"), QStringLiteral("使用部门"),
                              QStringLiteral("a.SyDepartID"), sckDepartments, {},
                              [](QComboBox* combo) { SelectDepartment(combo); }),
        FilterControl::text(QStringLiteral("EdtDjCode"), QStringLiteral("代金券号"), QStringLiteral("a.DjCode")),
        FilterControl::text(QStringLiteral("EdtSyDanCode"), QStringLiteral("业务单号"), QStringLiteral("a.SyDanCode")),
        FilterControl::text(QStringLiteral("EdtNotes"), QStringLiteral("备注"), QStringLiteral("a.Notes")),
        FilterControl::person(QStringLiteral("CmbPerson"), QStringLiteral("CmbPersonKind"),
                              {{QStringLiteral("经 手 人"), QStringLiteral("a.JsrMan")}}, 0,
                              [](QComboBox* combo) { SelectPerson(combo); }),
        FilterControl::choice(QStringLiteral("CmbState"), QStringLiteral("状 态"),
                              {QStringLiteral("全部"), QStringLiteral("未使用"), QStringLiteral("已使用"),
                               QStringLiteral("已作废"), QStringLiteral("已过期"), QStringLiteral("未开始")},
                              Vouchers::stateFragments(), 1),
    };
    c.panelHeight = 110;
    // The first name of each entry is a field of the query result; sumsText() reads Moneys and
    // SyMoneys under the same names.
    c.columns = {{QStringLiteral("FabuDate"), QStringLiteral("发布日期"), 120},
                 {QStringLiteral("DepartName"), QStringLiteral("发布部门"), 90},
                 {QStringLiteral("JsrManName"), QStringLiteral("经手人"), 70},
                 {QStringLiteral("DjCode"), QStringLiteral("代金券号"), 110},
                 {QStringLiteral("BeginDate"), QStringLiteral("开始日期"), 120},
                 {QStringLiteral("EndDate"), QStringLiteral("结束日期"), 120},
                 {QStringLiteral("Moneys"), QStringLiteral("金额"), 80},
                 {QStringLiteral("DjFlagName"), QStringLiteral("状态"), 80},
                 {QStringLiteral("Notes"), QStringLiteral("备注"), 120},
                 {QStringLiteral("SyDepartName"), QStringLiteral("使用部门"), 90},
                 {QStringLiteral("SyJsrManName"), QStringLiteral("操作人"), 70},
                 {QStringLiteral("SyDanCode"), QStringLiteral("业务单号"), 110},
                 {QStringLiteral("SyDate"), QStringLiteral("使用日期"), 120},
                 {QStringLiteral("SyMoneys"), QStringLiteral("使用金额"), 80},
                 {QStringLiteral("SyNotes"), QStringLiteral("使用备注"), 120}};
    c.decimals = 0;  // dates with their time
    c.layoutKey = QStringLiteral("DBGrid1_CashCoupon");
    c.exportTitle = QStringLiteral("代金券信息表");
    return c;
}

// A null or non-numeric value reads as 0, which for DjFlag means no bits set and for EndInt not
// expired.
int intField(const GridModel* m, int row, const char* field)
{
    return m->value(row, m->fieldIndex(QLatin1String(field))).toInt();
}
} // namespace

// Names each value of VoucherRight, so a right added to the enum belongs here too.
QList<int> TFrmCashCouponInfo::rightsAsked() const
{
    return {vrAdd, vrModify, vrDelete, vrVoid, vrDeleteAll};
}

TFrmCashCouponInfo::TFrmCashCouponInfo(QWidget* parent) : TFrmQueryList(voucherListConfig(), parent)
{
    BtnImport = Toolbar->addButton(QStringLiteral("BtnImport"), QStringLiteral("导入"));
    BtnAdd = Toolbar->addButton(QStringLiteral("BtnAdd"), QStringLiteral("新增"));
    BtnModify = Toolbar->addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnDelete = Toolbar->addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    BtnMore = Toolbar->addButton(QStringLiteral("BtnMore"), QStringLiteral("更多"));
    // The same menu hangs on the button and opens on a right click in the grid, so the states set
    // in updateRowButtons() hold for both.
    MoreMenu = new QMenu(BtnMore);
    NVoid = MoreMenu->addAction(QStringLiteral("作废"));
    NRestore = MoreMenu->addAction(QStringLiteral("反作废"));
    NVoidAll = MoreMenu->addAction(QStringLiteral("全部作废"));
    NRestoreAll = MoreMenu->addAction(QStringLiteral("全反作废"));
    NDeleteAll = MoreMenu->addAction(QStringLiteral("全部删除"));
    BtnMore->setMenu(MoreMenu);
    BtnMore->setPopupMode(QToolButton::InstantPopup);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid is a scroll area and reports this position relative to its viewport. Mapping from
    // the grid itself would shift the menu by the header and frame.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { MoreMenu->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    connect(BtnImport, &QToolButton::clicked, this, &TFrmCashCouponInfo::BtnImportClick);
    connect(BtnAdd, &QToolButton::clicked, this, &TFrmCashCouponInfo::BtnAddClick);
    connect(BtnModify, &QToolButton::clicked, this, &TFrmCashCouponInfo::BtnModifyClick);
    connect(BtnDelete, &QToolButton::clicked, this, &TFrmCashCouponInfo::BtnDeleteClick);
    connect(NVoid, &QAction::triggered, this, &TFrmCashCouponInfo::NVoidClick);
    connect(NRestore, &QAction::triggered, this, &TFrmCashCouponInfo::NRestoreClick);
    connect(NVoidAll, &QAction::triggered, this, &TFrmCashCouponInfo::NVoidAllClick);
    connect(NRestoreAll, &QAction::triggered, this, &TFrmCashCouponInfo::NRestoreAllClick);
    connect(NDeleteAll, &QAction::triggered, this, &TFrmCashCouponInfo::NDeleteAllClick);
    // A double click does not go through the button, so its enabled state is tested here; it
    // stands for both the right and the voucher not being used.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (BtnModify->isEnabled())
            BtnModifyClick();
    });

    GridModel* model = DBGrid1->gridModel();
    // The order of the tests is the priority: void wins over used, and used over expired. A used
    // voucher past its end date therefore stays blue. An invalid QColor leaves the row in its
    // normal colour.
    model->setRowColor([model](const GridModel::Row& row) {
        const auto field = [&](const char* name) { return row.value(model->fieldIndex(QLatin1String(name))).toInt(); };
        const int flag = field("DjFlag");
        if (flag & csVoid)
            return QColor(Qt::red);
        if (flag & csUsed)
            return QColor(Qt::blue);
        if (field("EndInt") == 1)
            return QColor(128, 0, 128);
        return QColor();
    });
    LblColourHint = new QLabel(QStringLiteral("颜色提示：红色已作废、蓝色为已使用、紫色已过期"), this);
    LblColourHint->setObjectName(QStringLiteral("LblColourHint"));
    addStatusWidget(LblColourHint);
    // These two depend on the right alone and not on a row, so they are set once here and
    // updateRowButtons() leaves them out.
    BtnImport->setEnabled(HasRight(vrAdd));
    BtnAdd->setEnabled(HasRight(vrAdd));
    // No query has run yet, so this starts the row actions off disabled.
    updateRowButtons();
}

void TFrmCashCouponInfo::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    // The date filter is ticked on the first show only; when the window comes back, the user's own
    // choice stays.
    if (m_ticked)
        return;
    m_ticked = true;
    if (auto* tick = qobject_cast<QAbstractButton*>(Panel->control(QStringLiteral("CBZhidan"))))
        tick->setChecked(true);
}

SqlCondition TFrmCashCouponInfo::statement() const
{
    // Built afresh on each call, so the conditions follow what the panel holds at that moment.
    FilterBuilder filters;
    filters.departScope(QStringLiteral("a"));
    Panel->appendConditions(filters);
    return Vouchers::listStatement(filters);
}

// Adds up the listed rows, not the whole table. With 100 used for 80, 50 void and 30 expired, the
// line shows 180 issued, 80 used, 20 remaining, 50 void and 30 expired.
QString TFrmCashCouponInfo::sumsText() const
{
    const GridModel* m = DBGrid1->gridModel();
    const int moneys = m->fieldIndex(QStringLiteral("Moneys"));
    const int syMoneys = m->fieldIndex(QStringLiteral("SyMoneys"));
    // An empty amount, such as SyMoneys on an unused voucher, counts as zero.
    auto amount = [m](int row, int field) { return DecimalOf(m->value(row, field)).value_or(Decimal4()); };
    Decimal4 issued, used, remaining, voided, expired;
    for (int row = 0; row < m->recordCount(); ++row) {
        const int flag = intField(m, row, "DjFlag");
        const Decimal4 value = amount(row, moneys);
        issued = issued + value;
        // The remainder counts only for used vouchers: it is the part of the face value that was
        // not taken up. Unused vouchers add nothing to it.
        if (flag & csUsed) {
            used = used + amount(row, syMoneys);
            remaining = remaining + value - amount(row, syMoneys);
        }
        if (flag & csVoid)
            voided = voided + value;
        // A voucher that was used or voided does not count as expired as well, in line with the
        // row colours.
        if ((flag & (csUsed | csVoid)) == 0 && intField(m, row, "EndInt") == 1)
            expired = expired + value;
    }
    return QStringLiteral("发布金额：%1  已用金额：%2(剩余未用%3)  作废金额：%4  过期金额：%5")
        .arg(money(issued), money(used), money(remaining), money(voided), money(expired));
}

// Gives the key of the current row, or 0 when there is none; callers treat 0 as nothing chosen.
// The upper bound keeps out an index beyond the records.
int TFrmCashCouponInfo::currentRecnum() const
{
    const int row = DBGrid1->currentIndex().row();
    const GridModel* m = DBGrid1->gridModel();
    return row >= 0 && row < m->recordCount() ? intField(m, row, "DjRecnum") : 0;
}

// Without a row this gives 0, the same as a voucher with no bits set, so the caller has to test
// currentRecnum() first.
int TFrmCashCouponInfo::currentFlag() const
{
    const int row = DBGrid1->currentIndex().row();
    const GridModel* m = DBGrid1->gridModel();
    return row >= 0 && row < m->recordCount() ? intField(m, row, "DjFlag") : 0;
}

// Collects the keys of all rows in the grid, whatever is selected. The "all" actions thus reach
// what the last query brought; a filter changed since then has no effect on them.
QList<int> TFrmCashCouponInfo::listedRecnums() const
{
    QList<int> keys;
    const GridModel* m = DBGrid1->gridModel();
    for (int row = 0; row < m->recordCount(); ++row)
        keys << intField(m, row, "DjRecnum");
    return keys;
}

// A used voucher can be neither modified, deleted nor voided. A void one can still be modified or
// deleted, and only a void one can be restored. The "all" actions need just a row in the list and
// the right, whatever the flags of the rows.
void TFrmCashCouponInfo::updateRowButtons()
{
    const bool has = currentRecnum() > 0;
    const int flag = currentFlag();
    const bool rows = DBGrid1->recordCount() > 0;
    BtnModify->setEnabled(has && !(flag & csUsed) && HasRight(vrModify));
    BtnDelete->setEnabled(has && !(flag & csUsed) && HasRight(vrDelete));
    NVoid->setEnabled(has && !(flag & (csUsed | csVoid)) && HasRight(vrVoid));
    NRestore->setEnabled(has && (flag & csVoid) && HasRight(vrVoid));
    NVoidAll->setEnabled(rows && HasRight(vrVoid));
    NRestoreAll->setEnabled(rows && HasRight(vrVoid));
    NDeleteAll->setEnabled(rows && HasRight(vrDeleteAll));
}

// A finished action without a message passes silently, and a refused one always warns. The query
// runs in both cases, since a refusal can mean that the row shown is out of date.
void TFrmCashCouponInfo::report(const Vouchers::ActionResult& result)
{
    if (result.done && !result.message.isEmpty())
        ShowInfo(result.message);
    else if (!result.done)
        ShowWarning(result.message);
    QueryClick();
}

void TFrmCashCouponInfo::BtnAddClick()
{
    if (!HasRight(vrAdd))
        return;
    // m_entry, when set, takes the place of the dialog. Either one returns whether something was
    // saved, and a cancelled entry leaves the list as it is. The key 0 asks for a new voucher.
    if (m_entry ? m_entry(0) : ShowVoucherEntry(0))
        QueryClick();
}

void TFrmCashCouponInfo::BtnModifyClick()
{
    const int recnum = currentRecnum();
    // The enabled state already combines the right with the used flag, so the handler tests the
    // button instead of repeating the rule.
    if (recnum <= 0 || !BtnModify->isEnabled())
        return;
    if (m_entry ? m_entry(recnum) : ShowVoucherEntry(recnum))
        QueryClick();
}

void TFrmCashCouponInfo::BtnDeleteClick()
{
    const int recnum = currentRecnum();
    if (recnum <= 0 || !BtnDelete->isEnabled())
        return;
    // The key was taken before the question, so the voucher deleted is the one that was current
    // when the user clicked.
    if (AskYesNo(QStringLiteral("您是否确定要删除代金券信息？")) != IDYES)
        return;
    report(Vouchers::removeOne(DM_data->db(), recnum));
}

void TFrmCashCouponInfo::BtnImportClick()
{
    if (!HasRight(vrAdd))
        return;
    if (m_import) {
        m_import();
    } else {
        ModalHost::exec(new TFrmCashCouponImport, this);
    }
    // The import returns no result here, so the list is queried again even if nothing was brought
    // in.
    QueryClick();
}

void TFrmCashCouponInfo::NVoidClick()
{
    const int recnum = currentRecnum();
    // The action is enabled only for a voucher neither used nor void, so a void one does not get
    // as far as the question.
    if (recnum <= 0 || !NVoid->isEnabled())
        return;
    if (AskYesNo(QStringLiteral("您是否确定要作废代金券信息？")) != IDYES)
        return;
    report(Vouchers::voidOne(DM_data->db(), recnum));
}

void TFrmCashCouponInfo::NRestoreClick()
{
    const int recnum = currentRecnum();
    // Enabled only while the current voucher has its void bit set.
    if (recnum <= 0 || !NRestore->isEnabled())
        return;
    if (AskYesNo(QStringLiteral("您是否确定要反作废代金券信息？")) != IDYES)
        return;
    report(Vouchers::restoreOne(DM_data->db(), recnum));
}

void TFrmCashCouponInfo::NVoidAllClick()
{
    // Hands over the listed keys, so vouchers outside the last query's result are not touched.
    if (NVoidAll->isEnabled())
        report(Vouchers::voidAll(DM_data->db(), listedRecnums()));
}

void TFrmCashCouponInfo::NRestoreAllClick()
{
    if (NRestoreAll->isEnabled())
        report(Vouchers::restoreAll(DM_data->db(), listedRecnums()));
}

void TFrmCashCouponInfo::NDeleteAllClick()
{
    if (!NDeleteAll->isEnabled())
        return;
    // Asked before listedRecnums() is called; the keys are gathered only after the user has
    // agreed.
    if (AskYesNo(QStringLiteral("数据删除后不能恢复,是否确定删除?")) != IDYES)
        return;
    report(Vouchers::removeAll(DM_data->db(), listedRecnums()));
}

// ---- import ----------------------------------------------------------------

TFrmCashCouponImport::TFrmCashCouponImport(QWidget* parent) : TFrmImportDialog(parent)
{
    setObjectName(QStringLiteral("FrmCashCouponImport"));
    setCaption(QStringLiteral("代金券导入"));
    setFields(Vouchers::importFields());
    setFieldMapStore(std::make_unique<IniFieldMapStore>(QStringLiteral("CashCouponImport")));
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、请使用EXCEL2000，EXCEL2003的表作为数据来源"),
              QStringLiteral("2、EXCEL不要设访问密码"), QStringLiteral("3、已有的代金券号不导入")});
    auto* scope = new QGroupBox(QStringLiteral("使用范围"), this);
    auto* scopeLayout = new QVBoxLayout(scope);
    // Stays empty until the first show, when showEvent() loads the departments.
    ListDeparts = makeDepartList(scope);
    scopeLayout->addWidget(ListDeparts);
    optionsLayout()->addWidget(scope);
}

void TFrmCashCouponImport::showEvent(QShowEvent* event)
{
    TFrmImportDialog::showEvent(event);
    // Filling clears the list, so a second fill would throw away the ticks the user has set.
    if (m_filled)
        return;
    m_filled = true;
    fillDepartList(ListDeparts);
}

std::unique_ptr<ImportSink> TFrmCashCouponImport::createSink(const QList<ImportField>&)
{
    // rows without the optional fields get what the issue dialog offers
    VoucherRecord defaults;
    // One server time serves issue and start, and the end follows 365 days later, just as in the
    // issue dialog.
    defaults.fabuDate = GetServerDateTime();
    defaults.beginDate = defaults.fabuDate;
    defaults.endDate = defaults.fabuDate.addDays(365);
    defaults.jsrMan = DM_data->LoginUserID;
    // The ticks are read once, when the sink is made, so one scope applies to the whole run and
    // not to single rows.
    defaults.departs = tickedDeparts(ListDeparts);
    // The login user goes in twice: within the defaults as the handler, and separately as the
    // operator of the run.
    return std::make_unique<Vouchers::VoucherImportSink>(defaults, DM_data->LoginUserID);
}
