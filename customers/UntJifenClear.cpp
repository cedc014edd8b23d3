/*
 * Lowers the points of a range of customers by a ratio between 0 and 1. The radio buttons write
 * the ratio into EdtRatio or open it for typing, and BtnClearClick takes the ratio from that text
 * whatever the way chosen. The click resolves the typed boxes, checks the ratio, builds the
 * request and hands it to MemberAccount::clearPoints. The checking and the default remark are free
 * functions that work without the form.
 */
#include "customers/UntJifenClear.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "customers/MemberAccount.h"
#include "masterdata/Pickers.h"
#include "widgets/FormSkin.h"
#include "widgets/MasterPicker.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace PointsClearingRules {

QString ratioRefusal(const QString& text)
{
    const std::optional<Decimal4> ratio = Decimal4::parse(text.trimmed());
    // The order matters: ratio may be read only after the test that it holds a value.
    if (text.trimmed().isEmpty() || !ratio || ratio->isNegative())
        return QStringLiteral("请输入自定义比例..");
    // One whole is Scale units, so this compares with exactly 1 and lets 1 itself pass.
    if (ratio->units() > Decimal4::Scale)
        return QStringLiteral("输入自定义比例不能大于1..");
    return {};
}

// The ratio counts only for the custom way: 0.6 times 100 gives the 60 that stands before the
// percent sign. The other two ways have fixed texts.
QString defaultRemark(int method, Decimal4 ratio)
{
    switch (method) {
    case ClearAll: return QStringLiteral("积分清零");
    case Half: return QStringLiteral("积分对半清理");
    default: return QStringLiteral("积分清理") + (ratio * Decimal4::fromUnits(100 * Decimal4::Scale)).toShortString()
                    + QStringLiteral("%");
    }
}

} // namespace PointsClearingRules

using namespace PointsClearingRules;

TFrmJifenClear::TFrmJifenClear(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmJifenClear"));
    setCaption(QStringLiteral("积分清理"));

    auto* range = new QGroupBox(QStringLiteral("清理范围(不选条件默认为全部客户数据)>> "), this);
    CmbType = new ScopedComboBox(range, ScopedComboBox::Typing::Text);
    CmbType->setObjectName(QStringLiteral("CmbType"));
    CmbType->setEditable(true);
    CmbDepart = new ScopedComboBox(range, ScopedComboBox::Typing::Text);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    CmbDepart->setEditable(true);
    BtnDepart = PickerButton(QStringLiteral("BtnDepart"), range);
    auto* rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(new QLabel(QStringLiteral("客户类型"), range), 0, 0);
    rangeGrid->addWidget(CmbType, 0, 1);
    rangeGrid->addWidget(new QLabel(QStringLiteral("部    门"), range), 1, 0);
    auto* departRow = new QHBoxLayout;
    departRow->setSpacing(0);
    departRow->addWidget(CmbDepart, 1);
    departRow->addWidget(BtnDepart);
    rangeGrid->addLayout(departRow, 1, 1);

    auto* way = new QGroupBox(QStringLiteral("清理方式>>"), this);
    RbZero = new QRadioButton(QStringLiteral("清零"), way);
    RbZero->setObjectName(QStringLiteral("RbZero"));
    RbHalf = new QRadioButton(QStringLiteral("5折清理"), way);
    RbHalf->setObjectName(QStringLiteral("RbHalf"));
    RbCustom = new QRadioButton(QStringLiteral("自定义比例"), way);
    RbCustom->setObjectName(QStringLiteral("RbCustom"));
    EdtRatio = new QLineEdit(QStringLiteral("1"), way);
    EdtRatio->setObjectName(QStringLiteral("EdtRatio"));
    // Lets only digits and dots be typed, which keeps out a minus sign but still allows an empty
    // text or several dots; ratioRefusal makes the final decision.
    EdtRatio->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), EdtRatio));
    LblHint = new QLabel(QStringLiteral("如6折输入0.6\r\n将清理掉60%\r\n"), way);
    LblHint->setObjectName(QStringLiteral("LblHint"));
    MemoNotes = new QPlainTextEdit(way);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    MemoNotes->setFixedHeight(56);
    auto* wayGrid = new QGridLayout(way);
    wayGrid->addWidget(RbZero, 0, 0);
    wayGrid->addWidget(RbHalf, 0, 1);
    wayGrid->addWidget(RbCustom, 0, 2);
    wayGrid->addWidget(new QLabel(QStringLiteral("清理比例"), way), 1, 0);
    wayGrid->addWidget(EdtRatio, 1, 1);
    wayGrid->addWidget(LblHint, 1, 2);
    wayGrid->addWidget(new QLabel(QStringLiteral("清理说明"), way), 2, 0);
    wayGrid->addWidget(MemoNotes, 2, 1, 1, 2);
    // Checked before the signals are connected, so no handler runs; the box already holds the
    // matching 1.
    RbZero->setChecked(true);
    EdtRatio->setEnabled(false);

    BtnClear = new QPushButton(QStringLiteral("清理"), this);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BtnClear, BtnClose}) {
        // Keeps Enter in a field from clicking 清理 when the form stands inside a QDialog.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addWidget(way);
    layout->addLayout(buttons);

    // toggled also fires for the button being switched off, so only the one switched on may write
    // its ratio.
    connect(RbZero, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            EdtRatio->setText(QStringLiteral("1"));
    });
    connect(RbHalf, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            EdtRatio->setText(QStringLiteral("0.5"));
    });
    // Choosing the custom way opens the box and leaving it closes the box again. The text is not
    // changed, so typing starts from the last ratio, for example 0.5 after 5折清理.
    connect(RbCustom, &QRadioButton::toggled, EdtRatio, &QWidget::setEnabled);
    connect(BtnDepart, &QPushButton::clicked, this, [this] { SelectDepartment(CmbDepart); });
    connect(BtnClear, &QPushButton::clicked, this, &TFrmJifenClear::BtnClearClick);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);

    // Without a data module the form can still be built; both combos then stay empty.
    if (DM_data) {
        FillCustomTypeCombo(CmbType);
        try {
            FillScopedCombo(CmbDepart, sckDepartments);
        } catch (const QueryError& e) {
            LogError(e.error(), objectName(), QStringLiteral("FormShow"), caption());
        }
    }
    // A filled combo would otherwise start on its first entry and narrow the range unasked. With
    // -1 nothing is selected, which BtnClearClick passes on as 0.
    CmbType->setCurrentIndex(-1);
    CmbDepart->setCurrentIndex(-1);
    ApplyFormSkin(this);
}

