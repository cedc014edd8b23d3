#pragma once

#include "personnel/OfficeRecords.h"
#include "widgets/RegisterEdit.h"
#include "widgets/RegisterList.h"

#include <QMap>

class QToolButton;

// The list of one office record kind ("培训管理", "考试管理", "公文管理",
// "会议管理", "人事招聘及面试"): the family's list with the member's date and
// person kinds, texts and columns, ordered by the record's own date, newest
// first.  The exam and recruitment lists add "结果处理" (their result right,
// in any state) and draw the rows whose results are not handled blue.
class TFrmWorkOffice : public TFrmRegisterList
{
    Q_OBJECT
public:
    TFrmWorkOffice(OfficeRecordKind kind, QWidget* parent = nullptr);

    static RegisterSpec listSpec(OfficeRecordKind kind);
    OfficeRecordKind kind() const { return m_kind; }
    QList<int> rightsAsked() const override;

    QToolButton* BtnChuli = nullptr;  // 结果处理 (exams, recruitments)
    // Tests stand in for the result dialog.
    void setStepEditor(std::function<void(int key)> editor) { m_stepEditor = std::move(editor); }

public slots:
    void BtnChuliClick();
    void updateRowButtons() override;

protected:
    QString logModule() const override;
    void showEvent(QShowEvent* event) override;
    // The subject box matches the record's code or its title.
    void appendMemberConditions(FilterBuilder& filters) const override;

private:
    OfficeRecordKind m_kind;
    std::function<void(int key)> m_stepEditor;
    bool m_results = false;  // the result right
};

// The four lists as the menu opens them (one tab each).
class TFrmWorkPeiXun : public TFrmWorkOffice
{
    Q_OBJECT
public:
    explicit TFrmWorkPeiXun(QWidget* parent = nullptr) : TFrmWorkOffice(OfficeRecordKind::Training, parent) {}
};
class TFrmWorkKaoshi : public TFrmWorkOffice
{
    Q_OBJECT
public:
    explicit TFrmWorkKaoshi(QWidget* parent = nullptr) : TFrmWorkOffice(OfficeRecordKind::Exam, parent) {}
};
class TFrmWorkGongw : public TFrmWorkOffice
{
    Q_OBJECT
public:
    explicit TFrmWorkGongw(QWidget* parent = nullptr) : TFrmWorkOffice(OfficeRecordKind::Document, parent) {}
};
class TFrmWorkKaihui : public TFrmWorkOffice
{
    Q_OBJECT
public:
    explicit TFrmWorkKaihui(QWidget* parent = nullptr) : TFrmWorkOffice(OfficeRecordKind::Meeting, parent) {}
};

// One office record ("考试信息", "培训信息", "公文信息", "会议信息"): the
// member's fields by column, the record's own date, 责任人 (none preset; one
// typed without choosing an entry stores the operator), 部门 and 备注.
// Counts take digits only and store NULL when empty; start, end and result
// dates are minute boxes ("yyyy-mm-dd hh:nn"), empty for NULL and for a
// stored date before 1901-01-02.  The exam's mode 1 (结果处理) takes input
// in the result fields and 备注 alone and writes only them; the other modes
// never write the result fields.
class TFrmWorkOfficeEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmWorkOfficeEdit(OfficeRecordKind kind, QWidget* parent = nullptr);

    OfficeRecordKind kind() const { return m_kind; }
    // The member's box of a column (a QLineEdit, a QPlainTextEdit, or the
    // result handler's combo for "KaoheMan"); null when it has none.
    QWidget* field(const QString& column) const { return m_fields.value(column); }
    QLineEdit* edit(const QString& column) const;
    ScopedComboBox* CmbKaoheMan = nullptr;  // 处理人员 (exams, recruitments)

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    bool checkStep() override;
    void writeFields(QVariantMap& fields) const override;
    RegisterEditStep stepMode() const override;
    QList<QWidget*> entryOrder() const override;
    bool saveRecord() override;

private:
    // The required fields outside the result step, or those of the step.
    bool checkRequired(bool results);

    OfficeRecordKind m_kind;
    QMap<QString, QWidget*> m_fields;
    QStringList m_columns;       // the member's columns in the dialog's order
    QStringList m_resultColumns; // the exam's result step
};

// A recruitment ("招聘信息"): the post, the people wanted, place, pay,
// start and end, details; its result step (mode 1) records 处理人员 and
// 完成日期 ("请选择处理人员!", "请输入完成日期!"), the people engaged and
// their list.
class TFrmWorkZhaoPEdit : public TFrmWorkOfficeEdit
{
    Q_OBJECT
public:
    explicit TFrmWorkZhaoPEdit(QWidget* parent = nullptr);
};

// The dialogs' entries: key 0 adds; mode 1 of an exam or a recruitment
// handles its results.
void EditTrainingRecord(int key);
void EditExamRecord(int key, int mode);
void EditOfficialDocument(int key);
void EditMeetingRecord(int key);
void ShowRecruitmentEdit(int key, int mode);
