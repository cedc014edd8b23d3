/*
 * Runs one dialog class for both lending a certificate or file and taking it back; m_returning
 * decides which group takes input, which checks apply and which values are saved. openBorrowing
 * has to run before the dialog is executed: it fills the combos once, shows the data and sets the
 * m_record and m_key that saveRecord sends. Save-and-print hands its chosen output to saveRecord
 * through m_output, which is empty for a plain save. After a successful save the key, version and
 * number come back into the dialog.
 */
#include "personnel/UntWorkPapersChValuesEdit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "widgets/FormSkin.h"
#include "widgets/MasterPicker.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
void pickPerson(QComboBox* combo)
{
    SelectPerson(combo);
}

void pickDepartment(QComboBox* combo)
{
    SelectDepartment(combo);
}

// The person of a combo: the chosen entry, else the operator, whom the combo
// then shows.
QString personOrOperator(ScopedComboBox* combo)
{
    // Text typed without choosing an entry has no code. Typing "abc" as borrower therefore passes
    // checkInput, which looks at the text, and is then replaced here by the operator.
    const QString code = combo->selectedCode();
    if (!code.isEmpty())
        return code;
    ComboShowStoredCode(combo, DM_data->LoginUserID, DM_data->LoginUserName);
    return DM_data->LoginUserID;
}

// A return needs both mode 1 and a borrowing; everything else lends anew. Mode 1 with borrowing 7
// returns number 7, mode 1 with borrowing 0 lends, and mode 0 with borrowing 7 also lends, with
// key 0 passed on.
void openBorrowingDialog(OfficeRegisterKind kind, int record, int borrowing, int mode)
{
    const bool returning = mode == 1 && borrowing > 0;
    TFrmOfficeBorrowingEdit dialog(kind, returning, QApplication::activeWindow());
    dialog.openBorrowing(record, returning ? borrowing : 0);
    dialog.exec();
}
} // namespace

