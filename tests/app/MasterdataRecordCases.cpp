// The master data's families: partners, goods and money accounts, each
// opened in its edit dialog and saved untouched.

#include "masterdata/UntBaseEditClient.h"
#include "masterdata/UntCanshuInit.h"
#include "masterdata/UntGoodsEdit.h"
#include "tests/app/RecordCases.h"

void AddMasterdataRecordCases(RecordCaseBook& book)
{
    // a key above every partner stored, which the identity does not know of
    book.add(QStringLiteral("往来单位"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  return book.insert(QStringLiteral(
                      "insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, Connector, TelePhone, "
                      "MobilePhone, Address, Fax, Email, KaihuBank, KaihuBankCode, XyMoneys, Chaoqi, Notes) "
                      "overriding system value select coalesce(max(ClientID), 0) + 100, 'WL-RT1', '青石材料行', 0, "
                      "'陈工', '0591-3', '13900000000', '仓山区', '0591-4', 'cs@example.com', '建行', '6222', "
                      "5000.1234, 30, '备注' from ClientInfo returning ClientID"));
              },
              [](int key) {
                  TFrmBaseEditClient d;
                  d.setPartner(0, key);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              },
              {},
              false});

    book.add(QStringLiteral("商品资料"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  return book.insert(QStringLiteral(
                      "insert into GoodsInfoList (SelfCode, GoodsName, SPType, Model, Style, Unit, ChucangCode, "
                      "Chandi, Changjia, GoodsNameMin, Tiji, TichengFee, BuyPrice, SalePrice, SalePrice2, GoodsJifen, "
                      "GoodsYunFee, GoodsBanyunFee, Tiaoma, ShihePmxh, Memos, GoodsFlag, MaxNumber, MinNumber) "
                      "values ('SP-RT1', '铜雕奔马', 1, 'TD-80', '仿古', '座', 'CJ-1', '莆田', '青石', '精品', 0.5, "
                      "12.5, 800.25, 1200.5, 1100.75, 10, 30, 20, '6900000000001', '室内', '备注', 0, 50, 2) "
                      "returning GoodsCode"));
              },
              [](int key) {
                  TFrmGoodsEdit d;
                  d.setGoods(-1, key);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              },
              {},
              false});

    // a cash account under the catalog's own "现金" node
    book.add(QStringLiteral("现金银行"),
             {{}, {}, QStringLiteral("保存成功!"),
              [&book] {
                  return book.insert(QStringLiteral(
                      "insert into CanshuInit (KemuCode, KemuName, KemuFlag, TypeID, InitMoney, Notes) "
                      "select 'XJ-RT1', '门店备用金', 2, TypeID, 8888.8888, '备注' from CanshuMulu "
                      "where TypeFlag = 2 and ParentID = 0 returning KemuID"));
              },
              [&book](int key) {
                  TFrmCanshuInitEdit d(akCash);
                  d.setAccount(book.value(QStringLiteral("select TypeID from CanshuInit where KemuID = ?"), {key}).toInt(),
                               key);
                  RecordCaseBook::clickSave(d, d.BtnSaveClose);
              },
              {},
              true});
}
