#pragma once

#include <QMainWindow>

class MarqueeLabel;
class QAction;
class QFrame;
class QLabel;
class QMenuBar;
class QStackedWidget;
class QTimer;
class WorkArea;

// The main window: menu bar, top bar, the tabbed work area with its home
// sheet, the status panes and four timers.  The menu, the navigation column,
// the module pages and the dashboard fill the places left for them here.
class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The fixed start of the application title.
    static QString TitlePrefix();

    QMenuBar* MainMenu1 = nullptr;
    QFrame* RzPanel1 = nullptr;            // top bar
    QFrame* RzPanel15 = nullptr;           // spacer below the top bar
    WorkArea* RzPageControl1 = nullptr;    // the work area
    QWidget* TabSheet1 = nullptr;          // the home sheet
    QWidget* PanelNav = nullptr;           // navigation column
    QStackedWidget* PageMain = nullptr;    // module pages; page 0 the dashboard
    QWidget* PanelRight = nullptr;         // shortcut buttons and quick reports
    QWidget* PanelQuick = nullptr;         // quick-report panel

    QLabel* PaneClock = nullptr;
    QLabel* ke = nullptr;                  // the operator pane
    QLabel* RSComeTel = nullptr;           // Bcode of the settings row
    MarqueeLabel* RzMarqueeStatus1 = nullptr;  // the announcement

    QTimer* Timer2 = nullptr;              // announcement
    QTimer* TimerTishi = nullptr;          // dashboard fill
    QTimer* TimerClose = nullptr;          // deferred tab close
    QTimer* TimerYijian = nullptr;         // feedback

    QAction* ActHideNav = nullptr;         // 隐藏导航, a check item

public slots:
    void FormShow();
    void TimerTimer();
    void TimerTishiTimer();
    void TimerCloseTimer();
    void TimerYijianTimer();
    void RzPageControl1Close();
    // Hides the top bar, or shows it again.
    void HideNavigation();
    // Asks the exit question; Yes ends the program.
    void ExitSystem();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildHomeSheet();
    QWidget* buildStatusBar();
    void updateClock();

    bool m_shown = false;
    bool m_exitConfirmed = false;
    bool m_announcementErrorLogged = false;
};

// The main window of the running program, or nullptr.
extern TFrmMain* FrmMain;
