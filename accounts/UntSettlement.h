#pragma once

#include "accounts/Settlement.h"
#include "widgets/ModuleForm.h"
#include "widgets/RequiredLists.h"

class DictComboBox;
class EditableDataGrid;
class ListToolbar;
class QAbstractItemDelegate;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ScopedComboBox;

// The settlement of open documents of one side of the partner ledger: the
// working list of approved documents still owing, ticks and amounts typed in
// the grid (never written back by the grid), or an advance without a
// document; the save writes the ledger and the documents' settled amounts
// (Settlements::save) and offers the note.
class TFrmSettlement : public ModuleForm
{
    Q_OBJECT
public:
    TFrmSettlement(const SettlementTwin& twin, QWidget* parent = nullptr);

    const SettlementTwin& twin() const { return m_twin; }
    bool listOpen() const { return m_listed; }
    // The running total of the ticked rows (UpdateSelectedTotal).
    Decimal4 selectedTotal() const { return m_selected; }
    SettlementInput gather() const;
    // The code of the last settlement saved.
    QString lastCode() const { return m_code; }

    QDateEdit* InOutDate1;
    QDateEdit* InOutDate2;
    ScopedComboBox* CMBClientID;
    QPushButton* SPClientID;
    DictComboBox* SKtype;
    QComboBox* Danjutype;
    ScopedComboBox* SellMan;
    QPushButton* SPSellMan;
    QLabel* Label26;
    QLineEdit* Ysmoneys;
    QPushButton* BtnChaxun;
    QPushButton* BtnClose;
    ListToolbar* Toolbar;
    QToolButton* ButtonAll;
    QToolButton* ButtonNo;
    QToolButton* RzToolButton1;  // save
    EditableDataGrid* RzDBGrid1;
    QLabel* RzStatusPane1;
    QLabel* RzStatusPane2;
    QLabel* RzStatusPane3;
    QLabel* RzStatusPane4;
    QLabel* RzStatusPane5;
    QLabel* RzStatusPane6;

public slots:
    void BtnChaxunClick();
    void ButtonAllClick();
    void ButtonNoClick();
    void RzToolButton1Click();
    void DanjutypeChange();
    // A click on a cell: the tick cell flips, then the total is recomputed.
    void gridCellClicked(const QModelIndex& index);
    void UpdateSelectedTotal();
    void PrintSettlement();

protected:
    // The first show fills the lists; its methods, persons and partners
    // found empty are named, and closed before a save, what was typed comes
    // back at the next opening.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool advanceMode() const;
    int columnOf(const QString& field) const;
    void setTick(int row, bool ticked);
    void tickAll(bool ticked);
    void closeList();
    void showTotals();

    SettlementTwin m_twin;
    QAbstractItemDelegate* m_tickDelegate = nullptr;
    int m_tickColumn = -1;
    bool m_prepared = false;
    bool m_listed = false;
    Decimal4 m_selected;
    QString m_code;
    QString m_savedAmount;   // the note's amount text
    QString m_listedPartner; // the partner box's text at the 查询 listed; empty: none chosen
    QString m_savedPartner;  // the note's partner: the one listed, or the advance's
    RequiredListGuard m_required;
};

// "应收账款": partners that are not suppliers, documents of kinds 1, 4, 6.
class TFrmSellShoukuan : public TFrmSettlement
{
    Q_OBJECT
public:
    explicit TFrmSellShoukuan(QWidget* parent = nullptr) : TFrmSettlement(ReceivableSettlement(), parent) {}
};

// "应付账款": suppliers, documents of kinds 0, 4, 6.
class TFrmCaigouFukuan : public TFrmSettlement
{
    Q_OBJECT
public:
    explicit TFrmCaigouFukuan(QWidget* parent = nullptr) : TFrmSettlement(PayableSettlement(), parent) {}
};
