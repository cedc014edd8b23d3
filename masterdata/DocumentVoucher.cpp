/*
 * Settles a money voucher against one stock document, which reaches the form as a key, as a
 * document still to be written, or as a number typed by the operator. A look-up by key and one by
 * number both end in showFound, which adopts the key, fills the boxes and remembers the document's
 * number. That number and the text last looked up decide whether leaving the number box asks the
 * database again. The voucher itself is written through the member descriptor given at
 * construction.
 */
#include "masterdata/DocumentVoucher.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "widgets/ModuleForm.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>

MoneyVoucherConfig SupplierPaymentConfig(int kind)
{
    MoneyVoucherConfig c;
    c.kind = kind;
    c.rules.payment = true;
    c.rules.leads = {{MoneyVoucherField::Partner, QStringLiteral("请选择供应商！")},
                     {MoneyVoucherField::Department, QStringLiteral("请选择部门！")}};
    c.sourceEditable = true;
    c.showsCustomer = false;
    c.hasSummary = true;
    c.showsNextDate = true;
    c.partnerComboKind = sckPartners;
    // The fragment opens with "and", so it can only extend a where clause that already holds a
    // condition.
    c.partnerComboCondition = QStringLiteral(" and LeixingFlag = 0");
    c.partnerPickerKind = 0;
    c.partnerLabel = QStringLiteral("供 应 商");
    c.sourceTitle = QStringLiteral("付款对象>>");
    c.tendersTitle = QStringLiteral("付款明细>>");
    return c;
}

TFrmDocumentVoucher::TFrmDocumentVoucher(const MoneyVoucherConfig& config, Documents documents,
                                         MoneyVoucherMember member, int documentId, QWidget* parent)
    : TFrmMoneyVoucher(config, parent), m_documents(std::move(documents)), m_member(std::move(member))
{
    setSource(documentId, {});
}

MoneyVoucherResult TFrmDocumentVoucher::writeInput(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return MoneyVouchers::write(db, input, m_member);
}

bool TFrmDocumentVoucher::showFound(bool found, const VoucherDocument& document, const QSqlError& error,
                                    const char* step)
{
    if (!found) {
        // A plain miss is not logged here; only a query that failed is. The caller tells the two
        // apart by the same error and decides what the operator sees.
        if (error.isValid())
            LogError(error, objectName(), QString::fromLatin1(step), caption());
        return false;
    }
    adoptSource(document.key);
    // The document's own spelling replaces what was typed, so the next exit from the box compares
    // equal and keeps the document.
    m_foundNumber = document.number;
    EdtCarCode->setText(m_foundNumber);
    if (config().showsCustomer)
        EdtCustomCode->setText(document.customCode);
    if (config().showsCustomer || config().freeUserName)
        EdtUserName->setText(document.userName);
    setReadSettled(document.settled);
    setReadParties({document.partner, document.customCode, document.userName, document.depart});
    showDocument(document.partner, document.depart, m_documents.outstandingLabel, document.outstanding);
    if (config().rules.partnerByName)
        ComboShowText(CmbClient, document.userName);
    return true;
}

void TFrmDocumentVoucher::setComingDocument(int partner, int depart, Decimal4 due)
{
    m_coming = Coming{partner, depart, due};
}

void TFrmDocumentVoucher::loadSource()
{
    // A coming document wins over any source key and needs no query. Its amount is turned into
    // text because showDocument takes the outstanding amount as read from a document.
    if (m_coming) {
        showDocument(m_coming->partner, m_coming->depart, m_documents.outstandingLabel, m_coming->due.toString());
        lockSource();
        return;
    }
    if (sourceId() <= 0)
        return;
    // a key that names no document of the kinds leaves a free entry
    VoucherDocument document;
    QSqlError error;
    const bool found = VoucherDocuments::byKey(DM_data->db(), m_documents, sourceId(), document, &error);
    if (showFound(found, document, error, "loadSource"))
        lockSource();
    else
        adoptSource(-1);
}

void TFrmDocumentVoucher::sourceCodeLeft()
{
    const QString number = EdtCarCode->text().trimmed();
    // the document found stays while the box names it
    if (sourceId() > 0 && number.compare(m_foundNumber, Qt::CaseInsensitive) == 0)
        return;
    // With a document held, getting here means the number has changed, so what it filled in goes
    // first. Without one, the same text is not asked twice: an unknown "X1" left twice is queried
    // once.
    if (sourceId() > 0) {
        clearDocument();
        m_foundNumber.clear();
    } else if (number == m_lookedUp) {
        return;
    }
    // An empty number is remembered too, so an unknown number that is cleared and typed again is
    // looked up again.
    m_lookedUp = number;
    if (number.isEmpty())
        return;
    VoucherDocument document;
    QSqlError error;
    const bool found = VoucherDocuments::byNumber(DM_data->db(), m_documents, number, DM_data->LoginUserID,
                                                  DM_data->RightOwnOnly, document, &error);
    if (!showFound(found, document, error, "sourceCodeLeft")) {
        // a look-up that did not run has said why, and is asked again at the next exit
        if (error.isValid())
            m_lookedUp.clear();
        else
            ShowMessage(MoneyVoucherNumberUnknown, QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    m_lookedUp = m_foundNumber;
    if (config().showsCustomer)
        lookupMember();
}

QString TFrmDocumentVoucher::enterRemark() const
{
    const QString entered = QStringLiteral("进入") + config().caption;
    return sourceId() > 0 ? entered + QStringLiteral(" 单号：") + EdtCarCode->text().trimmed() : entered;
}

void ExecDocumentVoucher(TFrmMoneyVoucher* dialog, const QString& note, Decimal4 fixedAmount)
{
    dialog->setCallerNote(note);
    dialog->prepare();
    dialog->setFixedAmount(fixedAmount, true);
    // over the form it is opened from (Openers::open's caller), else the active window
    ModalHost::exec(dialog, nullptr);
}
