#pragma once

#include <functional>

#include "core/SqlFilters.h"
#include "widgets/GridLayout.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class DataGrid;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What one master-data picker lists and how its pick reaches the caller's
// combo box.  Every piece of SQL here is the program's own text.
struct PickerSpec
{
    enum class Key { Id, Code };

    QString objectName;             // of the dialog
    QString caption;
    QList<GridColumn> columns;
    QString select;                 // "select … from T where 1 = 1"
    QStringList conditions;         // lines after it: kind condition, scope
    QStringList searchColumns;      // matched against the search text
    QString orderBy;                // " order by …"
    QString keyField;               // the field the combo's items carry
    Key key = Key::Id;              // an integer id, or a person code
    QString statusText = QStringLiteral("    说明：双击列表即可选择返回");
};

// The family of the master-data pickers: a search edit whose every change
// rebuilds and reopens the list, a read-only grid, "选择", "搜索" and
// "退出".  A pick selects the row's key in the target combo box (a combo that
// lacks it reads its list again, `ComboSelectID`; no item is added by hand)
// and focuses the combo when it is enabled.  The dialogs only read
// and write no operation log.  Members give a spec and may add controls
// (filterArea) and conditions of their own (addOwnConditions).
class TFrmMasterPicker : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmMasterPicker(PickerSpec spec, QWidget* parent = nullptr);

    const PickerSpec& spec() const { return m_spec; }
    void setTarget(QComboBox* combo) { m_target = combo; }
    QComboBox* target() const { return m_target; }
    // A fixed fragment of the caller's own text, such as "and DepartFlag = 4".
    void setExtraCondition(const QString& sql) { m_extra = sql; }

    // The list statement for the current search text and filters.
    SqlCondition listStatement() const;

    QLabel* LblSearch;
    QLineEdit* EdtSearch;
    DataGrid* DBGrid1;
    QPushButton* BtnSelect;
    QPushButton* BtnSearch;
    QPushButton* BtnExit;
    QLabel* LblStatus;

public slots:
    // Rebuilds and reopens the list; a failing query leaves it empty and
    // goes to the error log without a message.
    void RefreshList();
    // Picks the current row; nothing happens on an empty list.
    void BtnSelectClick();
    void BtnSearchClick();

protected:
    // Where a member puts its own filter controls (above the grid).
    QVBoxLayout* filterArea() const { return m_filterArea; }
    // Conditions of a member's own filters, values bound in order.
    virtual void addOwnConditions(QStringList& lines, QVariantList& values) const;
    // Runs once when the dialog is first shown, before the first list.
    virtual void prepareFirstList() {}
    // Hands the picked row to the caller; by default selects its key in the
    // target combo box.
    virtual void pickRow(int row);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PickerSpec m_spec;
    QPointer<QComboBox> m_target;
    QString m_extra;
    QVBoxLayout* m_filterArea;
    bool m_shown = false;
};

// Shows a picker modally over its target's window and frees it.
void ExecPicker(TFrmMasterPicker* picker);

// The "..." button beside a field that opens its picker: wide enough for
// the three dots, never the dialog's default button.
QPushButton* PickerButton(const QString& objectName, QWidget* parent);

// Whether a field takes input: enabled and, an edit, not read-only.
bool FieldTakesInput(const QWidget* field);
// Keeps the "..." button beside a field enabled only while the field takes
// input: disabling the field, or making an edit read-only, disables the
// button with it, and enabling the field enables it again.
void PickerFollowsField(QAbstractButton* picker, QWidget* field);
// A field and its "..." button side by side in one box for a form's layout
// (parented to the field's parent); the button takes no focus and follows
// the field.
QWidget* FieldWithPicker(QWidget* field, QAbstractButton* picker);
// A combo with a "..." button (named after it + "Pick") beside it that runs
// `picker` on the combo while it is enabled; the button follows the combo.
QWidget* ComboWithPicker(QComboBox* combo, const std::function<void(QComboBox*)>& picker, QWidget* parent);
// The field with a "..." tool button (named buttonName) beside it in one
// box: the button runs `click` while the field takes input and follows it
// (PickerFollowsField).  The box takes the field's parent.
QWidget* FieldWithPicker(QWidget* field, const QString& buttonName, std::function<void()> click);
