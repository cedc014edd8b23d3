#include "widgets/ExportProgress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

ExportProgress::ExportProgress(int total, QWidget* parent, int rows, const QString& unit)
    : m_total(total), m_unit(unit), m_parent(parent)
{
    if (rows < 0)
        rows = total;
    m_long = rows > LongFrom;
    if (m_long)
        m_slice = int(qMax<qint64>(1, qint64(Slice) * total / rows));
}

ExportProgress::~ExportProgress()
{
    delete m_dialog.data();
}

void ExportProgress::show(int done)
{
    // made at the first row, so that an export refused at once shows none
    if (!m_dialog) {
        m_dialog = new QProgressDialog(QString(), QStringLiteral("取消"), 0, m_total, m_parent);
        m_dialog->setObjectName(QStringLiteral("ExportProgress"));
        m_dialog->setWindowTitle(QStringLiteral("导出"));
        // the list stays as it is shown until the last row is written
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->show();
    }
    m_shown = done;
    m_dialog->setLabelText(QStringLiteral("正在导出：已写入%1%3，共%2%3").arg(done).arg(m_total).arg(m_unit));
    m_dialog->setValue(done);
    QCoreApplication::processEvents();
}

bool ExportProgress::written(int done)
{
    if (!m_long)
        return true;
    if (!m_dialog)
        show(0);
    if (done - m_shown >= m_slice || done == m_total)
        show(done);
    return !stopped();
}

bool ExportProgress::finish(const std::function<bool()>& finishing)
{
    if (!m_long)
        return finishing();
    if (stopped())
        return false;
    if (!m_dialog)
        show(m_total);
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
