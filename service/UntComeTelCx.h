#pragma once

#include "core/FilterBuilder.h"
#include "widgets/QueryListForm.h"

// "来电查询": the incoming calls by 来电日期 (when ticked), order code,
// phone number and the person who took them, with the customer of the
// service order each call names.  As a tab a double click opens that
// order; as the dialog of one order (ShowCallLog) the criteria are hidden
// and the order's calls are listed at once.
class TFrmFixComeTelCx : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmFixComeTelCx(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    // Dialog use: the calls of one order by its code or either phone.
    void showOrderCalls(const QString& code, const QString& phone1, const QString& phone2);
    bool isDialogUse() const { return m_dialog; }

public slots:
    void GridDoubleClick();

protected:
    QString sumsText() const override { return {}; }
    QString totalText(int shown) const override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_dialog = false;
    QString m_code;
    FilterBuilder m_orderCalls;
};

// The calls of one order as a modal dialog (the order forms' 来电记录).
void ShowCallLog(const QString& code, const QString& phone1, const QString& phone2);
