#pragma once

class QWidget;

// The program's main window, which dialogs and modal forms belong to and open
// over.  The shell registers it while it lives; nullptr when there is none.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

// Makes form a window of its own over owner (when none is given, for a
// modal form the modal form on top, else the main window): a child window that opens centred on it at the size its layout
// gives it, never at the screen's corner.  modal makes it block its owner
// until closed.
void PlaceOverOwner(QWidget* form, QWidget* owner, bool modal);
// Moves a window so that its centre meets the centre of over.
void CentreOn(QWidget* window, const QWidget* over);
