#pragma once

#include "core/RecordVersion.h"
#include "service/ServiceOrderDialog.h"

class DataGrid;
class QComboBox;
class QPlainTextEdit;

// "信息跟踪": one order's tracking notes (kind 1, an editor: 新增, 修改 with
// right 150402, 删除 with 150403, 取消, 保存), or its change log (kind 0,
// "改动记录", read-only, with entry and exit log rows).
class TFrmServiceChangeEdit : public TFrmServiceOrderDialog
{
    Q_OBJECT
public:
    TFrmServiceChangeEdit(int fixNum, const QString& code, int kind, QWidget* parent = nullptr);

    QString logModule() const override { return QStringLiteral("信息跟踪"); }
    QList<int> rightsAsked() const override;
    QString enterRemark() const override;
    QString exitRemark() const override;
    bool isEditing() const { return m_editing; }

    QPushButton* BtnAdd;
    QPushButton* BtnModify;
    QPushButton* BtnDelete;
    QPushButton* BtnCancel;
    QPushButton* BtnSave;
    QLabel* LblOrder;
    QComboBox* CmbType;
    QPlainTextEdit* MemoNotes;
    DataGrid* DBGrid1;

public slots:
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void BtnCancelClick();
    void BtnSaveClick();

private:
    void reload();
    void setEditing(bool editing);
    void showCurrent();

    int m_kind;
    ShownRecord m_row;  // the note being edited, as the list read it; key 0: a new one
    bool m_editing = false;
};

// Shows the tracking notes (kind 1) or the change log (kind 0) of an order
// modally.
void ShowServiceTracking(int fixNum, const QString& code, int kind);
