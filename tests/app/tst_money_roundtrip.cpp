// Every dialog that loads and saves an amount of the service, delivery,
// accounts, asset and personnel records: a record stored with amounts at
// four places, opened and saved untouched, is the same row afterwards to
// the last place (and its detail rows), but for the stamps the save is
// there to write; saved by another workstation after the dialog read it,
// the dialog's save is refused.

#include "accounts/Registrations.h"
#include "accounts/UntInvoiceInOutEdit.h"
#include "accounts/UntOtherMoneyEdit.h"
#include "assets/Registrations.h"
#include "assets/UntFixedChange.h"
#include "assets/UntFixedClear.h"
#include "assets/UntFixedList.h"
#include "assets/UntFixedRecords.h"
#include "delivery/Registrations.h"
#include "delivery/UntCarCarClear.h"
#include "delivery/UntCarList.h"
#include "delivery/UntDeliveryOnther.h"
#include "delivery/VehicleRecordEdit.h"
#include "personnel/Registrations.h"
#include "personnel/UntWorkKaoheEdit.h"
#include "personnel/UntWorkPapersList.h"
#include "service/Registrations.h"
#include "service/UntFixAnMain.h"
#include "service/UntFixMain.h"
#include "service/UntSerWaibao.h"
#include "core/RecordVersion.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// One dialog: its record, stored with amounts at four places, and how it
// is opened and saved untouched.
struct MoneyDialog
{
    QString table;
    QString key;            // the key column
    QStringList stamps;     // columns the save is there to write
    QString details;        // the detail rows: a jsonb expression over the row `t` (none: "")
    QString saved;          // the save's message
    std::function<int()> store;
    std::function<void(int)> saveUntouched;
};

} // namespace

