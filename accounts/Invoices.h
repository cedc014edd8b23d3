#pragma once

#include "core/FilterBuilder.h"
#include "core/SheetImport.h"
#include "masterdata/PaymentBatch.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

// The invoice register `FinInvoiceInOut`: invoices received from partners
// and issued to them, reconciled, voided and printed singly or in batches.
// An invoice is void while `ZuofeiDate` is set; a void one is not modified.

inline constexpr int InvoicePrintKind = 29;  // pcInvoice
inline const QString InvoiceModule = QStringLiteral("发票管理");

// "普通发票", "增值发票", "其他发票" by InvoiceType; "收到", "开出" by InvoiceInout.
QStringList InvoiceTypeTexts();
QStringList InvoiceDirectionTexts();

// The dialog's fields as typed.
struct InvoiceInput
{
    int recnum = 0;          // 0: a new invoice
    QString version;         // the row's version as the dialog read it
    QString code;
    QDateTime date;
    int type = 0;            // InvoiceType
    int direction = 1;       // InvoiceInout
    QString summary;
    int clientId = 0;        // 0: none
    QString yewuCode;
    QString userName;
    QString amountText;
    QString notes;
    int departId = 0;        // 0: none
    QString inputManText;    // the 经办人 box as shown
    QString inputMan;        // the picked person's code; empty: the operator
};

enum class InvoiceField { None, Code, Amount, Person, Department };

struct InvoiceProblem
{
    QString message;
    InvoiceField field = InvoiceField::None;
    bool ok() const { return field == InvoiceField::None; }
};

struct InvoiceSaveResult
{
    bool saved = false;
    int recnum = 0;
    QString refusal;  // a refusal of the save (void, changed meanwhile, the number taken); nothing written
    QSqlError error;
};

enum class InvoiceOp { Print, Reconcile, UndoReconcile, Void, Unvoid, Delete };

struct InvoiceStepResult
{
    bool ok = false;
    QString refusal;  // the state refuses the step ("该发票已作废.."); nothing written
    QString message;  // why it failed; nothing written
};

namespace Invoices {

// The checks of the dialog in their order, stopping at the first:
// number, the number of another invoice (trimmed, without letter case),
// amount missing, amount that is no number, 经办人, department.
InvoiceProblem check(QSqlDatabase db, const InvoiceInput& input);
// One invoice as the dialog shows it: texts trimmed, the amount with every
// stored place, the direction 0 or 1, its version.  False when there is none
// (`error` left invalid) or the read failed.
bool read(QSqlDatabase db, int recnum, InvoiceInput& input, QSqlError* error);
// Whether another invoice than `recnum` holds the number.
bool codeTaken(QSqlDatabase db, const QString& code, int recnum);

// One transaction: an existing invoice locked and refused when void or
// changed since it was read; the row written (经办人 the operator when none
// was picked); with `print` its print counted (kind 29).
InvoiceSaveResult save(QSqlDatabase db, const InvoiceInput& input, const QString& operatorId, bool print);

// One step on one invoice, its state re-read under lock; logged under
// "发票管理" with its number.
InvoiceStepResult step(QSqlDatabase db, InvoiceOp op, int recnum, const QString& operatorId);
// The step on every row in one transaction on the batch loop
// (RunRowBatch): 作废 passes over void rows and 反作废 over valid ones; the
// batch label logged per row and at the end.
PaymentBatchResult batch(QSqlDatabase db, InvoiceOp op, const QList<int>& recnums, const QString& operatorId,
                         const QHash<int, QString>& listedNumbers = {});
// "批量打印", "批量过账", "批量反过账", "批量作废", "批量反作废", "批量删除".
QString batchLabel(InvoiceOp op);

// The list: the department scope, own rows under the own-documents right,
// the directions unticked left out, then the panel's conditions; names and
// texts by join; newest invoice date first.
SqlCondition listStatement(bool received, bool issued, const std::function<void(FilterBuilder&)>& panel);

// The fields of the import: number and amount required; 发票类型 and 收开类型
// by their texts, partner by code or name, department by name, 经办人 by
// code or name.
QList<ImportField> importFields();

// Invoices from a spreadsheet: a row naming a partner, department or person
// the invoice dialog's boxes would not offer the operator (or a name two of
// them bear), or without number or amount, is skipped with its reason; so is
// a number that exists (also one imported earlier in the same run).
class InvoiceImportSink : public ImportSink
{
public:
    explicit InvoiceImportSink(QString operatorId) : m_operator(std::move(operatorId)) {}
    bool prepare(QSqlDatabase db, QString* error) override;
    bool convert(const ImportRow& row, QVariantMap* record, QString* reason) override;
    QString table() const override { return QStringLiteral("FinInvoiceInOut"); }
    Outcome write(QSqlDatabase db, const QVariantMap& record, QString* reason, QSqlError* error) override;

private:
    QString m_operator;
    ImportLookup m_partners{QStringLiteral("往来单位"), ImportLookup::Wording::Missing};
    PersonLookup m_persons{QStringLiteral("经办人"), ImportLookup::Wording::Missing};
    DepartmentLookup m_departs;
};

} // namespace Invoices
