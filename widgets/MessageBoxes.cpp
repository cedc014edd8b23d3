#include "widgets/MessageBoxes.h"

#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QToolTip>
#include <QTranslator>

namespace {

class MessageBoxSink final : public MessageSink
{
public:
    int show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override
    {
        const std::unique_ptr<QMessageBox> box = CreateMessageBox(text, title, icon, buttons);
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
        if (!box) {
            MessageSink::note(text);
            return;
        }
        QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), text, box, QRect(), 5000);
    }
};

} // namespace

QString MessageBoxTitle(const QString& title, MsgIcon icon)
{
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
    QWidget* owner = QApplication::activeWindow();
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
    return box;
}

void InstallMessageBoxes()
{
    static MessageBoxSink boxes;
    setDefaultMessageSink(&boxes);
}

bool InstallQtTranslations()
{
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
