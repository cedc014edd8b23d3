/*
 * Lists the blacklist entries and edits them one at a time in a modal dialog. The list turns its
 * filter controls into a Blacklist::Filter, from which Blacklist::statement builds the query. The
 * dialog copies its controls into a Blacklist::Entry and keeps the id and version that a save
 * returns, so the next save goes to the same row. Filter controls are found by name, so the names
 * in BlacklistConfig must match those used in statement() and prepareFirstQuery().
 */
#include "customers/UntHeimingdan.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "customers/BlacklistService.h"
#include "masterdata/ImportSetup.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/ListToolbar.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The list hands these three to TFrmEntryList in the order add, modify, delete; mayModify() asks
// for the second again inside the dialog.
constexpr int RightBlacklistAdd = 300701;
constexpr int RightBlacklistModify = 300702;
constexpr int RightBlacklistDelete = 300703;

QueryListConfig BlacklistConfig()
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmHeimingdan");
    c.caption = QStringLiteral("黑名单");
    // the statement reads the controls itself (filter())
    c.filters = {
        F::text(QStringLiteral("EdtName"), QStringLiteral("姓名|单位"), {}),
        F::text(QStringLiteral("EdtNumber"), QStringLiteral("证件号码"), {}),
        F::text(QStringLiteral("EdtReason"), QStringLiteral("黑名事由"), {}),
        F::text(QStringLiteral("EdtPublisher"), QStringLiteral("发布机构"), {}),
        F::check(QStringLiteral("CBFabuDate"), QStringLiteral("发布日期"), true),
        F::dates({QStringLiteral("DateFrom"), QStringLiteral("DateTo")}, {}, {}),
    };
    c.panelHeight = 80;
    c.columns = {{QStringLiteral("CustomName"), QStringLiteral("客户名称"), 120},
                 {QStringLiteral("ZhengjianCode"), QStringLiteral("证件号码"), 140},
                 {QStringLiteral("FabuDate"), QStringLiteral("发布日期"), 120},
                 {QStringLiteral("Notes"), QStringLiteral("黑名事由"), 200},
                 {QStringLiteral("FabuMan"), QStringLiteral("发布机构"), 120},
                 {QStringLiteral("InputManName"), QStringLiteral("登记人员"), 70},
                 {QStringLiteral("InputDate"), QStringLiteral("系统生成日期"), 120}};
    c.layoutKey = QStringLiteral("DBGrid1_HeimingdanList");
    c.exportTitle = QStringLiteral("黑名单信息表");
    return c;
}

QString panelText(const TQueryFilterPanel* panel, const char* name)
{
    return panel->text(QLatin1String(name));
}

// The name must be that of a date control on the panel, since the cast result is used at once. The
// time of day is dropped.
QDate panelDate(const TQueryFilterPanel* panel, const char* name)
{
    return qobject_cast<const QDateTimeEdit*>(panel->control(QLatin1String(name)))->date();
}
} // namespace

// ---------------------------------------------------------------- dialog

TFrmHeimingdanEdit::TFrmHeimingdanEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("黑名单基础信息"), QStringLiteral("黑名单信息"), SaveAndNew | SaveAndClose,
                       parent)
{
    setObjectName(QStringLiteral("FrmHeimingdanEdit"));
    setRecordTable(QStringLiteral("CustomInfo_Hmd"));
    EdtCustomName = columnEdit(QStringLiteral("EdtCustomName"), QStringLiteral("CustomName"));
    EdtZhengjianCode = columnEdit(QStringLiteral("EdtZhengjianCode"), QStringLiteral("ZhengjianCode"));
    EdtFabuMan = columnEdit(QStringLiteral("EdtFabuMan"), QStringLiteral("FabuMan"));
    MemoNotes = columnMemo(QStringLiteral("MemoNotes"), QStringLiteral("Notes"));
    // Tab moves on to the next control instead of putting a tab character into the reason.
    MemoNotes->setTabChangesFocus(true);
    DateFabu = new QDateTimeEdit(this);
    DateFabu->setObjectName(QStringLiteral("DateFabu"));
    DateFabu->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateFabu->setCalendarPopup(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("*姓名单位"), EdtCustomName);
    form->addRow(QStringLiteral("*证件号码"), EdtZhengjianCode);
    form->addRow(QStringLiteral("发布机构"), EdtFabuMan);
    form->addRow(QStringLiteral("黑名事由"), MemoNotes);
    form->addRow(QStringLiteral("发布日期"), DateFabu);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow());
    resize(420, 300);
    ApplyFormSkin(this);
    // Starts as a new entry, so the dialog is in a defined state before a caller picks an id.
    setEntry(0);
}

bool TFrmHeimingdanEdit::mayModify() const
{
    return HasRight(RightBlacklistModify);
}

// An id that cannot be read ends up as a new entry: if setEntry(7) finds no row, m_id becomes 0,
// the fields are cleared and the mode is Add.
void TFrmHeimingdanEdit::setEntry(int id)
{
    // Set first as the default, so a new entry, or one without a valid publishing date, shows the
    // server's current time.
    DateFabu->setDateTime(GetServerDateTime());
    const std::optional<Blacklist::Entry> entry = id > 0 ? Blacklist::read(DM_data->db(), id) : std::nullopt;
    m_id = entry ? entry->id : 0;
    setRecordVersion(entry ? entry->version : QString());
    if (entry) {
        EdtCustomName->setText(entry->name);
        EdtZhengjianCode->setText(entry->number);
        EdtFabuMan->setText(entry->publisher);
        MemoNotes->setPlainText(entry->reason);
        if (entry->published.isValid())
            DateFabu->setDateTime(entry->published);
    } else {
        resetRecord();
    }
    setMode(m_id > 0 ? Modify : Add);
    // Comes last, so that filling the controls above does not count as an edit by the user.
    markUnmodified();
}