// Serves only to choose the default remark; the amount cleared follows from the ratio text.
int TFrmJifenClear::method() const
{
    return RbHalf->isChecked() ? Half : RbCustom->isChecked() ? CustomRatio : ClearAll;
}

void TFrmJifenClear::BtnClearClick()
{
    // the button takes no focus: the type and department typed are resolved
    // as leaving them would, so the clearing reaches the members they show
    if (!ResolveTypedBoxes(this))
        return;
    const QString refusal = ratioRefusal(EdtRatio->text());
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        EdtRatio->setFocus();
        return;
    }
    MemberAccount::PointsClearing clearing;
    // The same trimmed text has just passed ratioRefusal, so the parse is known to give a value.
    clearing.ratio = *Decimal4::parse(EdtRatio->text().trimmed());
    // an empty remark takes the run's own; the box stays empty, so that a
    // later run with another way gets its own remark, not this one
    clearing.notes = MemoNotes->toPlainText().trimmed();
    if (clearing.notes.isEmpty())
        clearing.notes = defaultRemark(method(), clearing.ratio);
    // No selection counts as 0 for type and department, and with both at 0 the run covers all
    // customers, as the title of the range box says.
    clearing.customType = qMax(0, ComboSelectedID(CmbType));
    clearing.departId = qMax(0, ComboSelectedID(CmbDepart));
    const MemberAccount::ClearingResult result = MemberAccount::clearPoints(DM_data->db(), clearing);
    if (!result.ok) {
        // the database says what stopped the clearing (nothing of it was kept)
        LogDatabaseError(result.error, objectName(), QStringLiteral("BtnClearClick"), caption());
        return;
    }
    // A run that succeeds but finds no customer is reported apart from a failure and leaves no
    // entry in the system log.
    if (result.customers == 0) {
        ShowInfo(QStringLiteral("没有可清理的数据.."));
        return;
    }
    ShowInfo(QStringLiteral("清理成功！"));
    write_sys_log(DM_data->LoginUserID, QStringLiteral("积分清理"), QStringLiteral("执行积分清理"));
}

// Each call builds a new form, so range, ratio and remark start from their defaults and not from
// an earlier run.
void ShowPointsClearing()
{
    // the form frees itself when it closes
    ModalHost::exec(new TFrmJifenClear, QApplication::activeWindow());
}
