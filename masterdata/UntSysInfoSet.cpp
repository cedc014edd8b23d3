/*
 * Edits the settings row and the colour scheme in one tabbed form. Line edits are kept in m_edits
 * by column name, so loading and gatherValues run over the same map; colours are kept in m_colors
 * by key, and the panels merely show them. Saving checks and converts the edits, stores the row
 * together with the version it was read with, and only then applies the colours and writes them to
 * the INI file. Restoring the defaults touches the colours alone and takes effect at once.
 */
#include "masterdata/UntSysInfoSet.h"

#include "core/ColorText.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "masterdata/SystemSettings.h"
#include "widgets/ColumnLimits.h"
#include "widgets/FormSkin.h"
#include "widgets/NumberInput.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Index of the 界面风格 tab in the order of the addTab calls: 基础设置 is 0, 界面风格 1, 其他设置 2. A tab
// inserted before it changes this number.
const int ColorTab = 1;

// Columns that get integer input in the constructor and are converted with toInt in gatherValues.
// A column missing here is treated as a decimal number.
const QStringList& integerColumns()
{
    static const QStringList names{"Day1", "Day2", "LvWork1", "LvWork2", "LvWork3", "LvWork4", "LvWork5"};
    return names;
}

// Text columns are limited to their column's length and are saved as an empty string when empty,
// where the other columns become null.
bool isTextColumn(const QString& c)
{
    return c == QLatin1String("SoftName") || c == QLatin1String("UserNo");
}

// Dates are written in formats that parseVersionDate accepts, so a data version nobody touched can
// be read back on saving. Null becomes an empty edit, which gatherValues turns into null again for
// columns that are not text.
QString storedText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

// Tries the formats in turn and takes the first that fits the whole text. "2020-05-01 14:30" fits
// the third; "2020-05-01" fits the last and means midnight; "2020/05/01" fits none and gives an
// invalid date, which the caller must check.
QDateTime parseVersionDate(const QString& text)
{
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return {};
}

} // namespace

