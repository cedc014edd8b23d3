/*
 * Runs a modal search dialog over a list of records, puts the key of the chosen row into a target
 * combo, and builds the "..." buttons that sit beside input fields. The first show prepares and
 * reads the list; after that each change of the search text builds the statement again and reopens
 * the grid. Enter in the grid, a double click and "选择" all end in `BtnSelectClick`, which hands
 * the row to `pickRow` and accepts the dialog. The helpers at the end place a button next to its
 * field and enable it only while the field takes input.
 */
#include "widgets/MasterPicker.h"

#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"
#include "widgets/UntDingwei.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFrmMasterPicker::TFrmMasterPicker(PickerSpec spec, QWidget* parent) : QDialog(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    setWindowTitle(m_spec.caption);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Enter belongs to the search edit and the grid, never to a button
        b->setAutoDefault(false);
        return b;
    };
    BtnSelect = button("BtnSelect", QStringLiteral("选择"));
    BtnSearch = button("BtnSearch", QStringLiteral("搜索"));
    BtnExit = button("BtnExit", QStringLiteral("退出"));
    connect(BtnSelect, &QPushButton::clicked, this, &TFrmMasterPicker::BtnSelectClick);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmMasterPicker::BtnSearchClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);

    LblSearch = new QLabel(QStringLiteral("搜索条件"), this);
    EdtSearch = new QLineEdit(this);
    EdtSearch->setObjectName(QStringLiteral("EdtSearch"));

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setQuietErrors(true);
    DBGrid1->setColumns(m_spec.columns);
    DBGrid1->installEventFilter(this);

    LblStatus = new QLabel(m_spec.statusText, this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));

    connect(EdtSearch, &QLineEdit::textChanged, this, &TFrmMasterPicker::RefreshList);
    // `RefreshList` has already made the first row current, so a second Enter, now in the grid,
    // picks it.
    connect(EdtSearch, &QLineEdit::returnPressed, this, [this] { DBGrid1->setFocus(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmMasterPicker::BtnSelectClick);

    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(BtnSelect);
    toolbar->addWidget(BtnSearch);
    toolbar->addWidget(BtnExit);
    toolbar->addStretch();
    auto* search = new QHBoxLayout;
    search->addWidget(LblSearch);
    search->addWidget(EdtSearch, 1);
    // Added empty: controls put in here later appear between the search line and the grid.
    m_filterArea = new QVBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(search);
    layout->addLayout(m_filterArea);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(LblStatus);
    resize(560, 420);
}

// An override appends SQL lines and their values together, in the order of the placeholders.
void TFrmMasterPicker::addOwnConditions(QStringList&, QVariantList&) const {}

// Values are bound by position, so the texts and values must be added in the same order: with an
// own condition binding 5 and a search binding x, the list is 5, x. `m_extra` stands between the
// two and adds no value, so a placeholder in it would take the search's value. The search is
// joined with " and ", so a where clause must already be open by then.
SqlCondition TFrmMasterPicker::listStatement() const
{
    QStringList lines{m_spec.select};
    lines << m_spec.conditions;
    SqlCondition statement;
    addOwnConditions(lines, statement.values);
    if (!m_extra.trimmed().isEmpty())
        lines << m_extra.trimmed();
    const SqlCondition search = ContainsCondition(m_spec.searchColumns, EdtSearch->text());
    if (!search.isEmpty()) {
        lines << QStringLiteral(" and ") + search.sql;
        statement.values << search.values;
    }
    lines << m_spec.orderBy;
    statement.sql = lines.join(QLatin1Char('\n'));
    return statement;
}

void TFrmMasterPicker::RefreshList()
{
    const SqlCondition statement = listStatement();
    // a failing list stays empty: the error log only, no message
    if (!DBGrid1->open(statement.sql, statement.values))
        return;
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmMasterPicker::BtnSelectClick()
{
    const GridModel* model = DBGrid1->gridModel();
    if (model->recordCount() == 0)
        return;
    // Without a current row the index is -1, which becomes 0, the first row; row 3 stays 3.
    pickRow(qMax(DBGrid1->currentIndex().row(), 0));
    accept();
}

void TFrmMasterPicker::pickRow(int row)
{
    const GridModel* model = DBGrid1->gridModel();
    const QVariant key = model->value(row, model->fieldIndex(m_spec.keyField));
    // Without a target the key goes nowhere here. With one, a null ID clears the combo, as `toInt`
    // would otherwise turn it into ID 0.
    if (m_target) {
        // a row the combo lacks (added since it was filled) makes it read its list again
        if (m_spec.key == PickerSpec::Key::Code)
            ComboSelectCode(m_target, key.toString().trimmed());
        else if (key.isNull())
            m_target->setCurrentIndex(-1);
        else
            ComboSelectID(m_target, key.toInt());
        if (m_target->isEnabled())
            m_target->setFocus();
    }
}

void TFrmMasterPicker::BtnSearchClick()
{
    QuickLocate(DBGrid1, DBGrid1->currentPosition());
}

void TFrmMasterPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A later show keeps the list, the search text and the current row as they were left.
    if (m_shown)
        return;
    m_shown = true;
    // here rather than when created, so that the members' own controls are skinned too
    ApplyFormSkin(this);
    // Must come before the first read, so that what it sets up counts in `listStatement`.
    prepareFirstList();
    RefreshList();
}

bool TFrmMasterPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnSelectClick();
            // Swallows the key, so neither the grid nor the dialog acts on the same Enter again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Takes ownership: the picker must come from `new`, and the caller's pointer is dead on return.
void ExecPicker(TFrmMasterPicker* picker)
{
    if (picker->target())
        picker->setParent(picker->target()->window(), picker->windowFlags());
    picker->setWindowModality(Qt::ApplicationModal);
    picker->exec();
    delete picker;
}

QPushButton* PickerButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setFixedWidth(36);
    return button;
}

