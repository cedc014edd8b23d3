#pragma once

#include <QMainWindow>

#include <array>

class MarqueeLabel;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenuBar;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class TBtnImage;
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
    QScrollArea* ScrollNav = nullptr;      // navigation column, scrolling when low
    QWidget* PanelNav = nullptr;           // its buttons
    QStackedWidget* PageMain = nullptr;    // module pages; page 0 the dashboard
    QWidget* PanelRight = nullptr;         // shortcut buttons and quick reports
    QWidget* PanelQuick = nullptr;         // quick-report panel
    QWidget* PanelShow0 = nullptr;         // the dashboard's group boxes
    std::array<QLabel*, 24> Tishi{};       // the reminder counters, rows 1-24
    std::array<QToolButton*, 24> Chakan{}; // their [查看] links

    QLabel* PaneClock = nullptr;
    QLabel* ke = nullptr;                  // the operator pane
    QLabel* RSComeTel = nullptr;           // Bcode of the settings row
    MarqueeLabel* RzMarqueeStatus1 = nullptr;  // the announcement

    QTimer* Timer2 = nullptr;              // announcement
    QTimer* TimerTishi = nullptr;          // dashboard fill
    QTimer* TimerClose = nullptr;          // deferred tab close
    QTimer* TimerYijian = nullptr;         // feedback

    QAction* ActHideNav = nullptr;         // 隐藏导航, a check item

    // The shell (core/MainShell.cpp): top-bar slots 1-8, help and exit with
    // their captions; navigation buttons and page-button panels by page;
    // the quick-report buttons.
    std::array<TBtnImage*, 10> BtnTop{};
    std::array<QLabel*, 10> LabTop{};
    std::array<TBtnImage*, 12> NavButtons{};
    std::array<QWidget*, 12> PagePanels{};
    std::array<QToolButton*, 8> TBPr{};
    int TopButtonStep = 70;                // horizontal step of the top buttons
    int TopCaptionStep = 70;               // and of their captions

public slots:
    void FormShow();
    void TimerTimer();
    void TimerTishiTimer();
    // Fills the 24 reminder counters with one statement (needs 920000).
    void RefreshDashboard();
    // [查看] of a row: its right held and its form registered.
    void UpdateDashboardLinks();
    void TimerCloseTimer();
    void TimerYijianTimer();
    void RzPageControl1Close();
    // The change handler of every skinned form's combo boxes: the incremental search.
    void MainComListChange(QComboBox* sender);
    // Hides the top bar, or shows it again.
    void HideNavigation();
    // Asks the exit question; Yes ends the program.
    void ExitSystem();

    // Menus, buttons and pages by the operator's rights; once, at show.
    void ApplyShellRights();
    // Centres the page panels; at show and on every resize.
    void LayoutModulePages();
    // The quick-report buttons of the selected page; marks its navigation button.
    void BuildQuickToolbar();
    void SelectFirstModulePage();
    // Marks the top button whose form is the work area's page shown.
    void MarkCurrentTopButton();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QString exitQuestion();
    QWidget* buildTopBar();
    QWidget* buildHomeSheet();
    QWidget* buildStatusBar();
    void buildDashboard(QWidget* page);  // shell/Dashboard.cpp
    void updateClock();
    void buildShell();
    void PlaceTopButton(QWidget* button, QWidget* next, QWidget* caption, int code, QWidget* nextCaption);
    void PlaceNavButton(QWidget* button, QWidget* next, int code, int code2);

    bool m_shown = false;
    bool m_exitConfirmed = false;
    bool m_announcementErrorLogged = false;
    std::array<QString, 8> m_quickItems;   // menu paths of TBPr1..8
    std::array<int, 8> m_quickCodes{};     // and their codes
};

// The main window of the running program, or nullptr.
extern TFrmMain* FrmMain;
