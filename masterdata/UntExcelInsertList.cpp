/*
 * Lets the user map sheet columns to the fields of one table and choose how the import writes its
 * rows. The grid holds the field list in memory; edits change that list first and are then painted
 * into the cells, so the list and not the cells is what fields() returns. The dialog's tool
 * buttons act on the whole grid. When a sink is asked for, the dialog combines the given fields
 * with the state of its radio buttons, or returns a refusing sink if the table has no import
 * target.
 */
#include "masterdata/UntExcelInsertList.h"

#include "core/DataModule.h"
#include "widgets/FormSkin.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The enumerators double as column indexes 0 to 4, so their order must match the header labels,
// and their number the 5 used in the constructor and in showFields.
enum MapColumn { mcCaption, mcColumn, mcTick, mcType, mcNote };
const QColor TickColour(0xFF, 0xFF, 0xE1);  // light yellow

// The pick list of "对应列": the sheet's column letters; blank unmaps.
class ColumnPickDelegate : public QStyledItemDelegate
{
public:
    ColumnPickDelegate(ExcelMapGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        // Editable, so a letter outside the offered choices can be typed too; setModelData checks
        // what was entered.
        combo->setEditable(true);
        combo->addItem(QString());
        combo->addItems(m_grid->columnChoices());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // On an editable combo this fills the edit line, so a stored column that is not among the
        // choices still shows.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    // The model argument is passed over on purpose: the value goes through setColumn, which
    // updates m_fields and the cell together. Writing to the model alone would change the cell
    // while fields() kept the old mapping.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // Typed text is brought to one form first, so " ab " is stored as "AB".
        const QString letters = static_cast<QComboBox*>(editor)->currentText().trimmed().toUpper();
        // Text that gives no positive column number is dropped, and the cell keeps its earlier
        // value.
        if (letters.isEmpty() || ColumnNumberOf(letters) > 0)
            m_grid->setColumn(index.row(), letters);
    }

private:
    // Borrowed; the grid is also this delegate's QObject parent and deletes it.
    ExcelMapGrid* m_grid;
};
} // namespace

ExcelMapGrid::ExcelMapGrid(QWidget* parent) : ImportFieldEditor(parent), m_grid(new QTableWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setObjectName(QStringLiteral("RzDBGrid1"));
    m_grid->setColumnCount(5);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("导入内容"), QStringLiteral("对应列"), QStringLiteral("选择"),
                                       QStringLiteral("数据类型"), QStringLiteral("说明")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setItemDelegateForColumn(mcColumn, new ColumnPickDelegate(this));
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::AnyKeyPressed);
    // The tick is plain text in a read-only cell, not a check box, so a click has to be turned
    // into a flip here.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == mcTick)
            flipTick(row);
    });
}

// Takes over a new field list and builds fresh items for every cell. It has to run before the
// other methods have rows to work on.
void ExcelMapGrid::showFields(const QList<ImportField>& fields)
{
    m_fields = fields;
    m_grid->setRowCount(int(fields.size()));
    for (int r = 0; r < int(fields.size()); ++r) {
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem;
            // Only the column letters are edited in place; the tick changes through clicks and the
            // rest is fixed.
            if (c != mcColumn)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The table owns the item and deletes the one it replaces when another list is shown.
            m_grid->setItem(r, c, item);
        }
        m_grid->item(r, mcCaption)->setText(fields[r].caption);
        // Blue captions mark the required fields.
        if (fields[r].required)
            m_grid->item(r, mcCaption)->setForeground(Qt::blue);
        m_grid->item(r, mcType)->setText(ImportTypeName(fields[r].type));
        m_grid->item(r, mcNote)->setText(fields[r].note);
        // Comes after the inner loop because paintRow writes into items that must already exist.
        paintRow(r);
    }
}

// Copies the two changeable values of a field, its column and its tick, from m_fields to the
// cells. The row is not checked here, so callers must pass a valid one.
void ExcelMapGrid::paintRow(int row)
{
    const ImportField& field = m_fields[row];
    m_grid->item(row, mcColumn)->setText(field.column);
    QTableWidgetItem* tick = m_grid->item(row, mcTick);
    tick->setText(field.ticked ? QStringLiteral("✔") : QString());
    tick->setTextAlignment(Qt::AlignCenter);
    // The empty brush takes the colour away again when a tick is removed.
    tick->setBackground(field.ticked ? QBrush(TickColour) : QBrush());
}

void ExcelMapGrid::tickAll(bool ticked)
{
    for (int r = 0; r < int(m_fields.size()); ++r) {
        m_fields[r].ticked = ticked;
        paintRow(r);
    }
}

// Removes the mapping only; the ticks stay as they were.
void ExcelMapGrid::clearColumns()
{
    for (int r = 0; r < int(m_fields.size()); ++r) {
        m_fields[r].column.clear();
        paintRow(r);
    }
}

void ExcelMapGrid::flipTick(int row)
{
    if (row < 0 || row >= int(m_fields.size()))
        return;
    m_fields[row].ticked = !m_fields[row].ticked;
    paintRow(row);
}

// Stores the letters as given. Trimming, upper case and the validity check happen in the delegate,
// so other callers must pass clean letters or an empty string.
void ExcelMapGrid::setColumn(int row, const QString& letters)
{
    if (row < 0 || row >= int(m_fields.size()))
        return;
    m_fields[row].column = letters;
    paintRow(row);
}

