#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QWidget;

// A tick and the date-time it enables ("需送货" and its delivery date): the
// date is typed as "yyyy-MM-dd HH:mm" through a mask, and only while the tick
// is enabled and set.  A double click on an editable date that is no valid
// time fills in the server's time; entering one shows "0000-00-00 00:00";
// leaving one clears it.
class TickedDate : public QObject
{
    Q_OBJECT
public:
    TickedDate(const QString& tickText, const QString& tickName, const QString& dateName, QWidget* parent);

    // The two side by side, for a header field.
    QHBoxLayout* makeLayout() const;
    // A stored row's tick and date; a date before 1901-01-02 (an empty one)
    // or an unset tick shows no date.
    void show(bool ticked, const QVariant& stored);
    // The date to write: valid only when ticked and typed in full.
    QDateTime value() const;

    // A date typed as "yyyy-MM-dd HH:mm"; invalid otherwise.
    static QDateTime parse(const QString& text);

    QCheckBox* tick;
    QLineEdit* date;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enableDate();
};
