#pragma once

#include "warehouse/StockQueries.h"
#include "widgets/QueryListForm.h"

// "库存分布": one row per goods item, its total stock and one column per
// store in use and in scope.  The store columns are made once, when the
// form is created.
class TFrmStoreFenbu : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmStoreFenbu(QWidget* parent = nullptr);
    SqlCondition statement() const override;
    const QList<StockQueries::StoreColumn>& stores() const { return m_stores; }

protected:
    QString sumsText() const override;
    QString totalText(int shown) const override;

private:
    TFrmStoreFenbu(QList<StockQueries::StoreColumn> stores, QWidget* parent);
    QList<StockQueries::StoreColumn> m_stores;
};
