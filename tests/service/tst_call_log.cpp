// The incoming calls against the real database: the call log's conditions,
// an order's calls, the statistics per month and per person, the
// recordings folder and the menu items.

#include "platform/system/DesktopTools.h"
#include "service/Registrations.h"
#include "service/UntComeTelCx.h"
#include "service/UntComeTelSum.h"
#include "service/UntRecordFileList.h"
#include "service/UntShouFuChaXunFix.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/service/ServiceFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/Openers.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {
// Takes the place of the desktop launcher and notes what would be started or opened, so the
// recordings test can check the exact command without a file manager running. The test decides
// through `installed` which programs appear to exist.
class RecordingLauncher : public DesktopLauncher
{
public:
    QStringList installed;
    // One entry per start, the program first and its arguments after it.
    QList<QStringList> started;
    QList<QUrl> opened;
    QString findProgram(const QString& name) override
    {
        // An empty path says the program is not there, which is how the test reaches the way
        // without a selecting file manager.
        return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started << (QStringList{program} + arguments);
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};
} // namespace

// The five calls and the one order are written once and the tests only read them, so expected rows
// can be traced to initTestCase. The opener registry and the desktop launcher outlive a single
// test; a test that puts its own in there has to restore the usual one.
class TestCallLog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;
    // Key of order FW001, the value a double click on one of its calls has to pass on.
    int orderKey = 0;

    // The listed calls as "code/phone", in list order.
    static QStringList calls(const DataGrid* grid)
    {
        // A missing code reads as an empty text, so the call with neither code nor number appears
        // as a bare "/".
        QStringList rows;
        const GridModel* m = grid->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            rows << m->value(r, m->fieldIndex(QStringLiteral("FixCode"))).toString() + QLatin1Char('/')
                        + m->value(r, m->fieldIndex(QStringLiteral("TelCode"))).toString();
        return rows;
    }
    // Takes the names of the two date controls, because the call log and the statistics share this
    // helper.
    static void setDates(QWidget* form, const char* from, const char* to, const QDate& first, const QDate& last)
    {
        FormDriver::control<QDateTimeEdit>(form, QLatin1String(from))->setDate(first);
        FormDriver::control<QDateTimeEdit>(form, QLatin1String(to))->setDate(last);
    }
    // The statistics' rows as "label=sum/day<column>", "-" for an empty cell.
    static QStringList statistics(const DataGrid* grid, int column)
    {
        QStringList rows;
        const GridModel* m = grid->gridModel();
        // An empty cell is kept apart from a zero: "-" means the query gave no value, so a form
        // that started to show 0 would fail the comparison.
        const auto cell = [m](int r, const QString& field) {
            const QVariant v = m->value(r, m->fieldIndex(field));
            return v.isNull() ? QStringLiteral("-") : QString::number(v.toInt());
        };
        for (int r = 0; r < m->recordCount(); ++r)
            rows << m->value(r, m->fieldIndex(QStringLiteral("hj"))).toString() + QLatin1Char('=')
                        + cell(r, QStringLiteral("SumDay")) + QLatin1Char('/') + cell(r, QStringLiteral("day%1").arg(column));
        return rows;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name) values ('JS1', '王强'), ('JS2', '周琳')")));
        // The order carries the mobile 13800000000, the number two of the calls below came from.
        orderKey = addOrder(*session, QStringLiteral("FW001"));
        // calls by the order's code, by its mobile without a code, one naming
        // no order, one without a number
        QVERIFY(session->exec(QStringLiteral(
            "insert into RepInfo_TelReced (FixCode, TelCode, TelDate, ZdMan) values "
            "('FW001', '13800000000', '2020-03-05 10:00', 'JS1'), "
            "('FW001', '13911112222', '2020-03-20 09:00', 'JS2'), "
            "('XX999', '13700000000', '2020-04-05 23:30', 'JS1'), "
            "(null, '', '2020-04-06 08:00', 'JS2'), "
            "('', '13800000000', '2020-05-05 10:00', 'JS1')")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterShellTargets();
        RegisterServiceTargets();
    }
    void cleanupTestCase()
    {
        // A failed check leaves recordings() before its own reset, and its launcher is a local
        // object, so the replacement is also taken out here.
        DesktopLauncher::replace(nullptr);
        session.reset();
    }

    void callLogConditions_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QStringList>("expected");
        const QDate none;
        QTest::newRow("one month") << true << QDate(2020, 3, 1) << QDate(2020, 3, 31) << "" << "" << ""
                                   << QStringList{"FW001/13800000000", "FW001/13911112222"};
        // The call at 23:30 on 5 April must be found with 5 April as the end date, while the one
        // at 08:00 on the 6th must not. Comparing with midnight at the start of the last day would
        // lose the first.
        QTest::newRow("the last day whole") << true << QDate(2020, 4, 1) << QDate(2020, 4, 5) << "" << "" << ""
                                            << QStringList{"XX999/13700000000"};
        // Lower-case "fw00" has to find FW001, so the match is on a part and ignores case. The
        // invalid dates are never put into the form.
        QTest::newRow("date not ticked, part of the code in other case")
            << false << none << none << "fw00" << "" << "" << QStringList{"FW001/13800000000", "FW001/13911112222"};
        // Finds the number in March and again in May, where the call has an empty code and
        // therefore begins with the slash.
        QTest::newRow("part of the phone") << false << none << none << "" << "1380" << ""
                                           << QStringList{"FW001/13800000000", "/13800000000"};
        // The second row is the call of 6 April, with no code and no number.
        QTest::newRow("the person") << false << none << none << "" << "" << "JS2"
                                    << QStringList{"FW001/13911112222", "/"};
        QTest::newRow("code and person together") << false << none << none << "FW001" << "" << "JS1"
                                                  << QStringList{"FW001/13800000000"};
        // None of the codes contains a percent sign, so the list must be empty; passed on as a
        // pattern it would match codes.
        QTest::newRow("a wildcard is plain text") << false << none << none << "%" << "" << "" << QStringList{};
    }
    void callLogConditions()
    {
        QFETCH(bool, dated);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, code);
        QFETCH(QString, phone);
        QFETCH(QString, person);
        QFETCH(QStringList, expected);
        TFrmFixComeTelCx form;
        form.setOpenedFromOtherForm(true);
        form.show();
        auto* tick = FormDriver::control<QCheckBox>(&form, QStringLiteral("CBTelDate"));
        // The form opens with the date condition on and set to today. The rows without dates
        // therefore have to untick it, or the calls of 2020 would stay hidden.
        QVERIFY(tick->isChecked());
        QCOMPARE(FormDriver::control<QDateTimeEdit>(&form, QStringLiteral("TelDate1"))->date(), QDate::currentDate());
        tick->setChecked(dated);
        if (dated)
            setDates(&form, "TelDate1", "TelDate2", from, to);
        QVERIFY(FormDriver::setText(&form, QStringLiteral("FixCode"), code));
        QVERIFY(FormDriver::setText(&form, QStringLiteral("TelCode"), phone));
        if (!person.isEmpty())
            ComboSelectCode(FormDriver::control<QComboBox>(&form, QStringLiteral("ZDMan")), person);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(calls(form.DBGrid1), expected);
        // The total has to follow the filtered rows, including 0 for the wildcard case.
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：%1").arg(expected.size()));
    }

    // A call's customer comes from the order its code names; a double click
    // opens that order, and nothing for a call naming no order.
    void callOpensItsOrder()
    {
        QStringList opened;
        // Registered under the name the form calls, this routine catches the key instead of
        // opening the order form.
        Openers::registerRoutine(QStringLiteral("OpenServiceOrder"),
                                 [&opened](const QStringList& a) { opened << a.value(0); });
        TFrmFixComeTelCx form;
        form.setOpenedFromOtherForm(true);
        form.show();
        // The range yields four calls in date order: two for FW001, then XX999, then the one
        // without a code. The row numbers used below rely on that.
        setDates(&form, "TelDate1", "TelDate2", QDate(2020, 3, 1), QDate(2020, 4, 30));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        // The second call came from 13911112222, which is not the order's mobile, and still shows
        // the customer, so the name comes through the code. XX999 has no order and stays empty.
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("UserName")),
                 (QStringList{QStringLiteral("林晓"), QStringLiteral("林晓"), QString(), QString()}));
        QCOMPARE(FormDriver::columnTexts(form.DBGrid1, QStringLiteral("ZdManName")).first(), QStringLiteral("王强"));
        // Row 2 is XX999: it has a code, but no order belongs to it. The row that does open
        // something comes second, so an early entry cannot be hidden.
        FormDriver::doubleClickRow(form.DBGrid1, 2);
        QVERIFY(opened.isEmpty());
        FormDriver::doubleClickRow(form.DBGrid1, 0);
        QCOMPARE(opened, QStringList{QString::number(orderKey)});
        // Puts the real opener back in place of the one above, which refers to a local list that
        // ends with this function.
        RegisterServiceTargets();
    }

    // An order's calls: its code or either phone; an empty second phone
    // does not bring in the calls recorded without a number.
    void orderCalls_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("phone1");
        QTest::addColumn<QString>("phone2");
        QTest::addColumn<QStringList>("expected");
        // Two calls match by code, the first of them by phone as well yet listed once, and the
        // call of May comes in by its phone alone. The call of 6 April has an empty number and
        // must stay out although the second phone is empty too.
        QTest::newRow("code and mobile, no second phone")
            << "FW001" << "13800000000" << ""
            << QStringList{"FW001/13800000000", "FW001/13911112222", "/13800000000"};
        // No call carries FW404, so the one row found is owed to the second phone.
        QTest::newRow("the second phone alone") << "FW404" << "" << "13700000000" << QStringList{"XX999/13700000000"};
        // One recorded call has an empty code and one an empty number; empty search values must
        // not be compared with them.
        QTest::newRow("nothing to look for") << "" << "" << "" << QStringList{};
    }
    void orderCalls()
    {
        QFETCH(QString, code);
        QFETCH(QString, phone1);
        QFETCH(QString, phone2);
        QFETCH(QStringList, expected);
        QStringList opened;
        Openers::registerRoutine(QStringLiteral("OpenServiceOrder"),
                                 [&opened](const QStringList& a) { opened << a.value(0); });
        auto* form = new TFrmFixComeTelCx;
        form->setOpenedFromOtherForm(true);
        // The calls are requested before the form is shown and no query button is clicked, so the
        // list has to be filled by this call or by showing the form.
        form->showOrderCalls(code, phone1, phone2);
        form->show();
        // As an order's dialog the form has its conditions folded away and no query button, which
        // keeps the list tied to that order.
        QVERIFY(form->Panel->isFolded());
        QVERIFY(!form->BtnQuery->isVisible());
        QCOMPARE(FormDriver::text(form, QStringLiteral("FixCode")), code);
        QCOMPARE(calls(form->DBGrid1), expected);
        // In the first case row 0 belongs to FW001, which exists and would open from the ordinary
        // call log, so the silence comes from the dialog itself.
        if (!expected.isEmpty())
            FormDriver::doubleClickRow(form->DBGrid1, 0);
        QVERIFY(opened.isEmpty());  // the dialog opens no order
        form->close();
        RegisterServiceTargets();
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowCallLog")));
    }

    void statistics_data()
    {
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("rows");
        // March has calls on the 5th and the 20th, April on the 5th and the 6th. Each month thus
        // sums to 2 with 1 in column 5, and the total row adds up to 4/2.
        QTest::newRow("by month") << "年月" << QDate(2020, 3, 1) << QDate(2020, 4, 30) << 5
                                  << QStringList{"2020年3月=2/1", "2020年4月=2/1", "合计=4/2"};
        // the same day number of March, April and May in one column
        QTest::newRow("per person over several months")
            << "接听人员" << QDate(2020, 3, 1) << QDate(2020, 5, 31) << 5
            << QStringList{"王强=3/3", "周琳=2/-", "合计=5/3"};
        // The total row is there even without calls, and its sums are empty rather than 0.
        QTest::newRow("no calls: only the total row") << "年月" << QDate(2021, 1, 1) << QDate(2021, 1, 31) << 5
                                                     << QStringList{"合计=-/-"};
    }
    void statistics()
    {
        QFETCH(QString, grouping);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, column);
        QFETCH(QStringList, rows);
        TFrmFixComeTelSum form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.CBBoxType->currentText(), QStringLiteral("年月"));
        form.CBBoxType->setCurrentText(grouping);
        // The first column's heading has to change with the grouping at once, before any query is
        // run.
        QCOMPARE(form.DBGrid1->gridModel()->headerData(0, Qt::Horizontal).toString(), grouping);
        setDates(&form, "TelDate1", "TelDate2", from, to);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        QCOMPARE(statistics(form.DBGrid1, column), rows);
        // The count in the status line includes the total row: two months and the total give 3.
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：%1").arg(rows.size()));
    }

    // "清空": dates today, 年月, phone and person emptied.
    void statisticsCleared()
    {
        TFrmFixComeTelSum form;
        form.setOpenedFromOtherForm(true);
        form.show();
        form.CBBoxType->setCurrentText(QStringLiteral("接听人员"));
        setDates(&form, "TelDate1", "TelDate2", QDate(2020, 3, 1), QDate(2020, 3, 31));
        QVERIFY(FormDriver::setText(&form, QStringLiteral("TelCode"), QStringLiteral("1380")));
        auto* person = FormDriver::control<QComboBox>(&form, QStringLiteral("ZDMan"));
        ComboSelectCode(person, QStringLiteral("JS1"));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnQuery")));
        // Only the call of 5 March passes the dates, the phone part and the person together. This
        // shows that the conditions were in force before they are cleared.
        QCOMPARE(statistics(form.DBGrid1, 5), (QStringList{"王强=1/1", "合计=1/1"}));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnClear")));
        QCOMPARE(form.CBBoxType->currentText(), QStringLiteral("年月"));
        // The heading is checked along with the box, since clearing must take the grouping back in
        // the grid as well.
        QCOMPARE(form.DBGrid1->gridModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("年月"));
        QCOMPARE(FormDriver::control<QDateTimeEdit>(&form, QStringLiteral("TelDate1"))->date(), QDate::currentDate());
        QCOMPARE(FormDriver::text(&form, QStringLiteral("TelCode")), QString());
        QCOMPARE(ComboSelectedCode(person), QString());
        QCOMPARE(form.exportTitle(), QStringLiteral("来电统计表"));
    }

    // Only the ".wav" files, hidden ones too; 打开文件位置 acts on the
    // selected file only; a missing folder lists nothing.
    void recordings()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Two names end in .wav, one of them hidden; the text file and the mp3 must not be listed.
        for (const char* name : {"a-13800000000.wav", ".hidden.wav", "notes.txt", "b.mp3"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A folder with a matching name must be left out too, so the ending alone is not enough to
        // be listed.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.wav")));
        RecordingLauncher launcher;
        // With nautilus reported as present, the form is expected to start it with the file
        // selected.
        launcher.installed = {QStringLiteral("nautilus")};
        DesktopLauncher::replace(&launcher);
        // Set before the form is built, so that it opens on the temporary folder.
        session->dm().RecordDir = dir.path();

        TFrmRecordFileList form;
        form.setOpenedFromOtherForm(true);
        form.show();
        // Asks for the root index and the row count anew on every call, because rows arrive while
        // the test waits. The names are sorted, so their arrival order does not matter.
        const auto names = [&form] {
            QStringList shown;
            const QAbstractItemModel* m = form.FileList->model();
            for (int r = 0; r < m->rowCount(form.FileList->rootIndex()); ++r)
                shown << m->index(r, 0, form.FileList->rootIndex()).data().toString();
            shown.sort();
            return shown;
        };
        // The list may fill after the form is shown, so the names are polled until they match; the
        // long limit is used up only on failure.
        QTRY_COMPARE_WITH_TIMEOUT(names(), (QStringList{QStringLiteral(".hidden.wav"), QStringLiteral("a-13800000000.wav")}),
                                  Wide);

        // No file is selected yet, so the button may neither start a program nor open the folder.
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnLocate")));
        QVERIFY(launcher.started.isEmpty() && launcher.opened.isEmpty());

        // the recorder adds a file: the list follows
        {
            // The inner block closes the new file before the waiting starts.
            QFile f(dir.filePath(QStringLiteral("c.wav")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QTRY_COMPARE_WITH_TIMEOUT(names().size(), 3, Wide);

        const QModelIndex first = form.FileList->model()->index(0, 0, form.FileList->rootIndex());
        form.FileList->setCurrentIndex(first);
        // The path is taken from the form, as either recording may be in the first row; the checks
        // below compare against whichever it is.
        const QString file = form.currentFile();
        QVERIFY(file.startsWith(dir.path()));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnLocate")));
        QCOMPARE(launcher.started,
                 (QList<QStringList>{{QStringLiteral("/usr/bin/nautilus"), QStringLiteral("--select"), file}}));
        // A double click hands the recording itself to the desktop, while the button above showed
        // where it lies.
        form.FileDoubleClick();
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl::fromLocalFile(file)});

        // no file manager that selects: the folder opens
        launcher.installed.clear();
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnLocate")));
        QCOMPARE(launcher.opened.last(), QUrl::fromLocalFile(dir.path()));

        form.setFolder(dir.filePath(QStringLiteral("missing")));
        // Either outcome counts as an empty list: no model at all, or a model without rows under
        // the root.
        QVERIFY(!form.FileList->model() || form.FileList->model()->rowCount(form.FileList->rootIndex()) == 0);
        // Earlier steps have left entries here; they are cleared so that the last check sees this
        // click alone.
        launcher.opened.clear();
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnLocate")));
        QVERIFY(launcher.opened.isEmpty());
        DesktopLauncher::replace(nullptr);
    }

    void menuItems()
    {
        MessageRecorder messages;
        // The recordings form is opened from the menu with a folder that does not exist, so it
        // must come up without one.
        session->dm().RecordDir = QStringLiteral("/nonexistent-record-folder");
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const char* path : {"客户管理/来电管理/来电记录", "客户管理/来电管理/录音列表", "客户管理/来电管理/来电统计",
                                 "安装售后/信息查询/收付款查询"}) {
            QAction* item = MainMenuAction(main.get(), QString::fromUtf8(path));
            // The pointer is tested first, so a missing menu item fails with its path as the
            // message instead of being dereferenced.
            QVERIFY2(item && item->isEnabled(), path);
            item->trigger();
        }
        // The search covers the main window's children at any depth, so each form has to be
        // created under that window; one opened without a parent would not be found.
        QVERIFY(main->findChild<TFrmFixComeTelCx*>());
        QVERIFY(main->findChild<TFrmRecordFileList*>());
        QVERIFY(main->findChild<TFrmFixComeTelSum*>());
        QVERIFY(main->findChild<TFrmShouFuChaXunFix*>());
    }
};

VELMORA_TEST_MAIN(TestCallLog)
#include "tst_call_log.moc"
