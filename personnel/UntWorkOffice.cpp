/*
 * Serves five kinds of office records, from trainings to recruitments, with one list window and
 * one edit dialog driven by tables per kind. The tables name the dialog's fields, the filter texts
 * and the grid columns; the constructors and listSpec() turn them into controls and SQL parts.
 * Kinds with results have a second editing step with its own right, button and required fields,
 * and the ordinary save leaves those result columns alone. The list opens the dialog through small
 * entry functions, whose mode chooses between the record and the step.
 */
#include "personnel/UntWorkOffice.h"

#include "core/DataModule.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "core/SqlFilters.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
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

// Filled by aggregate initialisation, so the order of the members matters and a row may leave out
// the last two: no message means the field is optional, and it then belongs to the ordinary
// record.
struct OfficeField
{
    // Serves three purposes at once: the table's column, the control's object name and the key in
    // m_fields.
    const char* column;
    const char* label;
    Box box;
    // The check of a required field, in the member's order (a result
    // field's in its step: a person typed, a valid time).
    const char* missing = nullptr;
    bool result = false;            // one of the result step's fields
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
        // The five fields marked true belong to the result step. Of these only the handler is
        // required; the handling date may stay empty.
        return {{"KsCode", "考试编号", Box::Line},
                {"KsName", "考试主题", Box::Line, "考试主题不能为空!"},
                {"SumPenson", "参考人数", Box::Count},
                {"KsAdder", "考试地点", Box::Line},
                {"KsLaoshi", "监考老师", Box::Line},
                {"BeginDate", "考试时间", Box::Minute},
                {"EndDate", "结束时间", Box::Minute},
                {"PensonList", "参考人员", Box::Memo, "参考人员不能为空!"},
                {"KaoheMan", "处理人员", Box::Handler, "请选择处理人员!", true},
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
        // The attendance fields at the end are not marked as results, unlike the exam's similar
        // ones, so they are saved with the record itself.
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
    case K::Recruitment:
        // The result step requires a completion date here besides the handler. SumPenson is the
        // one count in these tables that must be filled in.
        return {{"GwCode", "岗位编号", Box::Line},
                {"GwName", "岗位名称", Box::Line, "招聘岗位不能为空!"},
                {"DaiyuInfo", "薪酬情况", Box::Line},
                {"SumPenson", "招聘人数", Box::Count, "招聘人数不能为空!"},
                {"ZpAdder", "招聘地点", Box::Line},
                {"NanPenson", "招男性数", Box::Count},
                {"NvPenson", "招女性数", Box::Count},
                {"BeginDate", "开始时间", Box::Minute},
                {"EndDate", "结束时间", Box::Minute},
                {"JutiInfo", "招聘详情", Box::Memo},
                {"KaoheMan", "处理人员", Box::Handler, "请选择处理人员!", true},
                {"SjWanchengDate", "完成日期", Box::Minute, "请输入完成日期!", true},
                {"SuccPenson", "完成人数", Box::Count, nullptr, true},
                {"SuccNanPenson", "男性完成数", Box::Count, nullptr, true},
                {"SuccNvPenson", "女性完成数", Box::Count, nullptr, true},
                {"SuccPensonList", "面试成功人员列表", Box::Memo, nullptr, true}};
    }
    // Reached only for a value outside the enum; each kind returns from its case.
    return {};
}

// The filter texts of each member in its order; the first of those with two
// columns is the subject box, which matches the code or the title.
struct OfficeText
{
    // For the subject box this is also the title column, to which appendMemberConditions() puts
    // the alias a.
    const char* name;
    const char* label;
    // Null marks the subject box: the panel then gets a box without a condition, and
    // appendMemberConditions() builds the condition.
    const char* column;
};

