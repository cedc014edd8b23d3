// The customers' families: the customer record, blacklist entries,
// complaints and their handling, vouchers and pending SMS messages, each
// opened in its dialog and saved untouched; the SMS account's settings.

#include "customers/UntCashCouponInfo.h"
#include "customers/UntCustomListEdit.h"
#include "customers/UntHeimingdan.h"
#include "customers/UntDuanxin.h"
#include "customers/UntKefuToushu.h"
#include "customers/UntMsgSet.h"
#include "tests/app/RecordCases.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Registers one record case per customer-side dialog, with the complaint dialog registered twice,
// once for each of its modes. A case pairs a lambda that writes a database row and returns its key
// with a second lambda that takes a key, builds the dialog on the stack, loads the record and
// presses its save button through clickSave; the text beside them is the success message. The
// row-writing lambdas hold the book by reference, so it has to outlive every run of them. Values
// such as the department come from the book, while codes and dates are fixed literals.
void AddCustomersRecordCases(RecordCaseBook& book)
{
    // versioned by the columns its dialog writes: a member booking elsewhere
    // is no change to it
    book.add(QStringLiteral("客户档案"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  // The type row has to exist first, because its returned key becomes the
                  // customer's CustomType below.
                  const int type = book.insert(QStringLiteral(
                      "insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, TypeFlag) values ('金卡', 0.9, 1, 0) "
                      "returning CustomType"));
                  // Only two values are bound, the type and then the department, in the order of
                  // the two question marks. The amounts carry four decimals, so a dialog that
                  // rounded 11.1111 to 11.11 would change the row on a save that edits nothing.
                  return book.insert(QStringLiteral(
                      "insert into CustomInfo (CustomCode, CustomName, CustomType, CustomSex, CustomTel, CustomByTel, "
                      "CustomAdder, DepartID, QQ, Weixin, Email, Zhengjian, ZhengjianCode, BirthDate, CustomGs, Faren, "
                      "GSRegCode, Zhucezhijin, GSChuZhenCode, GSBankInfo, GSAdder, JszCode, DanbaoRen, DanbaoSex, "
                      "DanbaoTel, DanbaoAdder, DanbaoZJ, DanbaoZJCode, DanbaoGs, DisCount, InitJifen, DanJifen, "
                      "InitMoneys, DanMoneys, Notes, CustomFlag, InputMan) values ('KH-RT1', '林晓', ?, '女', "
                      "'13800000001', '0591-5', '鼓楼区五四路88号', ?, '10001', 'linxiao', 'lx@example.com', "
                      "'身份证', '350100199004050022', '1990-04-05', '晓雕工作室', '林晓', 'GS-1', '十万', 'ZZ-1', "
                      "'建行 6222', '软件园', 'JSZ-1', '林父', '男', '13800000002', '五四路', '身份证', "
                      "'350100196501010011', '林氏石材', 0.8888, 11.1111, 22.2222, 333.3333, 444.4444, '备注', 0, "
                      "'ADMIN') returning CustomID"),
                                     {type, book.depart});
              },
              [](int key) {
                  TFrmCustomListEdit d;
                  // The customer is loaded before the click; otherwise the save would not be
                  // working on the inserted row.
                  d.setCustomer(key, 0);
                  RecordCaseBook::clickSave(d, d.BtnSave);
              },
              QStringLiteral("Notes"),
              true});

    book.add(QStringLiteral("黑名单"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  // The CustomID returned here is the key of the CustomInfo_Hmd row, not of a row
                  // in CustomInfo, and setEntry is given that key.
                  return book.insert(QStringLiteral(
                      "insert into CustomInfo_Hmd (CustomName, ZhengjianCode, FabuMan, Notes, FabuDate, InputMan) "
                      "values ('王五', '350100199001010011', '张经理', '拖欠货款', '2026-03-05 10:20', 'ADMIN') "
                      "returning CustomID"));
              },
              [](int key) {
                  TFrmHeimingdanEdit d;
                  d.setEntry(key);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              },
              {},
              false});

    // a complaint not handled yet: the complaint's own dialog, and its
    // handling (a handled one is closed to both)
    for (const bool handling : {false, true})
        book.add(handling ? QStringLiteral("投诉处罚处理") : QStringLiteral("投诉处理"),
                 {{}, {}, QStringLiteral("保存成功!"),
                  [=, &book] {
                      // The flag is bound as 0 or 1, so the two cases write the distinct codes
                      // TS-RT0 and TS-RT1. Both lambdas copy the flag, since the loop variable is
                      // gone once the loop ends.
                      return book.insert(QStringLiteral(
                          "insert into Tscl (Tscode, TsDate, TsMan, TsTel, FixCode, ZDMan, BToushuMan, TsNote, "
                          "DepartID) values ('TS-RT' || ?, '2026-03-05 10:20', '林晓', '13800000000', 'XS-1', 'P6', "
                          "'P1', '送货迟到', ?) returning TsRecnum"),
                                         {int(handling), book.depart});
                  },
                  [handling](int key) {
                      TFrmKefuToushuEdit d(handling ? 1 : 0);
                      d.setComplaint(key);
                      // The inserted row sets no handling columns, so this mode fills in handler,
                      // plan, amount and note before saving. The plain complaint mode skips this
                      // and saves what it loaded.
                      if (handling) {
                          // The handler is picked by code, so H1 has to be in the combo's list
                          // already; nothing in this case inserts it.
                          ComboSelectCode(d.CmbChuliMan, QStringLiteral("H1"));
                          // Takes whichever plan is listed first. On an empty QComboBox the index
                          // would stay at -1 and no plan would be chosen.
                          d.CmbChuliFangan->setCurrentIndex(0);
                          d.EdtChuliMoney->setText(QStringLiteral("50"));
                          d.EdtChuliNote->setText(QStringLiteral("罚款"));
                      }
                      RecordCaseBook::clickSave(d, d.BtnSaveRecord);
                  },
                  {},
                  false});

    // its departments go with it
    book.add(QStringLiteral("代金券"),
             {{QStringLiteral("InputMan")},
              QStringLiteral("(select jsonb_agg(p.DepartID order by p.DepartID) from CashCouponDept p "
                             "where p.DjCode = t.DjCode)"),
              QStringLiteral("保存成功!"),
              [&book] {
                  // The dialog opens by the returned DjRecnum, but the departments are tied to the
                  // voucher by DjCode, so the literal DJ-RT1 must be the same in both inserts.
                  const int key = book.insert(QStringLiteral(
                      "insert into CashCouponInfo (DjCode, FabuDate, Moneys, DepartID, JsrMan, BeginDate, EndDate, "
                      "Notes, InputMan, DjFlag) values ('DJ-RT1', '2026-03-05 10:20', 50, ?, 'P6', "
                      "'2026-03-05 00:00', '2026-06-30 23:59', '春季活动', 'ADMIN', 0) returning DjRecnum"),
                                              {book.depart});
                  // Gives the aggregate above something to compare: with this one row it yields a
                  // one-element array, whereas with no rows jsonb_agg would yield null.
                  book.session.exec(QStringLiteral("insert into CashCouponDept (DjCode, DepartID) values ('DJ-RT1', ?)"),
                                    {book.depart});
                  return key;
              },
              [](int key) {
                  // The key goes in through the constructor, so there is no separate load call
                  // before the save.
                  TFrmCashCouponInfoEdit d(key);
                  RecordCaseBook::clickSave(d, d.BtnSave);
              },
              {},
              false});

    book.add(QStringLiteral("短信"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  return book.insert(QStringLiteral("insert into dx (czy, tjrq, haoma, nr) values "
                                                    "('ADMIN', '2026-03-05 10:20', '13800000000', '明天送货') "
                                                    "returning bh"));
              },
              [](int key) {
                  // opened to change it
                  TDuanXinEdit d(1, key);
                  RecordCaseBook::clickSave(d, d.BtnSave);
              },
              {},
              false});

    // versioned by the columns its form writes: the system settings' and the
    // announcement's saves are no change to it
    book.add(QStringLiteral("短信设置"),
             {{}, {}, QStringLiteral("设置成功!"),
              [&book] {
                  // Settings are an existing row, so this updates the one with the lowest RecNum
                  // and returns its key instead of adding another. With an empty table min gives
                  // null, nothing matches and no key comes back.
                  return book.insert(QStringLiteral("update SysSetInfo set Infocode = 1, DxQianzui = '【雕塑】' "
                                                    "where RecNum = (select min(RecNum) from SysSetInfo) "
                                                    "returning RecNum"));
              },
              [](int) {
                  // The form is given no key and has to find the settings row by itself, which is
                  // why the lambda leaves its parameter unnamed.
                  TFrmMsgSet d;
                  RecordCaseBook::clickSave(d, d.BtnOk);
              },
              QStringLiteral("DxQianzui"),
              false});
}