TFrmOfficeBorrowingEdit::TFrmOfficeBorrowingEdit(OfficeRegisterKind kind, bool returning, QWidget* parent)
    : MasterEditDialog(OfficeBorrowingCaption(kind, returning), OfficeBorrowingCaption(kind, returning), SaveAndClose,
                       parent),
      m_kind(kind), m_returning(returning)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    setObjectName(kind == OfficeRegisterKind::Certificates ? QStringLiteral("FrmWorkPapersChValuesEdit")
                                                           : QStringLiteral("FrmWorkZlChangeValuesEdit"));
    setRecordTable(r.borrowTable);
    BtnSaveClose->setText(QStringLiteral("保存"));
    BtnSavePrint = new QPushButton(QStringLiteral("保存打印"), this);
    BtnSavePrint->setObjectName(QStringLiteral("BtnSavePrint"));
    // Keeps Enter in a box from triggering save-and-print through this button.
    BtnSavePrint->setAutoDefault(false);
    // Inserted at the close button's index, which puts it directly before that button.
    buttonRow()->insertWidget(buttonRow()->indexOf(BtnClose), BtnSavePrint);
    connect(BtnSavePrint, &QPushButton::clicked, this, &TFrmOfficeBorrowingEdit::BtnSavePrintClick);

    // The object name and the column differ here: the box is called Dancode but shows JYCode. It
    // is disabled because the number is not typed; saveRecord shows the one the save returns.
    Dancode = columnEdit(QStringLiteral("Dancode"), QStringLiteral("JYCode"));
    Dancode->setEnabled(false);
    ZLName = new QLineEdit(this);
    ZLName->setObjectName(QStringLiteral("ZLName"));
    // shown, never saved
    ZLName->setReadOnly(true);
    ChangeDate = new QDateTimeEdit(this);
    ChangeDate->setObjectName(QStringLiteral("ChangeDate"));
    ChangeDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    ChangeDate->setCalendarPopup(true);
    ChangeMan = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    ChangeMan->setObjectName(QStringLiteral("ChangeMan"));
    bindColumn(ChangeMan, QStringLiteral("ChangeMan"));
    CMBDepartID = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CMBDepartID->setObjectName(QStringLiteral("CMBDepartID"));
    ChangeEndDate = addOptionalDate(QStringLiteral("ChangeEndDate"), true);
    ChNote = columnMemo(QStringLiteral("ChNote"), QStringLiteral("ChNote"));
    ChNote->setMaximumHeight(60);
    GhMan = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    GhMan->setObjectName(QStringLiteral("GhMan"));
    bindColumn(GhMan, QStringLiteral("GhMan"));
    GhDate = addOptionalDate(QStringLiteral("GhDate"), true);
    GhNote = columnEdit(QStringLiteral("GhNote"), QStringLiteral("GhNote"));

    GroupBorrow = new QGroupBox(QStringLiteral("借用信息>>"), this);
    GroupBorrow->setObjectName(QStringLiteral("GroupBorrow"));
    auto* upper = new QGridLayout(GroupBorrow);
    // Counts in pairs of label and box. Column 1 puts the label in grid column 2 and the box in 3;
    // a box in column 0 with span 3 covers grid columns 1 to 3, the rest of the row.
    const auto place = [](QGridLayout* grid, int row, int column, const QString& label, QWidget* box, int span = 1) {
        grid->addWidget(new QLabel(label, box->parentWidget()), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1, 1, span);
    };
    // The boxes were created as children of the dialog. They move into the group first because
    // place creates each label under the parent its box has at that moment.
    for (QWidget* w : std::initializer_list<QWidget*>{Dancode, ZLName, ChangeDate, ChangeMan, CMBDepartID,
                                                      ChangeEndDate, ChNote})
        w->setParent(GroupBorrow);
    place(upper, 0, 0, QStringLiteral("借用单号"), Dancode);
    place(upper, 0, 1, r.word + QStringLiteral("内容"), ZLName);
    place(upper, 1, 0, QStringLiteral("借用日期"), ChangeDate);
    place(upper, 1, 1, QStringLiteral("借 用 人"), ComboWithPicker(ChangeMan, pickPerson, GroupBorrow));
    place(upper, 2, 0, QStringLiteral("借用部门"), ComboWithPicker(CMBDepartID, pickDepartment, GroupBorrow));
    place(upper, 2, 1, QStringLiteral("结束时间"), ChangeEndDate);
    place(upper, 3, 0, QStringLiteral("借用备注"), ChNote, 3);

    GroupReturn = new QGroupBox(QStringLiteral("归还处理>>"), this);
    GroupReturn->setObjectName(QStringLiteral("GroupReturn"));
    auto* lower = new QGridLayout(GroupReturn);
    for (QWidget* w : std::initializer_list<QWidget*>{GhMan, GhDate, GhNote})
        w->setParent(GroupReturn);
    place(lower, 0, 0, QStringLiteral("处理人员"), ComboWithPicker(GhMan, pickPerson, GroupReturn));
    place(lower, 0, 1, QStringLiteral("归还日期"), GhDate);
    place(lower, 1, 0, QStringLiteral("归还说明"), GhNote, 3);

    // what each mode takes input in; the pickers follow their combos
    for (QWidget* w : std::initializer_list<QWidget*>{ChangeDate, ChangeMan, CMBDepartID})
        w->setEnabled(!returning);
    // The optional dates and the return note are made read-only instead of disabled, so their text
    // stays selectable in the mode that does not edit them.
    ChangeEndDate->setReadOnly(returning);
    GhMan->setEnabled(returning);
    GhDate->setReadOnly(!returning);
    GhNote->setReadOnly(!returning);
    // the person each mode asks for comes from the persons' list
    if (returning)
        requireList(GhMan, PersonsList(QStringLiteral("处理人员")));
    else
        requireList(ChangeMan, PersonsList(QStringLiteral("借用人")));

    auto* main = new QVBoxLayout(this);
    main->addWidget(GroupBorrow);
    main->addWidget(GroupReturn);
    main->addStretch(1);
    main->addLayout(buttonRow());
    ApplyFormSkin(this);
    resize(600, 380);
}

// Shows the register row's name and, for a key above 0, the stored borrowing. Defaults are set
// first and the stored values are laid over them, so a new borrowing simply keeps the defaults.
void TFrmOfficeBorrowingEdit::openBorrowing(int record, int key)
{
    // The flag is set before the lists are read, so a failed query is logged once and not
    // repeated. The dialog still opens, with whatever lists were filled by then.
    if (!m_prepared) {
        m_prepared = true;
        try {
            FillScopedCombo(CMBDepartID, sckDepartments);
            FillPersonCombo(ChangeMan, -1);
            FillPersonCombo(GhMan, -1);
        } catch (const QueryError& e) {
            LogError(e.error(), objectName(), QStringLiteral("FormCreate"), baseCaption());
        }
    }
    m_record = record;
    m_key = key;
    ChangeDate->setDateTime(GetServerDateTime());
    ZLName->setText(ReadOfficeLendState(DM_data->db(), m_kind, record).name);
    // For a new borrowing the record stays empty; value() on it gives an invalid variant, so the
    // version below becomes an empty string.
    const QSqlRecord row = key > 0 ? ReadOfficeBorrowing(DM_data->db(), m_kind, key) : QSqlRecord();
    setRecordVersion(row.value(RowVersionField).toString());
    // Clears any entry left selected by filling the lists; without this a person nobody chose
    // could be saved as the borrower.
    CMBDepartID->setCurrentIndex(-1);
    ChangeMan->setCurrentIndex(-1);
    GhMan->setCurrentIndex(-1);
    if (!row.isEmpty()) {
        Dancode->setText(row.value(QStringLiteral("JYCode")).toString());
        // A stored date that is missing or invalid leaves the server's date set above.
        if (row.value(QStringLiteral("ChangeDate")).toDateTime().isValid())
            ChangeDate->setDateTime(row.value(QStringLiteral("ChangeDate")).toDateTime());
        const QString borrower = row.value(QStringLiteral("ChangeMan")).toString();
        // The row gives the code alone, so it also serves as the text to show.
        if (!borrower.isEmpty())
            ComboShowStoredCode(ChangeMan, borrower, borrower);
        showOptionalDate(ChangeEndDate, row.value(QStringLiteral("ChangeEndDate")));
        showOptionalDate(GhDate, row.value(QStringLiteral("GhDate")));
        ComboShowStoredID(CMBDepartID, row.value(QStringLiteral("DepartID")), {});
        ChNote->setPlainText(row.value(QStringLiteral("ChNote")).toString());
        const QString handler = row.value(QStringLiteral("GhMan")).toString();
        if (!handler.isEmpty())
            ComboShowStoredCode(GhMan, handler, handler);
        GhNote->setText(row.value(QStringLiteral("GhNote")).toString());
    }
    setMode(m_returning ? Modify : Add);
    // Comes last, so that the values just shown do not count as the user's changes.
    markUnmodified();
}

