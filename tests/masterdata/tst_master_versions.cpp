/*
 * Runs one scenario of two competing saves against four edit dialogs. kind() turns a data row's
 * name into a set of closures and texts, so the test body itself knows nothing of the single
 * dialogs. init() recreates the four records before each data row, and kind() has to be called
 * after it because it builds the ids into its SQL. The competing save goes through the services on
 * a second connection, while the dialog under test works on the session's own.
 */
#include "core/RecordVersion.h"
#include "masterdata/CashAccounts.h"
#include "masterdata/GoodsService.h"
#include "masterdata/PartnerService.h"
#include "masterdata/PersonService.h"
#include "masterdata/UntBaseEditClient.h"
#include "masterdata/UntCanshuInit.h"
#include "masterdata/UntGoodsEdit.h"
#include "masterdata/UntPensonInfo.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

// Two workstations on one master record (partner, person, goods item, money
// account): the other one saves the record's name while this dialog shows
// it.  The dialog's save is refused with the program's text, writing
// nothing and keeping what was typed; opened again, it shows the other's
// name, saves, and its own saves follow one another.
class TestMasterVersions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Ids of the records that init() creates, and of the department that initTestCase() creates
    // once for the whole run. The closures read them through this.
    int partner = 0, goods = 0, account = 0, depart = 0;

    // What differs between the dialogs of the family.
    struct Kind
    {
        std::function<std::unique_ptr<MasterEditDialog>()> open;  // on the stored record
        // Has to go through the service's own read and save: an update in plain SQL might leave
        // the record looking unchanged to the dialog.
        std::function<bool(QSqlDatabase)> theirSave;              // the other workstation's, of the name "他人的"
        // Casts to the concrete dialog without a check, so it may be given only a dialog opened by
        // the same Kind.
        std::function<QLineEdit*(MasterEditDialog*)> name;
        QString storedName;  // the statement that reads the stored name
        QString saved;       // the dialog's message after a save
    };

    Kind kind(const QString& which)
    {
        // Names are compared one by one, and whatever is not partner, person or goods gets the
        // money account. A new data row therefore needs a branch here, or it would quietly test
        // accounts.
        if (which == QLatin1String("partner"))
            return {[this] {
                        auto d = std::make_unique<TFrmBaseEditClient>();
                        d->setPartner(0, partner);
                        // Handed over as the base type, so that the test can hold any of the four
                        // dialogs in one variable and delete it through the base class.
                        return std::unique_ptr<MasterEditDialog>(std::move(d));
                    },
                    [this](QSqlDatabase other) {
                        PartnerRecord r;
                        Partners::Problem problem;
                        // The comma expression sets the name between read and save within one
                        // condition. If the read fails, neither the assignment nor the save takes
                        // place.
                        return Partners::read(other, partner, &r) && (r.name = QStringLiteral("他人的"), true)
                               && Partners::save(other, r, &problem);
                    },
                    [](MasterEditDialog* d) { return static_cast<TFrmBaseEditClient*>(d)->EdtName; },
                    QStringLiteral("select ClientName from ClientInfo where ClientID = %1").arg(partner),
                    QStringLiteral("保存成功!")};
        if (which == QLatin1String("person"))
            return {[this] {
                        auto d = std::make_unique<TFrmPensonInfo>();
                        d->setPerson(TFrmPensonInfo::Modify, depart, QStringLiteral("R1"));
                        return std::unique_ptr<MasterEditDialog>(std::move(d));
                    },
                    [](QSqlDatabase other) {
                        PersonRecord r;
                        PersonScope scope;
                        // The scope is read along with the person and passed back as it was, so
                        // the name is the only thing this save changes.
                        if (!Persons::read(other, QStringLiteral("R1"), &r, &scope))
                            return false;
                        r.name = QStringLiteral("他人的");
                        return Persons::save(other, false, r, scope, QStringLiteral("ADMIN")).outcome
                               == Persons::SaveResult::Outcome::Saved;
                    },
                    [](MasterEditDialog* d) { return static_cast<TFrmPensonInfo*>(d)->EdtName; },
                    QStringLiteral("select C_name from DepartPeson where C_code = 'R1'"),
                    QStringLiteral("数据保存成功!")};
        if (which == QLatin1String("goods"))
            return {[this] {
                        auto d = std::make_unique<TFrmGoodsEdit>();
                        d->setGoods(-1, goods);
                        return std::unique_ptr<MasterEditDialog>(std::move(d));
                    },
                    [this](QSqlDatabase other) {
                        GoodsRecord r;
                        Goods::Problem problem;
                        return Goods::read(other, goods, &r) && (r.name = QStringLiteral("他人的"), true)
                               && Goods::save(other, r, &problem);
                    },
                    [](MasterEditDialog* d) { return static_cast<TFrmGoodsEdit*>(d)->EdtName; },
                    QStringLiteral("select GoodsName from GoodsInfoList where GoodsCode = %1").arg(goods),
                    QStringLiteral("保存成功!")};
        return {[this] {
                    auto d = std::make_unique<TFrmCanshuInitEdit>(akCash);
                    d->setAccount(2, account);
                    return std::unique_ptr<MasterEditDialog>(std::move(d));
                },
                [this](QSqlDatabase other) {
                    CashAccountRecord r;
                    if (!CashAccounts::read(other, account, &r))
                        return false;
                    r.name = QStringLiteral("他人的");
                    // Success shows as the id of the account that was saved. Any other value
                    // counts as a failed save.
                    return CashAccounts::save(other, akCash, 2, account, r) == account;
                },
                [](MasterEditDialog* d) { return static_cast<TFrmCanshuInitEdit*>(d)->EdtName; },
                QStringLiteral("select KemuName from CanshuInit where KemuID = %1").arg(account),
                QStringLiteral("保存成功!")};
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The department and the goods folder are created once and survive init(), which deletes
        // the records under test but not these two.
        depart = session->count("insert into Department (DepartCode, DepartName) values ('D1', '销售部') "
                                "returning DepartID");
        // "overriding system value" allows a fixed id in an identity column. The goods item in
        // init() names folder 1 directly, so the number has to be known.
        QVERIFY(session->exec("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) overriding system value "
                              "values (1, '雕塑', 0, ',1,')"));
    }
    void init()
    {
        QVERIFY(session->exec("delete from ClientInfo"));
        QVERIFY(session->exec("delete from GoodsInfoList"));
        QVERIFY(session->exec("delete from CanshuInit"));
        // The session is logged in as ADMIN, so that person must stay.
        QVERIFY(session->exec("delete from DepartPeson where C_code <> 'ADMIN'"));
        // All four records start with the same name, which lets the test check the first display
        // without knowing the kind.
        partner = session->count("insert into ClientInfo (ClientCode, ClientName, LeixingFlag) "
                                 "values ('A1', '原名', 0) returning ClientID");
        goods = session->count("insert into GoodsInfoList (SelfCode, GoodsName, MuluID) values ('G1', '原名', 1) "
                               "returning GoodsCode");
        account = session->count("insert into CanshuInit (KemuCode, KemuName, KemuFlag, TypeID) "
                                 "values ('X1', '原名', 2, 2) returning KemuID");
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, DepartID) values ('R1', '原名', ?)", {depart}));
    }
    void cleanupTestCase() { session.reset(); }

    void otherWorkstationsSaveStays_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("partner") << "partner";
        QTest::newRow("person") << "person";
        QTest::newRow("goods item") << "goods";
        QTest::newRow("money account") << "account";
    }
    void otherWorkstationsSaveStays()
    {
        QFETCH(QString, which);
        const Kind k = kind(which);
        // Created before the dialog, so that the messages of every save below are recorded and can
        // be read with last().
        MessageRecorder messages;
        auto dialog = k.open();
        dialog->show();
        QCOMPARE(k.name(dialog.get())->text(), QStringLiteral("原名"));
        {
            // The inner block ends the life of this handle before removeDatabase(). Qt warns that
            // a connection is still in use if a handle to it exists at that point.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            // Happens while the dialog is already showing the old name, so what the dialog has
            // read is now out of date.
            QVERIFY(k.theirSave(other));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));

        k.name(dialog.get())->setText(QStringLiteral("我的"));
        // Calls the save handler directly, so its message and its effect on the database can be
        // checked in the next lines.
        dialog->BtnSaveClick();
        QCOMPARE(messages.last().text, RecordChangedText);
        // The refused save must leave three things as they were: the other workstation's name in
        // the database, the dialog open, and the typed text in its field.
        QCOMPARE(session->text(k.storedName), QStringLiteral("他人的"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(k.name(dialog.get())->text(), QStringLiteral("我的"));

        // read again: the other's name, and this dialog's saves go on
        dialog = k.open();
        dialog->show();
        // The new dialog has read the record again, so it starts from the other's save and its own
        // save is no longer refused.
        QCOMPARE(k.name(dialog.get())->text(), QStringLiteral("他人的"));
        k.name(dialog.get())->setText(QStringLiteral("我的"));
        dialog->BtnSaveClick();
        QCOMPARE(messages.last().text, k.saved);
        QCOMPARE(session->text(k.storedName), QStringLiteral("我的"));
        // A second save from the same dialog without reading again. It passes only if the dialog
        // took over the record's state after its first save; otherwise it would be refused as a
        // change made by someone else.
        k.name(dialog.get())->setText(QStringLiteral("我的第二次"));
        dialog->BtnSaveClick();
        QCOMPARE(messages.last().text, k.saved);
        QCOMPARE(session->text(k.storedName), QStringLiteral("我的第二次"));
    }
};

VELMORA_TEST_MAIN(TestMasterVersions)
#include "tst_master_versions.moc"
