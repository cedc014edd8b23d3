#include "shell/UntTonggao.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/SqlBinding.h"
#include "shell/UntMain.h"
#include "widgets/FormSkin.h"

#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// The one settings row is the first by its key, as the main window reads it.
const char* const SettingsRow = "(select RecNum from SysSetInfo order by RecNum limit 1)";
}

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
    QSqlQuery q(DM_data->db());
    if (!q.exec(QStringLiteral("select TonggaoInfo from SysSetInfo where RecNum = ") + QLatin1String(SettingsRow)))
        LogError(q.lastError(), QStringLiteral("UntTonggao"), QStringLiteral("FormCreate"), q.lastQuery());
    else if (q.next())
        MemoTg->setPlainText(q.value(0).toString());
}

// Every way out (Esc, the close box, the window manager) ends here.
void TFrmTonggao::done(int result)
{
    if (DM_data) {
        QSqlQuery q(DM_data->db());
        q.prepare(QStringLiteral("update SysSetInfo set TonggaoInfo = ? where RecNum = ")
                  + QLatin1String(SettingsRow));
        AddBindValue(q, MemoTg->toPlainText());
        if (!q.exec()) {
            // The typed text stays in the open dialog.
            LogError(q.lastError(), QStringLiteral("UntTonggao"), QStringLiteral("FormClose"), q.lastQuery());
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
