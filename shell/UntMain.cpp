#include "shell/UntMain.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "platform/system/SystemInfo.h"
#include "shell/Announcement.h"
#include "shell/MainShell.h"
#include "shell/WorkArea.h"
#include "widgets/AppImages.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/MarqueeLabel.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QSqlError>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

TFrmMain* FrmMain = nullptr;

namespace {
constexpr int AnnouncementFirstInterval = 10'000;
constexpr int AnnouncementInterval = 300'000;

QLabel* imageLabel(const QString& image, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setPixmap(AppImage(image));
    label->setFixedSize(label->pixmap().size());
    return label;
}

QLabel* pane(const QString& objectName, int width, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

// The incremental search follows what the user types into a combo box: an
// edit of its line (keys, a paste, an input method's commit).  Not the text
// the program sets, nor a pick from the drop-down: the search would move a
// stored or chosen item to a later one whose name contains it.
void SearchTypedText(QComboBox* combo)
{
    static const char* const wired = "velmoraSearchesTyping";
    QLineEdit* edit = combo->lineEdit();
    if (!edit || edit->property(wired).toBool())
        return;
    edit->setProperty(wired, true);
    QObject::connect(edit, &QLineEdit::textEdited, combo, [combo] {
        if (FrmMain)
            FrmMain->MainComListChange(combo);
    });
}

// A combo box made editable after its form was skinned gets its line edit
// then; typing reaches the combo box first (the line edit's focus proxy).
class TypingWatch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildPolished:
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
            SearchTypedText(static_cast<QComboBox*>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};

void SearchOnTyping(QComboBox* combo)
{
    static const char* const watched = "velmoraSkinComboWired";
    if (!combo->property(watched).toBool()) {
        combo->setProperty(watched, true);
        combo->installEventFilter(new TypingWatch(combo));
    }
    SearchTypedText(combo);
}

QTimer* timer(const QString& objectName, int interval, QObject* parent)
{
    auto* t = new QTimer(parent);
    t->setObjectName(objectName);
    t->setInterval(interval);
    return t;
}
} // namespace

QString TFrmMain::TitlePrefix()
{
    return QStringLiteral("Velmora雕塑行业管理系统软件2020.1 ");
}

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent)
{
    FrmMain = this;
    setObjectName(QStringLiteral("FrmMain"));
    // No application display name is ever set: Qt would append it to every
    // window title, and each window carries its own title alone.
    setWindowTitle(TitlePrefix().trimmed());
    SetMainWindow(this);
    QFont f = font();
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPointSize(9);
    setFont(f);
    resize(1005, 630);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setMinimumHeight(20);
    MainMenu1->setCornerWidget(imageLabel(QStringLiteral("decor_menu.png"),
                                          QStringLiteral("ImageMenuRight"), MainMenu1));
    setMenuBar(MainMenu1);

    auto* centre = new QWidget(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    RzPanel15 = new QFrame(centre);
    RzPanel15->setObjectName(QStringLiteral("RzPanel15"));
    RzPanel15->setFixedHeight(10);
    column->addWidget(RzPanel15);
    RzPageControl1 = new WorkArea(centre);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->setHomeSheet(buildHomeSheet(), QStringLiteral("首页导航"));
    column->addWidget(RzPageControl1, 1);
    setCentralWidget(centre);

    ActHideNav = new QAction(QStringLiteral("隐藏导航"), this);
    ActHideNav->setObjectName(QStringLiteral("ActHideNav"));
    ActHideNav->setCheckable(true);
    connect(ActHideNav, &QAction::triggered, this, &TFrmMain::HideNavigation);

    Timer2 = timer(QStringLiteral("Timer2"), AnnouncementFirstInterval, this);
    TimerTishi = timer(QStringLiteral("TimerTishi"), 500, this);
    TimerClose = timer(QStringLiteral("TimerClose"), 100, this);
    TimerYijian = timer(QStringLiteral("TimerYijian"), 3500, this);
    connect(Timer2, &QTimer::timeout, this, &TFrmMain::TimerTimer);
    connect(TimerTishi, &QTimer::timeout, this, &TFrmMain::TimerTishiTimer);
    connect(TimerClose, &QTimer::timeout, this, &TFrmMain::TimerCloseTimer);
    connect(TimerYijian, &QTimer::timeout, this, &TFrmMain::TimerYijianTimer);
    connect(RzPageControl1, &WorkArea::closeTimerWanted, TimerClose, qOverload<>(&QTimer::start));
    Timer2->start();
    TimerTishi->start();

    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &TFrmMain::updateClock);
    clock->start(1000);
    updateClock();
    buildShell();
    // The top bar's mark follows the page shown, whichever way it was reached.
    connect(RzPageControl1, &WorkArea::currentPageChanged, this, &TFrmMain::MarkCurrentTopButton);

    // Docked forms open as sheets of this window's work area.
    Openers::setDockedHost([this](const QMetaObject& formClass, const Openers::FormFactory& create) {
        return RzPageControl1->OpenDockedForm(formClass, create);
    });

    // Skinned forms hand their combo boxes to the window's change handler.
    SetSkinComboHandler(SearchOnTyping);
}

