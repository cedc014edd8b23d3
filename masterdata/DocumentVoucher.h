#pragma once

#include "core/DataScope.h"
#include "masterdata/MoneyVoucherService.h"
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
    struct Documents
    {
        QList<int> kinds;          // InOutType of the documents it settles
        QString outstandingLabel;  // "应收余款：", "应付余款："
        // The partners of the documents, as the member's picker scopes them.
        PartnerKinds partners = PartnerKinds::Any;
        // The documents' read: key (InOutRecnum), number, customer code, user
        // name, partner, department, outstanding amount as text, of rows
        // aliased `a` whose InOutType is one of :kinds and that carry the
        // scope's columns (DepartID, StoreID, ClientID, `ownColumn`), and
        // optionally what it has settled as text, which the save carries to
        // be compared under lock; empty: the stock documents.  A member whose partner is a name
        // (rules.partnerByName) gives it as the user name.
        QString select{};
        // Who entered a document (the own-documents right 104060).
        QString ownColumn = QStringLiteral("ZDMan");
        // The goods a document is offered for, as the text after "select 1
        // from": rows of the goods table aliased `c`, tied to the document `a`.
        QString goodsOf = QStringLiteral("StoreGoodsInOutDetail b join GoodsInfoList c on c.GoodsCode = b.GoodsCode "
                                         "where b.InOutRecnum = a.InOutRecnum");
    };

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
    // The document by key or by number (the first of its kinds); false when
    // there is none or the look-up failed (logged).
    bool readDocument(const QString& condition, const QVariant& value, const char* step);
    // What the picker's list requires of a document: the operator's
    // department, store, partner and goods scopes and, under 104060, his own
    // documents.
    QString lookupScope() const;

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