// A subject box must stay the first entry, because appendMemberConditions() takes the name of the
// first one without looking for the null column.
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
        // Code and title are two separate filters here, each with its own column. There is no
        // subject box, and subjectCode() is empty to match.
        return {{"GwCode", "公文编号", "a.GwCode"}, {"Note", "备注", "a.Note"}, {"Dancode", "公文单号", "a.Dancode"},
                {"PensonList", "抄送单位", "a.PensonList"}, {"GwName", "公文标题", "a.GwName"},
                {"GwNote", "公文内容", "a.GwNote"}, {"LingdaoNote", "领导意见", "a.LingdaoNote"}};
    case K::Meeting:
        return {{"KhName", "会议主题", nullptr}, {"Note", "备注", "a.Note"}, {"Dancode", "会议单号", "a.Dancode"},
                {"KhAdder", "会议地点", "a.KhAdder"}, {"KhLingdao", "到会领导", "a.KhLingdao"},
                {"PensonList", "需到人员", "a.PensonList"}, {"NoPensonList", "未到人员", "a.NoPensonList"}};
    case K::Recruitment:
        return {{"GwName", "招聘岗位", nullptr}, {"Note", "备注", "a.Note"}, {"Dancode", "招聘单号", "a.Dancode"},
                {"ZpAdder", "招聘地点", "a.ZpAdder"}, {"DaiyuInfo", "薪酬情况", "a.DaiyuInfo"},
                {"JutiInfo", "招聘内容", "a.JutiInfo"}, {"SuccPensonList", "成功人员", "a.SuccPensonList"}};
    }
    return {};
}

// The code column of the subject box (its title column is the box's name).
QString subjectCode(K kind)
{
    // The document's case leaves the switch and yields an empty string, by which
    // appendMemberConditions() knows that it has nothing to add.
    switch (kind) {
    case K::Training: return QStringLiteral("a.PxCode");
    case K::Exam: return QStringLiteral("a.KsCode");
    case K::Meeting: return QStringLiteral("a.KhCode");
    case K::Recruitment: return QStringLiteral("a.GwCode");
    case K::Document: break;
    }
    return {};
}

// Each case holds the columns peculiar to its kind. The names must be fields of the kind's list
// select, including those ending in Name, which show a person or department as text.
QList<GridColumn> officeColumns(K kind)
{
    QList<GridColumn> c;
    switch (kind) {
    case K::Training:
        c = {GridColumnOf("PxDate", "培训日期", 120),   GridColumnOf("Dancode", "培训单号", 100), GridColumnOf("PxCode", "培训编号", 80),
             GridColumnOf("PxName", "培训主题", 150),   GridColumnOf("BeginDate", "开始日期", 120), GridColumnOf("EndDate", "结束日期", 120),
             GridColumnOf("PxDanwei", "培训单位", 100), GridColumnOf("PxLaoshi", "培训老师", 70), GridColumnOf("PxAdder", "培训地址", 100),
             GridColumnOf("SumPenson", "参与人数", 60), GridColumnOf("PensonList", "参与人员", 150), GridColumnOf("DepartName", "部门", 80),
             GridColumnOf("PxManName", "责任人", 70)};
        break;
    case K::Exam:
        c = {GridColumnOf("KsDate", "考试日期", 120),          GridColumnOf("Dancode", "考试单号", 100),
             GridColumnOf("KsCode", "考试编号", 80),           GridColumnOf("KsName", "考试主题", 150),
             GridColumnOf("BeginDate", "开始日期", 120),       GridColumnOf("EndDate", "结束日期", 120),
             GridColumnOf("KsLaoshi", "监考老师", 70),         GridColumnOf("KsAdder", "考试地点", 100),
             GridColumnOf("SumPenson", "参考人数", 60),        GridColumnOf("SuccPenson", "合格人数", 60),
             GridColumnOf("NoPenson", "不合格人数", 70),       GridColumnOf("PensonList", "参考人员", 150),
             GridColumnOf("NoPensonList", "不合格人员", 120),  GridColumnOf("DepartName", "部门", 80),
             GridColumnOf("KsManName", "责任人", 70),          GridColumnOf("KaoheManName", "处理人员", 70),
             GridColumnOf("SjWanchengDate", "处理日期", 120)};
        break;
    case K::Document:
        c = {GridColumnOf("GwDate", "公文日期", 120),     GridColumnOf("Dancode", "公文单号", 100), GridColumnOf("GwCode", "公文编号", 80),
             GridColumnOf("GwName", "公文标题", 150),     GridColumnOf("BeginDate", "期限开始", 120), GridColumnOf("EndDate", "期限结束", 120),
             GridColumnOf("GwNote", "公文内容", 200),     GridColumnOf("LingdaoNote", "领导意见", 120),
             GridColumnOf("PensonList", "抄送单位", 120), GridColumnOf("DepartName", "部门", 80), GridColumnOf("GwManName", "责任人", 70)};
        break;
    case K::Meeting:
        c = {GridColumnOf("KhDate", "会议日期", 120),      GridColumnOf("Dancode", "会议单号", 100), GridColumnOf("KhCode", "会议编号", 80),
             GridColumnOf("KhName", "会议主题", 150),      GridColumnOf("BeginDate", "开始日期", 120), GridColumnOf("EndDate", "结束日期", 120),
             GridColumnOf("KhLingdao", "到会领导", 80),    GridColumnOf("KhAdder", "会议地点", 100), GridColumnOf("SumPenson", "需到人数", 60),
             GridColumnOf("SuccPenson", "实到人数", 60),   GridColumnOf("NoPenson", "未到人数", 60), GridColumnOf("PensonList", "需到人员", 150),
             GridColumnOf("NoPensonList", "未到人员", 120), GridColumnOf("DepartName", "部门", 80), GridColumnOf("KhManName", "责任人", 70)};
        break;
    case K::Recruitment:
        c = {GridColumnOf("ZpDate", "招聘日期", 120),          GridColumnOf("Dancode", "招聘单号", 100),
             GridColumnOf("GwCode", "岗位编号", 80),           GridColumnOf("GwName", "岗位名称", 120),
             GridColumnOf("BeginDate", "开始日期", 120),       GridColumnOf("EndDate", "结束日期", 120),
             GridColumnOf("ZpAdder", "招聘地点", 100),         GridColumnOf("SumPenson", "招聘人数", 60),
             GridColumnOf("NanPenson", "招聘男性数", 70),      GridColumnOf("NvPenson", "招聘女性数", 70),
             GridColumnOf("DaiyuInfo", "薪酬情况", 100),       GridColumnOf("JutiInfo", "招聘详情", 150),
             GridColumnOf("SuccPensonList", "面试成功人员", 120), GridColumnOf("SuccPenson", "完成人数", 60),
             GridColumnOf("SuccNanPenson", "男性完成数", 70),  GridColumnOf("SuccNvPenson", "女性完成数", 70),
             GridColumnOf("DepartName", "部门", 80),           GridColumnOf("ZpManName", "责任人", 70),
             GridColumnOf("KaoheManName", "处理人员", 70),     GridColumnOf("SjWanchengDate", "处理日期", 120)};
        break;
    }
    // The columns about entry, printing and checking are the same for each kind and are appended
    // once, so they stand last.
    return c + QList<GridColumn>{GridColumnOf("InputManName", "制单人", 70), GridColumnOf("InputDate", "制单日期", 120),
                                 GridColumnOf("PrintManName", "打印人", 70), GridColumnOf("PrintDate", "打印日期", 120),
                                 GridColumnOf("PrintNum", "打印次数", 60),    GridColumnOf("CheckManName", "审核人", 70),
                                 GridColumnOf("CheckDate", "审核日期", 120), GridColumnOf("Note", "备注", 120)};
}

