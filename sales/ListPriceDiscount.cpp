#include "sales/ListPriceDiscount.h"

#include "core/Messages.h"
#include "core/PriceDiscount.h"
#include "core/QueryServices.h"
#include "widgets/LeavingRule.h"
#include "widgets/NumberInput.h"

#include <QLineEdit>
#include <QSignalBlocker>

QWidget* ListPriceDiscount::control(const QString& name, TFrmLineEntry& dialog)
{
    QPointer<QLineEdit>& edit = name == QStringLiteral("Discount") ? m_discount : m_listPrice;
    if (!edit) {
        edit = new QLineEdit(&dialog);
        edit->setObjectName(QStringLiteral("Edt") + name);
        if (edit == m_discount)
            edit->setText(QStringLiteral("1"));
    }
    return edit;
}

void ListPriceDiscount::attach(TFrmLineEntry& dialog)
{
    m_price = dialog.EdtPrice;
    m_places = dialog.priceDecimals();
    SetNumberInput(m_listPrice, NumberInput::price(m_places));
    SetNumberInput(m_discount, NumberInput::price(4));
    // the part goes with the dialog; a signal after that reaches nothing
    const std::weak_ptr<LineEntryPart> self = weak_from_this();
    auto call = [self](void (ListPriceDiscount::*step)()) {
        return [self, step] {
            if (const auto part = std::static_pointer_cast<ListPriceDiscount>(self.lock()))
                (part.get()->*step)();
        };
    };
    QObject::connect(m_listPrice, &QLineEdit::textChanged, &dialog, call(&ListPriceDiscount::priceFromDiscount));
    SetEditingFinishedRule(m_discount, call(&ListPriceDiscount::priceFromDiscount));
    SetEditingFinishedRule(m_price, call(&ListPriceDiscount::priceLeft));
}

void ListPriceDiscount::goodsPriced(const QString& goodsPrice, const QString& sellingPrice)
{
    // the list price prices the line at the discount shown; the member's
    // price stands, at its discount of the list price
    m_listPrice->setText(goodsPrice);
    m_price->setText(sellingPrice);
    priceLeft();
}

void ListPriceDiscount::lineShown(const DocumentLine& line)
{
    // the discount, then the list price (which prices the line anew); the
    // line's own price follows
    m_discount->setText(PriceDiscount::extraFigure(line.extra.value(QStringLiteral("Discount"))).toString(4));
    m_listPrice->setText(
        LineFigureText(PriceDiscount::extraFigure(line.extra.value(QStringLiteral("OldSalePrice"))), m_places));
}

// An empty discount is 1, an empty list price the price; any other text
// stays for the check to refuse.
void ListPriceDiscount::completeFields()
{
    if (m_discount->text().trimmed().isEmpty())
        m_discount->setText(QStringLiteral("1"));
    if (m_listPrice->text().trimmed().isEmpty()) {
        const QSignalBlocker keepPrice(m_listPrice);
        m_listPrice->setText(m_price->text());
    }
}

// After the price: the discount, then the list price, read as they are saved.
bool ListPriceDiscount::check()
{
    for (const auto& [edit, wrong] : {std::pair{m_discount.data(), "折扣输入错误！"}, std::pair{m_listPrice.data(), "原价输入错误！"}}) {
        if (!Decimal4::typed(edit->text())) {
            Tell(MsgPurpose::Refusal, QString::fromUtf8(wrong), QStringLiteral("系统提示"));
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void ListPriceDiscount::writeInto(DocumentLine& line) const
{
    line.extra.insert(QStringLiteral("OldSalePrice"), QVariant::fromValue(Decimal4::typed(m_listPrice->text()).value_or(Decimal4{})));
    line.extra.insert(QStringLiteral("Discount"), QVariant::fromValue(Decimal4::typed(m_discount->text())
                                                                          .value_or(Decimal4::fromUnits(Decimal4::Scale))));
}

void ListPriceDiscount::clearForNextLine()
{
    m_listPrice->clear();
    m_discount->setText(QStringLiteral("1"));
}

void ListPriceDiscount::priceLeft()
{
    m_discount->setText(PriceDiscount::discountText(m_listPrice->text(), m_price->text()));
}

void ListPriceDiscount::priceFromDiscount()
{
    // a list price no figure reads leaves the price as it stands: the check
    // refuses that list price by its own name
    const QString list = m_listPrice->text();
    if (!list.trimmed().isEmpty() && !Decimal4::typed(list))
        return;
    m_price->setText(PriceDiscount::priceText(m_listPrice->text(), m_discount->text(), m_places));
}
