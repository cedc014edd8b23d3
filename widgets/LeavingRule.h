#pragma once

#include <functional>

class QLineEdit;
class QWidget;

// The leaving rule of an input: what ends its edit as the focus leaves it (a
// look-up that fills other boxes, a normalising, a refusal with words).  It
// answers false when it refused: its words shown, the input kept to mend.
// An act that reads its window (a save, 保存并新增, a close answered 是,
// 查询) may come from a control that takes no focus, or while a question
// holds it, so the input was never left: the act ends the edit first
// (EndEditInProgress, through ResolveTypedBoxes), as leaving would end it.
// An Enter-only handler is no leaving rule and is never run so.
using LeavingRule = std::function<bool()>;

// Gives `input` its leaving rule (another call replaces it).  The input's
// own exit (its focus-out or editingFinished) runs it through LeaveInput.
void SetLeavingRule(QWidget* input, LeavingRule rule);

// A line edit's rule that never refuses, run at its editingFinished (left,
// or Enter) through LeaveInput, and wherever an act ends its edit.
void SetEditingFinishedRule(QLineEdit* box, std::function<void()> rule);

// The input's exit: runs its rule, unless an act already ended its edit and
// nothing was typed since (so a word is not said twice).  True without a rule.
bool LeaveInput(QWidget* input);

// Ends the edit in progress inside the form or dialog that holds `area`:
// the input holding its window's focus (kept while another window, a
// question, is active) runs its leaving rule, the nearest holder from the
// focus up: a box's own, a grid's posting of its open cell editor.  A typed
// combo box holds no such rule: ResolveTypedBoxes runs its ResolveTypedCombo
// once, with its verdict.  False when the rule refused.
bool EndEditInProgress(const QWidget* area);
