/*
 * Drives the design editor and its list window against one database session shared by the whole
 * class, and judges them by the messages shown and the rows stored. Before each test function or
 * data row, init() starts a new message recorder, logs in again and empties MadeDesignInfo; the
 * company, department and people rows from the one-time setup stay. The editor tests start from a
 * form filled well enough to save, change what they are about and press the real buttons. The
 * delete test inserts its rows by SQL and works through the list instead.
 */
#include "core/DataModule.h"
#include "core/RegisterBook.h"
#include "production/Registrations.h"
#include "production/UntMadeDesignInfo.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

// Design records: the editor's checks, its number and designer, the
// pictures before a save, a failed save, and the delete with pictures.
class TestDesign : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Renewed for every data row, so texts().last() cannot return a message left by an earlier
    // row.
    std::unique_ptr<MessageRecorder> messages;

    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // Returns a shown editor that would save as it stands, so a test that spoils one field meets
    // that field's message and no other. The department is not chosen here, although the save
    // checks it.
    std::unique_ptr<TFrmMadeDesignEdit> filledEditor()
    {
        auto d = std::make_unique<TFrmMadeDesignEdit>();
        d->openRecord(0, false);
        d->show();
        d->EdtGoodsCode->setText("S1");
        // Setting text from code moves no focus, so the exit handler that resolves the code is
        // called by hand.
        d->GoodsCodeExit();
        d->EdtDesignNote->setText("石狮造型");
        ComboSelectCode(d->CmbPerson, "P6");
        return d;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // "overriding system value" lets the insert fix the identity column at 1, the key that the
        // people below and LoginDepartID in init() rely on.
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '设计部')"));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('P6', '陈工', 64, 1), ('ADMIN', '管理员', 0, 1) on conflict do nothing"));
        // deleteTakesThePictures() looks up both openers, which needs this registration first.
        RegisterProductionTargets();
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        session->dm().LoginDepartID = 1;
        // The tests count the whole table, so their expected 0 and 1 hold only from an empty
        // start.
        QVERIFY(session->exec("delete from MadeDesignInfo"));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // The checks in order; an unresolved goods code is refused, nothing written.
    void checks_data()
    {
        // The word in "blank" selects the branch in checks(); anything it does not name falls
        // through to the department branch.
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("message");
        QTest::newRow("goods") << "goods" << "请选择商品信息!";
        QTest::newRow("unknown goods code") << "unknown" << "请选择商品信息!";
        QTest::newRow("description") << "description" << "设计描述不能为空!";
        QTest::newRow("designer") << "designer" << "请选择设计人员!";
        QTest::newRow("department") << "department" << "请选择部门!";
    }
    void checks()
    {
        QFETCH(QString, blank);
        QFETCH(QString, message);
        auto d = filledEditor();
        // GoodsCodeExit() is not called again after S99 is set, so the save itself must notice
        // that the text no longer stands for the goods resolved from S1. The description is set to
        // a single space, which must count as empty.
        if (blank == "goods")
            d->EdtGoodsCode->clear();
        else if (blank == "unknown")
            d->EdtGoodsCode->setText("S99");
        else if (blank == "description")
            d->EdtDesignNote->setText(" ");
        else if (blank == "designer")
            d->CmbPerson->setCurrentIndex(-1);
        else
            d->CmbDepart->setCurrentIndex(-1);
        d->BtnSaveRecord->click();
        QCOMPARE(messages->texts().last(), message);
        QVERIFY(d->isVisible());
        QCOMPARE(count("select count(*) from MadeDesignInfo"), 0);
    }

    // A new record takes series 43's next number and keeps it; a typed
    // designer that is no entry stores the operator; an empty end date is
    // NULL; 图纸信息 waits for the first save.
    void numberDesignerAndPictures()
    {
        // CurrNo is the next number to hand out, so it is read before the editor saves.
        const int before = count("select CurrNo from SetXuhaoNo where XuNo = 43");
        auto d = filledEditor();
        QString shown;
        // The callback takes the place of the picture window: shown stays empty as long as the
        // editor refuses to open it.
        d->setPictures([&shown](int, const QString& number) { shown = number; });
        d->BtnPictures->click();
        QCOMPARE(messages->last().text, QStringLiteral("请保存单据后，才添加图片.."));
        QVERIFY(shown.isEmpty());
        d->CmbPerson->setEditText("路人甲");
        // PostgreSQL has no such date, so it could not be stored as typed.
        d->EdtEndDate->setText("0000-00-00");
        d->BtnSaveRecord->click();
        QCOMPARE(messages->last().text, QStringLiteral("保存成功!"));
        QVERIFY(d->isVisible());
        const QString number = d->EdtNumber->text();
        // The save has already moved the series on, so the number given is one below CurrNo: with
        // CurrNo at 6 afterwards, the digits are 00000005 behind the prefix.
        QCOMPARE(number, text("select Qianzui || lpad((CurrNo - 1)::text, 8, '0') from SetXuhaoNo where XuNo = 43"));
        d->EdtTuZiCode->setText("TZ-1");
        // The second save must update the same row: still one record, and the series only one step
        // further.
        d->BtnSaveRecord->click();
        QCOMPARE(count("select count(*) from MadeDesignInfo"), 1);
        QCOMPARE(count("select CurrNo from SetXuhaoNo where XuNo = 43"), before + 1);
        // Joining with || gives NULL as soon as one part is NULL, hence the coalesce around the
        // date.
        QCOMPARE(text("select DesignCode || '|' || SellMan || '|' || coalesce(EndDate::text, 'null') || '|' || TuZiCode "
                      "from MadeDesignInfo"),
                 number + QStringLiteral("|ADMIN|null|TZ-1"));
        d->BtnPictures->click();
        QCOMPARE(shown, number);
    }

    // A failed save writes nothing and keeps the editor with its values.
    void failedSaveKeepsTheEditor()
    {
        // Only the text "boom" is refused, and by the database, so the editor's own checks pass
        // and the failure comes from the insert.
        QVERIFY(session->exec("create or replace function refuse_design() returns trigger language plpgsql as "
                              "$$ begin if new.TuZiCode = 'boom' then raise exception 'refused'; end if; "
                              "return new; end $$"));
        QVERIFY(session->exec("create trigger refuse_design before insert on MadeDesignInfo for each row "
                              "execute function refuse_design()"));
        auto d = filledEditor();
        d->EdtTuZiCode->setText("boom");
        d->BtnSaveRecord->click();
        QCOMPARE(messages->texts().last(), QStringLiteral("保存失败,请重新操作!"));
        QVERIFY(d->isVisible());
        QCOMPARE(d->EdtDesignNote->text(), QStringLiteral("石狮造型"));
        QCOMPARE(d->EdtNumber->text(), QString());
        QCOMPARE(count("select count(*) from MadeDesignInfo"), 0);
        // Removed so that later inserts into the table do not pass through the trigger.
        QVERIFY(session->exec("drop trigger refuse_design on MadeDesignInfo"));
    }

    // 删除 takes the record's pictures with it; the menu item is registered.
    void deleteTakesThePictures()
    {
        const int key = session->value("insert into MadeDesignInfo (DesignCode, GoodsCode, DanDate, DesignNote, SellMan) "
                                       "values ('SJ-1', 1, localtimestamp, '设计', 'P6') returning DesignID").toInt();
        // Both pictures carry the same FixNum, and one must survive the delete, so it has to go by
        // Flag as well as by key.
        QVERIFY(session->exec("insert into ImgDataInfo (FixNum, Flag) values (?, 4), (?, 5)", {key, key}));
        TFrmMadeDesignInfo list;
        list.show();
        // Children of a hidden window report themselves invisible too, so this check means
        // something only after show().
        QVERIFY(!list.BtnCheck->isVisible() && !list.BtnPrint->isVisible());
        list.QueryClick();
        QCOMPARE(list.DBGrid1->recordCount(), 1);
        // Queued beforehand, because the question comes up inside BtnDeleteClick() and is answered
        // there.
        messages->answerNext(IDYES);
        list.BtnDeleteClick();
        QCOMPARE(count("select count(*) from MadeDesignInfo"), 0);
        QCOMPARE(count("select count(*) from ImgDataInfo where FixNum = ?", {key}), 1);
        QVERIFY(Openers::isRegistered("TFrmMadeDesignInfo"));
        QVERIFY(Openers::isRegistered("ShowDesignEditor"));
    }
};

VELMORA_TEST_MAIN(TestDesign)
#include "tst_design.moc"