class TestMoneyRoundTrip : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QStringList order;  // the dialogs in the order they are added
    QMap<QString, MoneyDialog> dialogs;
    int depart = 0;
    int assetClass = 0;
    int fileFolder = 0;

    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }

    // The row, with its detail rows, as the database holds it (jsonb text),
    // the stamps left out.
    QString snapshot(const MoneyDialog& d, int key)
    {
        QStringList stamps;
        for (const QString& stamp : d.stamps)
            stamps << stamp.toLower();
        return value(QStringLiteral("select (to_jsonb(t) - cast(? as text[]) || jsonb_build_object('(details)', %3))::text "
                                    "from %1 t where %2 = ?")
                         .arg(d.table, d.key, d.details.isEmpty() ? QStringLiteral("null") : d.details),
                     {QStringLiteral("{%1}").arg(stamps.join(QLatin1Char(','))), key})
            .toString();
    }

    // "column: before -> after" for each column the save changed, compared
    // by the server as the values they are.
    QString differences(const QString& before, const QString& after)
    {
        return value(QStringLiteral("select coalesce(string_agg(b.key || ': ' || b.value || ' -> ' || "
                                    "coalesce(a.value::text, '(none)'), '; ' order by b.key), '') "
                                    "from jsonb_each(cast(? as jsonb)) b left join jsonb_each(cast(? as jsonb)) a "
                                    "on a.key = b.key where a.value is distinct from b.value"),
                     {before, after})
            .toString();
    }

    // What happens between a dialog's read and its save (another
    // workstation's save of the same record).
    static inline std::function<void()> beforeSave;

    template <class Dialog>
    static void clickSave(Dialog& d, QPushButton* button)
    {
        d.show();
        if (beforeSave)
            beforeSave();
        button->click();
    }

    // Another workstation saves the record (its row gets a new version)
    // while a dialog shows it: an update of one of its own columns, on a
    // connection of its own.
    bool otherSaves(const QString& name, const MoneyDialog& d, int key)
    {
        // a family versioned by the columns its dialog writes: one of them
        // changed (the others: any column, even to its own value)
        if (const QString column = changedByOther.value(name); !column.isEmpty())
            return session->exec(QStringLiteral("update %1 set %2 = %2 || '他' where %3 = ?").arg(d.table, column, d.key),
                                 {key});
        const QString column = value(QStringLiteral("select column_name from information_schema.columns "
                                                    "where table_name = lower(?) and is_identity = 'NO' "
                                                    "and is_generated = 'NEVER' and column_name <> lower(?) "
                                                    "order by ordinal_position limit 1"),
                                     {d.table, d.key})
                                   .toString();
        QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
        QSqlQuery q(other);
        const bool saved = !column.isEmpty()
                           && q.exec(QStringLiteral("update %1 set %2 = %2 where %3 = %4").arg(d.table, column, d.key)
                                         .arg(key))
                           && q.numRowsAffected() == 1;
        q = QSqlQuery();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        return saved;
    }

    // The column another workstation changes, for the families whose
    // version is the columns their dialog writes.
    const QMap<QString, QString> changedByOther{{QStringLiteral("售后服务单"), QStringLiteral("Note")},
                                                {QStringLiteral("安装单"), QStringLiteral("Note")},
                                                {QStringLiteral("分包单"), QStringLiteral("WtNote")}};

    // The dialog's record, stored once for the tests that use it.
    QMap<QString, int> storedKeys;
    int storedRecord(const QString& name)
    {
        if (!storedKeys.contains(name))
            storedKeys.insert(name, dialogs[name].store());
        return storedKeys[name];
    }

    void add(const QString& name, MoneyDialog dialog)
    {
        order << name;
        dialogs.insert(name, std::move(dialog));
    }
    void addDialogs();

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        depart = value(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) values ('FW', '服务部', 4) "
                                      "returning DepartID"))
                     .toInt();
        QVERIFY(session->addOperator(QStringLiteral("C01"), QStringLiteral("出纳"), QStringLiteral("1"), depart, 4));
        QVERIFY(session->exec(QStringLiteral(
            "insert into DepartPeson (C_code, C_name, DepartID, UserClass) values ('P6', '张师傅', ?, 64), "
            "('D1', '钱七', ?, 1), ('P1', '李四', ?, 32), ('H1', '赵六', ?, 16), ('ADMIN', '管理员', ?, 0) "
            "on conflict do nothing"),
            {depart, depart, depart, depart, depart}));
        QVERIFY(session->exec(QStringLiteral(
            "insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system value "
            "values (2, 'GY1', '石雕厂', 0), (3, 'MD1', '鼓楼门店', 1)")));
        QVERIFY(session->exec(QStringLiteral(
            "insert into SBItemValue (ItemID, ValueOrder, SBValues) values (4, 1, '货车'), (5, 1, '白色'), "
            "(6, 1, '柴油'), (19, 1, '出售'), (32, 1, '展会运输'), (7, 1, '个人'), (37, 1, '电话'), "
            "(26, 1, '购入'), (27, 1, '国产'), (28, 1, '在用'), (29, 1, '日常保养')")));
        QVERIFY(session->exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, CarType, JsyMan, DepartID, CarFlag) "
                                             "values ('闽A001', '厢式货车', 1, 'D1', ?, 0)"),
                              {depart}));
        assetClass = value(QStringLiteral("insert into FixedClass (FixClassName) values ('设备') returning FixClassID")).toInt();
        fileFolder = value(QStringLiteral("insert into WorkZlClass (ClassName) values ('资料柜') returning ClassID")).toInt();
        QVERIFY(session->exec(QStringLiteral("update WorkZlClass set Paths = ',' || ClassID || ',' where ClassID = ?"),
                              {fileFolder}));
        // the departments just added in the operator's scope
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterServiceTargets();
        RegisterDeliveryTargets();
        RegisterAccountsTargets();
        RegisterAssetsTargets();
        RegisterPersonnelTargets();
        addDialogs();
    }
    void cleanupTestCase() { session.reset(); }

    // Every family of the table refuses the save of a record another
    // workstation saved since the dialog read it: the program's text,
    // nothing written.  A family whose save compares no version fails here.
    // (Before the untouched saves: a refused save leaves the record as
    // stored, for them.)
    void staleSaveRefused_data() { savedUntouched_data(); }
    void staleSaveRefused()
    {
        QFETCH(QString, dialog);
        const MoneyDialog& d = dialogs[dialog];
        const int key = storedRecord(dialog);
        QVERIFY(key > 0);
        MessageRecorder messages;
        bool othersSaved = false;
        QString theirs;
        beforeSave = [&] {
            othersSaved = otherSaves(dialog, d, key);
            theirs = snapshot(d, key);
        };
        d.saveUntouched(key);
        beforeSave = nullptr;
        QVERIFY(othersSaved);
        QVERIFY2(messages.texts().contains(RecordChangedText), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QVERIFY(!messages.texts().contains(d.saved));
        QCOMPARE(snapshot(d, key), theirs);
    }

    void savedUntouched_data()
    {
        QTest::addColumn<QString>("dialog");
        // the rows come from initTestCase, which runs first
        for (const QString& name : std::as_const(order))
            QTest::newRow(qPrintable(name)) << name;
    }
    void savedUntouched()
    {
        QFETCH(QString, dialog);
        QVERIFY(dialogs.contains(dialog));
        const MoneyDialog& d = dialogs[dialog];
        const int key = storedRecord(dialog);
        QVERIFY(key > 0);
        const QString before = snapshot(d, key);
        QVERIFY(!before.isEmpty());
        MessageRecorder messages;
        d.saveUntouched(key);
        QVERIFY2(messages.texts().contains(d.saved), qPrintable(messages.texts().join(QLatin1Char('|'))));
        const QString changed = differences(before, snapshot(d, key));
        QVERIFY2(changed.isEmpty(), qPrintable(changed));
    }
};

