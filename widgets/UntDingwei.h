#pragma once

#include <QDialog>
#include <QList>

class DataGrid;
class GridModel;
class QButtonGroup;
class QGroupBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// How the column choice of the quick locate is laid out for n columns: ten
// items per column of the group; beyond six columns the dialog grows.
struct QuickLocateShape
{
    int columns = 1;
    int extraWidth = 0;   // added to the dialog and the group
    int buttonShift = 0;  // the buttons move right by this much
};
QuickLocateShape QuickLocateLayout(int items);

// The first row (from 0) whose value in the field matches the text: the whole
// value ignoring case (numbers by value, dates in the program's date format),
// or, when partial, containing the text anywhere.  -1 when none matches.
int LocateRow(const GridModel& model, int field, const QString& text, bool partial);

// "快速定位查询": pick one of the grid's shown columns, type a value, and the
// grid moves to the first row that matches.
class TFrmDingwei : public QDialog
{
    Q_OBJECT
public:
    TFrmDingwei(DataGrid* grid, int currentPosition, QWidget* parent = nullptr);

    QGroupBox* RadioGroup1;
    QLineEdit* EdtValue;
    QRadioButton* RBExact;
    QRadioButton* RBPartial;
    QPushButton* BtnQuery;
    QPushButton* BtnClose;

    QuickLocateShape shape() const { return m_shape; }

public slots:
    void RadioGroup1Click();
    void BtnQueryClick();

private:
    DataGrid* m_grid;
    QButtonGroup* m_choices;
    QList<QRadioButton*> m_items;
    QuickLocateShape m_shape;
};

// Opens the quick locate for a grid and its current column position.
void QuickLocate(DataGrid* grid, int currentPosition);
