/*
 * Shows who checked a service order and when, and checks or unchecks it through
 * ServiceOrderService. The mode given at construction decides the captions, the button rule and
 * the direction of the change. FormShow reads the stored state into the widgets, BtnOKClick writes
 * the change, and after a failure FormShow runs again so that the dialog matches the database.
 */
#include "service/UntFixCheck.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "widgets/FormSkin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmFixCheck::TFrmFixCheck(int fixNum, int mode, QWidget* parent) : ModuleForm(parent), m_fixNum(fixNum), m_mode(mode)
{
    setObjectName(QStringLiteral("FrmFixCheck"));
    // Mode 1 unchecks and every other value checks; BtnOKClick applies the same split.
    setCaption(mode == 1 ? QStringLiteral("单据反审核") : QStringLiteral("单据审核"));
    CheckDate = new QLineEdit(this);
    CheckDate->setObjectName(QStringLiteral("CheckDate"));
    CheckDate->setReadOnly(true);
    CheckManName = new QLineEdit(this);
    CheckManName->setObjectName(QStringLiteral("CheckManName"));
    CheckManName->setReadOnly(true);
    BtnOK = new QPushButton(mode == 1 ? QStringLiteral("反审核") : QStringLiteral("审核"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(BtnOK, &QPushButton::clicked, this, &TFrmFixCheck::BtnOKClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmFixCheck::requestClose);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("审核日期"), CheckDate);
    fields->addRow(QStringLiteral("审核人员"), CheckManName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    ApplyFormSkin(this);
    // Has to come last, since it writes to the edits and the button created above.
    FormShow();
}

ServiceOrderService TFrmFixCheck::service() const
{
    // Made anew for each call, so it carries the user who is logged in at that moment.
    return ServiceOrderService(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
}

void TFrmFixCheck::FormShow()
{
    ServiceOrderCheck order;
    const bool found = service().loadCheck(m_fixNum, order);
    CheckDate->setText(order.checkDate.isNull() ? QString()
                                                : order.checkDate.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    CheckManName->setText(order.checkManName);
    // An order that was not found leaves the button disabled whatever the rule says, and the rule
    // is not asked about an order that was not loaded.
    BtnOK->setEnabled(found && ServiceCheckRule::current().buttonEnabled(m_mode, order));
}

void TFrmFixCheck::BtnOKClick()
{
    // The slot is public and can be called without a click, so the button's state is tested here
    // as well.
    if (!BtnOK->isEnabled())
        return;
    const bool checking = m_mode != 1;
    const StepOutcome out = service().setChecked(m_fixNum, checking, ServiceCheckRule::current());
    // A failed change keeps the dialog open: the user sees the reason and then the reloaded state,
    // which may disable the button.
    if (!out.done()) {
        ShowMessage(out.message, QStringLiteral("系统提示"), MsgIcon::Error);
        FormShow();  // what is stored now, checked at another workstation perhaps
        return;
    }
    ShowMessage(checking ? QStringLiteral("审核成功！") : QStringLiteral("反审核成功！"), QStringLiteral("系统提示"),
                MsgIcon::Information);
    requestClose();
}

void ShowOrderCheck(int fixNum, int mode, QWidget* owner)
{
    // The dialog is made without a parent; the owner goes to ModalHost::exec instead.
    ModalHost::exec(new TFrmFixCheck(fixNum, mode), owner);
}
