/*
 * Shows the records that a subclass's statement finds for a window of days, with their count and
 * an optional message action. The constructor builds the form from the config and lists nothing;
 * each show event sets the export right and runs the refresh. The refresh reads the window, asks
 * statement() for the SQL and opens the grid with it. The message button passes the grid's current
 * model to the config's callback.
 */
#include "widgets/DueList.h"

#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFrmDueList::TFrmDueList(DueListConfig config, QWidget* parent) : ModuleForm(parent), m_config(std::move(config))
{
    setObjectName(m_config.objectName);
    setCaption(m_config.caption);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(m_config.layoutKey);
    DBGrid1->setExportTitle(m_config.exportTitle);
    DBGrid1->setColumns(m_config.columns);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnRefresh = Toolbar->addButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新"));
    BtnSms = Toolbar->addButton(QStringLiteral("BtnSms"), QStringLiteral("短信"));
    // An empty callback hides the button, and BtnSmsClick tests it again because the slot is
    // public and calling an empty std::function throws.
    BtnSms->setVisible(bool(m_config.sms));
    Toolbar->BtnColumns->setVisible(!m_config.layoutKey.isEmpty());

    StatusTotal = new QLabel(this);
    StatusTotal->setObjectName(QStringLiteral("StatusTotal"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusTotal);

    connect(BtnRefresh, &QToolButton::clicked, this, &TFrmDueList::BtnRefreshClick);
    connect(BtnSms, &QToolButton::clicked, this, &TFrmDueList::BtnSmsClick);
    ApplyFormSkin(this);
}

QString TFrmDueList::logModule() const
{
    return m_config.logModule.isEmpty() ? ModuleForm::logModule() : m_config.logModule;
}

void TFrmDueList::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // The right is read at each show, and export stays disabled while there is no data module.
    Toolbar->BtnExport->setEnabled(DM_data && DM_data->RightExport);
    // Listing waits until here because statement() is pure virtual and cannot be called from this
    // class's constructor.
    BtnRefreshClick();
}

void TFrmDueList::BtnRefreshClick()
{
    // The window is asked for at every refresh and not kept in the form.
    const SqlCondition s = statement(GetSysParam(m_config.daysParameter));
    // the grid logs a failure and stays empty; the operator hears of it once
    if (!DBGrid1->open(s.sql, s.values))
        DBGrid1->setQuietErrors(true);
    StatusTotal->setText(QStringLiteral("合计:") + QString::number(DBGrid1->recordCount()));
}

void TFrmDueList::BtnSmsClick()
{
    if (m_config.sms && DBGrid1->recordCount() > 0)
        m_config.sms(*DBGrid1->gridModel());
}
