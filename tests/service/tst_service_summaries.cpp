// The service commission, margin and ranking reports and the follow-up and
// efficiency statistics against the real database: staff sharing an order,
// the commission modes, dispatched orders only where they count, the rates
// and their empty bases, the ranks and the hour bands of the settings.

#include "service/Registrations.h"
#include "service/ServiceOrderFilter.h"
#include "service/ServiceSummaryReports.h"
#include "service/UntFixSumLists.h"
#include "service/UntServiceStatistics.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// Checks the service reports over four seeded orders at two levels: the data-driven ranking tests
// run the SQL of a RankingSpec and compare its rows, and the form tests drive the windows and
// compare grids, panes and titles. rows() serves the first kind, turning captions into the key and
// measure indexes that RankingStatement() takes. The tests share one session and the orders of
// initTestCase(), so the expected figures can be worked out from its inserts. The commission mode
// is a database setting that outlasts a test, so tests that depend on it call setMode() first.
class TestServiceSummaries : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // Gives -1 for a caption the list lacks, the same value rows() passes when nothing is chosen.
    // A caption in a data row must therefore match the spec exactly, or the row tests the unchosen
    // case.
    static int indexOf(const QStringList& list, const QString& item) { return static_cast<int>(list.indexOf(item)); }

    // Makes values comparable as text: NULL becomes "-", integers stay as they are, and whatever
    // else reads as a number gets two decimals, so 0.5 is "0.50" while "FWB1" is kept. NULL and
    // zero stay distinct, which the rows without a rate rely on.
    static QString cell(const QVariant& v)
    {
        if (v.isNull())
            return QStringLiteral("-");
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return v.toString();
        bool number = false;
        const double d = v.toString().toDouble(&number);
        return number ? QString::number(d, 'f', 2) : v.toString();
    }

    // The rows of a ranking spec: the fields joined by "|", NULL as "-".
    QStringList rows(const RankingSpec& spec, const QString& key, const QString& measure, const QString& code,
                     const QStringList& fields)
    {
        QStringList keys, measures;
        for (const RankingKey& k : spec.keys)
            keys << k.caption;
        for (const RankingMeasure& m : spec.measures)
            measures << m.caption;
        // The code is the only condition set here; with "FWB" the April order FWC4 stays out of
        // the expected rows.
        ServiceOrderFilter filter;
        filter.code = code;
        const SqlCondition condition = BuildServiceOrderFilter(filter);
        FilterBuilder f;
        f.add(condition.sql, condition.values);
        const SqlCondition s = RankingStatement(spec, key.isEmpty() ? -1 : indexOf(keys, key),
                                                measure.isEmpty() ? -1 : indexOf(measures, measure), f);
        QSqlQuery q(session->dm().db());
        q.prepare(s.sql);
        // addBindValue() binds by position, so the values must go in exactly in the order the
        // statement returned them.
        for (const QVariant& v : s.values)
            q.addBindValue(v);
        // A statement that fails yields one row no expectation contains, so the caller's
        // comparison fails while the warning gives the database's message.
        if (!q.exec()) {
            qWarning() << q.lastError().text();
            return {QStringLiteral("failed")};
        }
        QStringList result;
        while (q.next()) {
            QStringList values;
            // The rank is cut at the decimal point instead of going through cell(), which would
            // turn a numeric 1 into "1.00".
            for (const QString& field : fields)
                values << (field == QStringLiteral("mc") ? q.value(field).toString().section(QLatin1Char('.'), 0, 0)
                                                         : cell(q.value(field)));
            result << values.join(QLatin1Char('|'));
        }
        return result;
    }

    // What the grid shows in a field's cells (zero and empty cells blank).
    static QStringList shownTexts(const DataGrid* grid, const QString& field)
    {
        // The column is found by its field name, so the helper does not depend on the column
        // order. It reads DisplayRole, the text after the grid's formatting, where rows() sees the
        // query's own values.
        const GridModel* m = grid->gridModel();
        int column = 0;
        while (column < m->columnCount() && m->fieldNameOfColumn(column) != field)
            ++column;
        QStringList out;
        for (int r = 0; r < m->recordCount(); ++r)
            out << m->data(m->index(r, column), Qt::DisplayRole).toString();
        return out;
    }

    // SysID 62 holds the commission mode: 0 takes the order's commission, 1 the persons' own
    // values, 2 both. This is an update, so the row has to exist already, and the value stays
    // until the next call.
    void setMode(int mode)
    {
        QVERIFY(session->exec(QStringLiteral("update Sysbase set ValueInt = ? where SysID = 62"), {mode}));
    }

