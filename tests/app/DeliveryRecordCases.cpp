// The delivery families beside the money ones: the vehicles' upkeep
// records of every other kind and the change of a job's result.

#include "core/DataModule.h"
#include "core/Messages.h"
#include "delivery/UntDeliveryJobs.h"
#include "delivery/VehicleRecordEdit.h"
#include "tests/app/RecordCases.h"

#include <QPushButton>

void AddDeliveryRecordCases(RecordCaseBook& book)
{
    // the maintenance and insurance types the dialogs require from their lists
    book.session.exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values (14, 1, '小修'), "
                                     "(15, 1, '交强险') on conflict do nothing"));

    // one row of CarFuzhuInfo per kind, every column a kind's dialog shows
    // filled as it writes it (a person column with a code, the fees' total
    // their sum, NextDate a date but for internal use's date-time)
    for (const VehicleRecordKind& kind : VehicleRecordKinds()) {
        if (kind.type == vrRefuel)  // a money family of its own
            continue;
        const TVehicleRecordType type = kind.type;
        RecordCase c{{}, {}, QStringLiteral("保存成功!"),
                     [=, &book] {
                         return book.insert(QStringLiteral(
                             "insert into CarFuzhuInfo (DanjuType, Danhao, CarCPH, DanDate, BeginDate, NextDate, "
                             "EndDate, DepartID, JsMan, InputMan, Notes, DanLianxiName, DanLianxiAdder, DanLianxiTel, "
                             "RanyouType, InfoCode, InfoAdder, JiashiYuan, DanjuName, DanjuName2, DanjuName3, "
                             "DanjuName4, DanjuName5, DanjuName6, DanNumber, DanNumber2, DanPrice, DanPrice2, DanPrice3, "
                             "DanPrice4, DanMoney) values (?, 'CL-RT' || ?, '闽A001', '2026-03-05', "
                             "'2026-03-05 08:30', case when ? = 0 then timestamp '2026-03-06 18:00' else '2026-03-06' end, '2026-03-07', ?, 'D1', 'ADMIN', '备注', '福州维修厂', "
                             "'五四路', '0591-3', 1, 'DH-1', '会展中心', case when ? = 0 then 'D1' else '钱七' end, "
                             "'送展品', '完好', '已处理', '交警队', '对方', case when ? = 5 then 'D1' else '人保' end, "
                             "1200.5, 1288.25, 11.1111, 22.2222, 33.3333, 44.4444, "
                             "case when ? in (0, 3) then 111.1110 else 88.8888 end) returning Recnum"),
                                            {int(type), int(type), int(type), book.depart, int(type), int(type), int(type)});
                     },
                     [type](int key) {
                         TFrmVehicleRecordEdit d(type);
                         d.openRecord(key, false);
                         RecordCaseBook::clickSave(d, d.BtnSaveRecord);
                     }};
        c.money = true;
        book.add(kind.caption, std::move(c));
    }

    // a delivered job's result changed (配送修改): the form's panel loads
    // the job and saves it through the workflow as the form's 保存 does
    // (its list needs a stock document to show the job)
    RecordCase change{
        {QStringLiteral("UpdateMan"), QStringLiteral("UpdateDate")},
        QStringLiteral("(select jsonb_agg(to_jsonb(p) - 'recnum' order by p.TruckMan) from CarDelivery_Detail p "
                       "where p.DelID = t.DelID)"),
        QStringLiteral("修改成功！"),
        [=, &book] {
            const int key = book.insert(QStringLiteral(
                "insert into CarDelivery (DelClassID, DelCode, DelDate, CarCPH, SongLaMan, UserName, UserTele, "
                "UserAddress, GoodsInfo, InputMan, DelFlag, ResultDate, ResultMan, Notes, GoodsNumber, TangNum, "
                "AreFee, TruckageFee, GongliNum, GuolvFee, OntherFee) values (0, 'PS-RT1', '2026-03-05 10:20', "
                "'闽A001', 'D1', '王经理', '13800000000', '会展中心', '展台', 'ADMIN', 1, '2026-03-05 14:30', "
                "'ADMIN', '备注', 3.5, 2, 88.8888, 33.3333, 12.3456, 11.1111, 22.2222) returning DelID"));
            book.session.exec(
                QStringLiteral("insert into CarDelivery_Detail (DelID, TruckMan, TruckFee) values (?, 'P1', 33.3333)"),
                {key});
            return key;
        },
        [](int key) {
            TFrmDeliveryUpdate f;
            f.ResultPanel->loadJob(key);
            f.ResultPanel->DoneClick();
            f.show();
            RecordCaseBook::aboutToSave();
            const StepOutcome out
                = DeliveryWorkflow(DM_data->db(), DM_data->LoginUserID).change(f.ResultPanel->job(), f.ResultPanel->input());
            ShowMessage(out.message, QStringLiteral("系统提示"), MsgIcon::Information);
        }};
    change.money = true;
    book.add(QStringLiteral("配送修改"), std::move(change));
}
