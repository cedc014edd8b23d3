/*
 * Edits one overtime or leave record in a dialog whose common fields, saving and flow belong to
 * the register edit base class. The constructor creates the special fields, prepareFields() fills
 * the two dictionary lists, loadRecord() shows the stored values, checkFields() refuses incomplete
 * input and writeFields() turns the boxes back into column values. The lists must be filled before
 * a record is loaded, since loading selects entries in them. Figures pass through Decimal4 in both
 * directions, and an empty box stands for NULL.
 */
#include "personnel/UntWorkKaoheEdit.h"

#include "core/DocumentLine.h"
#include "core/SqlBinding.h"
#include "masterdata/Pickers.h"
#include "personnel/OvertimeLeave.h"
#include "widgets/NumberInput.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlRecord>

namespace {
RegisterEditSpec overtimeLeaveEditSpec()
{
    RegisterEditSpec s;
    s.objectName = QStringLiteral("FrmWorkKaoheEdit");
    s.caption = QStringLiteral("加班请假");
    s.numberCaption = QStringLiteral("考核单号");
    s.dateCaption = QStringLiteral("发生日期");
    s.dateColumn = QStringLiteral("DanDate");
    s.personCaption = QStringLiteral("加班请假人");
    s.personMissing = QStringLiteral("请选择加班请假人!");
    s.presetPerson = false;
    s.personChosen = true;
    s.commonChecksFirst = true;
    s.personColumn = QStringLiteral("C_code");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

// A figure as the record stores it, without trailing zeros; empty for NULL.
QString figureText(const QVariant& value)
{
    // NULL must not appear as 0, because an empty box is written back as NULL.
    if (value.isNull())
        return {};
    // A stored 8.5000 is shown as 8.5. Text that Decimal4 cannot parse is shown unchanged instead
    // of being dropped.
    const std::optional<Decimal4> d = Decimal4::parse(value.toString());
    return d ? d->toShortString() : value.toString();
}

// The typed figure bound as numeric; NULL when the box is empty or holds no
// figure numeric(18,4) takes (the checks refuse that before).
QVariant figureValue(const QLineEdit* box)
{
    const std::optional<Decimal4> d = Decimal4::parse(box->text().trimmed());
    return d ? d->toSql() : NullText();
}

// Empty, or a figure numeric(18,4) takes.
bool emptyOrFigure(const QLineEdit* box)
{
    // Empty passes because the two amounts are optional; the hours, which are not, get a separate
    // test for emptiness in checkFields().
    const QString t = box->text().trimmed();
    return t.isEmpty() || Decimal4::parse(t).has_value();
}
} // namespace

TFrmWorkKaoheEdit::TFrmWorkKaoheEdit(QWidget* parent)
    : TFrmRegisterEdit(OvertimeLeaveTraits(), overtimeLeaveEditSpec(), parent)
{
    CmbInoutType = new QComboBox(this);
    CmbInoutType->setObjectName(QStringLiteral("InoutType"));
    CmbInoutType->addItems({QStringLiteral("加班"), QStringLiteral("请假")});
    CmbWorkTimeDuan = new DictComboBox(this);
    CmbWorkTimeDuan->setObjectName(QStringLiteral("WorkTimeDuan"));
    CmbWorkDayType = new DictComboBox(this);
    CmbWorkDayType->setObjectName(QStringLiteral("WorkDayType"));
    EdtBeginDate = addOptionalDate(QStringLiteral("BeginDate"), true);
    EdtEndDate = addOptionalDate(QStringLiteral("EndDate"), true);
    // The number input only guides the typing. Whether the text really is a figure is decided by
    // parsing it in checkFields().
    const auto figure = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(50);
        SetNumberInput(e, NumberInput::decimals());
        return e;
    };
    EdtHourAmount = figure("HourAmount");
    EdtBuZhuMoneys = figure("BuZhuMoneys");
    EdtKouMoneys = figure("KouMoneys");

    // This is the order in which the fields are laid out; the order in which the entry moves
    // through them is set apart from it in entryOrder().
    addField(QStringLiteral("加班请假"), CmbInoutType);
    addField(QStringLiteral("工作时段"), CmbWorkTimeDuan);
    addField(QStringLiteral("工作日类型"), CmbWorkDayType);
    addField(QStringLiteral("开始时间"), EdtBeginDate);
    addField(QStringLiteral("结束时间"), EdtEndDate);
    addField(QStringLiteral("发生小时"), EdtHourAmount);
    addField(QStringLiteral("补助金额"), EdtBuZhuMoneys);
    addField(QStringLiteral("扣款金额"), EdtKouMoneys);
}

void TFrmWorkKaoheEdit::prepareFields()
{
    FillDictCombo(CmbWorkDayType, WorkDayTypes);
    FillDictCombo(CmbWorkTimeDuan, WorkPeriods);
    // overtime is saved only with both
    requireList(CmbWorkTimeDuan, DictionaryList(WorkPeriods));
    requireList(CmbWorkDayType, DictionaryList(WorkDayTypes));
}