// The layout moves both widgets into the new box, so the caller places the returned box, not the
// field.
QWidget* FieldWithPicker(QWidget* field, QAbstractButton* picker)
{
    auto* box = new QWidget(field->parentWidget());
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(field, 1);
    row->addWidget(picker);
    picker->setFocusPolicy(Qt::NoFocus);
    PickerFollowsField(picker, field);
    return box;
}

// An enabled but read-only line edit gives false; an enabled combo has no read-only test here and
// gives true.
bool FieldTakesInput(const QWidget* field)
{
    if (!field->isEnabled())
        return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(field))
        return !edit->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field))
        return !spin->isReadOnly();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(field))
        return !memo->isReadOnly();
    return true;
}

namespace {
// Watches the field for the changes that make it take input or not.
class PickerFollower : public QObject
{
public:
    // Owned by the picker and so deleted with it; the call to `follow` sets the state the field
    // has now, before any change event.
    PickerFollower(QAbstractButton* picker, QWidget* field) : QObject(picker), m_picker(picker), m_field(field)
    {
        field->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_field && (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange))
            follow();
        return QObject::eventFilter(watched, event);
    }

private:
    void follow()
    {
        if (m_field)
            m_picker->setEnabled(FieldTakesInput(m_field));
    }

    QAbstractButton* m_picker;
    // The field may be destroyed before the picker; the pointer then turns null and `follow` does
    // nothing.
    QPointer<QWidget> m_field;
};
} // namespace

void PickerFollowsField(QAbstractButton* picker, QWidget* field)
{
    if (picker && field)
        new PickerFollower(picker, field);
}

QWidget* FieldWithPicker(QWidget* field, const QString& buttonName, std::function<void()> click)
{
    auto* button = new QToolButton(field->parentWidget());
    button->setObjectName(buttonName);
    button->setText(QStringLiteral("..."));
    // The field is the connection's context, so its destruction ends the connection before `click`
    // could use it.
    QObject::connect(button, &QToolButton::clicked, field, [field, click = std::move(click)] {
        if (FieldTakesInput(field))
            click();
    });
    return FieldWithPicker(field, button);
}

QWidget* ComboWithPicker(QComboBox* combo, const std::function<void(QComboBox*)>& picker, QWidget* parent)
{
    // `FieldWithPicker` creates its box under the field's parent, so a combo without one gets
    // `parent` first; otherwise `parent` is ignored.
    if (!combo->parentWidget())
        combo->setParent(parent);
    // The combo needs its object name before this call: "CbType" gives the button "CbTypePick".
    return FieldWithPicker(combo, combo->objectName() + QStringLiteral("Pick"), [combo, picker] { picker(combo); });
}
