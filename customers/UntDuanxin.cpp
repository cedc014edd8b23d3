/*
 * Manages a queue of text messages: a filtered list, a dialog for a single message and an import
 * dialog. The list builds its statement from the panel, checks the operator's right when an action
 * is clicked, and passes the work to SmsQueue with the keys in the column bh. The edit dialog
 * switches between locked and editable, and tells its opener of a successful save by the signal
 * messageSaved. After an action has changed or may have changed messages, the list is queried
 * again, so the grid follows the database.
 */
#include "customers/UntDuanxin.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "customers/SmsQueue.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// srEdit covers adding, modifying, deleting one message and importing; srBatch covers the three
// entries of the More menu.
enum SmsRight : int { srEdit = 320202, srBatch = 320206 };

QPushButton* dialogButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

const QString EditHint = QStringLiteral("提示信息");
} // namespace

// ---- edit dialog -----------------------------------------------------------

TDuanXinEdit::TDuanXinEdit(int mode, qint64 bh, QWidget* parent) : ModuleForm(parent), m_mode(mode), m_bh(bh)
{
    setObjectName(QStringLiteral("DuanXinEdit"));
    setCaption(QStringLiteral("短信--编辑"));
    EdtHaoma = new QLineEdit(this);
    EdtHaoma->setObjectName(QStringLiteral("EdtHaoma"));
    EdtHaoma->setMaxLength(50);
    MemoNr = new QPlainTextEdit(this);
    MemoNr->setObjectName(QStringLiteral("MemoNr"));
    EdtBh = new QLineEdit(this);
    EdtBh->setObjectName(QStringLiteral("EdtBh"));
    // Carries the message number as text but is not shown; the code itself works with m_bh.
    EdtBh->setVisible(false);
    BtnAdd = dialogButton(this, "BtnAdd", QStringLiteral("新增"));
    BtnEdit = dialogButton(this, "BtnEdit", QStringLiteral("修改"));
    BtnSave = dialogButton(this, "BtnSave", QStringLiteral("保存"));
    BtnCancel = dialogButton(this, "BtnCancel", QStringLiteral("取消"));
    BtnClose = dialogButton(this, "BtnClose", QStringLiteral("关闭"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("手机号码"), EdtHaoma);
    fields->addRow(QStringLiteral("短信内容"), MemoNr);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BtnAdd, BtnEdit, BtnSave, BtnCancel, BtnClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(EdtBh);
    layout->addLayout(buttons);

    // Enter in the number edit goes on to the text. qOverload picks the setFocus() without
    // arguments.
    connect(EdtHaoma, &QLineEdit::returnPressed, MemoNr, qOverload<>(&QWidget::setFocus));
    connect(BtnAdd, &QPushButton::clicked, this, &TDuanXinEdit::BtnAddClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TDuanXinEdit::BtnEditClick);
    connect(BtnSave, &QPushButton::clicked, this, &TDuanXinEdit::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TDuanXinEdit::BtnCancelClick);
    connect(BtnClose, &QPushButton::clicked, this, &ModuleForm::requestClose);

    // Starts locked, then enters one of the two editing modes. Mode 0 begins an empty message; any
    // other mode loads first and then unlocks, and with a number of 0 or less BtnEditClick()
    // returns at once, so the dialog stays locked.
    setEditing(false);
    if (m_mode == 0) {
        BtnAddClick();
    } else {
        loadMessage();
        BtnEditClick();
    }
    ApplyFormSkin(this);
    resize(420, 260);
}

// Switches the dialog between locked and editable. Add and Modify are open only while locked, Save
// and Cancel only while editing.
void TDuanXinEdit::setEditing(bool editing)
{
    EdtHaoma->setReadOnly(!editing);
    MemoNr->setReadOnly(!editing);
    EdtHaoma->setEnabled(editing);
    MemoNr->setEnabled(editing);
    BtnAdd->setEnabled(!editing);
    // Modify also needs a stored message. After a cancelled add m_bh is 0, so only Add and Close
    // remain available.
    BtnEdit->setEnabled(!editing && m_bh > 0);
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
}

// Fills the edits from the message m_bh stands for and keeps its version for a later modify. An
// error with a text is logged, not shown, and the edits then take whatever the local message
// holds.
void TDuanXinEdit::loadMessage()
{
    SmsQueue::Message message;
    QString error;
    if (!SmsQueue::load(DM_data->db(), m_bh, &message, &error) && !error.isEmpty())
        LogError(error, objectName(), QStringLiteral("loadMessage"), caption());
    m_version = message.version;
    EdtHaoma->setText(message.phone);
    MemoNr->setPlainText(message.text);
    EdtBh->setText(m_bh > 0 ? QString::number(m_bh) : QString());
}

void TDuanXinEdit::BtnAddClick()
{
    // the database numbers the message when it is saved
    m_mode = 0;
    // Without a number the save takes the adding path, and Modify stays off should the operator
    // cancel.
    m_bh = 0;
    EdtHaoma->clear();
    MemoNr->clear();
    EdtBh->clear();
    setEditing(true);
    setCaption(QStringLiteral("短信--新增"));
    EdtHaoma->setFocus();
}

void TDuanXinEdit::BtnEditClick()
{
    // Only a message already stored can be modified; without this test the save would call modify
    // with no key.
    if (m_bh <= 0)
        return;
    m_mode = 1;
    setEditing(true);
    setCaption(QStringLiteral("短信--修改"));
    EdtHaoma->setFocus();
}

// Checks the input, stores it by the current mode and closes the dialog. A refused input or failed
// save returns early, leaving the dialog open and editable with the typed text.
void TDuanXinEdit::BtnSaveClick()
{
    const QString refusal = SmsQueue::refusal(EdtHaoma->text(), MemoNr->toPlainText());
    if (!refusal.isEmpty()) {
        // The focus goes to the number when that is blank, otherwise to the text. The cast gives
        // both branches the common type QWidget.
        ShowMessage(refusal, EditHint, MsgIcon::Warning);
        (EdtHaoma->text().trimmed().isEmpty() ? static_cast<QWidget*>(EdtHaoma) : MemoNr)->setFocus();
        return;
    }
    // An added message gets its number from the result. A modified one is sent with its number and
    // the version loaded before.
    const SmsQueue::SaveResult result =
        m_mode == 0 ? SmsQueue::add(DM_data->db(), DM_data->LoginUserID, EdtHaoma->text(), MemoNr->toPlainText(),
                                    caption())
                    : SmsQueue::modify(DM_data->db(), DM_data->LoginUserID, m_bh, EdtHaoma->text(),
                                       MemoNr->toPlainText(), caption(), m_version);
    if (!result.ok) {
        ShowWarning(result.message);
        return;
    }
    // From here the dialog stands for the stored message, so number and version are taken over
    // before it is locked.
    m_bh = result.bh;
    m_version = result.version;
    EdtBh->setText(QString::number(m_bh));
    setEditing(false);
    m_saved = true;
    // Has to come before requestClose(), because ShowSmsEdit() learns of the save only through
    // this signal while the dialog is open.
    emit messageSaved();
    ShowMessage(QStringLiteral("保存成功!"), QStringLiteral("提示!"), MsgIcon::Information);
    requestClose();
}

// Locks first, then reads the message again, so the typed text gives way to what is stored.
void TDuanXinEdit::BtnCancelClick()
{
    setEditing(false);
    loadMessage();
}

// Runs the dialog modally and returns whether a save succeeded. The result is kept in a local
// variable set by the signal, so the dialog itself is not touched after exec returns.
bool ShowSmsEdit(int mode, qint64 bh)
{
    auto* dialog = new TDuanXinEdit(mode, bh);
    bool saved = false;
    QObject::connect(dialog, &TDuanXinEdit::messageSaved, dialog, [&saved] { saved = true; });
    ModalHost::exec(dialog, QApplication::activeWindow());
    return saved;
}

// ---- list ------------------------------------------------------------------

namespace {
// Here each filter carries its own SQL, either a column or a list of fragments, and statement()
// only collects them. The prefix "a." has to match the table alias that SmsQueue::listStatement()
// uses. For the choices, items and fragments both come from SmsQueue.
QueryListConfig smsListConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("Duanxin");
    c.caption = QStringLiteral("短信记录");
    c.filters = {
        FilterControl::dateRange({QStringLiteral("CBTjrq"), QStringLiteral("CmbTjrqKind"), QStringLiteral("TjrqDate1"),
                                  QStringLiteral("TjrqDate2")},
                                 QStringLiteral("按提交日期查询"), {{QStringLiteral("提交日期"), QStringLiteral("a.tjrq")}},
                                 0),
        FilterControl::dateRange({QStringLiteral("CBFsrq"), QStringLiteral("CmbFsrqKind"), QStringLiteral("FsrqDate1"),
                                  QStringLiteral("FsrqDate2")},
                                 QStringLiteral("按发送日期查询"), {{QStringLiteral("发送日期"), QStringLiteral("a.fsrq")}},
                                 0),
        FilterControl::person(QStringLiteral("CmbPerson"), QStringLiteral("CmbPersonKind"),
                              {{QStringLiteral("发送人员"), QStringLiteral("a.czy")}}, 0,
                              [](QComboBox* combo) { SelectPerson(combo); }),
        FilterControl::text(QStringLiteral("EdtHaoma"), QStringLiteral("接收号码"), QStringLiteral("a.haoma")),
        FilterControl::choice(QStringLiteral("CmbState"), QStringLiteral("发送状态"), SmsQueue::stateItems(),
                              SmsQueue::stateFragments()),
        FilterControl::text(QStringLiteral("EdtNr"), QStringLiteral("短信内容"), QStringLiteral("a.nr")),
        FilterControl::choice(QStringLiteral("CmbKind"), QStringLiteral("短信类型"), SmsQueue::kindItems(),
                              SmsQueue::kindFragments()),
    };
    c.panelHeight = 110;
    // The key bh is not shown as a column, but the actions read it from the record, so the
    // statement must deliver it.
    c.columns = {{QStringLiteral("tjrq"), QStringLiteral("提交日期"), 130},
                 {QStringLiteral("czyName"), QStringLiteral("操作人员"), 70},
                 {QStringLiteral("dxlxName"), QStringLiteral("短信类别"), 90},
                 {QStringLiteral("YewuCode"), QStringLiteral("业务单号"), 110},
                 {QStringLiteral("haoma"), QStringLiteral("接收号码"), 100},
                 {QStringLiteral("nr"), QStringLiteral("发送内容"), 300},
                 {QStringLiteral("fsrq"), QStringLiteral("发送日期"), 130}};
    // the keys existing layout files hold
    c.layoutKey = QStringLiteral("RzDBGrid1_DuanxinDan");
    c.exportTitle = QStringLiteral("短信记录表");
    return c;
}
} // namespace

