// A kind reaches the roads and reports outside its owner by its roles alone.
// A sales-like kind declared here only (its traits and its StockKindRole row,
// both copied from the sales issue's roles) goes beside a sales issue, its
// twin, through dispatch (送货派工), settlement (送达核算), receipt
// confirmation, installation (安装分派, P_FixRepInfoSave_Fenpai) and the
// follow-up statistics (回访统计), with the twin's results at each step; and
// in every sales figure and list (营业总表, 每日总揽, the pay run, the sales
// reports, 余款处理, 销售查询, the follow-up lists) as its twin.

#include "core/DataModule.h"
#include "core/StockKindRoles.h"
#include "delivery/DeliveryWorkflow.h"
#include "delivery/Registrations.h"
#include "delivery/UntDeliveryJobs.h"
#include "delivery/UntDeliverySong.h"
#include "purchasing/PurchaseKinds.h"
#include "sales/SalesKinds.h"
#include "service/InstallationWorkflow.h"
#include "service/Registrations.h"
#include "service/UntFixDataFenpai.h"
#include "sales/UntSellChaXun.h"
#include "sales/UntSellFenxi.h"
#include "sales/UntSellMaoliList.h"
#include "sales/UntSellRenwuFenxi.h"
#include "sales/UntSellResult.h"
#include "sales/UntSellYukuan.h"
#include "sales/UntSellmanSumList.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PeriodCells.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/StockDocument.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <memory>

namespace {
// a number no real kind uses
constexpr int TestKind = 93;
} // namespace

