#include "personnel/UntWorkOffice.h"

#include "core/DataModule.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "core/SqlFilters.h"
#include "masterdata/UntPickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QToolButton>

namespace {
using K = OfficeRecordKind;

// The box a member's field is.
enum class Box { Line, Wide, Memo, Count, Minute, Handler };

struct OfficeField
{
    const char* column;
    const char* label;
    Box box;
    const char* missing = nullptr;  // the check of a required field, in the member's order
    bool result = false;            // one of the exam's result fields
};

// Each member's fields in the dialog's order; required ones are checked in it.
QList<OfficeField> officeFields(K kind)
{
    switch (kind) {
    case K::Training:
        return {{"PxCode", "培训编号", Box::Line},
                {"PxName", "培训主题", Box::Line, "培训主题不能为空!"},
                {"SumPenson", "参加人数", Box::Count},
                {"PxAdder", "培训地址", Box::Line},
                {"PxDanwei", "培训单位", Box::Line},
                {"PxLaoshi", "培训老师", Box::Line},
                {"BeginDate", "培训时间", Box::Minute},
                {"EndDate", "结束时间", Box::Minute},
                {"PensonList", "参加人员", Box::Memo, "参加人员不能为空!"}};
    case K::Exam:
        return {{"KsCode", "考试编号", Box::Line},
                {"KsName", "考试主题", Box::Line, "考试主题不能为空!"},
                {"SumPenson", "参考人数", Box::Count},
                {"KsAdder", "考试地点", Box::Line},
                {"KsLaoshi", "监考老师", Box::Line},
                {"BeginDate", "考试时间", Box::Minute},
                {"EndDate", "结束时间", Box::Minute},
                {"PensonList", "参考人员", Box::Memo, "参考人员不能为空!"},
                {"KaoheMan", "处理人员", Box::Handler, nullptr, true},
                {"SjWanchengDate", "处理日期", Box::Minute, nullptr, true},
                {"SuccPenson", "合格人数", Box::Count, nullptr, true},
                {"NoPenson", "不合格数", Box::Count, nullptr, true},
                {"NoPensonList", "不合格人", Box::Wide, nullptr, true}};
    case K::Document:
        return {{"GwCode", "公文编号", Box::Line},
                {"GwName", "公文标题", Box::Line, "公文标题不能为空!"},
                {"BeginDate", "期限开始", Box::Minute},
                {"EndDate", "期限结束", Box::Minute},
                {"PensonList", "抄送单位", Box::Wide},
                {"LingdaoNote", "领导意见", Box::Wide},
                {"GwNote", "公文内容", Box::Memo, "公文内容不能为空!"}};
    case K::Meeting:
        return {{"KhCode", "会议编号", Box::Line},
                {"KhName", "会议主题", Box::Line, "会议主题不能为空!"},
                {"SumPenson", "需到人数", Box::Count},
                {"KhAdder", "会议地点", Box::Line},
                {"KhLingdao", "到会领导", Box::Line},
                {"BeginDate", "会议时间", Box::Minute},
                {"EndDate", "结束时间", Box::Minute},
                {"PensonList", "需到人员", Box::Memo, "需到人员不能为空!"},
                {"SuccPenson", "实到人数", Box::Count},
                {"NoPenson", "未到人数", Box::Count},
                {"NoPensonList", "未到人员", Box::Wide}};
    }
    return {};
}

// The filter texts of each member in its order; the first of those with two
// columns is the subject box, which matches the code or the title.
struct OfficeText
{
    const char* name;
    const char* label;
    const char* column;
};

QList<OfficeText> officeTexts(K kind)
{
    switch (kind) {
    case K::Training:
        return {{"PxName", "培训主题", nullptr}, {"Note", "备注", "a.Note"}, {"Dancode", "培训单号", "a.Dancode"},
                {"PxDanwei", "培训单位", "a.PxDanwei"}, {"PxLaoshi", "培训老师", "a.PxLaoshi"},
                {"PensonList", "参与人员", "a.PensonList"}, {"PxAdder", "培训地址", "a.PxAdder"}};
    case K::Exam:
        return {{"KsName", "考试主题", nullptr}, {"Note", "备注", "a.Note"}, {"Dancode", "考试单号", "a.Dancode"},
                {"KsAdder", "考试地点", "a.KsAdder"}, {"KsLaoshi", "监考老师", "a.KsLaoshi"},
                {"PensonList", "参考人员", "a.PensonList"}, {"NoPensonList", "不合格人员", "a.NoPensonList"}};
    case K::Document:
        return {{"GwCode", "公文编号", "a.GwCode"}, {"Note", "备注", "a.Note"}, {"Dancode", "公文单号", "a.Dancode"},
                {"PensonList", "抄送单位", "a.PensonList"}, {"GwName", "公文标题", "a.GwName"},
                {"GwNote", "公文内容", "a.GwNote"}, {"LingdaoNote", "领导意见", "a.LingdaoNote"}};
    case K::Meeting:
        return {{"KhName", "会议主题", nullptr}, {"Note", "备注", "a.Note"}, {"Dancode", "会议单号", "a.Dancode"},
                {"KhAdder", "会议地点", "a.KhAdder"}, {"KhLingdao", "到会领导", "a.KhLingdao"},
                {"PensonList", "需到人员", "a.PensonList"}, {"NoPensonList", "未到人员", "a.NoPensonList"}};
    }
    return {};
}

// The code column of the subject box (its title column is the box's name).
QString subjectCode(K kind)
{
    switch (kind) {
    case K::Training: return QStringLiteral("a.PxCode");
    case K::Exam: return QStringLiteral("a.KsCode");
    case K::Meeting: return QStringLiteral("a.KhCode");
    case K::Document: break;
    }
    return {};
}

GridColumn column(const char* field, const char* title, int width)
{
    return GridColumn{QLatin1String(field), QString::fromUtf8(title), width};
}

QList<GridColumn> officeColumns(K kind)
{
    QList<GridColumn> c;
    switch (kind) {
    case K::Training:
        c = {column("PxDate", "培训日期", 120),   column("Dancode", "培训单号", 100), column("PxCode", "培训编号", 80),
             column("PxName", "培训主题", 150),   column("BeginDate", "开始日期", 120), column("EndDate", "结束日期", 120),
             column("PxDanwei", "培训单位", 100), column("PxLaoshi", "培训老师", 70), column("PxAdder", "培训地址", 100),
             column("SumPenson", "参与人数", 60), column("PensonList", "参与人员", 150), column("DepartName", "部门", 80),
             column("PxManName", "责任人", 70)};
        break;
    case K::Exam:
        c = {column("KsDate", "考试日期", 120),          column("Dancode", "考试单号", 100),
             column("KsCode", "考试编号", 80),           column("KsName", "考试主题", 150),
             column("BeginDate", "开始日期", 120),       column("EndDate", "结束日期", 120),
             column("KsLaoshi", "监考老师", 70),         column("KsAdder", "考试地点", 100),
             column("SumPenson", "参考人数", 60),        column("SuccPenson", "合格人数", 60),
             column("NoPenson", "不合格人数", 70),       column("PensonList", "参考人员", 150),
             column("NoPensonList", "不合格人员", 120),  column("DepartName", "部门", 80),
             column("KsManName", "责任人", 70),          column("KaoheManName", "处理人员", 70),
             column("SjWanchengDate", "处理日期", 120)};
        break;
    case K::Document:
        c = {column("GwDate", "公文日期", 120),     column("Dancode", "公文单号", 100), column("GwCode", "公文编号", 80),
             column("GwName", "公文标题", 150),     column("BeginDate", "期限开始", 120), column("EndDate", "期限结束", 120),
             column("GwNote", "公文内容", 200),     column("LingdaoNote", "领导意见", 120),
             column("PensonList", "抄送单位", 120), column("DepartName", "部门", 80), column("GwManName", "责任人", 70)};
        break;
    case K::Meeting:
        c = {column("KhDate", "会议日期", 120),      column("Dancode", "会议单号", 100), column("KhCode", "会议编号", 80),
             column("KhName", "会议主题", 150),      column("BeginDate", "开始日期", 120), column("EndDate", "结束日期", 120),
             column("KhLingdao", "到会领导", 80),    column("KhAdder", "会议地点", 100), column("SumPenson", "需到人数", 60),
             column("SuccPenson", "实到人数", 60),   column("NoPenson", "未到人数", 60), column("PensonList", "需到人员", 150),
             column("NoPensonList", "未到人员", 120), column("DepartName", "部门", 80), column("KhManName", "责任人", 70)};
        break;
    }
    return c + QList<GridColumn>{column("InputManName", "制单人", 70), column("InputDate", "制单日期", 120),
                                 column("PrintManName", "打印人", 70), column("PrintDate", "打印日期", 120),
                                 column("PrintNum", "打印次数", 60),    column("CheckManName", "审核人", 70),
                                 column("CheckDate", "审核日期", 120), column("Note", "备注", 120)};
}

RegisterEditSpec officeEditSpec(K kind)
{
    const OfficeRecordInfo& m = OfficeRecordOf(kind);
    RegisterEditSpec s;
    s.objectName = QStringLiteral("Frm") + m.table + QStringLiteral("Edit");
    s.caption = m.dialogCaption;
    s.numberCaption = m.numberCaption();
    s.dateCaption = m.dateCaption;
    s.dateColumn = m.dateColumn;
    s.personCaption = QStringLiteral("责任人");
    s.personMissing = QStringLiteral("请选择责任人!");
    s.presetPerson = false;
    s.personColumn = m.personColumn;
    s.notesColumn = QStringLiteral("Note");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

void openOfficeRecord(K kind, int key, int mode)
{
    TFrmWorkOfficeEdit dialog(kind, QApplication::activeWindow());
    if (mode == 1 && kind == K::Exam)
        dialog.openStep(key);
    else
        dialog.openRecord(key, false);
    dialog.exec();
}
} // namespace

RegisterSpec TFrmWorkOffice::listSpec(OfficeRecordKind kind)
{
    const OfficeRecordInfo& m = OfficeRecordOf(kind);
    const bool exam = kind == K::Exam;
    RegisterSpec s;
    s.traits = OfficeRecordTraits(kind);
    s.objectName = QStringLiteral("Frm") + m.table;
    s.name = m.table;
    s.listSelect = OfficeRecordListSelect(kind);
    s.orderBy = QStringLiteral(" order by a.%1 desc").arg(m.dateColumn);
    s.dateKinds = {{m.dateCaption, QStringLiteral("a.") + m.dateColumn},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    if (exam)
        s.dateKinds << FilterOption{QStringLiteral("结果日期"), QStringLiteral("a.SjWanchengDate")};
    s.dateKinds << FilterOption{QStringLiteral("制单日期"), QStringLiteral("a.InputDate")};
    for (const OfficeText& t : officeTexts(kind))
        s.filters << (t.column ? FilterControl::text(QLatin1String(t.name), QString::fromUtf8(t.label),
                                                     QLatin1String(t.column))
                               : FilterControl::box(QLatin1String(t.name), QString::fromUtf8(t.label)));
    if (exam) {
        s.moreStates = {QStringLiteral("结果未处理"), QStringLiteral("结果已处理")};
        s.moreStateFragments = {QStringLiteral(" and a.SjWanchengDate is null "),
                                QStringLiteral(" and a.SjWanchengDate is not null ")};
    }
    s.personKinds = {{QStringLiteral("责任人"), QStringLiteral("a.") + m.personColumn},
                     {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                     {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                     {QStringLiteral("审核员"), QStringLiteral("a.CheckMan")}};
    if (exam)
        s.personKinds << FilterOption{QStringLiteral("处理人"), QStringLiteral("a.KaoheMan")};
    s.columns = officeColumns(kind);
    s.viewOnDoubleClick = false;
    switch (kind) {
    case K::Training: s.openEditor = [](int key, bool) { EditTrainingRecord(key); }; break;
    case K::Exam: s.openEditor = [](int key, bool) { EditExamRecord(key, 0); }; break;
    case K::Document: s.openEditor = [](int key, bool) { EditOfficialDocument(key); }; break;
    case K::Meeting: s.openEditor = [](int key, bool) { EditMeetingRecord(key); }; break;
    }
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

TFrmWorkOffice::TFrmWorkOffice(OfficeRecordKind kind, QWidget* parent)
    : TFrmRegisterList(listSpec(kind), parent), m_kind(kind), m_stepEditor([](int key) { EditExamRecord(key, 1); })
{
    if (kind != K::Exam)
        return;
    BtnChuli = Toolbar->addButton(QStringLiteral("BtnChuli"), QStringLiteral("结果处理"));
    BtnChuli->setEnabled(false);
    connect(BtnChuli, &QToolButton::clicked, this, &TFrmWorkOffice::BtnChuliClick);
    QList<QToolButton*> shown = Toolbar->buttons();
    shown.insert(shown.indexOf(BtnCheck) + 1, BtnChuli);
    Toolbar->setButtons(shown);
    GridModel* model = DBGrid1->gridModel();
    model->setRowColor([model](const GridModel::Row& row) {
        const int handled = model->fieldIndex(QStringLiteral("SjWanchengDate"));
        return handled >= 0 && row.at(handled).isNull() ? QColor(Qt::blue) : QColor();
    });
    auto* hint = new QLabel(QStringLiteral("未结果处理：蓝色字体显示"), this);
    hint->setObjectName(QStringLiteral("RzStatusPane2"));
    addStatusWidget(hint);
}

void TFrmWorkOffice::showEvent(QShowEvent* event)
{
    m_results = m_kind == K::Exam && HasRight(RightExamResults);
    TFrmRegisterList::showEvent(event);
}

void TFrmWorkOffice::appendMemberConditions(FilterBuilder& filters) const
{
    const QString code = subjectCode(m_kind);
    if (code.isEmpty())
        return;
    const QString title = QString::fromLatin1(officeTexts(m_kind).first().name);
    const SqlCondition c = ContainsCondition({code, QStringLiteral("a.") + title}, Panel->text(title));
    if (!c.isEmpty())
        filters.add(QStringLiteral(" and ") + c.sql + QLatin1Char(' '), c.values);
}

void TFrmWorkOffice::updateRowButtons()
{
    TFrmRegisterList::updateRowButtons();
    if (BtnChuli)
        BtnChuli->setEnabled(m_results && currentKey() > 0);
}

void TFrmWorkOffice::BtnChuliClick()
{
    updateRowButtons();
    if (!BtnChuli || !BtnChuli->isEnabled())
        return;
    m_stepEditor(currentKey());
    QueryClick();
}

TFrmWorkOfficeEdit::TFrmWorkOfficeEdit(OfficeRecordKind kind, QWidget* parent)
    : TFrmRegisterEdit(OfficeRecordTraits(kind), officeEditSpec(kind), parent), m_kind(kind)
{
    for (const OfficeField& f : officeFields(kind)) {
        const QString name = QLatin1String(f.column);
        const QString label = QString::fromUtf8(f.label);
        QWidget* box = nullptr;
        switch (f.box) {
        case Box::Line:
        case Box::Wide:
            box = columnEdit(name, name);
            addField(label, box, f.box == Box::Wide ? 3 : 1);
            break;
        case Box::Memo: {
            QPlainTextEdit* memo = columnMemo(name, name);
            memo->setMaximumHeight(60);
            box = memo;
            addField(label, box, 3);
            break;
        }
        case Box::Count: {
            auto* e = new QLineEdit(this);
            e->setObjectName(name);
            // an integer column: at most nine digits
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
            e->setProperty("count", true);
            box = e;
            addField(label, box);
            break;
        }
        case Box::Minute:
            box = addOptionalDate(name, true);
            addField(label, box);
            break;
        case Box::Handler:
            CmbKaoheMan = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
            CmbKaoheMan->setObjectName(name);
            bindColumn(CmbKaoheMan, name);
            box = CmbKaoheMan;
            addField(label, withPicker(CmbKaoheMan, [](QComboBox* combo) { SelectPerson(combo); }));
            break;
        }
        m_fields.insert(name, box);
        m_columns << name;
        if (f.result)
            m_resultColumns << name;
    }
}

QLineEdit* TFrmWorkOfficeEdit::edit(const QString& column) const
{
    return qobject_cast<QLineEdit*>(m_fields.value(column));
}

void TFrmWorkOfficeEdit::prepareFields()
{
    if (CmbKaoheMan)
        FillPersonCombo(CmbKaoheMan, -1);
}

void TFrmWorkOfficeEdit::loadRecord(int key, const QSqlRecord& row)
{
    Q_UNUSED(key);
    for (const QString& name : m_columns) {
        QWidget* box = m_fields.value(name);
        const QVariant stored = row.value(name);
        if (box == CmbKaoheMan) {
            const QString code = stored.toString();
            if (code.isEmpty())
                CmbKaoheMan->setCurrentIndex(-1);
            else
                ComboShowStoredCode(CmbKaoheMan, code, code);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
            memo->setPlainText(stored.toString());
        } else if (auto* e = qobject_cast<QLineEdit*>(box); e && e->property("withTime").toBool()) {
            showOptionalDate(e, stored);
        } else if (e) {
            e->setText(stored.toString());
        }
    }
}

bool TFrmWorkOfficeEdit::checkFields()
{
    for (const OfficeField& f : officeFields(m_kind)) {
        if (!f.missing)
            continue;
        QWidget* box = m_fields.value(QLatin1String(f.column));
        const auto* memo = qobject_cast<QPlainTextEdit*>(box);
        const QString text = memo ? memo->toPlainText() : qobject_cast<QLineEdit*>(box)->text();
        if (text.trimmed().isEmpty())
            return refuse(QString::fromUtf8(f.missing), box);
    }
    return true;
}

bool TFrmWorkOfficeEdit::checkStep()
{
    if (CmbKaoheMan && CmbKaoheMan->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请选择处理人员!"), CmbKaoheMan);
    return true;
}

void TFrmWorkOfficeEdit::writeFields(QVariantMap& fields) const
{
    for (const QString& name : m_columns) {
        // the results are written by their step alone
        if (!inStep() && m_resultColumns.contains(name))
            continue;
        QWidget* box = m_fields.value(name);
        if (box == CmbKaoheMan) {
            const QString code = CmbKaoheMan->selectedCode();
            fields.insert(name, code.isEmpty() ? DM_data->LoginUserID : code);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
            fields.insert(name, NullableText(memo->toPlainText().trimmed()));
        } else if (auto* e = qobject_cast<QLineEdit*>(box); e && e->property("withTime").toBool()) {
            fields.insert(name, optionalDateValue(e));
        } else if (e && e->property("count").toBool()) {
            fields.insert(name, IntegerOrNull(e->text()));
        } else if (e) {
            fields.insert(name, NullableText(e->text().trimmed()));
        }
    }
}

RegisterEditStep TFrmWorkOfficeEdit::stepMode() const
{
    if (m_kind != K::Exam)
        return {};
    QList<QWidget*> boxes;
    for (const QString& name : m_resultColumns)
        boxes << m_fields.value(name);
    return {QStringLiteral("结果处理"), RightExamResults, boxes << MemoNotes,
            m_resultColumns + QStringList{QStringLiteral("Note")}};
}

QList<QWidget*> TFrmWorkOfficeEdit::entryOrder() const
{
    // memos last: Enter breaks their lines
    QList<QWidget*> order{EdtDanDate}, memos;
    for (const QString& name : m_columns) {
        QWidget* box = m_fields.value(name);
        if (qobject_cast<QPlainTextEdit*>(box))
            memos << box;
        else if (!m_resultColumns.contains(name))
            order << box;
    }
    order << CmbPerson << CmbDepart;
    for (const QString& name : m_resultColumns)
        order << m_fields.value(name);
    return order + memos << MemoNotes;
}

bool TFrmWorkOfficeEdit::saveRecord()
{
    if (!TFrmRegisterEdit::saveRecord())
        return false;
    // a handler typed without choosing an entry was stored as the operator
    if (inStep() && CmbKaoheMan->selectedCode().isEmpty())
        CmbKaoheMan->setEditText(DM_data->LoginUserName);
    return true;
}

void EditTrainingRecord(int key)
{
    openOfficeRecord(K::Training, key, 0);
}

void EditExamRecord(int key, int mode)
{
    openOfficeRecord(K::Exam, key, mode);
}

void EditOfficialDocument(int key)
{
    openOfficeRecord(K::Document, key, 0);
}

void EditMeetingRecord(int key)
{
    openOfficeRecord(K::Meeting, key, 0);
}
