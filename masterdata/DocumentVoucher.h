#pragma once

#include "core/DataScope.h"
#include "masterdata/MoneyVoucherService.h"
#include "masterdata/VoucherDocuments.h"
#include "widgets/MoneyVoucher.h"

#include <QList>
#include <optional>

// A money voucher that settles a stock document of the member's kinds (the
// sales receipt, the purchase payment).  Opened with a document it shows
// that document, partner and number locked; opened free (-1), the typed
// number is looked up again at every leaving of the number box (and Enter),
// in any letter case and only where the member's picker would offer it (a
// document outside the operator's data scope is not found).  A number found
// becomes the document; a changed one drops what the previous document
// filled in; one not found says "该单号不存在！" and the entry holds no
// document (its save is refused while the number stays).  The total starts
// at the document's outstanding amount.
class TFrmDocumentVoucher : public TFrmMoneyVoucher
{
    Q_OBJECT
public:
    // The documents it settles and how they are read (masterdata/VoucherDocuments.h).
    using Documents = VoucherDocumentSpec;

    // A document the caller's step is about to write (it has no key yet):
    // its partner, department and amount due are shown and locked, the
    // number box stays empty; the step names the document in the input it
    // writes.  Call before prepare().
    void setComingDocument(int partner, int depart, Decimal4 due);

protected:
    TFrmDocumentVoucher(const MoneyVoucherConfig& config, Documents documents, MoneyVoucherMember member,
                        int documentId, QWidget* parent);

    MoneyVoucherResult writeInput(QSqlDatabase db, const MoneyVoucherInput& input) override;
    void loadSource() override;
    void sourceCodeLeft() override;
    // "进入" + caption, and " 单号：" + the number with a document.
    QString enterRemark() const override;

private:
    // Shows the document found; false when there is none or the look-up
    // failed (logged).
    bool showFound(bool found, const VoucherDocument& document, const QSqlError& error, const char* step);

    Documents m_documents;
    MoneyVoucherMember m_member;
    // The number of the document found, and the text last looked up (a
    // number not found is said once, not at every leaving of the box).
    QString m_foundNumber;
    QString m_lookedUp;
    struct Coming
    {
        int partner, depart;
        Decimal4 due;
    };
    std::optional<Coming> m_coming;
};

// Shows a voucher of this family modally: it writes in a transaction of its
// own; the caller's note and a fixed, locked amount as given.  The dialog
// frees itself when it closes.
// A payment to a supplier (partner picked among the suppliers) settling a
// document typed or picked by number, with its summary and next date; the
// purchase payment and the outsourcing payment start from it and name
// their caption, note, number label and picker.
MoneyVoucherConfig SupplierPaymentConfig(int kind);

void ExecDocumentVoucher(TFrmMoneyVoucher* dialog, const QString& note, Decimal4 fixedAmount);
