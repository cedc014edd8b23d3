/*
 * Builds the look-up controls under the given parent and wires them to one callback; placing them
 * in a toolbar is left to the caller.
 */
#include "widgets/DocumentCheck.h"

NumberLookupBar::NumberLookupBar(QWidget* parent, const QString& labelText, const QString& pickerKey,
                                 const QString& pickerMode, std::function<void()> lookUp)
{
    label = new QLabel(labelText, parent);
    number = new QLineEdit(parent);
    number->setObjectName(QStringLiteral("InOutNoCode"));
    number->setMaxLength(50);
    number->setFixedWidth(160);
    picker = new QPushButton(QStringLiteral("..."), parent);
    picker->setObjectName(QStringLiteral("BtnInOutNoCode"));
    picker->setFixedWidth(32);  // room for "..." within the skin's button padding
    picker->setFocusPolicy(Qt::NoFocus);
    picker->setEnabled(!pickerKey.isEmpty() && Openers::isRegistered(pickerKey));
    query = new QPushButton(QStringLiteral("查询"), parent);
    query->setObjectName(QStringLiteral("BtnQuery"));
    // The picker's lambda captures this local pointer, not `this`: the bar may be a temporary of
    // the form's constructor, while the edit lives on with its parent.
    QLineEdit* edit = number;
    QObject::connect(query, &QPushButton::clicked, parent, lookUp);
    QObject::connect(number, &QLineEdit::returnPressed, parent, lookUp);
    QObject::connect(picker, &QPushButton::clicked, parent, [edit, pickerKey, pickerMode, lookUp] {
        // Tested again at the click, since the enabled state was set once, at construction.
        if (!Openers::isRegistered(pickerKey))
            return;
        edit->setFocus();
        Openers::open(pickerKey, {pickerMode});
        if (!edit->text().trimmed().isEmpty())
            lookUp();
    });
}
