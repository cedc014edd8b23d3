/*
 * Lists piece-work wage records and edits them one at a time. listSpec describes the list to a
 * general register form: its queries, filters, columns and the editor to open for a row. The
 * editor is likewise a general edit form that calls the overrides here to fill its lists, show a
 * record, check it and collect its values. The list opens the editor through ShowPieceWageEditor,
 * which runs it modally.
 */
#include "production/UntGongziIn.h"

#include "core/DataModule.h"
#include "core/PrintCounters.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/DocumentPrint.h"
#include "masterdata/Pickers.h"
#include "production/ProductionRegisters.h"
#include "widgets/GridLayout.h"
#include "widgets/NumberInput.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlRecord>

namespace {
// The dictionary list of the work periods.
constexpr int WorkPeriods = 24;
// The finance staff among the person roles.
constexpr int FinanceStaff = 2;
} // namespace

// Static because the constructor needs the description before the base exists. The column names
// carry the prefix a, which must stay the alias used in the list query.
RegisterSpec TFrmGongziIn::listSpec()
{
    RegisterSpec s;
    s.traits = PieceWageTraits();
    s.objectName = QStringLiteral("FrmGongziIn");
    s.name = QStringLiteral("JijianGongzi");
    s.listSelect = PieceWageListSql();
    s.orderBy = QStringLiteral(" order by a.InputDate desc");
    s.dateKinds = {{QStringLiteral("发生日期"), QStringLiteral("a.InputDate")},
                   {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                   {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
    s.stateFilter = false;
    // The two choice filters pair each caption with the condition at the same position, so both
    // lists must keep the same order and length. They test single bits of DanjuFlag: 2 for
    // checked, 1 for printed. A flag of 3 is found under both 已审核 and 已打印, a flag of 2 under 已审核
    // and 未打印. Each condition starts with " and" because it is added to an existing where clause.
    s.filters = {FilterControl::dictionary(QStringLiteral("CmbPeriod"), QStringLiteral("工作时段"),
                                           QStringLiteral("a.WorkTimeDuan"), WorkPeriods),
                 FilterControl::text(QStringLiteral("EdtNotes"), QStringLiteral("备    注"), QStringLiteral("a.Notes")),
                 FilterControl::text(QStringLiteral("EdtDanhao"), QStringLiteral("业务单号"), QStringLiteral("a.Danhao")),
                 FilterControl::choice(QStringLiteral("CmbCheckState"), QStringLiteral("审核状态"),
                                       {QStringLiteral("未审核"), QStringLiteral("已审核")},
                                       {QStringLiteral(" and a.DanjuFlag & 2 = 0 "),
                                        QStringLiteral(" and a.DanjuFlag & 2 = 2 ")}),
                 FilterControl::choice(QStringLiteral("CmbPrintState"), QStringLiteral("打印状态"),
                                       {QStringLiteral("未打印"), QStringLiteral("已打印")},
                                       {QStringLiteral(" and a.DanjuFlag & 1 = 0 "),
                                        QStringLiteral(" and a.DanjuFlag & 1 = 1 ")})};
    // InputMan, offered here as 制单员, is the column in which the editor stores the person chosen in
    // CmbHandler.
    s.personKinds = {{QStringLiteral("计件员"), QStringLiteral("a.SellMan")},
                     {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                     {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                     {QStringLiteral("审核员"), QStringLiteral("a.CheckMan")}};
    s.columns = {GridColumnOf("InputDate", "发生日期", 120),      GridColumnOf("Danhao", "业务单号", 100),      GridColumnOf("DepartName", "部门", 80),
                 GridColumnOf("SellManName", "计件员", 70),        GridColumnOf("WorkTimeDuanName", "工作日段", 70), GridColumnOf("BeginDate", "开始日期", 120),
                 GridColumnOf("EndDate", "结束日期", 120),         GridColumnOf("WorkValue", "工作量", 70),      GridColumnOf("WorkMoneys", "工资金额", 80),
                 GridColumnOf("InputManName", "制单人", 70),       GridColumnOf("CheckManName", "审核人", 70),   GridColumnOf("CheckDate", "审核日期", 120),
                 GridColumnOf("PrintManName", "打印人", 70),       GridColumnOf("PrintDate", "打印日期", 120),   GridColumnOf("PrintNum", "打印次数", 60),
                 GridColumnOf("Notes", "备注", 120)};
    // The summary has its own query, closing part and columns, separate from the list above; its
    // rows are per person, so a column added to one does not appear in the other.
    s.summarySelect = PieceWageSummarySql();
    s.summaryTail = PieceWageSummaryTail();
    s.summaryColumns = {GridColumnOf("DepartName", "部门", 80),     GridColumnOf("C_code", "人员编号", 80),    GridColumnOf("C_name", "人员姓名", 80),
                        GridColumnOf("C_addtel", "联系电话", 100),  GridColumnOf("WorkValue", "工作量", 80),   GridColumnOf("WorkMoneys", "工资金额", 90)};
    s.panelHeight = 110;
    s.viewOnDoubleClick = false;
    // The second argument is dropped, so the editor learns only the key of the record.
    s.openEditor = [](int key, bool) { ShowPieceWageEditor(key); };
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

TFrmGongziIn::TFrmGongziIn(QWidget* parent) : TFrmRegisterList(listSpec(), parent) {}

// Sums the WorkMoneys field of the list, so that field has to stay in the list query under this
// name.
QString TFrmGongziIn::sumsText() const
{
    return QStringLiteral("金额：") + money(fieldSum(QStringLiteral("WorkMoneys")));
}

namespace {
RegisterEditSpec pieceWageEditSpec()
{
    RegisterEditSpec s;
    s.objectName = QStringLiteral("FrmGongziInEdit");
    s.caption = QStringLiteral("计件工资");
    // Saving can go straight on to a new record; clearForNext decides what is blanked in between.
    s.savesAndAdds = true;
    s.numberCaption = QStringLiteral("业务单号");
    s.dateCaption = QStringLiteral("发生日期");
    s.dateColumn = QStringLiteral("InputDate");
    s.personRole = -1;
    s.personCaption = QStringLiteral("计 件 员");
    s.personMissing = QStringLiteral("请选择计件员!");
    s.presetPerson = false;
    s.personChosen = true;
    s.commonChecksFirst = true;
    s.personColumn = QStringLiteral("SellMan");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

QString moneyText(const QVariant& value)
{
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
}
} // namespace

// Creates the input boxes first and then adds them as captioned fields. The object names equal the
// member names.
TFrmGongziInEdit::TFrmGongziInEdit(QWidget* parent) : TFrmRegisterEdit(PieceWageTraits(), pieceWageEditSpec(), parent)
{
    CmbPeriod = new DictComboBox(this);
    CmbPeriod->setObjectName(QStringLiteral("CmbPeriod"));
    // Both boxes can be blank, which is how a new record starts; checkFields is what makes them
    // required.
    EdtBeginDate = addOptionalDate(QStringLiteral("EdtBeginDate"), true);
    EdtEndDate = addOptionalDate(QStringLiteral("EdtEndDate"), true);
    // Both figures take decimal input, so the box and its input rule are made in one place.
    const auto number = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        SetNumberInput(e, NumberInput::decimals());
        return e;
    };
    EdtWorkValue = number("EdtWorkValue");
    EdtWorkMoneys = number("EdtWorkMoneys");
    // Text can be typed into this box, so it may show a name without having a valid choice. That
    // is why checkFields and writeFields ask for the selected code, not the text.
    CmbHandler = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbHandler->setObjectName(QStringLiteral("CmbHandler"));

    addField(QStringLiteral("工作时段"), CmbPeriod);
    addField(QStringLiteral("开始时间"), EdtBeginDate);
    addField(QStringLiteral("结束时间"), EdtEndDate);
    addField(QStringLiteral("工 作 量"), EdtWorkValue);
    addField(QStringLiteral("工资金额"), EdtWorkMoneys);
    addField(QStringLiteral("经 办 人"), withPicker(CmbHandler, [](QComboBox* combo) { SelectPerson(combo); }));
}

// Supplies the choices that loadRecord later selects from. The period list is filled outside the
// try, so an error thrown there reaches the caller; only a failed query for the persons is
// absorbed.
void TFrmGongziInEdit::prepareFields()
{
    FillDictCombo(CmbPeriod, WorkPeriods);
    try {
        FillPersonCombo(CmbHandler, FinanceStaff);
    } catch (const QueryError&) {
        // an empty list refuses the save with its message
    }
}

void TFrmGongziInEdit::loadRecord(int key, const QSqlRecord& row)
{
    // A key of 0 or less means a new record: the fields are blanked and row is not read. All six
    // fields have to be reset here, the last two through clearForNext.
    if (key <= 0) {
        CmbPeriod->setCurrentIndex(-1);
        EdtBeginDate->clear();
        EdtEndDate->clear();
        CmbHandler->setCurrentIndex(-1);
        clearForNext();
        return;
    }
    // Null and 0 both mean that no period was given, and neither is looked up in the dictionary
    // list.
    const QVariant period = row.value(QStringLiteral("WorkTimeDuan"));
    if (period.isNull() || period.toInt() == 0)
        CmbPeriod->setCurrentIndex(-1);
    else
        ComboShowDictValue(CmbPeriod, period);
    showOptionalDate(EdtBeginDate, row.value(QStringLiteral("BeginDate")));
    showOptionalDate(EdtEndDate, row.value(QStringLiteral("EndDate")));
    const QString handler = row.value(QStringLiteral("InputMan")).toString();
    ComboShowStoredCode(CmbHandler, handler, handler);
    EdtWorkValue->setText(moneyText(row.value(QStringLiteral("WorkValue"))));
    EdtWorkMoneys->setText(moneyText(row.value(QStringLiteral("WorkMoneys"))));
}

// Stops at the first field that fails, so the order of the tests is the order in which the user is
// told. The period and the amount of work are not tested here. For the wage only an empty text is
// refused; a typed 0 passes.
bool TFrmGongziInEdit::checkFields()
{
    if (optionalDateValue(EdtBeginDate).isNull())
        return refuse(QStringLiteral("请输入开始时间!"), EdtBeginDate);
    if (optionalDateValue(EdtEndDate).isNull())
        return refuse(QStringLiteral("请输入结束时间!"), EdtEndDate);
    if (EdtWorkMoneys->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入工资金额!"), EdtWorkMoneys);
    // a handling person typed that is no entry of the list counts as missing
    if (CmbHandler->selectedCode().isEmpty())
        return refuse(QStringLiteral("请选择经办人!"), CmbHandler);
    return true;
}

// The keys are the column names that loadRecord reads, so the two methods must be changed
// together.
void TFrmGongziInEdit::writeFields(QVariantMap& fields) const
{
    fields.insert(QStringLiteral("WorkTimeDuan"), ComboDictValue(CmbPeriod));
    fields.insert(QStringLiteral("BeginDate"), optionalDateValue(EdtBeginDate));
    fields.insert(QStringLiteral("EndDate"), optionalDateValue(EdtEndDate));
    // The amount of work is not required by checkFields, so an empty text can arrive here.
    fields.insert(QStringLiteral("WorkValue"), CurrencyOrNull(EdtWorkValue->text()));
    fields.insert(QStringLiteral("WorkMoneys"), CurrencyOrNull(EdtWorkMoneys->text()));
    // insert replaces a value already held under the same key, so the chosen person wins over any
    // InputMan put into the map earlier.
    fields.insert(QStringLiteral("InputMan"), CmbHandler->selectedCode());
}

// The boxes of the base surround the six fields of this dialog: number and date come first,
// person, department and notes last. A new field has to be entered here as well as through
// addField.
QList<QWidget*> TFrmGongziInEdit::entryOrder() const
{
    return {EdtNumber, EdtDanDate, CmbPeriod, EdtBeginDate, EdtEndDate, EdtWorkValue, EdtWorkMoneys, CmbHandler,
            CmbPerson, CmbDepart, MemoNotes};
}

// loadRecord also uses this for a new record, so a box cleared here is blank in both cases. A box
// that should keep its value for the next record must not be added.
void TFrmGongziInEdit::clearForNext()
{
    EdtWorkValue->clear();
    EdtWorkMoneys->clear();
}

// openRecord has to come before exec, which blocks until the dialog is closed. The dialog lives on
// the stack and is gone on return. With no active window the parent is null and the dialog simply
// has no owner.
void ShowPieceWageEditor(int id)
{
    TFrmGongziInEdit dialog(QApplication::activeWindow());
    dialog.openRecord(id, false);
    dialog.exec();
}
