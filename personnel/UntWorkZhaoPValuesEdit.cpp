/*
 * Lets the operator enter or change one candidate and stores the result. The constructor builds
 * two groups of fields, a read-only one for the recruitment and an editable one for the candidate.
 * openRecord must run before the dialog is shown: it fills both groups and keeps the recruitment,
 * key and row version that saveRecord later sends. saveRecord runs checkInput, gathers the fields
 * into an InterviewSave and passes it to SaveInterview. Widget object names double as column names
 * for most fields, so loading and saving depend on the same names.
 */
#include "personnel/UntWorkZhaoPValuesEdit.h"

#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "masterdata/Pickers.h"
#include "personnel/Recruitment.h"
#include "widgets/FormSkin.h"
#include "widgets/MasterPicker.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The recruitment's fields shown above the candidate: column, label, a time.
struct ShownField
{
    const char* column;
    const char* label;
    bool time;
};
// The column name serves three times: as the field read from the recruitment record, as the key in
// m_shown and, behind "Zp", as the object name. The order here is the order on screen.
const ShownField RecruitmentFields[] = {
    {"Dancode", "招聘单号", false},   {"ZpDate", "招聘日期", true},     {"GwCode", "岗位编号", false},
    {"GwName", "岗位名称", false},    {"DaiyuInfo", "薪酬情况", false}, {"SumPenson", "招聘人数", false},
    {"ZpAdder", "招聘地点", false},   {"NanPenson", "招男性数", false}, {"BeginDate", "开始时间", true},
    {"EndDate", "结束时间", true},    {"NvPenson", "招女性数", false},  {"JutiInfo", "招聘详情", false},
    {"SuccPenson", "完成人数", false}, {"SuccNanPenson", "男性完成数", false},
    {"SuccNvPenson", "女性完成数", false}, {"Note", "备注", false}};

// Places label and field pairs, two to a row.
class FieldGrid
{
public:
    // m_cell counts grid columns across the rows, four to a row: label, field, label, field. Cell
    // 6 is therefore row 1, column 2.
    explicit FieldGrid(QGridLayout* grid) : m_grid(grid) {}
    void add(const QString& label, QWidget* field, bool wide = false)
    {
        // A wide pair has to start a row. JutiInfo arrives at cell 22, where 22 % 4 is 2, so
        // m_cell moves on to 24, which is row 6, column 0. The right half of row 5 stays empty.
        if (wide && m_cell % 4 != 0)
            m_cell += 4 - m_cell % 4;
        m_grid->addWidget(new QLabel(label), m_cell / 4, m_cell % 4);
        // A wide field covers the three columns after its label; the counter then moves a whole
        // row instead of half of one.
        m_grid->addWidget(field, m_cell / 4, m_cell % 4 + 1, 1, wide ? 3 : 1);
        m_cell += wide ? 4 : 2;
    }

private:
    QGridLayout* m_grid;
    int m_cell = 0;
};
} // namespace

