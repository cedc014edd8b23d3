/*
 * Shows a floating list of goods that match what is typed in an edit, and puts the chosen number
 * back into it. One event filter watches both widgets: a key released in the edit runs search,
 * which fills the grid model and then places and shows the list, while Enter in the list runs
 * pick. Focus leaving the edit for another control is passed on through editLeft. The list is a
 * child of the host dialog, so its geometry is in the dialog's coordinates.
 */
#include "widgets/GoodsDropDown.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/GoodsLookup.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

GoodsDropDown::GoodsDropDown(QLineEdit* edit, QWidget* host) : DataGrid(host), m_edit(edit)
{
    hide();
    m_edit->installEventFilter(this);
    installEventFilter(this);
    connect(this, &QAbstractItemView::doubleClicked, this, &GoodsDropDown::pick);
}

void GoodsDropDown::place()
{
    // A child of the dialog: kept inside it, above the box when below has
    // less room, so that no row of it is cut by the dialog's edge.
    constexpr int Wanted = 180;
    QWidget* host = parentWidget();
    const QPoint top = m_edit->mapTo(host, QPoint(0, 0));
    const int belowY = top.y() + m_edit->height();
    const int roomBelow = host->height() - belowY, roomAbove = top.y();
    // At least 460 wide, or as wide as a wider edit, but not beyond the host. In a host 800 wide
    // with the edit at x 500, the list is 460 wide and moves left to x 340.
    const int width = std::min(std::max(460, m_edit->width()), host->width());
    const int x = std::clamp(top.x(), 0, host->width() - width);
    // With 100 free below and 475 above, the list goes above the edit, 180 high from y 295.
    if (roomBelow >= Wanted || roomBelow >= roomAbove)
        setGeometry(x, belowY, width, std::min(Wanted, roomBelow));
    else {
        const int height = std::min(Wanted, roomAbove);
        setGeometry(x, top.y() - height, width, height);
    }
}

void GoodsDropDown::search()
{
    if (m_edit->text().trimmed().isEmpty()) {
        hide();
        return;
    }
    QSqlError error;
    const QList<GoodsLookup::Goods> found =
        GoodsLookup::search(DM_data->db(), m_edit->text(), GoodsLookup::SearchLimit, &error);
    if (error.isValid()) {
        // a look-up that did not run says why, as leaving the box does,
        // not an empty list
        hide();
        LogError(error, QStringLiteral("GoodsDropDown"), QStringLiteral("search"), m_edit->text());
        return;
    }
    const QList<GridField> fields{{QStringLiteral("GoodsCode"), QMetaType::Int, {}},
                                  {QStringLiteral("SelfCode"), QMetaType::QString, {}},
                                  {QStringLiteral("ChucangCode"), QMetaType::QString, {}},
                                  {QStringLiteral("GoodsName"), QMetaType::QString, {}},
                                  {QStringLiteral("Model"), QMetaType::QString, {}},
                                  {QStringLiteral("Style"), QMetaType::QString, {}},
                                  {QStringLiteral("Unit"), QMetaType::QString, {}},
                                  {QStringLiteral("BuyPrice"), QMetaType::Double, {}},
                                  {QStringLiteral("SalePrice"), QMetaType::Double, {}}};
    std::vector<GridModel::Row> rows;
    rows.reserve(found.size());
    for (const GoodsLookup::Goods& g : found)
        rows.push_back({g.goodsCode, g.selfCode, g.chucangCode, g.goodsName, g.model, g.style, g.unit, g.buyPrice,
                        g.salePrice});
    gridModel()->setRows(fields, std::move(rows));
    // Comes after setRows, which may have installed new fields that carry no format yet.
    SetFieldFormats(gridModel(), m_decimals);
    place();
    show();
    raise();
}

void GoodsDropDown::pick()
{
    GridModel* model = gridModel();
    if (model->recordCount() > 0) {
        // The row is -1 when no record is current; the first one is taken then.
        const int row = std::max(0, currentIndex().row());
        m_edit->setText(model->value(row, model->fieldIndex(QStringLiteral("SelfCode"))).toString());
        hide();
        m_edit->setFocus();
    } else {
        m_edit->clear();
        hide();
    }
}

bool GoodsDropDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        // pick runs on the press of Enter and gives the focus back to the edit, so the release of
        // that key can arrive here. It must not open the list again.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            break;
        case Qt::Key_Down:
            if (isVisible()) {
                setFocus();
                setCurrentRow(0);
            }
            break;
        default:
            if (!m_edit->text().trimmed().isEmpty())
                search();
        }
    } else if (watched == m_edit && event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // During FocusOut this already names the new holder of the focus, or null when there is
        // none.
        QWidget* target = QApplication::focusWidget();
        const bool towardsList = target && (target == this || isAncestorOf(target));
        if (!towardsList && focus->reason() != Qt::ActiveWindowFocusReason
            && focus->reason() != Qt::PopupFocusReason)
            emit editLeft(target);
    } else if (watched == this && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pick();
            // The key ends here, so Enter does not go on to a default button of the dialog, nor
            // Escape to closing it.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hide();
            m_edit->setFocus();
            return true;
        }
    }
    return DataGrid::eventFilter(watched, event);
}