private slots:
    // The expected figures follow from four orders: FWB1 with charge 300, received 100 and
    // commission 100, shared by two persons; FWB2 with charge 0 and a subcontract of 20, for 王强
    // alone; FWB3 with charge 500 and no staff; FWC4 in April with charge 10, for 周琳. Only FWB1
    // has a PaidanDate and a WangongDate, so it alone counts as dispatched and completed. Changing
    // an amount here shifts expectations in several tests.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        const int depart = session->value(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) "
                                                         "values ('SH1', '售后一部', 4) returning DepartID"))
                               .toInt();
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID) values "
                                             "('JS1', '王强', ?), ('JS2', '周琳', ?)"),
                              {depart, depart}));
        // dispatched, two persons, completed 30 hours after entry, followed up
        const int shared = session
                               ->value(QStringLiteral(
                                           "insert into FixRepInfo (FixCode, FixDate, PaidanDate, WangongDate, DJMoneys, "
                                           "SKMoneys, FixTc, BuyStore, DepartID, HuifangDate, HuifangEnd) values "
                                           "('FWB1', '2026-03-05 10:00', '2026-03-05 11:00', '2026-03-06 16:00', 300, "
                                           "100, 100, 'A店', ?, '2026-03-08 10:00', '满意') returning FixNum"),
                                       {depart})
                               .toInt();
        // Only 王强 has an own value, 5. The null of 周琳 covers the case that a missing one counts as
        // 0.00 in modes 1 and 2.
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code, FuwuFee) values "
                                             "(?, 'JS1', 5), (?, 'JS2', null)"),
                              {shared, shared}));
        // not dispatched, no charge, a subcontract
        const int free = session
                             ->value(QStringLiteral("insert into FixRepInfo (FixCode, FixDate, DJMoneys, WtMoneys, BuyStore, "
                                                    "DepartID) values ('FWB2', '2026-03-06 10:00', 0, 20, 'B店', ?) "
                                                    "returning FixNum"),
                                     {depart})
                             .toInt();
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code) values (?, 'JS1')"), {free}));
        // nothing received, no staff
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo (FixCode, FixDate, DJMoneys, BuyStore) values "
                                             "('FWB3', '2026-03-07 10:00', 500, 'C店')")));
        // April: one order, not followed up
        const int april = session
                              ->value(QStringLiteral("insert into FixRepInfo (FixCode, FixDate, DJMoneys) values "
                                                     "('FWC4', '2026-04-02 10:00', 10) returning FixNum"))
                              .toInt();
        QVERIFY(session->exec(QStringLiteral("insert into FixRepInfo_Penson (FixNum, C_code) values (?, 'JS2')"), {april}));
        // These are the limits of the hour bands. FWB1 took 30 hours, from 5 March 10:00 to 6
        // March 16:00, which lies between 24 and 48 and so in the second band, read as LvNum2 in
        // efficiency().
        QVERIFY(session->exec(QStringLiteral("update SysSetInfo set LvWork1 = 24, LvWork2 = 48, LvWork3 = 72, "
                                             "LvWork4 = 96, LvWork5 = 120")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterShellTargets();
        RegisterServiceTargets();
    }
    void cleanupTestCase() { session.reset(); }

    void commission_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("rows");  // person|FixCode|SumDan|sumFixTc|sumSelfTc|TcMoney, by person
        // The commission of 100 split between two persons gives 0.50 of an order and 50.00 each.
        // 王强 also has FWB2, but without a PaidanDate it adds nothing; otherwise his SumDan would
        // reach 1.50 in the per-person rows.
        QTest::newRow("mode 0: each half the order's commission, the undispatched order absent")
            << 0 << "明细表"
            << QStringList{"周琳|FWB1|0.50|50.00|-|50.00", "王强|FWB1|0.50|50.00|-|50.00"};
        // The part a mode leaves out is NULL and not zero: here sumFixTc shows "-", in mode 0 it
        // is sumSelfTc.
        QTest::newRow("mode 1: only the own values")
            << 1 << "明细表" << QStringList{"周琳|FWB1|0.50|-|0.00|0.00", "王强|FWB1|0.50|-|5.00|5.00"};
        // For 王强 the half of 50.00 and his own 5 make 55.00. A row of the 汇总表 stands for a person
        // and not for an order, so FixCode is NULL.
        QTest::newRow("mode 2: both") << 2 << "汇总表"
                                      << QStringList{"周琳|-|0.50|50.00|0.00|50.00", "王强|-|0.50|50.00|5.00|55.00"};
        QTest::newRow("no type chosen: per person") << 0 << ""
                                                    << QStringList{"周琳|-|0.50|50.00|-|50.00", "王强|-|0.50|50.00|-|50.00"};
    }
    void commission()
    {
        QFETCH(int, mode);
        QFETCH(QString, key);
        QFETCH(QStringList, rows);
        setMode(mode);
        // The this-> is required because QFETCH declares a local variable rows that hides the
        // method.
        QStringList got = this->rows(ServiceCommissionSpec(), key, QString(), QStringLiteral("FWB"),
                                     {QStringLiteral("SellManName"), QStringLiteral("FixCode"), QStringLiteral("SumDan"),
                                      QStringLiteral("sumFixTc"), QStringLiteral("sumSelfTc"), QStringLiteral("TcMoney")});
        // The sequence of the persons is not tested here. QStringList sorts by code units, where 周
        // (U+5468) comes before 王 (U+738B), so the expected lists have to be written in that
        // order.
        got.sort();
        QCOMPARE(got, rows);
    }

    void margin_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("rows");  // TypeName|SumMoneyes|sumTcMoney|sumCBMoney|Maoli|MaoliLv in order
        // sumCBMoney is commission plus subcontract. For A店 that is 100, the margin 300 - 100 =
        // 200 and the rate 200 / 300 = 66.67. B店 has a cost of 20 against a charge of 0, so the
        // margin is -20.00 and the rate NULL.
        QTest::newRow("by shop, by margin; no charge: no rate")
            << "购买门店汇总表" << "FWB"
            << QStringList{"C店|500.00|0.00|0.00|500.00|100.00", "A店|300.00|100.00|100.00|200.00|66.67",
                           "B店|0.00|0.00|20.00|-20.00|-"};
        // 王强 gets half of FWB1 and all of FWB2: charge 150 + 0, commission 50, cost 50 + 20 = 70,
        // margin 80, rate 80 / 150 = 53.33. Unlike in the commission report, the undispatched
        // order counts here.
        QTest::newRow("by person: shares, the order without staff under 其他")
            << "服务员汇总表" << "FWB"
            << QStringList{"其他|500.00|0.00|0.00|500.00|100.00", "周琳|150.00|50.00|50.00|100.00|66.67",
                           "王强|150.00|50.00|70.00|80.00|53.33"};
        // All three orders in one row: charge 300 + 0 + 500 = 800, cost 100 + 20 = 120, margin
        // 680. The rate comes from the sums, 680 / 800 = 85.00, and is not an average of the
        // orders' rates.
        QTest::newRow("no type chosen: one row") << "" << "FWB" << QStringList{"其他|800.00|100.00|120.00|680.00|85.00"};
    }
    void margin()
    {
        QFETCH(QString, key);
        QFETCH(QString, code);
        QFETCH(QStringList, rows);
        // The expected costs contain the order's commission without the own 5 of 王强, so the mode
        // has to be 0.
        setMode(0);
        // Compared without sorting, unlike in commission(), because the descending order by margin
        // is part of what is expected.
        QCOMPARE(this->rows(ServiceMarginSpec(), key, QString(), code,
                            {QStringLiteral("TypeName"), QStringLiteral("SumMoneyes"), QStringLiteral("sumTcMoney"),
                             QStringLiteral("sumCBMoney"), QStringLiteral("Maoli"), QStringLiteral("MaoliLv")}),
                 rows);
    }

    void ranking_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("measure");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("rows");  // mc|TypeName|field
        // Outstanding is charge less received: 500 for C店, where nothing was received, 300 - 100 =
        // 200 for A店 and 0 for B店.
        QTest::newRow("by what is outstanding") << "购买门店" << "未收金额" << "sumQKMoneys"
                                                << QStringList{"1|C店|500.00", "2|A店|200.00", "3|B店|0.00"};
        // 王强 has half of FWB1 and the whole of FWB2, together 1.50. FWB3 has no staff and counts
        // as one full order for 其他.
        QTest::newRow("undispatched orders count") << "服务员" << "笔数" << "SumDan"
                                                   << QStringList{"1|王强|1.50", "2|其他|1.00", "3|周琳|0.50"};
        QTest::newRow("nothing chosen: one row by the charge") << "" << "" << "SumMoneyes" << QStringList{"1|其他|800.00"};
    }
    void ranking()
    {
        QFETCH(QString, key);
        QFETCH(QString, measure);
        QFETCH(QString, field);
        QFETCH(QStringList, rows);
        setMode(0);
        QCOMPARE(this->rows(ServiceRankingSpec(), key, measure, QStringLiteral("FWB"),
                            {QStringLiteral("mc"), QStringLiteral("TypeName"), field}),
                 rows);
    }

    // The commission report as it opens: 明细表, the two halves total 1.0
    // 笔数; the export title; 清除条件 empties the type box.
    void commissionForm()
    {
        setMode(0);
        // Created before the form, so that messages raised while it opens are recorded too; the
        // check at the end expects none.
        MessageRecorder messages;
        TFrmFixmanSumList form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.CBBoxType->currentText(), QStringLiteral("明细表"));
        QVERIFY(!form.RzCBPX->isVisible());
        FormDriver::control<QCheckBox>(&form, QStringLiteral("CBZhidan"))->setChecked(false);
        QVERIFY(FormDriver::setText(&form, QStringLiteral("FixCode"), QStringLiteral("FWB")));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(form.DBGrid1->recordCount(), 2);
        // The panes add up the two rows of FWB1: 0.5 + 0.5 orders here and 50 + 50 commission in
        // the next check.
        QCOMPARE(form.paneText(QStringLiteral("笔数：")), QStringLiteral("笔数：1.0"));
        QCOMPARE(form.paneText(QStringLiteral("提成：")), QStringLiteral("提成：100.00"));
        QCOMPARE(shownTexts(form.DBGrid1, QStringLiteral("sumSelfTc")), (QStringList{QString(), QString()}));
        QCOMPARE(form.exportTitle(), QStringLiteral("服务提成统计明细表"));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnClear")));
        QCOMPARE(form.CBBoxType->currentIndex(), -1);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        // Two rows result whether or not the code condition is still set, since FWB1 is the only
        // dispatched order and has two persons.
        QCOMPARE(form.DBGrid1->recordCount(), 2);  // per person, the columns as they were
        QVERIFY(messages.texts().isEmpty());
    }

    // The margin report's pane: the rate only when there is a charge; the
    // type column titled without "汇总表".
    void marginForm()
    {
        setMode(0);
        MessageRecorder messages;
        TFrmFixMaoliSumList form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.CBBoxType->currentText(), QStringLiteral("明细表"));
        FormDriver::control<QCheckBox>(&form, QStringLiteral("CBZhidan"))->setChecked(false);
        form.CBBoxType->setCurrentText(QStringLiteral("购买门店汇总表"));
        // The column title changes with the type box itself, before a query has run.
        QCOMPARE(form.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("购买门店"));
        QVERIFY(FormDriver::setText(&form, QStringLiteral("FixCode"), QStringLiteral("FWB")));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(form.paneText(QStringLiteral("毛利率：")), QStringLiteral("毛利率：85.00%"));
        QCOMPARE(form.exportTitle(), QStringLiteral("服务毛利分析购买门店汇总表"));
        // FWB2 has a charge of 0 and so no base for a rate: the grid cell and the pane's value
        // must both be blank, not 0.00%.
        QVERIFY(FormDriver::setText(&form, QStringLiteral("FixCode"), QStringLiteral("FWB2")));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(shownTexts(form.DBGrid1, QStringLiteral("MaoliLv")), QStringList{QString()});
        QCOMPARE(form.paneText(QStringLiteral("毛利率：")), QStringLiteral("毛利率："));
        QVERIFY(messages.texts().isEmpty());
    }

    // The ranking: 名次 as the statement numbered the rows, kept by a sort
    // on another column; the export title names the type and the measure.
    void rankingForm()
    {
        setMode(0);
        MessageRecorder messages;
        TFrmFixOderSumList form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.CBBoxType->currentText(), QStringLiteral("日期"));
        QCOMPARE(form.RzCBPX->currentText(), QStringLiteral("收款金额"));
        FormDriver::control<QCheckBox>(&form, QStringLiteral("CBZhidan"))->setChecked(false);
        form.CBBoxType->setCurrentText(QStringLiteral("购买门店"));
        form.RzCBPX->setCurrentText(QStringLiteral("未收金额"));
        QVERIFY(FormDriver::setText(&form, QStringLiteral("FixCode"), QStringLiteral("FWB")));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("TypeName")),
                 (QStringList{QStringLiteral("C店"), QStringLiteral("A店"), QStringLiteral("B店")}));
        GridModel* model = form.DBGrid1->gridModel();
        // Sorts the records already loaded. By outstanding amount C店 is 1, A店 2 and B店 3, so in
        // name order the ranks must read 2, 3, 1; numbering by position would give 1, 2, 3.
        model->sortByField(model->fieldIndex(QStringLiteral("TypeName")), Qt::AscendingOrder);
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("TypeName")),
                 (QStringList{QStringLiteral("A店"), QStringLiteral("B店"), QStringLiteral("C店")}));
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("mc")),
                 (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
        QCOMPARE(form.exportTitle(), QStringLiteral("服务排行榜按购买门店(未收金额)表"));
        // the measure's change empties the grid
        form.RzCBPX->setCurrentText(QStringLiteral("毛利"));
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QVERIFY(messages.texts().isEmpty());
    }

    // Two persons share an order; a period without follow-ups has a rate of
    // 0.00% and no satisfaction part.
    void followUps_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("orders");  // C_name=DanjuNumber/HuifangNumber
        QTest::addColumn<QString>("status");
        // FWB1 gives each person 0.50 orders and 0.50 follow-ups, and FWB2, not followed up, adds
        // a whole order to 王强. That makes 1.0 of 2.0, or 50.00%. FWB3 has no staff and is in
        // neither the rows nor the totals.
        QTest::newRow("March") << QDate(2026, 3, 1) << QDate(2026, 3, 31)
                               << QStringList{"周琳=0.50/0.50", "王强=1.50/0.50"}
                               << "合计:2 单据数:2.0 已回访数:1.0 回访率:50.00% 满意数:1.0 不满意数:0.0 满意率:100.00% "
                                  "不满意率:0.00%";
        // One order without a follow-up still gives a follow-up rate, 0 of 1. The satisfaction
        // rates would be based on 0 follow-ups, so the text ends before them.
        QTest::newRow("April") << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QStringList{"周琳=1.00/0.00"}
                               << "合计:1 单据数:1.0 已回访数:0.0 回访率:0.00%";
    }
    void followUps()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, orders);
        QFETCH(QString, status);
        MessageRecorder messages;
        TFrmHuifangFixSum form;
        form.setOpenedFromOtherForm(true);
        form.show();
        // setDate() on a QDateTimeEdit changes the day only; the time of day stays as the form has
        // set it.
        FormDriver::control<QDateTimeEdit>(&form, QStringLiteral("InOutDate1"))->setDate(from);
        FormDriver::control<QDateTimeEdit>(&form, QStringLiteral("InOutDate2"))->setDate(to);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        const QStringList names = FormDriver::columnTexts(form.DBGrid1, QStringLiteral("C_name"));
        const GridModel* model = form.DBGrid1->gridModel();
        QStringList got;
        for (int row = 0; row < names.size(); ++row)
            got << names.at(row) + QLatin1Char('=')
                       + QString::number(model->value(row, model->fieldIndex(QStringLiteral("DanjuNumber"))).toDouble(), 'f', 2) + QLatin1Char('/')
                       + QString::number(model->value(row, model->fieldIndex(QStringLiteral("HuifangNumber"))).toDouble(), 'f', 2);
        got.sort();
        QCOMPARE(got, orders);
        QCOMPARE(form.StatusTotal->text(), status);
        QVERIFY(messages.texts().isEmpty());
    }

    // An order completed 30 hours after its entry is in the second band; the
    // band titles follow the settings as a form opens.
    void efficiency()
    {
        MessageRecorder messages;
        // Hands the form over to the caller, so two of them can exist side by side, each with the
        // titles from its own opening.
        auto open = [] {
            auto form = std::make_unique<TFrmWorkXiaolvSum>();
            form->setOpenedFromOtherForm(true);
            form->show();
            return form;
        };
        auto first = open();
        FormDriver::control<QDateTimeEdit>(first.get(), QStringLiteral("InOutDate1"))->setDate(QDate(2026, 3, 1));
        FormDriver::control<QDateTimeEdit>(first.get(), QStringLiteral("InOutDate2"))->setDate(QDate(2026, 3, 31));
        first->CBBoxType->setCurrentText(QStringLiteral("服务人员"));
        QCOMPARE(first->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("服务人员"));
        QVERIFY(FormDriver::click(first.get(), QStringLiteral("BtnQuery")));
        // The query's order differs from the sorted lists in the other tests: here 王强 comes before
        // 周琳, so row 1 in the checks below is 王强.
        QCOMPARE(FormDriver::columnTexts(first->DBGrid1, QStringLiteral("TypeName")),
                 (QStringList{QStringLiteral("其他"), QStringLiteral("王强"), QStringLiteral("周琳")}));
        const GridModel* model = first->DBGrid1->gridModel();
        // Whole orders are counted here, not shares: FWB1 and FWB2 make 2 for 王强. Only FWB1 is
        // completed, so YwSumDan is 1 and the average stays at 30 hours; taking FWB2 in as 0 would
        // give 15.
        QCOMPARE(model->value(1, model->fieldIndex(QStringLiteral("SumDan"))).toInt(), 2);
        QCOMPARE(model->value(1, model->fieldIndex(QStringLiteral("YwSumDan"))).toInt(), 1);
        QCOMPARE(model->value(1, model->fieldIndex(QStringLiteral("LvNum2"))).toInt(), 1);
        QCOMPARE(model->value(1, model->fieldIndex(QStringLiteral("AvgLvNum"))).toDouble(), 30.0);
        QCOMPARE(first->LvWork[2]->text(), QStringLiteral("72"));

        QVERIFY(session->exec(QStringLiteral("update SysSetInfo set LvWork3 = 60")));
        auto second = open();
        // Column 6 belongs to the third band, LvWork3. The form opened after the update shows 60,
        // while the one opened earlier keeps 72 although the setting has changed.
        QCOMPARE(second->DBGrid1->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("60小时数"));
        QCOMPARE(first->DBGrid1->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("72小时数"));
        // Puts the seeded limit back, since the setting lives in the database all tests share.
        QVERIFY(session->exec(QStringLiteral("update SysSetInfo set LvWork3 = 72")));
        QVERIFY(messages.texts().isEmpty());
    }

    // The items of both menus open the five forms.
    void menuItems()
    {
        MessageRecorder messages;
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const char* path : {"安装售后/报表统计/服务排行榜", "安装售后/报表统计/毛利分析", "安装售后/报表统计/提成统计",
                                 "安装售后/报表统计/回访统计", "决策报表/安装售后/效率分析"}) {
            // The action is checked for null and for being enabled before it is used, because
            // trigger() does nothing on a disabled action; the path in the message tells which
            // item failed.
            QAction* item = MainMenuAction(main.get(), QString::fromUtf8(path));
            QVERIFY2(item && item->isEnabled(), path);
            item->trigger();
        }
        // findChild() searches the main window's descendants at any depth by type, so these checks
        // also require that the opened forms belong to the main window.
        QVERIFY(main->findChild<TFrmFixOderSumList*>());
        QVERIFY(main->findChild<TFrmFixMaoliSumList*>());
        QVERIFY(main->findChild<TFrmFixmanSumList*>());
        QVERIFY(main->findChild<TFrmHuifangFixSum*>());
        QVERIFY(main->findChild<TFrmWorkXiaolvSum*>());
    }
};

VELMORA_TEST_MAIN(TestServiceSummaries)
#include "tst_service_summaries.moc"
