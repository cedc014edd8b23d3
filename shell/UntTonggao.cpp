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
    const QString typed = MemoTg->toPlainText();
    while (DM_data && typed != m_read) {
        QSqlError error;
        bool changed = false;
        if (Announcement::write(DM_data->db(), typed, &error, &m_version, &changed))
            break;
        if (!changed) {
            // the typed text stays in the open dialog
            LogError(error, QStringLiteral("UntTonggao"), QStringLiteral("FormClose"), QStringLiteral("保存通告错误！"));
            return;
        }
        // Another workstation's text came in since this one was read: it is
        // shown beside the typed one and replaced only when the operator says
        // so (`m_version` is now the other's, so a yes writes over it).
        QString theirs;
        if (!Announcement::read(DM_data->db(), theirs, &error)) {
            LogError(error, QStringLiteral("UntTonggao"), QStringLiteral("FormClose"), QStringLiteral("读取通告错误！"));
            return;
        }
        if (AskYesNo(ReplacementQuestion(theirs, typed)) != IDYES)
            break;  // the other's stays; nothing written
    }
    QDialog::done(result);
}

QString TFrmTonggao::ReplacementQuestion(const QString& theirs, const QString& typed)
{
    return RecordChangedText
           + QStringLiteral("\n\n其他工作站的通告：\n%1\n\n您输入的通告：\n%2\n\n"
                            "用您输入的通告替换吗？（否：保留其他工作站的通告，不保存您的修改）")
                 .arg(theirs, typed);
}

void ShowTonggao()
{
    auto* dialog = new TFrmTonggao(FrmMain);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Over the main window, centred, blocking it while the text is edited.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
}
