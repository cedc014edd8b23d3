#include "core/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class MessageBoxSink final : public MessageSink
{
public:
    int show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::NoIcon: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default: return IDOK;
        }
    }
};

MessageBoxSink g_boxes;
MessageSink* g_sink = &g_boxes;

} // namespace

void setMessageSink(MessageSink* sink)
{
    g_sink = sink ? sink : &g_boxes;
}

MessageSink* messageSink()
{
    return g_sink;
}

int ShowMessage(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    return g_sink->show(text, title, icon, buttons);
}

int ShowInfo(const QString& text)
{
    return ShowMessage(text, QStringLiteral("提示"), MsgIcon::Information);
}

int AskYesNo(const QString& text)
{
    return ShowMessage(text, QStringLiteral("询问"), MsgIcon::Question, MsgButtons::YesNo);
}

int ShowError(const QString& text, const QString& title)
{
    return ShowMessage(text, title, MsgIcon::Error);
}

int ShowWarning(const QString& text, const QString& title)
{
    return ShowMessage(text, title, MsgIcon::Warning);
}

void ResetCursor()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void Beep()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}
