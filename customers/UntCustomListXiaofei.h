#pragma once

#include "customers/MemberLedger.h"
#include "widgets/QueryListForm.h"

#include <functional>

class QToolButton;

// "消费明细": the member transactions with their customers, opened empty.
// "客户信息" (right 300802) shows the row's customer in the record dialog;
// "特权打印" (right 300803) prints a top-up or points exchange again and
// counts it.
class TFrmCustomListXiaofei : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmCustomListXiaofei(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    // The panel's filters as the statement takes them.
    MemberLedger::Filter filter() const;

    // Tests stand in for the record dialog.
    void setRecordHandler(std::function<void(int customerId)> handler) { m_record = std::move(handler); }

    QToolButton* BtnCustom;
    QToolButton* BtnPrint;

public slots:
    void BtnCustomClick();
    void BtnPrintClick();
    void updateRowButtons() override;

protected:
    QString sumsText() const override { return {}; }
    QString totalText(int shown) const override { return QStringLiteral("合计：") + QString::number(shown); }
    void showEvent(QShowEvent* event) override;

private:

    bool m_shownOnce = false;
    bool m_rightRecord = false;
    bool m_rightPrint = false;
    std::function<void(int)> m_record;
};
