/*
 * Takes one approved, still open production order through its completion and, where a cost
 * accountant is chosen, its costing. The base dialog looks the order up under the conditions set
 * in completionSpec; orderLoaded then fills in the approver and resets both dates to the server's
 * time. Each change of a cost part recomputes the total, which is never typed. ActionClick
 * collects the boxes into one CompletionEntry and leaves the decision to OrderCompletion: a
 * refusal keeps the dialog open with its entries, a success offers the printed slip and closes.
 */
#include "production/CompletionForm.h"
#include "production/StepPrint.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "widgets/ScopedCombo.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// State and refusal text belong together: the look-up asks for ApprovedOpen, and notFound names
// the ways to miss it (no such order, not approved, already completed). Change one and the other
// must follow.
OrderBoundSpec completionSpec()
{
    OrderBoundSpec s;
    s.objectName = QStringLiteral("FrmMadeEndChengben");
    s.caption = QStringLiteral("完工及成本");
    s.state = OrderStepState::ApprovedOpen;
    s.pickerMode = 3;
    s.notFound = QStringLiteral("该单号不存在或未审核或已完工！");
    s.partnersOfBothKinds = true;
    s.actionCaption = QStringLiteral("完工保存");
    return s;
}

QDateTimeEdit* dateBox(QWidget* parent, const char* name)
{
    auto* d = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    d->setCalendarPopup(true);
    return d;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TFrmMadeEndChengben::TFrmMadeEndChengben(QWidget* parent) : TFrmOrderBoundDialog(completionSpec(), parent)
{
    auto* panel = new FieldGridPanel(QStringLiteral("PanelCompletion"), this);
    const auto place = [panel](const QString& label, QWidget* control) { panel->add(label, control); };
    place(QStringLiteral("完工日期"), SuccEndDate = dateBox(panel, "SuccEndDate"));
    place(QStringLiteral("完工人员"), personCell(panel, CMBSuccEndMan, "CMBSuccEndMan", 6));
    place(QStringLiteral("损坏数量"), SHLV = edit(panel, "SHLV"));
    place(QStringLiteral("完工说明"), SuccEndNote = orderEdit(panel, "SuccEndNote"));
    place(QStringLiteral("核算日期"), CBHSDate = dateBox(panel, "CBHSDate"));
    place(QStringLiteral("成本核算员"), personCell(panel, CMBCBHSMan, "CMBCBHSMan", 2));
    const QStringList labels = CompletionCostLabels();
    // Labels, column names and CostParts share the index 0 to 5, so box i carries column i's name
    // as its object name and ActionClick can hand its text over under the same index.
    for (int i = 0; i < 6; ++i) {
        CostParts[size_t(i)] = edit(panel, CompletionCostColumns()[size_t(i)]);
        place(labels.at(i), CostParts[size_t(i)]);
        // CBMoneys is created after this loop, so no part may be given a text before then:
        // showTotal would write to a box that is not there yet.
        connect(CostParts[size_t(i)], &QLineEdit::textChanged, this, &TFrmMadeEndChengben::showTotal);
    }
    place(QStringLiteral("总成本额"), CBMoneys = edit(panel, "CBMoneys"));
    CBMoneys->setReadOnly(true);
    place(QStringLiteral("成本说明"), CBNote = orderEdit(panel, "CBNote"));
    panel->finish();
    setLowerPart(panel);
    LblChecker = addStatusPane("LblChecker");
    LblChecker->setText(QStringLiteral("审核："));
    // Nothing has been typed yet, so no change signal has run; this call gives the total box its
    // first value.
    showTotal();
}

void TFrmMadeEndChengben::showEvent(QShowEvent* event)
{
    // The flag is set before the look-ups, so they run once per dialog. A failed one is logged and
    // leaves the dialog usable, and showing it again neither refills the lists nor drops a choice.
    if (!m_filled) {
        m_filled = true;
        try {
            FillPersonCombo(CMBSuccEndMan, 6);  // production workers
            FillPersonCombo(CMBCBHSMan, 2);     // cost accountants
        } catch (const QueryError& e) {
            LogIgnoredError(e.error(), QStringLiteral("TFrmMadeEndChengben.show"), caption());
        }
        // Filling may leave a first entry selected; with -1 nobody is recorded unless the operator
        // picks a name.
        CMBSuccEndMan->setCurrentIndex(-1);
        CMBCBHSMan->setCurrentIndex(-1);
    }
    TFrmOrderBoundDialog::showEvent(event);
}

// Adds up the six texts as they stand, so parts of 1.5, 2, 0, 0, 0 and 0.25 show 3.75. The slip
// prints this two-place text.
void TFrmMadeEndChengben::showTotal()
{
    std::array<QString, 6> parts;
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i] = CostParts[i]->text();
    CBMoneys->setText(CompletionTotalCost(parts).toString(2));
}