QList<int> TDuanxin::rightsAsked() const
{
    return {srEdit, srBatch};
}

// Adds the buttons of this list to those of the base form and connects them. All stay clickable;
// the rights are tested in the slots, which answer with a warning.
TDuanxin::TDuanxin(QWidget* parent) : TFrmQueryList(smsListConfig(), parent)
{
    BtnImport = Toolbar->addButton(QStringLiteral("BtnImport"), QStringLiteral("导入"));
    BtnAdd = Toolbar->addButton(QStringLiteral("BtnAdd"), QStringLiteral("新增"));
    BtnModify = Toolbar->addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnDelete = Toolbar->addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    BtnMore = Toolbar->addButton(QStringLiteral("BtnMore"), QStringLiteral("更多"));
    MoreMenu = new QMenu(BtnMore);
    NAllSent = MoreMenu->addAction(QStringLiteral("全部处理为已发送"));
    NAllUnsent = MoreMenu->addAction(QStringLiteral("全部处理为未发送"));
    NDeleteAll = MoreMenu->addAction(QStringLiteral("批量删除"));
    BtnMore->setMenu(MoreMenu);
    // A click opens the menu directly, as the button has no action of its own.
    BtnMore->setPopupMode(QToolButton::InstantPopup);
    // Sets the order on the toolbar, mixing the buttons made here with those the base form and the
    // toolbar already own.
    Toolbar->setButtons({BtnQuery, BtnClose, BtnImport, BtnAdd, BtnModify, BtnDelete, Toolbar->BtnSearch,
                         Toolbar->BtnColumns, Toolbar->BtnExport, BtnMore, Toolbar->BtnExit});

    connect(BtnImport, &QToolButton::clicked, this, &TDuanxin::BtnImportClick);
    connect(BtnAdd, &QToolButton::clicked, this, &TDuanxin::BtnAddClick);
    connect(BtnModify, &QToolButton::clicked, this, &TDuanxin::BtnModifyClick);
    connect(BtnDelete, &QToolButton::clicked, this, &TDuanxin::BtnDeleteClick);
    connect(NAllSent, &QAction::triggered, this, &TDuanxin::NAllSentClick);
    connect(NAllUnsent, &QAction::triggered, this, &TDuanxin::NAllUnsentClick);
    connect(NDeleteAll, &QAction::triggered, this, &TDuanxin::NDeleteAllClick);
    // A double click takes the same path as the button, including its right and sent tests.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TDuanxin::BtnModifyClick);
}

