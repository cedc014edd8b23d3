/*
 * Builds the entry dialog for one work plan on top of the shared register dialog. The
 * specification gives the base its texts, columns and pickers, the constructor adds the plan's own
 * boxes, and the overrides fill, check and collect them. Values come in through loadRecord and
 * leave through writeFields as a map keyed by column name, so each box has its column name in
 * both. ShowWorkPlanEdit decides whether the whole plan or just its completion step is opened.
 */
#include "personnel/UntWorkPanlEdit.h"

#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "masterdata/Pickers.h"
#include "personnel/WorkPlans.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSqlRecord>

namespace {
RegisterEditSpec workPlanEditSpec()
{
    RegisterEditSpec s;
    s.objectName = QStringLiteral("FrmWorkPanlEdit");
    s.caption = QStringLiteral("工作计划");
    s.numberCaption = QStringLiteral("计划单号");
    s.dateColumn = QStringLiteral("PlanDate");
    s.personCaption = QStringLiteral("责任人");
    s.personMissing = QStringLiteral("请选择责任人!");
    s.presetPerson = false;
    s.personColumn = QStringLiteral("ZherenMan");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

// The format shows the day alone, but the box still holds a full date and time, and that full
// value is what writeFields reads. The name goes through QLatin1String, so it has to stay plain
// ASCII.
QDateTimeEdit* dateBox(QWidget* parent, const char* name)
{
    auto* box = new QDateTimeEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}
} // namespace

TFrmWorkPanlEdit::TFrmWorkPanlEdit(QWidget* parent) : TFrmRegisterEdit(WorkPlanTraits(), workPlanEditSpec(), parent)
{
    CmbJihuaType = new DictComboBox(this);
    CmbJihuaType->setObjectName(QStringLiteral("JihuaType"));
    EdtMailTile = columnEdit(QStringLiteral("MailTile"), QStringLiteral("MailTile"));
    EdtBeginDate = dateBox(this, "BeginDate");
    EdtEndDate = dateBox(this, "EndDate");
    CmbResultFlag = new DictComboBox(this);
    CmbResultFlag->setObjectName(QStringLiteral("ResultFlag"));
    // The completion date is a line edit with optional date handling because it can be empty until
    // the plan is completed; a QDateTimeEdit such as EdtEndDate always holds some date.
    EdtWanchengDate = addOptionalDate(QStringLiteral("SjWanchengDate"));
    EdtResultNote = columnEdit(QStringLiteral("ResultNote"), QStringLiteral("ResultNote"));

    addField(QStringLiteral("计划类型"), CmbJihuaType);
    addField(QStringLiteral("开始日期"), EdtBeginDate);
    addField(QStringLiteral("到期日期"), EdtEndDate);
    addField(QStringLiteral("计划内容"), EdtMailTile, 3);
    // 处理信息>>
    addField(QStringLiteral("处理结果"), CmbResultFlag);
    addField(QStringLiteral("完成日期"), EdtWanchengDate);
    addField(QStringLiteral("处理说明"), EdtResultNote, 3);
}

// The type alone is tied to its list here. The result may stay empty while a plan is being
// entered, so it is left to checkStep to ask for it.
void TFrmWorkPanlEdit::prepareFields()
{
    FillDictCombo(CmbJihuaType, WorkPlanTypes);
    FillDictCombo(CmbResultFlag, WorkPlanResults);
    requireList(CmbJihuaType, DictionaryList(WorkPlanTypes));
}

// For a new plan (key 0 or less) the row is not read at all, and the start and due dates derive
// from EdtDanDate, which therefore has to hold the plan's date before this runs. A plan dated 10
// March starts that day and is due on 9 April.
void TFrmWorkPanlEdit::loadRecord(int key, const QSqlRecord& row)
{
    if (key <= 0) {
        // a plan starts on its date and is due 30 days later
        const QDateTime planned = EdtDanDate->dateTime();
        CmbJihuaType->setCurrentIndex(-1);
        EdtMailTile->clear();
        EdtBeginDate->setDateTime(planned);
        EdtEndDate->setDateTime(planned.addDays(30));
        CmbResultFlag->setCurrentIndex(-1);
        EdtWanchengDate->clear();
        EdtResultNote->clear();
        return;
    }
    ComboShowDictValue(CmbJihuaType, row.value(QStringLiteral("JihuaType")));
    EdtMailTile->setText(row.value(QStringLiteral("MailTile")).toString());
    EdtBeginDate->setDateTime(row.value(QStringLiteral("BeginDate")).toDateTime());
    EdtEndDate->setDateTime(row.value(QStringLiteral("EndDate")).toDateTime());
    const QVariant result = row.value(QStringLiteral("ResultFlag"));
    // NULL and 0 both stand for a plan without a result, so neither is looked up in the dictionary
    // and the box shows no entry.
    if (result.isNull() || result.toInt() == 0)
        CmbResultFlag->setCurrentIndex(-1);
    else
        ComboShowDictValue(CmbResultFlag, result);
    showOptionalDate(EdtWanchengDate, row.value(QStringLiteral("SjWanchengDate")));
    EdtResultNote->setText(row.value(QStringLiteral("ResultNote")).toString());
}

// Stops at the first refusal, so the user gets one message at a time, in the order of these tests.
// Content made of blanks counts as empty.
bool TFrmWorkPanlEdit::checkFields()
{
    // a type typed that is no entry of the list counts as missing
    if (ComboDictValue(CmbJihuaType).isNull())
        return refuse(QStringLiteral("计划类型不能为空!"), CmbJihuaType);
    if (EdtMailTile->text().trimmed().isEmpty())
        return refuse(QStringLiteral("计划内容不能为空!"), EdtMailTile);
    return true;
}

// The completion needs a result and a date; the note may stay empty. A stored result of 0 was
// shown as no entry by loadRecord, so it does not pass here.
bool TFrmWorkPanlEdit::checkStep()
{
    if (ComboDictValue(CmbResultFlag).isNull())
        return refuse(QStringLiteral("请选择处理结果!"), CmbResultFlag);
    if (optionalDateValue(EdtWanchengDate).isNull())
        return refuse(QStringLiteral("请输入完成日期!"), EdtWanchengDate);
    return true;
}

// Dictionary boxes give the entry's value, not its text. A plan saved without a result passes on
// the null that checkStep tests for.
void TFrmWorkPanlEdit::writeFields(QVariantMap& fields) const
{
    fields.insert(QStringLiteral("JihuaType"), ComboDictValue(CmbJihuaType));
    fields.insert(QStringLiteral("MailTile"), EdtMailTile->text().trimmed());
    fields.insert(QStringLiteral("BeginDate"), NaiveTime(EdtBeginDate->dateTime()));
    fields.insert(QStringLiteral("EndDate"), NaiveTime(EdtEndDate->dateTime()));
    fields.insert(QStringLiteral("ResultFlag"), ComboDictValue(CmbResultFlag));
    fields.insert(QStringLiteral("SjWanchengDate"), optionalDateValue(EdtWanchengDate));
    fields.insert(QStringLiteral("ResultNote"), NullableText(EdtResultNote->text().trimmed()));
}

// Each box of the first list has its column at the same place in the second. Extend both together
// when the completion gets another field.
RegisterEditStep TFrmWorkPanlEdit::stepMode() const
{
    return {QStringLiteral("完成处理"), RightWorkPlanComplete,
            {CmbResultFlag, EdtWanchengDate, EdtResultNote, MemoNotes},
            {QStringLiteral("ResultFlag"), QStringLiteral("SjWanchengDate"), QStringLiteral("ResultNote"),
             QStringLiteral("Notes")}};
}

QList<QWidget*> TFrmWorkPanlEdit::entryOrder() const
{
    return {EdtDanDate,    CmbJihuaType,    EdtBeginDate,  EdtEndDate, EdtMailTile, CmbPerson,
            CmbDepart,     CmbResultFlag,   EdtWanchengDate, EdtResultNote, MemoNotes};
}

// Any mode other than 1 opens the full record. The dialog lives on the stack and exec blocks, so
// it is gone when this returns.
void ShowWorkPlanEdit(int recnum, int mode)
{
    TFrmWorkPanlEdit dialog(QApplication::activeWindow());
    if (mode == 1)
        dialog.openStep(recnum);
    else
        dialog.openRecord(recnum, false);
    dialog.exec();
}