TFrmSysInfoSet::TFrmSysInfoSet(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmSysInfoSet"));
    setCaption(QStringLiteral("系统设置"));

    // Creates the edit of a column and chooses its input rule from the column's kind. Registering
    // it in m_edits is what makes it load and save, so a new numeric column needs no more than a
    // call here, provided the settings row has it. The data version gets no rule while typing;
    // gatherValues checks it on saving.
    auto addEdit = [this](const QString& column) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edt") + column);
        if (isTextColumn(column)) {
            LimitToColumn(e, QStringLiteral("SysSetInfo"), column);
        } else if (integerColumns().contains(column)) {
            SetNumberInput(e, NumberInput{true, false});
            e->setMaxLength(10);
        } else if (column != QLatin1String("DatabaseDate")) {
            SetNumberInput(e, NumberInput::signedDecimals());
        }
        m_edits.insert(column, e);
        return e;
    };
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // 基础设置
    auto* basic = new QWidget;
    auto* basicLayout = new QVBoxLayout(basic);
    auto* pay = new QGroupBox(QStringLiteral("工资计算日期范围及提成比例"), basic);
    auto* payGrid = new QGridLayout(pay);
    RadioMonth = new QRadioButton(QStringLiteral("本月(本月第一天到最后一天)"), pay);
    RadioMonth->setObjectName(QStringLiteral("RadioMonth"));
    RadioCross = new QRadioButton(QStringLiteral("跨月"), pay);
    RadioCross->setObjectName(QStringLiteral("RadioCross"));
    // The group makes the two buttons exclusive, yet both may start unchecked, a state
    // gatherValues allows for.
    auto* group = new QButtonGroup(this);
    group->addButton(RadioMonth);
    group->addButton(RadioCross);
    payGrid->addWidget(RadioMonth, 0, 0, 1, 6);
    auto* days = new QHBoxLayout;
    days->addWidget(RadioCross);
    days->addWidget(label("从上月"));
    days->addWidget(addEdit(QStringLiteral("Day1")));
    days->addWidget(label("到本月"));
    days->addWidget(addEdit(QStringLiteral("Day2")));
    days->addWidget(label("日"));
    payGrid->addLayout(days, 1, 0, 1, 6);
    payGrid->addWidget(label("安装售后服务提成(%)"), 2, 0);
    payGrid->addWidget(addEdit(QStringLiteral("FuwuGsbl")), 2, 1);
    payGrid->addWidget(label("安装售后材料提成(%)"), 2, 2);
    payGrid->addWidget(addEdit(QStringLiteral("CliaoGsbl")), 2, 3);
    basicLayout->addWidget(pay);

    static const char* const results[] = {"非常满意", "满意", "一般", "不满意", "非常不满意"};
    // Entry i of columnsByResult belongs to results[i], so a list needs five columns, ordered from
    // 非常满意 to 非常不满意.
    auto rewardGroup = [&](const char* title, const QStringList& columnsByResult) {
        auto* box = new QGroupBox(QString::fromUtf8(title), basic);
        auto* grid = new QGridLayout(box);
        for (int i = 0; i < 5; ++i) {
            grid->addWidget(label(results[i]), 0, i);
            grid->addWidget(addEdit(columnsByResult[i]), 1, i);
        }
        basicLayout->addWidget(box);
    };
    // The two column families count in opposite directions: 非常满意 is PenFen5 for the salesman but
    // HfFee1 for the service staff, and 不满意 is PenFen2 but HfFee4. Sorting either list would put
    // amounts under the wrong result.
    rewardGroup("销售员 回访结果奖惩设置(单位：元)", {"PenFen5", "PenFen4", "PenFen3", "PenFen2", "PenFen1"});
    rewardGroup("安装售后员 回访结果奖惩设置(单位：元)", {"HfFee1", "HfFee2", "HfFee3", "HfFee4", "HfFee5"});

    auto* soft = new QGroupBox(QStringLiteral("软件名称"), basic);
    auto* softGrid = new QGridLayout(soft);
    softGrid->addWidget(label("软件名称"), 0, 0);
    softGrid->addWidget(addEdit(QStringLiteral("SoftName")), 0, 1, 1, 3);
    softGrid->addWidget(label("数据版本"), 1, 0);
    softGrid->addWidget(addEdit(QStringLiteral("DatabaseDate")), 1, 1);
    softGrid->addWidget(label("用户编号"), 1, 2);
    softGrid->addWidget(addEdit(QStringLiteral("UserNo")), 1, 3);
    basicLayout->addWidget(soft);
    basicLayout->addStretch();
    PageControl->addTab(basic, QStringLiteral("基础设置"));

    // 界面风格
    auto* style = new QWidget;
    auto* styleLayout = new QVBoxLayout(style);
    struct ColorItem
    {
        const char* key;
        const char* label;
    };
    // Builds one row of label, panel and button per colour. The key must be one of those in
    // TDM_data::colorDefaults(), since showColors finds the panel by it.
    auto colorGroup = [&](const char* title, std::initializer_list<ColorItem> items) {
        auto* box = new QGroupBox(QString::fromUtf8(title), style);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const ColorItem& item : items) {
            const QString key = QLatin1String(item.key);
            auto* panel = new QFrame(box);
            panel->setObjectName(QStringLiteral("Panel") + key);
            panel->setFrameShape(QFrame::Box);
            // Without this a frame inside its parent does not paint its own Window colour, and
            // setPanelColor would have no visible effect.
            panel->setAutoFillBackground(true);
            panel->setMinimumSize(120, 20);
            auto* button = new QPushButton(QStringLiteral(".."), box);
            button->setObjectName(QStringLiteral("Btn") + key);
            button->setFixedWidth(28);
            // The key is captured by value because the loop variable is gone by the time the
            // button is clicked.
            connect(button, &QPushButton::clicked, this, [this, key] { chooseColor(key); });
            m_panels.insert(key, panel);
            grid->addWidget(label(item.label), row, 0);
            grid->addWidget(panel, row, 1);
            grid->addWidget(button, row, 2);
            ++row;
        }
        styleLayout->addWidget(box);
    };
    colorGroup("", {{"SetColor", "界面颜色"}, {"JianbianColor", "渐变颜色"}, {"BtnFrameColor", "按钮边框"}});
    colorGroup("表格", {{"SetGridLinsColor", "行颜色"},
                        {"SetGridFixedColor", "边框色"},
                        {"GridColor", "内容颜色"},
                        {"GridBrushColor", "隔行颜色"},
                        {"GridSelectedColor", "双标点中颜色"}});
    colorGroup("输入框", {{"EditColor", "背景色"},
                          {"DSColor", "不可编辑色"},
                          {"EditFrameColor", "边框色"},
                          {"FsColor", "获得焦点色"}});
    colorGroup("导航条", {{"DaohangBenginColor", "开始色"}, {"DaohangEndColor", "结束色"}});
    styleLayout->addStretch();
    PageControl->addTab(style, QStringLiteral("界面风格"));

    // 其他设置
    auto* other = new QWidget;
    auto* otherLayout = new QVBoxLayout(other);
    auto* bands = new QGroupBox(QStringLiteral("服务效率时间段"), other);
    auto* bandRow = new QHBoxLayout(bands);
    // Creates LvWork1 to LvWork5 with a separator before each one but the first.
    for (int i = 1; i <= 5; ++i) {
        if (i > 1)
            bandRow->addWidget(label("--"));
        bandRow->addWidget(addEdit(QStringLiteral("LvWork%1").arg(i)));
    }
    otherLayout->addWidget(bands);
    otherLayout->addStretch();
    PageControl->addTab(other, QStringLiteral("其他设置"));

    BtnDefault = new QPushButton(QStringLiteral("恢复默认"), this);
    BtnDefault->setObjectName(QStringLiteral("BtnDefault"));
    BtnSave = new QPushButton(QStringLiteral("保存"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnDefault);
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    connect(BtnSave, &QPushButton::clicked, this, &TFrmSysInfoSet::BtnSaveClick);
    connect(BtnDefault, &QPushButton::clicked, this, &TFrmSysInfoSet::BtnDefaultClick);
    connect(BtnClose, &QPushButton::clicked, this, &ModuleForm::requestClose);
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int index) { BtnDefault->setVisible(index == ColorTab); });
    ApplyFormSkin(this);

    // A settings row that cannot be read leaves the edits empty.
    QHash<QString, QVariant> values;
    // All edits exist by now, so one loop over m_edits fills them, and a column missing from the
    // row leaves its edit empty.
    if (DM_data && SystemSettings::read(DM_data->db(), &values)) {
        for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
            it.value()->setText(storedText(values.value(it.key())));
        m_storedDayFlag = values.value(QStringLiteral("DayFlag")).toInt();
        m_version = values.value(RowVersionField).toString();
        // toInt turns null into 0, so the null test is what keeps 本月 unchecked for a row without
        // the flag. A 0 checks 本月, a 1 checks 跨月, and a 2 checks neither.
        RadioMonth->setChecked(!values.value(QStringLiteral("DayFlag")).isNull() && m_storedDayFlag == 0);
        RadioCross->setChecked(m_storedDayFlag == 1);
    }
    PageControl->setCurrentIndex(0);
    // The first tab is already current, so the line above emits no currentChanged and the button
    // has to be hidden here.
    BtnDefault->setVisible(false);
    // The colours come from SkinColors(), not from the settings row, so they appear even when that
    // row could not be read.
    showColors(SkinColors());
}