void TFrmWorkKaoheEdit::loadRecord(int key, const QSqlRecord& row)
{
    // A key of 0 or less means a new record: the fields are reset and the row is not read at all.
    if (key <= 0) {
        CmbInoutType->setCurrentIndex(olOvertime);
        CmbWorkTimeDuan->setCurrentIndex(-1);
        CmbWorkDayType->setCurrentIndex(-1);
        for (QLineEdit* e : {EdtBeginDate, EdtEndDate, EdtHourAmount, EdtBuZhuMoneys, EdtKouMoneys})
            e->clear();
        return;
    }
    // Any stored value other than olLeave shows as overtime, also NULL, which toInt() turns into
    // 0. writeFields() maps the box back by the same rule.
    CmbInoutType->setCurrentIndex(row.value(QStringLiteral("InoutType")).toInt() == olLeave ? olLeave : olOvertime);
    // 0 or NULL shows no entry
    const auto showDict = [](DictComboBox* combo, const QVariant& stored) {
        if (stored.isNull() || stored.toInt() == 0)
            combo->setCurrentIndex(-1);
        else
            ComboShowDictValue(combo, stored);
    };
    showDict(CmbWorkTimeDuan, row.value(QStringLiteral("WorkTimeDuan")));
    showDict(CmbWorkDayType, row.value(QStringLiteral("WorkDayType")));
    showOptionalDate(EdtBeginDate, row.value(QStringLiteral("BeginDate")));
    showOptionalDate(EdtEndDate, row.value(QStringLiteral("EndDate")));
    EdtHourAmount->setText(figureText(row.value(QStringLiteral("HourAmount"))));
    EdtBuZhuMoneys->setText(figureText(row.value(QStringLiteral("BuZhuMoneys"))));
    EdtKouMoneys->setText(figureText(row.value(QStringLiteral("KouMoneys"))));
}

// The checks stop at the first failure, whose box goes to refuse() along with the message. Begin,
// end and hours are needed for both types.
bool TFrmWorkKaoheEdit::checkFields()
{
    if (optionalDateValue(EdtBeginDate).isNull())
        return refuse(QStringLiteral("请输入开始时间!"), EdtBeginDate);
    if (optionalDateValue(EdtEndDate).isNull())
        return refuse(QStringLiteral("请输入结束时间!"), EdtEndDate);
    // "1.2.3" is no number of hours either
    if (EdtHourAmount->text().trimmed().isEmpty() || !emptyOrFigure(EdtHourAmount))
        return refuse(QStringLiteral("请输入发生小时!"), EdtHourAmount);
    // Leave skips this block: a leave record with both dates and 8 hours passes without period or
    // day type.
    if (CmbInoutType->currentIndex() == olOvertime) {
        // a text typed that is no entry of the list counts as missing
        if (ComboDictValue(CmbWorkTimeDuan).isNull())
            return refuse(QStringLiteral("加班，必须选择工作时段!"), CmbWorkTimeDuan);
        if (ComboDictValue(CmbWorkDayType).isNull())
            return refuse(QStringLiteral("加班，必须选择工作日类型!"), CmbWorkDayType);
    }
    // An empty amount passes and is stored as NULL, not as 0.
    if (!emptyOrFigure(EdtBuZhuMoneys))
        return refuse(QStringLiteral("补助金额输入错误!"), EdtBuZhuMoneys);
    if (!emptyOrFigure(EdtKouMoneys))
        return refuse(QStringLiteral("扣款金额输入错误!"), EdtKouMoneys);
    return true;
}

// Relies on checkFields() having passed, since figureValue() would turn an unreadable figure into
// NULL without a message. For leave the period and day type are stored if chosen, otherwise as
// NULL.
void TFrmWorkKaoheEdit::writeFields(QVariantMap& fields) const
{
    fields.insert(QStringLiteral("InoutType"), CmbInoutType->currentIndex() == olLeave ? olLeave : olOvertime);
    fields.insert(QStringLiteral("WorkTimeDuan"), ComboDictValue(CmbWorkTimeDuan));
    fields.insert(QStringLiteral("WorkDayType"), ComboDictValue(CmbWorkDayType));
    fields.insert(QStringLiteral("BeginDate"), optionalDateValue(EdtBeginDate));
    fields.insert(QStringLiteral("EndDate"), optionalDateValue(EdtEndDate));
    fields.insert(QStringLiteral("HourAmount"), figureValue(EdtHourAmount));
    fields.insert(QStringLiteral("BuZhuMoneys"), figureValue(EdtBuZhuMoneys));
    fields.insert(QStringLiteral("KouMoneys"), figureValue(EdtKouMoneys));
}

// Weaves the base class's date, person, department and notes boxes in among the dialog's own ones.
QList<QWidget*> TFrmWorkKaoheEdit::entryOrder() const
{
    return {CmbInoutType, CmbWorkTimeDuan, CmbWorkDayType, EdtDanDate,     CmbPerson,    EdtBeginDate, EdtEndDate,
            CmbDepart,    EdtHourAmount,   EdtBuZhuMoneys, EdtKouMoneys, MemoNotes};
}

void ShowOvertimeLeaveEdit(int recnum)
{
    // The dialog lives on the stack, and exec() blocks until it is closed, so the caller can read
    // the data again right after this returns.
    TFrmWorkKaoheEdit dialog(QApplication::activeWindow());
    dialog.openRecord(recnum, false);
    dialog.exec();
}
