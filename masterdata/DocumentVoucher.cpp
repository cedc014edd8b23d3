#include "masterdata/DocumentVoucher.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/Messages.h"
#include "core/StatementCache.h"
#include "widgets/ModuleForm.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

const QString DocumentVoucherColumns = QStringLiteral(
    "select a.InOutRecnum, a.InOutNo, a.CustomCode, a.UserName, a.ClientID, a.DepartID, "
    "(coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0))::text from StoreGoodsInOut a "
    "where a.InOutType = any(cast(:kinds as integer[])) ");

QString KindsArray(const QList<int>& kinds)
{
    QStringList parts;
    for (int k : kinds)
        parts << QString::number(k);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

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

bool TFrmDocumentVoucher::readDocument(const QString& condition, const QVariant& value, const char* step)
{
    QSqlError error;
    const QString select = m_documents.select.isEmpty() ? DocumentVoucherColumns : m_documents.select;
    QSqlQuery* q = RunCached(DM_data->db(), select + condition,
                             {{QStringLiteral(":kinds"), KindsArray(m_documents.kinds)},
                              {QStringLiteral(":value"), value},
                              {QStringLiteral(":me"), DM_data->LoginUserID.trimmed()}},
                             &error);
    if (!q) {
        LogError(error, objectName(), QString::fromLatin1(step), caption());
        return false;
    }
    if (!q->next())
        return false;
    adoptSource(q->value(0).toInt());
    m_foundNumber = q->value(1).toString().trimmed();
    EdtCarCode->setText(m_foundNumber);
    if (config().showsCustomer)
        EdtCustomCode->setText(q->value(2).toString().trimmed());
    if (config().showsCustomer || config().freeUserName)
        EdtUserName->setText(q->value(3).toString().trimmed());
    const int partner = q->value(4).toInt();
    const int depart = q->value(5).toInt();
    const QString outstanding = q->value(6).toString();
    const QString partnerName = q->value(3).toString().trimmed();
    setReadSettled(q->record().count() > 7 ? q->value(7).toString() : QString());
    q->finish();
    showDocument(partner, depart, m_documents.outstandingLabel, outstanding);
    if (config().rules.partnerByName)
        ComboShowText(CmbClient, partnerName);
    return true;
}

void TFrmDocumentVoucher::setComingDocument(int partner, int depart, Decimal4 due)
{
    m_coming = Coming{partner, depart, due};
}

void TFrmDocumentVoucher::loadSource()
{
    if (m_coming) {
        showDocument(m_coming->partner, m_coming->depart, m_documents.outstandingLabel, m_coming->due.toString());
        lockSource();
        return;
    }
    if (sourceId() <= 0)
        return;
    // a key that names no document of the kinds leaves a free entry
    if (readDocument(QStringLiteral("and a.InOutRecnum = :value"), sourceId(), "loadSource"))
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
    if (sourceId() > 0) {
        clearDocument();
        m_foundNumber.clear();
    } else if (number == m_lookedUp) {
        return;
    }
    m_lookedUp = number;
    if (number.isEmpty())
        return;
    if (!readDocument(QStringLiteral("and a.InOutNo = :value") + lookupScope() + QStringLiteral(" order by a.InOutRecnum"),
                      number, "sourceCodeLeft")) {
        ShowMessage(MoneyVoucherNumberUnknown, QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    m_lookedUp = m_foundNumber;
    if (config().showsCustomer)
        lookupMember();
}

QString TFrmDocumentVoucher::lookupScope() const
{
    const QString a = QStringLiteral("a");
    QString scope = DepartScopeCondition(a) + StoreScopeCondition(a) + PartnerScopeCondition(m_documents.partners, a)
                    + QStringLiteral(" and exists (select 1 from ") + m_documents.goodsOf
                    + GoodsScopeCondition(QStringLiteral("c")) + QStringLiteral(")");
    if (DM_data->RightOwnOnly)
        scope += QStringLiteral(" and a.") + m_documents.ownColumn + QStringLiteral(" = :me");
    return scope;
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
    ModalHost::exec(dialog, QApplication::activeWindow());
}
