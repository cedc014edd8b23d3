#pragma once

#include "widgets/ModuleForm.h"

class DataGrid;
class QLineEdit;
class QPushButton;

// "可用终端": the terminals the login admits (UserSysOk) when parameter 2 is
// set.  Four states (adding, changing, idle, showing a row) set the buttons
// and edits; the rules live in AdmittedTerminals (shell/TerminalService.h).
class TFrmZhongduanQx : public ModuleForm
{
    Q_OBJECT
public:
    enum class State { Adding = 0, Changing = 1, Idle = 2, Showing = 3 };

    explicit TFrmZhongduanQx(QWidget* parent = nullptr);

    State state() const { return m_state; }
    // Reads the list again.
    void reload();

    QPushButton* BtnAdd;
    QPushButton* BtnModify;
    QPushButton* BtnDelete;
    QPushButton* BtnSave;
    QPushButton* BtnCancel;
    QPushButton* BtnClose;
    QLineEdit* EdtZhongduan;
    QLineEdit* EdtIP;
    QLineEdit* EdtUserList;
    QLineEdit* EdtNotes;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setState(State state, bool requery = true);
    void setEditsWritable(bool writable);
    void clearEdits();

    State m_state = State::Idle;
    int m_rowId = -1;  // SyRecnum of the row shown or changed
};

// The menu's opener: modal, frees itself when closed.
void ShowZhongduanQx();
