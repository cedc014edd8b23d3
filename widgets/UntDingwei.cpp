/*
 * Finds a row of a grid by the value in one column and moves the grid there. QuickLocate opens the
 * modal dialog; its constructor builds one radio button per shown column, and the chosen column's
 * field type picks the exact or partial mode. A query maps the chosen title back to a grid column
 * and then to a model field, and LocateRow scans the model for it. The matching functions know
 * nothing of the dialog, so they work on a model alone.
 */
#include "widgets/UntDingwei.h"

#include "core/Messages.h"
#include "platform/system/SystemInfo.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Used both to count the columns and to place each item, so the two always agree.
constexpr int ItemsPerColumn = 10;
constexpr int BaseWidth = 520;

// Numbers, dates and times start in exact mode; other types, such as text, start in partial mode.
bool isExactType(QMetaType::Type t)
{
    switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime:
        return true;
    default:
        return false;
    }
}

// Compares by the field's type rather than the value's own, turning the typed text into that type
// first.
bool sameValue(const QVariant& value, QMetaType::Type type, const QString& text)
{
    // A null would otherwise convert to 0 and match a typed "0".
    if (value.isNull())
        return false;
    switch (type) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float: {
        bool ok = false;
        const double wanted = text.toDouble(&ok);
        // Without ok, text that is no number would convert to 0 and match zero values. Comparing
        // as numbers lets "5.0" find 5.
        return ok && value.toDouble() == wanted;
    }
    case QMetaType::QDate:
        return value.toDate() == QDate::fromString(text, QLatin1String(ProcessFormats::ShortDate));
    case QMetaType::QDateTime: {
        QDateTime wanted = QDateTime::fromString(text, QLatin1String(ProcessFormats::DateTime));
        // A date typed without a time stands for midnight, so it matches only values at 00:00 of
        // that day. If the text is no date either, wanted stays invalid and nothing matches.
        if (!wanted.isValid())
            wanted = QDateTime(QDate::fromString(text, QLatin1String(ProcessFormats::ShortDate)), QTime(0, 0));
        return wanted.isValid() && value.toDateTime() == wanted;
    }
    default:
        return value.toString().compare(text, Qt::CaseInsensitive) == 0;
    }
}

void say(const QString& text)
{
    ShowMessage(text, QStringLiteral("系统提示"), MsgIcon::Information);
}
} // namespace

QuickLocateShape QuickLocateLayout(int items)
{
    QuickLocateShape shape;
    // Rounds up: 10 items give 1 column, 11 give 2. The minimum of 1 covers an empty list.
    shape.columns = qMax(1, (items + ItemsPerColumn - 1) / ItemsPerColumn);
    if (shape.columns > 6) {
        // Both formulas give 0 at six columns, so the growth starts smoothly: seven columns give
        // 74 and 37, the shift being half the width.
        shape.extraWidth = shape.columns * 74 - 444;
        shape.buttonShift = shape.columns * 37 - 222;
    }
    return shape;
}

int LocateRow(const GridModel& model, int field, const QString& text, bool partial)
{
    // Also catches the negative index that stands for an unknown field, before it is used to index
    // the list.
    if (field < 0 || field >= model.fields().size())
        return -1;
    const QMetaType::Type type = model.fields()[field].type;
    for (int row = 0; row < model.recordCount(); ++row) {
        if (partial) {
            // Partial mode searches the text as displayed, while exact mode compares the stored
            // value.
            if (model.displayText(row, field).contains(text, Qt::CaseInsensitive))
                return row;
        } else if (sameValue(model.value(row, field), type, text)) {
            return row;
        }
    }
    return -1;
}

