#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Starting the desktop's own tools: a calculator, a text editor, a document
// in its viewer.  Linux desktops differ, so each tool is the first installed
// of a list of common programs.
class DesktopLauncher
{
public:
    virtual ~DesktopLauncher() = default;
    // The full path of an installed program, or an empty text.
    virtual QString findProgram(const QString& name) = 0;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // Opens a file or address with the desktop's chosen program.
    virtual bool openUrl(const QUrl& url) = 0;

    static DesktopLauncher& current();
    // Tests put a recorder here; nullptr restores the real one.
    static void replace(DesktopLauncher* launcher);
};

namespace DesktopTools {
QStringList calculatorPrograms();
QStringList textEditorPrograms();

// Starts the first installed calculator; false when there is none.
bool startCalculator();
// Starts the first installed text editor on nothing, or, failing that, lets
// the desktop open a new empty text file; false when nothing could start.
bool startTextEditor();
// Opens a document (the help file) with the desktop's program for it.
bool openDocument(const QString& path);
// Shows a file in the desktop's file manager: the file selected where an
// installed file manager can select it, else its folder opened.
QStringList fileManagerPrograms();
bool showInFolder(const QString& path);
} // namespace DesktopTools
