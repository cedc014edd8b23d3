#pragma once

#include "core/SqlFilters.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/ModuleForm.h"

#include <vector>

class DataGrid;
class EditableDataGrid;
class QComboBox;
class QLabel;
class QPushButton;

// The rows a chooser shows in its chosen list, read from the member's own
// in-memory list.
struct ChosenRows
{
    QList<GridField> fields;
    std::vector<GridModel::Row> rows;
};

// Two lists side by side: the candidates, read from the database, and the
// chosen rows, kept by the caller in memory.  A double click on a candidate
// chooses it, a double click on a chosen row gives it back; after each move
// both lists are shown again (so a chosen row is no candidate).  Above the
// candidates an optional filter combo box and a quick search; the chosen
// list's editable fields (its model's rules) take typing.  "确认" and "关闭"
// close; nothing is written to the database here.
class TwoListChooser : public ModuleForm
{
    Q_OBJECT
public:
    explicit TwoListChooser(QWidget* parent = nullptr);

    QLabel* LblFilter;
    QComboBox* CmbFilter;
    QPushButton* BtnSearch;
    DataGrid* GridAvailable;
    EditableDataGrid* GridChosen;
    QLabel* LblChosen;
    QPushButton* BtnOk;
    QPushButton* BtnClose;

public slots:
    // Reads the candidates again (an empty statement: none).
    void RefreshCandidates();
    // Shows the chosen rows again and their count.
    void RefreshChosen();
    void chooseRow(int candidateRow);
    void giveBackRow(int chosenRow);

protected:
    // Shows the filter combo box with its label and lists again on its
    // change.
    void useFilter(const QString& label);
    // The candidates' statement; an empty one lists nothing.
    virtual SqlCondition candidateStatement() const = 0;
    virtual ChosenRows chosenRows() const = 0;
    // The member's list takes a candidate (a row of GridAvailable's model)
    // or gives back a chosen row.
    virtual void addChosen(int candidateRow) = 0;
    virtual void removeChosen(int chosenRow) = 0;
    // A cell of the chosen list was edited (its field name, the accepted value).
    virtual void chosenEdited(int row, const QString& field, const QVariant& value);
    // The count line, "已选 n 人" say.
    virtual QString chosenCountText(int count) const;

    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
    bool m_refilling = false;
};
