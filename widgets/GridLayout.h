#pragma once

#include <QList>
#include <QSet>
#include <QString>

// One column of a grid as a layout sees it: the field it shows, its title,
// its width in pixels and whether it is shown.
struct GridColumn
{
    QString field;
    QString title;
    int width = 64;
    bool visible = true;
};

// A column from the field's name and the title's text.
GridColumn GridColumnOf(const char* field, const char* title, int width);

// Column layouts of grids in "FieldData.ini" (settings folder).  A grid key K
// owns two sections: K with "FieldName" + i = "n,v,w," (first number, shown
// 1/0, width) and K + "_sx" with "FieldName" + i = "field,title,".  Positions
// count from 1; at most 151 columns are kept.
QString GridLayoutFile();

// On show: widths and visibility from section key, written from the grid
// where missing.  A designed width of 64 becomes 65.
QList<GridColumn> LoadGridLayout(QList<GridColumn> columns, const QString& key);
// On show, after LoadGridLayout: field and title of each position from key +
// "_sx"; a stored field not among knownFields (lower case) is ignored.
QList<GridColumn> LoadGridColumns(QList<GridColumn> columns, const QSet<QString>& knownFields,
                                  const QString& key);
// On close: rewrites the existing entries of section key; a width of 64 is stored as 63.
void SaveGridLayout(const QList<GridColumn>& columns, const QString& key);
// On close, after SaveGridLayout: every position's field and title into key + "_sx".
void WriteGridColumns(const QList<GridColumn>& columns, const QString& key);
// Asks, then forgets both sections of the key.  True when they were forgotten.
bool ResetGridLayout(const QString& key);
