/*
 * Runs a popup that lists rows for a search text and hands the chosen one to a form field. popup()
 * makes the first list from openingText(); after that each change of the search box goes through
 * RefreshList and listFor, which builds the statement, fills the grid and updates the count. A
 * pick ends in the subclass's pickRow, then the picked signal, then close. The subclass supplies
 * the search condition and the writing of the field.
 */
#include "widgets/DropDownPicker.h"

#include "core/SqlBinding.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/TreeDropDown.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

TDropDownPicker::TDropDownPicker(DropDownSpec spec, QWidget* field, int width)
    : QWidget(nullptr, Qt::Popup), m_spec(std::move(spec)), m_field(field)
{
    setObjectName(m_spec.objectName);
    // Closing deletes the picker, so it has to be created with new and not be used after it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* label = new QLabel(QStringLiteral("过滤"), this);
    EdtFilter = new QLineEdit(this);
    EdtFilter->setObjectName(QStringLiteral("EdtFilter"));
    EdtFilter->installEventFilter(this);
    connect(EdtFilter, &QLineEdit::textChanged, this, &TDropDownPicker::RefreshList);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuietErrors(true);
    DBGrid1->setTitleSort(false);
    DBGrid1->setColumns(m_spec.columns);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TDropDownPicker::PickCurrent);

    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    LblHint = new QLabel(this);
    LblHint->setObjectName(QStringLiteral("LblHint"));
    LblHint->hide();

    auto* search = new QHBoxLayout;
    search->addWidget(label);
    search->addWidget(EdtFilter, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(search);
    layout->addWidget(LblHint);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(LblCount);
    // A negative width with a field takes the field's width as it is; otherwise 120 is the least,
    // so 80 becomes 120, and so does -1 without a field.
    resize(width < 0 && field ? field->width() : qMax(width, 120), 260);

    // The popup has no parent that would take it down, so the end of its field closes it.
    if (field)
        connect(field, &QObject::destroyed, this, &QWidget::close);
    ApplyFormSkin(this);
}

void TDropDownPicker::popup()
{
    if (m_field) {
        const QRect global(m_field->mapToGlobal(QPoint(0, 0)), m_field->size());
        QScreen* screen = m_field->screen() ? m_field->screen() : QGuiApplication::primaryScreen();
        const int screenBottom = screen ? screen->geometry().bottom() : 768;
        move(DropDownPosition(global, height(), screenBottom));
    }
    // The first list is made here and not in the constructor, where the subclass's virtual methods
    // could not be reached yet. The opening text is not put into the search box, so the first
    // typed letter lists for that letter alone.
    listFor(openingText());
    show();
    raise();
    activateWindow();
    EdtFilter->setFocus(Qt::PopupFocusReason);
}

void TDropDownPicker::setHint(const QString& text)
{
    LblHint->setText(text);
    LblHint->setVisible(!text.isEmpty());
}

SqlCondition TDropDownPicker::listStatement(const QString& text) const
{
    SqlCondition statement{m_spec.select, m_spec.conditionValues};
    for (const QString& line : m_spec.conditions)
        statement.sql += QLatin1Char('\n') + line;
    // typed text as it is compared: a pasted control character alone is blank
    const QString typed = TypedText(text);
    if (!typed.isEmpty()) {
        const SqlCondition search = searchCondition(typed);
        statement.sql += QLatin1Char('\n') + search.sql;
        // The values follow the order of the SQL text: those of the fixed conditions first, then
        // those of the search. One fixed value and two search values bind as three in that order.
        statement.values << search.values;
    }
    statement.sql += QLatin1Char('\n') + m_spec.orderBy;
    return statement;
}

void TDropDownPicker::RefreshList()
{
    listFor(EdtFilter->text());
}

void TDropDownPicker::listFor(const QString& text)
{
    const SqlCondition statement = listStatement(text);
    // a failing statement leaves the list empty (logged, no message)
    if (!DBGrid1->open(statement.sql, statement.values))
        DBGrid1->gridModel()->clearRows();
    // With the first row current, Enter in the grid picks at once, without an arrow key.
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(0);
    LblCount->setText(QStringLiteral("合计：%1条").arg(DBGrid1->recordCount()));
}

void TDropDownPicker::PickCurrent()
{
    if (DBGrid1->recordCount() == 0)
        return;
    // Without a current cell the row is -1, which becomes the first row.
    const int row = qMax(DBGrid1->currentIndex().row(), 0);
    // m_field turns null when the field is destroyed; the pick is then not written, but the signal
    // still goes out and the popup closes.
    if (m_field)
        pickRow(row);
    emit picked();
    close();
}

void TDropDownPicker::writeText(QWidget* field, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            int i = combo->findText(text);
            // A fixed combo box can only show one of its items, so a text it lacks is added at the
            // end and then selected.
            if (i < 0) {
                combo->addItem(text);
                i = combo->count() - 1;
            }
            combo->setCurrentIndex(i);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->setText(text);
    }
}

bool TDropDownPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the search box only moves to the grid; a second Enter there picks.
        if (watched == EdtFilter && (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            DBGrid1->setFocus();
            return true;
        }
        if (watched == DBGrid1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            PickCurrent();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TDropDownPicker::keyPressEvent(QKeyEvent* event)
{
    // Reached when the popup itself has the focus; the event filter sees only the keys of the
    // search box and the grid.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
