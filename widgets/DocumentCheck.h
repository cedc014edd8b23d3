#pragma once

#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DocumentEntry.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlRecord>
#include <functional>
#include <utility>

// A toolbar's look-up by document number: the label, the number edit, its
// "..." and "查询".  The "..." opens a picker opener (with its fixed mode)
// that writes the chosen number into the focused number edit, and is
// disabled while that opener is not registered; "查询", Enter and a picked
// number run `lookUp`.
struct NumberLookupBar
{
    NumberLookupBar(QWidget* parent, const QString& labelText, const QString& pickerKey, const QString& pickerMode,
                    std::function<void()> lookUp);
    QList<QWidget*> widgets() const { return {label, number, picker, query}; }

    QLabel* label;
    QLineEdit* number;
    QPushButton* picker;
    QPushButton* query;
};

// What a member of the document check family states besides its entry
// form: the toolbar's label, the "not found" message naming the state its
// look-up requires, and the kind's picker (an opener that writes the chosen
// number into the focused number edit, with its fixed mode).
struct DocumentCheckSpec
{
    QString numberLabel;  // "销售单号 → "
    QString notFound;     // "该单号不存在或已经审核！"
    QString pickerKey;    // "PickSalesDocument"; its "..." is disabled while it is not registered
    QString pickerMode;   // "1"
};

// The document check family: a single-document form that finds one
// existing document by its number and applies the member's action to it.
// It is the member's entry form in its read-only mode
// (`DocumentEntryConfig::readOnly`): the same header and line grid with the
// status panes, nothing editable, and a toolbar of the label, the number
// `InOutNoCode` with its picker, "查询", the action buttons and "退出".
// The look-up is the entry form's list statement (state predicate, scopes,
// own-documents rule), whose condition the member gives with the number
// (`lookupNumber`).  A document is shown by key through the entry
// routine's `setDocumentKey`, whatever its kind.  The actions are the
// entry form's steps (the approval through "审核", re-reading the flags in
// the service's transaction), or the member's own buttons (`addAction`).
template <class Entry>
class TFrmDocumentCheck : public Entry
{
public:
    template <class... Args>
    explicit TFrmDocumentCheck(DocumentCheckSpec spec, Args&&... args)
        : Entry(std::forward<Args>(args)...), m_spec(std::move(spec))
    {
        const NumberLookupBar bar(this, m_spec.numberLabel, m_spec.pickerKey, m_spec.pickerMode,
                                  [this] { BtnQueryClick(); });
        LblInOutNoCode = bar.label;
        InOutNoCode = bar.number;
        BtnInOutNoCode = bar.picker;
        BtnQuery = bar.query;
        for (QWidget* w : bar.widgets())
            this->addToolbarWidget(w, this->BtnCheck);
    }

    // "查询" or Enter: the document of the number the look-up finds, else
    // the member's "not found" message; a look-up that failed has said why
    // (the list's reading: a lost connection), the number staying in its box.
    void BtnQueryClick()
    {
        const QString number = InOutNoCode->text().trimmed();
        if (number.isEmpty())
            return;
        m_number = number;
        this->setDocumentKey(0);
        this->readList();
        if (this->currentKey() <= 0 && !this->listFailure())
            Tell(MsgPurpose::Refusal, m_spec.notFound, QStringLiteral("系统提示"));
    }

    QLabel* LblInOutNoCode;
    QLineEdit* InOutNoCode;
    QPushButton* BtnInOutNoCode;
    QPushButton* BtnQuery;

protected:
    // The number the last look-up asked for (trimmed).
    QString lookupNumber() const { return m_number; }

    // A button of the member's own action, before "退出"; enabled while a
    // document is shown.
    QPushButton* addAction(const char* name, const QString& text)
    {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(false);
        this->addToolbarWidget(b);
        m_actions << b;
        return b;
    }

    // The member's own save of the shown document: its right tested first
    // when it has one (the form may be opened without its caller's test:
    // "没有修改权限,不能操作！"), then `save`; a refusal shows its text and
    // focuses the field it names, a failure its message; success says
    // `doneText` (empty: the outcome's message) and closes the form.
    void runSave(int right, const std::function<StepOutcome()>& save, const QMap<QString, QWidget*>& fields,
                           const QString& doneText)
    {
        const QString title = QStringLiteral("系统提示");
        if (this->currentKey() <= 0)
            return;
        if (right > 0 && !HasRight(right)) {
            Tell(MsgPurpose::Refusal, QStringLiteral("没有修改权限,不能操作！"), title);
            return;
        }
        // the member's button takes no focus: each typed box is resolved as
        // leaving it would
        if (!ResolveTypedBoxes(this->PanelHeader) || !CheckBoxLengths(this))
            return;
        const StepOutcome out = save();
        if (out.status == StepOutcome::Refused) {
            Tell(MsgPurpose::Refusal, out.message, title);
            if (QWidget* field = fields.value(out.field))
                field->setFocus();
            return;
        }
        if (!out.done()) {
            LogIgnoredError(out.error, this->metaObject()->className(), out.message);
            Tell(MsgPurpose::Failure, out.message, title);
            return;
        }
        Tell(MsgPurpose::Success, doneText.isEmpty() ? out.message : doneText, title);
        this->requestClose();
    }

    void showHeader(const QSqlRecord* row) override
    {
        Entry::showHeader(row);
        if (row)
            InOutNoCode->setText(row->value(QStringLiteral("InOutNo")).toString().trimmed());
        for (QPushButton* b : m_actions)
            b->setEnabled(row != nullptr);
    }
    // The document of the entry routine's key, whatever its kind.
    SqlCondition oneDocumentStatement() const override
    {
        return {this->documentSelect() + QStringLiteral(" where a.InOutRecnum = ?"), {this->documentKey()}};
    }

private:
    DocumentCheckSpec m_spec;
    QString m_number;
    QList<QPushButton*> m_actions;
};

// The entry routine of a check form: the document (key) on a new form,
// modally over the caller; no tab of the work area is touched.
template <class Form>
void ShowCheckFormModally(int key)
{
    auto* form = new Form;
    form->setDocumentKey(std::max(0, key));
    ModalHost::exec(form, nullptr);
}