void TestMoneyRoundTrip::addDialogs()
{
    const auto insert = [this](const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); };

    add(QStringLiteral("发票"),
                   {QStringLiteral("FinInvoiceInOut"), QStringLiteral("Recnum"), {}, {}, QStringLiteral("保存成功!"),
                    [=, this] {
                        return insert(QStringLiteral(
                            "insert into FinInvoiceInOut (InvoiceCode, InvoiceDate, InvoiceType, InvoiceInout, Summary, "
                            "ClientID, YewuCode, UserName, SumMoneys, Notes, DepartID, InputMan) values ('RT-1', "
                            "'2026-03-05 10:20:30', 1, 0, '货款', 2, 'XS-1', '林晓', 88.8888, '备注', ?, 'C01') "
                            "returning Recnum"),
                                      {depart});
                    },
                    [](int key) {
                        TFrmInvoiceEdit d;
                        d.LoadInvoice(key);
                        clickSave(d, d.BtnSaveClose);
                    }});

    // the accounts' own documents, one kind each
    const QStringList qtskKinds{QStringLiteral("其他收入"), QStringLiteral("其他费用"), QStringLiteral("费用申请"),
                                QStringLiteral("费用报销")};
    for (int kind = 0; kind < 4; ++kind)
        add(qtskKinds[kind],
                       {QStringLiteral("qtsk"), QStringLiteral("SkRecnum"), {}, {}, QStringLiteral("保存成功!"),
                        [=, this] {
                            return insert(QStringLiteral(
                                "insert into qtsk (Skcode, InOutType, InOutDate, SKtite, SkNote, SKMoneys, Danjutype, "
                                "SKtype, DepartID, SellMan, ZDMan, Note, DikouMoneys, SjbxMoneys) values ('QT-' || ?, ?, "
                                "'2026-03-05', '差旅费', '三月出差', 100.1234, case when ? < 2 then 1 end, 1, ?, 'P6', "
                                "'C01', '备注', case when ? = 3 then 11.1111 end, case when ? = 3 then 89.0123 end) "
                                "returning SkRecnum"),
                                          {kind, kind, kind, depart, kind, kind});
                        },
                        [kind](int key) {
                            std::unique_ptr<TFrmOtherMoneyEdit> d;
                            switch (kind) {
                            case 0: d = std::make_unique<TFrmShouRuEdit>(); break;
                            case 1: d = std::make_unique<TFrmFeiyongEdit>(); break;
                            case 2: d = std::make_unique<TFrmFyShenqingEdit>(); break;
                            default: d = std::make_unique<TFrmFyBaoxiaoEdit>(); break;
                            }
                            d->openRecord(key, false);
                            clickSave(*d, d->BtnSaveRecord);
                        }});

    // the after-sales and the installation order: one form, what the
    // installation leaves out stored as it writes it
    for (const bool install : {false, true}) {
        add(
            install ? QStringLiteral("安装单") : QStringLiteral("售后服务单"),
            {QStringLiteral("FixRepInfo"), QStringLiteral("FixNum"), {}, QStringLiteral(
                 "(select jsonb_agg(to_jsonb(p) - 'fwnum' order by p.C_code) from FixRepInfo_Penson p "
                 "where p.FixNum = t.FixNum)"),
             QStringLiteral("保存成功！"),
             [=, this] {
                 const int key = insert(QStringLiteral(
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
                                        {int(install), install, depart, install, install, install, install});
                 session->exec(
                     QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) values (?, 'P6', 1.2345)"),
                     {key});
                 return key;
             },
             [install](int key) {
                 std::unique_ptr<TFrmServiceOrderForm> f;
                 if (install)
                     f = std::make_unique<TFrmFixAnInfo>();
                 else
                     f = std::make_unique<TFrmFixInfo>();
                 f->loadOrder(key);
                 f->show();
                 if (beforeSave)
                     beforeSave();
                 f->saveOrder();
             }});
    }

    add(QStringLiteral("分包单"),
                   {QStringLiteral("FixRepInfo"), QStringLiteral("FixNum"), {}, {}, QStringLiteral("保存成功！"),
                    [=, this] {
                        return insert(QStringLiteral(
                            "insert into FixRepInfo (FixCode, FixType, UserName, MobilePhone, DepartID, WtDate, WtMan, "
                            "WtDanwei, WtNote, WtMoneys, WtFkMoneys, WtQKMoney) values ('FW-RT3', 1, '林晓', "
                            "'13800000000', ?, '2026-03-05 10:20', 'C01', '石雕厂', '底座重做', 88.8888, 11.1111, "
                            "77.7777) returning FixNum"),
                                      {depart});
                    },
                    [](int key) {
                        TFrmSerWaibao f;
                        f.show();
                        f.loadOrder(key);
                        if (beforeSave)
                            beforeSave();
                        f.BtnSaveClick();
                    }});

    add(
        QStringLiteral("车辆档案"),
        {QStringLiteral("CarListInfo"), QStringLiteral("Recnum"), {}, {}, QStringLiteral("保存成功!"),
         [=, this] {
             return insert(QStringLiteral(
                 "insert into CarListInfo (CarCPH, CarName, CarType, CarYanse, RanyouType, DepartID, CarPailiang, "
                 "ZuoweiNumber, XingshiCode, YunyingCode, FadongCode, DipanCode, ChejiaCode, CarPmType, Lichen, "
                 "BaoxianCode, BaoxianGs, BuyPrice, BuyDate, InputDate, CarNotes, JsyMan, CarFlag) values ('闽A002', "
                 "'小货车', 1, '白色', 1, ?, '2.0', 3, 'XS-1', 'YY-1', 'FD-1', 'DP-1', 'CJ-1', '福田', 12000, 'BD-1', "
                 "'人保', 88888.8888, '2025-01-10', '2025-01-11', '备注', 'D1', 0) returning Recnum"),
                           {depart});
         },
         [this](int key) {
             TFrmCarListEdit d;
             d.setVehicle(depart, key);
             clickSave(d, d.BtnSaveClose);
         }});

    add(
        QStringLiteral("加油记录"),
        {QStringLiteral("CarFuzhuInfo"), QStringLiteral("Recnum"), {}, {}, QStringLiteral("保存成功!"),
         [=, this] {
             return insert(QStringLiteral(
                 "insert into CarFuzhuInfo (DanjuType, Danhao, CarCPH, DanDate, BeginDate, DepartID, JsMan, InputMan, "
                 "Notes, DanLianxiName, RanyouType, DanLianxiAdder, InfoCode, DanPrice, DanNumber, DanMoney) values "
                 "(4, 'JY-RT1', '闽A001', '2026-03-05', '2026-03-05', ?, 'D1', 'ADMIN', '备注', '中石化', 1, "
                 "'五四路', 'YD-1', 7.1234, 12.5, 89.0425) returning Recnum"),
                           {depart});
         },
         [](int key) {
             TFrmAddYouEdit d;
             d.openRecord(key, false);
             clickSave(d, d.BtnSaveRecord);
         }});

    add(
        QStringLiteral("车辆清理"),
        {QStringLiteral("CarListInfo"),
         QStringLiteral("Recnum"),
         {QStringLiteral("CarFlag"), QStringLiteral("HFMan"), QStringLiteral("HFDate")},
         {},
         QStringLiteral("保存成功!"),
         [=, this] {
             return insert(QStringLiteral(
                 "insert into CarListInfo (CarCPH, CarName, CarType, DepartID, CarFlag, ChuliFlag, ChuliDepartID, "
                 "ChuliMan, ChuliName, ChuliDate, ChuliMoneys, ChuliNote) values ('闽A003', '旧货车', 1, ?, 0, 1, ?, "
                 "'H1', '废品站', '2026-03-05', 88.8888, '报废') returning Recnum"),
                           {depart, depart});
         },
         [](int key) {
             TFrmCarCarClearEdit d;
             d.setVehicle(key);
             clickSave(d, d.BtnSaveClose);
         }});

    add(
        QStringLiteral("其他配送"),
        {QStringLiteral("CarDelivery"), QStringLiteral("DelID"), {}, QStringLiteral(
             "(select jsonb_agg(to_jsonb(p) - 'recnum' order by p.TruckMan) from CarDelivery_Detail p "
             "where p.DelID = t.DelID)"),
         QStringLiteral("保存成功!"),
         [=, this] {
             const int key = insert(QStringLiteral(
                 "insert into CarDelivery (DelClassID, DelCode, DelDate, CarCPH, SongLaMan, UserName, UserTele, "
                 "UserAddress, GoodsInfo, InputMan, DelFlag, Notes, GoodsNumber, TangNum, AreFee, TruckageFee, "
                 "GongliNum, GuolvFee, OntherFee, OntherType) values (2, 'QP-RT1', '2026-03-05 10:20', '闽A001', 'D1', "
                 "'王经理', '13800000000', '会展中心', '展台', 'ADMIN', 0, '备注', 3.5, 2, 88.8888, 33.3333, 12.3456, "
                 "11.1111, 22.2222, 1) returning DelID"));
             session->exec(QStringLiteral("insert into CarDelivery_Detail (DelID, TruckMan, TruckFee) values (?, 'P1', 33.3333)"),
                           {key});
             return key;
         },
         [](int key) {
             TFrmDeliveryOntherEdit d;
             d.setJob(key);
             clickSave(d, d.BtnSaveClose);
         }});

    const QString asset = QStringLiteral(
        "insert into FixedListInfo (FixCode, FixClassID, FixName, FixModel, FixUnit, Canshu, Biaohao, Cangjia, "
        "Baocundifang, FixCome, AddType, ShiyongType, DepartID, Note, OutDate, BuyDate, InputDate, BaoyangDate, "
        "NextXunjianDate, ZheOldType, SumMoneys, YiZheMoneys, SyuMoneys, SumMonth, YiMonth, ZheLv, MonthDepMoneys, "
        "CanzhiMoney, CanzhiLV, WorkValue, YiWorkValue, WorkMonthValue, FixFlag, InputMan) values (?, ?, '雕刻机', "
        "'DK-1', '台', '三轴', 'GB-1', '精雕', '一号库', '国产', '购入', '在用', ?, '备注', '2024-01-02', '2024-01-10', "
        "'2024-01-11', '2026-06-01', '2026-07-01', '年限平均法', 88888.8888, 11111.1111, 77777.7777, 60, 10, 1.67, "
        "1484.4444, 5, 5, 1000.1234, 100.5678, 10.0001, ?, 'ADMIN') returning FixID");
    add(QStringLiteral("资产档案"),
                   {QStringLiteral("FixedListInfo"), QStringLiteral("FixID"), {}, {}, QStringLiteral("保存成功!"),
                    [=, this] { return insert(asset, {QStringLiteral("ZC-RT1"), assetClass, depart, 0}); },
                    [this](int key) {
                        TFrmFixListEdit d;
                        d.setAsset(assetClass, key);
                        clickSave(d, d.BtnSaveClose);
                    }});
    add(QStringLiteral("资产变更"),
                   {QStringLiteral("FixedListInfo"),
                    QStringLiteral("FixID"),
                    {QStringLiteral("ChangeMan"), QStringLiteral("ChangeDate")},
                    {},
                    QStringLiteral("保存成功!"),
                    [=, this] { return insert(asset, {QStringLiteral("ZC-RT2"), assetClass, depart, 2}); },
                    [](int key) {
                        TFrmFixedChange d;
                        d.setAsset(key);
                        clickSave(d, d.BtnSaveClose);
                    }});
    add(QStringLiteral("资产减少"),
                   {QStringLiteral("FixedListInfo"),
                    QStringLiteral("FixID"),
                    {QStringLiteral("FixFlag"), QStringLiteral("HFMan"), QStringLiteral("HFDate")},
                    {},
                    QStringLiteral("保存成功!"),
                    [=, this] {
                        const int key = insert(asset, {QStringLiteral("ZC-RT3"), assetClass, depart, 0});
                        session->exec(QStringLiteral("update FixedListInfo set ChuliFlag = 1, ChuliDepartID = ?, "
                                                     "ChuliMan = 'H1', ChuliName = '废品站', ChuliDate = '2026-03-05', "
                                                     "ChuliMoneys = 88.8888, ChuliNote = '报废' where FixID = ?"),
                                      {depart, key});
                        return key;
                    },
                    [](int) {
                        TFrmFixedClearEdit d;
                        d.setAsset(0);
                        d.show();
                        d.EdtCarCPH->setText(QStringLiteral("ZC-RT3"));
                        d.BtnChaxunClick();
                        if (beforeSave)
                            beforeSave();
                        d.BtnSaveClose->click();
                    }});

    add(
        QStringLiteral("设备维修保养"),
        {QStringLiteral("Fixed_FuzhuInfo"), QStringLiteral("Recnum"), {}, {}, QStringLiteral("保存成功!"),
         [=, this] {
             const int fixId = insert(asset, {QStringLiteral("ZC-RT4"), assetClass, depart, 0});
             return insert(QStringLiteral(
                 "insert into Fixed_FuzhuInfo (DanjuType, Danhao, FixID, DanDate, BeginDate, EndDate, NextDate, "
                 "DepartID, JsMan, InputMan, Notes, FixNote, DanLianxiName, DanLianxiAdder, DanLianxiTel, RanyouType, "
                 "DanPrice, DanPrice2, DanPrice3, DanPrice4, DanMoney) values (1, 'WX-RT1', ?, '2026-03-05', "
                 "'2026-03-05', '2026-03-06', '2026-06-05', ?, 'P6', 'ADMIN', '备注', '换轴承', '精雕维修', "
                 "'五四路', '0591-2', 1, 11.1111, 22.2222, 33.3333, 44.4444, 111.1110) returning Recnum"),
                           {fixId, depart});
         },
         [](int key) {
             TFrmFixedRecordEdit d(erRepair);
             d.openRecord(key, false);
             clickSave(d, d.BtnSaveRecord);
         }});

    add(
        QStringLiteral("加班请假"),
        {QStringLiteral("WorkKaohe"), QStringLiteral("Recnum"), {}, {}, QStringLiteral("保存成功!"),
         [=, this] {
             return insert(QStringLiteral(
                 "insert into WorkKaohe (Danhao, InoutType, DanDate, WorkTimeDuan, WorkDayType, C_code, DepartID, "
                 "BeginDate, EndDate, HourAmount, BuZhuMoneys, KouMoneys, Notes, InputMan) values ('JB-RT1', 0, "
                 "'2026-03-05', 1, 1, 'P6', ?, '2026-03-05 18:00', '2026-03-05 21:30', 3.5, 88.8888, 11.1111, "
                 "'赶工', 'ADMIN') returning Recnum"),
                           {depart});
         },
         [](int key) {
             TFrmWorkKaoheEdit d;
             d.openRecord(key, false);
             clickSave(d, d.BtnSaveClose);
         }});

    add(
        QStringLiteral("资料登记"),
        {QStringLiteral("WorkZlList"), QStringLiteral("ZlRecnum"), {}, {}, QStringLiteral("保存成功!"),
         [=, this] {
             return insert(QStringLiteral(
                 "insert into WorkZlList (ClassID, ZlCode, ZlName, BuyStore, BuyDate, BuyPrice, DepartID, BgyMan, "
                 "CfAdder, ZlNote, InputMan, InputDate) values (?, 'ZL-RT1', '雕塑图册', '新华书店', '2026-03-05', "
                 "88.8888, ?, 'P6', '二号柜', '备注', 'ADMIN', '2026-03-05 10:20') returning ZlRecnum"),
                           {fileFolder, depart});
         },
         [this](int key) {
             TFrmWorkZlListEdit d;
             d.openRecord(fileFolder, key, nullptr, true);
             clickSave(d, d.BtnSaveClose);
         }});
}

VELMORA_TEST_MAIN(TestMoneyRoundTrip)
#include "tst_money_roundtrip.moc"
