// The warehouse's families: the lines of a stock count and of a store's
// opening record, written cell by cell, one counted quantity edited.

#include "tests/app/RecordCases.h"
#include "warehouse/StockCount.h"
#include "warehouse/UntStoreInit.h"
#include "warehouse/UntStorePandian.h"
#include "widgets/EditableGrid.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>

namespace {
// A store of its own with one goods item in stock.
int StoreWithStock(RecordCaseBook& book, const QString& name)
{
    // The name serves both as the store's TypeName and as the goods' SelfCode, so each family
    // passes a different one to keep its rows apart.
    const int store = book.insert(QStringLiteral("insert into YansecimaKf (TypeName, ZTFlags) values (?, 0) "
                                                 "returning StoreID"),
                                  {name});
    const int goods = book.insert(QStringLiteral("insert into GoodsInfoList (SelfCode, GoodsName) "
                                                 "values (?, '盘点铜像') returning GoodsCode"),
                                  {name});
    // Five pieces are in stock, so the 4 typed later in either case is a real difference of one.
    book.session.exec(QStringLiteral("insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState, CurrNumber, AvePrice) "
                                     "values (?, ?, '成品', 5, 100)"),
                      {store, goods});
    return store;
}

// The two forms share only the member name CMBStore here, hence a template. The store is chosen by
// its ID, which is turned into a combo index first.
template <class Form>
void ChooseStore(Form& form, int store)
{
    form.CMBStore->setCurrentIndex(ComboIndexOfID(form.CMBStore, store));
}
} // namespace

void AddWarehouseRecordCases(RecordCaseBook& book)
{
    // The key handed from the setup to the edit is the PDRecNum of one count line, not the PDID of
    // the count.
    book.add(QStringLiteral("库房盘点"),
             {{}, {}, QStringLiteral("保存成功！"),
              [&book] {
                  const int store = StoreWithStock(book, QStringLiteral("盘点库"));
                  // The count is created for today, and the form below is set to today as well;
                  // the two dates have to agree for the query to be about this count.
                  const CountStep made = StockCounts::create(book.session.dm().db(),
                                                             QStringLiteral("ADMIN"), store, QDate::currentDate());
                  return book.insert(QStringLiteral("select min(PDRecNum) from StorePDDetail where PDID = ?"),
                                     {made.pdid});
              },
              [&book](int key) {
                  TFrmStorePandian form;
                  form.setOpenedFromOtherForm(true);
                  form.show();
                  // Only the line's key reaches this step, so the store is found again by joining
                  // from the line to its count.
                  ChooseStore(form, book.value(QStringLiteral("select p.StoreID from StorePD p join StorePDDetail d "
                                                              "on d.PDID = p.PDID where d.PDRecNum = ?"),
                                               {key})
                                        .toInt());
                  // Store and date are both set before QueryClick, since the grid has to hold the
                  // line before a cell of it can be edited.
                  form.PDDate->setDate(QDate::currentDate());
                  form.QueryClick();
                  // Finds the row whose PDRecNum is the key and types 4 into SRNumber, against the
                  // 5 in stock. Save is clicked only when the edit reports success.
                  if (RecordCaseBook::editCell(form.DBGrid1, QStringLiteral("PDRecNum"), key,
                                               QStringLiteral("SRNumber"), QStringLiteral("4")))
                      RecordCaseBook::clickSave(form, form.BtnSave);
              },
              {},
              false});

    // Runs the same course as the stock count, but the form is given no date: the store alone is
    // chosen before the query.
    book.add(QStringLiteral("库房期初"),
             {{}, {}, QStringLiteral("保存成功！"),
              [&book] {
                  const int store = StoreWithStock(book, QStringLiteral("期初库"));
                  // P_StoreInit is called as a table, and its rows supply the line keys directly.
                  // The filter keeps to the goods item added above, and min reduces the matches to
                  // a single key.
                  return book.insert(QStringLiteral("select min(PDRecNum) from P_StoreInit('ADMIN', ?) "
                                                    "where GoodsName = '盘点铜像'"),
                                     {store});
              },
              [&book](int key) {
                  TFrmStoreInit form;
                  form.setOpenedFromOtherForm(true);
                  form.show();
                  ChooseStore(form, book.value(QStringLiteral("select p.StoreID from StorePD p join StorePDDetail d "
                                                              "on d.PDID = p.PDID where d.PDRecNum = ?"),
                                               {key})
                                        .toInt());
                  form.QueryClick();
                  // The same edit as in the count: 4 typed over a stock of 5, saved only if the
                  // cell could be edited.
                  if (RecordCaseBook::editCell(form.DBGrid1, QStringLiteral("PDRecNum"), key,
                                               QStringLiteral("SRNumber"), QStringLiteral("4")))
                      RecordCaseBook::clickSave(form, form.BtnSave);
              },
              {},
              false});
}
