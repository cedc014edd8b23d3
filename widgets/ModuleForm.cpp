#include "widgets/ModuleForm.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>

ModuleForm::ModuleForm(QWidget* parent) : QWidget(parent) {}

void ModuleForm::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

QString ModuleForm::logModule() const
{
    return caption();
}

QString ModuleForm::enterRemark() const
{
    return QStringLiteral("进入") + caption();
}

QString ModuleForm::exitRemark() const
{
    return QStringLiteral("退出") + logModule();
}

void ModuleForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_entered)
        return;
    m_entered = true;
    const QString remark = enterRemark();
    if (!remark.isEmpty() && DM_data)
        write_sys_log(DM_data->LoginUserID, logModule(), remark);
}

void ModuleForm::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted() || m_closing)
        return;
    m_closing = true;
    const QString remark = exitRemark();
    if (!remark.isEmpty() && DM_data)
        write_sys_log(DM_data->LoginUserID, logModule(), remark);
    deleteLater();
    if (!m_openedFromOtherForm)
        emit dockedFormClosed(this);
}

namespace ModalHost {

void show(ModuleForm* form, QWidget* owner)
{
    form->setOpenedFromOtherForm(true);
    PlaceOverOwner(form, owner, true);
    form->show();
}

void exec(ModuleForm* form, QWidget* owner)
{
    QPointer<ModuleForm> guard(form);
    QEventLoop loop;
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    show(form, owner);
    if (guard)
        loop.exec(QEventLoop::DialogExec);
}

} // namespace ModalHost
