#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
QPointer<QWidget> g_main;
QPointer<QWidget> g_caller;

// The window of the form the user is in, if one is up.
QWidget* shownWindow(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

// Centres a window when it is first shown: its layout has sized it by then.
class CentreOnFirstShow final : public QObject
{
public:
    CentreOnFirstShow(QWidget* window, QWidget* over) : QObject(window), m_over(over) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            CentreOn(static_cast<QWidget*>(watched), m_over);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_over;
};
} // namespace

void SetMainWindow(QWidget* window)
{
    g_main = window;
}

QWidget* MainWindow()
{
    return g_main.data();
}

void CentreOn(QWidget* window, const QWidget* over)
{
    QRect area;
    if (over && over->isVisible())
        area = over->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void PlaceOverOwner(QWidget* form, QWidget* owner, bool modal)
{
    // Without an owner a form opens over the form the user is in, modal or
    // not: owned by the main window, a form opened from a form would hand
    // the front to the main window when it closes, and the form it came
    // from would sink behind it.  (A modal form blocks its owner, so the
    // owner outlives it.)
    if (!owner)
        owner = shownWindow(g_caller);
    if (!owner && modal)
        owner = QApplication::activeModalWidget();
    if (!owner)
        owner = shownWindow(QApplication::activeWindow());
    if (!owner || owner == form)
        owner = MainWindow();
    form->setParent(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (modal)
        form->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    CentreOn(form, owner);
    if (!form->isVisible())
        form->installEventFilter(new CentreOnFirstShow(form, owner));
}

OpenedFrom::OpenedFrom(QWidget* caller) : m_outer(g_caller)
{
    if (caller)
        g_caller = caller;
}

OpenedFrom::~OpenedFrom()
{
    g_caller = m_outer;
}