TFrmWorkZhaoPValuesEdit::TFrmWorkZhaoPValuesEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("面试信息"), QStringLiteral("面试信息"), SaveAndClose, parent)
{
    setObjectName(QStringLiteral("FrmWorkZhaoPValuesEdit"));
    BtnSaveClose->setText(QStringLiteral("保存"));
    setRecordTable(QStringLiteral("WorkZhaoP_Values"));

    auto* above = new QGroupBox(QStringLiteral("招聘信息>>"), this);
    FieldGrid shown(new QGridLayout(above));
    for (const ShownField& f : RecruitmentFields) {
        auto* e = new QLineEdit(above);
        e->setObjectName(QStringLiteral("Zp") + QLatin1String(f.column));
        e->setReadOnly(true);
        // Kept on the widget so that openRecord can choose between date and plain text without
        // going back to the table.
        e->setProperty("withTime", f.time);
        m_shown.insert(QLatin1String(f.column), e);
        shown.add(QString::fromUtf8(f.label), e, QByteArray(f.column) == "JutiInfo" || QByteArray(f.column) == "Note");
    }

    auto* below = new QGroupBox(QStringLiteral("面试信息>>"), this);
    FieldGrid fields(new QGridLayout(below));
    UserName = columnEdit(QStringLiteral("UserName"), QStringLiteral("UserName"));
    MobilePhone = columnEdit(QStringLiteral("MobilePhone"), QStringLiteral("MobilePhone"));
    UserAddress = columnEdit(QStringLiteral("UserAddress"), QStringLiteral("UserAddress"));
    Xuli = columnEdit(QStringLiteral("Xuli"), QStringLiteral("Xuli"));
    TsYaoqiu = columnEdit(QStringLiteral("TsYaoqiu"), QStringLiteral("TsYaoqiu"));
    Sex = new QComboBox(this);
    Sex->setObjectName(QStringLiteral("Sex"));
    // Editable, so that a stored value outside the two entries can still be shown and saved.
    Sex->setEditable(true);
    Sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    bindColumn(Sex, QStringLiteral("Sex"));
    XixiInfo = columnMemo(QStringLiteral("XixiInfo"), QStringLiteral("XixiInfo"));
    XixiInfo->setMaximumHeight(60);
    // Creates the combo and assigns it to the member, hence the reference to a pointer. What it
    // returns is the widget combining the combo with its picker; that one goes into the layout,
    // while loading and saving use the member.
    const auto person = [this](ScopedComboBox*& combo, const char* name) {
        combo = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
        combo->setObjectName(QLatin1String(name));
        bindColumn(combo, QLatin1String(name));
        return ComboWithPicker(combo, [](QComboBox* c) { SelectPerson(c); }, this);
    };
    QWidget* man1 = person(MsMan, "MsMan");
    QWidget* man2 = person(MsMan2, "MsMan2");
    QWidget* man3 = person(MsMan3, "MsMan3");
    requireList(MsMan, PersonsList(QStringLiteral("面试人员")));
    MsDate = MakeOptionalDateBox(this, QStringLiteral("MsDate"), true);
    MsDate2 = MakeOptionalDateBox(this, QStringLiteral("MsDate2"), true);
    MsDate3 = MakeOptionalDateBox(this, QStringLiteral("MsDate3"), true);
    MsReult = new QComboBox(this);
    MsReult->setObjectName(QStringLiteral("MsReult"));
    // The empty first entry stands for no result yet. The box is not editable, so without that
    // entry a choice could not be taken back.
    MsReult->addItems({QString(), QStringLiteral("合格"), QStringLiteral("待定"), QStringLiteral("不合格")});
    DengType = new QComboBox(this);
    DengType->setObjectName(QStringLiteral("DengType"));
    DengType->addItems({QString(), QStringLiteral("特优"), QStringLiteral("优"), QStringLiteral("良"),
                        QStringLiteral("中"), QStringLiteral("差")});
    PingFen = new QLineEdit(this);
    PingFen->setObjectName(QStringLiteral("PingFen"));
    // numeric(18,4): the score's whole part, digits only
    PingFen->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,14}")), PingFen));
    Notes = columnEdit(QStringLiteral("Notes"), QStringLiteral("Notes"));

    fields.add(QStringLiteral("姓名"), UserName);
    fields.add(QStringLiteral("联系电话"), MobilePhone);
    fields.add(QStringLiteral("联系地址"), UserAddress);
    fields.add(QStringLiteral("学历"), Xuli);
    fields.add(QStringLiteral("特殊要求"), TsYaoqiu);
    fields.add(QStringLiteral("性别"), Sex);
    fields.add(QStringLiteral("面试人员"), man1);
    fields.add(QStringLiteral("面试日期"), MsDate);
    fields.add(QStringLiteral("面试人员2"), man2);
    fields.add(QStringLiteral("面试日期2"), MsDate2);
    fields.add(QStringLiteral("面试人员3"), man3);
    fields.add(QStringLiteral("面试日期3"), MsDate3);
    fields.add(QStringLiteral("面试结果"), MsReult);
    fields.add(QStringLiteral("面试等级"), DengType);
    fields.add(QStringLiteral("面试评分"), PingFen);
    fields.add(QStringLiteral("面试说明"), Notes);
    fields.add(QStringLiteral("简历情况"), XixiInfo, true);

    auto* main = new QVBoxLayout(this);
    main->addWidget(above);
    main->addWidget(below, 1);
    main->addLayout(buttonRow());
    ApplyFormSkin(this);
    resize(760, 600);
}