TFrmMain::~TFrmMain()
{
    // The work area changes its page while its sheets are freed, after the top bar is gone.
    disconnect(RzPageControl1, nullptr, this, nullptr);
    if (FrmMain == this) {
        FrmMain = nullptr;
        SetSkinComboHandler({});
        Openers::setDockedHost({});
        SetMainWindow(nullptr);
    }
}

QWidget* TFrmMain::buildTopBar()
{
    RzPanel1 = new QFrame;
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFixedHeight(68);
    RzPanel1->setStyleSheet(QStringLiteral(
        "#RzPanel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
        "stop:0 #EAF3FB, stop:0.45 #9CC7EA, stop:1 #2F6FA6); }"));
    auto* row = new QHBoxLayout(RzPanel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(imageLabel(QStringLiteral("logo.png"), QStringLiteral("ImageLogo"), RzPanel1));
    row->addStretch(1);  // the top buttons take this place
    row->addWidget(imageLabel(QStringLiteral("decor_top.png"), QStringLiteral("ImageTopRight"), RzPanel1));
    return RzPanel1;
}

QWidget* TFrmMain::buildHomeSheet()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* column = new QVBoxLayout(TabSheet1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // On a screen lower than the column the column scrolls, so that its last
    // buttons stay within reach.
    ScrollNav = new QScrollArea(TabSheet1);
    ScrollNav->setObjectName(QStringLiteral("ScrollNav"));
    ScrollNav->setFixedWidth(160);
    ScrollNav->setFrameShape(QFrame::NoFrame);
    ScrollNav->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollNav->setWidgetResizable(true);
    PanelNav = new QWidget;
    PanelNav->setObjectName(QStringLiteral("PanelNav"));
    PanelNav->setAttribute(Qt::WA_StyledBackground);
    PanelNav->setStyleSheet(QStringLiteral(
        "#PanelNav { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #2F6FA6, stop:1 #CFE3F4); }"));
    ScrollNav->setWidget(PanelNav);
    ScrollNav->setStyleSheet(QStringLiteral("#ScrollNav { background: #CFE3F4; }"));
    row->addWidget(ScrollNav);

    PageMain = new QStackedWidget(TabSheet1);
    PageMain->setObjectName(QStringLiteral("PageMain"));
    auto* dashboard = new QWidget(PageMain);
    dashboard->setObjectName(QStringLiteral("PageDashboard"));
    buildDashboard(dashboard);
    PageMain->addWidget(dashboard);
    PageMain->setCurrentIndex(0);
    row->addWidget(PageMain, 1);

    PanelRight = new QWidget(TabSheet1);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    PanelRight->setFixedWidth(138);
    PanelRight->setAttribute(Qt::WA_StyledBackground);
    PanelRight->setStyleSheet(QStringLiteral("#PanelRight { background: #EEF4FA; border-left: 1px solid #B9CCE0; }"));
    auto* right = new QVBoxLayout(PanelRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->addStretch(1);  // the six shortcut buttons take this place
    PanelQuick = new QWidget(PanelRight);
    PanelQuick->setObjectName(QStringLiteral("PanelQuick"));
    right->addWidget(PanelQuick, 1);
    row->addWidget(PanelRight);
    column->addLayout(row, 1);
    column->addWidget(buildStatusBar());
    return TabSheet1;
}

QWidget* TFrmMain::buildStatusBar()
{
    auto* bar = new QFrame(TabSheet1);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setFixedHeight(19);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    PaneClock = pane(QStringLiteral("PaneClock"), 145, bar);
    PaneClock->setAlignment(Qt::AlignCenter);
    ke = pane(QStringLiteral("ke"), 0, bar);
    // At least its design width; wider when the operator's name needs it.
    ke->setMinimumWidth(145);
    ke->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    RSComeTel = pane(QStringLiteral("RSComeTel"), 356, bar);
    RzMarqueeStatus1 = new MarqueeLabel(bar);
    RzMarqueeStatus1->setObjectName(QStringLiteral("RzMarqueeStatus1"));
    RzMarqueeStatus1->setFrameShape(QFrame::Panel);
    RzMarqueeStatus1->setFrameShadow(QFrame::Sunken);
    row->addWidget(PaneClock);
    row->addWidget(ke);
    row->addWidget(RSComeTel);
    row->addWidget(RzMarqueeStatus1, 1);
    return bar;
}

void TFrmMain::updateClock()
{
    static const QString format = QString::fromUtf8(ProcessFormats::LongDate) + QLatin1Char(' ')
                                  + QString::fromUtf8(ProcessFormats::Time);
    PaneClock->setText(QDateTime::currentDateTime().toString(format));
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmMain::FormShow()
{
    m_shown = true;
    FrameSettings settings;
    QSqlError error;
    if (!Announcement::readFrameSettings(DM_data->db(), settings, &error))
        // The window still opens; the title keeps its fixed part.
        AppendErrorRecord(QDateTime::currentDateTime(), error.text(), QStringLiteral("QSqlError"),
                          QStringLiteral("UntMain"), QStringLiteral("FormShow"),
                          QStringLiteral("读取系统设置错误！"));
    const QString& softName = settings.softName;
    const QString& bcode = settings.bcode;
    const int feedbackFlag = settings.feedbackFlag;
    // without a soft name the title ends at the version
    setWindowTitle((TitlePrefix() + softName).trimmed());
    RSComeTel->setText(bcode);

    if (DM_data->FeedbackSent != QLatin1String("1") && feedbackFlag == 1)
        TimerYijian->start();
    if (DM_data->SysParams[1] == 0)
        Timer2->stop();
    LayoutModulePages();
    if (DM_data->SysParams[5] == 1)
        ShowMenuIcons(this);
    ApplyShellRights();
    UpdateDashboardLinks();
    RzPageControl1->setFocus();
}

void TFrmMain::TimerTimer()
{
    QString text;
    QSqlError error;
    if (!Announcement::read(DM_data->db(), text, &error)) {
        // Logged once; the timer keeps trying every ten seconds without a box.
        if (!m_announcementErrorLogged)
            AppendErrorRecord(QDateTime::currentDateTime(), error.text(),
                              QStringLiteral("QSqlError"), QStringLiteral("UntMain"),
                              QStringLiteral("TimerTimer"), QStringLiteral("读取通告错误！"));
        m_announcementErrorLogged = true;
        return;
    }
    m_announcementErrorLogged = false;
    RzMarqueeStatus1->setText(text.trimmed());
    Timer2->setInterval(AnnouncementInterval);
}

void TFrmMain::TimerTishiTimer()
{
    TimerTishi->stop();
    RefreshDashboard();
}

void TFrmMain::TimerCloseTimer()
{
    TimerClose->stop();
    // Only a sheet that a closing form left behind is freed; when the close
    // button got there first, no other tab is touched.
    if (RzPageControl1->hasClosingSheet())
        RzPageControl1->CloseActiveTab();
}

void TFrmMain::TimerYijianTimer()
{
    TimerYijian->stop();
    if (DM_data->FeedbackSent != QLatin1String("1"))
        Openers::open(QStringLiteral("ShowFeedback"));
}

void TFrmMain::RzPageControl1Close()
{
    RzPageControl1->closeActiveByButton();
}

void TFrmMain::MainComListChange(QComboBox* sender)
{
    if (sender)
        ComboAutoLocate(sender);
}

void TFrmMain::HideNavigation()
{
    const bool hide = !RzPanel1->isHidden();
    RzPanel1->setHidden(hide);
    RzPanel15->setFixedHeight(hide ? 5 : 10);
    ActHideNav->setChecked(hide);
}

// The exit question; it names the open documents whose work is not saved.
QString TFrmMain::exitQuestion()
{
    const QStringList unsaved = ModuleForm::unsavedFormCaptions();
    const QString question = QStringLiteral("您是否确定要退出系统？");
    if (unsaved.isEmpty())
        return question;
    return QStringLiteral("以下单据的数据已修改，尚未保存：") + unsaved.join(QStringLiteral("、"))
           + QStringLiteral("。\n") + question;
}

void TFrmMain::ExitSystem()
{
    if (AskYesNo(exitQuestion()) != IDYES)
        return;
    m_exitConfirmed = true;
    close();
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    if (!m_exitConfirmed && AskYesNo(exitQuestion()) != IDYES) {
        event->ignore();
        return;
    }
    event->accept();
    // every list still reading stops its statement on the server now
    DataGrid::stopEveryReading();
    // The program ends even while another window is still open.
    QCoreApplication::exit(0);
}