// Compares two documents that differ in number, kind and seller, so a difference in a result
// points at the kind. initTestCase builds the only database and both documents, and the slots
// after it share them: road moves each document forward through its steps, then salesFigures and
// salesLists read them. Qt Test runs the slots in the order they are declared, so a new slot that
// adds sales or alters XS-1 or HH-1 changes what the later ones see.
class TestKindByRole : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and dropped in cleanupTestCase. The helpers below use it without a null
    // check, so they may run only between the two.
    std::unique_ptr<TestSession> session;

    // Hands failure back as false instead of asserting, so a caller can expect it:
    // kindWithoutRolesStaysOff passes only if its call of the function fails.
    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // A printed, approved one-line document of `kind` asking for delivery
    // and installation, sold by `seller` on 2026-03-10.
    bool document(const QString& number, int kind, const QString& seller)
    {
        // The insert returns the new document's key, which the detail line needs. A result that is
        // no number converts to 0, so the key > 0 test below skips the detail insert and the whole
        // helper returns false.
        const int key = session
                            ->value(QStringLiteral(
                                        "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                        "InOutDate, ZDMan, YewuFlag, UserName, UserTele, UserAddress, SellMan, PrintMan, "
                                        "PrintDate, CheckDate, FixOrderDate, SonghuoDate) values (?, ?, 7, 1, 1, "
                                        "'2026-03-10 10:00', 'ADMIN', 3, '林晓', '13800000000', '鼓楼区五四路88号', ?, "
                                        "'ADMIN', '2026-03-10 10:05', '2026-03-10 10:10', '2026-03-20 09:00', "
                                        "'2026-03-12 09:00') returning InOutRecnum"),
                                    {number, kind, seller})
                            .toInt();
        return key > 0
               && exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                      "SalePrice) values (?, 1, '成品', 1, 100)"),
                       {key});
    }

    // The list of class Form with its date ranges unticked, queried for `number`.
    template <class Form>
    std::unique_ptr<Form> listed(const QString& number)
    {
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        // The documents carry fixed dates in March 2026, so a date range left ticked could hide
        // them depending on what the form puts in it.
        FormDriver::control<QCheckBox>(form.get(), QStringLiteral("CBDate1"))->setChecked(false);
        // Null means that the form could not be filled in or queried, while a query that finds
        // nothing still gives a form with no rows. Callers verify the pointer first and then the
        // record count, which keeps the two cases apart.
        if (!FormDriver::setText(form.get(), QStringLiteral("InOutNo"), number)
            || !FormDriver::click(form.get(), QStringLiteral("BtnQuery")))
            return nullptr;
        return form;
    }

    // Form shown with every date range unticked.
    template <class Form>
    static std::unique_ptr<Form> anyDate()
    {
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        // Finds the date boxes by name prefix, as the forms differ in how many they have and what
        // they call them; other check boxes keep their state. The word template is needed because
        // the type of form depends on the template parameter.
        for (QCheckBox* box : form->template findChildren<QCheckBox*>()) {
            if (box->objectName().startsWith(QLatin1String("CBZhidan")) || box->objectName().startsWith(QLatin1String("CBDate")))
                box->setChecked(false);
        }
        return form;
    }

    // The rows of the sales list or report `list` for any date, each
    // `fields` joined under the row's `key`.
    static QMap<QString, QString> salesRows(const QString& list, const QString& key, const QStringList& fields)
    {
        // Stays null for a name that no branch below knows. The result is then an empty map, which
        // salesLists reports as a missing twin row.
        std::unique_ptr<QWidget> form;
        QString grid = QStringLiteral("DBGrid1");
        if (list == QStringLiteral("销售日报")) {
            // This report is read as period cells instead of grid records, so it returns early and
            // uses neither key nor fields. Its data row therefore passes both empty.
            auto f = anyDate<TFrmSellFenxi>();
            PeriodQuery(f.get(), 4, 2);  // by 销售员, 金额
            return PeriodCells(f.get());
        }
        if (list == QStringLiteral("任务分析"))
            form = anyDate<TFrmSellRenwuFenxi>();
        else if (list == QStringLiteral("提成统计"))
            form = anyDate<TFrmSellmanSumList>();
        else if (list == QStringLiteral("销售毛利")) {
            form = anyDate<TFrmSellMaoliList>();
            // The rows compared for this report are those of its second grid; the other lists keep
            // the DBGrid1 set above.
            grid = QStringLiteral("DBGrid2");
        } else if (list == QStringLiteral("余款处理"))
            form = anyDate<TFrmSellYukuan>();
        else if (list == QStringLiteral("销售查询"))
            form = anyDate<TFrmSellChaXun>();
        else if (list == QStringLiteral("销售回访")) {
            form = anyDate<TFrmSellResult>();
            FormDriver::control<QComboBox>(form.get(), QStringLiteral("CmbHuifang"))->setCurrentIndex(0);  // either
        } else if (list == QStringLiteral("未回访"))
            form = anyDate<TFrmSellResultNo>();
        QMap<QString, QString> rows;
        if (!form || !FormDriver::click(form.get(), QStringLiteral("BtnQuery")))
            return rows;
        // The model belongs to the form, so the cells are copied out as strings before the form
        // goes at the end of the function.
        const GridModel* m = form->findChild<DataGrid*>(grid)->gridModel();
        for (int r = 0; r < m->recordCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields)
                cells << m->value(r, m->fieldIndex(f)).toString();
            // A later row with the same key replaces the earlier one. That loses nothing here, as
            // each document has one line and each seller one document. With the fields SumDan and
            // SumAmount, a row holding 1 and 2 would be stored as "1|2".
            rows.insert(m->value(r, m->fieldIndex(key)).toString(), cells.join(QLatin1Char('|')));
        }
        return rows;
    }

    // The kind's caption as the list's first row names it.
    static QString kindName(const TFrmDocumentWorkList* form)
    {
        // Reads row 0 without looking whether it exists, so callers compare the record count with
        // 1 first.
        return form->rowValue(0, QStringLiteral("InOutTypeName")).toString();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)")));
        QVERIFY(exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) values "
                                    "(1, 'K1', '东街店', 1)")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, GoodsFlag) values "
                                    "(1, 'G1', '铜像', 'A1', 0)")));
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, DepartFlag) values "
                                    "(41, 'S1', '安装一部', 4)")));
        // Each document has a seller of its own, S16 for XS-1 and S93 for HH-1, so that reports by
        // seller give each document its own row, under 销售甲 and 销售乙. D1 is the driver that the car
        // below names, and P1 goes along on the dispatch in road.
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass, I_signed) values "
                                    "('P1', '张三', null, 32, 1), ('D1', '钱七', null, 1, 1), "
                                    "('S16', '销售甲', null, 2, 1), ('S93', '销售乙', null, 2, 1)")));
        QVERIFY(exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, JsyMan, CarFlag) values "
                                    "('闽A001', '厢式货车', 'D1', 0)")));
        // The kinds are registered before the sales issue's traits are looked up below, since the
        // declared kind takes its roles from them.
        RegisterSalesKinds();
        RegisterPurchasingKinds();
        RegisterDeliveryTargets();
        RegisterServiceTargets();

        // the kind, as an owner would declare it: its traits and its role
        // row, the sales issue's roles both
        StockDocTraits t;
        t.kind = static_cast<TStockDocType>(TestKind);
        // The caption is deliberately not the twin's: road checks that the lists show this one,
        // and salesLists turns it into the twin's before comparing.
        t.caption = QStringLiteral("测试销售单");
        t.outSide = true;
        t.roles = RegisteredStockDocTraits(sdSalesIssue).roles;
        QString why;
        QVERIFY2(RegisterStockDocKind(t, &why), qPrintable(why));
        // The roles are held twice, in the traits for the program and in this table for the SQL
        // functions. An insert from a select succeeds even when it finds no row to copy, so the
        // comparison below is what shows that the row exists and agrees with the traits.
        QVERIFY(exec(QStringLiteral("insert into StockKindRole (InOutType, Roles) select ?, Roles from StockKindRole "
                                    "where InOutType = ?"),
                     {TestKind, int(sdSalesIssue)}));
        QCOMPARE(count(QStringLiteral("select Roles from StockKindRole where InOutType = ?"), {TestKind}),
                 int(t.roles));

        // Both go through the same helper, with the same goods, customer, dates and flags; only
        // number, kind and seller differ.
        QVERIFY(document(QStringLiteral("XS-1"), sdSalesIssue, QStringLiteral("S16")));
        QVERIFY(document(QStringLiteral("HH-1"), TestKind, QStringLiteral("S93")));
        // the figures the sales reports read: an amount partly received, a
        // cost, a commission, a department each and a target for each seller
        QVERIFY(exec(QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, DepartFlag) values "
                                    "(51, 'X1', '销售一部', 0), (52, 'X2', '销售二部', 0)")));
        // There is no where clause, so this must run while XS-1 and HH-1 are the only documents.
        // Both get the same amounts, 100 with 40 received, but different departments, 51 and 52,
        // so that a summary by department can be asked for each alone.
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOut set DJMoneys = 100, SYmoneys = 40, "
                                    "DepartID = case InOutNo when 'XS-1' then 51 else 52 end")));
        // The 5 set here as TcMoney is the amount that salesFigures expects in each seller's pay
        // run.
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOutDetail set CBPrice = 60, TcMoney = 5")));
        // The ID is given explicitly because the path ',1,' and the goods update below refer to
        // it. PostgreSQL refuses a given value for an always-generated identity column unless the
        // insert says overriding system value.
        QVERIFY(exec(QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value "
                                    "values (1, '雕塑', 0, ',1,')")));
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set MuluID = 1")));
        // Equal targets for equal sales, so that the rate in 任务分析 has to come out the same for
        // both sellers.
        QVERIFY(exec(QStringLiteral("insert into SellTypeSet (SetClassID, SellMan, BeginDate, EndDate, SetNumber, "
                                    "SetValue) values (3, 'S16', '2026-03-01', '2026-03-31', 10, 1000), "
                                    "(3, 'S93', '2026-03-01', '2026-03-31', 10, 1000)")));
    }

    // Qt Test calls this before every test function and again before every data row, so no row
    // inherits the login or the parameters of the one before. The parameters are zeroed after the
    // login, so the zeros are what the test sees.
    void init()
    {
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        for (int id : {35, 36, 37, 38, 39, 40, 48, 49, 50, 51, 52})
            session->dm().SysParams[size_t(id)] = 0;
    }

    void cleanupTestCase() { session.reset(); }

    // Each step, for the sales issue and for the kind declared here.
    void road_data()
    {
        // Each row uses up its document, since a dispatched and settled delivery cannot be walked
        // through again from the start. A further row needs a document of its own from
        // initTestCase.
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("seller");
        QTest::newRow("sales issue") << QStringLiteral("XS-1") << int(sdSalesIssue) << QStringLiteral("销售出库单")
                                     << QStringLiteral("S16");
        QTest::newRow("declared kind") << QStringLiteral("HH-1") << TestKind << QStringLiteral("测试销售单")
                                       << QStringLiteral("S93");
    }
    // Every step builds on the one before: settlement takes the job that dispatch made, and the
    // receipt is confirmed on the settled document. A failed check leaves the function, so the
    // first failure reported is the one to look at. Each form lives in its own block and is gone
    // before the next step.
    void road()
    {
        QFETCH(QString, number);
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, seller);
        MessageRecorder messages;
        DeliveryWorkflow delivery(session->dm().db(), QStringLiteral("ADMIN"));

        // 送货派工 lists it under its caption and sends it as a delivery
        QCOMPARE(DeliveryWorkflow::classOfKind(kind), dcDelivery);
        {
            auto form = listed<TFrmDeliverySong>(number);
            QVERIFY(form);
            QCOMPARE(form->DBGrid1->recordCount(), 1);
            QCOMPARE(kindName(form.get()), caption);
            // The form's own variant is passed on, so the workflow dispatches as the list that
            // showed the document would. The request is one car with driver D1, accompanied by P1,
            // and must yield exactly one job.
            const DispatchResult r = delivery.dispatch(form->variant(), delivery.dispatchDocuments({number}),
                                                       {{QStringLiteral("闽A001"), {}, QStringLiteral("D1")}},
                                                       {QStringLiteral("P1")});
            QVERIFY2(!r.refused(), qPrintable(r.refusal));
            QCOMPARE(r.jobs.size(), 1);
        }
        // Looks at the stored job as well as the returned result, and at its class, so a document
        // sent under another class than delivery fails here.
        QCOMPARE(count(QStringLiteral("select count(*) from CarDelivery where InOutNo = ? and DelClassID = ?"),
                       {number, int(dcDelivery)}),
                 1);

        // 送达核算 lists its open job; settled, the document is delivered
        // and its receipt confirmed
        {
            auto form = listed<TFrmSongHesuan>(number);
            QVERIFY(form);
            QCOMPARE(form->DBGrid1->recordCount(), 1);
            QCOMPARE(kindName(form.get()), caption);
            DeliveryResultInput in;
            in.result = DeliveryResultInput::Done;
            // A fixed time, so that the arrival stored on the document can be compared exactly:
            // the check after the receipt expects 2026-03-12 15:00, not the time of the run.
            in.doneDate = QDateTime(QDate(2026, 3, 12), QTime(15, 0));
            in.plate = QStringLiteral("闽A001");
            in.driver = QStringLiteral("D1");
            // The job's ID comes from the row that the list shows, which also proves that the list
            // hands out an ID that settlement accepts.
            const StepOutcome out =
                delivery.settle(form->rowValue(0, QStringLiteral("DelID")).toInt(), in, DeliveryResultUse::SettleDelivery);
            QVERIFY2(out.done(), qPrintable(out.message));
        }
        QVERIFY(delivery.confirmReceipt({number}).allDone());
        // The receipt is given no date by the test, so only its presence is checked; PostgreSQL
        // writes the boolean as true when joined to text. A missing arrival date would make the
        // whole expression null and fail the comparison.
        QCOMPARE(text(QStringLiteral("select to_char(SongDaoDate, 'YYYY-MM-DD HH24:MI') || '|' || (QueRenDate is not null) "
                                     "from StoreGoodsInOut where InOutNo = ?"),
                      {number}),
                 QStringLiteral("2026-03-12 15:00|true"));

        // 安装分派 lists it; dispatched, P_FixRepInfoSave_Fenpai makes its order
        {
            auto form = listed<TFrmFixDataFenpai>(number);
            QVERIFY(form);
            QCOMPARE(form->DBGrid1->recordCount(), 1);
            QCOMPARE(kindName(form.get()), caption);
        }
        InstallationRules rules;
        // Sends the document to department 41, the installation department from initTestCase. The
        // check below looks for that department and for model A1, which the document does not
        // carry itself: it comes from the goods record.
        const InstallStepResult installed =
            InstallationWorkflow(session->dm().db(), QStringLiteral("ADMIN"), QStringLiteral("T1"), rules)
                .dispatch({{number, kind, 0}}, 41, {});
        QVERIFY2(installed.allDone(), qPrintable(InstallationWorkflow::dispatchMessage(installed)));
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where FixType = 0 and DanjuCode = ? "
                                      "and SPModel = 'A1' and DepartID = 41"),
                       {number}),
                 1);

        // 回访统计 counts it for its salesperson, not followed up yet
        QCOMPARE(text(QStringLiteral("select DanjuNumber || '|' || HuifangNumber || '|' || NoHuifangNumber from "
                                     "P_RepSell_Huifang(date '2026-03-10', date '2026-03-11', -1, ?, 2)"),
                      {seller}),
                 QStringLiteral("1.0|0|1.0"));
    }

    // 营业总表 of each one's department, 每日总揽 of the day (both), and the
    // pay run of each one's seller (the seller's 业绩).
    void salesFigures()
    {
        const QString summary = QStringLiteral(
            "select row_to_json(t)::text from P_RepSearch_YingyeDaySum(date '2026-03-10', date '2026-03-11', ?, "
            "'ADMIN') t");
        const QString twin = text(summary, {51});
        // Makes sure that the twin's summary counts its sale before the two are compared, as two
        // empty summaries would also be equal. The comma after the 1 keeps a value such as 10 from
        // matching.
        QVERIFY(twin.contains(QLatin1String("\"sellsum\":1,")));
        QCOMPARE(text(summary, {52}), twin);
        // Both documents together: 2 sales, 2 pieces, 2 x 100 = 200 in amount and 2 x 40 = 80
        // received. If the declared kind were left out, the figures would be half of these.
        QCOMPARE(text(QStringLiteral("select SellSum || '|' || SellAmount || '|' || SellMoneys || '|' || SellFKMoneys "
                                     "from P_RepSearch_DaySum(date '2026-03-10', 'ADMIN')")),
                 QStringLiteral("2|2.0000|200.0000|80.0000"));
        // The coalesce matters because joining a null to text gives null, and string_agg leaves
        // nulls out, so an event without a Counted value would vanish from the list.
        const QString payRun = QStringLiteral(
            "select string_agg(KindName || '|' || Figure || '|' || Amount || '|' || coalesce(Counted, '') || '|' "
            "|| Share, ',' order by Figure) from fn_PayEvents_All(date '2026-03-01', date '2026-04-01') "
            "where C_code = ?");
        const QString twinEvents = text(payRun, {QStringLiteral("S16")});
        // The twin's event is checked against fixed text first, so that the comparison with S93
        // cannot succeed on two empty results.
        QCOMPARE(twinEvents, QStringLiteral("销售单|YewuTc|5.00000000|YeNumber|1.0"));
        QCOMPARE(text(payRun, {QStringLiteral("S93")}), twinEvents);
    }

    // Each sales list and report shows the kind's row as its twin's (the
    // kind under its caption where the list names kinds).
    void salesLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("key");  // the column telling the twin's row from the kind's
        QTest::addColumn<QStringList>("fields");
        const QString seller = QStringLiteral("C_name");
        QTest::newRow("销售日报") << QStringLiteral("销售日报") << QString() << QStringList{};
        QTest::newRow("任务分析") << QStringLiteral("任务分析") << seller
                              << QStringList{QStringLiteral("SellNumber"), QStringLiteral("SellMoney"),
                                             QStringLiteral("MoneysLv")};
        QTest::newRow("提成统计") << QStringLiteral("提成统计") << QStringLiteral("SellManName")
                              << QStringList{QStringLiteral("SumDan"), QStringLiteral("SumAmount"),
                                             QStringLiteral("SumMoneyes"), QStringLiteral("TcMoney")};
        const QStringList money{QStringLiteral("Amount"), QStringLiteral("DJMoneys"), QStringLiteral("WKmoneys")};
        // The caption is compared only in the lists that have an InOutTypeName column to read; the
        // reports by seller above have no such field in their rows.
        QTest::newRow("销售毛利") << QStringLiteral("销售毛利") << QStringLiteral("InOutNo")
                              << QStringList{QStringLiteral("SumAmount"), QStringLiteral("SumMoneyes"),
                                             QStringLiteral("Maoli"), QStringLiteral("InOutTypeName")};
        // money is copied before the caption is added, because << appends to its left operand and
        // the later rows need the list unchanged.
        QTest::newRow("余款处理") << QStringLiteral("余款处理") << QStringLiteral("InOutNo")
                              << (QStringList(money) << QStringLiteral("InOutTypeName"));
        QTest::newRow("销售查询") << QStringLiteral("销售查询") << QStringLiteral("InOutNo")
                              << (QStringList(money) << QStringLiteral("InOutTypeName"));
        QTest::newRow("销售回访") << QStringLiteral("销售回访") << QStringLiteral("InOutNo")
                              << (QStringList(money) << QStringLiteral("InOutTypeName"));
        QTest::newRow("未回访") << QStringLiteral("未回访") << QStringLiteral("InOutNo")
                             << (QStringList(money) << QStringLiteral("InOutTypeName"));
    }
    void salesLists()
    {
        QFETCH(QString, list);
        QFETCH(QString, key);
        QFETCH(QStringList, fields);
        MessageRecorder messages;
        const QMap<QString, QString> rows = salesRows(list, key, fields);
        // the rows are named by seller or by number
        const bool bySeller = key.isEmpty() || !key.startsWith(QLatin1String("InOut"));
        // An empty key or one like C_name or SellManName means rows by seller, so the twin is
        // looked up as 销售甲; with InOutNo it is looked up as XS-1. A new list keyed by another
        // column starting with InOut would be looked up by number too.
        const QString twin = rows.value(bySeller ? QStringLiteral("销售甲") : QStringLiteral("XS-1"));
        QString kind = rows.value(bySeller ? QStringLiteral("销售乙") : QStringLiteral("HH-1"));
        // value() gives an empty string for a key that is not there, so two missing rows would
        // compare as equal without this check. On failure the message shows the keys that were
        // found and the messages recorded.
        QVERIFY2(!twin.isEmpty(), qPrintable(QStringList(rows.keys()).join(QLatin1Char(','))
                                             + messages.texts().join(QLatin1Char(';'))));
        // These lists name the twin 销售单, not 销售出库单 as the dispatch list does. With the caption
        // levelled, every other field must match exactly; rows without a caption pass through
        // unchanged.
        kind.replace(QStringLiteral("测试销售单"), QStringLiteral("销售单"));
        QCOMPARE(kind, twin);
    }

    // A kind that holds none of the roads' roles stays off them: the
    // function refuses it and the dispatch list does not show it.
    void kindWithoutRolesStaysOff()
    {
        MessageRecorder messages;
        // Kind 94 gets a role row but no registered traits, unlike the kind declared in
        // initTestCase.
        QVERIFY(exec(QStringLiteral("insert into StockKindRole (InOutType, Roles) values (94, 4)")));
        // QT-1 has the twin's seller and date, so it is added in the last slot, after the figures
        // and lists above have been read.
        QVERIFY(document(QStringLiteral("QT-1"), 94, QStringLiteral("S16")));
        QVERIFY(!exec(QStringLiteral("select P_FixRepInfoSave_Fenpai('QT-1', 'T1', 'ADMIN')")));
        auto form = listed<TFrmDeliverySong>(QStringLiteral("QT-1"));
        QVERIFY(form);
        // listed returns null when the query could not be made, so zero rows here means that the
        // list ran and left the document out.
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo where DanjuCode = 'QT-1'")), 0);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this .cpp and
// not in a header; without it the class's meta-object code would be missing at link time.
VELMORA_TEST_MAIN(TestKindByRole)
#include "tst_kind_by_role.moc"