bool TFrmWorkZhaoPValuesEdit::mayModify() const
{
    return HasRight(RightInterviewModify);
}

// Fills the dialog for one candidate. With key 0 the row is an empty record whose values read as
// empty text, so the same statements that show a stored candidate also clear the fields for a new
// one.
void TFrmWorkZhaoPValuesEdit::openRecord(int recruitment, int key)
{
    if (!m_prepared) {
        // Set before the lists are read, so a failed fill is logged once and not tried again by
        // this dialog. The dialog still opens after such a failure.
        m_prepared = true;
        try {
            FillPersonCombo(MsMan, -1);
            FillPersonCombo(MsMan2, -1);
            FillPersonCombo(MsMan3, -1);
        } catch (const QueryError& e) {
            LogError(e.error(), objectName(), QStringLiteral("FormShow"), baseCaption());
        }
    }
    m_recruitment = recruitment;
    m_key = key;
    const QSqlRecord zp = ReadRecruitment(DM_data->db(), recruitment);
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (it.value()->property("withTime").toBool())
            ShowOptionalDate(it.value(), zp.value(it.key()));
        else
            it.value()->setText(zp.value(it.key()).toString());
    }
    const QSqlRecord row = key > 0 ? ReadInterview(DM_data->db(), key) : QSqlRecord();
    // The version belongs to the values shown below. saveRecord sends it back with them.
    setRecordVersion(row.value(RowVersionField).toString());
    // The object name is the column name here and in saveRecord; renaming one of these widgets
    // would read and write a different field.
    for (QLineEdit* e : {UserName, MobilePhone, UserAddress, Xuli, TsYaoqiu, Notes})
        e->setText(row.value(e->objectName()).toString());
    XixiInfo->setPlainText(row.value(QStringLiteral("XixiInfo")).toString());
    const QVariant score = row.value(QStringLiteral("PingFen"));
    PingFen->setText(FormatDecimal(score, -1));
    // findText gives -1 for a text that is not listed. The stored text is then put into the edit
    // line, so opening the record does not lose it.
    Sex->setCurrentIndex(Sex->findText(row.value(QStringLiteral("Sex")).toString()));
    if (Sex->currentIndex() < 0)
        Sex->setEditText(row.value(QStringLiteral("Sex")).toString());
    // A NULL reads as empty text and selects the empty first entry, here and for the grade.
    MsReult->setCurrentText(row.value(QStringLiteral("MsReult")).toString());
    DengType->setCurrentText(row.value(QStringLiteral("DengType")).toString());
    const QList<std::pair<ScopedComboBox*, QLineEdit*>> interviews{{MsMan, MsDate}, {MsMan2, MsDate2}, {MsMan3, MsDate3}};
    // Each interviewer is handled with the date box of the same interview. Without a code the
    // index goes to -1, which removes a choice left from a candidate shown earlier.
    for (const auto& [man, date] : interviews) {
        const QString code = row.value(man->objectName()).toString();
        if (code.isEmpty())
            man->setCurrentIndex(-1);
        else
            ComboShowStoredCode(man, code, code);
        ShowOptionalDate(date, row.value(date->objectName()));
    }
    // Key 0 opens in Add mode. The mode and the unmodified mark come after the fields are filled,
    // so the filling itself does not stand as the operator's input.
    setMode(key > 0 ? Modify : Add);
    markUnmodified();
}

