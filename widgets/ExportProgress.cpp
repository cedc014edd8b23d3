#include "widgets/ExportProgress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

ExportProgress::ExportProgress(int total, QWidget* parent, int rows, const QString& unit)
    : m_total(total), m_unit(unit)
{
    if (rows < 0)
        rows = total;
    if (rows <= LongFrom)
        return;
    m_slice = int(qMax<qint64>(1, qint64(Slice) * total / rows));
    m_dialog = new QProgressDialog(QString(), QStringLiteral("取消"), 0, total, parent);
    m_dialog->setObjectName(QStringLiteral("ExportProgress"));
    m_dialog->setWindowTitle(QStringLiteral("导出"));
    // the list stays as it is shown until the last row is written
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->show();
    show(0);
}

ExportProgress::~ExportProgress()
{
    delete m_dialog.data();
}

void ExportProgress::show(int done)
{
    m_shown = done;
    m_dialog->setLabelText(QStringLiteral("正在导出：已写入%1%3，共%2%3").arg(done).arg(m_total).arg(m_unit));
    m_dialog->setValue(done);
    QCoreApplication::processEvents();
}

bool ExportProgress::written(int done)
{
    if (!m_dialog)
        return true;
    if (done - m_shown >= m_slice || done == m_total)
        show(done);
    return !stopped();
}

bool ExportProgress::finish(const std::function<bool()>& finishing)
{
    if (!m_dialog)
        return finishing();
    if (stopped())
        return false;
    m_dialog->setLabelText(QStringLiteral("正在保存文件…"));
    bool finished = false;
    QThread* packing = QThread::create([&finishing, &finished] { finished = finishing(); });
    QEventLoop waiting;
    QObject::connect(packing, &QThread::finished, &waiting, &QEventLoop::quit);
    packing->start();
    waiting.exec();
    // the loop also ends when the program is told to end: the file is the
    // thread's until it is done
    packing->wait();
    delete packing;
    return finished && !stopped();
}

bool ExportProgress::stopped() const
{
    return m_dialog && m_dialog->wasCanceled();
}
