#pragma once

// Registers the installation form's rules with the table import of
// FixRepInfo (安装售后 › 更多功能 › 导入数据, masterdata/ExcelImport.h): a row
// changes only an order the operator's order lists show him, only in the
// fields his installation form lets him change; a new order's 制单人 is the
// operator unless parameter 54 = 1.  RegisterServiceTargets() calls it.
void RegisterServiceImportRules();
