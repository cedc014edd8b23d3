#pragma once

#include "core/RegisterBook.h"

#include <QString>

// The office records (training courses, exams, official documents,
// meetings, recruitments): register members of one shape whose state lives
// in their dates (RegisterStateModel::Dates).  Each is numbered from its own
// series at its first save (the key as text when the series yields none),
// printed (the print counted by the key) and approved once printed; an
// approved record is neither modified nor deleted.  Exams and recruitments
// also have their results handled (结果处理, their own right), in any state.
enum class OfficeRecordKind { Training, Exam, Document, Meeting, Recruitment };

// What one member differs in beside its fields.
struct OfficeRecordInfo
{
    OfficeRecordKind kind;
    QString table;           // "WorkKaoshi"
    QString listCaption;     // "考试管理": the list, the log module
    QString dialogCaption;   // "考试信息"
    QString word;            // "考试": the number's caption and the log remarks
    QString dateColumn;      // the record's own date: the first date kind and the sort
    QString dateCaption;     // "考试日期"
    QString personColumn;    // the responsible person
    int series = 0;
    int printKind = 0;
    int rightsBase = 0;      // the menu right; + 1 … + 5 add … approve
    int resultRight = 0;     // 结果处理; 0: the member has no result step
    QString formCaption;     // the list's window caption; empty: listCaption
    int panelHeight = 130;   // the filter panel unfolded

    bool hasResults() const { return resultRight != 0; }
    QString numberCaption() const { return word + QStringLiteral("单号"); }
    QString personNameColumn() const { return personColumn + QStringLiteral("Name"); }
};

const OfficeRecordInfo& OfficeRecordOf(OfficeRecordKind kind);
RegisterTraits OfficeRecordTraits(OfficeRecordKind kind);

// The list's statement up to its conditions (table alias a): the record with
// its version and the names of its persons and department.
QString OfficeRecordListSelect(OfficeRecordKind kind);

inline constexpr int RightExamResults = 103116;
inline constexpr int RightRecruitmentResults = 103096;
