#pragma once

#include <QPointer>

class QWidget;

// The program's main window, which dialogs and modal forms belong to and open
// over.  The shell registers it while it lives; nullptr when there is none.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

// Makes form a window of its own over owner: a child window that opens
// centred on it at the size its layout gives it, never at the screen's
// corner.  modal makes it block its owner until closed.  Without an owner it
// belongs to the form it is opened from: the caller of the opening under way
// (OpenedFrom), else the modal form on top, else the active window, else the
// main window.
void PlaceOverOwner(QWidget* form, QWidget* owner, bool modal);

// While it lives, a form placed without an owner belongs to caller's window
// (the opener registry names the widget a target is opened from).  A null
// caller leaves the outer one in force.
class OpenedFrom
{
public:
    explicit OpenedFrom(QWidget* caller);
    ~OpenedFrom();
    OpenedFrom(const OpenedFrom&) = delete;
    OpenedFrom& operator=(const OpenedFrom&) = delete;

private:
    QPointer<QWidget> m_outer;
};
// Moves a window so that its centre meets the centre of over.
void CentreOn(QWidget* window, const QWidget* over);
