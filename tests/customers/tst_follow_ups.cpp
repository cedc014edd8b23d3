/*
 * Checks how follow-ups are loaded, saved and listed, first through the FollowUp functions and
 * then through the edit dialog and the list form. A test adds a customer or a sales document,
 * loads its subject, saves an entry, and reads back the CustomInfo_Hf row and the mark on the
 * document. init empties follow-ups, documents and customers before each test, which is why
 * several checks can count a whole table. The option texts, the store and the goods row are seeded
 * once in initTestCase and shared by the tests.
 */
#include "customers/FollowUpService.h"
#include "customers/UntHuifangEdit.h"
#include "customers/UntHuifangList.h"
#include "tests/customers/CustomerFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/QueryFilterPanel.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

class TestFollowUps : public QObject
{
    Q_OBJECT

private:
    // One session serves the whole class; init logs ADMIN in again before each test, and the
    // entries are saved under that operator id.
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    // The values are bound in order to the question marks of the statement, one for each.
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }

    // A sales document of one line; customer 0 names none.
    int addSale(const QString& number, int customer)
    {
        // Returns the new key through "returning". For customer 0 a null of type int is bound, so
        // CustomID becomes NULL and not 0. The buyer's code, name, phone and address are the same
        // fixed texts for each document, and documentWithoutCustomer expects exactly these.
        const int key = session
                            ->value(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutNo, StoreID, CustomID, "
                                                   "CustomCode, UserName, UserTele, UserAddress, InOutDate) "
                                                   "values (16, ?, 1, ?, 'B01', '散客', '13911112222', '江滨路1号', "
                                                   "localtimestamp) returning InOutRecnum"),
                                    {number, customer > 0 ? QVariant(customer) : QVariant(QMetaType(QMetaType::Int))})
                            .toInt();
        // Goods 1, like store 1 above, is a row seeded in initTestCase.
        session->exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) values (?, 1, 1)"),
                      {key});
        return key;
    }
    // Builds the smallest entry that can be saved, without notes or ticked options. The subject is
    // read from the database during the call, so the document must already exist.
    FollowUp::Entry salesEntry(int key, const QString& result)
    {
        FollowUp::Entry e;
        e.recordId = key;
        e.mode = fuSalesDocument;
        e.subject = FollowUp::load(db(), key, fuSalesDocument);
        e.result = result;
        e.operatorId = QStringLiteral("ADMIN");
        return e;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(CustomerFixture::reset(db()));
        QVERIFY(session->exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)")));
        // "overriding system value" lets the insert choose the key 1 itself where the column would
        // otherwise generate it; addSale depends on that number.
        QVERIFY(session->exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) "
                                             "overriding system value values (1, 'S1', '雕像')")));
        QVERIFY(session->exec(QStringLiteral("delete from SBItemValue where ItemID in (16, 17, 18)")));
        // Items 16, 17 and 18 are the three option groups of the dialog. The blank at the end of
        // '送货快 ' matters: dialogStoresTickedOptions expects the option to be shown without it.
        QVERIFY(session->exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values "
                                             "(16, 1, '态度好'), (16, 2, '送货快 '), (17, 1, '迟到'), "
                                             "(18, 1, '多打电话'), (18, 2, '周末送货')")));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // Rows that carry another table's key go first: follow-ups point to documents and
        // customers, documents to customers.
        QVERIFY(session->exec(QStringLiteral("delete from CustomInfo_Hf")));
        QVERIFY(session->exec(QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(session->exec(QStringLiteral("delete from CustomInfo")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    void emptyResultSavesNothing()
    {
        const int key = addSale(QStringLiteral("XS1"), 0);
        // Two blanks are not an empty string, yet they must count as no result.
        const FollowUp::SaveResult r = FollowUp::save(db(), salesEntry(key, QStringLiteral("  ")));
        QVERIFY(!r.done);
        QCOMPARE(r.message, QStringLiteral("请选择回访结果!"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hf")), 0);
    }

    // A note up to its column's width is kept whole (a character beyond the
    // basic plane counts once); a longer one is refused with words, leaving
    // neither the row nor the document's mark.
    void noteBoundToItsWidth_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("message");
        // 1999 characters and one emoji make 2000 characters but 2001 UTF-16 units, since the
        // emoji takes a surrogate pair. A check on QString::size() would refuse this note; the
        // second row, with 2001 characters of one unit each, must be refused.
        QTest::newRow("at the width") << QString(1999, QChar(u'说')) + QStringLiteral("😀") << "保存成功!";
        QTest::newRow("one past it") << QString(2001, QChar(u'说')) << "回访说明最多2000个字符！";
    }
    void noteBoundToItsWidth()
    {
        QFETCH(QString, notes);
        QFETCH(QString, message);
        // Qt Test runs init before each data row, so the same document number can be used again.
        const int key = addSale(QStringLiteral("XS9"), 0);
        FollowUp::Entry e = salesEntry(key, QStringLiteral("满意"));
        e.notes = notes;
        const FollowUp::SaveResult r = FollowUp::save(db(), e);
        QCOMPARE(r.message, message);
        const bool saved = r.done;
        QCOMPARE(saved, message == QStringLiteral("保存成功!"));
        // string_agg over no rows gives NULL; coalesce turns it into an empty text, which compares
        // equal to QString() after a refused save.
        QCOMPARE(text(QStringLiteral("select coalesce(string_agg(Notes, ''), '') from CustomInfo_Hf")),
                 saved ? notes : QString());
        // The mask leaves the follow-up bit alone, so the result is either 32 or 0 whatever other
        // bits are set.
        QCOMPARE(count(QStringLiteral("select coalesce(InOutFlags, 0) & 32 from StoreGoodsInOut where InOutRecnum = ?"),
                       {key}),
                 saved ? 32 : 0);
    }

    // Following up twice leaves two rows and the second result on the
    // document, which carries the follow-up bit and no other new bit.
    void salesFollowUpTwice()
    {
        const int customer = CustomerFixture::addCustomer(*session, QStringLiteral("C001"));
        const int key = addSale(QStringLiteral("XS2"), customer);
        QCOMPARE(FollowUp::save(db(), salesEntry(key, QStringLiteral("满意"))).message, QStringLiteral("保存成功!"));
        // The second save must not overwrite the first row, only the result kept on the document.
        QCOMPARE(FollowUp::save(db(), salesEntry(key, QStringLiteral("一般"))).message, QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hf where HuifangFlag = 0 and ZhuRecNum = ? "
                                      "and CustomID = ? and Dancode = 'XS2'"),
                       {key, customer}),
                 2);
        // InOutFlags must still be 32 after two saves: setting a bit twice changes nothing, while
        // adding 32 twice would give 64. In SQL a single NULL part makes the whole joined text
        // NULL, so this one comparison also shows that result and operator are filled.
        QCOMPARE(text(QStringLiteral("select InOutFlags || '|' || YewuHuifangResult || '|' || EndHuifangMan || '|' || "
                                     "(EndHuifangDate is not null) from StoreGoodsInOut where InOutRecnum = ?"),
                      {key}),
                 QStringLiteral("32|一般|ADMIN|true"));
        // init does not empty z_sys_log, so the count is narrowed to this document's number. Keep
        // the numbers distinct between tests that count log rows.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '销售回访' and c_remarks = '销售单号：XS2'")),
                 2);
    }

    // A document naming no customer: its buyer data, a row without a customer.
    void documentWithoutCustomer()
    {
        const int key = addSale(QStringLiteral("XS3"), 0);
        // With no customer named, the subject comes from the buyer columns written on the document
        // itself, and customerId reads 0.
        const FollowUp::Subject s = FollowUp::load(db(), key, fuSalesDocument);
        QCOMPARE(s.customerId, 0);
        QCOMPARE(s.code + '|' + s.name + '|' + s.phone + '|' + s.address,
                 QStringLiteral("B01|散客|13911112222|江滨路1号"));
        QVERIFY(FollowUp::save(db(), salesEntry(key, QStringLiteral("满意"))).done);
        // The 0 of the loaded subject must reach the table as NULL.
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hf where ZhuRecNum = ? and CustomID is null"), {key}),
                 1);
    }

    // The customer's history lists follow-ups of every kind carrying its id.
    void customerHistoryHasSalesFollowUps()
    {
        const int customer = CustomerFixture::addCustomer(*session, QStringLiteral("C002"));
        const int key = addSale(QStringLiteral("XS4"), customer);
        QVERIFY(FollowUp::save(db(), salesEntry(key, QStringLiteral("满意"))).done);
        // Filled by hand because salesEntry is tied to sales documents. In this mode recordId is
        // the customer's key, not that of a document.
        FollowUp::Entry e;
        e.recordId = customer;
        e.mode = fuCustomer;
        e.subject = FollowUp::load(db(), customer, fuCustomer);
        e.result = QStringLiteral("一般");
        e.operatorId = QStringLiteral("ADMIN");
        QVERIFY(FollowUp::save(db(), e).done);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '客户回访' "
                                      "and c_remarks = '客户回访 客户编号：C002'")),
                 1);
        const SqlCondition history = FollowUp::historyStatement(customer, fuCustomer);
        // The statement is used as a subquery, so it has to be one complete select that brings its
        // own bound values. Two rows are expected: the follow-up of XS4 and the customer's own.
        QCOMPARE(count(QStringLiteral("select count(*) from (") + history.sql + QStringLiteral(") h"), history.values), 2);
        const SqlCondition ofDocument = FollowUp::historyStatement(key, fuSalesDocument);
        // Asked by document, the same data gives one row, as the customer's own follow-up does not
        // belong to XS4.
        QCOMPARE(count(QStringLiteral("select count(*) from (") + ofDocument.sql + QStringLiteral(") h"),
                       ofDocument.values),
                 1);
    }

    // The document's mark failing leaves no follow-up row; saving again
    // then gives exactly one.
    void failedMarkLeavesNothing()
    {
        const int key = addSale(QStringLiteral("XS5"), 0);
        // A trigger that always raises makes the update of the document fail, while inserts into
        // CustomInfo_Hf still work. This forces the case where one half of the save succeeds and
        // the other cannot.
        QVERIFY(session->exec(QStringLiteral(
            "create function refuse_follow_up() returns trigger language plpgsql as "
            "$$ begin raise exception 'refused'; end $$")));
        QVERIFY(session->exec(QStringLiteral("create trigger refuse_follow_up before update on StoreGoodsInOut "
                                             "for each row execute function refuse_follow_up()")));
        const FollowUp::SaveResult failed = FollowUp::save(db(), salesEntry(key, QStringLiteral("满意")));
        // The trigger goes before the function it depends on. Both are dropped before the first
        // comparison, because a failing comparison leaves the test at once and would otherwise
        // leave the trigger in place for the tests that follow.
        QVERIFY(session->exec(QStringLiteral("drop trigger refuse_follow_up on StoreGoodsInOut")));
        QVERIFY(session->exec(QStringLiteral("drop function refuse_follow_up()")));
        QCOMPARE(failed.message, QStringLiteral("保存失败,请重新操作!"));
        // No row and no mark: both are written together or not at all. Without that, the repeated
        // save below would leave two rows.
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hf")), 0);
        QCOMPARE(count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}), 0);
        QVERIFY(FollowUp::save(db(), salesEntry(key, QStringLiteral("满意"))).done);
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Hf")), 1);
    }

    // The dialog: headers cannot be ticked; ticked options of groups 1 and 3
    // stored joined by ",", group 2 empty; it stays open and shows the row.
    void dialogStoresTickedOptions()
    {
        MessageRecorder messages;
        const int customer = CustomerFixture::addCustomer(*session, QStringLiteral("C003"));
        const int key = addSale(QStringLiteral("XS6"), customer);
        // Opened without a grid of the caller's, so there are no records to move between and the
        // button for the previous one is hidden. That check means something only after show(),
        // since no widget is visible before.
        TFrmHuifangEdit d(key, fuSalesDocument);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("销售回访"));
        QCOMPARE(d.LblDocument->text(), QStringLiteral("销售单号：XS6"));
        QCOMPARE(d.EdtCode->text(), QStringLiteral("C003"));
        QVERIFY(!d.BtnPrior->isVisible());
        // Three headers and five options make eight rows: header 0, options 1 and 2, header 3,
        // option 4, header 5, options 6 and 7. The row numbers used below follow from this.
        QCOMPARE(d.ListOptions->count(), 8);
        QCOMPARE(d.ListOptions->item(0)->text(), QStringLiteral("<好评选项>"));
        QVERIFY(!(d.ListOptions->item(0)->flags() & Qt::ItemIsUserCheckable));
        QCOMPARE(d.ListOptions->item(2)->text(), QStringLiteral("送货快"));
        // No result is chosen yet, so the save is refused and the dialog stays usable for the
        // second attempt.
        d.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请选择回访结果!"));
        // Rows 1 and 2 are both options of the first group, row 7 is the second option of the
        // third, and row 4, the only one of the second, stays unticked.
        for (int row : {1, 2, 7})
            d.ListOptions->item(row)->setCheckState(Qt::Checked);
        d.CmbResult->setCurrentText(QStringLiteral("非常满意"));
        d.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // The two bars side by side in the expected text enclose an empty second note. It must be
        // stored as an empty text, because a NULL would turn the whole joined value into NULL.
        QCOMPARE(text(QStringLiteral("select HuifangNote1 || '|' || HuifangNote2 || '|' || HuifangNote3 "
                                     "from CustomInfo_Hf where ZhuRecNum = ?"),
                      {key}),
                 QStringLiteral("态度好,送货快||周末送货"));
        QCOMPARE(d.DBGridHistory->recordCount(), 1);
        // After saving, the chosen result stays in its box while the ticks are cleared.
        QCOMPARE(d.CmbResult->currentText(), QStringLiteral("非常满意"));
        QCOMPARE(d.ListOptions->item(1)->checkState(), Qt::Unchecked);
    }

    // The caller's rows: the ends say so, a move loads the next record.
    void navigationOverCallersRows()
    {
        MessageRecorder messages;
        const int first = CustomerFixture::addCustomer(*session, QStringLiteral("C004"));
        const int second = CustomerFixture::addCustomer(*session, QStringLiteral("C005"));
        // Declared before the dialog, which gets a pointer to it: locals are destroyed in reverse
        // order, so the grid outlives the dialog.
        DataGrid rows;
        QVERIFY(rows.open(QStringLiteral("select CustomID from CustomInfo where CustomID in (?, ?) order by CustomCode"),
                          {first, second}));
        // The grid's current row has to match the record id given to the dialog, as moving starts
        // from this row.
        rows.setCurrentRow(0);
        TFrmHuifangEdit d(first, fuCustomer, &rows);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("客户回访"));
        QVERIFY(!d.BtnPrior->isEnabled());
        QVERIFY(d.BtnNext->isEnabled());
        // The slot is called directly because click() on a disabled button does nothing; the
        // message at the end of the rows could not be reached that way.
        d.BtnPriorClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到第一条记录!"));
        d.BtnNextClick();
        QCOMPARE(d.recordId(), second);
        QCOMPARE(d.EdtCode->text(), QStringLiteral("C005"));
        // The move is carried into the caller's grid too, so dialog and grid stay on the same
        // customer.
        QCOMPARE(rows.currentIndex().row(), 1);
        QVERIFY(!d.BtnNext->isEnabled());
        d.BtnNextClick();
        QCOMPARE(messages.last().text, QStringLiteral("已到最后一条记录!"));
    }

    // The list: "全部" lists disabled customers; the follow-up page holds
    // only customer follow-ups within the dates of customers that match.
    void customerFollowUpList()
    {
        const int active = CustomerFixture::addCustomer(*session, QStringLiteral("C006"));
        const int disabled = CustomerFixture::addCustomer(*session, QStringLiteral("C007"), QStringLiteral("null"),
                                                          QStringLiteral("null"), 1);
        // Belongs to the active customer and dates from today, so its kind alone must keep it off
        // the follow-up page.
        const int sale = addSale(QStringLiteral("XS7"), active);
        QVERIFY(FollowUp::save(db(), salesEntry(sale, QStringLiteral("满意"))).done);
        // One follow-up for each of the two customers, made now, so both fall within the dates the
        // form starts with.
        for (int customer : {active, disabled}) {
            FollowUp::Entry e;
            e.recordId = customer;
            e.mode = fuCustomer;
            e.subject = FollowUp::load(db(), customer, fuCustomer);
            e.result = QStringLiteral("满意");
            e.operatorId = QStringLiteral("ADMIN");
            QVERIFY(FollowUp::save(db(), e).done);
        }
        // one follow-up of the active customer ten days back
        QVERIFY(session->exec(QStringLiteral("insert into CustomInfo_Hf (HuifangFlag, CustomID, HuifangDate, "
                                             "YewuHuifangResult) values (1, ?, current_date - 10, '一般')"),
                              {active}));
        // A row of a third kind, also for the active customer and also from today; it must not be
        // listed either.
        QVERIFY(session->exec(QStringLiteral("insert into CustomInfo_Hf (HuifangFlag, ZhuRecNum, CustomID, HuifangDate) "
                                             "values (2, 99, ?, localtimestamp)"),
                              {active}));
        TFrmHuifangList list;
        int followUps = -1;
        // The lambda holds references to locals of this test, so the handler is emptied again
        // before they go out of scope. A failing QCOMPARE in here returns from the lambda only;
        // followUps then stays -1 and the check after the call fails.
        SetFollowUpHandler([&](int id, TFollowUpKind mode, DataGrid* rows) {
            QCOMPARE(id, active);
            QCOMPARE(mode, fuCustomer);
            QCOMPARE(rows, list.DBGrid1);
            followUps = 1;
        });
        list.show();
        // The form opens without rows, and the follow-up button stays disabled, until a query has
        // run.
        QCOMPARE(list.DBGrid1->recordCount(), 0);
        QVERIFY(!list.BtnFollowUp->isEnabled());
        list.QueryClick();
        // The state filter starts without disabled customers, which leaves C006.
        QCOMPARE(list.DBGrid1->recordCount(), 1);
        // Of the four follow-ups of C006 only today's customer follow-up counts: one is too old,
        // two are of another kind.
        QCOMPARE(list.DBGrid2->recordCount(), 1);
        // The first number counts customers, the second follow-ups.
        QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：1, 1条"));
        list.FollowUpClick();
        QCOMPARE(followUps, 1);
        SetFollowUpHandler({});

        // the list tools act on the page in view
        QCOMPARE(list.Toolbar->grid(), list.DBGrid1);
        list.PageControl->setCurrentIndex(1);
        QCOMPARE(list.Toolbar->grid(), list.DBGrid2);

        // Index 0 is "全部": C007 joins in with its one follow-up of today, which makes 2 and 2.
        qobject_cast<QComboBox*>(list.Panel->control(QStringLiteral("CmbState")))->setCurrentIndex(0);
        list.QueryClick();
        QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：2, 2条"));
        // Thirty days back takes in the follow-up from ten days ago, so the second number rises
        // from 2 to 3.
        qobject_cast<QDateTimeEdit*>(list.Panel->control(QStringLiteral("DateFrom")))
            ->setDate(QDate::currentDate().addDays(-30));
        list.QueryClick();
        QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：2, 3条"));
        auto* result = qobject_cast<QLineEdit*>(list.Panel->control(QStringLiteral("EdtResult")));
        // Only the older follow-up has this result. The customer count stays 2, as the result
        // narrows the follow-up page alone.
        result->setText(QStringLiteral("一般"));
        list.QueryClick();
        QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：2, 1条"));
        // a pasted control character alone looks blank and filters nothing
        for (const char16_t control : {u'\u0000', u'\u0001', u'\u001f'}) {
            // Built from a QChar, so that U+0000 is kept as a real character and does not end the
            // text. With the blank added, the count must be the same 3 as without any result
            // filter.
            result->setText(QString(QChar(control)) + QStringLiteral(" "));
            list.QueryClick();
            QCOMPARE(list.StatusTotal->text(), QStringLiteral("合计：2, 3条"));
        }
    }
};

VELMORA_TEST_MAIN(TestFollowUps)
#include "tst_follow_ups.moc"