// Ticks the filter on the submission date at the first show only, so an operator who unticks it
// does not find it set again when the window reappears.
void TDuanxin::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    if (m_ticked)
        return;
    m_ticked = true;
    if (auto* tick = qobject_cast<QAbstractButton*>(Panel->control(QStringLiteral("CBTjrq"))))
        tick->setChecked(true);
}

SqlCondition TDuanxin::statement() const
{
    FilterBuilder filters;
    Panel->appendConditions(filters);
    return SmsQueue::listStatement(filters);
}

// Collects the keys of the rows now in the grid. The batch actions work on these and not on a
// fresh query, so they touch what the operator sees listed, even if the filters were changed
// since.
QList<qint64> TDuanxin::listedKeys() const
{
    QList<qint64> keys;
    const GridModel* m = DBGrid1->gridModel();
    const int field = m->fieldIndex(QStringLiteral("bh"));
    for (int row = 0; row < m->recordCount(); ++row)
        keys << m->value(row, field).toLongLong();
    return keys;
}

// Uses the m_edit handler when one is set, otherwise the real dialog. Mode 0 with key 0 adds, mode
// 1 modifies.
bool TDuanxin::edit(int mode, qint64 bh)
{
    return m_edit ? m_edit(mode, bh) : ShowSmsEdit(mode, bh);
}

