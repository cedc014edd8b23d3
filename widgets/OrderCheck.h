#pragma once

#include "widgets/DocumentCheck.h"
#include "widgets/OrderEntry.h"

class QPlainTextEdit;

// What a member of the order approval forms states besides its kind.
struct OrderCheckSpec
{
    TOrderDocType kind = odSalesOrder;
    QString objectName;       // "FrmSellOrderCheck"
    QString caption;          // "销售订单审核"
    QString layoutKey;        // the entry form's line layout
    QString numberLabel;      // "订单号 → "
    QString pickerKey;        // "PickSalesOrder", opened with mode 1
    QString logModule;        // "销售订单": the module of the approval's and rejection's rows
    QString approvedLogText;  // "审核销售订单号：" + number
    QString rejectedLogText;  // "拒审销售订单号：" + number
    QString sessionModule{};  // the module of the entry and exit rows; empty: the caption
};

// The approval form of plans and orders, a member of the document check
// family over the kind's entry form: finds a printed, unapproved header of
// the kind in the operator's scopes by its number ("该单号不存在或已经审核！"),
// shows it read-only with only the lines' 说明 typed in, and approves it
// ("审核") or rejects it ("拒审", with a note more than blanks, and the
// typed line remarks) through OrdersRecord; either closes the form after
// its message, a failure keeps it open with what was typed.
class TFrmOrderCheck : public TFrmDocumentCheck<TFrmOrderEntry>
{
    Q_OBJECT
public:
    TFrmOrderCheck(const OrderCheckSpec& spec, const OrderHeaderPickers& pickers, QWidget* parent = nullptr);

    static DocumentEntryConfig checkConfig(const OrderCheckSpec& spec);
    // The line remarks as they stand in the grid: (MXRecNum, text), in line order.
    QList<std::pair<int, QString>> typedLineNotes() const;

    QPushButton* BtnReject;
    QPushButton* BtnApprove;
    QPlainTextEdit* RejectNote;  // "拒审意见"

public slots:
    void BtnApproveClick();
    void BtnRejectClick();

protected:
    SqlCondition listPredicate() const override;
    QString logModule() const override;

private:
    // The approval test both buttons start with: false (and the message)
    // when the header is approved by now.
    bool stillOpen(int key);
    OrdersRecord record() const;

    OrderCheckSpec m_spec;
};
