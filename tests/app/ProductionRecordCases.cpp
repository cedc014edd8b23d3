// The production families: the settings items (steps, safety and quality
// check items), the check records, quotations, designs, piece wages and the
// privileged edit of a printed order and its tracking entries, and the step
// progress of an approved order.

#include "production/CheckItemForms.h"
#include "production/CheckRecordForms.h"
#include "production/StepForms.h"
#include "production/StepProgress.h"
#include "production/StepProgressForm.h"
#include "production/UntGongziIn.h"
#include "production/UntMadeBaoPrice.h"
#include "production/UntMadeDesignInfo.h"
#include "production/UntMadeUpdataEdit.h"
#include "production/UntRepChangeEdit.h"
#include "tests/app/RecordCases.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QPushButton>
#include <memory>

namespace {
// The store, catalog node and product of the production records (one id
// for the three, written into the statements below).
constexpr int Node = 9201;

// What the production records refer to beyond the book's own rows: the
// store, node and product, a salesperson, the inspection types and an
// approved order to check.  Every statement may run again (each case
// stores its record on its own).
bool StoreProductionBasics(RecordCaseBook& book)
{
    // Stops at the first failure and returns false, which makes the calling case give up. A row
    // that is already there is no failure, thanks to "on conflict do nothing". The node comes
    // before the product that is filed under it. The 9201 in these statements is written out, so a
    // change of Node alone would leave the dialogs asking for a node that was never stored.
    return book.session.exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) overriding "
                                            "system value values (9201, '石雕库', 0) on conflict do nothing"))
           && book.session.exec(QStringLiteral(
               "insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value "
               "values (9201, '石狮', null, ',9201,') on conflict do nothing"))
           && book.session.exec(QStringLiteral(
               "insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, SalePrice, BuyPrice, MuluID) "
               "overriding system value values (9201, 'RC-SS1', '石狮', 100, 150, 9201) on conflict do nothing"))
           && book.session.exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass) "
                                               "values ('X1', '周销售', ?, 2) on conflict do nothing"),
                                {book.depart})
           && book.session.exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) "
                                               "values (33, 1, '日常巡检') on conflict do nothing"))
           && book.session.exec(QStringLiteral(
                                    "insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, DepartID, "
                                    "SellMan, InputMan, InOutDate, MadeGoodscode, MadeNumber) values ('SC-RC1', 0, "
                                    "6, 9201, ?, 'P6', 'ADMIN', '2026-03-01 08:00', 9201, 2) on conflict do nothing"),
                                {book.depart});
}

int ApprovedOrder(RecordCaseBook& book)
{
    // Looked up by its number at each use, because the order's id is generated and the insert
    // above returns none. StoreProductionBasics() must have run before.
    return book.value(QStringLiteral("select ScRecNum from MadeInfoMaster where InOutNo = 'SC-RC1'")).toInt();
}
} // namespace

