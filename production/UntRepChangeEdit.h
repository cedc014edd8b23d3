#pragma once

#include "core/RecordVersion.h"
#include "production/OrderTrackingLog.h"

#include <QDialog>
#include <QString>

class DataGrid;
class DictComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "信息跟踪": lists, adds, changes and deletes an order's tracking entries.
class TFrmFixChangeEdit : public QDialog
{
    Q_OBJECT
public:
    TFrmFixChangeEdit(int orderId, const QString& orderNumber, int kind, QWidget* parent = nullptr);

    QLabel* LblHeader = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnEdit = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnExit = nullptr;
    DictComboBox* CmbType = nullptr;
    QPlainTextEdit* MemoContent = nullptr;
    DataGrid* Grid = nullptr;
    QLabel* LblTotal = nullptr;

    void addClick();
    void editClick();
    void deleteClick();
    void cancelClick();
    void saveClick();
    bool isEditing() const { return m_editing; }

private:
    void reload();
    void showCurrent();
    void setEditing(bool editing);
    int currentRecNum() const;

    OrderTrackingLog m_log;
    bool m_editing = false;
    ShownRecord m_editEntry;  // the entry being changed as listed; key 0: a new one
};

// Shows the dialog for one order modally (`kind`: 1, the tracking entries).
void ShowOrderTrackingLog(int orderId, const QString& orderNumber, int kind);
