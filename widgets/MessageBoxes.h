#pragma once

#include <QString>
#include <memory>

#include "core/Messages.h"

class QMessageBox;
class QWidget;

// Makes message boxes the default sink of the message service
// (core/Messages.h).  Called once at start by the program.
void InstallMessageBoxes();

// The box the sink shows: titled exactly as given, no minimise or maximise
// button, centred over the main window (or the active one).  Tests look at it
// without showing it.
std::unique_ptr<QMessageBox> CreateMessageBox(const QString& text, const QString& title, MsgIcon icon,
                                              MsgButtons buttons);

// Qt's own texts (standard buttons, file and print dialogs) in Chinese, from
// the translations installed with Qt.  Returns whether they were found.
bool InstallQtTranslations();