void TDuanxin::BtnAddClick()
{
    if (!HasRight(srEdit)) {
        ShowWarning(QStringLiteral("没有新增权限,不能操作！"));
        return;
    }
    edit(0, 0);
    // Queries again whether or not the dialog saved; its result is not needed here.
    QueryClick();
}

void TDuanxin::BtnModifyClick()
{
    if (!HasRight(srEdit)) {
        ShowWarning(QStringLiteral("没有修改权限,不能操作！"));
        return;
    }
    // An empty grid gives no value, which converts to 0 and ends the click below.
    const qint64 bh = current(QStringLiteral("bh")).toLongLong();
    if (bh <= 0)
        return;
    // A filled send date marks a message as sent, and such a message is not opened for editing.
    if (!current(QStringLiteral("fsrq")).isNull()) {
        ShowInfo(QStringLiteral("已发送不能修改!"));
        return;
    }
    edit(1, bh);
    QueryClick();
}

void TDuanxin::BtnDeleteClick()
{
    if (!HasRight(srEdit)) {
        ShowWarning(QStringLiteral("没有删除权限,不能操作！"));
        return;
    }
    const qint64 bh = current(QStringLiteral("bh")).toLongLong();
    if (bh <= 0)
        return;
    if (AskYesNo(QStringLiteral("您是否确定要删除这条短信？")) != IDYES)
        return;
    QString error;
    // The error is passed by reference and read only inside afterBatch(), so it already holds what
    // remove() wrote, whatever order the arguments are evaluated in. The batch slots below rely on
    // the same thing.
    afterBatch(SmsQueue::remove(DM_data->db(), {bh}, &error), error, QStringLiteral("删除成功！"));
}

