#pragma once

#include "accounts/PartnerStatistics.h"
#include "widgets/ModuleForm.h"

class DataGrid;
class DictComboBox;
class ListToolbar;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class ScopedComboBox;
class TreeComboBox;

// The partner ledger of one side for a period: the detail page (one row per
// ledger row) and the summary page (one row per partner with its opening,
// movements and balance).  From a detail row the stock document opens, or
// the settlement note of a receipt or payment is reprinted.  Only reads.
class TFrmPartnerStatistics : public ModuleForm
{
    Q_OBJECT
public:
    TFrmPartnerStatistics(const PartnerStatsTwin& twin, QWidget* parent = nullptr);

    const PartnerStatsTwin& twin() const { return m_twin; }
    // The panel as it stands.
    PartnerStatsFilter filter() const;

    QDateEdit* InOutDate1;
    QDateEdit* InOutDate2;
    ScopedComboBox* CMBClientID;
    QPushButton* SPClientID;
    QLineEdit* InOutNo;
    QLineEdit* SFcode;
    QLineEdit* Note;
    QComboBox* Danjutype;
    DictComboBox* SKtype;
    ScopedComboBox* SellMan;
    QPushButton* SPSellMan;
    ScopedComboBox* ZDMan;
    QPushButton* SPSellMan2;
    TreeComboBox* CMBClientIDType;
    QPushButton* BtnChaxun;
    QPushButton* BtnDanju;
    QPushButton* BtnClose;
    ListToolbar* Toolbar;
    QToolButton* BtnPrint;
    QTabWidget* PageControl1;
    DataGrid* RzDBGrid1;
    DataGrid* RzDBGrid2;
    QLabel* RzStatusPane1;
    QLabel* RzStatusPane7;
    QLabel* RzStatusPane6;
    QLabel* RzStatusPane5;
    QLabel* RzStatusPane2;

public slots:
    void BtnChaxunClick();
    void BtnDanjuClick();
    void BtnPrintClick();
    // The buttons of the current detail row.
    void updateRowButtons();
    // Refills the partner combo with the side's partners of the chosen type.
    void refillPartners();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVariant current(const QString& field) const;
    void showTotals();

    PartnerStatsTwin m_twin;
    bool m_prepared = false;
};

// "应收统计": partners that are not suppliers.
class TFrmSumClientYShou : public TFrmPartnerStatistics
{
    Q_OBJECT
public:
    explicit TFrmSumClientYShou(QWidget* parent = nullptr) : TFrmPartnerStatistics(ReceivableStatistics(), parent) {}
};

// "应付统计": suppliers.
class TFrmSumClientYF : public TFrmPartnerStatistics
{
    Q_OBJECT
public:
    explicit TFrmSumClientYF(QWidget* parent = nullptr) : TFrmPartnerStatistics(PayableStatistics(), parent) {}
};
