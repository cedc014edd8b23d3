// Installation approval, dispatch, cancellation and appointments against
// the real database: what the dispatch requires (department, installers),
// the orders and staff it writes, the stock test, the approval modes,
// printing after the dispatch, concurrent dispatchers and a failing document
// among others; what a cancellation removes and keeps, and one racing a
// completion; the appointments' due window; the forms driven headless, with
// their filter captions and column order.  An order made by hand naming a
// dispatched document, of the same store or another, is never staffed,
// stamped, blocked on or deleted by that dispatch; an order with a payment
// (the customer's or its subcontractor's) is deleted neither by a
// cancellation nor by a delete; an older company's stored dispatches are
// marked on upgrade; a cancellation leaves every open order no dispatch
// marked as it was and names it in its success words.

#include "core/Dashboard.h"
#include "core/FollowOn.h"
#include "sales/SalesKinds.h"
#include "sales/SalesPrivilegedEdit.h"
#include "service/InstallationWorkflow.h"
#include "service/Registrations.h"
#include "service/ServiceOrderService.h"
#include "service/ServiceSheetPrint.h"
#include "service/Subcontracting.h"
#include "service/UntShoukuanFix.h"
#include "service/UntFixDataCheck.h"
#include "service/UntFixDataFenpai.h"
#include "service/UntFixDataQuxiao.h"
#include "service/UntFixDataYuyue.h"
#include "service/UntServicePickers.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/OlderDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/VoucherDriver.h"
#include "tests/support/Workstations.h"
#include "widgets/DataGrid.h"
#include "widgets/Openers.h"
#include "warehouse/StockDocument.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

using Lines = QList<QPair<int, int>>;  // goods and quantity

