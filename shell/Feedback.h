#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// A user's feedback to the company's own table (UserFeedback).
struct FeedbackRecord
{
    QString clientName;
    QString contact;
    QString telephone;
    QString qq;
    QString notes;
};

namespace Feedback {
// The message that refuses the feedback, or empty.
QString check(const FeedbackRecord& record);
// Stores one row with the trimmed texts (blank ones as empty texts).
bool save(QSqlDatabase db, const FeedbackRecord& record, QSqlError* error);
// After a save: "SYS.INI" [Self_Set] FeedbackFlag = "1" and no more offers in this run.
void markSent();
} // namespace Feedback
