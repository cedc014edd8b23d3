#pragma once

#include <QDialog>
#include <QString>

class DataGrid;
class QListWidget;
class QPushButton;

// "自定义列设置": a check list of the grid's columns; the ticked ones are shown.
class TCheckCol : public QDialog
{
    Q_OBJECT
public:
    TCheckCol(DataGrid* grid, const QString& layoutKey, QWidget* parent = nullptr);

    QListWidget* CheckListBox1;
    QPushButton* BtnSelectAll;
    QPushButton* BtnClearAll;
    QPushButton* BtnSave;
    QPushButton* BtnDefault;
    QPushButton* BtnClose;

public slots:
    void BtnSelectAllClick();
    void BtnClearAllClick();
    void BtnSaveClick();
    void BtnDefaultClick();

private:
    void tickAll(bool ticked);

    DataGrid* m_grid;
    QString m_layoutKey;
};

// Lets the user choose the shown columns of a grid; changes only their
// visibility.  Storing the result is the caller's.
DataGrid* ChooseGridColumns(DataGrid* grid, const QString& layoutKey);
