#include "sales/UntSellCheck.h"

#include "sales/SalesKinds.h"
#include "widgets/ModuleForm.h"
#include "widgets/TickedDate.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString CheckCaption = QStringLiteral("出库审核");
} // namespace

DocumentEntryConfig TFrmSellCheck::entryConfig()
{
    DocumentEntryConfig c = salesConfig(sdSalesIssue, QStringLiteral("DBGrid1_SellOutKd"), {});
    c.caption = CheckCaption;
    c.enterRemark = QStringLiteral("进入出库审核");
    c.readOnly = true;
    return c;
}

TFrmSellCheck::TFrmSellCheck(QWidget* parent)
    : TFrmDocumentCheck<TFrmSalesDocumentEntry>(
          {QStringLiteral("销售单号 → "), QStringLiteral("该单号不存在或已经审核！"),
           QStringLiteral("PickSalesDocument"), QStringLiteral("1")},
          entryConfig(), false, parent)
{
    setObjectName(QStringLiteral("FrmSellCheck"));
    // the check shows no installation and names the received amount
    LblInstallation->hide();
    Installation->tick->hide();
    Installation->date->hide();
    LblReceMoneys->setText(QStringLiteral("实收金额"));
    // approval is this form's one step, whatever parameter 32 says
    BtnCheck->show();
}

// printed, not approved, not superseded; a sale or a return
SqlCondition TFrmSellCheck::listCondition() const
{
    return {QStringLiteral(" where a.InOutFlags & %1 = %2 and a.InOutFlags & %3 = 0 and a.InOutType in (%4, %5) "
                           "and a.InOutNo = ?")
                .arg(dsPrinted | dsChecked)
                .arg(int(dsPrinted))
                .arg(int(dsSuperseded))
                .arg(int(sdSalesIssue))
                .arg(int(sdSalesReturn)),
            {lookupNumber()}};
}

TFrmSellCheck* CreateSalesCheck(int key)
{
    auto* form = new TFrmSellCheck;
    form->setDocumentKey(std::max(0, key));
    return form;
}

void ShowSalesCheck(int key, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateSalesCheck(key), nullptr);
}
