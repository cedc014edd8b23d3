#pragma once

#include "masterdata/PartnerService.h"
#include "widgets/MasterEditDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "往来基础信息": one partner in add (id 0) or modify mode, browsing the
// opener's list when it gives one.  A failed or refused save keeps the
// dialog open with what was typed.
class TFrmBaseEditClient : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmBaseEditClient(QWidget* parent = nullptr);

    // Sets the dialog up for a partner under type node typeId (id 0: a new one).
    void setPartner(int typeId, int id);
    int partnerId() const { return m_id; }
    // Whether a save succeeded while the dialog was open.
    bool saved() const { return m_saved; }

    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QLineEdit* EdtConnector;
    QLineEdit* EdtTel;
    QLineEdit* EdtMobile;
    QLineEdit* EdtFax;
    QLineEdit* EdtAddress;
    QLineEdit* EdtEmail;
    QComboBox* CmbKind;
    QLineEdit* EdtBank;
    QLineEdit* EdtBankCode;
    QPlainTextEdit* MemoNotes;

protected:
    bool saveRecord() override;
    void showListRow(int row) override;

private:
    void load();

    int m_typeId = 0;
    int m_id = 0;
    bool m_saved = false;
};

// Shows the dialog modally for a partner of node typeId (id 0 to add),
// browsing `list` when given; true when a save succeeded.
bool EditPartner(int typeId, int id, class DataGrid* list = nullptr);
