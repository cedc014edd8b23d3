#pragma once

#include "widgets/ModuleForm.h"

class DataGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "库房": the stores of one kind in a list with code, name and status edits.
// Four states (idle, adding, modifying, showing a row) set the buttons and
// edits; the saving rules live in Stores (masterdata/StoreService.h).
class TFrmYansecimakf : public ModuleForm
{
    Q_OBJECT
public:
    enum class State { Idle, Adding, Modifying, Showing };

    explicit TFrmYansecimakf(QWidget* parent = nullptr);

    // Adapts the form to a store kind and loads its stores.
    void setKind(int kind);
    int kind() const { return m_kind; }
    State state() const { return m_state; }

    QPushButton* BtnAdd;
    QPushButton* BtnModify;
    QPushButton* BtnDelete;
    QPushButton* BtnSave;
    QPushButton* BtnCancel;
    QPushButton* BtnClose;
    QLabel* LblCode;
    QLabel* LblName;
    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QGroupBox* GrpStatus;
    QRadioButton* RbEnabled;
    QRadioButton* RbDisabled;
    DataGrid* DBGrid1;

public slots:
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void BtnSaveClick();
    void BtnCancelClick();
    // Shows the grid's current row in the edits (the grid's double click).
    void ShowCurrentRow();

private:
    void setState(State state);
    void setEditsEditable(bool editable);
    void reload();
    void appendBlankRow();
    int currentStoreID() const;

    int m_kind = 2;
    bool m_kindSet = false;  // nothing is listed before the kind is known
    State m_state = State::Idle;
    int m_storeId = -1;  // the store shown, modified or deleted
    QString m_storeVersion;  // its version as listed
};

// Opens the stores of a kind (2: goods stores), modal; the form frees itself
// when closed.
void ShowStores(int kind);