QColor TFrmSysInfoSet::panelColor(const QString& key) const
{
    return m_colors.value(key);
}

// m_colors is what panelColors later saves; the palette is display only. A key without a panel is
// still recorded, so its colour survives a save.
void TFrmSysInfoSet::setPanelColor(const QString& key, const QColor& color)
{
    m_colors.insert(key, color);
    if (QFrame* panel = m_panels.value(key)) {
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, color);
        panel->setPalette(p);
    }
}

// colorDefaults() and colorMembers() run in parallel: the key at index i names the member at index
// i. If their orders differed, colours would be shown under the wrong keys.
void TFrmSysInfoSet::showColors(const TDM_data::SchemeColors& colors)
{
    const auto& defaults = TDM_data::colorDefaults();
    for (qsizetype i = 0; i < defaults.size(); ++i)
        setPanelColor(defaults[i].first, colors.*TDM_data::colorMembers()[size_t(i)]);
}

// The reverse of showColors, relying on the same pairing. It needs showColors to have run, as a
// key absent from m_colors yields an invalid colour.
TDM_data::SchemeColors TFrmSysInfoSet::panelColors() const
{
    TDM_data::SchemeColors colors;
    const auto& defaults = TDM_data::colorDefaults();
    for (qsizetype i = 0; i < defaults.size(); ++i)
        colors.*TDM_data::colorMembers()[size_t(i)] = m_colors.value(defaults[i].first);
    return colors;
}

