// The families whose records carry amounts: service, delivery, accounts,
// assets and personnel records, each stored with amounts at four places.

#include "accounts/UntInvoiceInOutEdit.h"
#include "accounts/UntOtherMoneyEdit.h"
#include "assets/UntFixedChange.h"
#include "assets/UntFixedClear.h"
#include "assets/UntFixedList.h"
#include "assets/UntFixedRecords.h"
#include "delivery/UntCarCarClear.h"
#include "delivery/UntCarList.h"
#include "delivery/UntDeliveryOnther.h"
#include "delivery/VehicleRecordEdit.h"
#include "personnel/UntWorkKaoheEdit.h"
#include "personnel/UntWorkPapersList.h"
#include "service/UntFixAnMain.h"
#include "service/UntFixMain.h"
#include "service/UntSerWaibao.h"
#include "tests/app/RecordCases.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

// Adds the cases that store amounts with four decimals. The amounts in a row are chosen to agree
// with one another, so that a form which recomputes a total or a balance arrives at the stored
// figure. Check the sums again when changing one of them.
void AddMoneyRecordCases(RecordCaseBook& book)
{
    // Sets the money mark in one place, which lets the cases below end after their save function.
    // The case is taken by value so that it can be altered and then moved into the book.
    const auto money = [&book](const QString& family, RecordCase c) {
        c.money = true;
        book.add(family, std::move(c));
    };

    money(QStringLiteral("发票"),
                   {{}, {}, QStringLiteral("保存成功!"),
                    [=, &book] {
                        // The amount 88.8888 would turn into 88.89 if rounded to two places, and
                        // the date carries a time down to the second, so loss of either kind
                        // leaves a visible difference.
                        return book.insert(QStringLiteral(
                            "insert into FinInvoiceInOut (InvoiceCode, InvoiceDate, InvoiceType, InvoiceInout, Summary, "
                            "ClientID, YewuCode, UserName, SumMoneys, Notes, DepartID, InputMan) values ('RT-1', "
                            "'2026-03-05 10:20:30', 1, 0, '货款', 2, 'XS-1', '林晓', 88.8888, '备注', ?, 'C01') "
                            "returning Recnum"),
                                      {book.depart});
                    },
                    [](int key) {
                        TFrmInvoiceEdit d;
                        d.LoadInvoice(key);
                        RecordCaseBook::clickSave(d, d.BtnSaveClose);
                    }});

    // the accounts' own documents, one kind each
    const QStringList qtskKinds{QStringLiteral("其他收入"), QStringLiteral("其他费用"), QStringLiteral("费用申请"),
                                QStringLiteral("费用报销")};
    // The loop index is three things at once: the position in the list of names, the InOutType
    // stored, and the switch value that picks the dialog. Reordering one of them means reordering
    // all three.
    for (int kind = 0; kind < 4; ++kind)
        money(qtskKinds[kind],
                       {{}, {}, QStringLiteral("保存成功!"),
                        [=, &book] {
                            // Values are bound in the order code, InOutType, the Danjutype test,
                            // department, and the two tests for kind 3. Kind 1 gives 'QT-1' with
                            // Danjutype 1 and no split amounts. Kind 3 leaves Danjutype null and
                            // stores 11.1111 and 89.0123, which add up to the 100.1234 of
                            // SKMoneys.
                            return book.insert(QStringLiteral(
                                "insert into qtsk (Skcode, InOutType, InOutDate, SKtite, SkNote, SKMoneys, Danjutype, "
                                "SKtype, DepartID, SellMan, ZDMan, Note, DikouMoneys, SjbxMoneys) values ('QT-' || ?, ?, "
                                "'2026-03-05', '差旅费', '三月出差', 100.1234, case when ? < 2 then 1 end, 1, ?, 'P6', "
                                "'C01', '备注', case when ? = 3 then 11.1111 end, case when ? = 3 then 89.0123 end) "
                                "returning SkRecnum"),
                                          {kind, kind, kind, book.depart, kind, kind});
                        },
                        [kind](int key) {
                            // Held through the base class, so opening and saving are written once
                            // for all four dialogs. The default branch is kind 3.
                            std::unique_ptr<TFrmOtherMoneyEdit> d;
                            switch (kind) {
                            case 0: d = std::make_unique<TFrmShouRuEdit>(); break;
                            case 1: d = std::make_unique<TFrmFeiyongEdit>(); break;
                            case 2: d = std::make_unique<TFrmFyShenqingEdit>(); break;
                            default: d = std::make_unique<TFrmFyBaoxiaoEdit>(); break;
                            }
                            d->openRecord(key, false);
                            // The button is reached through the base pointer, and the dialog lives
                            // until the lambda ends.
                            RecordCaseBook::clickSave(*d, d->BtnSaveRecord);
                        }});

    // the after-sales and the installation order: one form, what the
    // installation leaves out stored as it writes it
    for (const bool install : {false, true}) {
        // The second value is an SQL expression that gathers the order's person rows into one JSON
        // array. It refers to t, so the query it is placed in must use that alias for the order's
        // table. Sorting by C_code keeps the array independent of storage order, and 'fwnum' is
        // removed so that rows written again under new numbers still compare equal. The key is in
        // lower case because PostgreSQL folds unquoted column names.
        money(
            install ? QStringLiteral("安装单") : QStringLiteral("售后服务单"),
            {{}, QStringLiteral(
                 "(select jsonb_agg(to_jsonb(p) - 'fwnum' order by p.C_code) from FixRepInfo_Penson p "
                 "where p.FixNum = t.FixNum)"),
             QStringLiteral("保存成功！"),
             [=, &book] {
                 // One statement serves both orders. The installation gets the code 'FW-RT1',
                 // FixType 0, the text '安装' and null for the invoice code, the handling and the
                 // analysis; the service order gets 'FW-RT0', FixType 1 and all of those filled
                 // in. The seven values are bound by position, and install stands in five of them.
                 // DJMoneys less SKMoneys, 333.3333 less 0, equals QKMoney.
                 const int key = book.insert(QStringLiteral(
                     "insert into FixRepInfo (FixCode, FixType, ServiceType, DepartID, DanjuCode, UserType, UserName, "
                     "MobilePhone, UserTele, UserAddress, SPModel, SPnumber, GoodCode, BuyStore, BaoxiuCode, FapiaoCode, "
                     "InitGuzhang, InfoCome, DayueQixian, Chulifangan, FenxiResult, ChaoqiInfo, BaoneiCL, BaowaiCL, Note, "
                     "BaoneiClFee, BaoWaiClFee, DJMoneys, SKMoneys, QKMoney, FixTc, CailiaoTc, ShangMenTc, OntherTc, "
                     "FixDate, ZDMan) values ('FW-RT' || ?, case when ? then 0 else 1 end, 1, ?, 'XS-1', '个人', '林晓', "
                     "'13800000000', '0591-1', '鼓楼区五四路88号', '铜雕-80', 1, 'XQ-1', '鼓楼门店', 'BX-1', "
                     "case when not ? then 'FP-1' end, case when ? then '安装' else '底座松动' end, '电话', '三天', "
                     "case when not ? then '更换底座' end, case when not ? then '运输磕碰' end, '无', '螺栓', '底座', "
                     "'备注', 11.1111, 22.2222, 333.3333, 0, 333.3333, 44.4444, 55.5555, 66.6666, 77.7777, "
                     "'2026-03-05 10:20', 'C01') returning FixNum"),
                                        {int(install), install, book.depart, install, install, install, install});
                 // Stored second, because the person row needs the order's new FixNum. Its fee has
                 // four decimals as well.
                 book.session.exec(
                     QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) values (?, 'P6', 1.2345)"),
                     {key});
                 return key;
             },
             [install](int key) {
                 // Both forms share this base class, so loading, showing and saving are the same
                 // calls for either order. install is captured by value, as the loop has ended
                 // when this runs.
                 std::unique_ptr<TFrmServiceOrderForm> f;
                 if (install)
                     f = std::make_unique<TFrmFixAnInfo>();
                 else
                     f = std::make_unique<TFrmFixInfo>();
                 // The order is loaded before the form is shown, the reverse of the subcontract
                 // case below.
                 f->loadOrder(key);
                 f->show();
                 // The save is a direct call to saveOrder and not a button click through
                 // clickSave, so the notice is given by hand just before it.
                 RecordCaseBook::aboutToSave();
                 f->saveOrder();
             }});
    }

    money(QStringLiteral("分包单"),
                   {{}, {}, QStringLiteral("保存成功！"),
                    [=, &book] {
                        // The subcontract is stored in the same table as the service order, with
                        // its own Wt columns. The balance is the amount less what was paid:
                        // 88.8888 - 11.1111 = 77.7777.
                        return book.insert(QStringLiteral(
                            "insert into FixRepInfo (FixCode, FixType, UserName, MobilePhone, DepartID, WtDate, WtMan, "
                            "WtDanwei, WtNote, WtMoneys, WtFkMoneys, WtQKMoney) values ('FW-RT3', 1, '林晓', "
                            "'13800000000', ?, '2026-03-05 10:20', 'C01', '石雕厂', '底座重做', 88.8888, 11.1111, "
                            "77.7777) returning FixNum"),
                                      {book.depart});
                    },
                    [](int key) {
                        TFrmSerWaibao f;
                        f.show();
                        // Loaded after show, so anything the form does on being shown cannot
                        // replace the order.
                        f.loadOrder(key);
                        // As with the service order, the handler is called directly, so the save
                        // is announced here.
                        RecordCaseBook::aboutToSave();
                        f.BtnSaveClick();
                    }});

    money(
        QStringLiteral("车辆档案"),
        {{}, {}, QStringLiteral("保存成功!"),
         [=, &book] {
             // The plate '闽A002' differs from '闽A003' in the clearing case and '闽A001' in the fuel
             // and delivery cases, which keeps this vehicle apart from theirs. The price
             // 88888.8888 combines a large whole part with four decimals.
             return book.insert(QStringLiteral(
                 "insert into CarListInfo (CarCPH, CarName, CarType, CarYanse, RanyouType, DepartID, CarPailiang, "
                 "ZuoweiNumber, XingshiCode, YunyingCode, FadongCode, DipanCode, ChejiaCode, CarPmType, Lichen, "
                 "BaoxianCode, BaoxianGs, BuyPrice, BuyDate, InputDate, CarNotes, JsyMan, CarFlag) values ('闽A002', "
                 "'小货车', 1, '白色', 1, ?, '2.0', 3, 'XS-1', 'YY-1', 'FD-1', 'DP-1', 'CJ-1', '福田', 12000, 'BD-1', "
                 "'人保', 88888.8888, '2025-01-10', '2025-01-11', '备注', 'D1', 0) returning Recnum"),
                           {book.depart});
         },
         [&book](int key) {
             TFrmCarListEdit d;
             // The department is the one bound in the insert, so the vehicle is opened where it
             // was filed.
             d.setVehicle(book.depart, key);
             RecordCaseBook::clickSave(d, d.BtnSaveClose);
         }});

    money(
        QStringLiteral("加油记录"),
        {{}, {}, QStringLiteral("保存成功!"),
         [=, &book] {
             // Price times quantity gives the amount exactly: 7.1234 x 12.5 = 89.0425. With other
             // figures a product of more than four decimals would be rounded when recomputed.
             return book.insert(QStringLiteral(
                 "insert into CarFuzhuInfo (DanjuType, Danhao, CarCPH, DanDate, BeginDate, DepartID, JsMan, InputMan, "
                 "Notes, DanLianxiName, RanyouType, DanLianxiAdder, InfoCode, DanPrice, DanNumber, DanMoney) values "
                 "(4, 'JY-RT1', '闽A001', '2026-03-05', '2026-03-05', ?, 'D1', 'ADMIN', '备注', '中石化', 1, "
                 "'五四路', 'YD-1', 7.1234, 12.5, 89.0425) returning Recnum"),
                           {book.depart});
         },
         [](int key) {
             TFrmAddYouEdit d;
             d.openRecord(key, false);
             RecordCaseBook::clickSave(d, d.BtnSaveRecord);
         }});

    money(
        QStringLiteral("车辆清理"),
        {{QStringLiteral("CarFlag"), QStringLiteral("HFMan"), QStringLiteral("HFDate")},
         {},
         QStringLiteral("保存成功!"),
         [=, &book] {
             // The vehicle is stored as already disposed of, with ChuliFlag 1 and its disposal
             // columns filled, so the dialog has an entry to open. Of the three columns named in
             // the list above, CarFlag is stored as 0, while HFMan and HFDate are left out of the
             // insert.
             return book.insert(QStringLiteral(
                 "insert into CarListInfo (CarCPH, CarName, CarType, DepartID, CarFlag, ChuliFlag, ChuliDepartID, "
                 "ChuliMan, ChuliName, ChuliDate, ChuliMoneys, ChuliNote) values ('闽A003', '旧货车', 1, ?, 0, 1, ?, "
                 "'H1', '废品站', '2026-03-05', 88.8888, '报废') returning Recnum"),
                           {book.depart, book.depart});
         },
         [](int key) {
             TFrmCarCarClearEdit d;
             d.setVehicle(key);
             RecordCaseBook::clickSave(d, d.BtnSaveClose);
         }});

    // The helpers' rows are compared the way the service order's persons are: without 'recnum',
    // sorted by TruckMan, with t standing for the delivery's table.
    money(
        QStringLiteral("其他配送"),
        {{}, QStringLiteral(
             "(select jsonb_agg(to_jsonb(p) - 'recnum' order by p.TruckMan) from CarDelivery_Detail p "
             "where p.DelID = t.DelID)"),
         QStringLiteral("保存成功!"),
         [=, &book] {
             // TruckageFee is 33.3333, the same as the fee of the single helper stored below. A
             // second helper or another fee means changing this total too.
             const int key = book.insert(QStringLiteral(
                 "insert into CarDelivery (DelClassID, DelCode, DelDate, CarCPH, SongLaMan, UserName, UserTele, "
                 "UserAddress, GoodsInfo, InputMan, DelFlag, Notes, GoodsNumber, TangNum, AreFee, TruckageFee, "
                 "GongliNum, GuolvFee, OntherFee, OntherType) values (2, 'QP-RT1', '2026-03-05 10:20', '闽A001', 'D1', "
                 "'王经理', '13800000000', '会展中心', '展台', 'ADMIN', 0, '备注', 3.5, 2, 88.8888, 33.3333, 12.3456, "
                 "11.1111, 22.2222, 1) returning DelID"));
             // The helper's row needs the DelID returned by the first insert, so it can only
             // follow it.
             book.session.exec(QStringLiteral("insert into CarDelivery_Detail (DelID, TruckMan, TruckFee) values (?, 'P1', 33.3333)"),
                           {key});
             return key;
         },
         [](int key) {
             TFrmDeliveryOntherEdit d;
             d.setJob(key);
             RecordCaseBook::clickSave(d, d.BtnSaveClose);
         }});

    // Shared by the asset cases, with code, category, department and FixFlag bound in that order.
    // The figures fit together: 88888.8888 - 11111.1111 = 77777.7777, 100 / 60 months gives the
    // rate 1.67, and 1.67 percent of 88888.8888 is 1484.4444. The lambdas capture this string by
    // copy, so they can run after the function has returned.
    const QString asset = QStringLiteral(
        "insert into FixedListInfo (FixCode, FixClassID, FixName, FixModel, FixUnit, Canshu, Biaohao, Cangjia, "
        "Baocundifang, FixCome, AddType, ShiyongType, DepartID, Note, OutDate, BuyDate, InputDate, BaoyangDate, "
        "NextXunjianDate, ZheOldType, SumMoneys, YiZheMoneys, SyuMoneys, SumMonth, YiMonth, ZheLv, MonthDepMoneys, "
        "CanzhiMoney, CanzhiLV, WorkValue, YiWorkValue, WorkMonthValue, FixFlag, InputMan) values (?, ?, '雕刻机', "
        "'DK-1', '台', '三轴', 'GB-1', '精雕', '一号库', '国产', '购入', '在用', ?, '备注', '2024-01-02', '2024-01-10', "
        "'2024-01-11', '2026-06-01', '2026-07-01', '年限平均法', 88888.8888, 11111.1111, 77777.7777, 60, 10, 1.67, "
        "1484.4444, 5, 5, 1000.1234, 100.5678, 10.0001, ?, 'ADMIN') returning FixID");
    // Stored with FixFlag 0. The asset cases use the codes 'ZC-RT1' to 'ZC-RT4', one apiece, so
    // that a code leads to a single asset.
    money(QStringLiteral("资产档案"),
                   {{}, {}, QStringLiteral("保存成功!"),
                    [=, &book] { return book.insert(asset, {QStringLiteral("ZC-RT1"), book.assetClass, book.depart, 0}); },
                    [&book](int key) {
                        TFrmFixListEdit d;
                        // The category matches the one bound as FixClassID.
                        d.setAsset(book.assetClass, key);
                        RecordCaseBook::clickSave(d, d.BtnSaveClose);
                    }});
    // This is the one asset stored with FixFlag 2. ChangeMan and ChangeDate, listed by name, are
    // not among the columns the shared insert fills.
    money(QStringLiteral("资产变更"),
                   {{QStringLiteral("ChangeMan"), QStringLiteral("ChangeDate")},
                    {},
                    QStringLiteral("保存成功!"),
                    [=, &book] { return book.insert(asset, {QStringLiteral("ZC-RT2"), book.assetClass, book.depart, 2}); },
                    [](int key) {
                        TFrmFixedChange d;
                        d.setAsset(key);
                        RecordCaseBook::clickSave(d, d.BtnSaveClose);
                    }});
    money(QStringLiteral("资产减少"),
                   {{QStringLiteral("FixFlag"), QStringLiteral("HFMan"), QStringLiteral("HFDate")},
                    {},
                    QStringLiteral("保存成功!"),
                    [=, &book] {
                        const int key = book.insert(asset, {QStringLiteral("ZC-RT3"), book.assetClass, book.depart, 0});
                        // The shared insert has no disposal columns, so they are added by an
                        // update once the FixID is known.
                        book.session.exec(QStringLiteral("update FixedListInfo set ChuliFlag = 1, ChuliDepartID = ?, "
                                                     "ChuliMan = 'H1', ChuliName = '废品站', ChuliDate = '2026-03-05', "
                                                     "ChuliMoneys = 88.8888, ChuliNote = '报废' where FixID = ?"),
                                      {book.depart, key});
                        return key;
                    },
                    [](int) {
                        // The key is not used here. The dialog starts with no asset and finds it
                        // by its code, as a user would.
                        TFrmFixedClearEdit d;
                        d.setAsset(0);
                        d.show();
                        // Must be the code bound in the insert above. It is typed before the query
                        // handler runs, since the query is what brings the asset into the dialog.
                        d.EdtCarCPH->setText(QStringLiteral("ZC-RT3"));
                        d.BtnChaxunClick();
                        // Announced after the query and directly before the click, so the lookup
                        // is not taken for part of the save.
                        RecordCaseBook::aboutToSave();
                        d.BtnSaveClose->click();
                    }});

    money(
        QStringLiteral("设备维修保养"),
        {{}, {}, QStringLiteral("保存成功!"),
         [=, &book] {
             // The repair record points to an asset, so one is stored first and its FixID bound
             // below. The key returned is the record's, not the asset's.
             const int fixId = book.insert(asset, {QStringLiteral("ZC-RT4"), book.assetClass, book.depart, 0});
             // The four prices add up to the total: 11.1111 + 22.2222 + 33.3333 + 44.4444 =
             // 111.1110.
             return book.insert(QStringLiteral(
                 "insert into Fixed_FuzhuInfo (DanjuType, Danhao, FixID, DanDate, BeginDate, EndDate, NextDate, "
                 "DepartID, JsMan, InputMan, Notes, FixNote, DanLianxiName, DanLianxiAdder, DanLianxiTel, RanyouType, "
                 "DanPrice, DanPrice2, DanPrice3, DanPrice4, DanMoney) values (1, 'WX-RT1', ?, '2026-03-05', "
                 "'2026-03-05', '2026-03-06', '2026-06-05', ?, 'P6', 'ADMIN', '备注', '换轴承', '精雕维修', "
                 "'五四路', '0591-2', 1, 11.1111, 22.2222, 33.3333, 44.4444, 111.1110) returning Recnum"),
                           {fixId, book.depart});
         },
         [](int key) {
             // The dialog is built for repairs, and the record is stored with DanjuType 1; the two
             // belong together.
             TFrmFixedRecordEdit d(erRepair);
             d.openRecord(key, false);
             RecordCaseBook::clickSave(d, d.BtnSaveRecord);
         }});

    money(
        QStringLiteral("加班请假"),
        {{}, {}, QStringLiteral("保存成功!"),
         [=, &book] {
             // The hours agree with the times: 18:00 to 21:30 is 3.5. Changing one of the dates
             // means changing HourAmount as well.
             return book.insert(QStringLiteral(
                 "insert into WorkKaohe (Danhao, InoutType, DanDate, WorkTimeDuan, WorkDayType, C_code, DepartID, "
                 "BeginDate, EndDate, HourAmount, BuZhuMoneys, KouMoneys, Notes, InputMan) values ('JB-RT1', 0, "
                 "'2026-03-05', 1, 1, 'P6', ?, '2026-03-05 18:00', '2026-03-05 21:30', 3.5, 88.8888, 11.1111, "
                 "'赶工', 'ADMIN') returning Recnum"),
                           {book.depart});
         },
         [](int key) {
             TFrmWorkKaoheEdit d;
             d.openRecord(key, false);
             RecordCaseBook::clickSave(d, d.BtnSaveClose);
         }});

    money(
        QStringLiteral("资料登记"),
        {{}, {}, QStringLiteral("保存成功!"),
         [=, &book] {
             // The price 88.8888 is the amount in this row, and the folder bound first is the one
             // the dialog is later opened with.
             return book.insert(QStringLiteral(
                 "insert into WorkZlList (ClassID, ZlCode, ZlName, BuyStore, BuyDate, BuyPrice, DepartID, BgyMan, "
                 "CfAdder, ZlNote, InputMan, InputDate) values (?, 'ZL-RT1', '雕塑图册', '新华书店', '2026-03-05', "
                 "88.8888, ?, 'P6', '二号柜', '备注', 'ADMIN', '2026-03-05 10:20') returning ZlRecnum"),
                           {book.fileFolder, book.depart});
         },
         [&book](int key) {
             TFrmWorkZlListEdit d;
             // Folder and record are both passed, so fileFolder has to be the ClassID the row was
             // stored under.
             d.openRecord(book.fileFolder, key, nullptr, true);
             RecordCaseBook::clickSave(d, d.BtnSaveClose);
         }});

    // versioned by the columns their forms write (a booking elsewhere is no
    // change to them)
    book.cases[QStringLiteral("售后服务单")].changedByOther = QStringLiteral("Note");
    // Set after the calls above have added the families, under exactly the names used there. A
    // renamed family has to be renamed here too.
    book.cases[QStringLiteral("安装单")].changedByOther = QStringLiteral("Note");
    // The subcontract's insert fills WtNote and not Note, so its column differs from the other two
    // although the table is the same.
    book.cases[QStringLiteral("分包单")].changedByOther = QStringLiteral("WtNote");
}
