#pragma once

#include <QString>
#include <memory>

#include "core/Messages.h"

class QMessageBox;
class QWidget;

// Makes message boxes the default sink of the message service
// (core/Messages.h).  Called once at start by the program.
void InstallMessageBoxes();

// The box the sink shows: titled as MessageBoxTitle says, no minimise or
// maximise button, centred over the main window (or the active one).  Tests
// look at it without showing it.
// The title the caller gave stays as given ("提示", "系统提示", "连接" …); a
// box given none carries its kind's own (core/Messages.h, MessageTitle).
QString MessageBoxTitle(const QString& title, MsgIcon icon);
std::unique_ptr<QMessageBox> CreateMessageBox(const QString& text, const QString& title, MsgIcon icon,
                                              MsgButtons buttons);

// Qt's own texts (standard buttons, file and print dialogs) in Chinese, from
// the translations installed with Qt.  Returns whether they were found.
bool InstallQtTranslations();
