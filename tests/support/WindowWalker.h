#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class MessageRecorder;
class QAbstractButton;
class QAction;
class QComboBox;
class QWidget;

// Walks the windows the menu targets open, as a person meets them: a target
// is opened, each window it opens (a modal one while it runs) is handed to
// the test's visit and then ended, and whatever is left up is closed before
// the next target.  The test keeps what it does inside a window and what it
// checks.
//
// A modal window runs an event loop of its own, and a timer whose slot is
// running is not called again, so each level of windows has a poll of its
// own: the target's (walkTarget) and each click's that may open more
// (clickLooking).
class WindowWalker
{
public:
    // What the test does in a window met; the walk ends the window after.
    using Visit = std::function<void(QWidget*)>;
    using Ending = std::function<void(QWidget*)>;

    explicit WindowWalker(MessageRecorder& messages);

    // Every menu target, in the registry's order, but those that open no
    // window of their own or leave the program.
    static QStringList targets();

    // How a window met is ended when the visit left it there (endAnsweringNo
    // unless told otherwise).
    void endWith(Ending ending);
    // While a window is visited, every other window that opens (a picker, a
    // menu, a print choice, a file dialog) is closed, except while a click
    // waits for the window it opens (clickLooking).
    void closeOthersWhileVisiting();

    // Opens the target (four arguments of "0"), hands each window it opens
    // to `visit` (look), then closes what is left up and deletes what was
    // closed, so that the next target meets none of it.
    void walkTarget(const QString& key, const Visit& visit);
    // Each window up that was not when the target opened and was not met
    // yet, one by one: handed to `visit` (none: ended unvisited), then ended.
    void look(const Visit& visit);
    // Clicks `button` and runs the events it posted, handing the windows
    // that open meanwhile to `visit` (look).  No look follows: a window that
    // opens late is met by the caller's next look.
    void clickLooking(QAbstractButton* button, const Visit& visit);
    // The same with a real mouse click (a push button takes the focus by
    // it, a tool button does not).
    void mouseClickLooking(QAbstractButton* button, const Visit& visit);
    // The same for a menu's action, triggered.
    void triggerLooking(QAction* action, const Visit& visit);
    // Between targets, hands a window the test shows and closes itself (a
    // form made directly, not through a target) to `visit`; it is not
    // ended.  Other windows that open meanwhile are closed as while visiting.
    void visitOwn(QWidget* window, const Visit& visit);

    // What a refused save asks for: the control it put the focus on, the
    // list box that control is or belongs to (an editable one's line edit
    // takes the focus), and the refusal's text.
    struct Asked
    {
        QWidget* focus = nullptr;
        QComboBox* list = nullptr;
        QString message;
    };
    // Presses a window's save until it passes, at most `presses` times:
    // `press` presses it (false when there is none to press).  A press that
    // leaves the window up with a message is a refusal; `fill` is handed
    // what it asks for when the focus is in the window, and answers whether
    // it filled it (false: the walk cannot give it, the saving stops).
    void saveUntilPassed(QWidget* window, int presses, const std::function<bool()>& press,
                         const std::function<bool(const Asked&)>& fill);

    // The usual ending: an answer No for "数据已修改，是否保存？", then closed.
    // A window that asks nothing leaves the answer to the next message.
    void endAnsweringNo(QWidget* window);
    // A dialog rejected, another window closed.
    static void close(QWidget* window);
    // A list form's 新增 (BtnAdd) when it shows one enabled, else null.
    static QAbstractButton* addButton(QWidget* window);

private:
    QWidget* nextNew();
    void visitAndEnd(QWidget* window, const Visit& visit);
    void closeOthers();
    // Runs `action` with a poll of its own handing new windows to `visit`.
    void polling(const Visit& visit, const std::function<void()>& action);
    // Does `act` and polls as a click that waits for the window it opens.
    void awaiting(const Visit& visit, const std::function<void()>& act);

    MessageRecorder& m_messages;
    Ending m_ending;
    QList<QWidget*> m_before;    // up when the target (or own window) opened
    QSet<QWidget*> m_met;        // handed to a visit or ended, this target
    QList<QWidget*> m_visiting;  // the windows in a visit, outermost first
    bool m_awaiting = false;     // a click waits for the window it opens
    QTimer m_closer;
};
