/*
 * Declares the sales commission form, a query list whose combo box decides which report its
 * statement and its visible columns serve.
 */
#pragma once

#include "sales/SalesReports.h"
#include "widgets/QueryListForm.h"

class QComboBox;


// "销售提成统计"
class TFrmSellmanSumList : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmSellmanSumList(QWidget* parent = nullptr);

    SqlCondition statement() const override;

    QComboBox* CBBoxType;
    QToolButton* BtnFull;

protected:
    QString sumsText() const override;

private:
    void reportTypeChanged();
};
