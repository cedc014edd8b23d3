// The service families a dialog edits by row: a material request of an
// order, a tracking note and an order's quality inspection.

#include "service/UntFixWaitPJ.h"
#include "service/UntSerZhiliang.h"
#include "service/UntServiceChangeEdit.h"
#include "tests/app/RecordCases.h"

#include <QPushButton>

namespace {
// Inserts a bare order in the set-up's department and returns its FixNum, or 0 when the insert
// gives none. Each case passes its own code and so works on an order of its own.
int StoreOrder(RecordCaseBook& book, const QString& code)
{
    return book.insert(QStringLiteral("insert into FixRepInfo (FixCode, DepartID) values (?, ?) returning FixNum"),
                       {code, book.depart});
}
} // namespace

void AddServiceRecordCases(RecordCaseBook& book)
{
    // the dialogs save without a message of success: the list is read again
    book.add(QStringLiteral("材料申请"),
             {{}, {}, QStringLiteral("(reloaded)"),
              [&book] {
                  // The order and the goods item come first because the request row needs both of
                  // their numbers.
                  const int order = StoreOrder(book, QStringLiteral("CL-RT1"));
                  const int goods = book.insert(QStringLiteral("insert into GoodsInfoList (SelfCode, GoodsName) "
                                                               "values ('CL-PJ1', '底座螺栓') returning GoodsCode"));
                  // The case's key is the request's PjRecnum, not the order's number.
                  return book.insert(QStringLiteral("insert into FixRepInfo_WaitPJ (FixNum, GoodsCode, Number, "
                                                    "DaohuoDate, AddTime, EndEditDate, Notes, ZDman) values (?, ?, 2, "
                                                    "'2026-03-06 10:00', '2026-03-05 09:00', '2026-03-05 09:00', "
                                                    "'急用', 'ADMIN') returning PjRecnum"),
                                     {order, goods});
              },
              [&book](int key) {
                  TFrmFixWaitpj d;
                  // The dialog opens by order while the key names a request, so the order's number
                  // is looked up first. The store function gave that order just this one request.
                  d.loadOrder(book.value(QStringLiteral("select FixNum from FixRepInfo_WaitPJ where PjRecnum = ?"),
                                         {key}).toInt());
                  // Called after the load and before the save; the tracking note's case keeps the
                  // same sequence.
                  d.BtnModifyClick();
                  RecordCaseBook::clickSave(d, d.BtnSave);
              }});
    // The fields left out of the braces keep their defaults: changedByOther is empty and money is
    // false.
    book.add(QStringLiteral("服务信息跟踪"),
             {{}, {}, QStringLiteral("(reloaded)"),
              [&book] {
                  const int order = StoreOrder(book, QStringLiteral("GZ-RT1"));
                  // SFlag 1 and the code GZ-RT1 are repeated as arguments when the dialog is built
                  // below, so change them together.
                  return book.insert(QStringLiteral("insert into FixRepInfo_Change (FixNum, SFlag, GenTite, Notes, "
                                                    "ZDman, ZDdate, EndEditDate) values (?, 1, '电话跟踪', "
                                                    "'客户改约周五', 'ADMIN', '2026-03-05 09:00', "
                                                    "'2026-03-05 09:00') returning CjRecnum"),
                                     {order});
              },
              [&book](int key) {
                  // The key is the note's CjRecnum, whereas the dialog takes the order's number,
                  // hence the query.
                  TFrmServiceChangeEdit d(
                      book.value(QStringLiteral("select FixNum from FixRepInfo_Change where CjRecnum = ?"), {key}).toInt(),
                      QStringLiteral("GZ-RT1"), 1);
                  d.BtnModifyClick();
                  RecordCaseBook::clickSave(d, d.BtnSave);
              }});
    // the inspection is versioned by its own columns: another workstation
    // changes one of them
    RecordCase quality{{},
                       {},
                       QStringLiteral("保存成功！"),
                       [&book] {
                           const int order = StoreOrder(book, QStringLiteral("ZL-RT1"));
                           // The inspection has no row of its own: its columns belong to the
                           // order, so they are filled by an update. P6 is one of the people added
                           // in the set-up.
                           book.session.exec(QStringLiteral("update FixRepInfo set ZhiliangDate = '2026-03-05 16:00', "
                                                            "ZhiliangMan = 'P6', ZhiliangNote = '外观完好', "
                                                            "ZhiliangReult = '合格' where FixNum = ?"),
                                             {order});
                           // The order's FixNum serves as the key, which lets the save function
                           // below load by it without a lookup.
                           return order;
                       },
                       [](int key) {
                           TFrmSerZhiliang d;
                           // Unlike the two dialogs above, this one is saved straight after
                           // loading, with no BtnModifyClick in between.
                           d.loadOrder(key);
                           RecordCaseBook::clickSave(d, d.BtnSave);
                       }};
    // One of the four columns filled by the store function, so the other workstation's change
    // replaces an existing text. It must remain a column that the dialog's save writes.
    quality.changedByOther = QStringLiteral("ZhiliangNote");
    book.add(QStringLiteral("质量检验单"), std::move(quality));
}
