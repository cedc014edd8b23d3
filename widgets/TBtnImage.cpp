#include "widgets/TBtnImage.h"

#include <QPainter>

TBtnImage::TBtnImage(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TBtnImage::setPEnable(bool enable)
{
    setPicture(enable ? m_leave : m_disable);
    setEnabled(enable);
}

void TBtnImage::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    updateGeometry();
    update();
}

QSize TBtnImage::sizeHint() const
{
    if (m_picture.isNull())
        return QAbstractButton::sizeHint().expandedTo(QSize(16, 16));
    return m_picture.size() / m_picture.devicePixelRatio();
}

void TBtnImage::enterEvent(QEnterEvent* event)
{
    emit OnMouseEnter(this);
    if (m_active && isEnabled())
        setPicture(m_enter);
    QAbstractButton::enterEvent(event);
}

void TBtnImage::leaveEvent(QEvent* event)
{
    emit OnMouseLeave(this);
    if (m_active && isEnabled())
        setPicture(m_leave);
    QAbstractButton::leaveEvent(event);
}

void TBtnImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_picture.isNull())
        p.drawPixmap(rect(), m_picture);
    if (!text().isEmpty()) {
        p.setPen(isEnabled() ? palette().color(QPalette::ButtonText)
                             : palette().color(QPalette::Disabled, QPalette::ButtonText));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
}
