#pragma once

#include "masterdata/CashAccounts.h"
#include "widgets/MasterPicker.h"

class DataGrid;
class QLineEdit;

// "科目选择": cash (2), bank (3) or both (23) accounts; a pick writes the
// account into a line edit: its "Tag" property the `KemuID`, its text code
// + "-" + name.
PickerSpec CashBankPickerSpec(int kind);
// Runs the picker modally over the edit; true when an account was picked.
bool SelectCashBankAccount(int kind, QLineEdit* edit);

// One cash or bank account in add (id 0) or modify mode, modal; true when a
// save succeeded.
bool EditCashBankAccount(int kind, int node, int id, DataGrid* list = nullptr);