void TDuanxin::BtnImportClick()
{
    // Importing adds messages, so it asks for the same right as adding one.
    if (!HasRight(srEdit)) {
        ShowWarning(QStringLiteral("没有新增权限,不能操作！"));
        return;
    }
    // A set m_import handler replaces the dialog; either way the list is read again afterwards.
    if (m_import)
        m_import();
    else
        ModalHost::exec(new TFrmSmsImport, this);
    QueryClick();
}

// The common end of deleting and marking. A failure shows its error and leaves the grid as it was;
// a success reads the list first, so the message appears over the new state.
void TDuanxin::afterBatch(bool done, const QString& error, const QString& success)
{
    if (!done) {
        ShowError(error);
        return;
    }
    QueryClick();
    ShowInfo(success);
}

// Marks the listed messages as sent without asking first. The filters of the last query therefore
// decide how far it reaches.
void TDuanxin::NAllSentClick()
{
    if (!HasRight(srBatch)) {
        ShowWarning(QStringLiteral("没有短信批处理权限！"));
        return;
    }
    QString error;
    afterBatch(SmsQueue::markSent(DM_data->db(), listedKeys(), &error), error,
               QStringLiteral("全部处理为已发送 处理成功！"));
}

// Takes the same path as NAllSentClick(), with the same right and keys, but through markUnsent().
void TDuanxin::NAllUnsentClick()
{
    if (!HasRight(srBatch)) {
        ShowWarning(QStringLiteral("没有短信批处理权限！"));
        return;
    }
    QString error;
    afterBatch(SmsQueue::markUnsent(DM_data->db(), listedKeys(), &error), error,
               QStringLiteral("全部处理为未发送 处理成功！"));
}

// Unlike the marking, this asks first and does nothing on an empty list.
void TDuanxin::NDeleteAllClick()
{
    if (!HasRight(srBatch)) {
        ShowWarning(QStringLiteral("没有短信批处理权限！"));
        return;
    }
    // Collected once before the question, so the number asked about and the messages deleted
    // agree: with 12 rows listed, the operator confirms 12 and those 12 keys are removed.
    const QList<qint64> keys = listedKeys();
    if (keys.isEmpty())
        return;
    if (AskYesNo(QStringLiteral("您是否确定要删除列出的%1条短信？").arg(keys.size())) != IDYES)
        return;
    QString error;
    afterBatch(SmsQueue::remove(DM_data->db(), keys, &error), error, QStringLiteral("批量删除成功！"));
}

// ---- import ----------------------------------------------------------------

TFrmSmsImport::TFrmSmsImport(QWidget* parent) : TFrmImportDialog(parent)
{
    setObjectName(QStringLiteral("FrmSmsImport"));
    setCaption(QStringLiteral("短信导入"));
    // The fields come from SmsQueue, as does the sink made in createSink(), so a new import field
    // has to be handled on both sides there.
    setFields(SmsQueue::importFields());
    // The name keeps the field mapping of this import separate from that of other imports.
    setFieldMapStore(std::make_unique<IniFieldMapStore>(QStringLiteral("SmsImport")));
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、请使用EXCEL2000，EXCEL2003的表作为数据来源"),
              QStringLiteral("2、EXCEL不要设访问密码")});
}

// Supplies the target for the imported rows, bound to the operator logged in when it is created.
// The field list handed in is not needed to build it.
std::unique_ptr<ImportSink> TFrmSmsImport::createSink(const QList<ImportField>&)
{
    return std::make_unique<SmsQueue::SmsImportSink>(DM_data->LoginUserID);
}
