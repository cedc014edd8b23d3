#pragma once

#include "accounts/JournalReports.h"
#include "masterdata/PaymentQuery.h"

class QComboBox;

// "账务统计": counts and sums of the journal rows the journal lists' panel
// selects, grouped by the kind chosen on the tool bar (JournalStatisticsStatement).
class TFrmShouFuSum : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmShouFuSum(QWidget* parent = nullptr);
    SqlCondition statement() const override;
    JournalGrouping grouping() const;

    QComboBox* CBBoxType;
    QToolButton* BtnClear;
    QToolButton* BtnFull;
    TJournalDirections* Directions;

protected:
    QString sumsText() const override;
    QString totalText(int shown) const override;
    void afterQuery(bool opened) override;

private:
    void groupingChosen();
    // Only the chosen grouping's key column shows.
    void showKeyColumn();
};
