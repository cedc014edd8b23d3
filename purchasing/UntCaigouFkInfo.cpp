#include "purchasing/UntCaigouFkInfo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/StatementCache.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

MoneyVoucherConfig purchaseConfig(int kind)
{
    MoneyVoucherConfig c;
    c.caption = QStringLiteral("采购付款");
    c.kind = kind;
    c.rules.payment = true;
    c.rules.leads = {{MoneyVoucherField::Partner, QStringLiteral("请选择供应商！")},
                     {MoneyVoucherField::Department, QStringLiteral("请选择部门！")}};
    c.defaultNote = QStringLiteral("采购付款");
    c.sourceLabel = QStringLiteral("采购单号");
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
    c.documentPicker = QStringLiteral("PickPurchaseDocument");
    return c;
}

const QString DocumentColumns = QStringLiteral(
    "select InOutRecnum, InOutNo, ClientID, DepartID, (coalesce(DJMoneys, 0) - coalesce(SYmoneys, 0))::text "
    "from StoreGoodsInOut where InOutType in (11, 12, 13) ");

} // namespace

TFrmCaigouFkInfo::TFrmCaigouFkInfo(int documentId, int kind, QWidget* parent)
    : TFrmMoneyVoucher(purchaseConfig(kind), parent)
{
    setObjectName(QStringLiteral("TFrmCaigouFkInfo"));
    setSource(documentId, {});
}

MoneyVoucherMember TFrmCaigouFkInfo::member()
{
    MoneyVoucherMember m;
    m.printKind = 24;
    m.templateName = QStringLiteral("采购付款单");
    m.settle = MoneyVouchers::documentSettlement(TLedgerDataType::lePurchasePayment, 21, {11, 12, 13});
    return m;
}

MoneyVoucherResult TFrmCaigouFkInfo::write(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return MoneyVouchers::write(db, input, member());
}

MoneyVoucherResult TFrmCaigouFkInfo::writeInput(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return write(db, input);
}

void TFrmCaigouFkInfo::loadSource()
{
    if (sourceId() <= 0)
        return;
    QSqlError error;
    QSqlQuery* q = RunCached(DM_data->db(), DocumentColumns + QStringLiteral("and InOutRecnum = :key"),
                             {{QStringLiteral(":key"), sourceId()}}, &error);
    if (!q) {
        LogError(error, objectName(), QStringLiteral("loadSource"), caption());
        return;
    }
    if (!q->next()) {
        adoptSource(-1);
        return;
    }
    EdtCarCode->setText(q->value(1).toString().trimmed());
    const int partner = q->value(2).toInt();
    const int depart = q->value(3).toInt();
    const QString outstanding = q->value(4).toString();
    q->finish();
    lockSource();
    showDocument(partner, depart, QStringLiteral("应付余款："), outstanding);
}

void TFrmCaigouFkInfo::sourceCodeLeft()
{
    const QString number = EdtCarCode->text().trimmed();
    if (sourceId() > 0 || number.isEmpty())
        return;
    QSqlError error;
    QSqlQuery* q = RunCached(DM_data->db(), DocumentColumns + QStringLiteral("and InOutNo = :no order by InOutRecnum"),
                             {{QStringLiteral(":no"), number}}, &error);
    if (!q) {
        LogError(error, objectName(), QStringLiteral("sourceCodeLeft"), caption());
        return;
    }
    if (!q->next())
        return;
    adoptSource(q->value(0).toInt());
    const int partner = q->value(2).toInt();
    const int depart = q->value(3).toInt();
    const QString outstanding = q->value(4).toString();
    q->finish();
    showDocument(partner, depart, QStringLiteral("应付余款："), outstanding);
}

QString TFrmCaigouFkInfo::enterRemark() const
{
    return sourceId() > 0 ? QStringLiteral("进入采购付款 单号：") + EdtCarCode->text().trimmed()
                          : QStringLiteral("进入采购付款");
}

void ShowPurchasePayment(int documentId, int kind, const QString& note, Decimal4 fixedAmount)
{
    // the dialog frees itself when it closes
    auto* dialog = new TFrmCaigouFkInfo(documentId, kind);
    dialog->setCallerNote(note);
    dialog->prepare();
    dialog->setFixedAmount(fixedAmount, true);
    ModalHost::exec(dialog, QApplication::activeWindow());
}
