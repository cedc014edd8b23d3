/*
 * Finds windows by difference: a visible top-level widget that is neither in the snapshot m_before
 * nor in the set m_met counts as new. Opening a target or clicking goes through polling, whose
 * timer calls look while the action still runs, so a window is reached even when the action is
 * blocked in that window's modal loop. look takes windows from nextNew and passes each to
 * visitAndEnd. A second timer, m_closer, closes windows that no visit holds; m_visiting and
 * m_awaiting tell it when to keep off.
 */
#include "tests/support/WindowWalker.h"

#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>

// The snapshot is taken here as well, so that a look before the first walkTarget ignores the
// windows already up. The closer is only prepared; it runs once closeOthersWhileVisiting starts
// it.
WindowWalker::WindowWalker(MessageRecorder& messages)
    : m_messages(messages),
      m_ending([this](QWidget* window) { endAnsweringNo(window); }),
      m_before(QApplication::topLevelWidgets())
{
    m_closer.setInterval(10);
    QObject::connect(&m_closer, &QTimer::timeout, &m_closer, [this] { closeOthers(); });
}

QStringList WindowWalker::targets()
{
    static const QStringList passedBy{QStringLiteral("SyncClock"),  QStringLiteral("HideNavigation"),
                                      QStringLiteral("ExitSystem"), QStringLiteral("Calculator"),
                                      QStringLiteral("Notepad"),    QStringLiteral("ResetAllGridLayouts")};
    QStringList keys = Openers::keys();
    keys.removeIf([](const QString& key) { return passedBy.contains(key); });
    return keys;
}

void WindowWalker::endWith(Ending ending)
{
    m_ending = std::move(ending);
}

void WindowWalker::closeOthersWhileVisiting()
{
    m_closer.start();
}

void WindowWalker::walkTarget(const QString& key, const Visit& visit)
{
    m_before = QApplication::topLevelWidgets();
    m_met.clear();
    polling(visit, [&key] {
        Openers::open(key, {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
        QCoreApplication::processEvents();
    });
    // Catches a window that stayed up without blocking and became visible after the last tick of
    // the poll.
    look(visit);
    // what is still up (a window that would not close, or shown again)
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!m_before.contains(w) && w->isVisible())
            w->close();
    // Deferred deletions otherwise wait for an event loop to take them up, and the closed windows
    // would still be listed when the next target takes its snapshot.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WindowWalker::look(const Visit& visit)
{
    while (QWidget* window = nextNew())
        visitAndEnd(window, visit);
}

void WindowWalker::clickLooking(QAbstractButton* button, const Visit& visit)
{
    awaiting(visit, [button] { button->click(); });
}

void WindowWalker::mouseClickLooking(QAbstractButton* button, const Visit& visit)
{
    awaiting(visit, [button] { FormDriver::mouseClick(button); });
}

void WindowWalker::triggerLooking(QAction* action, const Visit& visit)
{
    awaiting(visit, [action] { action->trigger(); });
}

void WindowWalker::awaiting(const Visit& visit, const std::function<void()>& act)
{
    // Clicks nest, since a visit may click again, so the former value is put back. That also ends
    // the waiting when the click opened no window at all.
    const bool outer = m_awaiting;
    m_awaiting = true;
    polling(visit, [&act] {
        act();
        QCoreApplication::processEvents();
    });
    m_awaiting = outer;
}

void WindowWalker::visitOwn(QWidget* window, const Visit& visit)
{
    m_before = QApplication::topLevelWidgets();
    m_visiting << window;
    visit(window);
    m_visiting.removeLast();
}

void WindowWalker::saveUntilPassed(QWidget* window, int presses, const std::function<bool()>& press,
                                   const std::function<bool(const Asked&)>& fill)
{
    // A press may close and delete the window, so it is watched through a QPointer.
    const QPointer<QWidget> alive = window;
    for (int pressed = 0; pressed < presses && alive && alive->isVisible(); ++pressed) {
        // The count before the press is the index of the first message the press raises.
        const qsizetype told = m_messages.messages().size();
        if (!press())
            return;
        // closed, or saved without a word
        if (!alive || !alive->isVisible() || m_messages.messages().size() == told)
            return;
        Asked asked;
        asked.message = m_messages.messages().at(told).text;
        asked.focus = QApplication::focusWidget();
        if (!asked.focus || asked.focus->window() != window)
            return;
        asked.list = qobject_cast<QComboBox*>(asked.focus);
        if (!asked.list && asked.focus->parentWidget())
            asked.list = qobject_cast<QComboBox*>(asked.focus->parentWidget());
        if (!fill(asked))
            return;
    }
}

void WindowWalker::endAnsweringNo(QWidget* window)
{
    // The answer has to be queued first, because the question comes up inside close.
    m_messages.answerNext(IDNO);  // "数据已修改，是否保存？"
    close(window);
}

void WindowWalker::close(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

QAbstractButton* WindowWalker::addButton(QWidget* window)
{
    if (!qobject_cast<ModuleForm*>(window))
        return nullptr;
    auto* add = window->findChild<QAbstractButton*>(QStringLiteral("BtnAdd"));
    return add && add->isVisibleTo(window) && add->isEnabled() ? add : nullptr;
}

QWidget* WindowWalker::nextNew()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !m_before.contains(w) && !m_met.contains(w)) {
            // Marked before the visit: a poll started inside the visit calls nextNew too and would
            // hand out the same window again.
            m_met.insert(w);
            // a window made later at the same address is another one
            QObject::connect(w, &QObject::destroyed, &m_closer, [this, w] { m_met.remove(w); });
            return w;
        }
    return nullptr;
}

void WindowWalker::visitAndEnd(QWidget* window, const Visit& visit)
{
    m_awaiting = false;  // a click's window has come
    const QPointer<QWidget> alive = window;
    m_visiting << window;
    if (visit)
        visit(window);
    // Taken off before the ending, so that with an outermost window the closer rests and leaves a
    // question asked on closing alone.
    m_visiting.removeLast();
    if (alive)
        m_ending(alive);
}

void WindowWalker::closeOthers()
{
    if (m_visiting.isEmpty() || m_awaiting)
        return;
    // not only new ones: a menu shown again is closed again
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !m_before.contains(w) && !m_visiting.contains(w))
            close(w);
}

void WindowWalker::polling(const Visit& visit, const std::function<void()>& action)
{
    // The timer lives only for this call, which is why its slot may hold `visit` by reference.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [this, &visit] { look(visit); });
    poll.start();
    action();
    poll.stop();
}
