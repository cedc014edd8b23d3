#pragma once

#include "core/RecordVersion.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class DataGrid;
class DictComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSqlQuery;

// The user's own tracking entries of one order (MadeInfo_Log rows of one
// SFlag kind): the rules a test runs without the dialog.  Each save or delete
// writes the entry and its operation-log row in one transaction, so a failed
// write leaves neither.  A change of an entry another workstation changed or
// deleted since it was listed is refused with RecordChangedText.
class OrderTrackingLog
{
public:
    OrderTrackingLog(QSqlDatabase db, int orderId, QString orderNumber, int kind, QString operatorId);

    // Runs the list of entries with their maker's name (`ZdManName`) and
    // version (`RowVersion`).
    bool list(QSqlQuery& query, QString* message) const;
    // Refusal text ("请选择跟踪类型！", "请输入具体内容！", RecordChangedText) or a
    // database error in `message`; key 0 adds an entry.
    bool save(const ShownRecord& entry, const QString& type, const QString& content, QString* message);
    bool remove(int recNum, QString* message);

private:
    // `shown`: the entry as listed, locked and compared first (none: a new one).
    bool writeWithLog(const QString& sql, const QVariantList& values, const QString& action, QString* message,
                      const ShownRecord* shown = nullptr);

    QSqlDatabase m_db;
    int m_orderId;
    QString m_orderNumber;
    int m_kind;
    QString m_operatorId;
};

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
