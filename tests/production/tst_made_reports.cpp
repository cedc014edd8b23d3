// The production period reports and the production ranking driven headless
// against the real database: the defaults, the measures and NULL
// quantities, the order date against the filter's date kind, keys with and
// without a value, the week rule, ranks without ties, the average price,
// the pane totals, the cost right and typed text in the filters.

#include "core/DataModule.h"
#include "production/Registrations.h"
#include "production/UntMadeFenxi.h"
#include "production/UntMadeOrderList.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PeriodCells.h"
#include "tests/support/RankingRows.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {
// Keys of the ranking by their place in 排名内容.
constexpr int KeyGoods = 16, KeyDateGoods = 19;
// Measures of the period reports by their place in 分析内容.
constexpr int MeasureCount = 0, MeasureQuantity = 1, MeasureCost = 6;

// One order; a null figure is stored as NULL.
struct Order
{
    QString date;
    QVariant number = QStringLiteral("3");
    int goods = 1;
    QVariant client = 1;
    QVariant sellMan = QStringLiteral("A");
    QVariant design{};
    QVariant endDate{};
    QVariant money = QStringLiteral("30");
    QVariant cost = QStringLiteral("20");
    QVariant succ{}, semi{}, damaged{};
};
} // namespace

class TestMadeReports : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }

    void addOrder(const Order& o)
    {
        QVERIFY(session->exec(
                     QStringLiteral("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, "
                                    "ClientID, SellMan, InputMan, MadeGoodscode, MadeNumber, SuccNumber, BanCengNumber, "
                                    "SHLV, DJMoneys, CBMoneys, DesignCode, SuccEndDate) values ('SC' || (select "
                                    "coalesce(max(ScRecNum), 0) + 1 from MadeInfoMaster), 0, 0, ?::timestamp, 1, ?, ?, "
                                    "'ADMIN', ?, ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?::numeric, ?::numeric, "
                                    "?, ?::timestamp)"),
                     {o.date, o.client, o.sellMan, o.goods, o.number, o.succ, o.semi, o.damaged, o.money, o.cost,
                      o.design, o.endDate}));
    }
    template <typename Form>
    static std::unique_ptr<Form> open(bool everyDate = true)
    {
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        if (everyDate)
            FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(false);
        return form;
    }
    static QStringList labels(const TFrmPeriodReport* form)
    {
        return RankingRows(form->DBGrid1, {QStringLiteral("hj")});
    }
    static QStringList rank(TFrmRankingReport* form, int key, int measure, const QStringList& fields)
    {
        form->CBBoxType->setCurrentIndex(key);
        form->RzCBPX->setCurrentIndex(measure);
        form->QueryClick();
        return RankingRows(form->DBGrid1, fields);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name) values ('A', '甲'), ('B', '乙') "
                                          "on conflict do nothing")));
        RegisterProductionTargets();
    }
    void init()
    {
        QVERIFY(session->exec(QStringLiteral("delete from MadeInfoMaster")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        DM_data->RightCostPrice = true;
        messages = std::make_unique<MessageRecorder>();
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // Opened as the menu opens it: today's orders of this month under
    // today, the total row last; nothing of today: the total row alone.
    void dailyDefaults()
    {
        const QDate today = QDate::currentDate();
        const QString now = today.toString(Qt::ISODate) + QStringLiteral(" 09:00");
        addOrder({.date = today.addYears(-1).toString(Qt::ISODate)});
        auto empty = open<TFrmMadeFenxi>(false);
        empty->QueryClick();
        QCOMPARE(PeriodCells(empty.get()), (QMap<QString, QString>{{QStringLiteral("合计"), QString()}}));
        QCOMPARE(empty->StatusTotal->text(), QStringLiteral("合计：1条"));

        addOrder({.date = now});
        addOrder({.date = now, .number = {}});
        auto form = open<TFrmMadeFenxi>(false);
        QCOMPARE(form->exportTitle(), QStringLiteral("生产日报按年月(数量)表"));
        QCOMPARE(form->DBGrid1->columns().at(1).title, QStringLiteral("总数量"));
        form->QueryClick();
        const QString cell = QStringLiteral("sumday=3|day%1=3").arg(today.day());
        QCOMPARE(PeriodCells(form.get()),
                 (QMap<QString, QString>{{QStringLiteral("%1年%2月").arg(today.year()).arg(today.month()), cell},
                                         {QStringLiteral("合计"), cell}}));
        QCOMPARE(labels(form.get()).last(), QStringLiteral("合计"));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：2条"));
    }

    void measures_data()
    {
        QTest::addColumn<int>("measure");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("shownSum");
        QTest::newRow("笔数") << MeasureCount << QStringLiteral("sumday=3|day5=2|day7=1") << QStringLiteral("3");
        QTest::newRow("数量") << MeasureQuantity << QStringLiteral("sumday=7|day5=3|day7=4") << QString();
        QTest::newRow("入库数量") << 2 << QStringLiteral("sumday=6|day5=2|day7=4") << QString();
        QTest::newRow("半成品数量") << 3 << QStringLiteral("sumday=1|day5=1") << QString();
        QTest::newRow("损坏数量") << 4 << QStringLiteral("sumday=0.5|day5=0.5") << QString();
        QTest::newRow("金额") << 5 << QStringLiteral("sumday=70|day5=30|day7=40") << QStringLiteral("70.00");
        QTest::newRow("成本") << MeasureCost << QStringLiteral("sumday=45|day5=20|day7=25") << QStringLiteral("45.00");
    }
    // An order without a figure adds nothing to its measure but counts as
    // one; SumDay is the sum of the day cells; money shows two places.
    void measures()
    {
        QFETCH(int, measure);
        QFETCH(QString, total);
        QFETCH(QString, shownSum);
        addOrder({.date = QStringLiteral("2026-03-05"), .succ = QStringLiteral("2"), .semi = QStringLiteral("1"),
                  .damaged = QStringLiteral("0.5")});
        addOrder({.date = QStringLiteral("2026-03-05 18:00"), .number = {}, .money = {}, .cost = {}});
        addOrder({.date = QStringLiteral("2026-03-07"), .number = QStringLiteral("4"), .money = QStringLiteral("40"),
                  .cost = QStringLiteral("25"), .succ = QStringLiteral("4")});
        auto form = open<TFrmMadeFenxi>();
        PeriodQuery(form.get(), 0, measure);
        QCOMPARE(PeriodCells(form.get()).value(QStringLiteral("2026年3月")), total);
        QCOMPARE(PeriodCells(form.get()).value(QStringLiteral("合计")), total);
        if (!shownSum.isEmpty()) {
            const GridModel* m = form->DBGrid1->gridModel();
            QCOMPARE(m->displayText(0, m->fieldIndex(QStringLiteral("SumDay"))), shownSum);
        }
        // the day widths follow the measure
        QCOMPARE(form->DBGrid1->columns().at(2).width, measure == MeasureCount ? 37 : 58);
    }

    // A range on the completion date takes the orders completed in March,
    // but each stays in the row and column of its order date.
    void completionDate()
    {
        addOrder({.date = QStringLiteral("2026-02-20"), .endDate = QStringLiteral("2026-03-03")});
        addOrder({.date = QStringLiteral("2026-03-03")});
        auto form = open<TFrmMadeFenxi>();
        FormDriver::control<QCheckBox>(form.get(), "CBZhidan")->setChecked(true);
        FormDriver::control<QComboBox>(form.get(), "CBDate")->setCurrentIndex(3);
        QCOMPARE(FormDriver::control<QComboBox>(form.get(), "CBDate")->currentText(), QStringLiteral("完工日期"));
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate1")->setDate(QDate(2026, 3, 1));
        FormDriver::control<QDateTimeEdit>(form.get(), "InOutDate2")->setDate(QDate(2026, 3, 31));
        PeriodQuery(form.get(), 0, MeasureQuantity);
        QCOMPARE(PeriodCells(form.get()),
                 (QMap<QString, QString>{{QStringLiteral("2026年2月"), QStringLiteral("sumday=3|day20=3")},
                                         {QStringLiteral("合计"), QStringLiteral("sumday=3|day20=3")}}));
    }

    void keys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("rows");  // label: cells, in their order
        QTest::newRow("年月, labels as text descending")
            << 0
            << QStringList{QStringLiteral("2026年9月:sumday=1|day2=1"), QStringLiteral("2026年2月:sumday=2|day1=2"),
                           QStringLiteral("2026年12月:sumday=1|day1=1"), QStringLiteral("合计:sumday=4|day1=3|day2=1")};
        QTest::newRow("门店|委托单位 over every month")
            << 1
            << QStringList{QStringLiteral("一号门店:sumday=2|day1=2"), QStringLiteral("石材加工厂:sumday=1|day2=1"),
                           QStringLiteral(":sumday=1|day1=1"), QStringLiteral("合计:sumday=4|day1=3|day2=1")};
        QTest::newRow("负责人")
            << 4
            << QStringList{QStringLiteral("乙:sumday=1|day2=1"), QStringLiteral("甲:sumday=2|day1=2"),
                           QStringLiteral(":sumday=1|day1=1"), QStringLiteral("合计:sumday=4|day1=3|day2=1")};
        QTest::newRow("设计单号, blank as none")
            << 12
            << QStringList{QStringLiteral("D1:sumday=2|day1=1|day2=1"), QStringLiteral(":sumday=2|day1=2"),
                           QStringLiteral("合计:sumday=4|day1=3|day2=1")};
    }
    // A key other than the period adds up the same day of every month; an
    // order without a value of the key is one row without a label.
    void keys()
    {
        QFETCH(int, type);
        QFETCH(QStringList, rows);
        addOrder({.date = QStringLiteral("2026-12-01"), .design = QStringLiteral("D1")});
        addOrder({.date = QStringLiteral("2026-02-01"), .design = QStringLiteral(" ")});
        addOrder({.date = QStringLiteral("2026-02-01"), .client = {}, .sellMan = QStringLiteral(" ")});
        addOrder({.date = QStringLiteral("2026-09-02"), .client = 2, .sellMan = QStringLiteral("B"),
                  .design = QStringLiteral("D1")});
        auto form = open<TFrmMadeFenxi>();
        PeriodQuery(form.get(), type, MeasureCount);
        const QMap<QString, QString> cells = PeriodCells(form.get());
        QStringList got;
        for (const QString& label : labels(form.get()))
            got << label + QLatin1Char(':') + cells.value(label);
        // the total last, the row without a label before it
        QCOMPARE(got.last(), rows.last());
        QCOMPARE(got.at(got.size() - 2), rows.at(rows.size() - 2));
        // the order of names is the database's collation
        if (type != 0) {
            got.sort();
            rows.sort();
        }
        QCOMPARE(got, rows);
        QCOMPARE(form->DBGrid1->columns().at(0).title, form->CBBoxType->currentText());
    }

    // Week 1 holds 1 January and weeks begin on Sunday whatever the
    // server's settings; the last two week columns stay empty.
    void weeksAndMonths()
    {
        addOrder({.date = QStringLiteral("2022-01-01")});
        addOrder({.date = QStringLiteral("2022-01-02")});
        addOrder({.date = QStringLiteral("2022-12-31")});
        for (const char* setting : {"set DateStyle = 'SQL, DMY'", "set DateStyle = 'ISO, MDY'"}) {
            QVERIFY(session->exec(QString::fromLatin1(setting)));
            auto weekly = open<TFrmMadeWeeks>();
            PeriodQuery(weekly.get(), 0, MeasureCount);
            QCOMPARE(PeriodCells(weekly.get()).value(QStringLiteral("2022年")),
                     QStringLiteral("sumday=3|day1=1|day2=1|day53=1"));
            QCOMPARE(weekly->DBGrid1->columns().size(), 58);
        }
        auto monthly = open<TFrmMadeMonths>();
        PeriodQuery(monthly.get(), 0, MeasureCount);
        QCOMPARE(PeriodCells(monthly.get()).value(QStringLiteral("合计")), QStringLiteral("sumday=3|day1=2|day12=1"));
        QCOMPARE(monthly->exportTitle(), QStringLiteral("生产月报按年(笔数)表"));
        QCOMPARE(monthly->DBGrid1->columns().at(2).width, 60);
    }

    // Equal totals take ranks 1 and 2, an empty total ranks last, the
    // average price is empty for a zero quantity; the products rank over
    // all periods.
    void ranks()
    {
        addOrder({.date = QStringLiteral("2026-03-02"), .number = QStringLiteral("1"), .money = QStringLiteral("10")});
        addOrder({.date = QStringLiteral("2026-04-05"), .number = QStringLiteral("1"), .money = QStringLiteral("10")});
        addOrder({.date = QStringLiteral("2026-03-02"), .number = QStringLiteral("2"), .goods = 2,
                  .money = QStringLiteral("20")});
        addOrder({.date = QStringLiteral("2026-03-02"), .number = {}, .goods = 3, .money = QStringLiteral("10")});
        addOrder({.date = QStringLiteral("2026-03-02"), .number = QStringLiteral("0"), .goods = 4,
                  .money = QStringLiteral("5")});
        auto form = open<TFrmMadeOrderList>();
        QCOMPARE(form->CBBoxType->count(), 33);
        QCOMPARE(form->CBBoxType->currentText(), QStringLiteral("日期和商品"));
        QCOMPARE(form->exportTitle(), QStringLiteral("生产排行榜按日期和商品(数量)表"));
        QStringList rows = rank(form.get(), KeyGoods, MeasureQuantity,
                                {QStringLiteral("mc"), QStringLiteral("LSelfCode"), QStringLiteral("SumAmount"),
                                 QStringLiteral("AvePrice")});
        QCOMPARE(rows.mid(2), (QStringList{QStringLiteral("3|S4|0|"), QStringLiteral("4|S3||")}));
        QStringList tied = rows.mid(0, 2);
        QCOMPARE(QStringList({tied.at(0).left(2), tied.at(1).left(2)}), (QStringList{QStringLiteral("1|"), QStringLiteral("2|")}));
        for (QString& r : tied)
            r = r.mid(2);
        tied.sort();
        QCOMPARE(tied, (QStringList{QStringLiteral("S1|2|10"), QStringLiteral("S2|2|10")}));
        QCOMPARE(form->paneText(QStringLiteral("笔数：")), QStringLiteral("笔数：5"));
        QCOMPARE(form->paneText(QStringLiteral("金额：")), QStringLiteral("金额：55.00"));
        QCOMPARE(form->paneText(QStringLiteral("成本：")), QStringLiteral("成本：100.00"));
        QCOMPARE(rank(form.get(), KeyDateGoods, 2, {QStringLiteral("DayData"), QStringLiteral("LSelfCode")}).first(),
                 QStringLiteral("2026年3月2日|S2"));
    }

    void contents_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown");   // a field this content shows
        QTest::addColumn<QString>("hidden");  // one it does not
        QTest::newRow("年") << 0 << QStringLiteral("DayData") << QStringLiteral("LGoodsName");
        QTest::newRow("门店委托") << 3 << QStringLiteral("ClientName") << QStringLiteral("DayData");
        QTest::newRow("质检员") << 11 << QStringLiteral("MassManName") << QStringLiteral("SellManName");
        QTest::newRow("设计单号") << 14 << QStringLiteral("LDesignCode") << QStringLiteral("LGoodsName");
        QTest::newRow("负责人和商品") << 23 << QStringLiteral("LGoodsName") << QStringLiteral("ClientName");
        QTest::newRow("报价单号和商品") << 32 << QStringLiteral("LMadeBaoCode") << QStringLiteral("DayData");
    }
    // Whatever the content, every order is in one group: the panes are the
    // totals of all orders that pass the filter.
    void contents()
    {
        QFETCH(int, key);
        QFETCH(QString, shown);
        QFETCH(QString, hidden);
        addOrder({.date = QStringLiteral("2026-03-02"), .design = QStringLiteral("D1")});
        addOrder({.date = QStringLiteral("2025-03-02"), .goods = 2, .client = {}, .sellMan = QStringLiteral("B")});
        addOrder({.date = QStringLiteral("2026-04-02"), .number = {}, .goods = 5, .client = 2, .cost = {}});
        auto form = open<TFrmMadeOrderList>();
        rank(form.get(), key, 2, {});
        QCOMPARE(form->paneText(QStringLiteral("数量：")), QStringLiteral("数量：6.00"));
        QCOMPARE(form->paneText(QStringLiteral("笔数：")), QStringLiteral("笔数：3"));
        QCOMPARE(form->paneText(QStringLiteral("金额：")), QStringLiteral("金额：90.00"));
        QCOMPARE(form->paneText(QStringLiteral("成本：")), QStringLiteral("成本：40.00"));
        QVERIFY(ColumnShown(form->DBGrid1, shown));
        QVERIFY(!ColumnShown(form->DBGrid1, hidden));
        QVERIFY(ColumnShown(form->DBGrid1, QStringLiteral("SHLV")));
    }

    void costRight_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the cost right") << true;
        QTest::newRow("without") << false;
    }
    // Cost is the cost right's: the measure of the period reports, the
    // ranking's mode, its column and its pane.
    void costRight()
    {
        QFETCH(bool, right);
        DM_data->RightCostPrice = right;
        addOrder({.date = QStringLiteral("2026-03-02")});
        auto daily = open<TFrmMadeFenxi>();
        QCOMPARE(daily->RzCBPX->findText(QStringLiteral("成本")), right ? MeasureCost : -1);
        auto form = open<TFrmMadeOrderList>();
        form->RzCBPX->setCurrentIndex(3);
        QCOMPARE(messages->contains(QStringLiteral("没有成本查看权限，不能看成本排名！")), !right);
        QCOMPARE(form->RzCBPX->currentText(), right ? QStringLiteral("成本") : QStringLiteral("金额"));
        form->QueryClick();
        QCOMPARE(form->DBGrid1->recordCount(), 1);
        QCOMPARE(ColumnShown(form->DBGrid1, QStringLiteral("CBMoneys")), right);
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("StatusCBMoneys"))->isHidden(), !right);
    }

    void typedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << QStringLiteral("'");
        QTest::newRow("percent") << QStringLiteral("%");
        QTest::newRow("underscore") << QStringLiteral("_");
    }
    // Typed quotes and wildcards match themselves and break nothing.
    void typedText()
    {
        QFETCH(QString, text);
        addOrder({.date = QStringLiteral("2026-03-02"), .design = QStringLiteral("D1")});
        auto daily = open<TFrmMadeFenxi>();
        auto ranking = open<TFrmMadeOrderList>();
        for (QWidget* form : {static_cast<QWidget*>(daily.get()), static_cast<QWidget*>(ranking.get())}) {
            for (const char* box : {"SelfCode", "GoodsName", "UserName", "DesignCode", "Notes", "InOutNo"})
                FormDriver::control<QLineEdit>(form, box)->setText(text);
        }
        daily->QueryClick();
        QCOMPARE(PeriodCells(daily.get()), (QMap<QString, QString>{{QStringLiteral("合计"), QString()}}));
        ranking->QueryClick();
        QCOMPARE(ranking->StatusTotal->text(), QStringLiteral("合计：0条"));
        QVERIFY(messages->texts().isEmpty());
    }

    // The menu items open the reports.
    void menuTargets()
    {
        for (const char* target : {"TFrmMadeFenxi", "TFrmMadeWeeks", "TFrmMadeMonths", "TFrmMadeOrderList"})
            QVERIFY(Openers::isRegistered(QString::fromLatin1(target)));
    }
};

VELMORA_TEST_MAIN(TestMadeReports)
#include "tst_made_reports.moc"
