/*
 * Lets a privileged user correct the header and line notes of a purchase document on the receipt
 * form. The form is set up read-only, then layoutApplied opens the fields that may change. Saving
 * first closes the cell being edited, then collects the controls into a PurchaseCorrection and
 * hands it to PurchasePrivilegedEdit under a right of its own.
 */
#include "purchasing/UntCaigouUpdate.h"

#include "purchasing/PurchaseKinds.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "purchasing/UntCaigouInDetail.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TickedDate.h"

#include <QCheckBox>
#include <QLineEdit>

DocumentEntryConfig TFrmCaigouUpdate::entryConfig()
{
    DocumentEntryConfig c = kindConfig(sdPurchaseReceipt, QStringLiteral("DBGrid1_CaigouUpdate"), {});
    c.headerColumns << QStringLiteral("SonghuoDate");
    c.caption = QStringLiteral("采购特权修改");
    c.enterRemark = QStringLiteral("进入采购特权修改");
    c.readOnly = true;
    c.steps = StepSave;  // no "审核" here
    // The columns are this configuration's own copy, so the new title of the notes column doesn't
    // reach the other purchase forms.
    c.columns = FamilyLineColumns();
    for (LineColumn& column : c.columns)
        if (column.field == QLatin1String("Notes"))
            column.title = QStringLiteral("说明（此列可修改）");
    // The exception to readOnly: correction() reads the typed values back under this same field
    // name.
    c.editableLineFields = {QStringLiteral("Notes")};
    return c;
}

TFrmCaigouUpdate::TFrmCaigouUpdate(QWidget* parent)
    : TFrmDocumentCheck<TFrmCaigouIn>({QStringLiteral("采购单号 → "), QStringLiteral("该单号不存在！"),
                                       QStringLiteral("PickPurchaseDocument"), QStringLiteral("-1")},
                                      entryConfig(), &EditPurchaseReceiptLine, 1, parent)
{
    setObjectName(QStringLiteral("FrmCaigouUpdate"));
    BtnUpdateSave = addAction("BtnUpdateSave", QStringLiteral("修改保存"));
    connect(BtnUpdateSave, &QPushButton::clicked, this, &TFrmCaigouUpdate::UpdateSaveClick);
}

// any receipt or return of that number
SqlCondition TFrmCaigouUpdate::listCondition() const
{
    // The flags are not tested, so printed and approved documents are found as well.
    return {QStringLiteral(" where a.InOutType in (%1, %2) and a.InOutNo = ?")
                .arg(int(sdPurchaseReceipt))
                .arg(int(sdPurchaseReturn)),
            {lookupNumber()}};
}

void TFrmCaigouUpdate::layoutApplied()
{
    // The base goes first because it applies the read-only state; run later, it could lock again
    // what is opened below.
    TFrmDocumentCheck<TFrmCaigouIn>::layoutApplied();
    // With no document shown, everything listed below is disabled.
    const bool shown = currentKey() > 0;
    for (QWidget* w : QList<QWidget*>{CmbSellMan, BtnSellMan, CmbClient, BtnClient, CmbDepart, BtnDepart, EdtUserName,
                                      EdtUserTele, Pickup->tick, EdtNote})
        w->setEnabled(shown);
    // Date and address need the tick as well as a document, so they stay out of the loop.
    Pickup->date->setEnabled(shown && Pickup->tick->isChecked());
    EdtUserAddress->setEnabled(shown && Pickup->tick->isChecked());
}

PurchaseCorrection TFrmCaigouUpdate::correction() const
{
    PurchaseCorrection c;
    c.key = currentKey();
    // The version is that of the record on show and travels with the key to the save.
    c.version = shownRecord(c.key).version;
    c.clientId = ComboSelectedID(CmbClient);
    // A negative answer from the combo becomes 0, no department. The client is passed on as it
    // comes, without such a floor.
    c.departId = std::max(0, ComboSelectedID(CmbDepart));
    c.sellMan = ComboSelectedCode(CmbSellMan);
    c.userName = EdtUserName->text().trimmed();
    c.userTele = EdtUserTele->text().trimmed();
    c.note = EdtNote->text().trimmed();
    c.pickup = Pickup->tick->isChecked();
    // Date and address are taken even when the tick is off; c.pickup carries the tick beside them.
    c.pickupDate = Pickup->date->text();
    c.pickupAddress = EdtUserAddress->text().trimmed();
    // A note belongs to its line by position, so empty notes are added too; skipping one would
    // shift those after it.
    for (const QVariant& note : typedLineValues(QStringLiteral("Notes")))
        c.lineNotes << note.toString().trimmed();
    return c;
}

namespace {
constexpr int PrivilegedEditRight = 601300;  // 特权修改
} // namespace

QList<int> TFrmCaigouUpdate::rightsAsked() const
{
    // Adds to the base's rights instead of replacing them, so the entry's own are still asked for.
    return TFrmDocumentCheck<TFrmCaigouIn>::rightsAsked() << PrivilegedEditRight;
}

void TFrmCaigouUpdate::UpdateSaveClick()
{
    // Ends the editing of an open cell first, as its text would otherwise be missing from the
    // notes collected. If that fails, nothing is saved.
    if (!finishLineEditing())
        return;
    // The correction is built inside the callback, so it holds the controls as they stand when
    // runSave calls it. The pairs link a field name to the control it belongs to.
    runSave(
        PrivilegedEditRight, [this] { return PurchasePrivilegedEdit::save(DM_data->db(), correction(), DM_data->LoginUserID); },
        {{QStringLiteral("SellMan"), CmbSellMan}, {QStringLiteral("ClientID"), CmbClient}},
        QStringLiteral("特权修改成功!"));
}

void ShowPurchasePrivilegedEdit(int key, int mode, int modal)
{
    Q_UNUSED(mode);
    Q_UNUSED(modal);  // always modal over the caller
    ShowCheckFormModally<TFrmCaigouUpdate>(key);
}
