#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "core/Messages.h"

class QMessageBox;
class QWidget;

// Makes message boxes the default sink of the message service
// (core/Messages.h).  Called once at start by the program.
void InstallMessageBoxes();

// The box the sink shows: titled as MessageBoxTitle says, no minimise or
// maximise button, owned by and centred over the window a MessageBoxOwner
// names, else the active one, else the main window.  Tests look at it
// without showing it.
// The title the caller gave stays as given ("提示", "系统提示", "连接" …); a
// box given none carries its kind's own (core/Messages.h, MessageTitle).
QString MessageBoxTitle(const QString& title, MsgIcon icon);
std::unique_ptr<QMessageBox> CreateMessageBox(const QString& text, const QString& title, MsgIcon icon,
                                              MsgButtons buttons);

// While it lives, the boxes shown belong to window's window: a form telling
// something as it opens, before the window system has handed it the front,
// owns the box, so that closing the box gives the front to the form and not
// to the window that was in front.  A hidden window owns none.
class MessageBoxOwner
{
public:
    explicit MessageBoxOwner(QWidget* window);
    ~MessageBoxOwner();
    MessageBoxOwner(const MessageBoxOwner&) = delete;
    MessageBoxOwner& operator=(const MessageBoxOwner&) = delete;

private:
    QPointer<QWidget> m_outer;
};

// Qt's own texts (standard buttons, file and print dialogs) in Chinese, from
// the translations installed with Qt.  Returns whether they were found.
bool InstallQtTranslations();