// Nothing is written while the cases are being added: the basics are stored inside each case's own
// function, so a case does not depend on another having run first. The functions hold `book` by
// reference, so it must outlive them.
void AddProductionRecordCases(RecordCaseBook& book)
{
    book.add(QStringLiteral("工序信息"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  // Key 0 stands for "not stored"; generated keys start above it. The same guard
                  // opens the other cases that need the basics.
                  if (!StoreProductionBasics(book))
                      return 0;
                  // The price has four decimals so that a loss of digits would show: a field that
                  // rounded to two would turn 88.8888 into 88.89.
                  return book.insert(QStringLiteral(
                      "insert into MadeTypeSet (MuluID, MadeTypeCode, MadeTypeName, MadeTypeNote, SetPrice, SetMixOf, "
                      "DepartID, SellMan, InputMan, Notes) values (9201, 'GX-1', '粗雕', '打胚', 88.8888, 12.5, ?, "
                      "'P6', 'ADMIN', '备注') returning SetID"),
                                     {book.depart});
              },
              [](int key) {
                  TFrmMadeTypeSetEdit d;
                  // The node given here must be the MuluID the step was stored with; both are
                  // 9201.
                  d.setStep(Node, key);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              },
              {},
              true});

    // a step of the approved order's product, its progress saved from the
    // order's step list (every step of the list is compared)
    book.add(QStringLiteral("工序进度"),
             {{QStringLiteral("UpdateMan"), QStringLiteral("UpdateDate")}, {}, QStringLiteral("工序进度成功!"),
              [&book] {
                  // The basics bring the approved order and its product; without them there is
                  // nothing to prepare steps for.
                  if (!StoreProductionBasics(book))
                      return 0;
                  const int order = ApprovedOrder(book);
                  // The order of these conditions matters. The step is stored under the product's
                  // node first, then prepare() sets up the order's steps, and the update needs
                  // their rows in MadeType_Detail. The share of 37.5 differs on purpose from the
                  // 40 of the step's own settings, so a save that fell back on the settings would
                  // change the row. Any failure gives key 0.
                  if (book.insert(QStringLiteral("insert into MadeTypeSet (MuluID, MadeTypeCode, MadeTypeName, SetMixOf, "
                                                 "DepartID, SellMan, InputMan) values (9201, 'GX-JD', '精雕', 40, ?, "
                                                 "'P6', 'ADMIN') returning SetID"),
                                  {book.depart})
                          < 1
                      || StepProgress(book.session.dm().db(), QStringLiteral("ADMIN")).prepare(order) < 1
                      || !book.session.exec(QStringLiteral("update MadeType_Detail set SetIDMixOf = 37.5, BeginDate = "
                                                           "'2026-03-02', EndDate = '2026-03-05', TypeNote = '已打胚' "
                                                           "where ScRecNum = ?"),
                                            {order}))
                      return 0;
                  // insert() runs a select here, because all that is needed of it is the key it
                  // returns. The smallest one makes the choice definite when the order has several
                  // steps.
                  return book.insert(QStringLiteral("select min(CkRecNum) from MadeType_Detail where ScRecNum = ?"),
                                     {order});
              },
              [&book](int) {
                  // The key is ignored, since this form works on a whole order: it is given the
                  // order and saves from its list of steps.
                  TFrmMadeGXRate form;
                  form.setOpenedFromOtherForm(true);
                  form.setOrderKey(ApprovedOrder(book));
                  RecordCaseBook::clickSave(form, form.BtnAction);
              },
              {},
              true});

    // the safety items form one list, the quality items are filed by node
    for (const bool quality : {false, true})
        book.add(quality ? QStringLiteral("质量检验项目信息") : QStringLiteral("安全巡检项目信息"),
                 {{}, {}, QStringLiteral("保存成功!"),
                  [quality, &book] {
                      // Both kinds of item go through the basics, though only the quality item
                      // refers to the node stored there.
                      if (!StoreProductionBasics(book))
                          return 0;
                      // A quality item belongs to node 9201 and has limits, here 119.5 to 120.5,
                      // or 120 give or take 0.5. A safety item has neither. All values are
                      // literals, so nothing is bound.
                      return book.insert(
                          quality ? QStringLiteral("insert into MadeMassClass (MuluID, TypeName, MinTypeName, "
                                                   "SuccessName, ErrorName, Notes, BeginValue, EndValue) values "
                                                   "(9201, '尺寸', '高度', '合格', '不合格', '备注', 119.5, 120.5) "
                                                   "returning CheckID")
                                  : QStringLiteral("insert into MadeSafeClass (TypeName, MinTypeName, SuccessName, "
                                                   "ErrorName, Notes) values ('防护', '电气', '通过', '未通过', "
                                                   "'备注') returning CheckID"));
                  },
                  [quality](int key) {
                      // The quality dialog derives from the safety dialog, so one base pointer
                      // serves both, and the save button is the base's.
                      std::unique_ptr<TFrmMadeSafeClassEdit> d;
                      if (quality)
                          d = std::make_unique<TFrmMadeMassClassEdit>();
                      else
                          d = std::make_unique<TFrmMadeSafeClassEdit>();
                      // Safety items are not filed by node, so theirs is passed as 0.
                      d->setItem(quality ? Node : 0, key);
                      RecordCaseBook::clickSave(*d, d->BtnSaveClose);
                  },
                  {},
                  false});

    // the inspections and the checks: one table, one dialog, with the
    // results of their items
    for (const bool quality : {false, true})
        book.add(
            quality ? QStringLiteral("质量检查记录") : QStringLiteral("安全巡检记录"),
            {{},
             quality ? QStringLiteral("(select jsonb_agg(to_jsonb(r) order by r.CheckID) from MadeMass_Detail r "
                                      "where r.FuRecNum = t.FuRecNum)")
                     : QStringLiteral("(select jsonb_agg(to_jsonb(r) order by r.CheckID) from MadeSafe_Detail r "
                                      "where r.FuRecNum = t.FuRecNum)"),
             QStringLiteral("保存成功!"),
             [quality, &book] {
                 if (!StoreProductionBasics(book))
                     return 0;
                 // The item comes first because the result line below refers to it by CheckID.
                 const int item = book.insert(
                     quality ? QStringLiteral("insert into MadeMassClass (MuluID, TypeName, MinTypeName, SuccessName, "
                                              "ErrorName, BeginValue, EndValue) values (9201, '尺寸', '宽度', '合格', "
                                              "'不合格', 59.5, 60.5) returning CheckID")
                             : QStringLiteral("insert into MadeSafeClass (TypeName, MinTypeName, SuccessName, "
                                              "ErrorName) values ('防护', '消防', '通过', '未通过') returning CheckID"));
                 // One statement stores both kinds, and the bound flag decides which columns stay
                 // null: NextDate and RanyouType are set only for a safety record, CheckNumber 10
                 // and HegeNumber 9 only for a quality one. The kind's number also ends the code,
                 // giving XJ-RC0 for safety and XJ-RC1 for quality. The eight values are bound by
                 // position, so a new placeholder needs its value at the same place in the list.
                 const int key = book.insert(QStringLiteral(
                     "insert into Made_FuzhuInfo (Danhao, DanjuType, DanDate, BeginDate, EndDate, NextDate, DanjuFlag, "
                     "InfoCode, ScRecNum, GoodsCode, RanyouType, JsMan, DepartID, InputMan, DanLianxiName, ChuliMan, "
                     "ChuliResult, FuNotes, CheckNumber, HegeNumber, Notes) values ('XJ-RC' || ?, ?, "
                     "'2026-03-05 10:20:30', '2026-03-05 09:00:00', '2026-03-05', "
                     "case when not ? then date '2026-04-05' end, 0, 'SC-RC1', ?, 9201, case when not ? then 1 end, "
                     "'P6', ?, 'ADMIN', '王工', '李四', '合格', '例行', case when ? then 10 end, "
                     "case when ? then 9 end, '备注') returning FuRecNum"),
                                             {int(quality), int(quality), quality, ApprovedOrder(book), quality,
                                              book.depart, quality, quality});
                 // One result for the item, and the row that the case's jsonb_agg expression
                 // gathers; its "order by r.CheckID" keeps the comparison independent of the order
                 // of storage. The measured 60.1234 lies within the item's limits of 59.5 and
                 // 60.5. Both statements take the same two values in the same order.
                 book.session.exec(quality ? QStringLiteral("insert into MadeMass_Detail (FuRecNum, CheckID, "
                                                            "ResultFlag, CheckValue, ResultNote) values (?, ?, 1, "
                                                            "60.1234, '量过')")
                                           : QStringLiteral("insert into MadeSafe_Detail (FuRecNum, CheckID, "
                                                            "ResultFlag, ResultNote) values (?, ?, 1, '查过')"),
                                   {key, item});
                 // The key of the check record, which the dialog opens, not that of the item.
                 return key;
             },
             [quality](int key) {
                 // Both dialogs share the base TFrmCheckRecordEdit, which provides openRecord()
                 // and the save button used below.
                 std::unique_ptr<TFrmCheckRecordEdit> d;
                 if (quality)
                     d = std::make_unique<TFrmMadeMassEdit>();
                 else
                     d = std::make_unique<TFrmMadeSafeEdit>();
                 d->openRecord(key, false);
                 RecordCaseBook::clickSave(*d, d->BtnSaveRecord);
             },
             {},
             false});

    book.add(QStringLiteral("生产报价记录"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  if (!StoreProductionBasics(book))
                      return 0;
                  // The price and number offered (88.8888 and 3.5) differ from those agreed
                  // (77.7777 and 2.5), so fields that changed places would show. The salesperson
                  // is X1, stored by the basics; the basics store no client, so client 3 has to
                  // come from the book's own rows.
                  return book.insert(QStringLiteral(
                      "insert into MadeBaoPrice (MadeBaoCode, DanDate, GoodsCode, ClientID, UserName, UserTele, "
                      "UserAddress, BaoPriceDate, BaoPrice, BaoNumber, SuccNote, SuccPrice, SuccNumber, SuccDate, "
                      "SellMan, DepartID, InputMan, Notes, DanjuFlag) values ('BJ-RC1', '2026-03-05 10:20:30', 9201, "
                      "3, '林晓', '13800000000', '鼓楼区五四路88号', '2026-03-05 09:00:00', 88.8888, 3.5, '已成交', "
                      "77.7777, 2.5, '2026-03-06', 'X1', ?, 'ADMIN', '备注', 0) returning PriceID"),
                                     {book.depart});
              },
              [](int key) {
                  TFrmMadeBaoPriceEdit d;
                  d.openRecord(key, false);
                  RecordCaseBook::clickSave(d, d.BtnSaveRecord);
              },
              {},
              true});

    book.add(QStringLiteral("设计记录"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  if (!StoreProductionBasics(book))
                      return 0;
                  // The two dates with times differ in grain: DanDate carries 30 seconds, which a
                  // field that keeps only minutes would lose, while EndDate is a plain day.
                  return book.insert(QStringLiteral(
                      "insert into MadeDesignInfo (DesignCode, DanDate, GoodsCode, BeginDate, EndDate, DesignNote, "
                      "TuZiCode, MadeCbPrice, SellMan, DepartID, InputMan, Notes) values ('SJ-RC1', "
                      "'2026-03-05 10:20:30', 9201, '2026-03-05 09:00:00', '2026-03-10', '狮子造型', 'TZ-1', 88.8888, "
                      "'P6', ?, 'ADMIN', '备注') returning DesignID"),
                                     {book.depart});
              },
              [](int key) {
                  TFrmMadeDesignEdit d;
                  d.openRecord(key, false);
                  RecordCaseBook::clickSave(d, d.BtnSaveRecord);
              },
              {},
              true});

    book.add(QStringLiteral("计件工资"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  // Needs none of the production basics, since a wage entry names no store, node
                  // or product, only a department and people. InputMan is C01 here and not ADMIN,
                  // so a save that put ADMIN over it would change the row.
                  return book.insert(QStringLiteral(
                      "insert into MadeManListGs (TypeFlag, Danhao, InputDate, BeginDate, EndDate, WorkValue, "
                      "WorkMoneys, SellMan, DepartID, InputMan, Notes, DanjuFlag) values (1, 'JJ-RC1', "
                      "'2026-03-05 10:20:30', '2026-03-05 08:00', '2026-03-05 17:00', 12.3456, 88.8888, 'P6', ?, "
                      "'C01', '备注', 0) returning GsRecnum"),
                                     {book.depart});
              },
              [](int key) {
                  TFrmGongziInEdit d;
                  d.openRecord(key, false);
                  RecordCaseBook::clickSave(d, d.BtnSaveRecord);
              },
              {},
              true});

    // This text ends in the full-width ！, while the other messages in this function end in a plain
    // !, so it cannot be replaced by a copy of one of them.
    book.add(QStringLiteral("生产特权修改"),
             {{}, {}, QStringLiteral("生产特权修改成功！"),
              [&book] {
                  if (!StoreProductionBasics(book))
                      return 0;
                  // An order of its own, SC-RC2, so the edit leaves alone the SC-RC1 that other
                  // cases look up. The sums hold: 3.5 pieces at 88.8888 make 311.1108, and the six
                  // costs from 11.1111 to 66.6666 add up to the 233.3331 of CBMoneys, so a total
                  // that is worked out again on saving comes to the same figure. All six costs
                  // differ, which makes a mix-up of two fields visible.
                  return book.insert(QStringLiteral(
                      "insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, ClientID, DepartID, "
                      "SellMan, MassMan, SafeMan, InputMan, InOutDate, MadeGoodscode, DesignCode, MadeNumber, "
                      "MadePrice, DJMoneys, BeginDate, EndDate, UserName, UserTele, UserAddress, Notes, SuccEndDate, "
                      "SuccEndMan, SHLV, SuccEndNote, CBHSDate, CBHSMan, CLCB, GSCB, YSCB, OTCB, OTCB2, OTCB3, "
                      "CBMoneys, CBNote) values ('SC-RC2', 0, 2, 9201, 3, ?, 'P6', 'P6', 'P6', 'ADMIN', "
                      "'2026-03-01 08:00', 9201, 'SJ-1', 3.5, 88.8888, 311.1108, '2026-03-02', '2026-03-20', "
                      "'林晓', '13800000000', '鼓楼区五四路88号', '备注', '2026-03-21', 'P6', 1.2345, '完工', "
                      "'2026-03-22', 'C01', 11.1111, 22.2222, 33.3333, 44.4444, 55.5555, 66.6666, 233.3331, '核算') "
                      "returning ScRecNum"),
                                     {book.depart});
              },
              [](int key) {
                  TFrmMadeUpdataEdit d;
                  // The dialog is opened by the order's key alone and saved without a field being
                  // touched.
                  d.setOrderKey(key);
                  RecordCaseBook::clickSave(d, d.BtnAction);
              },
              {},
              true});

    // an entry of an order's tracking, changed in the order's list of them
    book.add(QStringLiteral("生产信息跟踪"),
             {{}, {}, {},
              [&book] {
                  if (!StoreProductionBasics(book))
                      return 0;
                  // The entry hangs on the shared order SC-RC1. InputDate and EndEditDate are 40
                  // minutes apart, which keeps the time of entry distinct from the time of the
                  // last edit.
                  return book.insert(QStringLiteral(
                      "insert into MadeInfo_Log (ScRecNum, SFlag, GenTite, LogNote, InputMan, PcName, InputDate, "
                      "EndEditDate) values (?, 1, '电话回访', '客户要求提前交货', 'ADMIN', 'PC-1', "
                      "'2026-03-05 10:20:30', '2026-03-05 11:00:00') returning RecNum"),
                                     {ApprovedOrder(book)});
              },
              [&book](int key) {
                  // The dialog is opened for the order, not for the entry, and its number is
                  // written out, so it must stay the one ApprovedOrder() looks up.
                  TFrmFixChangeEdit d(ApprovedOrder(book), QStringLiteral("SC-RC1"), 1);
                  const GridModel* m = d.Grid->gridModel();
                  // The list may hold other entries of the order as well, so the right row is
                  // found by its RecNum and not by its position. The column is looked up by name,
                  // which keeps this working if the columns are rearranged. If no row matches, the
                  // current row stays as it was.
                  for (int row = 0; row < m->recordCount(); ++row)
                      if (m->value(row, m->fieldIndex(QStringLiteral("RecNum"))).toInt() == key)
                          d.Grid->setCurrentRow(row);
                  // Must follow the choice of row, because editing takes up the entry the grid
                  // stands on; the save then writes that entry.
                  d.editClick();
                  RecordCaseBook::clickSave(d, d.BtnSave);
              },
              {},
              false});
}
