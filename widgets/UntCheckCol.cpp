/*
 * Shows a dialog with one tick per grid column and applies the ticks to the grid on saving. The
 * list is filled once, in the constructor, from the grid's columns, and ticking changes only the
 * list until BtnSaveClick runs. The default button works on the layout instead and ignores the
 * ticks. ChooseGridColumns is the entry point that runs the dialog modally.
 */
#include "widgets/UntCheckCol.h"

#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TCheckCol::TCheckCol(DataGrid* grid, const QString& layoutKey, QWidget* parent)
    : QDialog(parent), m_grid(grid), m_layoutKey(layoutKey)
{
    setObjectName(QStringLiteral("CheckCol"));
    setWindowTitle(QStringLiteral("自定义列设置"));

    auto makeButton = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BtnSelectAll = makeButton("BtnSelectAll", QStringLiteral("全选"));
    BtnClearAll = makeButton("BtnClearAll", QStringLiteral("全清"));
    BtnSave = makeButton("BtnSave", QStringLiteral("保存"));
    BtnDefault = makeButton("BtnDefault", QStringLiteral("默认"));
    BtnClose = makeButton("BtnClose", QStringLiteral("关闭"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));

    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {BtnSelectAll, BtnClearAll, BtnSave, BtnDefault, BtnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(new QLabel(QStringLiteral("说明：列的宽度直接在数据显示列表拉宽或移动位置后点"), this));
    layout->addWidget(new QLabel(QStringLiteral("自定义列后保存。"), this));
    layout->addWidget(CheckListBox1, 1);
    resize(320, 460);

    // Without a grid the list stays empty, and saving then only closes the dialog.
    if (grid) {
        for (const GridColumn& c : grid->columns()) {
            auto* item = new QListWidgetItem(c.title, CheckListBox1);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            // A list item shows its check box only once a check state has been set, so unticked
            // columns need an explicit Qt::Unchecked as well.
            item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
        }
    }

    connect(BtnSelectAll, &QPushButton::clicked, this, &TCheckCol::BtnSelectAllClick);
    connect(BtnClearAll, &QPushButton::clicked, this, &TCheckCol::BtnClearAllClick);
    connect(BtnSave, &QPushButton::clicked, this, &TCheckCol::BtnSaveClick);
    connect(BtnDefault, &QPushButton::clicked, this, &TCheckCol::BtnDefaultClick);
    // Closing this way drops the ticks, as they are read only in BtnSaveClick.
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFormSkin(this);
}

void TCheckCol::tickAll(bool ticked)
{
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TCheckCol::BtnSelectAllClick()
{
    tickAll(true);
}

void TCheckCol::BtnClearAllClick()
{
    tickAll(false);
}

// Columns are matched by trimmed title, not by list position: the ticked titles are gathered
// first, then every column is shown or hidden by whether its title is among them. With "A" and "C"
// ticked out of A, B, C, position 1 is hidden and the other two are shown. Columns with the same
// title are shown together if either one is ticked.
void TCheckCol::BtnSaveClick()
{
    if (m_grid) {
        QSet<QString> ticked;
        for (int i = 0; i < CheckListBox1->count(); ++i) {
            if (CheckListBox1->item(i)->checkState() == Qt::Checked)
                ticked.insert(CheckListBox1->item(i)->text().trimmed());
        }
        // The loop walks a list fetched beforehand, so the titles and positions it uses stay fixed
        // while the grid's columns are being changed.
        const QList<GridColumn> columns = m_grid->columns();
        for (int position = 0; position < columns.size(); ++position)
            m_grid->setColumnVisibleAt(position, ticked.contains(columns[position].title.trimmed()));
    }
    accept();
}

// Acts at once and leaves the dialog open. If the key is the grid's own, the grid itself resets
// its layout; with another key, or without a grid, the layout is reset by its key alone.
void TCheckCol::BtnDefaultClick()
{
    if (m_grid && m_layoutKey == m_grid->layoutKey())
        m_grid->resetLayout();
    else
        ResetGridLayout(m_layoutKey);
}

// Blocks until the dialog is closed. The result of exec() is not needed, because BtnSaveClick has
// already changed the grid. The same pointer is returned in every case, and a null grid comes back
// without a dialog being opened.
DataGrid* ChooseGridColumns(DataGrid* grid, const QString& layoutKey)
{
    if (!grid)
        return grid;
    TCheckCol dialog(grid, layoutKey, grid->window());
    dialog.exec();
    return grid;
}
