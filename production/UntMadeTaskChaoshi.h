#pragma once

#include "production/MadeOrderFilter.h"
#include "widgets/QueryListForm.h"

// The reminder lists over open orders: a query form that opens folded and
// lists at once what falls due within the days of a system parameter, read
// at every query.  A double click opens an approved order read-only in its
// kind's form, with the right to open that kind; the list stays as it is.
class TFrmMadeOrderReminder : public TFrmQueryList
{
    Q_OBJECT
public:
    SqlCondition statement() const override;

    QToolButton* BtnFull;

public slots:
    void GridDoubleClick();
    void updateRowButtons() override;

protected:
    // `daysParameter`: the GetSysParam id of the window in days.
    TFrmMadeOrderReminder(QueryListConfig config, OrderReminder reminder, int daysParameter, QWidget* parent);
    QString sumsText() const override { return {}; }
    void showEvent(QShowEvent* event) override;

private:
    OrderReminder m_reminder;
    int m_daysParameter;
    QList<int> m_rights;
    bool m_shownOnce = false;
};

// "生产到期": production and outsourcing orders not completed whose end date
// is within the days of parameter 44, overdue ones included.
class TFrmMadeTaskChaoshi : public TFrmMadeOrderReminder
{
    Q_OBJECT
public:
    explicit TFrmMadeTaskChaoshi(QWidget* parent = nullptr);
};

// "生产安全巡检": production orders not completed whose next safety
// inspection is within the days of parameter 13, overdue ones included.
class TFrmMadeSafeXunjian : public TFrmMadeOrderReminder
{
    Q_OBJECT
public:
    explicit TFrmMadeSafeXunjian(QWidget* parent = nullptr);
};
