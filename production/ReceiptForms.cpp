/*
 * Runs the dialog that books goods of a production order into store or converts semi-finished
 * goods to finished ones. The constructor builds the panel, the first show fills the person list,
 * and orderLoaded copies the counters from the base class's order record. ActionClick checks the
 * entries, hands a ReceiptEntry to ProductionReceipt, offers to print the slip and loads the order
 * again. m_conversion switches captions, save call and print template; the two functions at the
 * end open one variant each.
 */
#include "production/ReceiptForms.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "production/ProductionOrderRecord.h"
#include "production/StepPrint.h"
#include "widgets/ColumnLimits.h"
#include "widgets/ScopedCombo.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

OrderBoundSpec receiptSpec(bool conversion, const QString& state)
{
    // A conversion ignores the state; otherwise it is part of the caption, so 半成品 gives 生产半成品入库.
    OrderBoundSpec s;
    s.objectName = conversion ? QStringLiteral("FrmMadeChangeIn") : QStringLiteral("FrmMadeChengpinIn");
    s.caption = conversion ? QStringLiteral("半成品转成品") : QStringLiteral("生产") + state + QStringLiteral("入库");
    s.actionCaption = QStringLiteral("保存入库");
    return s;
}

QLineEdit* figureBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

QString figureText(const QVariant& stored)
{
    // A NULL figure shows as 0 rather than as an empty box.
    return stored.isNull() ? QStringLiteral("0") : StoredDecimal(stored).toShortString();
}

} // namespace

TFrmReceiptDialog::TFrmReceiptDialog(bool conversion, const QString& goodsState, QWidget* parent)
    : TFrmOrderBoundDialog(receiptSpec(conversion, goodsState), parent), m_conversion(conversion), m_state(goodsState)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelReceipt"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    // Each logical column takes two grid columns, label then control, so column 3 lands in 6 and
    // 7. The label is returned so that the caller can restyle it.
    const auto place = [&](int row, int column, const QString& label, QWidget* control) {
        auto* l = new QLabel(label, panel);
        grid->addWidget(l, row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
        return l;
    };
    place(0, 0, QStringLiteral("已入库数"), SuccNumber = figureBox(panel, "SuccNumber"));
    place(0, 1, QStringLiteral("未入库数"), NoSuccNumber = figureBox(panel, "NoSuccNumber"));
    QLabel* semi = place(0, 2, QStringLiteral("已入半成品数"), BanCengNumber = figureBox(panel, "BanCengNumber"));
    if (conversion)
        semi->setStyleSheet(QStringLiteral("color: red"));
    place(0, 3, QStringLiteral("生产单价"), MadePrice = figureBox(panel, "MadePrice"));

    PaiDanDate = new QDateTimeEdit(QDateTime::currentDateTime(), panel);
    PaiDanDate->setObjectName(QStringLiteral("PaiDanDate"));
    PaiDanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
    PaiDanDate->setCalendarPopup(true);
    CMBSellMan2 = new ScopedComboBox(panel, ScopedComboBox::Typing::Person);
    CMBSellMan2->setObjectName(QStringLiteral("CMBSellMan2"));
    CMBSellMan2->setEditable(true);
    BtnSellMan2 = new QPushButton(QStringLiteral("..."), panel);
    BtnSellMan2->setObjectName(QStringLiteral("BtnSellMan2"));
    BtnSellMan2->setFixedWidth(24);
    auto* person = new QWidget(panel);
    auto* personRow = new QHBoxLayout(person);
    personRow->setContentsMargins(0, 0, 0, 0);
    personRow->addWidget(CMBSellMan2, 1);
    personRow->addWidget(BtnSellMan2);
    Number = new QLineEdit(panel);
    Number->setObjectName(QStringLiteral("Number"));
    // The validator limits the characters, not their order: an empty text or "1-2." passes, so
    // ActionClick still has to parse.
    Number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), Number));
    Note = new QLineEdit(panel);
    Note->setObjectName(QStringLiteral("Note"));
    LimitToColumn(Note, QStringLiteral("StoreGoodsInOut"), QStringLiteral("Note"));  // the receipt's remark
    const QString verb = conversion ? QStringLiteral("转入") : QStringLiteral("入库");
    place(1, 0, verb + QStringLiteral("日期"), PaiDanDate);
    place(1, 1, QStringLiteral("责 任 人"), person);
    place(1, 2, verb + QStringLiteral("数量"), Number);
    place(1, 3, verb + QStringLiteral("备注"), Note);
    grid->setRowStretch(2, 1);
    setLowerPart(panel);
    // The picker takes the same 3 as the fill in showEvent; the two have to change together.
    connect(BtnSellMan2, &QPushButton::clicked, this, [this] { SelectPerson(CMBSellMan2, 3); });
}

void TFrmReceiptDialog::showEvent(QShowEvent* event)
{
    // A dialog can be shown more than once, and a second pass would clear the chosen person. The
    // flag is set before the query, so a failed fill is logged and not tried again, and the dialog
    // still opens.
    if (!m_filled) {
        m_filled = true;
        try {
            FillPersonCombo(CMBSellMan2, 3);  // storekeepers
        } catch (const QueryError& e) {
            LogIgnoredError(e.error(), QStringLiteral("TFrmReceiptDialog.show"), caption());
        }
        // Qt makes the first item of a newly filled combo box current; clearing it lets
        // ActionClick insist on a deliberate choice.
        CMBSellMan2->setCurrentIndex(-1);
    }
    TFrmOrderBoundDialog::showEvent(event);
}

