#pragma once

#include <QApplication>
#include <QList>
#include <QProgressDialog>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <functional>

// An export's progress dialog seen from a zero-interval timer, as the
// window's own events see it: what the dialog showed each time the event
// loop turned while it was up, and 取消 pressed (its button clicked) at the
// first turn `stopAt` picks.  No clock decides anything: the turns are the
// window's events running between the export's slices.
class ExportWatch
{
public:
    struct Turn
    {
        int value;
        QString label;
    };

    explicit ExportWatch(std::function<bool(const Turn&)> stopAt = {}) : m_stopAt(std::move(stopAt))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
        m_timer.start(0);
    }

    // The turns while the dialog was up.
    QList<Turn> turns;
    bool stopped = false;

    // The dialog's values at the turns, in order.
    QList<int> values() const
    {
        QList<int> seen;
        for (const Turn& t : turns)
            seen << t.value;
        return seen;
    }

private:
    static QProgressDialog* dialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()
                && d->objectName() == QLatin1String("ExportProgress"))
                return d;
        return nullptr;
    }

    void turn()
    {
        QProgressDialog* d = dialog();
        if (!d)
            return;
        turns << Turn{d->value(), d->labelText()};
        if (!stopped && m_stopAt && m_stopAt(turns.last())) {
            stopped = true;
            d->findChild<QPushButton*>()->click();
        }
    }

    std::function<bool(const Turn&)> m_stopAt;
    QTimer m_timer;
};
