#pragma once

// Registers the customer record's department rule with the table import of
// CustomInfo (客户档案 › 导入, masterdata/ExcelImport.h): an imported customer
// belongs to the sheet's 所属部门 when the map has one (one of the
// operator's departments, else the row is refused), otherwise to the
// operator's own; without either the row is refused as the record dialog
// refuses it.  RegisterCustomersTargets() calls it.
void RegisterCustomerImportRules();
