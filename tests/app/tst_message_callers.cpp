// The message boxes as their callers show them: each form or service is
// driven until it shows its message, and the text, title and icon the
// user sees are compared with the box its form describes (or, where none
// is described, the house rule of core/Messages.h).  A caller passing the
// wrong kind fails here, not only the box factory.

#include "accounts/UntOtherMoney.h"
#include "app/EveryTarget.h"
#include "assets/UntFixedList.h"
#include "customers/UntFinSyInfo.h"
#include "delivery/UntCarList.h"
#include "masterdata/UntGoodsInfo.h"
#include "masterdata/UntGoodsSelect.h"
#include "personnel/OfficeRegisters.h"
#include "personnel/UntWorkPapersList.h"
#include "sales/UntSellOut.h"
#include "service/UntFixWaitPJ.h"
#include "tests/accounts/OtherMoneyFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

// Table-driven test in which a row's tag ties two halves together: shownAsTheFormSays_data holds
// the expected text, title and icon, and the drivers map holds the lambda that provokes the
// message. The drivers are filled once in initTestCase, after the session and company rows exist.
// For each row, shownAsTheFormSays starts a recorder, runs the driver filed under that tag, finds
// the expected text among the recorded messages and compares the rest of that message. The drivers
// share one session, so a driver that changes session state has to undo it before it returns.
class TestMessageCallers : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    // Filled by AddOtherMoneyCompany; drivers that capture this read company.depart when they run,
    // not when they are added.
    AccountsCompany company;
    // the drivers by row name: each shows its message once
    QMap<QString, std::function<void()>> drivers;

    void addDrivers();

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddOtherMoneyCompany(*session, company));
        RegisterEveryTarget();
        addDrivers();
    }
    void cleanupTestCase()
    {
        drivers.clear();
        session.reset();
    }

    void shownAsTheFormSays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // Kept as int because QTEST needs the column's type to match the compared value, which is
        // cast to int as well.
        QTest::addColumn<int>("icon");
        const int info = int(MsgIcon::Information);
        // document bases: a line needs the store first
        QTest::newRow("sales document: add line") << "请选择库房!" << "系统提示" << info;
        // pickers and master lists
        QTest::newRow("goods picker: search") << "至少输入一个条件后才能查询!" << "信息提示" << info;
        QTest::newRow("goods list: search") << "至少输入一个条件后才能查询!" << "信息提示" << info;
        QTest::newRow("goods list: move unmarked") << "请先选择需要更换的商品!" << "信息提示" << info;
        // money vouchers
        QTest::newRow("customer receipt: no cash account") << "请选择现金科目！" << "系统提示" << info;
        // the forms of service, delivery, accounts, assets and personnel
        QTest::newRow("material request: no order") << "请输入需要材料申请的服务单号！" << "系统提示" << info;
        QTest::newRow("vehicle: no name") << "车辆名称不能为空!" << "提示" << info;
        QTest::newRow("other expense: payment closed") << "付款保存取消, 如需操作请重新保存！" << "系统提示" << info;
        QTest::newRow("asset list: search") << "至少输入一个条件后才能查询!" << "信息提示" << info;
        // The expected text is the shared constant, so this row follows a change of its wording.
        QTest::newRow("certificates: search") << OfficeRegisterSearchNeedsText << "信息提示" << info;
    }
    void shownAsTheFormSays()
    {
        // Only the text is fetched here, as the search key; QTEST reads title and icon from the
        // row by column name.
        QFETCH(QString, text);
        const QString row = QString::fromUtf8(QTest::currentDataTag());
        // Without this check, operator[] would insert an empty std::function for an unknown tag,
        // and calling it would throw. A driver whose key matches no row is simply not run.
        QVERIFY2(drivers.contains(row), qPrintable(row));
        MessageRecorder messages;
        drivers[row]();
        // Matched by text, not position, because a driver may show other messages too. If none
        // matches, the failure lists everything recorded, joined by '|'.
        const auto shown = std::find_if(messages.messages().cbegin(), messages.messages().cend(),
                                        [&](const MessageRecorder::Message& m) { return m.text == text; });
        QVERIFY2(shown != messages.messages().cend(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QTEST(shown->title, "title");
        QTEST(int(shown->icon), "icon");
        QCOMPARE(shown->buttons, MsgButtons::Ok);
    }
};

// Keys must equal the row tags letter for letter. A failing QVERIFY inside a driver returns from
// the lambda only; the failure is still recorded and the test function carries on.
void TestMessageCallers::addDrivers()
{
    drivers[QStringLiteral("sales document: add line")] = [] {
        TFrmSellOut form;
        form.show();
        // Reached only if the form gets past its store check, in which case the row fails.
        form.setLineEditor([](int, int, const QString&, DocumentLines&) { QFAIL("no line without a store"); });
        form.AddLineClick();
    };
    drivers[QStringLiteral("goods picker: search")] = [] {
        TFrmGoodsSelect form;
        // Spaces alone must count as no condition.
        FormDriver::setText(&form, "EdtGoodsName", QStringLiteral("  "));
        FormDriver::click(&form, "BtnQuery");
    };
    drivers[QStringLiteral("goods list: search")] = [] {
        TFrmGoodsInfo form;
        form.show();
        FormDriver::click(&form, "BtnQuery");
        FormDriver::setText(&form, "EdtCode", QStringLiteral("  "));
        FormDriver::click(&form, "BtnQueryInfo");
    };
    drivers[QStringLiteral("goods list: move unmarked")] = [] {
        TFrmGoodsInfo form;
        form.show();
        form.NMoveClick();
    };
    drivers[QStringLiteral("customer receipt: no cash account")] = [this] {
        // Created on the heap because WA_DeleteOnClose makes the form delete itself; the QPointer
        // turns null once that deferred deletion has run, which the wait at the end relies on.
        QPointer<TFrmFinSyInfo> d = new TFrmFinSyInfo(-1, 1);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->prepare();
        // Operator, department and matching amounts (300 in total, 300 in cash) are filled in,
        // leaving the cash account as the missing entry.
        ComboSelectCode(d->CmbInputMan, QStringLiteral("C01"));
        ComboSelectID(d->CmbDepart, company.depart);
        d->show();
        d->EdtSumMoneys->setText(QStringLiteral("300"));
        d->EdtCashMoney->setText(QStringLiteral("300"));
        d->btnSave->click();
        d->btnClose->click();
        // gone before the next row
        QTRY_VERIFY_WITH_TIMEOUT(!d, 60000);
    };
    drivers[QStringLiteral("material request: no order")] = [] {
        TFrmFixWaitpj form;
        form.show();
        form.BtnAddClick();
        form.BtnSaveClick();
    };
    drivers[QStringLiteral("vehicle: no name")] = [this] {
        TFrmCarListEdit d;
        d.setVehicle(company.depart, 0);
        d.show();
        // The plate is given and the name left blank, so the save stops at the name.
        d.EdtPlate->setText(QStringLiteral("闽A00001"));
        d.BtnSave->click();
        d.setMode(MasterEditDialog::View);  // closes without asking
        d.close();
    };
    drivers[QStringLiteral("other expense: payment closed")] = [this] {
        QVERIFY(ClearOtherMoneyDocuments(*session));
        // count() runs the insert here: the number it gives back is the returned SkRecnum, used
        // below to select the document.
        const int key = session->count(
            "insert into qtsk (Skcode, InOutType, InOutFlags, InOutDate, SKtite, SKMoneys, SKtype, DepartID, SellMan, "
            "ZDMan, PrintMan, PrintNum, PrintDate) values ('QT-9', ?, 1, localtimestamp, '水电费', 10, 1, ?, 'P6', "
            "'C01', 'C01', 1, localtimestamp) returning SkRecnum",
            {int(OtherExpenseTwin().type), company.depart});
        // Lives in the data module that later rows share, so it is set to 0 again after the click.
        // The QVERIFY above can leave early only before this point.
        session->dm().SysParams[10] = 1;
        TFrmFeiyong list;
        list.show();
        list.QueryClick();
        SelectDocument(list, key);
        // Takes the place of the payment dialog, so it must be set before BtnCheckClick; returning
        // false plays a user who closes it without paying.
        list.setGatherer([](const OtherMoneyTwin&, int, Decimal4, const QString&, const QString&, MoneyVoucherInput&) {
            return false;  // the payment dialog closed unsaved
        });
        list.BtnCheckClick();
        session->dm().SysParams[10] = 0;
    };
    drivers[QStringLiteral("asset list: search")] = [] {
        TFrmFixedList form;
        form.show();
        form.BtnQueryPanel->click();
        form.BtnQueryInfoClick();
    };
    // Nothing is entered between opening the query panel and searching, so the search runs without
    // a condition.
    drivers[QStringLiteral("certificates: search")] = [] {
        TFrmWorkPapersList list;
        list.show();
        list.BtnQueryPanelClick();
        list.BtnSearchClick();
    };
}

VELMORA_TEST_MAIN(TestMessageCallers)
#include "tst_message_callers.moc"