// Runs again after a save, so it must leave person, quantity and note alone.
void TFrmReceiptDialog::orderLoaded()
{
    const QSqlRecord& o = order();
    SuccNumber->setText(figureText(o.value(QStringLiteral("SuccNumber"))));
    // With 100 ordered and 30 received this shows 70; once 120 are received it shows -20.
    NoSuccNumber->setText((StoredDecimal(o.value(QStringLiteral("MadeNumber")))
                           - StoredDecimal(o.value(QStringLiteral("SuccNumber"))))
                              .toShortString());
    BanCengNumber->setText(figureText(o.value(QStringLiteral("BanCengNumber"))));
    MadePrice->setText(figureText(o.value(QStringLiteral("MadePrice"))));
    // The date comes from the server's clock, not the workstation's. A typed date is replaced at
    // each load, including the one after a save.
    PaiDanDate->setDateTime(GetServerDateTime());
}

void TFrmReceiptDialog::ActionClick()
{
    if (orderKey() <= 0)
        return;
    ReceiptEntry e;
    e.orderKey = orderKey();
    // m_state is empty in a conversion, so the state of its result is set here.
    e.goodsState = m_conversion ? QStringLiteral("成品") : m_state;
    e.date = PaiDanDate->dateTime();
    e.sellMan = ComboSelectedCode(CMBSellMan2);
    e.note = Note->text().trimmed();
    if (e.sellMan.isEmpty()) {
        ShowMessage(QStringLiteral("请选择责任人！"), OrderStepTitle, MsgIcon::Information);
        CMBSellMan2->setFocus();
        return;
    }
    const std::optional<Decimal4> quantity = Decimal4::parse(Number->text());
    if (!quantity) {
        ShowMessage(QStringLiteral("请输入入库数量！"), OrderStepTitle, MsgIcon::Information);
        Number->setFocus();
        return;
    }
    e.quantity = *quantity;
    // The question below concerns finished-goods receipts alone: for a conversion or another state
    // the condition stops before exceedsOrder is called. An answer other than yes leaves without
    // saving and keeps the entries.
    ProductionReceipt receipt = ProductionReceipt::ofLogin();
    // the question comes before the transaction, so nobody waits on a dialog
    if (!m_conversion && e.goodsState == QStringLiteral("成品") && receipt.exceedsOrder(e.orderKey, e.quantity)
        && ShowMessage(QStringLiteral("已入库数量+本次入库数量已经超过生产数量是否继续入库?"), OrderStepTitle, MsgIcon::Question,
                       MsgButtons::YesNo)
               != IDYES)
        return;
    const StepOutcome out = m_conversion ? receipt.convert(e) : receipt.receive(e);
    // A Failed outcome is also logged; other refusals are only shown. The order is not loaded
    // again, and the entries stay for correction.
    if (!out.done()) {
        if (out.status == StepOutcome::Failed)
            LogIgnoredError(out.error, QStringLiteral("TFrmReceiptDialog.save"), out.message);
        ShowMessage(out.message, OrderStepTitle, MsgIcon::Information);
        if (out.field == QStringLiteral("Number"))
            Number->setFocus();
        return;
    }
    if (ShowMessage(QStringLiteral("生产入库成功，是否打印入库单？"), OrderStepTitle, MsgIcon::Question, MsgButtons::YesNo)
        == IDYES) {
        // the order's figures as they were before this receipt
        const Decimal4 price = e.goodsState == QStringLiteral("成品")
                                   ? StoredDecimal(order().value(QStringLiteral("MadePrice")))
                                   : Decimal4();
        // Printing comes before the final loadOrder, which replaces the order's figures. Finished
        // goods, conversions included, are valued at MadePrice: 20 at 12.5 make 250.
        printStep(m_conversion ? OrderStepTemplates::Conversion : OrderStepTemplates::Receipt,
                  {{QStringLiteral("NewInOutNo"), out.number},
                   {QStringLiteral("NewNote"), e.note},
                   {QStringLiteral("NewInOutDate"), e.date.date()},
                   {QStringLiteral("NewSellMan"), CMBSellMan2->currentText().trimmed()},
                   {QStringLiteral("NewNumber"), e.quantity.toShortString()},
                   {QStringLiteral("NewMoneys"), (e.quantity * price).toString(4)},
                   {QStringLiteral("GoodsState"), m_conversion ? QString() : e.goodsState},
                   {QStringLiteral("ZDName"), DM_data->LoginUserName}});
    }
    // the counters as they are now; 责任人, quantity and note stay for the next receipt
    loadOrder(orderKey());
}

// The state is compared as text: 成品 exactly brings the over-receipt question and the order's price
// on the slip. It also goes unchanged into the caption and the saved entry.
void ShowProductionReceipt(int orderKey, const QString& goodsState)
{
    TFrmOrderBoundDialog::showFor(new TFrmMadeChengpinIn(goodsState), orderKey);
}

void ShowSemiToFinished(int orderKey)
{
    TFrmOrderBoundDialog::showFor(new TFrmMadeChangeIn, orderKey);
}
