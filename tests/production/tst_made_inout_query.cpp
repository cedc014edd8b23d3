// "生产出入库查询" against the real database: production's kinds only,
// superseded documents never, the kind and model filters, cost by kind and
// right, the panes over every row, the counted reprint of one document, a
// failing query and the menu item.

#include "core/DataModule.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "production/Registrations.h"
#include "production/UntMadeInoutChaXun.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/PrintOutputChoice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QDateTimeEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

// One set of documents is stored once in initTestCase and read by each test, so the expected keys,
// counts and sums all follow from the six documents made there. The forms are driven through their
// named controls, and results are read from the grid, the panes or the database.
class TestMadeInoutQuery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Keys of the stored documents, with 0 meaning an insert failed; initTestCase refuses to go on
    // with a 0.
    int materialReturn = 0, materialIssue = 0, receipt = 0, superseded = 0, otherIssue = 0, issueTwin = 0;
    // The documents' day, which the forms list: today when the run began (a
    // run that goes past midnight lists the day it made them).
    QDate day;

    // A document of the day with one line of goods 1 (model "M-1") or 2.
    int document(const QString& number, int kind, int flags, double amount, double price, const QVariant& cost,
                 int goods = 1)
    {
        // The number is not required to be unique, which lets two kinds share one. The day is
        // bound as ISO text and cast to a date at noon. PrintNum starts at 1 for each document.
        const int key = session->count("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                       "InOutDate, ZDMan, YewuCode, PrintNum) values (?, ?, ?, 1, "
                                       "?::date + time '12:00', 'ADMIN', 'SC-1', 1) returning InOutRecnum",
                                       {number, kind, flags, day.toString(Qt::ISODate)});
        // A failed line gives 0 even though the header is already stored, so the caller sees one
        // failure value for both inserts.
        return session->exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                             "SalePrice, CBPrice) values (?, ?, '成品', ?, ?, ?)",
                             {key, goods, amount, price, cost})
                   ? key
                   : 0;
    }
    // Opens the form with both date edges on the documents' day but runs no query; a test sets its
    // filters first and then clicks BtnQuery.
    std::unique_ptr<TFrmMadeInoutChaXun> open()
    {
        auto form = std::make_unique<TFrmMadeInoutChaXun>();
        form->setOpenedFromOtherForm(true);
        form->show();
        for (const char* edge : {"InOutDate1", "InOutDate2"})
            FormDriver::control<QDateTimeEdit>(form.get(), edge)->setDate(day);
        return form;
    }
    // Finds the column by field name on each call, so the tests do not depend on the order of the
    // grid's columns.
    static QVariant value(const TFrmQueryList* form, int r, const char* field)
    {
        const GridModel* m = form->DBGrid1->gridModel();
        return m->value(r, m->fieldIndex(QString::fromLatin1(field)));
    }
    // Gives the grid row of a document, or -1 when it is not listed.
    static int rowOfKey(const TFrmQueryList* form, int key)
    {
        for (int r = 0; r < form->DBGrid1->recordCount(); ++r)
            if (value(form, r, "InOutRecnum").toInt() == key)
                return r;
        return -1;
    }
    // Sorted by key, so that comparisons do not rest on the order in which the query lists its
    // rows.
    static QList<int> keys(const TFrmQueryList* form)
    {
        QList<int> out;
        for (int r = 0; r < form->DBGrid1->recordCount(); ++r)
            out << value(form, r, "InOutRecnum").toInt();
        std::sort(out.begin(), out.end());
        return out;
    }
    // Reads the count from the table rather than from the grid, which may still show what the last
    // query fetched.
    int printNum(int key)
    {
        return session->value(QStringLiteral("select PrintNum from StoreGoodsInOut where InOutRecnum = %1").arg(key))
            .toInt();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("update GoodsInfoList set Model = 'M-1' where GoodsCode = 1"));
        day = QDate::currentDate();
        // A typed null, to store a line with no cost as opposed to a cost of zero.
        const QVariant noCost(QMetaType::fromType<double>());
        materialReturn = document(QStringLiteral("TL-1"), 18, 2, 1, 5, 3.0);
        // The line is of goods 2, which has no model "M-1", so the model filter must drop this
        // document while keeping the three others of the day.
        materialIssue = document(QStringLiteral("LL-1"), 19, 1 | 2, 2, 10, 6.0, 2);
        receipt = document(QStringLiteral("RK-1"), 20, 0, 3, 7.125, noCost);
        // Same kind as the listed issue but with flag 16 set; it must stay out of each result
        // although its day and order number match.
        superseded = document(QStringLiteral("LL-0"), 19, 1 | 16, 4, 10, 6.0);
        // Kind 1 is outside production's kinds 18, 19 and 20, so this one must not be listed
        // either.
        otherIssue = document(QStringLiteral("QC-1"), 1, 1, 5, 10, 6.0);
        // another kind's document sharing the issue's number
        issueTwin = document(QStringLiteral("LL-1"), 18, 2, 1, 1, noCost);
        QVERIFY(materialReturn && materialIssue && receipt && superseded && otherIssue && issueTwin);
        QVERIFY(session->addOperator(QStringLiteral("nocost"), QStringLiteral("无成本"), QStringLiteral("x")));
        // Two rights are given and the cost right is left out; costAndSums relies on that gap.
        QVERIFY(session->exec("insert into UserPower (UserID, PowerID) values ('nocost', 202302), ('nocost', 202303)"));
        RegisterShellTargets();
        RegisterProductionTargets();
    }
    // Logs in again before each test and each data row, because costAndSums leaves "nocost" logged
    // in.
    void init() { QVERIFY(session->loginAs(QStringLiteral("ADMIN"))); }
    void cleanupTestCase() { session.reset(); }

    // The panel's filters over production's documents of the day.
    void filters_data()
    {
        // Each row names a control, the value to put in it and the documents expected. For a combo
        // box that is not editable, the value is an index.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("listed");  // keys by name
        QTest::newRow("nothing set") << "" << "" << "return issue receipt twin";
        QTest::newRow("材料出库 only") << "cmbType" << "2" << "issue";
        QTest::newRow("生产入库单") << "cmbType" << "3" << "receipt";
        QTest::newRow("out side") << "cmbInOut" << "2" << "issue";
        QTest::newRow("model alone") << "Model" << "M-1" << "return receipt twin";
        // The stored lines are all in state 成品, so a state that none has must give an empty list
        // instead of being ignored.
        QTest::newRow("state as typed") << "CBState" << "旧品" << "";
        QTest::newRow("order number") << "YewuCode" << "SC-1" << "return issue receipt twin";
    }
    void filters()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, listed);
        // Superseded and foreign documents have no name here, so one that slips into the grid
        // makes the comparison fail.
        const QMap<QString, int> byName{{"return", materialReturn}, {"issue", materialIssue}, {"receipt", receipt},
                                        {"twin", issueTwin}};
        QList<int> expected;
        for (const QString& name : listed.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            expected << byName.value(name);
        std::sort(expected.begin(), expected.end());
        auto form = open();
        // With no control named, CBDate1 stands in so that the lookup still finds a widget.
        QWidget* w = FormDriver::control<QWidget>(form.get(), qPrintable(control.isEmpty() ? "CBDate1" : control));
        // The kind of widget decides how the value goes in: text for a line edit or an editable
        // combo box, an index otherwise. For example "2" on cmbType picks the entry at index 2.
        // The variable box declared in the second condition is still in scope in the last branch.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(value);
        else if (auto* box = qobject_cast<QComboBox*>(w); box && box->isEditable())
            box->setEditText(value);
        else if (box)
            box->setCurrentIndex(value.toInt());
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(keys(form.get()), expected);
    }

    // Cost only on issue lines and only with the cost right; the panes sum every row.
    void costAndSums()
    {
        auto form = open();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(value(form.get(), rowOfKey(form.get(), receipt), "CBMoneyes").isNull());
        // This return was stored with a cost of 3.0, so the null comes from its kind and not from
        // a missing price, unlike the receipt above.
        QVERIFY(value(form.get(), rowOfKey(form.get(), materialReturn), "CBMoneyes").isNull());
        // Amount 2 at cost 6.0 gives 12.
        QCOMPARE(value(form.get(), rowOfKey(form.get(), materialIssue), "CBMoneyes").toDouble(), 12.0);
        QCOMPARE(value(form.get(), rowOfKey(form.get(), materialIssue), "InOutTypeName").toString(),
                 QStringLiteral("材料出库单"));
        QCOMPARE(form->StatusTotal->text(), QStringLiteral("合计：4条"));
        // 1×5 + 2×10 + 3×7.125 + 1×1
        QCOMPARE(form->StatusSums->text(), QStringLiteral("数量：7.00  金额：47.38"));
        QVERIFY(!form->DBGrid1->isWithheld(QStringLiteral("CBMoneyes")));
        QVERIFY(!form->BtnModify->isVisible());

        // A new form is opened after the login, so that it is built under the rights of "nocost".
        QVERIFY(session->loginAs(QStringLiteral("nocost")));
        auto plain = open();
        QList<GridColumn> all = plain->DBGrid1->columns();
        // Asking for each column to be visible must not bring the cost columns back; the right
        // outranks the operator's choice of columns.
        for (GridColumn& c : all)
            c.visible = true;
        plain->DBGrid1->applyColumns(all);  // as the column chooser does
        QVERIFY(plain->DBGrid1->isWithheld(QStringLiteral("CBPrice")));
        QVERIFY(plain->DBGrid1->isWithheld(QStringLiteral("CBMoneyes")));
        QVERIFY(plain->BtnDetail->isEnabled());
    }

    // 特权打印 counts the issue once, renders it with its kind's template, and
    // leaves the return sharing its number as it was.
    void privilegedPrint()
    {
        // The counts are compared with their values before the print, so the test does not rest on
        // the stored 1.
        const int issueBefore = printNum(materialIssue), twinBefore = printNum(issueTwin);
        QString rendered;
        ReportOutput::setPrinterCheck([] { return true; });
        // Takes the place of a real printer and keeps the report's name. It writes to a local by
        // reference, and both hooks are put back ahead of the checks on the outcome.
        ReportOutput::setSink([&rendered](const RenderedReport& r, QString*) {
            rendered = r.name;
            return true;
        });
        auto form = open();
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        // The button follows the current row. Both documents were stored with PrintNum 1, so the
        // count is not what tells them apart; the receipt's flags are 0 and the issue's are 1 | 2.
        form->DBGrid1->setCurrentRow(rowOfKey(form.get(), receipt));
        QVERIFY(!form->BtnPrint->isEnabled());  // not printed
        form->DBGrid1->setCurrentRow(rowOfKey(form.get(), materialIssue));
        QVERIFY(form->BtnPrint->isEnabled());
        MessageRecorder messages;
        QVERIFY(FormDriver::click(form.get(), "BtnPrint"));
        ReportOutput::resetSink();
        ReportOutput::setPrinterCheck(nullptr);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
        QVERIFY2(rendered.contains(QStringLiteral("生产材料单")), qPrintable(rendered));
        QCOMPARE(printNum(materialIssue), issueBefore + 1);
        // The twin has the same number "LL-1", so an update by number instead of by key would show
        // up here.
        QCOMPARE(printNum(issueTwin), twinBefore);
    }

    // A failing query shows the database's message; the next one lists again.
    void failedQuery()
    {
        auto form = open();
        MessageRecorder messages;
        QSqlQuery ddl(session->dm().db());
        // Renaming a table the query reads makes it fail inside the database. The click's result
        // is kept and the name put back before anything is checked, or a failed check would leave
        // later tests without the table.
        QVERIFY(ddl.exec(QStringLiteral("alter table Department rename to Department_gone")));
        const bool clicked = FormDriver::click(form.get(), "BtnQuery");
        QVERIFY(ddl.exec(QStringLiteral("alter table Department_gone rename to Department")));
        QVERIFY(clicked);
        QCOMPARE(messages.texts().size(), 1);
        // Lower case, because PostgreSQL folds unquoted names.
        QVERIFY2(messages.texts().first().contains(QStringLiteral("department")), qPrintable(messages.texts().first()));
        QCOMPARE(form->DBGrid1->recordCount(), 0);
        // The same form is used again, to show that a failure does not leave it stuck.
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 4);
    }

    void menuItemOpensTheForm()
    {
        // Emptied so that the single entry counted at the end comes from this opening.
        QVERIFY(session->exec("delete from z_sys_log"));
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), QStringLiteral("生产管理/出入库查询"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        auto* form = main->findChild<TFrmMadeInoutChaXun*>();
        QVERIFY(form);
        QCOMPARE(form->caption(), QStringLiteral("生产出入库查询"));
        QCOMPARE(form->DBGrid1->recordCount(), 0);  // nothing until 查询
        QCOMPARE(session->value(QStringLiteral("select count(*) from z_sys_log where c_menu = '生产出入库查询' "
                                               "and c_remarks = '进入生产出入库查询'"))
                     .toInt(),
                 1);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is declared in a .cpp.
VELMORA_TEST_MAIN(TestMadeInoutQuery)
#include "tst_made_inout_query.moc"
