#pragma once

#include <QAbstractButton>
#include <QPixmap>

// An image that acts as a button: it shows Picture, swaps it for the enter
// and leave pictures while the mouse passes (when XActive), and shows the
// disable picture while switched off through PEnable.  A button marked
// current (the button of the page shown) rests on its current picture
// instead of the leave picture, also while the mouse passes.  A text, when
// set, is drawn centred over the picture.
class TBtnImage : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool XActive READ XActive WRITE setXActive)
    Q_PROPERTY(QPixmap XEnterPicture READ XEnterPicture WRITE setXEnterPicture)
    Q_PROPERTY(QPixmap XLeavePicture READ XLeavePicture WRITE setXLeavePicture)
    Q_PROPERTY(QPixmap XDisablePicture READ XDisablePicture WRITE setXDisablePicture)
    Q_PROPERTY(QPixmap XCurrentPicture READ XCurrentPicture WRITE setXCurrentPicture)
    Q_PROPERTY(bool Current READ Current WRITE setCurrent)
    Q_PROPERTY(bool PEnable READ PEnable WRITE setPEnable)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)

public:
    explicit TBtnImage(QWidget* parent = nullptr);

    bool XActive() const { return m_active; }
    void setXActive(bool active) { m_active = active; }
    QPixmap XEnterPicture() const { return m_enter; }
    void setXEnterPicture(const QPixmap& picture) { m_enter = picture; }
    QPixmap XLeavePicture() const { return m_leave; }
    void setXLeavePicture(const QPixmap& picture) { m_leave = picture; }
    QPixmap XDisablePicture() const { return m_disable; }
    void setXDisablePicture(const QPixmap& picture) { m_disable = picture; }
    QPixmap XCurrentPicture() const { return m_current; }
    void setXCurrentPicture(const QPixmap& picture) { m_current = picture; }

    bool Current() const { return m_isCurrent; }
    void setCurrent(bool current);

    bool PEnable() const { return isEnabled(); }
    void setPEnable(bool enable);

    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);

    // The size follows the picture (as an auto-sized image does).
    QSize sizeHint() const override;

signals:
    void OnMouseEnter(QObject* sender);
    void OnMouseLeave(QObject* sender);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture of an enabled button: current, under the mouse, or at rest.
    QPixmap enabledPicture() const;

    bool m_active = false;
    bool m_isCurrent = false;
    bool m_hovered = false;
    QPixmap m_enter, m_leave, m_disable, m_current, m_picture;
};
