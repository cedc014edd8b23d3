#include "widgets/LeavingRule.h"

#include "widgets/ModuleForm.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace {

// Holds an input's rule and whether an act ended its edit since it was last
// changed.
class LeavingRuleHolder : public QObject
{
public:
    explicit LeavingRuleHolder(QWidget* input) : QObject(input)
    {
        input->installEventFilter(this);
        if (auto* edit = qobject_cast<QLineEdit*>(input))
            connect(edit, &QLineEdit::textChanged, this, [this] { ended = false; });
        if (auto* combo = qobject_cast<QComboBox*>(input))
            connect(combo, &QComboBox::currentIndexChanged, this, [this] { ended = false; });
    }

    LeavingRule rule;
    bool ended = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)
            ended = false;
        return QObject::eventFilter(watched, event);
    }
};

LeavingRuleHolder* holderOf(const QWidget* input)
{
    // the holder has no meta-object of its own, so it is told by its type
    for (QObject* child : input->children())
        if (auto* holder = dynamic_cast<LeavingRuleHolder*>(child))
            return holder;
    return nullptr;
}

// The form or dialog an act belongs to: the nearest ModuleForm, else the window.
const QWidget* formOf(const QWidget* area)
{
    for (const QWidget* w = area; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<const ModuleForm*>(w))
            return w;
    return area;
}

} // namespace

void SetLeavingRule(QWidget* input, LeavingRule rule)
{
    LeavingRuleHolder* holder = holderOf(input);
    if (!holder)
        holder = new LeavingRuleHolder(input);
    holder->rule = std::move(rule);
    holder->ended = false;
}

void SetEditingFinishedRule(QLineEdit* box, std::function<void()> rule)
{
    SetLeavingRule(box, [rule = std::move(rule)] {
        rule();
        return true;
    });
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] { LeaveInput(box); });
}

bool LeaveInput(QWidget* input)
{
    LeavingRuleHolder* holder = holderOf(input);
    if (!holder || !holder->rule)
        return true;
    if (std::exchange(holder->ended, false))
        return true;
    return holder->rule();
}

bool EndEditInProgress(const QWidget* area)
{
    const QWidget* form = formOf(area);
    QWidget* focus = area->window()->focusWidget();
    if (!focus || (focus != form && !form->isAncestorOf(focus)))
        return true;
    for (QWidget* w = focus; w && w != form; w = w->parentWidget()) {
        LeavingRuleHolder* holder = holderOf(w);
        if (!holder || !holder->rule) {
            // a date or number spin box takes its typed text as leaving does
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
                spin->interpretText();
                return true;
            }
            continue;
        }
        if (!w->isEnabled() || holder->ended)
            return true;
        const QPointer<QWidget> alive = w;
        const bool passed = holder->rule();
        if (passed && alive)
            holder->ended = true;
        return passed;
    }
    return true;
}