// Turns the kind's description into the settings of the edit dialog; what differs between kinds
// comes from OfficeRecordOf(), the rest is fixed here.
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
    // These tables name the column Note, while the overtime records use Notes.
    s.notesColumn = QStringLiteral("Note");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

void openOfficeRecord(TFrmWorkOfficeEdit& dialog, int key, int mode)
{
    // Mode 1 opens the result step, but only for a kind that has results; any other combination
    // opens the whole record. An exam in mode 1 goes to openStep(), a training in mode 1 to
    // openRecord().
    if (mode == 1 && OfficeRecordOf(dialog.kind()).hasResults())
        dialog.openStep(key);
    else
        dialog.openRecord(key, false);
    dialog.exec();
}

// Creates the dialog for one run; it is destroyed once exec() has returned.
void openOfficeRecord(K kind, int key, int mode)
{
    TFrmWorkOfficeEdit dialog(kind, QApplication::activeWindow());
    openOfficeRecord(dialog, key, mode);
}
} // namespace

RegisterSpec TFrmWorkOffice::listSpec(OfficeRecordKind kind)
{
    // Static and given the kind as a parameter, because the base class needs the specification
    // before m_kind is set.
    const OfficeRecordInfo& m = OfficeRecordOf(kind);
    const bool results = m.hasResults();
    RegisterSpec s;
    s.traits = OfficeRecordTraits(kind);
    s.objectName = QStringLiteral("Frm") + m.table;
    s.name = m.table;
    s.listSelect = OfficeRecordListSelect(kind);
    // Newest records first: a date column PxDate gives " order by a.PxDate desc".
    s.orderBy = QStringLiteral(" order by a.%1 desc").arg(m.dateColumn);
    s.dateKinds = {{m.dateCaption, QStringLiteral("a.") + m.dateColumn},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    // Inserted here rather than appended at the end so that the result date stands before the
    // entry date in the choice.
    if (results)
        s.dateKinds << FilterOption{QStringLiteral("结果日期"), QStringLiteral("a.SjWanchengDate")};
    s.dateKinds << FilterOption{QStringLiteral("制单日期"), QStringLiteral("a.InputDate")};
    // A text with a column brings its own condition. The subject box searches two columns, which
    // one column name cannot express, so it is added as a bare box.
    for (const OfficeText& t : officeTexts(kind))
        s.filters << (t.column ? FilterControl::text(QLatin1String(t.name), QString::fromUtf8(t.label),
                                                     QLatin1String(t.column))
                               : FilterControl::box(QLatin1String(t.name), QString::fromUtf8(t.label)));
    if (results) {
        // The captions and fragments are paired by position. An empty SjWanchengDate is what marks
        // a result as open, and the row colour uses the same test.
        s.moreStates = {QStringLiteral("结果未处理"), QStringLiteral("结果已处理")};
        s.moreStateFragments = {QStringLiteral(" and a.SjWanchengDate is null "),
                                QStringLiteral(" and a.SjWanchengDate is not null ")};
    }
    s.personKinds = {{QStringLiteral("责任人"), QStringLiteral("a.") + m.personColumn},
                     {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                     {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                     {QStringLiteral("审核员"), QStringLiteral("a.CheckMan")}};
    if (results)
        s.personKinds << FilterOption{QStringLiteral("处理人"), QStringLiteral("a.KaoheMan")};
    s.columns = officeColumns(kind);
    s.viewOnDoubleClick = false;
    // The editors opened from the list always start in mode 0, that is with the record; the result
    // step has its own button.
    switch (kind) {
    case K::Training: s.openEditor = [](int key, bool) { EditTrainingRecord(key); }; break;
    case K::Exam: s.openEditor = [](int key, bool) { EditExamRecord(key, 0); }; break;
    case K::Document: s.openEditor = [](int key, bool) { EditOfficialDocument(key); }; break;
    case K::Meeting: s.openEditor = [](int key, bool) { EditMeetingRecord(key); }; break;
    case K::Recruitment: s.openEditor = [](int key, bool) { ShowRecruitmentEdit(key, 0); }; break;
    }
    s.panelHeight = m.panelHeight;
    if (!m.formCaption.isEmpty()) {
        // the window says more than the log's module
        s.enterRemark = QStringLiteral("进入") + m.listCaption;
        s.exitRemark = QStringLiteral("退出") + m.listCaption;
    }
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

// m_stepEditor captures the kind by value and not this object's members, so it does not depend on
// the order in which they are initialised.
TFrmWorkOffice::TFrmWorkOffice(OfficeRecordKind kind, QWidget* parent)
    : TFrmRegisterList(listSpec(kind), parent), m_kind(kind),
      m_stepEditor([kind](int key) { openOfficeRecord(kind, key, 1); })
{
    const OfficeRecordInfo& m = OfficeRecordOf(kind);
    if (!m.formCaption.isEmpty())
        setCaption(m.formCaption);
    // What follows concerns only kinds with results. For the others there is no such button, so
    // updateRowButtons() and BtnChuliClick() test the pointer first.
    if (!m.hasResults())
        return;
    BtnChuli = Toolbar->addButton(QStringLiteral("BtnChuli"), QStringLiteral("结果处理"));
    BtnChuli->setEnabled(false);
    connect(BtnChuli, &QToolButton::clicked, this, &TFrmWorkOffice::BtnChuliClick);
    QList<QToolButton*> shown = Toolbar->buttons();
    // Places the button right after BtnCheck. Were BtnCheck not on the toolbar, indexOf() would
    // give -1 and the button would come first.
    shown.insert(shown.indexOf(BtnCheck) + 1, BtnChuli);
    Toolbar->setButtons(shown);
    GridModel* model = DBGrid1->gridModel();
    // Blue marks rows whose SjWanchengDate is NULL. A negative index means the model has no such
    // field, and the row keeps its default colour.
    model->setRowColor([model](const GridModel::Row& row) {
        const int handled = model->fieldIndex(QStringLiteral("SjWanchengDate"));
        return handled >= 0 && row.at(handled).isNull() ? QColor(Qt::blue) : QColor();
    });
    auto* hint = new QLabel(QStringLiteral("未结果处理：蓝色字体显示"), this);
    hint->setObjectName(QStringLiteral("RzStatusPane2"));
    addStatusWidget(hint);
}

QString TFrmWorkOffice::logModule() const
{
    return OfficeRecordOf(m_kind).listCaption;
}

void TFrmWorkOffice::showEvent(QShowEvent* event)
{
    // The right is read before the base class handles the event, so that button updates made there
    // already find m_results set. For kinds without results HasRight() is not called at all.
    m_results = OfficeRecordOf(m_kind).hasResults() && HasRight(OfficeRecordOf(m_kind).resultRight);
    TFrmRegisterList::showEvent(event);
}

// Supplies the condition the subject box lacks. For a training, the typed text is looked for in
// a.PxCode and a.PxName; an empty condition adds nothing.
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

// Adds the result right to those of the base class, again only where the kind has results.
QList<int> TFrmWorkOffice::rightsAsked() const
{
    QList<int> codes = TFrmRegisterList::rightsAsked();
    if (OfficeRecordOf(m_kind).hasResults())
        codes << OfficeRecordOf(m_kind).resultRight;
    return codes;
}

void TFrmWorkOffice::updateRowButtons()
{
    // The base class updates its buttons first. The step's button then needs both the right read
    // at show time and a current row, whose key is above 0.
    TFrmRegisterList::updateRowButtons();
    if (BtnChuli)
        BtnChuli->setEnabled(m_results && currentKey() > 0);
}

void TFrmWorkOffice::BtnChuliClick()
{
    // The state is worked out again at the click, since the button may still be enabled from an
    // earlier row.
    updateRowButtons();
    if (!BtnChuli || !BtnChuli->isEnabled())
        return;
    m_stepEditor(currentKey());
    // The list is queried again whether or not the step was saved, so a handled row loses its blue
    // colour.
    QueryClick();
}

TFrmWorkOfficeEdit::TFrmWorkOfficeEdit(OfficeRecordKind kind, QWidget* parent)
    : TFrmRegisterEdit(OfficeRecordTraits(kind), officeEditSpec(kind), parent), m_kind(kind)
{
    // Creates the controls in table order and records them three ways: m_fields finds a box by
    // column, m_columns keeps the order, and m_resultColumns holds those of the result step. The
    // methods below work from these and not from fixed members.
    for (const OfficeField& f : officeFields(kind)) {
        const QString name = QLatin1String(f.column);
        const QString label = QString::fromUtf8(f.label);
        QWidget* box = nullptr;
        switch (f.box) {
        case Box::Line:
        case Box::Wide:
            // Line and Wide give the same control; only the width in the form differs, 1 against
            // 3.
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
            // A count and a plain text are both a QLineEdit; the property tells writeFields() to
            // store this one as a number.
            e->setProperty("count", true);
            box = e;
            addField(label, box);
            break;
        }
        case Box::Minute:
            // Recognised later by its withTime property, which must be tested before the box is
            // treated as plain text.
            box = addOptionalDate(name, true);
            addField(label, box);
            break;
        case Box::Handler:
            CmbKaoheMan = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
            CmbKaoheMan->setObjectName(name);
            bindColumn(CmbKaoheMan, name);
            box = CmbKaoheMan;
            // The form gets the combo together with its picker, while m_fields gets the combo
            // alone, so that comparisons with CmbKaoheMan hold.
            addField(label, withPicker(CmbKaoheMan, [](QComboBox* combo) { SelectPerson(combo); }));
            break;
        }
        m_fields.insert(name, box);
        m_columns << name;
        if (f.result)
            m_resultColumns << name;
    }
}

// Returns null for an unknown column, and also for a memo or the handler, which are no QLineEdit.
QLineEdit* TFrmWorkOfficeEdit::edit(const QString& column) const
{
    return qobject_cast<QLineEdit*>(m_fields.value(column));
}

void TFrmWorkOfficeEdit::prepareFields()
{
    // Only kinds with a handler field have this combo.
    if (CmbKaoheMan)
        FillPersonCombo(CmbKaoheMan, -1);
}

void TFrmWorkOfficeEdit::loadRecord(int key, const QSqlRecord& row)
{
    Q_UNUSED(key);
    // A column the row does not hold gives an invalid value, which empties its box, so an empty
    // row clears the form.
    for (const QString& name : m_columns) {
        QWidget* box = m_fields.value(name);
        const QVariant stored = row.value(name);
        // In a kind without a handler CmbKaoheMan is null and equals none of the stored boxes, so
        // this branch is skipped.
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

// Checks the required fields of one part, in table order, and stops at the first empty one. For a
// recruitment, false looks at GwName and SumPenson, true at KaoheMan and then SjWanchengDate.
bool TFrmWorkOfficeEdit::checkRequired(bool results)
{
    for (const OfficeField& f : officeFields(m_kind)) {
        if (!f.missing || f.result != results)
            continue;
        QWidget* box = m_fields.value(QLatin1String(f.column));
        const auto* memo = qobject_cast<QPlainTextEdit*>(box);
        const auto* e = qobject_cast<QLineEdit*>(box);
        // The order of the tests matters: e is null for the combo and the memo, and is used only
        // once both are ruled out. A date must yield a valid time, the others need more than
        // blanks.
        const bool missing = box == CmbKaoheMan ? CmbKaoheMan->currentText().trimmed().isEmpty()
                             : memo            ? memo->toPlainText().trimmed().isEmpty()
                             : e->property("withTime").toBool() ? optionalDateValue(e).isNull()
                                                                : e->text().trimmed().isEmpty();
        if (missing)
            return refuse(QString::fromUtf8(f.missing), box);
    }
    return true;
}

bool TFrmWorkOfficeEdit::checkFields()
{
    return checkRequired(false);
}

bool TFrmWorkOfficeEdit::checkStep()
{
    return checkRequired(true);
}

void TFrmWorkOfficeEdit::writeFields(QVariantMap& fields) const
{
    // Outside the step the result columns are missing from the map, so saving the record does not
    // overwrite them. The kind of box decides how its value is converted.
    for (const QString& name : m_columns) {
        // the results are written by their step alone
        if (!inStep() && m_resultColumns.contains(name))
            continue;
        QWidget* box = m_fields.value(name);
        if (box == CmbKaoheMan) {
            const QString code = CmbKaoheMan->selectedCode();
            // Without a selected code the logged-in user becomes the handler. The required check
            // asks for text only, not for a code.
            fields.insert(name, code.isEmpty() ? DM_data->LoginUserID : code);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
            // Trimmed first, so that a memo of nothing but blanks counts as empty.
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

// Describes the result step to the base class: caption, right, the boxes and the columns. The note
// belongs to both lists, so it can be changed along with the results.
RegisterEditStep TFrmWorkOfficeEdit::stepMode() const
{
    const OfficeRecordInfo& m = OfficeRecordOf(m_kind);
    // An empty step says that the kind has none.
    if (!m.hasResults())
        return {};
    QList<QWidget*> boxes;
    for (const QString& name : m_resultColumns)
        boxes << m_fields.value(name);
    return {QStringLiteral("结果处理"), m.resultRight, boxes << MemoNotes,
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
    // The handler is shown only after the save has succeeded; after a failure the boxes keep what
    // was typed.
    if (!TFrmRegisterEdit::saveRecord())
        return false;
    // a handler left empty was stored as the operator, whom the box now shows
    if (inStep() && CmbKaoheMan->selectedCode().isEmpty())
        ComboShowStoredCode(CmbKaoheMan, DM_data->LoginUserID, DM_data->LoginUserName);
    return true;
}

void EditTrainingRecord(int key)
{
    openOfficeRecord(K::Training, key, 0);
}

// Mode 1 opens the result step, 0 the record itself.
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

// Only fixes the kind; fields, checks and saving are those of the general dialog.
TFrmWorkZhaoPEdit::TFrmWorkZhaoPEdit(QWidget* parent) : TFrmWorkOfficeEdit(K::Recruitment, parent) {}

// Creates the recruitment's own dialog class, then follows the same path as the other kinds; mode
// has the same meaning as for the exam.
void ShowRecruitmentEdit(int key, int mode)
{
    TFrmWorkZhaoPEdit dialog(QApplication::activeWindow());
    openOfficeRecord(dialog, key, mode);
}
