#pragma once

#include "warehouse/DocumentViewer.h"

#include <QDialog>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;

// "单据详情": one stock document of any kind, header and lines, read only.
// Writes nothing and no log; a key of 0 or below shows an empty window.
class TFrmGoodscodeInoutInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGoodscodeInoutInfo(int inOutRecnum, QWidget* parent = nullptr);

    QLineEdit* EdtInOutNo;
    QLineEdit* EdtInOutDate;
    QComboBox* CmbStore;
    QComboBox* CmbClient;
    QComboBox* CmbDepart;
    QComboBox* CmbSellMan;
    QLabel* LblUserName;
    QLabel* LblUserTele;
    QLabel* LblUserAddress;
    QLineEdit* EdtUserName;
    QLineEdit* EdtUserTele;
    QLineEdit* EdtUserAddress;
    QLineEdit* EdtYewuCode;
    QLabel* LblKind;
    QLabel* LblState;
    QLineEdit* EdtNote;
    DataGrid* DBGridLines;
    QLabel* LblCount;
    QLabel* LblAmount;
    QLabel* LblMoney;
    QLabel* LblMaker;
    QLabel* LblChecker;
    QLabel* LblCheckDate;

private:
    void fillCombos();
    void readDocument(int inOutRecnum);
    void showTotals();
};
