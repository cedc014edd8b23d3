// The delivery query against the real database: every job with its
// document and the other deliveries, the document date range that hides
// other deliveries until a job date kind is chosen, the content box by its
// kind, the porter and other person kinds, the reprint's layout, the detail
// button and the menu item.

#include "delivery/DeliveryQuery.h"
#include "delivery/DeliveryWorkflow.h"
#include "delivery/Registrations.h"
#include "shell/MainShell.h"
#include "shell/ShellTargets.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestDeliveryQuery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // The server's day on which the fixture's jobs and documents were dated.
    QDate fixtureDay;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    QStringList listed(TFrmDeliverySearch& form)
    {
        form.QueryClick();
        QStringList codes = FormDriver::columnTexts(form.DBGrid1, QStringLiteral("DelCode"));
        codes.sort();
        return codes;
    }
    void choose(TFrmDeliverySearch& form, const char* combo, int index)
    {
        FormDriver::control<QComboBox>(&form, QLatin1String(combo))->setCurrentIndex(index);
    }
    // Shows the form, which opens with the first range ticked and every date
    // box on today, and then puts the boxes on the fixture's day, so that a
    // run crossing midnight still finds its rows.  False (the test failed)
    // when the form opened otherwise.
    bool open(TFrmDeliverySearch& form)
    {
        const QDate shownOn = QDate::currentDate();
        form.show();
        FormDriver::rangeOpensTodayThenSet(&form, QStringLiteral("CBDate1"), shownOn, fixtureDay);
        FormDriver::rangeOpensTodayThenSet(&form, {}, shownOn, fixtureDay, QStringLiteral("InOutDate3"),
                                           QStringLiteral("InOutDate4"));
        return !QTest::currentTestFailed();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                    "(1, '一号库', 0), (2, '二号库', 0)")));
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, I_signed) values "
                                    "('P1', '张三', 32, 1), ('P2', '李四', 32, 1), ('D1', '钱七', 1, 1)")));
        // a sales issue (two jobs), a pick-up transfer (both rows, one job),
        // a superseded document's job, an other delivery, all stamped with
        // the one time of their transaction
        QVERIFY(session->dm().db().transaction());
        QVERIFY(exec(QStringLiteral(
            "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, InOutDate, YewuFlag, UserName) values "
            "('Q-S', 16, 1, 1, localtimestamp, 1, '林晓'), ('Q-T', 2, 1, 1, localtimestamp, 1, '出'), "
            "('Q-T', 2, 0, 2, localtimestamp, 1, '入'), ('Q-X', 16, 17, 1, localtimestamp, 1, '作废')")));
        QVERIFY(exec(QStringLiteral(
            "insert into CarDelivery (DelClassID, DelCode, DelDate, CarCPH, SongLaMan, InOutNo, GoodsInfo, NoSuceeNote, "
            "AreFee, DelFlag) values "
            "(0, 'J-S1', localtimestamp, '闽A001', 'D1', 'Q-S', '铜像', null, 100, 0), "
            "(0, 'J-S2', localtimestamp, '闽A002', null, 'Q-S', '铜像', '客户不在', 50, 2), "
            "(1, 'J-T', localtimestamp, '闽A001', null, 'Q-T', '石雕', null, null, 0), "
            "(0, 'J-X', localtimestamp, '闽A001', null, 'Q-X', '作废', null, null, 0), "
            "(2, 'J-O', localtimestamp, '闽A003', 'D1', null, '展台', null, 30, 1)")));
        QVERIFY(exec(QStringLiteral("insert into CarDelivery_Detail (DelID, TruckMan, TruckFee) select DelID, 'P2', 20 "
                                    "from CarDelivery where DelCode in ('J-S2', 'J-O')")));
        fixtureDay = session->value(QStringLiteral("select localtimestamp::date")).toDate();
        QVERIFY(session->dm().db().commit());
        QVERIFY(fixtureDay.isValid());
        RegisterShellTargets();
        RegisterDeliveryTargets();
    }

    void init() { QVERIFY(session->loginAs(QStringLiteral("ADMIN"))); }

    void cleanupTestCase() { session.reset(); }

    // The first range ticked at show tests the document date: the other
    // delivery shows once the range is on a job date; a superseded
    // document's job never does, a transfer's job once.
    void datesAndRows()
    {
        TFrmDeliverySearch form;
        QVERIFY(open(form));
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QVERIFY(FormDriver::control<QCheckBox>(&form, "CBDate1")->isChecked());
        choose(form, "CMBDateKind1", -1);
        QCOMPARE(listed(form), (QStringList{QStringLiteral("J-S1"), QStringLiteral("J-S2"), QStringLiteral("J-T")}));
        choose(form, "CMBDateKind1", 5);  // 配送日期
        QCOMPARE(listed(form),
                 (QStringList{QStringLiteral("J-O"), QStringLiteral("J-S1"), QStringLiteral("J-S2"), QStringLiteral("J-T")}));
        QCOMPARE(form.StatusSums->text(), QStringLiteral("运费：180.00  过路费：0.00  搬运费：0.00  其他费：0.00"));
        choose(form, "cmbType", 6);  // 其他配送单
        QCOMPARE(listed(form), QStringList{QStringLiteral("J-O")});
    }

    // The content box searches the reason until 配送内容 is chosen; a
    // person without a kind is the first kind's; the porter kind finds the
    // jobs he carried for.
    void textsAndPersons()
    {
        TFrmDeliverySearch form;
        QVERIFY(open(form));
        FormDriver::control<QCheckBox>(&form, "CBDate1")->setChecked(false);
        FormDriver::setText(&form, QStringLiteral("GoodsInfo"), QStringLiteral("客户"));
        QCOMPARE(listed(form), QStringList{QStringLiteral("J-S2")});
        choose(form, "CMBGoodsKind", 0);
        FormDriver::setText(&form, QStringLiteral("GoodsInfo"), QStringLiteral("铜像"));
        QCOMPARE(listed(form), (QStringList{QStringLiteral("J-S1"), QStringLiteral("J-S2")}));
        FormDriver::setText(&form, QStringLiteral("GoodsInfo"), QString());

        auto* person = FormDriver::control<QComboBox>(&form, "CBPenson");
        ComboSelectCode(person, QStringLiteral("P2"));
        choose(form, "CMBPersonKind", 9);  // 搬运员
        QCOMPARE(listed(form), (QStringList{QStringLiteral("J-O"), QStringLiteral("J-S2")}));
        ComboSelectCode(person, QStringLiteral("D1"));
        choose(form, "CMBPersonKind", 4);  // 配送员
        QCOMPARE(listed(form), (QStringList{QStringLiteral("J-O"), QStringLiteral("J-S1")}));
        choose(form, "CMBPersonKind", -1);  // none: the first, 配送制单员
        QCOMPARE(listed(form), QStringList{});
        QCOMPARE(FormDriver::control<QComboBox>(&form, "CMBPersonKind")->currentIndex(), 0);
    }

    // 特权打印 uses layout 0 or 2 plus parameter 38, or 4; 单据详情 only for a
    // job with a document.
    void reprintAndDetail()
    {
        session->dm().SysParams[38] = 1;
        QCOMPARE(TFrmDeliverySearch::reprintLayout(dcDelivery), 1);
        QCOMPARE(TFrmDeliverySearch::reprintLayout(dcPickUp), 3);
        QCOMPARE(TFrmDeliverySearch::reprintLayout(dcOtherDelivery), 4);
        session->dm().SysParams[38] = 0;
        QCOMPARE(TFrmDeliverySearch::reprintLayout(dcPickUp), 2);

        TFrmDeliverySearch form;
        int shown = 0;
        form.setDetailHandler([&](int key) { shown = key; });
        QVERIFY(open(form));
        FormDriver::control<QCheckBox>(&form, "CBDate1")->setChecked(false);
        FormDriver::setText(&form, QStringLiteral("DelCode"), QStringLiteral("J-O"));
        form.QueryClick();
        QVERIFY(form.BtnPrint->isEnabled() && !form.BtnDetail->isEnabled());
        FormDriver::setText(&form, QStringLiteral("DelCode"), QStringLiteral("J-T"));
        form.QueryClick();
        QVERIFY(form.BtnDetail->isEnabled());
        form.DetailClick();
        QCOMPARE(shown, session->count(QStringLiteral("select InOutRecnum from StoreGoodsInOut where InOutNo = 'Q-T' "
                                                      "and InOutFlags & 1 = 0")));
    }

    void menuItem()
    {
        MessageRecorder messages;
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), QStringLiteral("送货管理/配送查询"));
        QVERIFY(a && a->isEnabled());
        a->trigger();
        QVERIFY(main->findChild<TFrmDeliverySearch*>());
    }
};

VELMORA_TEST_MAIN(TestDeliveryQuery)
#include "tst_delivery_query.moc"
