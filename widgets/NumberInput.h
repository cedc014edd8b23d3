#pragma once

#include <QString>

class QLineEdit;

// What a number edit takes.  Every key is judged by the text the edit would
// hold after it (a selection is replaced, the rest stays where it is), so a
// pre-filled, selected figure can be typed over; keys that type nothing
// (backspace, delete, the arrows) always pass.
struct NumberInput
{
    bool minus = false;  // "-" may stand first
    bool point = false;  // one "." may be typed
    // With a point and places >= 0: the point never stands first and at most
    // this many characters follow it (or as many as `before` had: a stored
    // figure keeps its places while its other digits are changed).
    int places = -1;

    static NumberInput digits() { return {}; }
    static NumberInput decimals() { return {false, true}; }
    static NumberInput signedDecimals() { return {true, true}; }
    static NumberInput price(int places) { return {true, true, places}; }

    // The one test of every number edit: whether an edit holding `before`
    // may come to hold `after`.
    bool accepts(const QString& after, const QString& before = {}) const;
    // Whether `text` holds only characters the edit takes.
    bool charactersOnly(const QString& text) const;
};

// The text an edit would hold after `typed` is typed into it at its caret.
QString TextAfterTyping(const QLineEdit* edit, const QString& typed);

// Makes `edit` take only what `input` accepts: typed keys, pasted and
// input-method text.  Once per edit.
void SetNumberInput(QLineEdit* edit, const NumberInput& input);
