/*
 * Builds the main window: its title, a starting size of 1024 by 700, a centred greeting, and the
 * label `ke` filling the status bar.
 */
#include "core/UntMain.h"

#include "core/DataModule.h"

#include <QLabel>
#include <QStatusBar>

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Velmora雕塑行业管理系统软件"));
    resize(1024, 700);
    auto* centre = new QLabel(QStringLiteral("欢迎使用 Velmora雕塑行业管理系统"), this);
    centre->setAlignment(Qt::AlignCenter);
    setCentralWidget(centre);
    ke = new QLabel(this);
    ke->setObjectName(QStringLiteral("ke"));
    statusBar()->addWidget(ke, 1);
}
