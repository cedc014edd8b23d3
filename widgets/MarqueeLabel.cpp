/*
 * Draws one line of text, standing still when it fits and moving left on a timer when it is too
 * wide; the running timer also tells paintEvent() which way to draw.
 */
#include "widgets/MarqueeLabel.h"

#include <QPainter>

MarqueeLabel::MarqueeLabel(QWidget* parent) : QFrame(parent)
{
    m_timer.setInterval(60);
    connect(&m_timer, &QTimer::timeout, this, &MarqueeLabel::step);
}

void MarqueeLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_offset = 0;
    updateScrolling();
    update();
}

void MarqueeLabel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateScrolling();
}

void MarqueeLabel::updateScrolling()
{
    const bool scroll = fontMetrics().horizontalAdvance(m_text) > contentsRect().width();
    if (scroll && !m_timer.isActive())
        m_timer.start();
    else if (!scroll) {
        m_timer.stop();
        m_offset = 0;
    }
}

void MarqueeLabel::step()
{
    const int textWidth = fontMetrics().horizontalAdvance(m_text);
    m_offset += 2;
    // With a 300 px text in a 100 px pane the offset runs from 0 to 400, by which the text has
    // left on the left; 402 starts it again at the right edge.
    if (m_offset > textWidth + contentsRect().width())
        m_offset = 0;
    update();
}

void MarqueeLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect area = contentsRect();
    p.setClipRect(area);
    const int x = m_timer.isActive() ? area.right() - m_offset : area.left() + 2;
    p.drawText(QRect(x, area.top(), fontMetrics().horizontalAdvance(m_text) + 4, area.height()),
               Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
