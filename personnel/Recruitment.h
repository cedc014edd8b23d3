#pragma once

#include "core/RecordVersion.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

// The interview candidates of a recruitment (WorkZhaoP_Values).  They are
// open while the recruitment's result is not handled: every save and
// delete locks the recruitment first and is refused once its
// SjWanchengDate is set, whoever set it and when.

inline constexpr int RightInterviewAdd = 103097;
inline constexpr int RightInterviewModify = 103098;
inline constexpr int RightInterviewDelete = 103099;

inline const QString InterviewsClosedText = QStringLiteral("该招聘已结果处理，面试人员不能再增加、修改或删除！");

// The candidates of the recruitment bound first, in interview order, with
// their version, the names of their interviewers and the recruitment's post.
QString InterviewListSelect();

// One candidate's save: its fields by column (NULL: an invalid QVariant of
// the column's type).
struct InterviewSave
{
    int recruitment = 0;
    int key = 0;       // MxRecnum; 0: a new candidate
    QString version;   // as the dialog read it; empty: not compared
    QVariantMap fields;
};

// Saves the candidate in one transaction, the saving operator as its
// InputMan.  Refused: the recruitment gone or handled, the candidate gone
// or changed since read; failed: "保存失败,请重新操作!".  Done: the key and
// version in the outcome and in `candidate`.
StepOutcome SaveInterview(QSqlDatabase db, InterviewSave& candidate, const QString& operatorId);
// Removes the candidate alone and logs it, refused as a save is.
StepOutcome RemoveInterview(QSqlDatabase db, int recruitment, const ShownRecord& candidate, const QString& operatorId);

// The recruitment as stored (empty when it is not there).
QSqlRecord ReadRecruitment(QSqlDatabase db, int recruitment);
// The candidate with its version (RowVersionField); empty when not there.
QSqlRecord ReadInterview(QSqlDatabase db, int key);
