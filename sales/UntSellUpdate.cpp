/*
 * Lets a user with a special right correct header fields and line notes of a stored sales document
 * or return, while the rest of the form stays read-only. A document is found by its number through
 * listCondition(), and layoutApplied() then opens the correctable fields. Edits stay in the
 * controls and in lines() until UpdateSaveClick() has correction() collect them and passes them to
 * SalesPrivilegedEdit::save().
 */
#include "sales/UntSellUpdate.h"

#include "sales/SalesKinds.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "widgets/DataGrid.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>

namespace {
const QString UpdateCaption = QStringLiteral("销售特权修改");
} // namespace

DocumentEntryConfig TFrmSellUpdate::entryConfig()
{
    DocumentEntryConfig c = salesConfig(sdSalesIssue, QStringLiteral("DBGrid1_SellUpdate"), {});
    c.caption = UpdateCaption;
    c.enterRemark = QStringLiteral("进入销售特权修改");
    // Closes the form as a whole; layoutApplied() opens the correctable fields again one by one.
    c.readOnly = true;
    c.steps = StepSave;  // no "审核" here
    return c;
}

TFrmSellUpdate::TFrmSellUpdate(QWidget* parent)
    : TFrmDocumentCheck<TFrmSalesDocumentEntry>({QStringLiteral("销售单号 → "), QStringLiteral("该单号不存在！"),
                                                 QStringLiteral("PickSalesDocument"), QStringLiteral("-1")},
                                                entryConfig(), false, parent)
{
    setObjectName(QStringLiteral("FrmSellUpdate"));
    LblReceMoneys->setText(QStringLiteral("实收金额"));
    BtnUpdateSave = addAction("BtnUpdateSave", QStringLiteral("修改保存"));
    connect(BtnUpdateSave, &QPushButton::clicked, this, &TFrmSellUpdate::UpdateSaveClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmSellUpdate::EditNoteClick);
}

// any sales document or return not superseded by a split
SqlCondition TFrmSellUpdate::listCondition() const
{
    // The flag and the two kinds are program constants and go into the text, while the typed
    // number is bound as a value.
    return {QStringLiteral(" where a.InOutFlags & %1 = 0 and a.InOutType in (%2, %3) and a.InOutNo = ?")
                .arg(int(dsSuperseded))
                .arg(int(sdSalesIssue))
                .arg(int(sdSalesReturn)),
            {lookupNumber()}};
}

QList<QWidget*> TFrmSellUpdate::correctedFields() const
{
    // This list only decides what is enabled. A field added here must also be read in
    // correction(), or its edits are not saved. The two dates are missing because they also depend
    // on their tick boxes.
    return {CmbSellMan, BtnSellMan, CMBSellMan2, BtnSellMan2, CmbClient,      BtnClient,      CmbDepart,
            BtnDepart,  EdtUserName, EdtUserTele, EdtUserAddress, Delivery->tick, Installation->tick, Invoice,
            ReceMoneys, Introducer, EdtNote};
}

void TFrmSellUpdate::layoutApplied()
{
    // The base goes first so that the states set below have the last word.
    TFrmDocumentCheck<TFrmSalesDocumentEntry>::layoutApplied();
    const bool shown = currentKey() > 0;
    for (QWidget* w : correctedFields())
        w->setEnabled(shown);
    Delivery->date->setEnabled(shown && Delivery->tick->isChecked());
    Installation->date->setEnabled(shown && Installation->tick->isChecked());
}

SalesCorrection TFrmSellUpdate::correction()
{
    SalesCorrection c;
    c.key = currentKey();
    // Taken from the record shown, so the save receives the version that belongs to what the user
    // was looking at.
    c.version = shownRecord(c.key).version;
    c.clientId = ComboSelectedID(CmbClient);
    // No department is passed as 0: a selected id of -1 becomes 0. The store partner's id above is
    // passed as it stands.
    c.departId = std::max(0, ComboSelectedID(CmbDepart));
    c.sellMan = ComboSelectedCode(CmbSellMan);
    c.sellMan2 = ComboSelectedCode(CMBSellMan2);
    c.userName = EdtUserName->text().trimmed();
    c.userTele = EdtUserTele->text().trimmed();
    c.userAddress = EdtUserAddress->text().trimmed();
    c.invoice = Invoice->text().trimmed();
    c.introducer = Introducer->text().trimmed();
    c.note = EdtNote->text().trimmed();
    c.delivery = Delivery->tick->isChecked();
    c.deliveryDate = Delivery->date->text();
    c.installation = Installation->tick->isChecked();
    c.installationDate = Installation->date->text();
    c.received = ReceMoneys->text();
    // One note for each line, empty ones included, so note i belongs to line i. Skipping empty
    // notes would shift the rest onto the wrong lines.
    for (int i = 0; i < lines().count(); ++i)
        c.lineNotes << lines().at(i).notes;
    return c;
}

namespace {
constexpr int PrivilegedEditRight = 700800;  // 特权修改
} // namespace

QList<int> TFrmSellUpdate::rightsAsked() const
{
    // Adds to the base form's rights instead of replacing them; UpdateSaveClick() names this right
    // when it saves.
    return TFrmDocumentCheck<TFrmSalesDocumentEntry>::rightsAsked() << PrivilegedEditRight;
}

void TFrmSellUpdate::UpdateSaveClick()
{
    // The correction is collected when runSave() calls the function, not before. The pairs tie the
    // field names SellMan and ClientID to their controls.
    runSave(
        PrivilegedEditRight, [this] { return SalesPrivilegedEdit::save(DM_data->db(), correction(), DM_data->LoginUserID); },
        {{QStringLiteral("SellMan"), CmbSellMan}, {QStringLiteral("ClientID"), CmbClient}},
        QStringLiteral("特权修改成功!"));
}

void TFrmSellUpdate::EditNoteClick()
{
    // The row is -1 when the grid has no current cell.
    const int row = DBGrid1->currentIndex().row();
    if (currentKey() <= 0 || row < 0 || row >= lines().count())
        return;
    // Needed because replaceCurrentLine() works on the current line and takes no row.
    lines().setCurrentRow(row);
    DocumentLine line = lines().at(row);
    // Keeps cancelling apart from clearing: without a value the line stays as it was, while an
    // empty text that was confirmed replaces the old note.
    std::optional<QString> note;
    // When set, this function supplies the note in place of the input dialog.
    if (m_askNote) {
        note = m_askNote(line.notes);
    } else {
        bool ok = false;
        const QString typed = QInputDialog::getText(this, UpdateCaption, QStringLiteral("说明（此列可修改）"),
                                                    QLineEdit::Normal, line.notes, &ok);
        if (ok)
            note = typed;
    }
    if (!note)
        return;
    line.notes = note->trimmed();
    // Changes the line in memory only; it is stored with the next "修改保存", when correction() reads
    // the notes.
    lines().replaceCurrentLine(line);
}

void ShowSalesPrivilegedEdit(int key, int mode, int modal)
{
    Q_UNUSED(mode);
    Q_UNUSED(modal);  // always modal over the caller
    ShowCheckFormModally<TFrmSellUpdate>(key);
}
