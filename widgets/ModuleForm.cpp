/*
 * Gives module forms their shared life cycle: an entry log row on first show, a question about
 * unsaved work on closing, an exit log row, and deferred deletion. Closing runs through
 * closeEvent, which calls confirmClose, then the base class, and only then marks the form as
 * closing. ModalHost shows a form over another one, and its exec waits in a local event loop until
 * the form is destroyed.
 */
#include "widgets/ModuleForm.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "platform/system/ProcessSetup.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

ModuleForm::ModuleForm(QWidget* parent) : QWidget(parent)
{
    // Once the form and its rows are gone (after its destruction ends), the
    // memory they held goes back to the system; forms closed together give
    // it back once.
    connect(this, &QObject::destroyed, [] {
        // Shared by all forms: the first destruction queues one release, and further ones before
        // the event loop runs it add nothing.
        static bool pending = false;
        if (pending || !QCoreApplication::instance())
            return;
        pending = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            pending = false;
            ReleaseFreedMemory();
        });
    });
}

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
    // Show events come again whenever the form is hidden and shown, but the entry is logged once.
    if (m_entered)
        return;
    m_entered = true;
    const QString remark = enterRemark();
    if (!remark.isEmpty() && DM_data)
        write_sys_log(DM_data->LoginUserID, logModule(), remark);
}

bool ModuleForm::confirmClose()
{
    if (m_closeConfirmed || !hasUnsavedChanges())
        return true;
    const int answer = ShowMessage(QStringLiteral("数据已修改，是否保存？"), QStringLiteral("系统提示"),
                                   MsgIcon::Question, MsgButtons::YesNoCancel);
    // A failed save keeps the form open just as Cancel does; answering No goes on to close and
    // drops the changes.
    if (answer == IDCANCEL || (answer == IDYES && !saveUnsavedChanges()))
        return false;
    // asked once: the close that follows does not ask again
    m_closeConfirmed = true;
    return true;
}

QStringList ModuleForm::unsavedFormCaptions()
{
    QStringList captions;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* form = qobject_cast<ModuleForm*>(w); form && !form->isClosing() && form->hasUnsavedChanges())
            captions << form->caption();
    return captions;
}

void ModuleForm::closeEvent(QCloseEvent* event)
{
    if (!m_closing && !confirmClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // A second close event on a form already closing stops here, so the exit row, the deletion and
    // the signal happen once.
    if (!event->isAccepted() || m_closing)
        return;
    m_closing = true;
    const QString remark = exitRemark();
    if (!remark.isEmpty() && DM_data)
        write_sys_log(DM_data->LoginUserID, logModule(), remark);
    // The deletion waits for the event loop, so the form is still valid for the slots of
    // dockedFormClosed below.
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
    // Should the form be destroyed while it is being shown, quit() would come before the loop
    // starts and exec would never return; the guard skips the loop then.
    QPointer<ModuleForm> guard(form);
    QEventLoop loop;
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    show(form, owner);
    if (guard)
        loop.exec(QEventLoop::DialogExec);
}

} // namespace ModalHost
