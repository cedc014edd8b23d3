/*
 * Validates a feedback record, stores it and notes that feedback was sent. The steps stay
 * separate: check before save, markSent after a save that succeeded.
 */
#include "shell/Feedback.h"

#include "core/DataModule.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "platform/inifile/IniFile.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Feedback {

// Returns the first failing field's message; text of blanks alone counts as empty.
QString check(const FeedbackRecord& record)
{
    if (record.clientName.trimmed().isEmpty())
        return QStringLiteral("公司名称不能为空");
    if (record.telephone.trimmed().isEmpty())
        return QStringLiteral("联系电话不能为空");
    return {};
}

bool save(QSqlDatabase db, const FeedbackRecord& record, QSqlError* error)
{
    return RunInTransaction(
        db,
        [&](QSqlError& e) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into UserFeedback (ClientName, Lianxiren, TelePhone, QQ, Notes) "
                                     "values (?, ?, ?, ?, ?)"));
            // The placeholders are positional, so this order must match the column list above.
            for (const QString* text :
                 {&record.clientName, &record.contact, &record.telephone, &record.qq, &record.notes})
                AddBindValue(q, text->trimmed());
            if (!q.exec()) {
                e = q.lastError();
                return false;
            }
            return true;
        },
        error);
}

// Sets the file for later runs and the copy in memory for this one. DM_data must exist.
void markSent()
{
    IniFile::writeValue(DM_data->iniPath(), QStringLiteral("Self_Set"), QStringLiteral("FeedbackFlag"),
                        QStringLiteral("1"));
    DM_data->FeedbackSent = QStringLiteral("1");
}

} // namespace Feedback
