#include "sales/UntShoukuanSell.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/StatementCache.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

MoneyVoucherConfig salesConfig(int kind)
{
    MoneyVoucherConfig c;
    c.caption = QStringLiteral("销售收款");
    c.kind = kind;
    c.rules.payment = false;
    c.rules.leads = {{MoneyVoucherField::Department, QStringLiteral("请选择部门！")},
                     {MoneyVoucherField::Partner, QStringLiteral("请选择门店！")}};
    c.rules.offersBalance = true;
    c.rules.offersVouchers = true;
    c.defaultNote = QStringLiteral("销售收款");
    c.sourceLabel = QStringLiteral("销售单号");
    c.sourceEditable = true;
    c.hasSummary = true;
    c.showsNextDate = true;
    c.partnerComboKind = sckStorePartners;
    c.partnerPickerKind = 1;
    c.partnerLabel = QStringLiteral("门    店");
    c.tendersTitle = QStringLiteral("收款明细>>");
    c.documentPicker = QStringLiteral("PickSalesDocument");
    return c;
}

const QString DocumentColumns = QStringLiteral(
    "select InOutRecnum, InOutNo, CustomCode, UserName, ClientID, DepartID, "
    "(coalesce(DJMoneys, 0) - coalesce(SYmoneys, 0))::text from StoreGoodsInOut where InOutType in (16, 17) ");

} // namespace

TFrmShoukuanSell::TFrmShoukuanSell(int documentId, int kind, QWidget* parent)
    : TFrmMoneyVoucher(salesConfig(kind), parent)
{
    setObjectName(QStringLiteral("TFrmShoukuanSell"));
    setSource(documentId, {});
    // the customer comes from the document
    EdtCustomCode->setEnabled(false);
    EdtUserName->setReadOnly(false);
}

MoneyVoucherMember TFrmShoukuanSell::member()
{
    MoneyVoucherMember m;
    m.printKind = 23;
    m.templateName = QStringLiteral("销售收款单");
    m.settle = MoneyVouchers::documentSettlement(TLedgerDataType::leSalesReceipt, 33, {16, 17});
    return m;
}

MoneyVoucherResult TFrmShoukuanSell::write(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return MoneyVouchers::write(db, input, member());
}

MoneyVoucherResult TFrmShoukuanSell::writeInput(QSqlDatabase db, const MoneyVoucherInput& input)
{
    return write(db, input);
}

void TFrmShoukuanSell::loadSource()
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
    EdtCustomCode->setText(q->value(2).toString().trimmed());
    const int partner = q->value(4).toInt();
    const int depart = q->value(5).toInt();
    const QString outstanding = q->value(6).toString();
    q->finish();
    lockSource();
    showDocument(partner, depart, QStringLiteral("应收余款："), outstanding);
}

void TFrmShoukuanSell::sourceCodeLeft()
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
    EdtCustomCode->setText(q->value(2).toString().trimmed());
    EdtUserName->setText(q->value(3).toString().trimmed());
    const int partner = q->value(4).toInt();
    const int depart = q->value(5).toInt();
    const QString outstanding = q->value(6).toString();
    q->finish();
    showDocument(partner, depart, QStringLiteral("应收余款："), outstanding);
    lookupMember();
}

QString TFrmShoukuanSell::enterRemark() const
{
    return sourceId() > 0 ? QStringLiteral("进入销售收款 单号：") + EdtCarCode->text().trimmed()
                          : QStringLiteral("进入销售收款");
}

void ShowSalesReceipt(int documentId, int kind, const QString& note, Decimal4 fixedAmount)
{
    // the dialog frees itself when it closes
    auto* dialog = new TFrmShoukuanSell(documentId, kind);
    dialog->setCallerNote(note);
    dialog->prepare();
    dialog->setFixedAmount(fixedAmount, true);
    ModalHost::exec(dialog, QApplication::activeWindow());
}
