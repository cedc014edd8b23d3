/*
 * Shows the numbering series in a read-only table and tints the column of current values. The
 * constructor sets up the view and ends with FormCreate, which reads the series once and copies
 * them into an item model; nothing here reloads them later, so an open window keeps the values it
 * started with. Closing the window writes a log entry.
 */
#include "masterdata/UntXuhaoNo.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "masterdata/NumberingSeries.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPainter>
#include <QSqlError>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Cells are painted as in every grid; the counter column then stands out on
// light yellow and, selected, keeps the window text colour.
class CounterDelegate : public GridCellDelegate
{
public:
    using GridCellDelegate::GridCellDelegate;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        GridCellDelegate::initStyleOption(option, index);
        // Numbers stand right-aligned, as in every grid of numbers.
        const QMetaType type = index.data().metaType();
        // The type is that of the stored value, so a number that arrives as text keeps the
        // alignment of the base delegate.
        if (type.id() == QMetaType::Int || type.id() == QMetaType::LongLong || type.id() == QMetaType::Double)
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        GridCellDelegate::paint(painter, option, index);
        if (index.column() != TfrmXuhaoNo::ColCurrNo)
            return;
        // The second pass covers what the base painted. Without the selected state the style draws
        // no highlight and takes the Text colour, which is set to the window text, so a selected
        // counter stays readable on yellow.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        painter->fillRect(opt.rect, QColor(255, 255, 230));
        opt.backgroundBrush = Qt::NoBrush;
        opt.state &= ~QStyle::State_Selected;
        opt.palette.setColor(QPalette::Text, option.palette.color(QPalette::WindowText));
        // Called directly to skip the grid's own painting; it calls initStyleOption again on a
        // copy, so the right alignment holds.
        QStyledItemDelegate::paint(painter, opt, index);
    }
};
} // namespace

TfrmXuhaoNo::TfrmXuhaoNo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmXuhaoNo"));
    setWindowTitle(QStringLiteral("序号管理"));
    m_model = new QStandardItemModel(this);
    m_model->setObjectName(QStringLiteral("ADOQuery1"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selected cell is marked, not the whole row.
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of a delegate, so the grid is also its parent and frees it.
    m_grid->setItemDelegate(new CounterDelegate(m_grid));
    m_grid->verticalHeader()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    resize(560, 480);
    FormCreate();
}

void TfrmXuhaoNo::FormCreate()
{
    ApplyFormSkin(this);
    QSqlError error;
    const QList<NumberingSeriesRow> rows = NumberingSeries::list(DM_data->db(), &error);
    // After a failed read the window still opens, but with neither rows nor headers.
    if (error.isValid()) {
        LogError(error, QStringLiteral("UntXuhaoNo"), QStringLiteral("FormCreate"),
                 QStringLiteral("打开序号设置错误！"));
        return;
    }
    // Stores the QVariant itself rather than its text, since the delegate chooses the alignment by
    // type.
    const auto cell = [](const QVariant& value) {
        auto* item = new QStandardItem;
        item->setData(value, Qt::DisplayRole);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return item;
    };
    // The cell order must follow enum Column: the current value is the fourth cell, index 3, which
    // is the ColCurrNo that the delegate tints.
    for (const NumberingSeriesRow& r : rows)
        m_model->appendRow({cell(r.number), cell(r.name), cell(r.prefix), cell(r.current), cell(r.max)});
    m_model->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("序号名称"), QStringLiteral("前缀"),
                                        QStringLiteral("当前值"), QStringLiteral("最大值")});
}

void TfrmXuhaoNo::closeEvent(QCloseEvent* event)
{
    write_sys_log(DM_data->LoginUserID, QStringLiteral("序号设置"), QStringLiteral("退出序号设置"));
    QWidget::closeEvent(event);
}

void ShowNumbering()
{
    auto* form = new TfrmXuhaoNo;
    form->setAttribute(Qt::WA_DeleteOnClose);
    PlaceOverOwner(form, nullptr, true);
    form->show();
}
