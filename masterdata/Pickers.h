#pragma once

#include "widgets/MasterPicker.h"

class QComboBox;

// The four master-data pickers.  Forms call the Select routines from the
// search buttons beside their combo boxes; the result is the combo's
// selection.  Extra conditions are fixed fragments of the caller's own text
// ("and DepartFlag = 4"), never typed text.
void SelectDepartment(QComboBox* target, const QString& extraCondition = {});
// roleKind 0 to 7 stands for the role bit 1 << roleKind, -1 for none;
// departId is the department to preselect (-1 none, parameter 47).
void SelectPerson(QComboBox* target, int roleKind = -1, int departId = -1, const QString& extraCondition = {});
void SelectStore(QComboBox* target, const QString& extraCondition = {});
// partnerKind 0 suppliers, 1 stores, 10 both, 100 every kind but suppliers,
// 200 every kind within the scope; any other value every kind, unscoped.
void SelectPartner(QComboBox* target, int partnerKind, const QString& extraCondition = {});

// The specs, built with the operator's scope at the moment of the call.
PickerSpec DepartmentPickerSpec();
PickerSpec StorePickerSpec();
PickerSpec PartnerPickerSpec(int partnerKind);
PickerSpec PersonPickerSpec();
