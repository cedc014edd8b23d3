/*
 * Shows one customer or sales document with its earlier follow-ups and records a new one.
 * ShowFollowUp runs the dialog modally unless a handler has been set. The first show fills the
 * combos and then calls load, which keeps the record in m_subject, rebuilds the option list and
 * opens the history grid. Saving hands m_subject and the ticked options to FollowUp::save and
 * loads again on success. With a navigation grid, that grid's current row decides which record
 * comes next, and moveTo changes m_recordId before it loads.
 */
#include "customers/UntHuifangEdit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString HintTitle = QStringLiteral("系统提示");

QLineEdit* ReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

QString MoneyText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2);
}
} // namespace

// Builds widgets and connections only; the record is read at the first showEvent. The navigation
// grid stays the caller's and is held through a QPointer, which turns null if the grid is
// destroyed, so the slots test it before use.
TFrmHuifangEdit::TFrmHuifangEdit(int recordId, TFollowUpKind mode, DataGrid* navigation, QWidget* parent)
    : QDialog(parent), m_recordId(recordId), m_mode(mode), m_navigation(navigation)
{
    setObjectName(QStringLiteral("FrmHuifangEdit"));
    setWindowTitle(mode == fuSalesDocument ? QStringLiteral("销售回访") : QStringLiteral("客户回访"));

    auto* customer = new QGroupBox(QStringLiteral("客户信息>>"), this);
    auto* customerForm = new QFormLayout(customer);
    EdtCode = new QLineEdit(customer);
    EdtName = new QLineEdit(customer);
    EdtPhone = new QLineEdit(customer);
    EdtAddress = new QLineEdit(customer);
    CmbType = new QComboBox(customer);
    CmbSex = new QComboBox(customer);
    // The blank first entry stands for a sex that is not known: showSubject falls back to index 0
    // when the stored text matches no entry.
    CmbSex->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    CmbDepart = new QComboBox(customer);
    EdtPoints = ReadOnlyEdit(customer);
    EdtBalance = ReadOnlyEdit(customer);
    EdtBirthday = new QLineEdit(customer);
    EdtNotes = new QLineEdit(customer);
    customerForm->addRow(QStringLiteral("客户编号"), EdtCode);
    customerForm->addRow(QStringLiteral("客户名称"), EdtName);
    customerForm->addRow(QStringLiteral("客户电话"), EdtPhone);
    customerForm->addRow(QStringLiteral("客户地址"), EdtAddress);
    customerForm->addRow(QStringLiteral("客户类型"), CmbType);
    customerForm->addRow(QStringLiteral("性    别"), CmbSex);
    customerForm->addRow(QStringLiteral("所属部门"), CmbDepart);
    customerForm->addRow(QStringLiteral("当前积分"), EdtPoints);
    customerForm->addRow(QStringLiteral("当前金额"), EdtBalance);
    customerForm->addRow(QStringLiteral("生    日"), EdtBirthday);
    customerForm->addRow(QStringLiteral("备    注"), EdtNotes);

    auto* history = new QGroupBox(QStringLiteral("回访记录>>"), this);
    DBGridHistory = new DataGrid(history);
    DBGridHistory->setObjectName(QStringLiteral("DBGridHistory"));
    DBGridHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridHistory->setColumns({{QStringLiteral("HuifangDate"), QStringLiteral("回访日期"), 130},
                               {QStringLiteral("HuifangManName"), QStringLiteral("回访人员"), 70},
                               {QStringLiteral("YewuHuifangResult"), QStringLiteral("服务人员"), 80},
                               {QStringLiteral("HuifangNote1"), QStringLiteral("好评情况"), 120},
                               {QStringLiteral("HuifangNote2"), QStringLiteral("差评情况"), 120},
                               {QStringLiteral("HuifangNote3"), QStringLiteral("建议情况"), 120},
                               {QStringLiteral("Dancode"), QStringLiteral("业务单号"), 100},
                               {QStringLiteral("Notes"), QStringLiteral("回访说明"), 150}});
    (new QVBoxLayout(history))->addWidget(DBGridHistory);

    auto* current = new QGroupBox(QStringLiteral("本次回访>>"), this);
    auto* currentLayout = new QHBoxLayout(current);
    ListOptions = new QListWidget(current);
    ListOptions->setObjectName(QStringLiteral("ListOptions"));
    auto* currentForm = new QFormLayout;
    EdtMan = ReadOnlyEdit(current);
    EdtDate = ReadOnlyEdit(current);
    CmbResult = new QComboBox(current);
    // A blank entry comes first so that no result is preselected; BtnSaveClick refuses to save
    // while it is still chosen.
    CmbResult->addItem(QString());
    CmbResult->addItems(FollowUp::ResultTexts());
    MemoNote = new QPlainTextEdit(current);
    currentForm->addRow(QStringLiteral("回访人员"), EdtMan);
    currentForm->addRow(QStringLiteral("回访日期"), EdtDate);
    currentForm->addRow(QStringLiteral("回访结果"), CmbResult);
    currentForm->addRow(QStringLiteral("回访说明"), MemoNote);
    currentLayout->addWidget(ListOptions, 1);
    currentLayout->addLayout(currentForm, 2);

    LblDocument = new QLabel(this);
    LblDocument->setVisible(mode == fuSalesDocument);
    BtnPrior = new QPushButton(QStringLiteral("上一条"), this);
    BtnNext = new QPushButton(QStringLiteral("下一条"), this);
    BtnSave = new QPushButton(QStringLiteral("保存"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnPrior->setVisible(navigation != nullptr);
    BtnNext->setVisible(navigation != nullptr);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then click
    // one of them, such as 保存, by accident.
    for (QPushButton* b : {BtnPrior, BtnNext, BtnSave, BtnClose})
        b->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LblDocument);
    bottom->addStretch(1);
    for (QPushButton* b : {BtnPrior, BtnNext, BtnSave, BtnClose})
        bottom->addWidget(b);

    auto* top = new QHBoxLayout;
    top->addWidget(customer, 1);
    top->addWidget(history, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(current, 1);
    layout->addLayout(bottom);
    resize(900, 620);

    connect(BtnSave, &QPushButton::clicked, this, &TFrmHuifangEdit::BtnSaveClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnPrior, &QPushButton::clicked, this, &TFrmHuifangEdit::BtnPriorClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrmHuifangEdit::BtnNextClick);
    // Keeps the two buttons in step with the list's current row, whether moveTo or something else
    // changes it.
    if (m_navigation)
        connect(m_navigation->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TFrmHuifangEdit::updateNavigation);
    // Has to follow the creation of the fields, because findChildren sees only widgets that exist
    // already. MemoNote is a QPlainTextEdit and gets no filter, so Enter still starts a new line
    // there.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
    for (QComboBox* c : findChildren<QComboBox*>())
        c->installEventFilter(this);
    ApplyFormSkin(this);
}

// The leaving entry is written only if showEvent wrote the entering one, so a dialog that was
// built but not shown leaves no trace in the log.
TFrmHuifangEdit::~TFrmHuifangEdit()
{
    if (m_shown)
        write_sys_log(DM_data->LoginUserID, windowTitle(), QStringLiteral("退出") + windowTitle());
}

void TFrmHuifangEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before the reads, so that hiding and showing the dialog again neither reloads the record
    // nor discards what was typed.
    m_shown = true;
    // The combos are filled before load, because showSubject selects entries in them. A failure
    // here is only logged, and the record is still loaded.
    try {
        FillScopedCombo(CmbDepart, sckDepartments);
        FillCustomTypeCombo(CmbType);
    } catch (const QueryError& e) {
        LogError(e.error(), objectName(), QStringLiteral("FormShow"), windowTitle());
    }
    updateNavigation();
    load();
    write_sys_log(DM_data->LoginUserID, windowTitle(), QStringLiteral("进入") + windowTitle());
}

bool TFrmHuifangEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves on to the next field, as in the other entry dialogs.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // The key is consumed here, so neither the field nor the dialog acts on Enter as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the record for m_recordId and refreshes the whole dialog; it runs at the first show, after
// a successful save and on each move. Ids of zero or less are ignored.
void TFrmHuifangEdit::load()
{
    if (m_recordId <= 0)
        return;
    // A failing read is shown and leaves the dialog open.
    try {
        m_subject = FollowUp::load(DM_data->db(), m_recordId, m_mode);
        loadOptions();
    } catch (const QueryError& e) {
        LogError(e.error(), objectName(), QStringLiteral("load"), windowTitle());
        ShowMessage(QStringLiteral("数据库操作错误"), HintTitle, MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    if (m_mode == fuSalesDocument)
        LblDocument->setText(QStringLiteral("销售单号：") + m_subject.documentNumber);
    showSubject();
    const SqlCondition history = FollowUp::historyStatement(m_recordId, m_mode);
    DBGridHistory->open(history.sql, history.values);
    EdtMan->setText(DM_data->LoginUserName);
    // Written in the same format that BtnSaveClick parses; change both together, or the entry gets
    // an invalid date.
    EdtDate->setText(GetServerDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
}

// Fills ListOptions with one header row per group, followed by that group's entries, and notes the
// header rows. With groups of 2 and 3 entries the headers stand at rows 0 and 3, so m_groupEnds
// holds 0 and 3.
void TFrmHuifangEdit::loadOptions()
{
    const QList<FollowUp::OptionGroup> groups = FollowUp::optionGroups(DM_data->db());
    // List and row numbers are cleared together; row numbers left from an earlier load would make
    // BtnSaveClick take entries for headers.
    ListOptions->clear();
    m_groupEnds.clear();
    for (const FollowUp::OptionGroup& g : groups) {
        auto* header = new QListWidgetItem(g.header, ListOptions);
        // Enabled only: a header can be neither selected nor ticked.
        header->setFlags(Qt::ItemIsEnabled);
        // The item constructor has already appended the header, so its row is the count less one.
        m_groupEnds << ListOptions->count() - 1;
        for (const QString& entry : g.entries) {
            auto* item = new QListWidgetItem(entry, ListOptions);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Qt draws a check box only once an item has a check state; the flag alone would show
            // none.
            item->setCheckState(Qt::Unchecked);
        }
    }
}

void TFrmHuifangEdit::showSubject()
{
    const FollowUp::Subject& s = m_subject;
    EdtCode->setText(s.code);
    EdtName->setText(s.name);
    EdtPhone->setText(s.phone);
    EdtAddress->setText(s.address);
    // A type id of zero or less means no type, and index -1 leaves the combo without a choice.
    CmbType->setCurrentIndex(s.customType > 0 ? ComboIndexOfID(CmbType, s.customType) : -1);
    // findText returns -1 for a text it does not find, which becomes 0, the blank entry; 男 gives 1
    // and 女 gives 2.
    CmbSex->setCurrentIndex(std::max(0, CmbSex->findText(s.sex)));
    ComboShowStoredID(CmbDepart, s.departId, {});
    EdtBirthday->setText(s.birthday.isValid() ? s.birthday.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    EdtPoints->setText(MoneyText(s.points));
    EdtBalance->setText(MoneyText(s.balance));
    EdtNotes->setText(s.notes);
}

// Builds the entry from the loaded record and this follow-up's fields, then reports what
// FollowUp::save returns. A result is required; note and options may be empty.
void TFrmHuifangEdit::BtnSaveClick()
{
    if (CmbResult->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("请选择回访结果!"));
        CmbResult->setFocus();
        return;
    }
    FollowUp::Entry entry;
    entry.recordId = m_recordId;
    entry.mode = m_mode;
    // The customer goes in as it was loaded; text changed in the customer boxes is not part of the
    // entry.
    entry.subject = m_subject;
    entry.result = CmbResult->currentText();
    entry.notes = MemoNote->toPlainText();
    entry.date = QDate::fromString(EdtDate->text().trimmed(), QStringLiteral("yyyy-MM-dd"));
    entry.operatorId = DM_data->LoginUserID;
    // Walks the list from the top and counts headers, so group is the index of the last header
    // passed. With headers at rows 0 and 3, a tick at row 4 goes to ticked[1].
    int group = -1;
    for (int row = 0; row < ListOptions->count(); ++row) {
        if (m_groupEnds.contains(row)) {
            ++group;
            continue;
        }
        const QListWidgetItem* item = ListOptions->item(row);
        // Only groups 0 to 2 are collected; ticks under a later header are passed over.
        if (group >= 0 && group < 3 && item->checkState() == Qt::Checked)
            entry.ticked[group] << item->text();
    }
    const FollowUp::SaveResult r = FollowUp::save(DM_data->db(), entry);
    ShowMessage(r.message, HintTitle, r.done ? MsgIcon::Information : MsgIcon::Error, MsgButtons::Ok);
    // Loading again brings the history up to date and clears the ticks. After a failure nothing is
    // reloaded, so the input stays for another try.
    if (r.done)
        load();
}

// With no current row, row is -1 and both buttons are off. In a list of 3 rows, row 0 allows only
// 下一条, row 1 both, and row 2 only 上一条.
void TFrmHuifangEdit::updateNavigation()
{
    if (!m_navigation)
        return;
    const int row = m_navigation->currentIndex().row();
    BtnPrior->setEnabled(row > 0);
    BtnNext->setEnabled(row >= 0 && row < m_navigation->recordCount() - 1);
}

// The caller must have checked that m_navigation is not null and that row lies within the list.
void TFrmHuifangEdit::moveTo(int row)
{
    m_navigation->setCurrentRow(row);
    const GridModel* model = m_navigation->gridModel();
    const QString keyField = m_mode == fuCustomer ? QStringLiteral("CustomID") : QStringLiteral("InOutRecnum");
    // The grid's row supplies the new id, so the list must carry the key field that belongs to the
    // mode.
    m_recordId = model->value(row, model->fieldIndex(keyField)).toInt();
    load();
}

void TFrmHuifangEdit::BtnPriorClick()
{
    if (!m_navigation)
        return;
    const int row = m_navigation->currentIndex().row();
    // The slot is public and can be called while its button is disabled, so it checks the bounds
    // itself; -1, no current row, counts as the start too.
    if (row <= 0) {
        ShowMessage(QStringLiteral("已到第一条记录!"), HintTitle, MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    moveTo(row - 1);
}

void TFrmHuifangEdit::BtnNextClick()
{
    if (!m_navigation)
        return;
    const int row = m_navigation->currentIndex().row();
    // The last valid row is recordCount() - 1, so an empty list or no current row also ends here.
    if (row < 0 || row >= m_navigation->recordCount() - 1) {
        ShowMessage(QStringLiteral("已到最后一条记录!"), HintTitle, MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    moveTo(row + 1);
}

namespace {
// Returns a reference to one shared handler, so SetFollowUpHandler can assign through it. Being a
// local static, it is constructed at the first call, whatever the order in which other globals
// start.
std::function<void(int, TFollowUpKind, DataGrid*)>& FollowUpHandler()
{
    static std::function<void(int, TFollowUpKind, DataGrid*)> handler;
    return handler;
}
} // namespace

// A set handler replaces the dialog completely. Otherwise the call blocks until the dialog is
// closed, and its destructor writes the leaving entry before control returns to the caller.
void ShowFollowUp(int recordId, TFollowUpKind mode, DataGrid* navigation)
{
    if (FollowUpHandler()) {
        FollowUpHandler()(recordId, mode, navigation);
        return;
    }
    TFrmHuifangEdit dialog(recordId, mode, navigation, QApplication::activeWindow());
    dialog.exec();
}

void SetFollowUpHandler(std::function<void(int recordId, TFollowUpKind mode, DataGrid* navigation)> handler)
{
    FollowUpHandler() = std::move(handler);
}
