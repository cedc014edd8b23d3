#pragma once

#include "core/DocumentLine.h"

#include <QString>
#include <QVariant>
#include <optional>

// Figures on screen: every grid cell, status bar and footer shows a number
// from its exact decimal value, never through a binary double.  A value
// arrives as the server's numeric text (the grids read numeric columns at
// high precision), a double (double precision columns, an edited cell), a
// whole number or a Decimal4.

// The exact decimal text of a value: numeric text as it stands, a double by
// its shortest text that reads back the same ("7500.075", never
// "7500.0749999…"), a whole number, a Decimal4's four places.  Empty for a
// null value and for infinity or NaN.
QString DecimalText(const QVariant& value);

// A number shown at `places` decimals, rounded half away from zero on its
// exact decimal value: 7500.0750 → "7500.08", -0.0050 → "-0.01".  With
// places < 0 as many decimals as it has, up to 15 significant digits, and no
// trailing zeros ("12.5").  Empty for a null value; a text that is no number
// is returned as it stands.
QString FormatDecimal(const QVariant& value, int places);

// A value at four places (numeric(18,4)), rounded half away from zero;
// nothing for a null value, no number, or one numeric(18,4) cannot hold.
std::optional<Decimal4> DecimalOf(const QVariant& value);

// Orders two numbers by their exact values (-1, 0, 1); a null or a text that
// is no number orders before every number.
int CompareDecimal(const QVariant& a, const QVariant& b);

// An amount in a box whose text a save reads back: two places, or four
// when the third or fourth is not 0 ("300.00", "88.8888"), so that a record
// saved untouched keeps its figure to the last place.  The variant's is
// empty for a null value and for one that is no number.
QString MoneyBoxText(Decimal4 amount);
QString MoneyBoxText(const QVariant& value);

// part × 100 / whole at `places` decimals (0 to 4), rounded half away from
// zero on the exact quotient: a margin rate.  Empty when whole is 0 or
// either is invalid.
QString FormatPercent(Decimal4 part, Decimal4 whole, int places);
