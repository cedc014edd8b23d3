/*
 * Turns the program's messages into Qt dialogs. InstallMessageBoxes registers one sink object; a
 * message shown through it is built by CreateMessageBox, run modally, and its button mapped back
 * to an ID code such as IDYES. The parent window comes from g_owner, which MessageBoxOwner objects
 * set and restore in nested fashion. Long texts are first wrapped by width and then, if still too
 * tall for the screen, moved into a scroll area. InstallQtTranslations separately loads Qt's own
 * Chinese texts.
 */
#include "widgets/MessageBoxes.h"

#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QTranslator>

namespace {

// The QPointer becomes null by itself when the window is destroyed, so CreateMessageBox then falls
// back to the active window instead of using a dangling pointer.
QPointer<QWidget> g_owner;

class MessageBoxSink final : public MessageSink
{
public:
    int show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override
    {
        const std::unique_ptr<QMessageBox> box = CreateMessageBox(text, title, icon, buttons);
        // The result of exec() is a standard button. Anything other than Yes, No or Cancel comes
        // back as IDOK, which covers the box with the single OK button however it is closed.
        switch (box->exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default: return IDOK;
        }
    }

    void beep() override { QApplication::beep(); }

    // A bubble under the box that has the focus (a dialog covers the main
    // window's status line), gone after a few seconds.
    void note(const QString& text) override
    {
        QWidget* box = QApplication::focusWidget();
        // Without a focused widget there is no place to anchor the bubble, so the base class
        // handles the note.
        if (!box) {
            MessageSink::note(text);
            return;
        }
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), text, box, QRect(), 5000);
    }
};

// A text taller than the screen leaves room for scrolls inside the box, so
// that its buttons stay on the screen.  Done last: the box lays itself out
// anew when its icon changes.
void scrollWhenTall(QMessageBox& box)
{
    // This is the object name Qt gives the text label inside a message box. If the label or the
    // grid layout cannot be found, the box is left as Qt laid it out.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen)
        return;
    // the title bar, the margins and the buttons
    constexpr int chrome = 240;
    // With 1040 pixels available the text may take 800; on a very low screen it still gets 200.
    const int room = qMax(200, screen->availableGeometry().height() - chrome);
    const int width = qMax(label->minimumWidth(), label->sizeHint().width());
    const int height = label->wordWrap() ? label->heightForWidth(width) : label->sizeHint().height();
    const int at = grid->indexOf(label);
    if (height <= room || at < 0)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    // The label leaves the grid before the scroll area takes it over, and the scroll area then
    // goes into the same cell with the same span, so icon and buttons keep their places.
    grid->removeWidget(label);
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("qt_msgbox_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(label);
    // The scroll bar's width is added because horizontal scrolling is off: without it the bar
    // would cover the ends of the lines.
    scroll->setMinimumSize(width + scroll->verticalScrollBar()->sizeHint().width(), room);
    grid->addWidget(scroll, row, column, rows, columns);
}

} // namespace

QString MessageBoxTitle(const QString& title, MsgIcon icon)
{
    // A title of blanks only counts as none, but any other title is returned untrimmed.
    if (!title.trimmed().isEmpty())
        return title;
    switch (icon) {
    case MsgIcon::Question: return MessageTitle(MsgPurpose::Question);
    case MsgIcon::Error: return MessageTitle(MsgPurpose::Failure);
    case MsgIcon::Warning: return MessageTitle(MsgPurpose::Refusal);
    case MsgIcon::NoIcon:
    case MsgIcon::Information: break;
    }
    return MessageTitle(MsgPurpose::Success);
}

std::unique_ptr<QMessageBox> CreateMessageBox(const QString& text, const QString& title, MsgIcon icon,
                                              MsgButtons buttons)
{
    QWidget* owner = g_owner && g_owner->isVisible() ? g_owner->window() : QApplication::activeWindow();
    if (!owner)
        owner = MainWindow();
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box->setWindowTitle(MessageBoxTitle(title, icon));
    box->setText(text);
    // Wide enough that the window manager shows the title whole, and the
    // text as the skin's font draws it (measured once polished; a text
    // wider than the cap wraps).
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->ensurePolished();
        const QFontMetrics metrics = label->fontMetrics();
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        constexpr int widestUnwrapped = 480;
        label->setWordWrap(widest > widestUnwrapped);
        // The title gets 120 extra pixels and the text 8. A text 300 wide under a title 60 wide
        // gives max(180, 308) = 308; a text 900 wide wraps and gives at least 480.
        label->setMinimumWidth(
            qMax(metrics.horizontalAdvance(box->windowTitle()) + 120, qMin(widest + 8, widestUnwrapped)));
    }
    switch (icon) {
    case MsgIcon::NoIcon: box->setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    scrollWhenTall(*box);
    return box;
}

// Keeping the previous owner lets these objects nest: each destructor puts back what was set
// before, so they must end in the reverse order of their creation.
MessageBoxOwner::MessageBoxOwner(QWidget* window) : m_outer(g_owner)
{
    g_owner = window;
}

MessageBoxOwner::~MessageBoxOwner()
{
    g_owner = m_outer;
}

void InstallMessageBoxes()
{
    // Static, because the message service is handed its address and the sink must outlive this
    // call.
    static MessageBoxSink boxes;
    setDefaultMessageSink(&boxes);
}

bool InstallQtTranslations()
{
    // Set only after a successful load, so a repeated call installs nothing twice, while a call
    // after a failure tries again.
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* t = new QTranslator(qApp);
    // The program speaks Chinese whatever the desktop's language.
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}
