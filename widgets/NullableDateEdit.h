#pragma once

#include <QDateEdit>
#include <QVariant>

// A date edit that can hold "no date": shown blank and read as NULL, so that
// a record without a date keeps none until the user gives one.  Stepping,
// typing a digit or clicking into a blank edit starts from today.  Dates
// before 1901-01-02 count as none, as the program reads stored dates.
class NullableDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

    // A NULL or invalid value, or a date before 1901-01-02: no date.
    void setValue(const QVariant& date);
    // The date, or NULL (a date) when the edit holds none.
    QVariant value() const;
    bool isNull() const;

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Gives a blank edit today's date before the user's edit lands.
    void startEditing();
};