class TestInstallation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;
    QString shippedOrderMode;  // parameter 51 as the new company holds it

    QSqlDatabase db() { return session->dm().db(); }
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

    // A printed sales issue (or return) asking for installation, with its
    // lines; returns its key.
    int add(const QString& number, const Lines& lines = {{1, 1}}, int kind = 16, const QString& extraSets = {})
    {
        const int key = session
                            ->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                                   "ClientID, InOutDate, ZDMan, YewuFlag, UserName, UserTele, UserAddress, "
                                                   "PrintMan, PrintDate, FixOrderDate) values (?, ?, ?, 1, 1, "
                                                   "localtimestamp, 'ADMIN', 2, '林晓', '13800000000', '鼓楼区五四路88号', "
                                                   "'ADMIN', localtimestamp, timestamp '2026-12-20 09:00') "
                                                   "returning InOutRecnum"),
                                    {number, kind, kind == 16 ? 3 : 2})
                            .toInt();
        for (const auto& [goods, amount] : lines)
            if (!exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) values (?, ?, ?)"),
                      {key, goods, amount}))
                return 0;
        if (!extraSets.isEmpty() && !exec(QStringLiteral("update StoreGoodsInOut set ") + extraSets
                                          + QStringLiteral(" where InOutRecnum = ?"),
                                          {key}))
            return 0;
        return key;
    }

    // Approved stock of goods 3 in store 1.
    bool stock(int amount)
    {
        const int key = session->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID) "
                                                      "values ('RK', 3, 0, 1) returning InOutRecnum")).toInt();
        return exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) values (?, 3, ?)"),
                    {key, amount})
               && exec(QStringLiteral("update StoreGoodsInOut set InOutFlags = 4 where InOutRecnum = ?"), {key});
    }

    bool setOrderMode(int mode)
    {
        return exec(QStringLiteral("insert into Sysbase (SysID, ValueInt) values (51, ?) "
                                   "on conflict (SysID) do update set ValueInt = excluded.ValueInt"),
                    {mode});
    }

    InstallationRules rules(int approval = 0, int target = 3, int needsChecked = 0)
    {
        InstallationRules r;
        r.approval = approval;
        r.target = target;
        r.needsChecked = needsChecked;
        return r;
    }

    InstallStepResult dispatch(const QList<InstallDocumentRef>& docs, int depart, const QStringList& installers,
                               const InstallationRules& r)
    {
        return InstallationWorkflow(db(), QStringLiteral("ADMIN"), QStringLiteral("T1"), r).dispatch(docs, depart, installers);
    }

    int orders(const QString& number)
    {
        return count(QStringLiteral("select count(*) from FixRepInfo where FixType = 0 and DanjuCode = ?"), {number});
    }

    bool dispatched(const QString& number)
    {
        return count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = ? and YewuFlag & 128 = 128"),
                     {number}) == 1;
    }

    // A printed document dispatched to department 41 and installers AZ1
    // and AZ2 (one order per line with parameter 51 = 1).
    bool addDispatched(const QString& number, const Lines& lines = {{1, 1}}, const QString& extraSets = {})
    {
        const int key = add(number, lines, 16, extraSets);
        return key && dispatch({{number, 16, key}}, 41, {QStringLiteral("AZ1"), QStringLiteral("AZ2")}, rules(0, 2)).allDone();
    }

    InstallStepResult cancel(QSqlDatabase c, const QStringList& numbers)
    {
        QList<InstallDocumentRef> docs;
        for (const QString& n : numbers)
            docs << InstallDocumentRef{n, 16, 0};
        return InstallationWorkflow(c, QStringLiteral("ADMIN"), QStringLiteral("T1"), rules()).cancel(docs);
    }

    // An installation order a clerk saves by hand through the order form,
    // naming the document as its 销售单号, with a staff member, a service
    // follow-up and a picture; its key.
    int handMadeOrder(const QString& number, int depart, const QString& clerk, bool completed)
    {
        ServiceOrder o;
        o.setValue(QStringLiteral("FixType"), 0);
        o.setValue(QStringLiteral("ServiceType"), 1);
        o.setValue(QStringLiteral("UserName"), QStringLiteral("林晓"));
        o.setValue(QStringLiteral("MobilePhone"), QStringLiteral("13800000000"));
        o.setValue(QStringLiteral("SPModel"), QStringLiteral("A1"));
        o.setValue(QStringLiteral("SPnumber"), 1);
        o.setValue(QStringLiteral("GoodCode"), QStringLiteral("G1"));
        o.setValue(QStringLiteral("DanjuCode"), number);
        o.setValue(QStringLiteral("DepartID"), depart);
        o.setValue(QStringLiteral("ZDMan"), clerk);
        if (completed)
            o.setValue(QStringLiteral("WangongDate"), QDateTime(QDate(2026, 12, 10), QTime(16, 0)));
        o.staff = {{QStringLiteral("AZ3"), QStringLiteral("丙"), QStringLiteral("1"), 0}};
        const StepOutcome out =
            ServiceOrderService(db(), clerk, QStringLiteral("PC2")).save(o, ServiceOrderVariant::Installation, ServiceOrder());
        if (!out.done()) {
            qWarning("%s", qPrintable(out.message));
            return 0;
        }
        const bool bound = exec(QStringLiteral("insert into CustomInfo_Hf (HuifangFlag, ZhuRecNum) values (2, ?)"), {o.fixNum})
                           && exec(QStringLiteral("insert into ImgDataInfo (FixNum, Flag) values (?, 6)"), {o.fixNum});
        return bound ? o.fixNum : 0;
    }

    // An order as stored, with its staff, service follow-ups and pictures.
    QString orderRows(int fixNum)
    {
        return session->text(
            QStringLiteral("select concat_ws('|', (select row_to_json(f)::text from FixRepInfo f where f.FixNum = ?), "
                           "(select json_agg(p order by p.FwNum)::text from FixRepInfo_Penson p where p.FixNum = ?), "
                           "(select count(*) from CustomInfo_Hf where HuifangFlag = 2 and ZhuRecNum = ?), "
                           "(select count(*) from ImgDataInfo where Flag = 6 and FixNum = ?))"),
            {fixNum, fixNum, fixNum, fixNum});
    }

    // The success words of a document cancelled beside open orders no
    // dispatch made, which stay.
    QString ordersLeftWords(const QString& number, const QList<int>& fixNums)
    {
        QStringList codes;
        for (int n : fixNums)
            codes << session->text(QStringLiteral("select btrim(FixCode) from FixRepInfo where FixNum = ?"), {n});
        return QStringLiteral("单据号：%1已取消；安装单%2不是派工生成，已保留，如属此次派工请自行删除")
            .arg(number, codes.join(QStringLiteral("、")));
    }

    // A document with its orders (and their staff) and every receipt of
    // them, as stored.
    QString documentRows(const QString& number)
    {
        return session->text(
            QStringLiteral("select concat_ws('|', (select row_to_json(a)::text from StoreGoodsInOut a "
                           "where a.InOutNo = ?), (select json_agg(f order by f.FixNum)::text from FixRepInfo f "
                           "where f.DanjuCode = ?), (select json_agg(p order by p.FixNum, p.FwNum)::text "
                           "from FixRepInfo_Penson p join FixRepInfo f on f.FixNum = p.FixNum where f.DanjuCode = ?), "
                           "(select json_agg(j order by j.SyRecnum)::text from FinSyInfo j "
                           "join FixRepInfo f on f.FixNum = j.FixNum where f.DanjuCode = ?))"),
            {number, number, number, number});
    }

    // A voucher in cash of `total` on the order as its dialog gathers it: a
    // 服务收款 from the customer or a 分包付款 to the subcontractor 石雕厂.
    MoneyVoucherInput serviceVoucher(int fixNum, const QString& total, bool subcontract = false)
    {
        MoneyVoucherInput in;
        in.payment = subcontract;
        in.kind = subcontract ? stSubcontractPayment : stServiceReceipt;
        in.sourceId = fixNum;
        in.sourceCode = session->text(QStringLiteral("select FixCode from FixRepInfo where FixNum = ?"), {fixNum});
        in.userName = subcontract ? QStringLiteral("石雕厂") : QStringLiteral("林晓");
        in.departId = 41;
        in.dateText = QStringLiteral("2026-12-12 10:30");
        in.comeNote = subcontract ? QStringLiteral("分包付款") : QStringLiteral("服务收款");
        in.totalText = total;
        in.accounts[0] = {cashAccount, total};
        return in;
    }
    // A 服务收款 written as its dialog writes it (on `c`, inside a
    // transaction the caller holds when `inOpen`).
    MoneyVoucherResult receipt(QSqlDatabase c, int fixNum, const QString& total, bool inOpen = false)
    {
        const MoneyVoucherInput in = serviceVoucher(fixNum, total);
        return inOpen ? TFrmShoukuanFix::write(c, in) : WriteVoucherInTransaction(c, in, &TFrmShoukuanFix::write);
    }
    int cashAccount = 0;

    // The cancellation of `numbers` at a workstation of its own while
    // another one (`holder`) holds in an open transaction what `hold` wrote:
    // the cancellation waits for its locks, the holder commits, and the
    // cancellation goes on.  A step of the staging that fails is the result's
    // refusal.
    InstallStepResult cancelBehind(const QString& holder, const std::function<bool(QSqlDatabase)>& hold,
                                   const QStringList& numbers)
    {
        InstallStepResult result;
        {
            QSqlDatabase other = session->database().openConnection(holder);
            if (!other.transaction() || !hold(other)) {
                result.refusal = QStringLiteral("the holder wrote nothing");
            } else {
                QThread* canceller = QThread::create([&] {
                    {
                        QSqlDatabase c = session->database().openConnection(QStringLiteral("canceller"));
                        result = cancel(c, numbers);
                        c.close();
                    }
                    QSqlDatabase::removeDatabase(QStringLiteral("canceller"));
                });
                canceller->start();
                const bool waited = QTest::qWaitFor(
                    [&] {
                        return count(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type = "
                                                    "'Lock' and datname = current_database()"))
                               > 0;
                    },
                    Wide);
                const bool committed = other.commit();
                const bool ended = canceller->wait(60000);
                delete canceller;
                if (!waited || !committed || !ended)
                    result.refusal = QStringLiteral("the cancellation did not wait for the holder");
            }
            other.close();
        }
        QSqlDatabase::removeDatabase(holder);
        return result;
    }

    template <class Form>
    static std::unique_ptr<Form> open(const QString& numbers)
    {
        return FormDriver::showQueried<Form>(QStringLiteral("InOutNo"), numbers);
    }

    // The numbers listed, sorted.
    static QStringList listed(const TFrmDocumentWorkList* form)
    {
        QStringList numbers = FormDriver::columnTexts(form->DBGrid1, QStringLiteral("InOutNo"));
        numbers.sort();
        return numbers;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)")));
        QVERIFY(exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) values (1, 'K1', '东街店', 1)")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, GoodsFlag) values "
                                    "(1, 'G1', '铜像', 'A1', 0), (2, 'G2', '石雕', 'B2', 0), (3, 'G3', '木雕', 'C3', 0)")));
        // a statue without a model and an auxiliary material
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, SPType) values "
                                    "(4, 'G4', '汉白玉观音', '  ', 1), (5, 'G5', '云石胶', null, 0)")));
        shippedOrderMode = session->text(QStringLiteral("select Name || '|' || ValueInt || '|' || Note from Sysbase "
                                                        "where SysID = 51"));
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, DepartFlag) values "
                                    "(41, 'S1', '安装一部', 4), (42, 'S2', '安装二部', 4), (43, 'X1', '销售部', 0)")));
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass) values "
                                    "('AZ1', '甲', 41, 128), ('AZ2', '乙', 41, 128), ('AZ3', '丙', 42, 128), "
                                    "('XS1', '丁', 43, 1)")));
        QVERIFY(exec(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)")));
        cashAccount = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        // the sales issue's kind takes its goods out of stock (the stock test)
        RegisterSalesKinds();
        RegisterShellTargets();
        RegisterServiceTargets();
    }

    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        for (int id : {48, 49, 50, 52})
            session->dm().SysParams[id] = 0;
        session->dm().SysParams[49] = 3;
        QVERIFY(setOrderMode(0));
    }

    void cleanupTestCase() { session.reset(); }

    // Parameter 49: what a dispatch needs; a refusal writes nothing, and
    // with neither chosen only the orders are made.
    void dispatchTarget_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("depart");
        QTest::addColumn<QStringList>("installers");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("0 without department") << 0 << -1 << QStringList{QStringLiteral("AZ1")}
                                              << QStringLiteral("请选择分派部门后操作！");
        QTest::newRow("1 without installer") << 1 << 41 << QStringList{} << QStringLiteral("请选择分派人员后操作！");
        QTest::newRow("2 without installer") << 2 << 41 << QStringList{} << QStringLiteral("请选择分派人员后操作！");
        QTest::newRow("3 with neither") << 3 << -1 << QStringList{} << QString();
    }
    void dispatchTarget()
    {
        QFETCH(int, target);
        QFETCH(int, depart);
        QFETCH(QStringList, installers);
        QFETCH(QString, refusal);
        const QString number = QStringLiteral("DT-%1").arg(target);
        const int key = add(number);
        QVERIFY(key);
        const InstallStepResult r = dispatch({{number, 16, key}}, depart, installers, rules(0, target));
        QCOMPARE(r.refusal, refusal);
        QCOMPARE(dispatched(number), refusal.isEmpty());
        QCOMPARE(orders(number), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = ? and FenpDepID is null "
                                      "and FenpFixMan is null"),
                       {number}),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo f join FixRepInfo_Penson p on p.FixNum = f.FixNum "
                                      "where f.DanjuCode = ?"),
                       {number}),
                 0);
        if (refusal.isEmpty())
            QCOMPARE(r.done, QStringList{number});
    }

    // A department without installers: the department stamped, the order
    // made from the document and its line, without staff and undispatched.
    void departmentWithoutInstallers()
    {
        const int key = add(QStringLiteral("DW-1"), {{2, 3}});
        const InstallStepResult r = dispatch({{QStringLiteral("DW-1"), 16, key}}, 41, {}, rules(0, 0));
        QVERIFY(r.allDone());
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'DW-1' and FenpDepID = 41 "
                                      "and FenpDepMan = 'ADMIN' and FenpDepDate is not null and FenpFixMan is null "
                                      "and FenpFixDate is null and YewuFlag = 130")),
                 1);
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select FixType, ServiceType, UserName, MobilePhone, UserAddress, DepartID, SPModel, "
                                      "SPnumber, GoodCode, BuyStore, QixianDate, InitGuzhang, PaidanDate, PaidanMan, "
                                      "FixCode, ZDMan from FixRepInfo where DanjuCode = 'DW-1'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toString(), QStringLiteral("林晓"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("13800000000"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("鼓楼区五四路88号"));
        QCOMPARE(q.value(5).toInt(), 41);
        QCOMPARE(q.value(6).toString(), QStringLiteral("B2"));
        QCOMPARE(q.value(7).toInt(), 3);
        QCOMPARE(q.value(8).toString(), QStringLiteral("G2"));
        QCOMPARE(q.value(9).toString(), QStringLiteral("东街店"));
        QCOMPARE(q.value(10).toDateTime(), QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        QCOMPARE(q.value(11).toString(), QStringLiteral("安装"));
        QVERIFY(q.value(12).isNull());
        QVERIFY(q.value(13).isNull());
        QVERIFY(q.value(14).toString().startsWith(QStringLiteral("FW")));
        QCOMPARE(q.value(15).toString(), QStringLiteral("ADMIN"));
        QVERIFY(!q.next());
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '安装派工' "
                                      "and c_remarks = '安装派工单号：DW-1'")),
                 1);
    }

    // Every order of a document takes the type of the member the document
    // names; a member without a type, or no member, leaves it empty.
    void ordersTakeCustomerType_data()
    {
        QTest::addColumn<QString>("member");  // "typed", "untyped" or none
        QTest::addColumn<QString>("type");
        QTest::newRow("member with a type") << "typed" << "金卡客户";
        QTest::newRow("member without a type") << "untyped" << "";
        QTest::newRow("no member") << "" << "";
    }
    void ordersTakeCustomerType()
    {
        QFETCH(QString, member);
        QFETCH(QString, type);
        QVERIFY(exec(QStringLiteral("insert into CustomInfo_Type (TypeName, TypeFlag) values ('金卡客户', 0) "
                                    "on conflict do nothing")));
        const QString customer = session->text(
            QStringLiteral("insert into CustomInfo (CustomCode, CustomName, CustomType) values (?, '林晓', "
                           "case when ? then (select CustomType from CustomInfo_Type where TypeName = '金卡客户' "
                           "and TypeFlag = 0) end) returning CustomID::text"),
            {QStringLiteral("HY-%1").arg(QTest::currentDataTag()), member == QLatin1String("typed")});
        QVERIFY(!customer.isEmpty());
        QVERIFY(setOrderMode(1));
        const QString number = QStringLiteral("CT-%1").arg(QTest::currentDataTag());
        const int key = add(number, {{1, 1}, {2, 2}}, 16,
                            member.isEmpty() ? QString() : QStringLiteral("CustomID = %1").arg(customer.toInt()));
        QVERIFY(key);
        QVERIFY(dispatch({{number, 16, key}}, 41, {}, rules(0, 0)).allDone());
        QCOMPARE(session->text(QStringLiteral("select string_agg(coalesce(UserType, '-'), ',' order by FixNum) "
                                              "from FixRepInfo where DanjuCode = ?"),
                               {number}),
                 type.isEmpty() ? QStringLiteral("-,-") : type + QLatin1Char(',') + type);
    }

    // A new company holds parameter 51, and by it one dispatch of a
    // two-statue sale makes an order for each statue (the auxiliary
    // material needs none), each with its model or, without one, the
    // statue's name; the one-order mode makes one as before, and a company
    // without the row has the default.  The document is dispatched whole.
    void ordersPerLineByDefault_data()
    {
        QTest::addColumn<QString>("mode");  // "shipped", "one order" or "no row"
        QTest::addColumn<QString>("models");
        QTest::newRow("shipped") << "shipped" << "A1:1 汉白玉观音:2";
        QTest::newRow("one order") << "one order" << "A1:1";
        QTest::newRow("no row") << "no row" << "A1:1 汉白玉观音:2";
    }
    void ordersPerLineByDefault()
    {
        QFETCH(QString, mode);
        QFETCH(QString, models);
        QCOMPARE(shippedOrderMode, QStringLiteral("生成安装单模式|1|0:每张单据一张安装单 1:每个需安装商品一张安装单"));
        QVERIFY(mode == QLatin1String("no row") ? exec(QStringLiteral("delete from Sysbase where SysID = 51"))
                                                 : setOrderMode(mode == QLatin1String("shipped") ? 1 : 0));
        const QString number = QStringLiteral("PL-%1").arg(QTest::currentDataTag());
        const int key = add(number, {{1, 1}, {5, 3}, {4, 2}});
        QVERIFY(key);
        QVERIFY(dispatch({{number, 16, key}}, 41, {}, rules(0, 0)).allDone());
        QCOMPARE(session->text(QStringLiteral("select string_agg(SPModel || ':' || SPnumber, ' ' order by FixNum) "
                                              "from FixRepInfo where FixType = 0 and DanjuCode = ?"),
                               {number}),
                 models);
        QVERIFY(dispatched(number));
        QVERIFY(setOrderMode(0));
    }

    // A sale of auxiliary material alone still gets its one order.
    void auxiliaryOnlyGetsOneOrder()
    {
        QVERIFY(setOrderMode(1));
        const int key = add(QStringLiteral("PL-AUX"), {{5, 4}, {5, 1}});
        QVERIFY(dispatch({{QStringLiteral("PL-AUX"), 16, key}}, 41, {}, rules(0, 0)).allDone());
        QCOMPARE(session->text(QStringLiteral("select string_agg(SPModel || ':' || SPnumber, ' ') from FixRepInfo "
                                              "where DanjuCode = 'PL-AUX'")),
                 QStringLiteral("云石胶:4"));
    }

    // Parameter 51: one order per line or one per document; two installers
    // each on every order, in the order chosen, and the orders stamped.
    void ordersAndStaff_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expectedOrders");
        QTest::newRow("per line") << 1 << 2;
        QTest::newRow("per document") << 0 << 1;
    }
    void ordersAndStaff()
    {
        QFETCH(int, mode);
        QFETCH(int, expectedOrders);
        QVERIFY(setOrderMode(mode));
        const QString number = QStringLiteral("OS-%1").arg(mode);
        const int key = add(number, {{1, 1}, {2, 2}});
        const InstallStepResult r = dispatch({{number, 16, key}}, 41, {QStringLiteral("AZ2"), QStringLiteral("AZ1")},
                                             rules(0, 2));
        QVERIFY(r.allDone());
        QCOMPARE(orders(number), expectedOrders);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where DanjuCode = ? and PaidanMan = 'ADMIN' "
                                      "and PaidanDate is not null"),
                       {number}),
                 expectedOrders);
        QCOMPARE(session->text(QStringLiteral("select string_agg(f.SPModel || ':' || p.C_code, ' ' order by p.FwNum) "
                                              "from FixRepInfo f join FixRepInfo_Penson p on p.FixNum = f.FixNum "
                                              "where f.DanjuCode = ?"),
                               {number}),
                 mode == 1 ? QStringLiteral("A1:AZ2 B2:AZ2 A1:AZ1 B2:AZ1") : QStringLiteral("A1:AZ2 A1:AZ1"));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = ? and FenpFixMan = 'ADMIN' "
                                      "and FenpFixDate is not null and FenpDepID = 41"),
                       {number}),
                 1);
        // the procedure never makes a second set for a dispatched document
        QSqlQuery q(db());
        QVERIFY(!q.exec(QStringLiteral("select P_FixRepInfoSave_Fenpai('%1', 'T1', 'ADMIN')").arg(number)));
        QCOMPARE(orders(number), expectedOrders);
    }

    // Parameter 50 = 2: a shortage among the marked documents stops the
    // dispatch before anything is written, naming its document; a return is
    // never tested.  Two documents that each fit the stock but not together:
    // the first is dispatched, the second is named as short and stays; once
    // the first is approved its quantity has left the balance instead.
    void stockTest()
    {
        QVERIFY(stock(8));
        const int a = add(QStringLiteral("ST-1"), {{3, 5}});
        const int b = add(QStringLiteral("ST-2"), {{3, 5}});
        const int big = add(QStringLiteral("ST-3"), {{3, 9}});
        const int back = add(QStringLiteral("ST-4"), {{3, 50}}, 17);
        const InstallationRules r = rules(0, 3, 2);

        InstallStepResult result = dispatch({{QStringLiteral("ST-4"), 17, back}, {QStringLiteral("ST-1"), 16, a},
                                             {QStringLiteral("ST-3"), 16, big}},
                                            -1, {}, r);
        QCOMPARE(result.refusal, QStringLiteral("单号：ST-3可派剩余库存不足商品（木雕C3），不能派单！"));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo like 'ST-%' "
                                      "and YewuFlag & 128 = 128")),
                 0);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where DanjuCode like 'ST-%'")), 0);

        result = dispatch({{QStringLiteral("ST-4"), 17, back}, {QStringLiteral("ST-1"), 16, a},
                           {QStringLiteral("ST-2"), 16, b}},
                          -1, {}, r);
        QCOMPARE(result.done, (QStringList{QStringLiteral("ST-4"), QStringLiteral("ST-1")}));
        QCOMPARE(result.shortages, QStringList{QStringLiteral("单号：ST-2可派剩余库存不足商品（木雕C3），不能派单！")});
        QVERIFY(!dispatched(QStringLiteral("ST-2")));
        QCOMPARE(orders(QStringLiteral("ST-2")), 0);
        QVERIFY(InstallationWorkflow::dispatchMessage(result).contains(QStringLiteral("ST-2")));
        QCOMPARE(session->value(QStringLiteral("select fn_StoreNumber_AZ(1, 3, '成品')")).toDouble(), 3.0);

        // approved: the balance holds 3, nothing held by dispatch any more
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 4, CheckDate = localtimestamp "
                                    "where InOutRecnum = ?"),
                     {a}));
        QCOMPARE(session->value(QStringLiteral("select fn_StoreNumber_DQ(1, 3, '成品')")).toDouble(), 3.0);
        QCOMPARE(session->value(QStringLiteral("select fn_StoreNumber_AZ(1, 3, '成品')")).toDouble(), 3.0);
        // an approved document is not tested again against what it took
        QString message;
        QVERIFY(CheckInstallStock(db(), QStringLiteral("ST-1"), message));
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QVERIFY(stock(2));
        QVERIFY(dispatch({{QStringLiteral("ST-2"), 16, b}}, -1, {}, r).allDone());
    }

    // The lists by parameter 48 (and 50 = 1): what the approval and the
    // dispatch lists show, and an approval moving a document between them.
    void approvalModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("approvalList");
        QTest::addColumn<QStringList>("dispatchList");
        QTest::newRow("no approval") << 0 << QStringList{}
                                     << QStringList{QStringLiteral("AM%1-1"), QStringLiteral("AM%1-2")};
        QTest::newRow("approval") << 1 << QStringList{QStringLiteral("AM%1-1"), QStringLiteral("AM%1-2")}
                                  << QStringList{};
        QTest::newRow("after cancellation") << 2 << QStringList{QStringLiteral("AM%1-2")}
                                            << QStringList{QStringLiteral("AM%1-1")};
    }
    void approvalModes()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, approvalList);
        QFETCH(QStringList, dispatchList);
        const QString prefix = QStringLiteral("AM%1-").arg(mode);
        for (QString& n : approvalList)
            n = n.arg(mode);
        for (QString& n : dispatchList)
            n = n.arg(mode);
        QVERIFY(add(prefix + QLatin1Char('1')));
        QVERIFY(add(prefix + QLatin1Char('2'), {{1, 1}}, 16, QStringLiteral("FenpQXDate = localtimestamp, FenpQXMan = 'QX'")));
        QVERIFY(add(prefix + QLatin1Char('3'), {{1, 1}}, 16, QStringLiteral("PrintDate = null")));
        QVERIFY(add(prefix + QLatin1Char('4'), {{1, 1}}, 16, QStringLiteral("YewuFlag = 130")));
        session->dm().SysParams[48] = mode;

        MessageRecorder messages;
        auto approval = open<TFrmFixDataCheck>(prefix);
        QCOMPARE(listed(approval.get()), approvalList);
        auto list = open<TFrmFixDataFenpai>(prefix);
        QCOMPARE(listed(list.get()), dispatchList);
        if (approvalList.isEmpty())
            return;

        approval->markAll(true);
        QVERIFY(FormDriver::click(approval.get(), "BtnUpdate"));
        QCOMPARE(messages.last().text, QStringLiteral("审批成功！"));
        QCOMPARE(listed(approval.get()), QStringList{});
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo like ? and FixCheckMan = 'ADMIN' "
                                      "and FixCheckDate is not null and FenpQXDate is null and FenpQXMan is null"),
                       {prefix + QLatin1Char('%')}),
                 approvalList.size());
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '安装审批' and c_remarks like ?"),
                       {QStringLiteral("安装审批单号：") + prefix + QLatin1Char('%')}),
                 approvalList.size());
        QVERIFY(FormDriver::click(list.get(), "BtnQuery"));
        QCOMPARE(listed(list.get()), (QStringList{prefix + QLatin1Char('1'), prefix + QLatin1Char('2')}));

        // parameter 50 = 1 asks for the document's own approval as well
        session->dm().SysParams[50] = 1;
        QVERIFY(FormDriver::click(list.get(), "BtnQuery"));
        QCOMPARE(listed(list.get()), QStringList{});
    }

    // Approving with nothing marked refuses; a document approved elsewhere
    // meanwhile keeps its approver and is named.
    void approveRefusals()
    {
        session->dm().SysParams[48] = 1;
        QVERIFY(add(QStringLiteral("AR-1")));
        QVERIFY(add(QStringLiteral("AR-2")));
        MessageRecorder messages;
        auto form = open<TFrmFixDataCheck>(QStringLiteral("AR-"));
        QVERIFY(FormDriver::click(form.get(), "BtnUpdate"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择单据后操作！"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        form->markAll(true);
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOut set FixCheckDate = timestamp '2026-01-02', "
                                    "FixCheckMan = 'OTHER' where InOutNo = 'AR-1'")));
        QVERIFY(FormDriver::click(form.get(), "BtnUpdate"));
        QVERIFY(messages.last().text.contains(QStringLiteral("AR-1")));
        QCOMPARE(session->text(QStringLiteral("select FixCheckMan from StoreGoodsInOut where InOutNo = 'AR-1'")),
                 QStringLiteral("OTHER"));
        QCOMPARE(session->text(QStringLiteral("select FixCheckMan from StoreGoodsInOut where InOutNo = 'AR-2'")),
                 QStringLiteral("ADMIN"));
    }

    // The dispatch form: its staff panel, the print after the dispatch as
    // parameter 52 says, the panel reset, and the list without them.
    void dispatchForm_data()
    {
        QTest::addColumn<int>("printAfter");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("printed");
        QTest::newRow("ask, no") << 1 << IDNO << false;
        QTest::newRow("ask, yes") << 1 << IDYES << true;
        QTest::newRow("print") << 2 << 0 << true;
        QTest::newRow("never") << 0 << 0 << false;
    }
    void dispatchForm()
    {
        QFETCH(int, printAfter);
        QFETCH(int, answer);
        QFETCH(bool, printed);
        const QString prefix = QStringLiteral("DF%1%2-").arg(printAfter).arg(answer);
        QList<int> keys;
        for (int i = 3; i >= 1; --i)  // the newest first in the list
            keys.prepend(add(prefix + QString::number(i)));
        // distinct times within today whatever the hour of the run: a few
        // minutes before noon
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOut set InOutDate = date_trunc('day', InOutDate) + interval '12 hours' "
                                    "- (InOutRecnum % 10) * interval '1 minute' where InOutNo like ?"),
                     {prefix + QLatin1Char('%')}));
        QVERIFY(add(prefix + QLatin1Char('9')));
        session->dm().SysParams[49] = 2;
        session->dm().SysParams[52] = printAfter;

        MessageRecorder messages;
        auto form = open<TFrmFixDataFenpai>(prefix);
        QList<int> sheets;
        form->setPrintHandler([&](const QList<int>& k) {
            sheets = k;
            return true;
        });
        QCOMPARE(form->DBGrid1->recordCount(), 4);
        QList<int> listedKeys;
        for (int r = 0; r < 4; ++r)
            listedKeys << form->rowValue(r, QStringLiteral("InOutRecnum")).toInt();

        TFrmFuwumanList* panel = form->StaffPanel;
        ComboSelectID(panel->CmbFilter, 41);
        QCOMPARE(panel->GridAvailable->recordCount(), 2);
        panel->chooseRow(0);
        QCOMPARE(panel->GridAvailable->recordCount(), 1);
        QCOMPARE(form->chosenStaff().count(), 1);
        ComboSelectID(form->CMBFenpDepart, 42);

        for (int r = 0; r < 4; ++r)
            if (form->rowValue(r, QStringLiteral("InOutNo")).toString() != prefix + QLatin1Char('9'))
                form->toggleMark(r);
        if (printAfter == 1)
            messages.answerNext(answer);
        QVERIFY(FormDriver::click(form.get(), "BtnUpdate"));

        QList<int> expected;
        for (int k : listedKeys)
            if (keys.contains(k))
                expected << k;
        QCOMPARE(sheets, printed ? expected : QList<int>{});
        if (printAfter == 1)
            QVERIFY(messages.contains(QStringLiteral("派工已保存,是否打印单据？")));
        QCOMPARE(messages.contains(QStringLiteral("派工成功！")), !printed);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo f join FixRepInfo_Penson p on p.FixNum = f.FixNum "
                                      "where f.DanjuCode like ? and p.C_code = 'AZ1' and f.DepartID = 42"),
                       {prefix + QLatin1Char('%')}),
                 3);
        QCOMPARE(listed(form.get()), QStringList{prefix + QLatin1Char('9')});
        // the choices are made anew, the filter stays
        QCOMPARE(form->CMBFenpDepart->currentIndex(), -1);
        QCOMPARE(form->chosenStaff().count(), 0);
        QCOMPARE(ComboSelectedID(panel->CmbFilter), 41);
        QCOMPARE(panel->GridAvailable->recordCount(), 2);
    }

    // The form's refusals in the order of the checks, nothing written.
    void dispatchFormRefusals()
    {
        session->dm().SysParams[49] = 0;
        QVERIFY(add(QStringLiteral("FR-1")));
        MessageRecorder messages;
        auto form = open<TFrmFixDataFenpai>(QStringLiteral("FR-"));
        QVERIFY(FormDriver::click(form.get(), "BtnUpdate"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择分派部门后操作！"));
        ComboSelectID(form->CMBFenpDepart, 41);
        QVERIFY(FormDriver::click(form.get(), "BtnUpdate"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择单据后操作！"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QVERIFY(!dispatched(QStringLiteral("FR-1")));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'FR-1' and FenpDepID is null")), 1);
    }

    // The filters that leave the list empty or keep it.
    void filters_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("rows");
        QTest::newRow("purchase receipts") << QStringLiteral("cmbType") << 2 << 0;
        QTest::newRow("sales issues") << QStringLiteral("cmbType") << 4 << 1;
        QTest::newRow("sales returns") << QStringLiteral("cmbType") << 5 << 0;
        QTest::newRow("department given") << QStringLiteral("cmbFenpState") << 1 << 0;
        QTest::newRow("no department") << QStringLiteral("cmbFenpState") << 2 << 1;
    }
    void filters()
    {
        QFETCH(QString, control);
        QFETCH(int, index);
        QFETCH(int, rows);
        if (!count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'FL-1'")))
            QVERIFY(add(QStringLiteral("FL-1")));
        auto form = open<TFrmFixDataFenpai>(QStringLiteral("FL-"));
        FormDriver::control<QComboBox>(form.get(), control.toLatin1().constData())->setCurrentIndex(index);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), rows);
    }

    // Eight workstations dispatch the same twenty documents at once: each
    // document gets one set of orders, every other attempt is reported as
    // dispatched meanwhile, and no lock error reaches anyone.
    void concurrentDispatchers()
    {
        QList<InstallDocumentRef> docs;
        for (int i = 1; i <= 20; ++i) {
            const QString number = QStringLiteral("CC-%1").arg(i);
            docs << InstallDocumentRef{number, 16, add(number, {{1, 1}, {2, 1}})};
        }
        QVERIFY(setOrderMode(1));
        std::atomic<int> done{0}, skipped{0}, failed{0};
        QVERIFY(RunOnWorkstations(session->database(), 8, QStringLiteral("dispatcher_"), [&](int t, QSqlDatabase& c) {
            QList<InstallDocumentRef> mine = docs;
            if (t % 2)
                std::reverse(mine.begin(), mine.end());
            const InstallStepResult r = InstallationWorkflow(c, QStringLiteral("ADMIN"), c.connectionName(), rules(0, 1, 0))
                                            .dispatch(mine, 41, {QStringLiteral("AZ1"), QStringLiteral("AZ3")});
            done += r.done.size();
            skipped += r.skipped.size();
            failed += r.failed.size() + r.shortages.size() + (r.refusal.isEmpty() ? 0 : 1);
        }));
        QCOMPARE(failed.load(), 0);
        QCOMPARE(done.load(), 20);
        QCOMPARE(skipped.load(), 7 * 20);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where DanjuCode like 'CC-%'")), 40);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo f join FixRepInfo_Penson p on p.FixNum = f.FixNum "
                                      "where f.DanjuCode like 'CC-%'")),
                 80);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks like '安装派工单号：CC-%'")), 20);
    }

    // The orders of the second of three documents cannot be written: the
    // first and third are dispatched, the second is left as it was and named.
    void failingDocument()
    {
        QVERIFY(exec(QStringLiteral(
            "create function refuse_ff2() returns trigger language plpgsql as $$ begin "
            "if new.DanjuCode = 'FF-2' then raise exception 'refused for the test'; end if; return new; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger refuse_ff2 before insert on FixRepInfo "
                                    "for each row execute function refuse_ff2()")));
        QList<InstallDocumentRef> docs;
        for (int i = 1; i <= 3; ++i)
            docs << InstallDocumentRef{QStringLiteral("FF-%1").arg(i), 16, add(QStringLiteral("FF-%1").arg(i))};
        const InstallStepResult r = dispatch(docs, 41, {QStringLiteral("AZ1")}, rules(0, 2));
        QVERIFY(exec(QStringLiteral("drop trigger refuse_ff2 on FixRepInfo")));
        QCOMPARE(r.done, (QStringList{QStringLiteral("FF-1"), QStringLiteral("FF-3")}));
        QCOMPARE(r.failed, QStringList{QStringLiteral("FF-2")});
        QVERIFY(InstallationWorkflow::dispatchMessage(r).contains(QStringLiteral("FF-2")));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'FF-2' and YewuFlag = 2 "
                                      "and FenpDepID is null and FenpFixMan is null")),
                 1);
        QCOMPARE(orders(QStringLiteral("FF-2")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks = '安装派工单号：FF-2'")), 0);
        QVERIFY(dispatched(QStringLiteral("FF-1")) && dispatched(QStringLiteral("FF-3")));
    }

    // Two marked documents, the second with a completed order: the whole
    // run is refused naming the second, and neither document changes.
    void cancelRefusedByCompletion()
    {
        QVERIFY(addDispatched(QStringLiteral("QC-1")));
        QVERIFY(addDispatched(QStringLiteral("QC-2")));
        QVERIFY(exec(QStringLiteral("update FixRepInfo set WangongDate = localtimestamp where DanjuCode = 'QC-2'")));
        MessageRecorder messages;
        auto form = open<TFrmFixDataQuxiao>(QStringLiteral("QC-"));
        QCOMPARE(listed(form.get()), (QStringList{QStringLiteral("QC-1"), QStringLiteral("QC-2")}));
        QVERIFY(FormDriver::click(form.get(), "BtnUpdate"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择单据后操作！"));
        form->markAll(true);
        QVERIFY(FormDriver::click(form.get(), "BtnUpdate"));
        QCOMPARE(messages.last().text, QStringLiteral("单据号：QC-2有安装已经完工不能做取消操作！"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        for (const QString& n : {QStringLiteral("QC-1"), QStringLiteral("QC-2")}) {
            QVERIFY(dispatched(n));
            QCOMPARE(orders(n), 1);
            QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = ? and FenpDepID = 41 "
                                          "and FenpQXDate is null"),
                           {n}),
                     1);
        }
    }

    // A cancelled document: its orders and every row bound to them gone
    // (tracking notes, staff, requests, service follow-ups, pictures), its
    // customer's other follow-ups kept (an order paid on is never deleted:
    // paidOrderKept); approval and
    // dispatch cleared, the cancellation stamped, bit 128 clear and its
    // other bits kept; the list re-run without it.
    void cancelRemovesOrders()
    {
        QVERIFY(setOrderMode(1));
        QVERIFY(addDispatched(QStringLiteral("QR-1"), {{1, 1}, {2, 1}},
                              QStringLiteral("YewuFlag = 3, FixCheckDate = localtimestamp, FixCheckMan = 'ADMIN'")));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select FixNum from FixRepInfo where DanjuCode = 'QR-1'")));
        QList<int> keys;
        while (q.next())
            keys << q.value(0).toInt();
        QCOMPARE(keys.size(), 2);
        for (int n : keys) {
            QVERIFY(exec(QStringLiteral("insert into FixRepInfo_Change (FixNum, SFlag, Notes) values (?, 1, '跟踪')"), {n}));
            QVERIFY(exec(QStringLiteral("insert into FixRepInfo_WaitPJ (FixNum, GoodsCode, Number) values (?, 1, 1)"), {n}));
            QVERIFY(exec(QStringLiteral("insert into CustomInfo_Hf (HuifangFlag, ZhuRecNum) values (2, ?), (0, ?)"), {n, n}));
            QVERIFY(exec(QStringLiteral("insert into ImgDataInfo (FixNum, Flag) values (?, 6)"), {n}));
        }
        MessageRecorder messages;
        auto form = open<TFrmFixDataQuxiao>(QStringLiteral("QR-"));
        form->markAll(true);
        QVERIFY(FormDriver::click(form.get(), "BtnUpdate"));
        QCOMPARE(messages.last().text, QStringLiteral("取消成功！"));
        QCOMPARE(listed(form.get()), QStringList{});

        const QVariantList byKeys{keys.at(0), keys.at(1)};
        QCOMPARE(orders(QStringLiteral("QR-1")), 0);
        for (const char* sql : {"select count(*) from FixRepInfo_Change where FixNum in (?, ?)",
                                "select count(*) from FixRepInfo_Penson where FixNum in (?, ?)",
                                "select count(*) from FixRepInfo_WaitPJ where FixNum in (?, ?)",
                                "select count(*) from CustomInfo_Hf where HuifangFlag = 2 and ZhuRecNum in (?, ?)",
                                "select count(*) from ImgDataInfo where Flag = 6 and FixNum in (?, ?)"})
            QCOMPARE(count(QString::fromUtf8(sql), byKeys), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hf where HuifangFlag = 0 and ZhuRecNum in (?, ?)"),
                       byKeys),
                 2);
        QCOMPARE(count(QStringLiteral(
                     "select count(*) from StoreGoodsInOut where InOutNo = 'QR-1' and FenpQXDate is not null "
                     "and FenpQXMan = 'ADMIN' and FixCheckDate is null and FixCheckMan is null and FenpDepID is null "
                     "and FenpDepMan is null and FenpDepDate is null and FenpFixMan is null and FenpFixDate is null "
                     "and YewuFlag = 3")),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '安装取消' "
                                      "and c_remarks = '安装取消单号：QR-1'")),
                 1);
        // with approval after a cancellation it awaits approval again
        session->dm().SysParams[48] = 2;
        auto approval = open<TFrmFixDataCheck>(QStringLiteral("QR-"));
        QCOMPARE(listed(approval.get()), QStringList{QStringLiteral("QR-1")});
    }

    // An order completed at another workstation after the check: its
    // document is refused under the lock and keeps its orders; the other
    // document of the run is cancelled.
    void cancelRacingCompletion()
    {
        QVERIFY(addDispatched(QStringLiteral("QK-1")));
        QVERIFY(addDispatched(QStringLiteral("QK-2")));
        // the cancellation waits for the completing workstation's lock
        InstallStepResult result = cancelBehind(
            QStringLiteral("completer"),
            [](QSqlDatabase other) {
                return QSqlQuery(other).exec(
                    QStringLiteral("update FixRepInfo set WangongDate = localtimestamp where DanjuCode = 'QK-1'"));
            },
            {QStringLiteral("QK-1"), QStringLiteral("QK-2")});
        QCOMPARE(result.refusal, QString());
        QCOMPARE(result.completed, QStringList{QStringLiteral("QK-1")});
        QCOMPARE(result.done, QStringList{QStringLiteral("QK-2")});
        QVERIFY(InstallationWorkflow::cancelMessage(result).contains(QStringLiteral("QK-1")));
        QVERIFY(dispatched(QStringLiteral("QK-1")));
        QCOMPARE(orders(QStringLiteral("QK-1")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'QK-1' and FenpQXDate is null")), 1);
        QVERIFY(!dispatched(QStringLiteral("QK-2")));
        QCOMPARE(orders(QStringLiteral("QK-2")), 0);
        // a second cancellation of the cancelled document changes nothing
        result = cancel(db(), {QStringLiteral("QK-2")});
        QCOMPARE(result.skipped, QStringList{QStringLiteral("QK-2")});
    }

    // An order a clerk made by hand naming a dispatched document, of another
    // store or of the dispatching one, open or completed: the dispatch's
    // installers and stamp and the dispatch sheet's staff leave it, its
    // completion does not stop the cancellation, and the cancellation
    // deletes only the orders the dispatch made; the hand-made order stays
    // as it was, row for row, and in the service lists by its number; the
    // words name it while it is open.
    void handMadeOrderBesideDispatch_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("depart");
        QTest::addColumn<QString>("clerk");
        QTest::addColumn<bool>("completed");
        QTest::newRow("other store, open") << "HM-1" << 42 << "AZ3" << false;
        QTest::newRow("other store, completed") << "HM-2" << 42 << "AZ3" << true;
        QTest::newRow("same store, open") << "HM-3" << 41 << "ADMIN" << false;
        QTest::newRow("same store, completed") << "HM-4" << 41 << "ADMIN" << true;
    }
    void handMadeOrderBesideDispatch()
    {
        QFETCH(QString, number);
        QFETCH(int, depart);
        QFETCH(QString, clerk);
        QFETCH(bool, completed);
        const int key = add(number);
        QVERIFY(key);
        const int handMade = handMadeOrder(number, depart, clerk, completed);
        QVERIFY(handMade > 0);
        const QString before = orderRows(handMade);

        QVERIFY(dispatch({{number, 16, key}}, 41, {QStringLiteral("AZ1"), QStringLiteral("AZ2")}, rules(0, 2)).allDone());
        QCOMPARE(orderRows(handMade), before);
        QCOMPARE(session->text(QStringLiteral("select string_agg(PaidanMan || ':' || fn_GetFuwuListName(FixNum), ',') "
                                              "from FixRepInfo where DanjuCode = ? and FixNum <> ?"),
                               {number, handMade}),
                 QStringLiteral("ADMIN:甲 乙"));
        const ReportData sheet = ServiceSheets::data(db(), key, ServiceSheets::SalesDocumentMode, QStringLiteral("管理员"));
        QCOMPARE(sheet.master.value(QStringLiteral("fuwulistman")).toString(), QStringLiteral("甲 乙"));

        const InstallStepResult result = cancel(db(), {number});
        QCOMPARE(InstallationWorkflow::cancelMessage(result),
                 completed ? QStringLiteral("取消成功！") : ordersLeftWords(number, {handMade}));
        QVERIFY(!dispatched(number));
        QCOMPARE(session->text(QStringLiteral("select string_agg(FixNum::text, ',') from FixRepInfo where DanjuCode = ?"),
                               {number}),
                 QString::number(handMade));
        QCOMPARE(orderRows(handMade), before);
    }

    // 安装取消 in the list of a document whose dispatch's own order was
    // deleted by the order's 删除 while another department's clerk keeps an
    // open hand-made order naming it (-1), alone or marked with a plain
    // dispatch (-2) and one whose order is still there beside a hand-made
    // one (-3): every document is cancelled, every hand-made order stays row
    // for row and is named, one line a document, as a success.
    void cancelLeavesHandMadeOrders_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("alone") << "LA-" << QStringList{QStringLiteral("LA-1")};
        QTest::newRow("marked with others")
            << "LB-" << QStringList{QStringLiteral("LB-1"), QStringLiteral("LB-2"), QStringLiteral("LB-3")};
    }
    void cancelLeavesHandMadeOrders()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, numbers);
        QMap<QString, int> handMade;  // number, its hand-made order
        QMap<int, QString> before;
        for (const QString& number : numbers) {
            QVERIFY(addDispatched(number));
            if (number.endsWith(QLatin1String("-2")))
                continue;
            const int order = handMadeOrder(number, 42, QStringLiteral("AZ3"), false);
            QVERIFY(order > 0);
            handMade.insert(number, order);
            before.insert(order, orderRows(order));
            if (number.endsWith(QLatin1String("-1"))) {
                const int own = count(QStringLiteral("select FixNum from FixRepInfo where DanjuCode = ? and FixNum <> ?"),
                                      {number, order});
                const StepOutcome removed = ServiceOrderService(db(), QStringLiteral("ADMIN"), QStringLiteral("T1")).remove(own);
                QVERIFY2(removed.done(), qPrintable(removed.message));
            }
        }
        MessageRecorder messages;
        auto form = open<TFrmFixDataQuxiao>(prefix);
        QCOMPARE(listed(form.get()), numbers);
        // one line a document in the list's order
        const QStringList listOrder = FormDriver::columnTexts(form->DBGrid1, QStringLiteral("InOutNo"));
        form->markAll(true);
        QVERIFY(FormDriver::click(form.get(), "BtnUpdate"));
        QStringList words;
        if (numbers.size() > 1)
            words << QStringLiteral("已取消 %1 张单据。").arg(numbers.size());
        for (const QString& number : listOrder)
            if (handMade.contains(number))
                words << ordersLeftWords(number, {handMade.value(number)});
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, words.join(QLatin1Char('\n')));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(messages.last().icon, MsgIcon::Information);
        // the list ran again: it names the documents no longer
        QCOMPARE(listed(form.get()), QStringList{});
        for (const QString& number : numbers) {
            QVERIFY(!dispatched(number));
            QCOMPARE(session->text(QStringLiteral("select coalesce(string_agg(FixNum::text, ','), '') from FixRepInfo "
                                                  "where DanjuCode = ?"),
                                   {number}),
                     handMade.contains(number) ? QString::number(handMade.value(number)) : QString());
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(orderRows(it.key()), it.value());
    }

    // 特权修改 takes the installation wish away from an approved, dispatched
    // document once the orders its dispatch made are completed, whatever a
    // hand-made order naming the document still waits for; while an order
    // of the dispatch is open it is refused.
    void privilegedEditReadsDispatchOrders_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("dispatchOrderOpen");
        QTest::newRow("dispatch's order open") << "PE-1" << true;
        QTest::newRow("only a hand-made order open") << "PE-2" << false;
    }
    void privilegedEditReadsDispatchOrders()
    {
        QFETCH(QString, number);
        QFETCH(bool, dispatchOrderOpen);
        const int key = add(number, {{1, 1}}, 16, QStringLiteral("InOutFlags = 7, CheckDate = localtimestamp"));
        QVERIFY(key);
        const int handMade = handMadeOrder(number, 42, QStringLiteral("AZ3"), false);
        QVERIFY(handMade > 0);
        QVERIFY(dispatch({{number, 16, key}}, 41, {}, rules(0, 3)).allDone());
        if (!dispatchOrderOpen)
            QVERIFY(exec(QStringLiteral("update FixRepInfo set WangongDate = localtimestamp "
                                        "where DanjuCode = ? and FixNum <> ?"),
                         {number, handMade}));
        SalesCorrection c;
        c.key = key;
        c.clientId = 1;
        c.sellMan = QStringLiteral("XS1");
        c.note = QStringLiteral("改");
        const StepOutcome out = SalesPrivilegedEdit::save(db(), c, QStringLiteral("ADMIN"));
        if (dispatchOrderOpen) {
            QCOMPARE(out.message, OnItsWayRefusal(QStringLiteral("修改")));
            QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutRecnum = ? and YewuFlag & 2 = 2 "
                                          "and Note is null"),
                           {key}),
                     1);
        } else {
            QVERIFY2(out.done(), qPrintable(out.message));
            QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutRecnum = ? and YewuFlag & 2 = 0 "
                                          "and Note = '改'"),
                           {key}),
                     1);
        }
    }

    // An order of a dispatch with a payment: a 服务收款, one taken back
    // by a receipt of −30 (nothing received left, the journal rows stay), or
    // a 分包付款 to its subcontractor.  The cancellation of the document, the
    // order's own delete and a batch delete are refused naming the order,
    // and the document, its orders and the journal rows stay as they were.
    void paidOrderKept_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("payment");
        QTest::newRow("cancellation") << "PD-1" << "cancel" << "receipt";
        QTest::newRow("delete") << "PD-2" << "delete" << "receipt";
        QTest::newRow("batch delete") << "PD-3" << "batch" << "receipt";
        QTest::newRow("cancellation, receipt taken back") << "PD-4" << "cancel" << "reversed";
        QTest::newRow("delete, receipt taken back") << "PD-5" << "delete" << "reversed";
        QTest::newRow("batch delete, receipt taken back") << "PD-6" << "batch" << "reversed";
        QTest::newRow("cancellation, subcontractor paid") << "PD-7" << "cancel" << "subcontract";
        QTest::newRow("delete, subcontractor paid") << "PD-8" << "delete" << "subcontract";
        QTest::newRow("batch delete, subcontractor paid") << "PD-9" << "batch" << "subcontract";
    }
    void paidOrderKept()
    {
        QFETCH(QString, number);
        QFETCH(QString, step);
        QFETCH(QString, payment);
        QVERIFY(setOrderMode(1));
        QVERIFY(addDispatched(number, {{1, 1}, {2, 1}}));
        const int first = count(QStringLiteral("select min(FixNum) from FixRepInfo where DanjuCode = ?"), {number});
        const int paid = count(QStringLiteral("select max(FixNum) from FixRepInfo where DanjuCode = ?"), {number});
        QVERIFY(first > 0 && paid > first);
        if (payment == QLatin1String("subcontract")) {
            QVERIFY(exec(QStringLiteral("update FixRepInfo set WtDate = timestamp '2026-12-01 09:00', WtMan = 'ADMIN', "
                                        "WtDanwei = '石雕厂', WtMoneys = 500, WtQKMoney = 500 where FixNum = ?"),
                         {paid}));
            const MoneyVoucherResult r = WriteVoucherInTransaction(
                db(), serviceVoucher(paid, QStringLiteral("30"), true), [](QSqlDatabase c, const MoneyVoucherInput& i) {
                    return MoneyVouchers::write(c, i, SubcontractPaymentMember(false));
                });
            QVERIFY2(r.saved(), qPrintable(r.message + r.error.text()));
        } else {
            QVERIFY(exec(QStringLiteral("update FixRepInfo set DJMoneys = 80 where FixNum = ?"), {paid}));
            MoneyVoucherResult r = receipt(db(), paid, QStringLiteral("30"));
            QVERIFY2(r.saved(), qPrintable(r.message + r.error.text()));
            if (payment == QLatin1String("reversed")) {
                r = receipt(db(), paid, QStringLiteral("-30"));
                QVERIFY2(r.saved(), qPrintable(r.message + r.error.text()));
                QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where FixNum = ? "
                                              "and coalesce(SKMoneys, 0) = 0"),
                               {paid}),
                         1);
            }
        }
        const QString code = session->text(QStringLiteral("select FixCode from FixRepInfo where FixNum = ?"), {paid});
        const QString before = documentRows(number);

        QString refusal;
        ServiceOrderService service(db(), QStringLiteral("ADMIN"), QStringLiteral("T1"));
        if (step == QLatin1String("cancel"))
            refusal = InstallationWorkflow::cancelMessage(cancel(db(), {number}));
        else if (step == QLatin1String("delete"))
            refusal = service.remove(paid).message;
        else
            refusal = service.runBatch(ServiceBatchMode::Delete, {first, paid},
                                       {QStringLiteral("删除"), QStringLiteral("安装单"), QStringLiteral("删除安装单号：")})
                          .message;
        QCOMPARE(refusal, step == QLatin1String("cancel")
                              ? QStringLiteral("单据号：%1的安装单%2已有付款记录,不能取消!").arg(number, code)
                              : QStringLiteral("服务单%1已有付款记录,不能删除!").arg(code));
        QCOMPARE(documentRows(number), before);
        QVERIFY(dispatched(number));
    }

    // A receipt written at another workstation after the cancellation's
    // check: the document is refused under the lock, naming the order, and
    // keeps its dispatch and orders; the other document of the run is
    // cancelled.
    void cancelRacingReceipt()
    {
        QVERIFY(addDispatched(QStringLiteral("QP-1")));
        QVERIFY(addDispatched(QStringLiteral("QP-2")));
        const int order = count(QStringLiteral("select FixNum from FixRepInfo where DanjuCode = 'QP-1'"));
        const QString code = session->text(QStringLiteral("select FixCode from FixRepInfo where FixNum = ?"), {order});
        QVERIFY(exec(QStringLiteral("update FixRepInfo set DJMoneys = 80 where FixNum = ?"), {order}));
        // the cancellation waits for the cashier's lock on the order
        const InstallStepResult result = cancelBehind(
            QStringLiteral("cashier"),
            [&](QSqlDatabase other) { return receipt(other, order, QStringLiteral("30"), true).saved(); },
            {QStringLiteral("QP-1"), QStringLiteral("QP-2")});
        QCOMPARE(result.refusal, QString());
        QCOMPARE(result.done, QStringList{QStringLiteral("QP-2")});
        QVERIFY(InstallationWorkflow::cancelMessage(result).contains(
            QStringLiteral("单据号：QP-1的安装单%1已有付款记录,不能取消!").arg(code)));
        QVERIFY(dispatched(QStringLiteral("QP-1")));
        QCOMPARE(orders(QStringLiteral("QP-1")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo where FixNum = ? and SyType = 20"), {order}), 1);
        QVERIFY(!dispatched(QStringLiteral("QP-2")));
        QCOMPARE(orders(QStringLiteral("QP-2")), 0);
    }

    // An older company's store, goods 1 (model A1) and 2 (model as given),
    // installation department 41 and one order per line (parameter 51 = 1).
    static QStringList olderCompany(const QString& secondModel)
    {
        return {QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)"),
                QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model) overriding system "
                               "value values (1, 'G1', '铜像', 'A1'), (2, 'G2', '石雕', %1)")
                    .arg(secondModel),
                QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, DepartFlag) "
                               "overriding system value values (41, 'S1', '安装一部', 4)"),
                QStringLiteral("insert into Sysbase (SysID, ValueInt) values (51, 1) "
                               "on conflict (SysID) do update set ValueInt = 1")};
    }

    // An older company's stored dispatches, upgraded: an order is its
    // dispatch's where the document is dispatched and the dispatcher made
    // the order in the dispatch's minute (the department stamp, the
    // installers stamp or the log row tell it; an order saved through the
    // form since keeps its minute), or where it bears what only the
    // dispatch writes (its time to the second and the document's columns:
    // OD-1, with no stamp and no log row); a hand-made order naming the
    // document and one naming an undispatched document stay as made by
    // hand.  The cancellation then deletes only the marked orders and names
    // the hand-made one it leaves.
    void upgradeMarksDispatchOrders()
    {
        OlderDatabase old(session->database().name() + QStringLiteral("_install"),
                          QStringLiteral("service/0039_installation_order_dispatch_mark.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        const auto document = [](const char* number) {
            return QStringLiteral("with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                  "InOutDate, YewuFlag, UserName, PrintDate) values ('%1', 16, 3, 1, localtimestamp, 2, "
                                  "'林晓', localtimestamp) returning InOutRecnum) "
                                  "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                  "select InOutRecnum, g, 1 from d, (values (1), (2)) v (g)")
                .arg(QLatin1String(number));
        };
        // each dispatch as the program ran it: one transaction
        const auto dispatchBy = [](const char* number, const QString& stamps, bool logged) {
            const QString n = QLatin1String(number);
            return QStringLiteral("do $$ begin %1 perform P_FixRepInfoSave_Fenpai('%2', 'T1', 'D1'); %3 end $$")
                .arg(QString(stamps).replace(QStringLiteral("{no}"), n),
                     n,
                     logged ? QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks) "
                                             "values ('D1', '安装派工', '安装派工单号：%1');")
                                  .arg(n)
                            : QString());
        };
        // a hand-made order as the form saved it
        const auto handMade = [](const char* number, const char* clerk, const char* at) {
            return QStringLiteral("insert into FixRepInfo (FixCode, FixDate, ZDMan, FixType, UserName, InitGuzhang, "
                                  "DanjuCode) values (fn_NewFixCode(), timestamp '%3', '%2', 0, '林晓', '安装', '%1')")
                .arg(QLatin1String(number), QLatin1String(clerk), QLatin1String(at));
        };
        const QString department = QStringLiteral(
            "update StoreGoodsInOut set FenpDepID = 41, FenpDepMan = 'D1', FenpDepDate = localtimestamp "
            "where InOutNo = '{no}';");
        const QString installers = QStringLiteral(
            "update StoreGoodsInOut set FenpFixMan = 'D1', FenpFixDate = localtimestamp where InOutNo = '{no}';");
        for (const QString& sql :
             olderCompany(QStringLiteral("'B2'")) + QStringList{
              document("OA-1"), document("OB-1"), document("OC-1"), document("OD-1"), document("OE-1"),
              handMade("OA-1", "MD2", "2026-12-01 10:00"),
              dispatchBy("OA-1", department, true),
              dispatchBy("OB-1", installers, false),
              dispatchBy("OC-1", {}, true),
              dispatchBy("OD-1", {}, false),
              handMade("OE-1", "D1", "2026-12-01 10:00"),
              // OC-1's orders saved through the form since: their time to the minute
              QStringLiteral("update FixRepInfo set FixDate = date_trunc('minute', FixDate) where DanjuCode = 'OC-1'")})
            QVERIFY2(old.exec(sql, &error), qPrintable(sql + QLatin1Char('\n') + error));
        QVERIFY2(old.upgrade(&error), qPrintable(error));

        QCOMPARE(old.text(QStringLiteral(
                     "select string_agg(DanjuCode || ':' || count::text || ':' || marked::text, ' ' order by DanjuCode, marked) "
                     "from (select f.DanjuCode, f.FenpaiRecnum is not null and f.FenpaiRecnum = "
                     "(select a.InOutRecnum from StoreGoodsInOut a where a.InOutNo = f.DanjuCode) as marked, "
                     "count(*) from FixRepInfo f group by 1, 2) o")),
                 QStringLiteral("OA-1:1:false OA-1:2:true OB-1:2:true OC-1:2:true OD-1:2:true OE-1:1:false"));

        InstallStepResult result = InstallationWorkflow(old.db(), QStringLiteral("ADMIN"), QStringLiteral("T1"), rules())
                                       .cancel({{QStringLiteral("OA-1"), 16, 0}});
        QCOMPARE(InstallationWorkflow::cancelMessage(result),
                 QStringLiteral("单据号：OA-1已取消；安装单%1不是派工生成，已保留，如属此次派工请自行删除")
                     .arg(old.text(QStringLiteral("select btrim(FixCode) from FixRepInfo where DanjuCode = 'OA-1'"))));
        QCOMPARE(old.text(QStringLiteral("select string_agg(ZDMan, ',') from FixRepInfo where DanjuCode = 'OA-1'")),
                 QStringLiteral("MD2"));
        QCOMPARE(old.text(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'OA-1' "
                                         "and YewuFlag & 128 = 0")),
                 QStringLiteral("1"));
        // a new dispatch marks its orders
        result = InstallationWorkflow(old.db(), QStringLiteral("ADMIN"), QStringLiteral("T1"), rules())
                     .dispatch({{QStringLiteral("OA-1"), 16, 0}}, -1, {});
        QVERIFY(result.allDone());
        QCOMPARE(old.text(QStringLiteral("select count(*) from FixRepInfo f join StoreGoodsInOut a "
                                         "on a.InOutRecnum = f.FenpaiRecnum where a.InOutNo = 'OA-1'")),
                 QStringLiteral("2"));
    }

    // An older company's dispatches whose rows 0039's stamps do not tell,
    // upgraded: QA-1 with its department and installers stamps (and the
    // dispatcher's own hand-made order in its minute, which the stamps mark
    // too: the rows cannot tell it from the dispatch's), QB-1 with neither
    // and no log row, QC-1 dispatched in two kinds for two customers, QD-1
    // whose orders were saved through the form since (their time to the
    // minute), QE-1 with a completed order; another operator's hand-made
    // orders.  Every order only the dispatch wrote is marked as its own
    // document's, no hand-made one; the cancellation deletes exactly a
    // dispatch's orders and names the open ones it leaves (QD-1's own, which
    // its dispatcher then deletes by the order's 删除), or refuses with
    // words; no document ends with two sets of orders.
    void upgradeMarksByTheDispatchColumns()
    {
        OlderDatabase old(session->database().name() + QStringLiteral("_columns"),
                          QStringLiteral("service/0039_installation_order_dispatch_mark.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        const auto document = [](const char* number, int kind, const char* customer) {
            return QStringLiteral("with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                  "InOutDate, YewuFlag, UserName, UserTele, UserAddress, PrintDate, FixOrderDate) "
                                  "values ('%1', %2, 3, 1, localtimestamp, 2, '%3', '13800000000', '鼓楼区五四路88号', "
                                  "localtimestamp, timestamp '2026-12-20 09:00') returning InOutRecnum) "
                                  "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                  "select InOutRecnum, g, a from d, (values (1, 1), (2, 2.5)) v (g, a)")
                .arg(QLatin1String(number))
                .arg(kind)
                .arg(QString::fromUtf8(customer));
        };
        // a dispatch as the older program ran it, in one transaction, by D1
        const auto dispatchBy = [](const char* number, const QString& before) {
            return QStringLiteral("do $$ begin %1 perform P_FixRepInfoSave_Fenpai('%2', 'T1', 'D1'); end $$")
                .arg(before, QLatin1String(number));
        };
        // a hand-made order as the form saved it: whole minutes
        const auto handMade = [](const char* number, const char* clerk, const QString& at) {
            return QStringLiteral("insert into FixRepInfo (FixCode, FixDate, ZDMan, FixType, UserName, InitGuzhang, "
                                  "DanjuCode) values (fn_NewFixCode(), %3, '%2', 0, '林晓', '安装', '%1')")
                .arg(QLatin1String(number), QLatin1String(clerk), at);
        };
        const QString dispatchMinute = QStringLiteral(
            "(select date_trunc('minute', FenpDepDate) from StoreGoodsInOut where InOutNo = 'QA-1')");
        for (const QString& sql :
             olderCompany(QStringLiteral("null")) + QStringList{
              document("QA-1", 16, "林晓"), document("QB-1", 16, "林晓"), document("QC-1", 16, "林晓"),
              document("QC-1", 17, "王芳"), document("QD-1", 16, "林晓"), document("QE-1", 16, "林晓"),
              dispatchBy("QA-1", QStringLiteral("update StoreGoodsInOut set FenpDepID = 41, FenpDepMan = 'D1', "
                                                "FenpDepDate = localtimestamp, FenpFixMan = 'D1', "
                                                "FenpFixDate = localtimestamp where InOutNo = 'QA-1';")),
              handMade("QA-1", "D1", dispatchMinute), handMade("QA-1", "MD2", dispatchMinute),
              dispatchBy("QB-1", {}), handMade("QB-1", "MD2", QStringLiteral("timestamp '2026-12-01 10:00'")),
              // the return of the number was dispatched while the sale no
              // longer asked for installation
              dispatchBy("QC-1", {}),
              dispatchBy("QC-1", QStringLiteral("update StoreGoodsInOut set YewuFlag = YewuFlag & ~2 "
                                                "where InOutNo = 'QC-1' and InOutType = 16;")),
              QStringLiteral("update StoreGoodsInOut set YewuFlag = YewuFlag | 2 where InOutNo = 'QC-1'"),
              dispatchBy("QD-1", {}),
              QStringLiteral("update FixRepInfo set FixDate = date_trunc('minute', FixDate) where DanjuCode = 'QD-1'"),
              dispatchBy("QE-1", {}),
              QStringLiteral("update FixRepInfo set WangongDate = localtimestamp where FixNum = "
                             "(select min(FixNum) from FixRepInfo where DanjuCode = 'QE-1')")})
            QVERIFY2(old.exec(sql, &error), qPrintable(sql + QLatin1Char('\n') + error));
        QCOMPARE(old.text(QStringLiteral("select count(*) from StoreGoodsInOut where YewuFlag & 128 = 128")),
                 QStringLiteral("6"));
        QVERIFY2(old.upgrade(&error), qPrintable(error));

        // number, the kind of the document its mark names (- none), maker,
        // customer, completed, how many
        const QString orders = QStringLiteral(
            "select string_agg(o, ' ' order by o collate \"C\") from (select concat_ws('|', f.DanjuCode, "
            "coalesce(a.InOutType::text, '-'), btrim(f.ZDMan), f.UserName, f.WangongDate is not null, count(*)) as o "
            "from FixRepInfo f left join StoreGoodsInOut a on a.InOutRecnum = f.FenpaiRecnum "
            "and a.InOutNo = f.DanjuCode group by f.DanjuCode, a.InOutType, f.ZDMan, f.UserName, "
            "f.WangongDate is not null) x");
        QCOMPARE(old.text(orders),
                 QStringLiteral("QA-1|-|MD2|林晓|f|1 QA-1|16|D1|林晓|f|3 QB-1|-|MD2|林晓|f|1 "
                                "QB-1|16|D1|林晓|f|2 QC-1|16|D1|林晓|f|2 QC-1|17|D1|王芳|f|2 "
                                "QD-1|-|D1|林晓|f|2 QE-1|16|D1|林晓|f|1 QE-1|16|D1|林晓|t|1"));

        InstallationWorkflow steps(old.db(), QStringLiteral("ADMIN"), QStringLiteral("T1"), rules());
        // the open unmarked orders of a number, as the words name them
        const auto unmarked = [&](const char* number) {
            return old.text(QStringLiteral("select string_agg(btrim(FixCode), '、' order by FixNum) from FixRepInfo "
                                           "where DanjuCode = '%1' and FenpaiRecnum is null")
                                .arg(QLatin1String(number)));
        };
        const QString left = QStringLiteral("单据号：%1已取消；安装单%2不是派工生成，已保留，如属此次派工请自行删除");
        for (const char* number : {"QA-1", "QB-1", "QD-1"}) {
            const QString words = left.arg(QLatin1String(number), unmarked(number));
            QCOMPARE(InstallationWorkflow::cancelMessage(steps.cancel({{QLatin1String(number), 16, 0}})), words);
        }
        QCOMPARE(InstallationWorkflow::cancelMessage(steps.cancel({{QStringLiteral("QC-1"), 16, 0}})),
                 QStringLiteral("取消成功！"));
        QCOMPARE(InstallationWorkflow::cancelMessage(steps.cancel({{QStringLiteral("QE-1"), 16, 0}})),
                 QStringLiteral("单据号：QE-1有安装已经完工不能做取消操作！"));
        // QD-1's orders left are its dispatch's: deleted by the order's 删除
        ServiceOrderService service(old.db(), QStringLiteral("ADMIN"), QStringLiteral("T1"));
        for (const QString& key : old.text(QStringLiteral("select string_agg(FixNum::text, ',') from FixRepInfo "
                                                          "where DanjuCode = 'QD-1'"))
                                      .split(QLatin1Char(',')))
            QVERIFY(service.remove(key.toInt()).done());
        for (const char* number : {"QA-1", "QB-1", "QC-1", "QD-1"})
            QVERIFY(steps.dispatch({{QLatin1String(number), 16, 0}}, -1, {}).allDone());
        QCOMPARE(old.text(orders),
                 QStringLiteral("QA-1|-|MD2|林晓|f|1 QA-1|16|ADMIN|林晓|f|2 QB-1|-|MD2|林晓|f|1 "
                                "QB-1|16|ADMIN|林晓|f|2 QC-1|16|ADMIN|林晓|f|2 QC-1|17|D1|王芳|f|2 "
                                "QD-1|16|ADMIN|林晓|f|2 QE-1|16|D1|林晓|f|1 QE-1|16|D1|林晓|t|1"));
    }

    // An older company's dispatch (one order a line) whose orders the
    // upgrade cannot all tell: both saved through the form since (whole
    // minutes), beside another department's hand-made order; the first saved
    // since, the second not; dispatched as a sale and as its return (kinds 16
    // and 17) of one customer, one day and the same lines, orders matching
    // both.  The cancellation (of the sale) is never refused for them: it
    // deletes only what the upgrade marked, leaves every other order row for
    // row and names them.
    void olderDispatchCancelLeavesUnmarkedOrders_data()
    {
        // one sales document of the number (and its return with "RC")
        const auto document = [](const char* number, int kind) {
            return QStringLiteral("with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                  "InOutDate, YewuFlag, UserName, UserTele, UserAddress, PrintDate, FixOrderDate) "
                                  "values ('%1', %2, 3, 1, timestamp '2026-12-05 10:00', 2, '林晓', '13800000000', "
                                  "'鼓楼区五四路88号', localtimestamp, timestamp '2026-12-20 09:00') "
                                  "returning InOutRecnum) "
                                  "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                  "select InOutRecnum, g, 1 from d, (values (1), (2)) v (g)")
                .arg(QLatin1String(number))
                .arg(kind);
        };
        const auto dispatchBy = [](const char* number) {
            return QStringLiteral("select P_FixRepInfoSave_Fenpai('%1', 'T1', 'D1')").arg(QLatin1String(number));
        };
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("staging");
        QTest::addColumn<QString>("marksBefore");  // number, marked, how many
        QTest::addColumn<QString>("marksAfter");
        QTest::addColumn<QString>("dispatchedAfter");
        QTest::newRow("all edited, another department's beside")
            << "RA-1"
            << QStringList{document("RA-1", 16), dispatchBy("RA-1"),
                           QStringLiteral("update FixRepInfo set FixDate = date_trunc('minute', FixDate)"),
                           QStringLiteral("insert into FixRepInfo (FixCode, FixDate, ZDMan, FixType, UserName, DepartID, "
                                          "InitGuzhang, DanjuCode) values (fn_NewFixCode(), timestamp '2026-12-06 10:00', "
                                          "'MD2', 0, '林晓', 42, '安装', 'RA-1')")}
            << "RA-1|f|3" << "RA-1|f|3" << "";
        QTest::newRow("one of two edited")
            << "RB-1"
            << QStringList{document("RB-1", 16), dispatchBy("RB-1"),
                           QStringLiteral("update FixRepInfo set FixDate = date_trunc('minute', FixDate) "
                                          "where FixNum = (select min(FixNum) from FixRepInfo)")}
            << "RB-1|f|1 RB-1|t|1" << "RB-1|f|1" << "";
        // the return was dispatched while the sale no longer asked for it
        QTest::newRow("one number, sale and return")
            << "RC-1"
            << QStringList{document("RC-1", 16), document("RC-1", 17), dispatchBy("RC-1"),
                           QStringLiteral("update StoreGoodsInOut set YewuFlag = YewuFlag & ~2 where InOutType = 16"),
                           dispatchBy("RC-1"), QStringLiteral("update StoreGoodsInOut set YewuFlag = YewuFlag | 2")}
            << "RC-1|f|4" << "RC-1|f|4" << "RC-1/17";
    }
    void olderDispatchCancelLeavesUnmarkedOrders()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, staging);
        QFETCH(QString, marksBefore);
        QFETCH(QString, marksAfter);
        QFETCH(QString, dispatchedAfter);
        OlderDatabase old(session->database().name() + QStringLiteral("_left_") + number.toLower().remove(u'-'),
                          QStringLiteral("service/0039_installation_order_dispatch_mark.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        for (const QString& sql :
             olderCompany(QStringLiteral("'B2'"))
                 + QStringList{QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, DepartFlag) "
                                              "overriding system value values (42, 'S2', '安装二部', 4)")}
                 + staging)
            QVERIFY2(old.exec(sql, &error), qPrintable(sql + QLatin1Char('\n') + error));
        QVERIFY2(old.upgrade(&error), qPrintable(error));

        const QString marks = QStringLiteral(
            "select string_agg(o, ' ' order by o collate \"C\") from (select concat_ws('|', DanjuCode, "
            "FenpaiRecnum is not null, count(*)) as o from FixRepInfo group by DanjuCode, FenpaiRecnum is not null) x");
        QCOMPARE(old.text(marks), marksBefore);
        const QString unmarkedRows = old.text(
            QStringLiteral("select json_agg(f order by f.FixNum)::text from FixRepInfo f where f.FenpaiRecnum is null"));
        const QString words = QStringLiteral("单据号：%1已取消；安装单%2不是派工生成，已保留，如属此次派工请自行删除")
                                  .arg(number, old.text(QStringLiteral("select string_agg(btrim(FixCode), '、' order by "
                                                                       "FixNum) from FixRepInfo where FenpaiRecnum is null")));
        const InstallStepResult result =
            InstallationWorkflow(old.db(), QStringLiteral("ADMIN"), QStringLiteral("T1"), rules()).cancel({{number, 16, 0}});
        QCOMPARE(InstallationWorkflow::cancelMessage(result), words);
        QCOMPARE(old.text(QStringLiteral("select json_agg(f order by f.FixNum)::text from FixRepInfo f "
                                         "where f.FenpaiRecnum is null")),
                 unmarkedRows);
        QCOMPARE(old.text(marks), marksAfter);
        QCOMPARE(old.text(QStringLiteral("select coalesce(string_agg(InOutNo || '/' || InOutType, ' '), '') "
                                         "from StoreGoodsInOut where YewuFlag & 128 = 128")),
                 dispatchedAfter);
    }

    // Parameter 53 = 3: the appointments due within three days, past ones
    // included; without a date, approved or dispatched never; the
    // dashboard's count is the list's.
    void appointments_data()
    {
        QTest::addColumn<QString>("sets");
        QTest::addColumn<bool>("listed");
        QTest::newRow("three days ahead") << QStringLiteral("FixOrderDate = current_date + 3 + time '23:00'") << true;
        QTest::newRow("four days ahead") << QStringLiteral("FixOrderDate = current_date + 4 + time '00:00'") << false;
        QTest::newRow("a week past") << QStringLiteral("FixOrderDate = current_date - 7 + time '09:00'") << true;
        QTest::newRow("no date") << QStringLiteral("FixOrderDate = null") << false;
        QTest::newRow("approved") << QStringLiteral("FixOrderDate = current_date + 1, FixCheckDate = localtimestamp")
                                  << false;
        QTest::newRow("dispatched") << QStringLiteral("FixOrderDate = current_date + 1, YewuFlag = 130") << false;
    }
    void appointments()
    {
        QFETCH(QString, sets);
        QFETCH(bool, listed);
        const QString number = QStringLiteral("YY-") + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(add(number, {{1, 1}}, 16, sets));
        session->dm().SysParams[53] = 3;
        auto form = std::make_unique<TFrmFixDataYuyue>();
        form->setOpenedFromOtherForm(true);
        form->show();
        // read at show, every day's documents
        QVERIFY(form->isQueried());
        QCOMPARE(FormDriver::columnTexts(form->DBGrid1, QStringLiteral("InOutNo")).contains(number), listed);
        // the dashboard counts what the list shows
        session->dm().RemindRights[12] = true;
        DashboardCounts counts;
        QVERIFY(ReadDashboard(db(), BuildDashboardStatement(), counts));
        QCOMPARE(counts[12].toInt(), form->DBGrid1->recordCount());
    }

    // The four installation lists caption their filters as the installation
    // road does (not as the delivery lists) and put 选择 after 安装日期.
    void listCaptionsAndColumns_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<QString>("extra");
        QTest::newRow("安装审批") << QStringLiteral("check") << true << QString();
        QTest::newRow("安装分派") << QStringLiteral("dispatch") << true << QStringLiteral("分派状态");
        QTest::newRow("分派取消") << QStringLiteral("cancel") << true << QString();
        QTest::newRow("预约安装") << QStringLiteral("appointments") << false << QString();
    }
    void listCaptionsAndColumns()
    {
        QFETCH(QString, form);
        QFETCH(bool, marks);
        QFETCH(QString, extra);
        MessageRecorder messages;
        std::unique_ptr<TFrmDocumentWorkList> list;
        if (form == QLatin1String("check"))
            list = std::make_unique<TFrmFixDataCheck>();
        else if (form == QLatin1String("dispatch"))
            list = std::make_unique<TFrmFixDataFenpai>();
        else if (form == QLatin1String("cancel"))
            list = std::make_unique<TFrmFixDataQuxiao>();
        else
            list = std::make_unique<TFrmFixDataYuyue>();
        list->setOpenedFromOtherForm(true);
        list->show();

        QStringList captions;
        for (const QLabel* l : list->Panel->findChildren<QLabel*>())
            if (l->text() != QStringLiteral("至"))
                captions << l->text();
        for (const QCheckBox* c : list->Panel->findChildren<QCheckBox*>())
            captions << c->text();
        QStringList expected{QStringLiteral("制单日期"), QStringLiteral("制单日期"), QStringLiteral("库房名称"),
                             QStringLiteral("往来单位"), QStringLiteral("部    门"), QStringLiteral("客户姓名"),
                             QStringLiteral("联系电话"), QStringLiteral("用户地址"), QStringLiteral("单 据 号"),
                             QStringLiteral("备    注"), QStringLiteral("出入方向"), QStringLiteral("打印审核"),
                             QStringLiteral("单据类型")};
        if (!extra.isEmpty())
            expected << extra;
        captions.sort();
        expected.sort();
        QCOMPARE(captions, expected);

        QStringList titles;
        for (const GridColumn& c : list->DBGrid1->designedColumns())
            titles << c.title;
        QStringList columns{QStringLiteral("制单日期"), QStringLiteral("审核日期"), QStringLiteral("单据号"),
                            QStringLiteral("库房"),     QStringLiteral("往来单位"), QStringLiteral("部门"),
                            QStringLiteral("姓名"),     QStringLiteral("联系电话"), QStringLiteral("拉送地址"),
                            QStringLiteral("安装日期"), QStringLiteral("商品内容"), QStringLiteral("单据类型"),
                            QStringLiteral("责任人"),   QStringLiteral("备注")};
        if (marks)
            columns.insert(columns.indexOf(QStringLiteral("安装日期")) + 1, QStringLiteral("选择"));
        QCOMPARE(titles, columns);
    }

    // The menu items of the cancellation, the appointments and the batch
    // dispatch open their forms.
    void menuForms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("caption");
        QTest::newRow("分派取消") << QStringLiteral("安装售后/安装分派/分派取消") << QStringLiteral("FrmFixDataQuxiao")
                              << QStringLiteral("分派取消");
        QTest::newRow("预约安装") << QStringLiteral("提醒管理/安装售后/预约安装") << QStringLiteral("FrmFixDataYuyue")
                              << QStringLiteral("预约安装");
        QTest::newRow("批量派工") << QStringLiteral("安装售后/更多功能/批量派工") << QStringLiteral("FrmFixFixPaigong")
                              << QStringLiteral("批量派工");
    }
    void menuForms()
    {
        QFETCH(QString, path);
        QFETCH(QString, objectName);
        QFETCH(QString, caption);
        MessageRecorder messages;
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* item = MainMenuAction(main.get(), path);
        QVERIFY(item && item->isEnabled());
        item->trigger();
        auto* form = main->findChild<ModuleForm*>(objectName);
        QVERIFY(form);
        QCOMPARE(form->caption(), caption);
    }

    // Both menu items open their forms (the approval item only with
    // parameter 48), and the dispatch's top button is lit.
    void menuItems()
    {
        MessageRecorder messages;
        const int entered =
            count(QStringLiteral("select count(*) from z_sys_log where c_menu = '安装派工' and c_remarks = '进入安装派工'"));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* approval = MainMenuAction(main.get(), QStringLiteral("安装售后/安装分派/安装审批"));
        QAction* dispatch = MainMenuAction(main.get(), QStringLiteral("安装售后/安装分派/安装分派"));
        QVERIFY(approval && approval->isEnabled());
        QVERIFY(dispatch && dispatch->isEnabled());
        approval->trigger();
        QVERIFY(!main->findChild<TFrmFixDataCheck*>());
        QCOMPARE(messages.last().text, QStringLiteral("系统设置不需要操作此流程！"));
        session->dm().SysParams[48] = 1;
        approval->trigger();
        auto* check = main->findChild<TFrmFixDataCheck*>();
        QVERIFY(check);
        QCOMPARE(check->caption(), QStringLiteral("安装审批"));
        dispatch->trigger();
        auto* form = main->findChild<TFrmFixDataFenpai*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("安装分派"));
        QCOMPARE(form->logModule(), QStringLiteral("安装派工"));
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '安装派工' and c_remarks = '进入安装派工'")),
                 entered + 1);
    }
};

VELMORA_TEST_MAIN(TestInstallation)
#include "tst_installation.moc"
