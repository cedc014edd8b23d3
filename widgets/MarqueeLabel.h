#pragma once

#include <QFrame>
#include <QTimer>

// A status pane whose text scrolls from right to left when it is longer than
// the pane.
class MarqueeLabel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit MarqueeLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step();
    void updateScrolling();

    QString m_text;
    int m_offset = 0;
    QTimer m_timer;
};
