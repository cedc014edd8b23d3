/*
 * Routes messages, notes and the bell to one current sink held in a process-wide pointer, with a
 * second pointer for the sink to fall back on. The helpers choose title, icon and buttons and end
 * in ShowMessage, whose result is the sink's answer. Both pointers only borrow: nothing here
 * deletes a sink, so an installed one must live until it is replaced.
 */
#include "core/Messages.h"

#include <QGuiApplication>
#include <QTextStream>

namespace {

// Without a screen nobody can answer: the message goes to the standard error
// and the answer is the one that changes nothing.
class ConsoleSink final : public MessageSink
{
public:
    int show(const QString& text, const QString& title, MsgIcon, MsgButtons buttons) override
    {
        QTextStream(stderr) << title << ": " << text << Qt::endl;
        switch (buttons) {
        case MsgButtons::Ok: return IDOK;
        case MsgButtons::OkCancel: return IDCANCEL;
        case MsgButtons::YesNo: return IDNO;
        case MsgButtons::YesNoCancel: return IDCANCEL;
        }
        return IDCANCEL;
    }
};

ConsoleSink g_console;
MessageSink* g_default = &g_console;
MessageSink* g_sink = &g_console;

} // namespace

void setMessageSink(MessageSink* sink)
{
    g_sink = sink ? sink : g_default;
}

void setDefaultMessageSink(MessageSink* sink)
{
    // Compared before g_default changes. A current sink that was following the default moves on to
    // the new one, while a different one put in by setMessageSink stays in place.
    const bool wasDefault = g_sink == g_default;
    g_default = sink ? sink : &g_console;
    if (wasDefault)
        g_sink = g_default;
}

MessageSink* messageSink()
{
    return g_sink;
}

int ShowMessage(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    return g_sink->show(text, title, icon, buttons);
}

MsgKind MessageKind(MsgPurpose purpose)
{
    switch (purpose) {
    case MsgPurpose::Success: return {MsgIcon::Information, MsgButtons::Ok};
    case MsgPurpose::Refusal: return {MsgIcon::Warning, MsgButtons::Ok};
    case MsgPurpose::Failure: return {MsgIcon::Error, MsgButtons::Ok};
    case MsgPurpose::Question: return {MsgIcon::Question, MsgButtons::YesNo};
    }
    return {MsgIcon::Information, MsgButtons::Ok};
}

QString MessageTitle(MsgPurpose purpose)
{
    switch (purpose) {
    case MsgPurpose::Failure: return QStringLiteral("错误");
    case MsgPurpose::Question: return QStringLiteral("询问");
    // Success and Refusal share the general title after the switch.
    case MsgPurpose::Success:
    case MsgPurpose::Refusal: break;
    }
    return QStringLiteral("系统提示");
}

int Tell(MsgPurpose purpose, const QString& text, const QString& title)
{
    const MsgKind kind = MessageKind(purpose);
    return ShowMessage(text, title.isEmpty() ? MessageTitle(purpose) : title, kind.icon, kind.buttons);
}

int ShowInfo(const QString& text)
{
    // Does not go through Tell, because its title differs from the one MessageTitle gives for
    // Success.
    return ShowMessage(text, QStringLiteral("提示"), MsgIcon::Information);
}

int AskYesNo(const QString& text)
{
    return ShowMessage(text, QStringLiteral("询问"), MsgIcon::Question, MsgButtons::YesNo);
}

int ShowError(const QString& text, const QString& title)
{
    return Tell(MsgPurpose::Failure, text, title);
}

int ShowWarning(const QString& text, const QString& title)
{
    return Tell(MsgPurpose::Refusal, text, title);
}

void ResetCursor()
{
    // Override cursors belong to a GUI application; with a plain core application, or none, the
    // cast gives null.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // Override cursors form a stack, so a single restore would only uncover the one set before it.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void Beep()
{
    g_sink->beep();
}

void MessageSink::note(const QString& text)
{
    QTextStream(stderr) << text << Qt::endl;
}

void ShowNote(const QString& text)
{
    g_sink->note(text);
}
