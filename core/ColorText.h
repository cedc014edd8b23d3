#pragma once

#include <QColor>
#include <QString>

// Colour texts of the settings file: "$" + eight hexadecimal digits (the
// Windows colour value "$00BBGGRR", blue in the highest byte) or a colour name
// such as "clWhite" or "clBtnShadow".
// Returns an invalid QColor when the text is neither.
QColor ColorFromText(const QString& text);
// The "$00BBGGRR" form of a colour, as the settings form writes it.
QString ColorToText(const QColor& color);
// The text the settings form stores: the name of a standard or system colour
// whose value the colour has ("clWhite", "clBtnShadow"), else "$00BBGGRR".
// Reads back to the same colour.
QString ColorSettingText(const QColor& color);
