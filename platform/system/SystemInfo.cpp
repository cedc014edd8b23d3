/*
 * Sets the process-wide number locale, finds the host name with a fixed text to fall back on, and
 * sets the machine's clock through a ClockSetter that replace() can exchange.
 */
#include "platform/system/SystemInfo.h"

#include <QLocale>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <ctime>

void ProcessFormats::apply()
{
    // Only QLocale objects created after this call take the new default.
    QLocale::setDefault(QLocale::c());
}

QString computerName()
{
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QStringLiteral("Windows") : name;
}

namespace {

class SystemClockSetter final : public ClockSetter
{
public:
    bool setSystemTimeUtc(const QDateTime& utc, QString* errorText) override
    {
        timespec ts{};
        const qint64 ms = utc.toMSecsSinceEpoch();
        // The moment is split into whole seconds and the rest in nanoseconds: 1500 ms becomes 1 s
        // and 500000000 ns.
        ts.tv_sec = static_cast<time_t>(ms / 1000);
        ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
        if (clock_settime(CLOCK_REALTIME, &ts) == 0)
            return true;
        if (errorText)
            *errorText = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
};

SystemClockSetter g_systemClock;
ClockSetter* g_clock = &g_systemClock;

} // namespace

ClockSetter& ClockSetter::current()
{
    return *g_clock;
}

void ClockSetter::replace(ClockSetter* setter)
{
    g_clock = setter ? setter : &g_systemClock;
}
