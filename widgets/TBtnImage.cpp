/*
 * Paints a button from one stored picture, chosen by its enabled, current and hover state. The
 * setters and mouse events pick the picture and pass it to setPicture, and paintEvent draws
 * whatever was stored last.
 */
#include "widgets/TBtnImage.h"

#include <QPainter>

TBtnImage::TBtnImage(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

// Calling setEnabled directly would leave the previous picture showing.
void TBtnImage::setPEnable(bool enable)
{
    setEnabled(enable);
    // switched on it rests, even under the mouse
    setPicture(!enable ? m_disable : m_isCurrent && !m_current.isNull() ? m_current : m_leave);
}

void TBtnImage::setCurrent(bool current)
{
    if (m_isCurrent == current)
        return;
    m_isCurrent = current;
    // While disabled only the flag is kept; setPEnable reads it when the button is switched on.
    if (isEnabled())
        setPicture(enabledPicture());
}

QPixmap TBtnImage::enabledPicture() const
{
    if (m_isCurrent && !m_current.isNull())
        return m_current;
    // a button the mouse rests on keeps its enter picture when it stops being current
    return m_active && m_hovered ? m_enter : m_leave;
}

void TBtnImage::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    // The size hint follows the picture, so the layout must be told as well as the screen.
    updateGeometry();
    update();
}

QSize TBtnImage::sizeHint() const
{
    if (m_picture.isNull())
        return QAbstractButton::sizeHint().expandedTo(QSize(16, 16));
    // Device pixels become layout units: 64 x 64 at ratio 2 gives 32 x 32.
    return m_picture.size() / m_picture.devicePixelRatio();
}

void TBtnImage::enterEvent(QEnterEvent* event)
{
    emit OnMouseEnter(this);
    // Recorded even when no picture changes, so a later setCurrent still knows where the mouse is.
    m_hovered = true;
    QAbstractButton::enterEvent(event);
    if (m_active && isEnabled())
        setPicture(enabledPicture());
}

void TBtnImage::leaveEvent(QEvent* event)
{
    emit OnMouseLeave(this);
    m_hovered = false;
    QAbstractButton::leaveEvent(event);
    if (m_active && isEnabled())
        setPicture(enabledPicture());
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
