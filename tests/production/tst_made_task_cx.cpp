// "生产查询" and its picker against the real database: the production
// filter's conditions as a table over a few orders, the result and its
// pages, the picker's fixed states, the row buttons by state and right, the
// privileged print, a failing report query and the menu item.

#include "production/OrderBoundDialog.h"
#include "production/ProductionReport.h"
#include "production/Registrations.h"
#include "production/UntMadeTaskCx.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/Openers.h"
#include "widgets/PrintOutputChoice.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {
// A report member whose statement a test sets.
class TestReport : public TFrmProductionReport
{
public:
    explicit TestReport(int timeout)
        : TFrmProductionReport([timeout] {
              QueryListConfig c = configOf(QStringLiteral("FrmTestReport"), QStringLiteral("测试报表"));
              c.statementTimeout = timeout;
              return c;
          }())
    {
    }
    QString sql;
    SqlCondition statement() const override { return {sql, {}}; }

protected:
    QString sumsText() const override { return {}; }
};
} // namespace

class TestMadeTaskCx : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QTemporaryDir pdfFolder;
    TDM_data& dm() { return session->dm(); }

    struct Order
    {
        QString number;
        int kind = 0;
        int flags = 0;
        QString date = QStringLiteral("2024-03-10 10:00");
        int goods = 1;
        QString notes{};
        QString address{};
        QString endDate{};
        QString endNote{};
        QString maker = QStringLiteral("ADMIN");
        int client = 0;
        int depart = 0;
        QString amount = QStringLiteral("100");
        QString paidDate{};
    };
    int addOrder(const Order& o)
    {
        return session->count(
            "insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, ClientID, DepartID, "
            "SellMan, CheckMan, InputMan, MadeGoodscode, MadeNumber, DJMoneys, Notes, UserAddress, SuccEndDate, "
            "SuccEndNote, SYDate, CBMoneys) values (?, ?, ?, ?::timestamp, 1, nullif(?, 0), nullif(?, 0), 'P6', "
            "case when ? & 4 = 4 then 'P6' end, ?, ?, 1, ?::numeric, nullif(?, ''), nullif(?, ''), "
            "nullif(?, '')::timestamp, nullif(?, ''), nullif(?, '')::timestamp, 12) returning ScRecNum",
            {o.number, o.kind, o.flags, o.date, o.client, o.depart, o.flags, o.maker, o.goods, o.amount, o.notes,
             o.address, o.endDate, o.endNote, o.paidDate});
    }
    // The numbers a statement lists, in its order.
    QStringList listed(const SqlCondition& s)
    {
        QSqlQuery q(dm().db());
        if (!q.prepare(s.sql))
            return {q.lastError().text()};
        for (const QVariant& v : s.values)
            q.addBindValue(v);
        if (!q.exec())
            return {q.lastError().text()};
        QStringList numbers;
        while (q.next())
            numbers << q.value(QStringLiteral("InOutNo")).toString();
        return numbers;
    }
    static QStringList gridNumbers(TFrmQueryList* form)
    {
        QStringList numbers;
        const GridModel* m = form->DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            numbers << m->value(r, m->fieldIndex(QStringLiteral("InOutNo"))).toString();
        return numbers;
    }
    static QComboBox* combo(QWidget* form, const char* name) { return FormDriver::control<QComboBox>(form, name); }
    int rowOf(TFrmQueryList* form, const QString& number) { return gridNumbers(form).indexOf(number); }

    // "key=value;…" onto the filter (dates "from..to" with the kind).
    static MadeOrderFilter filterOf(const QString& spec)
    {
        MadeOrderFilter f;
        for (const QString& part : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = part.section(QLatin1Char('='), 0, 0);
            const QString value = part.section(QLatin1Char('='), 1);
            const auto dates = [&value](int kind) {
                return MadeOrderDates{true, kind, QDate::fromString(value.section(QStringLiteral(".."), 0, 0), Qt::ISODate),
                                      QDate::fromString(value.section(QStringLiteral(".."), 1), Qt::ISODate)};
            };
            if (key == QStringLiteral("first"))
                f.first = dates(0);
            else if (key == QStringLiteral("second"))
                f.second = dates(0);
            else if (key == QStringLiteral("ended"))
                f.first = dates(3);
            else if (key == QStringLiteral("node"))
                f.catalogNode = value.toInt();
            else if (key == QStringLiteral("address"))
                f.userAddress = value;
            else if (key == QStringLiteral("notes"))
                f.notes = value == QStringLiteral("long") ? QString(10000, QLatin1Char('x')) : value;
            else if (key == QStringLiteral("material"))
                f.materialNotes = value;
            else if (key == QStringLiteral("approval"))
                f.approval = value.toInt();
            else if (key == QStringLiteral("kind"))
                f.orderKind = value.toInt();
            else if (key == QStringLiteral("unpaid"))
                f.unpaidOnly = true;
            else if (key == QStringLiteral("checker")) {
                f.role = 5;  // 审核人
                f.person = value;
            }
            else if (key == QStringLiteral("remark"))
                f.remark = value;
            else if (key == QStringLiteral("remarkKind"))
                f.remarkKind = value.toInt();
        }
        return f;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // a node whose path holds the digits of node 3 without being under it
        QVERIFY(session->exec("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value "
                              "values (13, '木狮', 4, ',4,13,')"));
        QVERIFY(session->exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, MuluID) overriding system "
                              "value values (6, 'S6', '雕像6', 13)"));
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value values (1, 'D1', '一部')"));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64), "
                              "('P7', '李师傅', 64)"));
        QVERIFY(session->addOperator(QStringLiteral("viewer"), QStringLiteral("查看员"), QStringLiteral("x")));
        dm().DecimalCount = 2;
        SetPrintPdfFolderProvider([this](const QString&) { return pdfFolder.path(); });
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from z_sys_log"));
    }
    void cleanup()
    {
        messages.reset();
        dm().RightOwnOnly = false;
    }
    void cleanupTestCase() { session.reset(); }

    // The production filter's conditions over six orders.
    void filter_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("ownOnly");
        QTest::addColumn<bool>("narrowScope");
        QTest::addColumn<QStringList>("numbers");
        const QStringList all{"O1", "O2", "O3", "O4", "O5", "O6"};
        QTest::newRow("nothing set") << "" << false << false << all;
        // O3 is completed without a note; O4 has a note but no completion
        QTest::newRow("approved, not completed") << "approval=3" << false << false << QStringList{"O2", "O4", "O5", "O6"};
        QTest::newRow("completed") << "approval=4" << false << false << QStringList{"O3"};
        QTest::newRow("unapproved") << "approval=1" << false << false << QStringList{"O1"};
        QTest::newRow("whole address only") << "address=北京市东城区" << false << false << QStringList{"O1"};
        QTest::newRow("node with children") << "node=2" << false << false << QStringList{"O1", "O3", "O4", "O5", "O6"};
        QTest::newRow("node, not its digits") << "node=13" << false << false << QStringList{"O2"};
        QTest::newRow("to-date whole day") << "first=2024-03-31..2024-03-31" << false << false << QStringList{"O1"};
        QTest::newRow("both rows intersect") << "first=2024-03-01..2024-03-31;second=2024-03-20..2024-04-30" << false
                                             << false << QStringList{"O1"};
        QTest::newRow("from after to") << "first=2024-04-01..2024-03-01" << false << false << QStringList{};
        QTest::newRow("completion date kind") << "ended=2024-03-20..2024-03-20" << false << false << QStringList{"O3"};
        QTest::newRow("quote literal") << "notes=o'k" << false << false << QStringList{"O1"};
        QTest::newRow("percent literal") << "notes=50%" << false << false << QStringList{"O2"};
        QTest::newRow("underscore literal") << "notes=a_b" << false << false << QStringList{"O3"};
        QTest::newRow("10000 characters") << "notes=long" << false << false << QStringList{};
        QTest::newRow("any material line") << "material=红木" << false << false << QStringList{"O1"};
        QTest::newRow("completion remark") << "remarkKind=0;remark=已交" << false << false << QStringList{"O4"};
        QTest::newRow("cost remark") << "remarkKind=1;remark=已交" << false << false << QStringList{};
        QTest::newRow("approved by") << "checker=P7" << false << false << QStringList{"O2"};
        QTest::newRow("unpaid outsourcing") << "kind=2;unpaid=1" << false << false << QStringList{"O4"};
        QTest::newRow("own orders") << "" << true << false << QStringList{"O1", "O2", "O3", "O5", "O6"};
        QTest::newRow("without department or partner") << "" << false << true << QStringList{"O1", "O3", "O4", "O5", "O6"};
    }
    void filter()
    {
        QFETCH(QString, spec);
        QFETCH(bool, ownOnly);
        QFETCH(bool, narrowScope);
        QFETCH(QStringList, numbers);
        const int o1 = addOrder({.number = QStringLiteral("O1"), .date = QStringLiteral("2024-03-31 23:59"),
                                 .notes = QStringLiteral("o'k"), .address = QStringLiteral("北京市东城区")});
        const int o2 = addOrder({.number = QStringLiteral("O2"), .flags = 6, .date = QStringLiteral("2024-03-15 09:00"),
                                 .goods = 6, .notes = QStringLiteral("50%"), .address = QStringLiteral("北京市东城区一号"),
                                 .client = 1, .depart = 1});
        addOrder({.number = QStringLiteral("O3"), .flags = 6, .date = QStringLiteral("2024-04-01 08:00"),
                  .notes = QStringLiteral("a_b"), .endDate = QStringLiteral("2024-03-20 18:00")});
        addOrder({.number = QStringLiteral("O4"), .kind = 1, .flags = 6, .notes = QStringLiteral("500 axb"),
                  .endNote = QStringLiteral("已交"), .maker = QStringLiteral("u2")});
        addOrder({.number = QStringLiteral("O5"), .kind = 1, .flags = 6, .amount = QStringLiteral("0")});
        addOrder({.number = QStringLiteral("O6"), .kind = 1, .flags = 6, .paidDate = QStringLiteral("2024-03-12")});
        QVERIFY(session->exec("update MadeInfoMaster set CheckMan = 'P7' where ScRecNum = ?", {o2}));
        QVERIFY(session->exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, Amount, Notes) values (?, 2, 1, '黑檀'), "
                              "(?, 3, 1, '红木雕刻')",
                              {o1, o1}));
        dm().RightOwnOnly = ownOnly;
        if (narrowScope) {
            dm().DepartScope = QStringLiteral("DepartID IN (999)");
            dm().PartnerScope01 = QStringLiteral("ClientID IN (999)");
        }
        QStringList got = listed(TFrmMadeTaskCx::statementOf(filterOf(spec)));
        std::sort(got.begin(), got.end());
        QCOMPARE(got, numbers);
    }

    // 查询: newest first with the count, the pages following the row; an
    // empty result empties them.
    void resultAndPages()
    {
        // today as the panel's dates see it
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const int older = addOrder({.number = QStringLiteral("R1"), .flags = 6, .date = today + QStringLiteral(" 08:00")});
        addOrder({.number = QStringLiteral("R2"), .date = today + QStringLiteral(" 09:00")});
        addOrder({.number = QStringLiteral("R0"), .date = QDate::currentDate().addDays(-1).toString(Qt::ISODate)});
        QVERIFY(session->exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, Amount, SalePrice) values (?, 2, 4, 10)",
                              {older}));
        QVERIFY(session->exec("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, StoreID, "
                              "YewuCode, InOutDate) values (901, 'CL-9', 19, 5, 1, 'R1', localtimestamp)"));
        QVERIFY(session->exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice, CBPrice) "
                              "values (901, 2, 4, 10, 6)"));
        TFrmMadeTaskCx form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QVERIFY(FormDriver::control<QCheckBox>(&form, "CBZhidan")->isChecked());
        QVERIFY(!FormDriver::control<QCheckBox>(&form, "CBZhidan2")->isChecked());
        QCOMPARE(combo(&form, "CBDate")->currentText(), QStringLiteral("制单日期"));
        QCOMPARE(combo(&form, "CBDate2")->currentText(), QStringLiteral("完工日期"));
        QCOMPARE(combo(&form, "CBpenson")->currentText(), QStringLiteral("总负责人"));
        QCOMPARE(form.DBGrid1->recordCount(), 0);  // nothing until 查询
        QVERIFY(!form.Toolbar->BtnExport->isEnabled());
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(gridNumbers(&form), (QStringList{"R2", "R1"}));
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：2条"));
        QVERIFY(form.Toolbar->BtnExport->isEnabled());
        form.DBGrid1->setCurrentRow(rowOf(&form, QStringLiteral("R1")));
        QTRY_COMPARE(form.DBGridStuff->recordCount(), 1);
        QCOMPARE(form.DBGridStock->recordCount(), 1);
        form.DBGrid1->setCurrentRow(rowOf(&form, QStringLiteral("R2")));
        QTRY_COMPARE(form.DBGridStuff->recordCount(), 0);

        FormDriver::setText(&form, QStringLiteral("InOutNo"), QStringLiteral("无此单"));
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：0条"));
        QCOMPARE(form.DBGridStuff->recordCount(), 0);
        QCOMPARE(form.DBGridStock->recordCount(), 0);
        QVERIFY(!form.Toolbar->BtnExport->isEnabled());
    }

    // The picker fixes its state whatever the panel says.
    void picker_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("approved, not completed") << 3 << "COMcheck" << QStringList{"K2", "K4", "K5"};
        QTest::newRow("printed") << -1 << "cmbPrint" << QStringList{"K2", "K3", "K4", "K5"};
        QTest::newRow("unpaid outsourcing") << -2 << "CMBInOutType" << QStringList{"K4"};
    }
    void picker()
    {
        QFETCH(int, mode);
        QFETCH(QString, fixed);
        QFETCH(QStringList, numbers);
        addOrder({.number = QStringLiteral("K1")});
        addOrder({.number = QStringLiteral("K2"), .flags = 6});
        addOrder({.number = QStringLiteral("K3"), .flags = 6, .endDate = QStringLiteral("2024-03-11")});
        addOrder({.number = QStringLiteral("K4"), .kind = 1, .flags = 6});
        addOrder({.number = QStringLiteral("K5"), .kind = 1, .flags = 6, .amount = QStringLiteral("0")});
        TFrmMadeTaskCx form(mode);
        form.setOpenedFromOtherForm(true);
        form.show();
        QVERIFY(!combo(&form, qPrintable(fixed))->isEnabled());
        QVERIFY(form.BtnTake->isVisible() && !form.BtnClose->isVisible());
        form.TakeClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("请选择一张单据！")});
        FormDriver::control<QCheckBox>(&form, "CBZhidan")->setChecked(false);
        // a combo changed behind the lock changes nothing
        combo(&form, qPrintable(fixed))->setCurrentIndex(0);
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QStringList got = gridNumbers(&form);
        std::sort(got.begin(), got.end());
        QCOMPARE(got, numbers);
        form.DBGrid1->setCurrentRow(0);
        emit form.DBGrid1->doubleClicked(form.DBGrid1->currentIndex());
        QCOMPARE(form.takenNumber(), gridNumbers(&form).first());
    }

    // Rights and states decide the row buttons, the double click and the cost columns.
    void rowButtonsAndRights()
    {
        addOrder({.number = QStringLiteral("B1"), .flags = 0});
        addOrder({.number = QStringLiteral("B2"), .flags = 6});
        QList<QStringList> opened;
        Openers::registerRoutine(QStringLiteral("ShowProductionOrder"),
                                 [&opened](const QStringList& a) { opened << a; });
        QVERIFY(session->loginAs(QStringLiteral("viewer")));
        dm().UserRights = {QStringLiteral(",200704,")};
        {
            TFrmMadeTaskCx form;
            form.setOpenedFromOtherForm(true);
            form.show();
            FormDriver::control<QCheckBox>(&form, "CBZhidan")->setChecked(false);
            QVERIFY(FormDriver::click(&form, "BtnQuery"));
            for (const QString& field : {QStringLiteral("CBMoneys"), QStringLiteral("CBHSManName")}) {
                QList<GridColumn> all = form.DBGrid1->columns();
                for (GridColumn& c : all)
                    c.visible = true;
                form.DBGrid1->applyColumns(all);  // as the column chooser does
                QVERIFY(form.DBGrid1->isWithheld(field));
                const QList<GridColumn> shown = form.DBGrid1->columns();
                for (int i = 0; i < shown.size(); ++i)
                    if (shown.at(i).field == field)
                        QVERIFY(form.DBGrid1->isColumnHidden(i));
            }
            form.DBGrid1->setCurrentRow(rowOf(&form, QStringLiteral("B1")));
            QVERIFY(!form.BtnModify->isEnabled());
            QVERIFY(!form.BtnPrint->isEnabled());  // not printed
            form.DBGrid1->setCurrentRow(rowOf(&form, QStringLiteral("B2")));
            QVERIFY(form.BtnPrint->isEnabled());
            emit form.DBGrid1->doubleClicked(form.DBGrid1->currentIndex());
            QVERIFY(opened.isEmpty());
        }
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        TFrmMadeTaskCx form;
        form.setOpenedFromOtherForm(true);
        form.show();
        FormDriver::control<QCheckBox>(&form, "CBZhidan")->setChecked(false);
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        QVERIFY(!form.DBGrid1->isWithheld(QStringLiteral("CBMoneys")));
        form.DBGrid1->setCurrentRow(rowOf(&form, QStringLiteral("B2")));
        QVERIFY(!form.BtnModify->isEnabled());  // approved
        emit form.DBGrid1->doubleClicked(form.DBGrid1->currentIndex());
        form.DBGrid1->setCurrentRow(rowOf(&form, QStringLiteral("B1")));
        QVERIFY(form.BtnModify->isEnabled());
        form.ModifyClick();
        const QString b1 = QString::number(session->count("select ScRecNum from MadeInfoMaster where InOutNo = 'B1'"));
        const QString b2 = QString::number(session->count("select ScRecNum from MadeInfoMaster where InOutNo = 'B2'"));
        QCOMPARE(opened, (QList<QStringList>{{b2, "0", "1"}, {b1, "-1", "1"}}));
        // an outsourcing row opens the outsourcing form, and only while it is registered
        const int b3 = addOrder({.number = QStringLiteral("B3"), .kind = 1});
        Openers::unregister(QStringLiteral("ShowOutsourcingOrder"));
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        form.DBGrid1->setCurrentRow(rowOf(&form, QStringLiteral("B3")));
        QVERIFY(!form.BtnModify->isEnabled());
        QList<QStringList> outsourcing;
        Openers::registerRoutine(QStringLiteral("ShowOutsourcingOrder"),
                                 [&outsourcing](const QStringList& a) { outsourcing << a; });
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        form.DBGrid1->setCurrentRow(rowOf(&form, QStringLiteral("B3")));
        QVERIFY(form.BtnModify->isEnabled());
        form.ModifyClick();
        QCOMPARE(outsourcing, (QList<QStringList>{{QString::number(b3), "-1", "1"}}));
        RegisterProductionTargets();
    }

    // 更多操作 by row state, kind and right; an item opens its routine with the row's order.
    void workflowMenu_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("endNote");
        QTest::addColumn<QString>("rights");  // empty: all
        QTest::addColumn<QString>("enabled"); // one letter per item, in the menu's order
        QTest::newRow("open production order") << 0 << 6 << "" << "" << "" << "11111111111";
        QTest::newRow("open outsourcing order") << 1 << 6 << "" << "" << "" << "11110011111";
        QTest::newRow("completed") << 0 << 6 << "2024-03-20 10:00" << "" << "" << "00000001111";
        QTest::newRow("completion note only") << 0 << 6 << "" << "已交" << "" << "11111111111";
        QTest::newRow("unapproved") << 0 << 2 << "" << "" << "" << "00000001111";
        QTest::newRow("rights decide") << 0 << 6 << "" << "" << "200802 200900 202100 202400" << "01001000101";
    }
    void workflowMenu()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(QString, endDate);
        QFETCH(QString, endNote);
        QFETCH(QString, rights);
        QFETCH(QString, enabled);
        const int key = addOrder({.number = QStringLiteral("W1"), .kind = kind, .flags = flags, .endDate = endDate,
                                  .endNote = endNote});
        if (!rights.isEmpty()) {
            QVERIFY(session->loginAs(QStringLiteral("viewer")));
            dm().UserRights.clear();
            for (const QString& right : rights.split(QLatin1Char(' ')))
                dm().UserRights << QLatin1Char(',') + right + QLatin1Char(',');
        }
        QList<QStringList> opened;
        const QStringList routines{"ShowMaterialPreparation", "ShowMaterialIssue", "ShowMaterialUse",
                                   "ShowMaterialReturn", "ShowStepProgress", "ShowWorkDispatch", "ShowCompletionCost",
                                   "ShowProductionReceipt", "ShowSemiToFinished", "ShowProductionPrivilegedEdit"};
        for (const QString& r : routines)
            Openers::registerRoutine(r, [&opened, r](const QStringList& a) { opened << (QStringList{r} + a); });
        {
            TFrmMadeTaskCx form;
            form.setOpenedFromOtherForm(true);
            form.show();
            FormDriver::control<QCheckBox>(&form, "CBZhidan")->setChecked(false);
            QVERIFY(FormDriver::click(&form, "BtnQuery"));
            form.DBGrid1->setCurrentRow(rowOf(&form, QStringLiteral("W1")));
            QString got;
            for (QAction* a : form.MoreMenu->actions())
                got += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            QCOMPARE(got, enabled);
            for (QAction* a : form.MoreMenu->actions())
                if (a->isEnabled())
                    a->trigger();
        }
        RegisterProductionTargets();
        const QString id = QString::number(key);
        const QList<QStringList> all{{"ShowMaterialPreparation", id, "1"}, {"ShowMaterialIssue", id, "1"},
                                     {"ShowMaterialUse", id, "1"},         {"ShowMaterialReturn", id, "1"},
                                     {"ShowStepProgress", id, "1"},        {"ShowWorkDispatch", id, "1"},
                                     {"ShowCompletionCost", id},           {"ShowProductionReceipt", id, "半成品"},
                                     {"ShowSemiToFinished", id},           {"ShowProductionReceipt", id, "成品"},
                                     {"ShowProductionPrivilegedEdit", id}};
        QList<QStringList> expected;
        for (qsizetype i = 0; i < all.size(); ++i)
            if (enabled.at(i) == QLatin1Char('1'))
                expected << all.at(i);
        QCOMPARE(opened, expected);
    }

    // The items offered on every row open their dialogs, which refuse an order they do not accept.
    void workflowDialogsRefuse()
    {
        addOrder({.number = QStringLiteral("W2"), .flags = 0});
        TFrmMadeTaskCx form;
        form.setOpenedFromOtherForm(true);
        form.show();
        FormDriver::control<QCheckBox>(&form, "CBZhidan")->setChecked(false);
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        form.DBGrid1->setCurrentRow(rowOf(&form, QStringLiteral("W2")));
        QStringList loaded;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&loaded] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<TFrmOrderBoundDialog*>(w); dialog && dialog->isVisible()) {
                    loaded << QString::number(dialog->orderKey());
                    dialog->requestClose();
                }
        });
        closer.start(20);
        const QList<QAction*> actions = form.MoreMenu->actions();
        for (qsizetype i = 7; i < actions.size(); ++i) {
            QVERIFY(actions.at(i)->isEnabled());
            actions.at(i)->trigger();
        }
        QCOMPARE(loaded, (QStringList{"0", "0", "0", "0"}));
        QCOMPARE(messages->texts(), (QStringList{"该单号不存在或未审核！", "该单号不存在或未审核！",
                                                 "该单号不存在或未审核！", "该单号不存在或未打印！"}));
    }

    // 特权打印 counts only: flags, printer and date stay; logged.
    void privilegedPrint()
    {
        const int key = addOrder({.number = QStringLiteral("P1"), .flags = 6});
        QVERIFY(session->exec("update MadeInfoMaster set PrintNum = 1, PrintMan = 'P6', PrintDate = '2024-01-02 10:00' "
                              "where ScRecNum = ?",
                              {key}));
        TFrmMadeTaskCx form;
        form.setOpenedFromOtherForm(true);
        form.setRender([](QSqlDatabase, int) { return RenderedReport(); });
        form.show();
        FormDriver::control<QCheckBox>(&form, "CBZhidan")->setChecked(false);
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        form.DBGrid1->setCurrentRow(0);
        form.PrivilegePrintClick();
        QCOMPARE(session->text("select concat_ws('|', InOutFlags, PrintNum, PrintMan, PrintDate) from MadeInfoMaster "
                               "where ScRecNum = ?",
                               {key}),
                 QStringLiteral("6|2|P6|2024-01-02 10:00:00"));
        QCOMPARE(session->count("select count(*) from z_sys_log where c_remarks = '特权打印生产单号：P1'"), 1);
    }

    // A report query that fails (a time-out) shows the database's message,
    // and the form queries again.
    void failingQueryShowsTheMessage()
    {
        TestReport report(1);
        report.setOpenedFromOtherForm(true);
        report.show();
        report.sql = QStringLiteral("select pg_sleep(3) as x");
        report.QueryClick();
        QCOMPARE(messages->texts().size(), 1);
        QVERIFY2(messages->texts().first().contains(QStringLiteral("statement timeout")), qPrintable(messages->texts().first()));
        QCOMPARE(report.StatusTotal->text(), QStringLiteral("合计：0条"));
        report.sql = QStringLiteral("select 1 as ScRecNum");
        report.QueryClick();
        QCOMPARE(report.DBGrid1->recordCount(), 1);
        QCOMPARE(messages->texts().size(), 1);
        QCOMPARE(session->text("select current_setting('statement_timeout')"), QStringLiteral("0"));
    }

    void menuItem()
    {
        TFrmMain main;
        main.show();
        QAction* item = MainMenuAction(&main, QStringLiteral("生产管理/生产查询"));
        QVERIFY(item && item->isEnabled());
        item->trigger();
        bool found = false;
        for (ModuleForm* f : main.findChildren<ModuleForm*>())
            found = found || f->caption() == QStringLiteral("生产查询");
        QVERIFY(found);
        QVERIFY(Openers::isRegistered(QStringLiteral("PickProductionOrder")));
    }
};

VELMORA_TEST_MAIN(TestMadeTaskCx)
#include "tst_made_task_cx.moc"
