#pragma once

#include "core/CatalogTree.h"
#include "core/RegisterBook.h"
#include "core/SheetImport.h"
#include "core/SqlFilters.h"

#include <QMetaType>
#include <QString>

// The certificate (证件) and file (资料) registers: twins that differ in
// their tables, texts, rights, series and print kind.  Each record lies in a
// folder of its register's catalog tree, is numbered from its series at its
// first save (the key as text when the series yields none), counted when
// printed (by its key) and lent by the borrowing records.
enum class OfficeRegisterKind { Certificates, Files };
Q_DECLARE_METATYPE(OfficeRegisterKind)

struct OfficeRegisterInfo
{
    OfficeRegisterKind kind;
    QString table;          // "WorkPapersList"
    QString folderTable;    // "WorkPapersClass"
    QString borrowTable;    // "WorkPapersCh_Values"
    QString word;           // "证件": the captions and texts
    QString codeColumn;     // "ZJCode": the number people type, unique
    QString nameColumn;     // "ZJName"
    QString noteColumn;     // "ZJNote"
    int series = 0;
    int printKind = 0;
    int rightsBase = 0;     // + 1 add, + 2 modify, + 3 delete, + 4 print, + 5 borrow

    QString listCaption() const { return word + QStringLiteral("管理"); }
    QString dialogCaption() const { return word + QStringLiteral("基础信息"); }
    QString folderCaption() const { return word + QStringLiteral("目录"); }
    QString exportTitle() const { return word + QStringLiteral("信息表"); }
    QString layoutKey() const { return QStringLiteral("DBGrid1_") + table; }
    int addRight() const { return rightsBase + 1; }
    int modifyRight() const { return rightsBase + 2; }
    int deleteRight() const { return rightsBase + 3; }
    int printRight() const { return rightsBase + 4; }
    int borrowRight() const { return rightsBase + 5; }
};

const OfficeRegisterInfo& OfficeRegisterOf(OfficeRegisterKind kind);

// The register's folders: a folder with sub-folders or records is not deleted.
const CatalogTreeSpec& OfficeFolderTreeSpec(OfficeRegisterKind kind);
// The records in the tree, moved by their key, and the texts of moving them.
struct OfficeRegisterMove
{
    QString table, keyField, codeField, nameField, nodeField;
};
OfficeRegisterMove OfficeRegisterMoveFields(OfficeRegisterKind kind);

// The family's rules of the record: numbering, the print counted by the key
// (a PrintDate alone, no approval); the saving operator is written by the
// save itself (InputMan on a new record only).
RegisterTraits OfficeRegisterTraits(OfficeRegisterKind kind);

// The list up to its conditions (alias a): the record with its version,
// DepartName, InputManName and BgyManName.
QString OfficeRegisterSelect(OfficeRegisterKind kind);
// One folder's own records within the department scope.
SqlCondition OfficeFolderList(OfficeRegisterKind kind, int folder);
// "查询信息" and "查询全部": across folders within the scope; number, name
// and type contain the typed text; a department by id; the status 1 lent,
// 2 not lent, else either.
struct OfficeRegisterSearch
{
    QString code, name, type;
    int depart = 0;
    int status = 0;
};
SqlCondition OfficeRegisterSearchList(OfficeRegisterKind kind, const OfficeRegisterSearch& search);

inline const QString OfficeRegisterSearchNeedsText = QStringLiteral("至少输入一个条件后才能查询!");

// Saves a record (`fields` by column; the number column among them):
// refused "<word>编号重复!" when another record has the number (trimmed,
// without letter case), the typed number being trimmed; a new record takes
// `folder` and the operator as InputMan, a modified one keeps its folder.
// Done: the key, number and version in the outcome and in `record`.
StepOutcome SaveOfficeRegisterRecord(QSqlDatabase db, OfficeRegisterKind kind, int folder, RegisterSave& record,
                                     const QString& operatorId);
// Whether another record than `key` has the number.
bool OfficeRegisterCodeTaken(QSqlDatabase db, OfficeRegisterKind kind, const QString& code, int key);
// Deletes the record with its returned borrowing records in one transaction,
// refused while it is lent ("该<word>已借出，不能删除！").
StepOutcome RemoveOfficeRegisterRecord(QSqlDatabase db, OfficeRegisterKind kind, const ShownRecord& record,
                                       const QString& operatorId);

// Imports records into one folder: number and name required, the department
// by name, the rest as text; a number already there (or twice in the sheet)
// is listed and skipped.
QList<ImportField> OfficeRegisterImportFields(OfficeRegisterKind kind);
std::unique_ptr<ImportSink> MakeOfficeRegisterImportSink(OfficeRegisterKind kind, int folder,
                                                        const QString& operatorId);

// The record with its version (RowVersionField); empty when not there.
QSqlRecord ReadOfficeRegisterRecord(QSqlDatabase db, OfficeRegisterKind kind, int key);