// Clearing id and version with the texts is what makes the next save an add; otherwise it would go
// to the row shown before. DateFabu is left alone and keeps the date it shows.
void TFrmHeimingdanEdit::resetRecord()
{
    m_id = 0;
    setRecordVersion({});
    EdtCustomName->clear();
    EdtZhengjianCode->clear();
    EdtFabuMan->clear();
    MemoNotes->clear();
}

bool TFrmHeimingdanEdit::saveRecord()
{
    Blacklist::Entry e;
    e.id = m_id;
    // The version that came with the entry goes back with it, so it must be the one last read or
    // saved.
    e.version = recordVersion();
    e.name = EdtCustomName->text();
    e.number = EdtZhengjianCode->text();
    e.publisher = EdtFabuMan->text();
    e.reason = MemoNotes->toPlainText();
    e.published = DateFabu->dateTime();
    const Blacklist::SaveResult r = Blacklist::save(DM_data->db(), e, DM_data->LoginUserID);
    if (!r.saved) {
        // Puts the cursor on the first blank required field: with both blank the name wins, and a
        // text of spaces counts as blank. When both are filled, the refusal has another cause and
        // the focus stays where it is.
        if (e.name.trimmed().isEmpty())
            EdtCustomName->setFocus();
        else if (e.number.trimmed().isEmpty())
            EdtZhengjianCode->setFocus();
        ShowWarning(r.message);
        return false;
    }
    // Taking over the new id and version turns a further save in the same dialog into a change of
    // this row rather than a second entry.
    m_id = r.id;
    setRecordVersion(r.version);
    // Stays set for the life of the dialog, so saved() is true after one successful save even if a
    // later one is refused.
    m_saved = true;
    setMode(Modify);
    ShowInfo(r.message);
    return true;
}

bool ShowBlacklistEntry(int id)
{
    // The dialog lives on the stack, so saved() can still be read after exec() returns.
    TFrmHeimingdanEdit dialog(QApplication::activeWindow());
    dialog.setEntry(id);
    dialog.exec();
    return dialog.saved();
}

// ---------------------------------------------------------------- list

TFrmHeimingdan::TFrmHeimingdan(QWidget* parent)
    : TFrmEntryList(BlacklistConfig(), QStringLiteral("CustomID"), {RightBlacklistAdd, RightBlacklistModify, RightBlacklistDelete}, parent)
{
    BtnImport = Toolbar->addButton(QStringLiteral("BtnImport"), QStringLiteral("导入"));
    // Stays disabled until prepareFirstQuery() has asked for the add right.
    BtnImport->setEnabled(false);
    connect(BtnImport, &QToolButton::clicked, this, &TFrmHeimingdan::BtnImportClick);
    Toolbar->setButtons({BtnQuery, BtnClose, BtnImport, BtnAdd, BtnModify, BtnDelete, Toolbar->BtnExport,
                         Toolbar->BtnColumns, Toolbar->BtnSearch, Toolbar->BtnExit});
    // the double click opens the entry even without the right to modify it
    // (the dialog then says so and cannot save)
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (const int key = currentKey(); key > 0)
            openEntry(key);
    });
}

// Starts the range 365 days back by the local clock, not the server's. With a leap day in between,
// that is one day later than the same date last year.
void TFrmHeimingdan::prepareFirstQuery()
{
    qobject_cast<QDateTimeEdit*>(Panel->control(QStringLiteral("DateFrom")))
        ->setDate(QDate::currentDate().addDays(-365));
    BtnImport->setEnabled(rightAdd());
}

SqlCondition TFrmHeimingdan::statement() const
{
    Blacklist::Filter f;
    f.name = panelText(Panel, "EdtName");
    f.number = panelText(Panel, "EdtNumber");
    f.reason = panelText(Panel, "EdtReason");
    f.publisher = panelText(Panel, "EdtPublisher");
    // The tick travels separately from the range: from and to are filled in whether or not the box
    // is ticked.
    f.byDate = Panel->isTicked(QStringLiteral("CBFabuDate"));
    f.from = panelDate(Panel, "DateFrom");
    f.to = panelDate(Panel, "DateTo");
    return Blacklist::statement(f);
}

// The mode argument is ignored, because setEntry() derives it from the key: 0 adds, the key of a
// readable entry modifies.
void TFrmHeimingdan::showEntry(int key, int)
{
    ShowBlacklistEntry(key);
}

bool TFrmHeimingdan::removeEntry(int key, QString& message)
{
    return Blacklist::remove(DM_data->db(), key, &message);
}

void TFrmHeimingdan::BtnImportClick()
{
    // Asked again here because this is a public slot and can be called without going through the
    // button.
    if (!rightAdd())
        return;
    if (m_import)
        m_import();
    else
        ShowImportSetup(QStringLiteral("CustomInfo_Hmd"), QStringLiteral("黑名单导入"), 0);
    // Runs after either branch without looking at a result, so the list is queried again even when
    // nothing was imported.
    QueryClick();
}