bool TFrmWorkZhaoPValuesEdit::checkInput()
{
    // Shows the message, moves the focus to the field concerned and returns false, so each check
    // below can report and leave in one statement.
    const auto refuse = [](const QString& message, QWidget* field) {
        ShowInfo(message);
        field->setFocus();
        return false;
    };
    // Trimmed first, so a name made of spaces counts as empty.
    if (UserName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("姓名不能为空!"), UserName);
    if (MobilePhone->text().trimmed().isEmpty())
        return refuse(QStringLiteral("联系电话不能为空!"), MobilePhone);
    // Typed text is enough to pass; whether it belongs to a list entry is settled in saveRecord.
    if (MsMan->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请选择面试人员!"), MsMan);
    // The time asks for the interviewer, not the other way round: MsDate2 with an empty MsMan2 is
    // refused, MsMan2 without a date passes.
    if (OptionalDateOf(MsDate2).isValid() && MsMan2->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请选择面试人员2!"), MsMan2);
    if (OptionalDateOf(MsDate3).isValid() && MsMan3->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("请选择面试人员3!"), MsMan3);
    return true;
}

// Nothing in the dialog's own state changes until SaveInterview reports success. A refused or
// failed save returns earlier, so the next attempt sends the same key and version again.
bool TFrmWorkZhaoPValuesEdit::saveRecord()
{
    if (!checkInput())
        return false;
    InterviewSave candidate;
    candidate.recruitment = m_recruitment;
    candidate.key = m_key;
    candidate.version = recordVersion();
    QVariantMap& f = candidate.fields;
    for (QLineEdit* e : {UserName, MobilePhone, UserAddress, Xuli, TsYaoqiu, Notes})
        f.insert(e->objectName(), NullableText(e->text().trimmed()));
    f.insert(QStringLiteral("XixiInfo"), NullableText(XixiInfo->toPlainText().trimmed()));
    f.insert(QStringLiteral("Sex"), NullableText(Sex->currentText().trimmed()));
    f.insert(QStringLiteral("MsReult"), NullableText(MsReult->currentText().trimmed()));
    f.insert(QStringLiteral("DengType"), NullableText(DengType->currentText().trimmed()));
    f.insert(QStringLiteral("PingFen"), CurrencyOrNull(PingFen->text()));
    // Empty when the typed name has no list entry. The value is needed again after the save to
    // know whether the operator was stored instead.
    const QString first = MsMan->selectedCode();
    f.insert(QStringLiteral("MsMan"), first.isEmpty() ? DM_data->LoginUserID : first);
    f.insert(QStringLiteral("MsMan2"), NullableText(MsMan2->selectedCode()));
    f.insert(QStringLiteral("MsMan3"), NullableText(MsMan3->selectedCode()));
    for (QLineEdit* date : {MsDate, MsDate2, MsDate3})
        f.insert(date->objectName(), OptionalDateValue(date));
    const StepOutcome out = SaveInterview(DM_data->db(), candidate, DM_data->LoginUserID);
    if (!out.done()) {
        Tell(out.status == StepOutcome::Failed ? MsgPurpose::Failure : MsgPurpose::Refusal, out.message,
             QStringLiteral("系统提示"));
        return false;
    }
    // Key and version are taken back from the candidate, so a further save from the same dialog
    // sends these instead of the ones it was opened with.
    m_key = candidate.key;
    setRecordVersion(candidate.version);
    // The box still holds the typed name while the operator's code was stored; it is changed to
    // show what was saved.
    if (first.isEmpty())
        ComboShowStoredCode(MsMan, DM_data->LoginUserID, DM_data->LoginUserName);
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

// exec blocks until the dialog closes, so the caller can read its list again right after this
// returns. The record is opened first, which means the fields are filled before the dialog
// appears.
void ShowInterviewEdit(int recruitment, int key)
{
    TFrmWorkZhaoPValuesEdit dialog(QApplication::activeWindow());
    dialog.openRecord(recruitment, key);
    dialog.exec();
}