// An invalid colour means the choice was cancelled, and the old one stays. A new one reaches just
// the panel and m_colors until it is saved.
void TFrmSysInfoSet::chooseColor(const QString& key)
{
    const QColor current = m_colors.value(key);
    const QColor chosen = m_chooser ? m_chooser(current) : QColorDialog::getColor(current, this);
    if (chosen.isValid())
        setPanelColor(key, chosen);
}

// Converts the edits to typed values. On a bad date it warns, puts the focus there and returns
// false with the hash partly filled, so the caller must not use it then.
bool TFrmSysInfoSet::gatherValues(QHash<QString, QVariant>* values) const
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        const QString column = it.key();
        const QString text = it.value()->text().trimmed();
        QVariant v;
        // Text is tested before emptiness so that an empty text column stays an empty string
        // instead of becoming null.
        if (isTextColumn(column)) {
            v = text;
        } else if (text.isEmpty()) {
            v = QVariant();
        } else if (column == QLatin1String("DatabaseDate")) {
            const QDateTime t = parseVersionDate(text);
            if (!t.isValid()) {
                ShowWarning(QStringLiteral("数据版本不是有效的日期！"));
                it.value()->setFocus();
                return false;
            }
            v = t;
        } else if (integerColumns().contains(column)) {
            v = text.toInt();
        } else {
            // The C locale reads the point as decimal sign whatever the system's language, so
            // "2.5" is 2.5 everywhere.
            v = QLocale::c().toDouble(text);
        }
        values->insert(column, v);
    }
    // Neither button checked (a value other than 0 and 1): the stored value stays.
    values->insert(QStringLiteral("DayFlag"),
                   RadioMonth->isChecked() ? 0 : (RadioCross->isChecked() ? 1 : m_storedDayFlag));
    return true;
}

// The row is stored before the colours, so a failed check or save leaves the colours in use and
// the INI file as they were.
void TFrmSysInfoSet::BtnSaveClick()
{
    if (!CheckBoxLengths(this))
        return;
    QHash<QString, QVariant> values;
    if (!gatherValues(&values))
        return;
    // The version read with the row goes along so that a row changed elsewhere in the meantime can
    // be told apart. m_version is also passed by address, which lets the save renew it for a
    // further save from the still open form.
    values.insert(RowVersionField, m_version);
    QString error;
    if (!SystemSettings::save(DM_data->db(), values, &error, &m_version)) {
        // what was typed stays
        if (error == RecordChangedText)
            ShowWarning(error);
        else
            ShowInfo(error.isEmpty() ? QStringLiteral("保存失败！") : QStringLiteral("保存失败！\n") + error);
        return;
    }
    // Keeps the fallback for unchecked buttons equal to what is now stored.
    m_storedDayFlag = values.value(QStringLiteral("DayFlag")).toInt();
    const TDM_data::SchemeColors colors = panelColors();
    // The colours are set in memory before the file is written, so they apply to the running
    // program even if the INI file cannot be written; the message then says that the settings
    // themselves were saved.
    DM_data->Colors = colors;
    if (!SystemSettings::writeColors(DM_data->iniPath(), colors)) {
        ShowInfo(QStringLiteral("设置已保存，颜色未能写入SYS.INI！"));
        return;
    }
    ShowInfo(QStringLiteral("保存成功！"));
}

// Needs no 保存 afterwards: the defaults go to memory, to the panels and to the INI file right away.
// Values typed in the edits are neither changed nor stored.
void TFrmSysInfoSet::BtnDefaultClick()
{
    const TDM_data::SchemeColors colors = TDM_data::defaultSchemeColors();
    DM_data->Colors = colors;
    showColors(colors);
    if (!SystemSettings::writeColors(DM_data->iniPath(), colors)) {
        ShowInfo(QStringLiteral("恢复默认颜色未能写入SYS.INI！"));
        return;
    }
    ShowMessage(QStringLiteral("恢复默认成功！"), QStringLiteral("保存"), MsgIcon::Information);
}

void ShowSystemSettings()
{
    ModalHost::show(new TFrmSysInfoSet, nullptr);
}
