#pragma once

#include "widgets/ModuleForm.h"

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// "客户类型" or "赠品管理": one list of CustomInfo_Type in a grid with the
// name, discount or value, points and remark edits.  Four states (idle,
// new, editing, showing a row) set the buttons and edits; the saving rules
// live in CustomTypes (customers/CustomTypeService.h).
class TFrmCustomType : public ModuleForm
{
    Q_OBJECT
public:
    enum class State { Idle, New, Editing, Showing };

    explicit TFrmCustomType(QWidget* parent = nullptr);

    // Adapts the form to a list (0 customer types, 1 gifts) and loads it.
    void setTypeFlag(int flag);
    int typeFlag() const { return m_flag; }
    State state() const { return m_state; }

    QPushButton* BtnAdd;
    QPushButton* BtnModify;
    QPushButton* BtnDelete;
    QPushButton* BtnSave;
    QPushButton* BtnCancel;
    QPushButton* BtnClose;
    QLabel* LblName;
    QLabel* LblDis;
    QLabel* LblJifen;
    QLineEdit* EdtName;
    QLineEdit* EdtDis;
    QLineEdit* EdtJifen;
    QLineEdit* EdtNote;
    DataGrid* DBGrid1;

public slots:
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void BtnSaveClick();
    void BtnCancelClick();
    // Shows the grid's current row in the edits (the grid's double click).
    void ShowCurrentRow();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setState(State state);
    void setEditsEditable(bool editable);
    void clearEdits();
    void reload();
    void appendBlankRow();

    int m_flag = 0;
    bool m_flagSet = false;  // nothing is listed before the list is known
    State m_state = State::Idle;
    int m_id = 0;            // the row shown, edited or deleted
    QString m_version;       // its version as listed
    class QGridLayout* m_edits = nullptr;
};

// Opens the customer types (0) or the gifts (1), modal; the form frees itself
// when closed.
void ShowCustomTypes(int flag);