// Looks at the persons' text, not their code; an unknown text is settled later by
// personOrOperator. The handler and the return date are asked for on a return only.
bool TFrmOfficeBorrowingEdit::checkInput()
{
    const auto refuse = [](const QString& message, QWidget* field) {
        ShowInfo(message);
        field->setFocus();
        return false;
    };
    if (ChangeMan->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请选择借用人人!"), ChangeMan);
    if (m_returning && GhMan->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请选择处理人员!"), GhMan);
    if (m_returning && optionalDateValue(GhDate).isNull())
        return refuse(QStringLiteral("请输入归还日期!"), GhDate);
    return true;
}

// Collects the boxes into one OfficeBorrowingSave and lets SaveOfficeBorrowing do the writing. The
// structure works both ways: it carries the input and brings back the key, version and number.
bool TFrmOfficeBorrowingEdit::saveRecord()
{
    if (!checkInput())
        return false;
    OfficeBorrowingSave save;
    save.record = m_record;
    save.key = m_key;
    save.version = recordVersion();
    save.changeDate = ChangeDate->dateTime();
    save.changeEndDate = optionalDateValue(ChangeEndDate);
    save.depart = CMBDepartID->selectedID();
    // On a return the borrower's box is disabled, so its code is taken as it is. Going through
    // personOrOperator could turn the operator into the borrower of somebody else's loan.
    save.borrower = m_returning ? ChangeMan->selectedCode() : personOrOperator(ChangeMan);
    save.note = ChNote->toPlainText();
    // When lending, the return fields keep the defaults of the structure.
    if (m_returning) {
        save.handler = personOrOperator(GhMan);
        save.returnDate = optionalDateValue(GhDate);
        save.returnNote = GhNote->text();
    }
    // The pages are asked for during the save, and just when an output was chosen; a null pointer
    // tells SaveOfficeBorrowing that there is nothing to render.
    RenderedReport pages;
    const StepOutcome out =
        SaveOfficeBorrowing(DM_data->db(), m_kind, save, DM_data->LoginUserID, m_output ? &pages : nullptr);
    if (!out.done()) {
        // A failure and a refusal are told differently, but both leave m_key and the version
        // untouched, so the user can correct the input and save again.
        Tell(out.status == StepOutcome::Failed ? MsgPurpose::Failure : MsgPurpose::Refusal, out.message,
             QStringLiteral("系统提示"));
        return false;
    }
    // From here the dialog stands for the stored borrowing, and another save would address that
    // one.
    m_key = save.key;
    setRecordVersion(save.version);
    Dancode->setText(save.number);
    ShowInfo(QStringLiteral("保存成功!"));
    // Printing waits until the save has succeeded, so no paper goes out for a borrowing that was
    // refused.
    if (m_output)
        PrintDocument(pages, *m_output);
    return true;
}

void TFrmOfficeBorrowingEdit::BtnSavePrintClick()
{
    // Asked before the output is chosen, so the user does not pick a printer for a save that
    // cannot take place. Cancelling the choice saves nothing.
    if (!canSave())
        return;
    m_output = ChoosePrintOutput(this, NoPrinterSaveRefusal);
    if (!m_output)
        return;
    const bool saved = checkedSave();
    // Cleared whatever the result was. If the save was refused the dialog stays open, and a plain
    // save afterwards would otherwise print as well.
    m_output.reset();
    if (saved)
        accept();
}

// Has the same signature as EditFileBorrowing, which lets the register list keep either of them in
// one member.
void EditCertificateBorrowing(int record, int borrowing, int mode)
{
    openBorrowingDialog(OfficeRegisterKind::Certificates, record, borrowing, mode);
}

void EditFileBorrowing(int record, int borrowing, int mode)
{
    openBorrowingDialog(OfficeRegisterKind::Files, record, borrowing, mode);
}
