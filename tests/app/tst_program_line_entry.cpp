#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "core/DocumentLines.h"
#include "warehouse/UntStoreOutDetail.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// A goods line entered through the line dialog in a binary linked like the
// program: two libraries' types of one name once made the program end here
// while the folder tests, linked in another order, passed.
class TestProgramLineEntry : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QSqlQuery q(session->dm().db());
        QVERIFY2(q.exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库'); "
                        "insert into GoodsInfoList (SelfCode, GoodsName, Unit, SalePrice, GoodsFlag) "
                        "values ('A1', '铜马', '件', 12.5, 0)"),
                 qPrintable(q.lastError().text()));
    }
    void cleanupTestCase() { session.reset(); }

    void typedNumberIsFoundAndTheLineSaved()
    {
        MessageRecorder recorder;
        DocumentLines lines;
        TFrmStoreOutDetail dialog(0, 1, QStringLiteral("成品"), lines);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* code = FormDriver::control<QLineEdit>(&dialog, QStringLiteral("EdtGoodsCode"));
        QVERIFY(code);
        code->setFocus();
        // every key searches the drop-down
        QTest::keyClicks(code, QStringLiteral("a1"));
        QWidget* found = FormDriver::findControl(&dialog, QStringLiteral("DBGridSearch"));
        QVERIFY(found->isVisible());
        // the drop-down lies whole inside the dialog, however low the box
        QVERIFY(dialog.rect().contains(QRect(found->mapTo(&dialog, QPoint(0, 0)), found->size())));
        QVERIFY(found->height() >= 60);
        // leaving the code looks the number up
        QTest::keyClick(code, Qt::Key_Tab);
        QVERIFY(!code->hasFocus());
        QCOMPARE(FormDriver::text(&dialog, QStringLiteral("LblGoodsName")), QStringLiteral("铜马"));
        QVERIFY(FormDriver::setText(&dialog, QStringLiteral("EdtAmount"), QStringLiteral("2")));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveClose")));
        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).selfCode, QStringLiteral("A1"));
        QCOMPARE(lines.at(0).goodsName, QStringLiteral("铜马"));
        QCOMPARE(lines.at(0).moneys.toString(), QStringLiteral("25.0000"));
    }
};

VELMORA_TEST_MAIN(TestProgramLineEntry)
#include "tst_program_line_entry.moc"