namespace {
// A table the set-up does not know: the run stops before reading a row.
class RefusingSink : public ImportSink
{
public:
    explicit RefusingSink(QString table) : m_table(std::move(table)) {}
    bool prepare(QSqlDatabase, QString* error) override
    {
        *error = QStringLiteral("不能导入到表 %1").arg(m_table);
        return false;
    }
    // Converting and writing answer with failure as well, so this sink never accepts a row even if
    // it is asked to.
    bool convert(const ImportRow&, QVariantMap*, QString*) override { return false; }
    Outcome write(QSqlDatabase, const QVariantMap&, QString*, QSqlError*) override { return Outcome::Failed; }

private:
    QString m_table;
};

// Radio buttons that share a parent exclude each other, so passing the group box as parent keeps
// the two choices of the dialog independent.
QRadioButton* setupRadio(QWidget* parent, const QString& name, const QString& text, bool checked)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(name);
    button->setChecked(checked);
    return button;
}
} // namespace

TFrmExcelInsertList::TFrmExcelInsertList(const QString& table, const QString& caption, int kind, QWidget* parent)
    : TFrmImportDialog(parent), m_table(table.trimmed()), m_kind(kind)
{
    setObjectName(QStringLiteral("FrmExcelInsertList"));
    setCaption(caption);
    auto store = std::make_unique<ExcelInsertListStore>(m_table);
    // The plain pointer is taken before the move hands ownership to the base class; showEvent
    // needs it later to read the document number flag.
    m_store = store.get();
    setFieldMapStore(std::move(store));
    m_mapGrid = new ExcelMapGrid(this);
    setFieldEditor(m_mapGrid);
    importButton()->setText(QStringLiteral("执行导入"));

    auto* tools = new QHBoxLayout;
    const QList<QPair<QString, QString>> buttons{{QStringLiteral("BtnSelectAll"), QStringLiteral("全选")},
                                                 {QStringLiteral("BtnClearAll"), QStringLiteral("全清")},
                                                 {QStringLiteral("BtnInitColumns"), QStringLiteral("初始化列")}};
    for (const auto& [name, text] : buttons) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        tools->addWidget(button);
    }
    tools->addStretch();
    // The lookup by object name works because each button was given this dialog as parent and its
    // name in the loop above. A name changed in only one place would give a null sender.
    connect(findChild<QPushButton*>(QStringLiteral("BtnSelectAll")), &QPushButton::clicked, this,
            &TFrmExcelInsertList::BtnSelectAllClick);
    connect(findChild<QPushButton*>(QStringLiteral("BtnClearAll")), &QPushButton::clicked, this,
            &TFrmExcelInsertList::BtnClearAllClick);
    connect(findChild<QPushButton*>(QStringLiteral("BtnInitColumns")), &QPushButton::clicked, this,
            &TFrmExcelInsertList::BtnInitColumnsClick);
    optionsLayout()->addLayout(tools);

    auto* groups = new QHBoxLayout;
    m_modeGroup = new QGroupBox(QStringLiteral("导入模式"), this);
    m_modeGroup->setObjectName(QStringLiteral("GrpImportMode"));
    auto* modeLayout = new QHBoxLayout(m_modeGroup);
    modeLayout->addWidget(setupRadio(m_modeGroup, QStringLiteral("RbAdd"), QStringLiteral("新增"), true));
    // Only the second button of each pair is kept: when it is unchecked, the default choice
    // applies.
    m_modify = setupRadio(m_modeGroup, QStringLiteral("RbModify"), QStringLiteral("修改"), false);
    modeLayout->addWidget(m_modify);
    m_duplicateGroup = new QGroupBox(QStringLiteral("单号重复"), this);
    m_duplicateGroup->setObjectName(QStringLiteral("GrpDuplicate"));
    auto* duplicateLayout = new QHBoxLayout(m_duplicateGroup);
    duplicateLayout->addWidget(setupRadio(m_duplicateGroup, QStringLiteral("RbSkip"), QStringLiteral("不导入"), true));
    m_renumber = setupRadio(m_duplicateGroup, QStringLiteral("RbRenumber"), QStringLiteral("按新单号导入"), false);
    duplicateLayout->addWidget(m_renumber);
    groups->addWidget(m_modeGroup);
    groups->addWidget(m_duplicateGroup);
    groups->addStretch();
    optionsLayout()->addLayout(groups);
    // a target whose rows are changed through their own forms offers no 修改
    const std::optional<ImportTarget> target = ImportTargetOf(m_table);
    // A table without a known target keeps the group visible, though createSink refuses such a
    // table later.
    m_modeGroup->setVisible(!target || target->hasModes);
    m_duplicateGroup->setVisible(false);
    ApplyFormSkin(this);
}

// The duplicate choice starts hidden and is decided at each show, from the flag the store holds by
// then.
void TFrmExcelInsertList::showEvent(QShowEvent* event)
{
    TFrmImportDialog::showEvent(event);
    m_duplicateGroup->setVisible(m_store->documentNumberFlag() > 0);
}

// Turns the dialog's present state into the object that writes the rows, so the radio buttons are
// read at this moment and not earlier.
std::unique_ptr<ImportSink> TFrmExcelInsertList::createSink(const QList<ImportField>& fields)
{
    const std::optional<ImportTarget> target = ImportTargetOf(m_table);
    if (!target)
        return std::make_unique<RefusingSink>(m_table);
    // isVisibleTo asks whether the group would show along with the dialog, so it does not depend
    // on the dialog being on screen. If the target has no modes, the group is hidden and the
    // result is Add whatever m_modify holds.
    auto sink = std::make_unique<TableImportSink>(
        *target, m_modify->isChecked() && m_modeGroup->isVisibleTo(this) ? ImportMode::Modify : ImportMode::Add,
        m_renumber->isChecked() ? DuplicateNumber::Renumber : DuplicateNumber::Skip, DM_data->LoginUserID);
    sink->setFields(fields);
    return sink;
}

void ShowImportSetup(const QString& table, const QString& caption, int kind)
{
    ModalHost::show(new TFrmExcelInsertList(table, caption, kind), QApplication::activeWindow());
}
