/*
 * Keeps a goods code box, its name box and the number m_goods in step. Typed and picked codes both
 * end in codeLeft, which looks the code up and, if it names other goods, lets take show them and
 * signal the change.
 */
#include "production/GoodsCodeBox.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/GoodsPicker.h"
#include "production/CheckRecords.h"
#include "widgets/LeavingRule.h"
#include "widgets/OrderEntry.h"

#include <QEvent>
#include <QLineEdit>

GoodsCodeBox::GoodsCodeBox(QLineEdit* code, QLineEdit* name, bool withStyle, QObject* parent)
    : QObject(parent), m_code(code), m_name(name), m_withStyle(withStyle)
{
    m_code->installEventFilter(this);
    SetEditingFinishedRule(m_code, [this] { codeLeft(); });
}

void GoodsCodeBox::show(int goods)
{
    m_goods = goods;
    QString code;
    // GoodsTextOf also fills `code`, so the code box is set after it; for 0 goods both boxes end
    // up empty.
    m_name->setText(goods > 0 ? GoodsTextOf(DM_data->db(), goods, m_withStyle, &code) : QString());
    m_code->setText(code);
}

std::optional<int> GoodsCodeBox::typedGoods() const
{
    const QString code = m_code->text().trimmed();
    if (code.isEmpty())
        return 0;
    QSqlError error;
    const int goods = PlanGoodsOfCode(DM_data->db(), code, &error);
    // Below zero means the look-up failed, zero that no goods have the code; callers see nullopt
    // and -1.
    if (goods < 0) {
        LogError(error, m_code->window()->objectName(), QStringLiteral("typedGoods"), code);
        return std::nullopt;
    }
    return goods > 0 ? goods : -1;
}

QString PickGoodsCode()
{
    QString code;
    SelectGoods(code);
    return code;
}

void GoodsCodeBox::pick()
{
    const QString code = PickGoodsCode();
    if (code.isEmpty())
        return;
    m_code->setText(code);
    codeLeft();
}

void GoodsCodeBox::codeLeft()
{
    if (m_code->isReadOnly())
        return;
    const std::optional<int> goods = typedGoods();
    if (!goods)
        return;
    if (*goods < 0) {
        ShowInfo(UnknownGoodsText);
        return;
    }
    if (*goods != m_goods)
        take(*goods);
}

void GoodsCodeBox::take(int goods)
{
    // Shown first, so a receiver of goodsChanged already reads the new number from goods().
    show(goods);
    emit goodsChanged(goods);
}

bool GoodsCodeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_code && event->type() == QEvent::MouseButtonDblClick && !m_code->isReadOnly())
        pick();
    return QObject::eventFilter(watched, event);
}