TFrmDingwei::TFrmDingwei(DataGrid* grid, int currentPosition, QWidget* parent)
    : QDialog(parent), m_grid(grid), m_choices(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("FrmDingwei"));
    setWindowTitle(QStringLiteral("快速定位查询"));

    RadioGroup1 = new QGroupBox(QStringLiteral("请选择一个列进行快速查询"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* itemsLayout = new QGridLayout(RadioGroup1);

    auto* valueLabel = new QLabel(QStringLiteral("输入查询条件："), this);
    EdtValue = new QLineEdit(this);
    EdtValue->setObjectName(QStringLiteral("EdtValue"));
    RBExact = new QRadioButton(QStringLiteral("精确定位"), this);
    RBExact->setObjectName(QStringLiteral("RBExact"));
    RBPartial = new QRadioButton(QStringLiteral("模糊定位"), this);
    RBPartial->setObjectName(QStringLiteral("RBPartial"));
    // These two share the dialog as parent, so Qt makes them exclude each other; the column items
    // have their own parent and button group.
    RBExact->setChecked(true);
    BtnQuery = new QPushButton(QStringLiteral("查询"), this);
    BtnQuery->setObjectName(QStringLiteral("BtnQuery"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));

    // One item per shown column, in grid order; each remembers its position.
    const QList<GridColumn> columns = grid ? grid->columns() : QList<GridColumn>{};
    QRadioButton* current = nullptr;
    for (int position = 0; position < columns.size(); ++position) {
        if (!columns[position].visible)
            continue;
        auto* item = new QRadioButton(columns[position].title, RadioGroup1);
        const int n = static_cast<int>(m_items.size());
        // Fills downwards, then to the right: item 23 (from 0) lands in row 3, column 2.
        itemsLayout->addWidget(item, n % ItemsPerColumn, n / ItemsPerColumn);
        // The id is the position among all columns, hidden ones included, whereas n counts only
        // the shown ones.
        m_choices->addButton(item, position);
        m_items << item;
        if (position == currentPosition)
            current = item;
    }
    // Needs the finished item list, and must come before the minimum width is set from it.
    m_shape = QuickLocateLayout(static_cast<int>(m_items.size()));

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(valueLabel);
    valueRow->addWidget(EdtValue, 1);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(RBExact);
    modeRow->addWidget(RBPartial);
    modeRow->addStretch();
    // The buttons stay centred, so they move right by half of what the dialog grows.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnQuery);
    buttons->addWidget(BtnClose);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1, 1);
    layout->addLayout(valueRow);
    layout->addLayout(modeRow);
    layout->addLayout(buttons);
    setMinimumWidth(BaseWidth + m_shape.extraWidth);

    connect(m_choices, &QButtonGroup::idClicked, this, &TFrmDingwei::RadioGroup1Click);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmDingwei::BtnQueryClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(EdtValue, &QLineEdit::returnPressed, this, &TFrmDingwei::BtnQueryClick);

    ApplyFormSkin(this);
    if (current) {
        current->setChecked(true);
        // Checking a button in code does not emit idClicked, so the mode is set by hand here. If
        // the current column is hidden, nothing is preselected.
        RadioGroup1Click();
    }
    EdtValue->setFocus();
}

void TFrmDingwei::RadioGroup1Click()
{
    QAbstractButton* chosen = m_choices->checkedButton();
    if (!chosen || !m_grid)
        return;
    // The first column with the chosen title decides the mode.
    const QString title = chosen->text();
    const QList<GridColumn> columns = m_grid->columns();
    for (const GridColumn& c : columns) {
        if (c.title != title)
            continue;
        const GridModel* model = m_grid->gridModel();
        const int field = model->fieldIndex(c.field);
        // The test for a negative field comes first, so the list is never indexed with it; such a
        // column gets exact mode.
        const bool exact = field < 0 || isExactType(model->fields()[field].type);
        (exact ? RBExact : RBPartial)->setChecked(true);
        break;
    }
}

void TFrmDingwei::BtnQueryClick()
{
    QAbstractButton* chosen = m_choices->checkedButton();
    if (!chosen) {
        say(QStringLiteral("请选择快速定位查询的列！"));
        return;
    }
    // Blanks around the text are dropped, so input of spaces only counts as empty. Both early
    // returns leave the dialog open for another try.
    const QString value = EdtValue->text().trimmed();
    if (value.isEmpty()) {
        say(QStringLiteral("请输入要查询的条件！"));
        return;
    }
    if (m_grid) {
        const QString title = chosen->text();
        for (const GridColumn& c : m_grid->columns()) {
            if (c.title != title)
                continue;
            const GridModel* model = m_grid->gridModel();
            // The mode is read from the buttons at this moment, so a change the user made after
            // choosing the column counts.
            const int row = LocateRow(*model, model->fieldIndex(c.field), value, RBPartial->isChecked());
            if (row >= 0)
                m_grid->setCurrentRow(row);
            break;
        }
    }
    // Closes the dialog whether or not a row matched; without a match the grid's current row is
    // left as it was.
    accept();
}

void QuickLocate(DataGrid* grid, int currentPosition)
{
    // A grid whose rows were never read has nothing to locate in.
    if (!grid || grid->gridModel()->fields().isEmpty())
        return;
    // Lives on the stack: exec blocks until the dialog closes, and the grid has been moved by
    // then.
    TFrmDingwei dialog(grid, currentPosition, grid->window());
    dialog.exec();
}
