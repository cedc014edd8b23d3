#pragma once

class QAbstractButton;
class QWidget;

// A field and its "..." button side by side in one box for a form's layout
// (parented to the field's parent); the button takes no focus and follows
// the field (PickerFollowsField, widgets/MasterPicker.h).
QWidget* FieldWithPicker(QWidget* field, QAbstractButton* picker);
