#pragma once

#include <QString>

// The one message service of the program.  Every message goes through the
// current sink.  The engine's own default writes to the standard error and
// answers with the cautious button (No, Cancel); the program installs the
// message boxes (widgets/MessageBoxes.h) at start, tests put a recorder in
// their place.

enum class MsgIcon { NoIcon, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };

// Button results, as the callers compare them.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual int show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) = 0;
    // Sounds the bell; silent unless the sink has a screen.
    virtual void beep() {}
    // A passing note beside the box at hand that nobody answers (what a box
    // left out of a paste); the engine's default writes it to the standard
    // error.
    virtual void note(const QString& text);
};

// Replaces the sink; nullptr restores the default one.
void setMessageSink(MessageSink* sink);
// The sink that nullptr restores; nullptr makes it the engine's own again.
void setDefaultMessageSink(MessageSink* sink);
MessageSink* messageSink();

int ShowMessage(const QString& text, const QString& title, MsgIcon icon,
                MsgButtons buttons = MsgButtons::Ok);

// What a message is for, where no form prescribes its box.  One rule gives
// every purpose its icon and buttons, so that the program's own messages of
// one purpose look alike:
//   Success   information, OK
//   Refusal   warning, OK (a refused step, a missing or wrong field)
//   Failure   error, OK (something went wrong: nothing was done)
//   Question  question, Yes and No (only where the user chooses)
enum class MsgPurpose { Success, Refusal, Failure, Question };
struct MsgKind
{
    MsgIcon icon;
    MsgButtons buttons;
    friend bool operator==(const MsgKind&, const MsgKind&) = default;
};
MsgKind MessageKind(MsgPurpose purpose);
// The title a box of the purpose carries when its caller names none.
QString MessageTitle(MsgPurpose purpose);
// Shows the text as its purpose says; an empty title is the purpose's own.
int Tell(MsgPurpose purpose, const QString& text, const QString& title = {});
// "提示", information icon, OK.
int ShowInfo(const QString& text);
// "询问", question icon, Yes and No; IDYES or IDNO.
int AskYesNo(const QString& text);
// A failure: Tell(Failure), titled "错误" unless told otherwise.
int ShowError(const QString& text, const QString& title = QStringLiteral("错误"));
// A refusal of what the user asked for or typed: Tell(Refusal).
int ShowWarning(const QString& text, const QString& title = {});

// The screen cursor becomes the default arrow again.
void ResetCursor();
// Sounds the bell (a bad digit pair in a scrambled text).
void Beep();
// A passing note to the user (MessageSink::note).
void ShowNote(const QString& text);
