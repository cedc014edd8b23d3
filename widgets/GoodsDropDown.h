#pragma once

#include "widgets/DataGrid.h"

class QLineEdit;

// The live goods search under a goods number edit of a dialog: a key
// released in the edit (any but Enter, Tab and the modifiers) with text in
// it lists the enabled goods whose number, name, model, factory code or
// style contain the text (GoodsLookup::search); Down moves into the list;
// a double click or Enter puts the row's goods number into the edit (an
// empty list empties it) and hides the list; Escape hides it.  The list
// floats over the host dialog under the edit.  The host sets the columns
// it shows: the rows hold GoodsCode, SelfCode, ChucangCode, GoodsName,
// Model, Style, Unit, BuyPrice and SalePrice.
class GoodsDropDown : public DataGrid
{
    Q_OBJECT
public:
    GoodsDropDown(QLineEdit* edit, QWidget* host);

    // The places the prices are shown with.
    void setPriceDecimals(int places) { m_decimals = places; }

public slots:
    // Lists the goods of the edit's text; a blank text hides the list.
    void search();
    void pick();

signals:
    // Focus left the edit for a control other than the list (not for
    // another window or a pop-up): the host looks the number up.
    void editLeft(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLineEdit* m_edit;
    int m_decimals = 2;
};
