#pragma once

#include <QHBoxLayout>
#include <QWidget>

// A field and its "..." picker button side by side, the field taking the
// width, for a cell of a form's grid layout.
inline QHBoxLayout* FieldWithPicker(QWidget* field, QWidget* button)
{
    auto* pair = new QHBoxLayout;
    pair->setSpacing(0);
    pair->addWidget(field, 1);
    pair->addWidget(button);
    return pair;
}
