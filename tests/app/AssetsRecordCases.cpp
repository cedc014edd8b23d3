// The asset families beside the money ones: the equipment records of every
// other kind and the inspection items.

#include "assets/EquipmentRecords.h"
#include "assets/UntFixedCheckClass.h"
#include "assets/UntFixedRecords.h"
#include "tests/app/RecordCases.h"

#include <QPushButton>

void AddAssetsRecordCases(RecordCaseBook& book)
{
    // the energy and inspection types the dialogs require from their lists
    book.session.exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (30, 1, '用电'), "
                                     "(31, 1, '日常巡检') on conflict do nothing"));

    // one row of Fixed_FuzhuInfo per kind, on an asset in use of its own,
    // every column a kind's dialog shows filled (the energy's amount its
    // price × quantity)
    for (int each = 0; each < EquipmentRecordKindCount; ++each) {
        const auto type = TEquipmentRecordType(each);
        if (type == erRepair)  // a money family of its own
            continue;
        const EquipmentRecordKind& kind = EquipmentRecordKindOf(type);
        RecordCase c{{}, {}, QStringLiteral("保存成功!"),
                     [=, &book] {
                         const int fixId = book.insert(
                             QStringLiteral("insert into FixedListInfo (FixCode, FixClassID, FixName, FixModel, DepartID, "
                                            "FixFlag, InputMan) values ('ZC-SB' || ?, ?, '雕刻机', 'DK-1', ?, 0, 'ADMIN') "
                                            "returning FixID"),
                             {each, book.assetClass, book.depart});
                         return book.insert(QStringLiteral(
                             "insert into Fixed_FuzhuInfo (DanjuType, Danhao, FixID, DanDate, BeginDate, EndDate, "
                             "NextDate, DepartID, JsMan, InputMan, Notes, FixNote, InfoCode, InfoAdder, DanLianxiName, "
                             "DanLianxiAdder, ChuliMan, ChuliInfo, ChuliResult, RanyouType, DanPrice, DanNumber, "
                             "DanMoney) values (?, 'SB-RT' || ?, ?, '2026-03-05', '2026-03-05 09:30', '2026-03-06', "
                             "'2026-06-05', ?, 'P6', 'ADMIN', '备注', '主轴异响', 'DH-1', '一号车间', '张三', '五四路', "
                             "'李四', '已更换', '正常', 1, 7.1234, 12.5, 89.0425) returning Recnum"),
                                            {each, each, fixId, book.depart});
                     },
                     [type](int key) {
                         TFrmFixedRecordEdit d(type);
                         d.openRecord(key, false);
                         RecordCaseBook::clickSave(d, d.BtnSaveRecord);
                     }};
        c.money = type == erAccident || type == erEnergy;
        book.add(kind.dialogCaption, std::move(c));
    }

    book.add(QStringLiteral("设备巡检参数"),
             {{}, {}, QStringLiteral("保存成功!"),
              [=, &book] {
                  return book.insert(QStringLiteral(
                      "insert into FixedCheckClass (FixClassID, TypeName, MinTypeName, BeginValue, EndValue, "
                      "SuccessName, ErrorName, Notes) values (?, '温度', '油温', 10, 20, '正常', '异常', '备注') "
                      "returning CheckID"),
                                     {book.assetClass});
              },
              [&book](int key) {
                  TFrmFixedCheckClassEdit d;
                  d.setItem(book.assetClass, key);
                  RecordCaseBook::clickSave(d, d.BtnSave);
              }});
}
