#pragma once

#include "production/OrderBoundDialog.h"
#include "production/ProductionReceipt.h"

class QDateTimeEdit;
class ScopedComboBox;

// The receipt panel the receipt and the conversion share: the order's
// counters (已入库数, 未入库数, 已入半成品数, 生产单价) and the typed date,
// 责任人 (storekeepers), quantity (digits, "-", ".") and note.  Saved, the
// order is loaded again with the typed values kept.
class TFrmReceiptDialog : public TFrmOrderBoundDialog
{
    Q_OBJECT
public:
    // `conversion`: the semi-finished to finished conversion; else a receipt of `goodsState`.
    TFrmReceiptDialog(bool conversion, const QString& goodsState, QWidget* parent = nullptr);

    QString goodsState() const { return m_state; }
    QLineEdit* SuccNumber;
    QLineEdit* NoSuccNumber;
    QLineEdit* BanCengNumber;
    QLineEdit* MadePrice;
    QDateTimeEdit* PaiDanDate;
    ScopedComboBox* CMBSellMan2;
    QPushButton* BtnSellMan2;
    QLineEdit* Number;
    QLineEdit* Note;

public slots:
    void ActionClick() override;

protected:
    void orderLoaded() override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_conversion;
    QString m_state;
    bool m_filled = false;
};

// "生产成品入库" / "生产半成品入库".
class TFrmMadeChengpinIn : public TFrmReceiptDialog
{
    Q_OBJECT
public:
    explicit TFrmMadeChengpinIn(const QString& goodsState = QStringLiteral("成品"), QWidget* parent = nullptr)
        : TFrmReceiptDialog(false, goodsState, parent)
    {
    }
};

// "半成品转成品".
class TFrmMadeChangeIn : public TFrmReceiptDialog
{
    Q_OBJECT
public:
    explicit TFrmMadeChangeIn(QWidget* parent = nullptr) : TFrmReceiptDialog(true, QString(), parent) {}
};

// Entry routines (modal; the order loads only when it passes the look-up).
void ShowProductionReceipt(int orderKey, const QString& goodsState);
void ShowSemiToFinished(int orderKey);
