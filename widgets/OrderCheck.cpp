/*
 * A form that looks up one printed, unapproved order by number and lets the user approve or reject
 * it. The spec supplies the captions, order kind and log texts; the base form loads and shows the
 * order. Both buttons follow one path: take the current key, test that the order is still open,
 * hand the shown record to a fresh OrdersRecord, then report the outcome. The form closes only
 * after success, so a refusal or failure leaves it as it stands.
 */
#include "widgets/OrderCheck.h"

#include "core/Common.h"
#include "core/DocumentLines.h"
#include "core/DataModule.h"
#include "widgets/ColumnLimits.h"
#include "widgets/GridModel.h"
#include "widgets/ModuleForm.h"

#include <QPlainTextEdit>

namespace {
const QString Title = QStringLiteral("系统提示");

// Used for both the entry remark and logModule, so the two name the same module.
QString sessionModuleOf(const OrderCheckSpec& spec)
{
    return spec.sessionModule.isEmpty() ? spec.caption : spec.sessionModule;
}
} // namespace

// Runs while the base class is being constructed, before m_spec is set, so it must work from
// `spec` alone.
DocumentEntryConfig TFrmOrderCheck::checkConfig(const OrderCheckSpec& spec)
{
    DocumentEntryConfig c = orderConfig(OrderDocTraitsOf(spec.kind), spec.layoutKey);
    c.caption = spec.caption;
    c.enterRemark = QStringLiteral("进入") + sessionModuleOf(spec);
    c.steps = 0;  // its own buttons only
    c.readOnly = true;
    // The one exception to readOnly: line notes are typed here and sent along with a rejection.
    c.editableLineFields = {QStringLiteral("Notes")};
    return c;
}

TFrmOrderCheck::TFrmOrderCheck(const OrderCheckSpec& spec, const OrderHeaderPickers& pickers, QWidget* parent)
    : TFrmDocumentCheck<TFrmOrderEntry>({spec.numberLabel, QStringLiteral("该单号不存在或已经审核！"), spec.pickerKey,
                                         QStringLiteral("1")},
                                        spec.kind, checkConfig(spec), pickers, parent),
      m_spec(spec)
{
    setObjectName(spec.objectName);
    BtnReject = addAction("BtnReject", QStringLiteral("拒审"));
    BtnApprove = addAction("BtnApprove", QStringLiteral("审核"));
    RejectNote = new QPlainTextEdit(PanelHeader);
    RejectNote->setObjectName(QStringLiteral("RejectNote"));
    RejectNote->setMaximumHeight(60);
    LimitToColumn(RejectNote, config().headerTable, QStringLiteral("ReslutNote"));
    addHeaderField(5, 0, QStringLiteral("拒审意见"), RejectNote, 4);
    connect(BtnApprove, &QPushButton::clicked, this, &TFrmOrderCheck::BtnApproveClick);
    connect(BtnReject, &QPushButton::clicked, this, &TFrmOrderCheck::BtnRejectClick);
}

// printed and not approved, by the number looked up
SqlCondition TFrmOrderCheck::listPredicate() const
{
    // Masking both bits and comparing with printed alone demands printed set and checked clear,
    // whatever the other flags are. The bound values follow the order of the question marks: kind,
    // then number.
    return {QStringLiteral(" where a.InOutFlags & %1 = %2 and a.InOutType = ? and a.InOutNo = ?")
                .arg(ofPrinted | ofChecked)
                .arg(int(ofPrinted)),
            {int(traits().kind), lookupNumber()}};
}

// The session's module name; the log rows of approve and reject carry m_spec.logModule instead.
QString TFrmOrderCheck::logModule() const
{
    return sessionModuleOf(m_spec);
}

OrdersRecord TFrmOrderCheck::record() const
{
    return OrdersRecord(DM_data->db(), traits().kind, DM_data->LoginUserID);
}

QList<std::pair<int, QString>> TFrmOrderCheck::typedLineNotes() const
{
    QList<std::pair<int, QString>> notes;
    const QList<QVariant> typed = typedLineValues(QStringLiteral("Notes"));
    // Relies on typed values and lines(0) having the same order, as the index alone pairs a note
    // with its line's MXRecNum. Empty notes are included.
    for (int line = 0; line < typed.size(); ++line)
        notes.append({lines(0).at(line).extra.value(QStringLiteral("MXRecNum")).toInt(), typed.at(line).toString()});
    return notes;
}

bool TFrmOrderCheck::stillOpen(int key)
{
    // the record re-reads the flags under lock as it writes; this is the
    // test before anything else is asked
    if (record().stateText(key) != QStringLiteral("单据已审核"))
        return true;
    // The user is told here, so callers just return on false.
    Tell(MsgPurpose::Refusal, QStringLiteral("该单已审核，不需再操作!"), Title);
    return false;
}

void TFrmOrderCheck::BtnApproveClick()
{
    const int key = currentKey();
    // A key of 0 or less ends the click silently, before the record is asked anything.
    if (key <= 0 || !stillOpen(key))
        return;
    // the log row goes with the approval's transaction
    const StepOutcome out = record().approve(shownRecord(key), {m_spec.logModule, m_spec.approvedLogText});
    if (!out.done()) {
        // A refusal brings its own words from the record; any other unfinished outcome gets the
        // fixed text.
        if (out.status == StepOutcome::Refused)
            Tell(MsgPurpose::Refusal, out.message, Title);
        else
            Tell(MsgPurpose::Failure, QStringLiteral("审核出错！"), Title);
        return;
    }
    Tell(MsgPurpose::Success, QStringLiteral("审核成功!"), Title);
    requestClose();
}

void TFrmOrderCheck::BtnRejectClick()
{
    const int key = currentKey();
    if (key <= 0 || !stillOpen(key))
        return;
    // Must come before typedLineNotes is read, so that a note still open in its cell is finished
    // first; if either check fails, nothing is written.
    if (!finishLineEditing() || !CheckBoxLengths(this))
        return;
    const StepOutcome out =
        record().reject(shownRecord(key), RejectNote->toPlainText(), typedLineNotes(), {m_spec.logModule, m_spec.rejectedLogText});
    if (!out.done()) {
        const bool refused = out.status == StepOutcome::Refused;
        Tell(refused ? MsgPurpose::Refusal : MsgPurpose::Failure, refused ? out.message : QStringLiteral("拒核出错！"),
             Title);
        // When the refusal names the rejection note, the cursor goes to that box for the user to
        // correct it.
        if (refused && out.field == QStringLiteral("ReslutNote"))
            RejectNote->setFocus();
        return;
    }
    Tell(MsgPurpose::Success, QStringLiteral("拒核成功!"), Title);
    requestClose();
}
