#include "shell/UntTonggao.h"
#include "shell/Announcement.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "shell/UntMain.h"
#include "widgets/FormSkin.h"

#include <QPlainTextEdit>
#include <QSqlError>
#include <QVBoxLayout>

TFrmTonggao::TFrmTonggao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmTonggao"));
    setWindowTitle(QStringLiteral("通告设置"));
    resize(433, 231);
    MemoTg = new QPlainTextEdit(this);
    MemoTg->setObjectName(QStringLiteral("MemoTg"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MemoTg);
    ApplyFormSkin(this);

    if (!DM_data)
        return;
    QString text;
    QSqlError error;
    if (!Announcement::read(DM_data->db(), text, &error, &m_version))
        LogError(error, QStringLiteral("UntTonggao"), QStringLiteral("FormCreate"), QStringLiteral("读取通告错误！"));
    else
        MemoTg->setPlainText(text);
    m_read = MemoTg->toPlainText();
}

// Every way out (Esc, the close box, the window manager) ends here.
void TFrmTonggao::done(int result)
{
    // a text left as read is not written: another workstation's since stays
    if (DM_data && MemoTg->toPlainText() != m_read) {
        QSqlError error;
        bool changed = false;
        if (!Announcement::write(DM_data->db(), MemoTg->toPlainText(), &error, &m_version, &changed)) {
            // The typed text stays in the open dialog; told, the operator
            // may close it again to put it in place of the other's.
            if (changed)
                ShowWarning(RecordChangedText);
            else
                LogError(error, QStringLiteral("UntTonggao"), QStringLiteral("FormClose"),
                         QStringLiteral("保存通告错误！"));
            return;
        }
    }
    QDialog::done(result);
}

void ShowTonggao()
{
    auto* dialog = new TFrmTonggao(FrmMain);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Over the main window, centred, blocking it while the text is edited.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
}
