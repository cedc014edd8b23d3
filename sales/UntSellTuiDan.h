#pragma once

#include "sales/SalesDocumentEntry.h"

class QLabel;

// "销售退货单": goods customers bring back (kind 17), a sibling of the sales
// document whose lines carry negative quantities.  It may start from a
// printed sales document: its header, and its lines negated.  No order
// filling, no lock of store partner or customer, no batch discount; a
// return is never refused for stock.
class TFrmSellTuiDan : public TFrmSalesDocumentEntry
{
    Q_OBJECT
public:
    explicit TFrmSellTuiDan(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();

    QLabel* LblInOutNoCode;
    QLineEdit* InOutNoCode;   // the number of the sales document returned
    QPushButton* BtnInOutNoCode;
    QPushButton* BtnQuery;

public slots:
    // "查询" or Enter in the number: a printed sales document of the
    // operator's scopes, else "该单号不存在！".
    void BtnQueryClick() { returnLookUp(); }

protected:
    void showHeader(const QSqlRecord* row) override;
    void prepareNewDocument() override {}
    // The sales document's header, but not its address or received amount:
    // the refund defaults to the return's own total.
    void showSourceHeader(const QSqlRecord& source) override;
};

// Creates the sales return with the states of its entry routine (document
// key, edit-on-open flag, source sales document), not yet shown.
TFrmSellTuiDan* CreateSalesReturn(int key, int editOnOpen, int sourceSalesDocument);
// The entry routine of the sales queries: shows the return modally (a new
// one filled from the source sales document when given) and returns when it
// has closed.
void ShowSalesReturn(int key, int editOnOpen, int modal, int sourceSalesDocument);
