#pragma once

#include <QMainWindow>

class QLabel;

// The main window.  For now it carries the title and the operator pane; the
// work area, navigation and menus take their places here.
class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);

    QLabel* ke = nullptr;  // the operator pane
};