void TFrmMadeEndChengben::orderLoaded()
{
    const QString checker = order().value(QStringLiteral("CheckMan")).toString().trimmed();
    LblChecker->setText(QStringLiteral("审核：") + (checker.isEmpty() ? QString() : GetPersonName(checker)));
    // Replaces the workstation's time set by dateBox, so a wrong local clock does not reach the
    // stored dates.
    const QDateTime now = GetServerDateTime();
    SuccEndDate->setDateTime(now);
    CBHSDate->setDateTime(now);
}

void TFrmMadeEndChengben::ActionClick()
{
    if (orderKey() <= 0)
        return;
    CompletionEntry e;
    e.orderKey = orderKey();
    e.endDate = SuccEndDate->dateTime();
    e.endMan = ComboSelectedCode(CMBSuccEndMan);
    e.damaged = SHLV->text();
    e.endNote = SuccEndNote->text();
    e.costDate = CBHSDate->dateTime();
    e.costMan = ComboSelectedCode(CMBCBHSMan);
    for (size_t i = 0; i < e.costParts.size(); ++i)
        e.costParts[i] = CostParts[i]->text();
    e.costNote = CBNote->text();
    const StepOutcome out = OrderCompletion(DM_data->db(), DM_data->LoginUserID).complete(e);
    if (!out.done()) {
        // Only a failed save is logged; a refusal is an ordinary answer and is just shown.
        if (out.status == StepOutcome::Failed)
            LogIgnoredError(out.error, QStringLiteral("TFrmMadeEndChengben.save"), out.message);
        ShowMessage(out.message, OrderStepTitle, MsgIcon::Information);
        if (out.field == QStringLiteral("SuccEndMan"))
            CMBSuccEndMan->setFocus();
        return;
    }
    // The completion is already stored at this point: answering no skips the slip and undoes
    // nothing.
    if (ShowMessage(QStringLiteral("生产完工处理成功，是否打印完工单？"), OrderStepTitle, MsgIcon::Question, MsgButtons::YesNo)
        == IDYES) {
        // The slip gets the names shown in the combos, where the entry carried their codes, and
        // the dates without their time.
        QVariantMap values{{QStringLiteral("SuccEndDate"), e.endDate.date()},
                           {QStringLiteral("SuccEndMan"), CMBSuccEndMan->currentText().trimmed()},
                           {QStringLiteral("SHLV"), e.damaged},
                           {QStringLiteral("SuccEndNote"), e.endNote},
                           {QStringLiteral("CBHSDate"), e.costDate.date()},
                           {QStringLiteral("CBHSMan"), CMBCBHSMan->currentText().trimmed()},
                           {QStringLiteral("CBMoneys"), CBMoneys->text()},
                           {QStringLiteral("CBNote"), e.costNote},
                           {QStringLiteral("ZDName"), DM_data->LoginUserName}};
        for (size_t i = 0; i < e.costParts.size(); ++i)
            values.insert(QString::fromLatin1(CompletionCostColumns()[i]), e.costParts[i]);
        printStep(OrderStepTemplates::Completion, values);
    }
    requestClose();
}

void ShowCompletionCost(int orderKey)
{
    TFrmOrderBoundDialog::showFor(new TFrmMadeEndChengben, orderKey);
}
