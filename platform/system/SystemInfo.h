#pragma once

#include <QDateTime>
#include <QString>

// The program's own date and time formats.  They stand in for the system
// locale settings the program once changed: nothing on the machine is touched,
// every date the program shows, parses or sends to the database uses these.
namespace ProcessFormats {
inline constexpr char ShortDate[] = "yyyy-MM-dd";
inline constexpr char LongDate[] = "yyyy'年'M'月'd'日'";
inline constexpr char Time[] = "H:mm:ss";
inline constexpr char DateTime[] = "yyyy-MM-dd hh:mm:ss";
inline constexpr char DateSeparator = '-';
inline constexpr char TimeSeparator = ':';

// Makes the process use these formats and the C number conventions
// (decimal point "."), whatever the user's locale says.
void apply();
} // namespace ProcessFormats

// The workstation's name; "Windows" when it cannot be obtained (the value
// stored terminal admissions were made with).
QString computerName();

// Sets the machine's clock.  Desktop users on Linux normally may not do so;
// the result says whether it worked and why not.
class ClockSetter
{
public:
    virtual ~ClockSetter() = default;
    // Sets the system clock to the given moment (UTC).  On failure returns
    // false and fills errorText.
    virtual bool setSystemTimeUtc(const QDateTime& utc, QString* errorText) = 0;

    static ClockSetter& current();
    // Tests put a recorder here; nullptr restores the real one.
    static void replace(ClockSetter* setter);
};
