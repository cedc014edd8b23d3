/*
 * Splits sales documents through SalesSplit::split on a test database and reads the outcome back
 * with plain SQL. A test inserts a source document, builds a request on its key, runs the split as
 * ADMIN and then compares the returned status and message with the stored documents. The session
 * is shared by the whole class, while the documents are deleted before each test and data row,
 * because both the numbering of pieces and the row counts depend on what is already stored.
 * Refusals and failures are checked from two sides: no piece was added, and the source's flags are
 * as they were.
 */
#include "sales/SalesSplit.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using namespace SalesFixture;

// The batch split of a printed, unapproved sales document: the numbering of
// its pieces, their lines and amounts, their marks and the refusals.
class TestSalesSplit : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and released in cleanupTestCase; db() and the helpers built on it
    // dereference it, so they work only between the two.
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toString(); }
    // Reads any single integer, not just counts: the tests also fetch InOutFlags through it.
    int count(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toInt(); }

    // A printed sale of two lines: 1 × 100 and 1 × 100 (5 of goods 2 when
    // `five`), the amount as given (an overall discount below the lines').
    int addSource(const QString& number, const QString& money = QStringLiteral("180"), int flags = 2, bool five = false)
    {
        // The print columns are filled whatever the flags, so bit 2 alone marks the source as
        // printed. With the default amount of 180 against lines worth 200, the overall discount is
        // 20.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                             "SellMan, ZDMan, DJMoneys, PrintMan, PrintDate, InOutDate, CustomCode, Note) "
                                             "values (?, 16, ?, 1, 1, 'P1', 'P1', cast(? as numeric), 'P1', localtimestamp, "
                                             "localtimestamp, 'K1', '原') returning InOutRecnum"),
                              {number, flags, money})
                            .toInt();
        // The notes 'a' and 'b' differ from the request's 'a1' and 'b1', and TcMoney is set to 5,
        // so a piece that merely copied its source's lines would show up in lines().
        exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, "
                                  "CBPrice, TcMoney, Notes) values (?, 1, '成品', 1, 100, 60, 5, 'a'), "
                                  "(?, 2, '成品', ?, 100, 60, 5, 'b')"),
             {key, key, five ? 5 : 1});
        return key;
    }
    static SplitRequest request(int key, const QStringList& quantities)
    {
        SplitRequest r;
        r.key = key;
        // The batch stays in store 1 with a delivery time, the remainder goes to store 2 with the
        // other date. marksAndHeader expects these as YewuFlag 1 with SonghuoDate and YewuFlag 2
        // with FixOrderDate.
        r.batch = {1, true, QStringLiteral("2026-06-01 10:00"), false, {}, QStringLiteral("本次")};
        r.remainder = {2, false, {}, true, QStringLiteral("2026-07-01 09:00"), QStringLiteral("剩余")};
        // One text per source line, in line order, as a user would type it: the part that goes to
        // the batch. What is left of the line goes to the remainder.
        r.quantities = quantities;
        r.notes = {QStringLiteral("a1"), QStringLiteral("b1")};
        return r;
    }
    StepOutcome split(const SplitRequest& r) { return SalesSplit::split(db(), r, QStringLiteral("ADMIN")); }
    // "quantity@price" of a document's lines in order
    QString lines(const QString& number)
    {
        return text(QStringLiteral("select coalesce(string_agg(d.GoodsCode || ':' || d.Amount::text || '@' || d.SalePrice::text "
                                   "|| ':' || d.Notes || ':' || coalesce(d.TcMoney::text, '-'), ',' order by d.MXRecNum), '') "
                                   "from StoreGoodsInOut h join StoreGoodsInOutDetail d on d.InOutRecnum = h.InOutRecnum "
                                   "where h.InOutNo = ? and h.InOutType = 16"),
                    {number});
    }

private slots:
    void initTestCase()
    {
        // Must come first, as db() goes through the session. A failed check in here makes Qt Test
        // skip the test functions.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P1', '王销售', 2)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    // Qt Test calls this before each data row too, so numbers such as XS1 and XS3 can be reused
    // from row to row. The log table is not emptied.
    void init() { QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut"))); }
    void cleanupTestCase() { session.reset(); }

    void pieceBase_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("base");
        QTest::newRow("no dash") << "X00000012" << "X00000012";
        QTest::newRow("a piece") << "X00000012-1" << "X00000012";
        QTest::newRow("twelve characters") << "XS2026000012" << "XS2026000012";
        // The base ends at the first dash, not the last: "A-B-3" gives "A" and not "A-B".
        QTest::newRow("two dashes") << "A-B-3" << "A";
    }
    void pieceBase()
    {
        QFETCH(QString, number);
        QTEST(SalesSplit::pieceBase(number), "base");
    }

    // Pieces follow the highest numeric suffix of their base; other
    // documents sharing a prefix, non-numeric suffixes and other kinds do
    // not count.
    void numbering_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("pieces");
        // X000000123-7 begins with the same characters, but its base is X000000123, so numbering
        // still starts at 1.
        QTest::newRow("first split") << "X00000012" << QStringList{"X000000123-7"} << "X00000012-1,X00000012-2";
        // The base is X00000012 and its highest suffix is 2, so the new pieces get 3 and 4 instead
        // of a nested "-1-1".
        QTest::newRow("a piece split again") << "X00000012-1" << QStringList{"X00000012-2"} << "X00000012-3,X00000012-4";
        // XS20260000 is the first ten characters of the source's number; a base cut to a fixed
        // length would wrongly count its 5.
        QTest::newRow("twelve characters") << "XS2026000012" << QStringList{"XS20260000-5"}
                                           << "XS2026000012-1,XS2026000012-2";
        // Under base "A" the suffixes "B-3", "x" and "3-1" are not numbers; 4 is the highest that
        // is, hence 5 and 6.
        QTest::newRow("two dashes") << "A-B-3" << QStringList{"A-x", "A-3-1", "A-4"} << "A-5,A-6";
        // Used as a LIKE pattern, the base would also match "AB%-9" and numbering would go on at
        // 10; the base has to be matched literally.
        QTest::newRow("wildcards in the base") << "A_%" << QStringList{"AB%-9"} << "A_%-1,A_%-2";
    }
    void numbering()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, others);
        // These documents carry the bits of a split source, yet their suffixes must still count,
        // since their numbers remain taken.
        for (const QString& n : others)
            addSource(n, QStringLiteral("100"), 2 | 8 | 16);
        // a return under the base is another kind
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID) values (?, 17, 1)"),
                     {SalesSplit::pieceBase(source) + QStringLiteral("-99")}));
        const StepOutcome out = split(request(addSource(source), {QStringLiteral("1"), QStringLiteral("0")}));
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        // Takes what follows the full-width colon. Without a colon indexOf gives -1 and the whole
        // message is compared, so the check fails.
        QTEST(out.message.mid(out.message.indexOf(QStringLiteral("：")) + 1), "pieces");
        QVERIFY(out.message.startsWith(QStringLiteral("分批成功!新单号：")));
    }

    // Lines go to the batch by their quantity and the rest to the remainder;
    // the batch amount is its lines', the remainder keeps the discount.
    void pieces_data()
    {
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("batchLines");
        QTest::addColumn<QString>("restLines");
        QTest::addColumn<QString>("money");
        // The batch is worth its lines, 1 × 100 = 100, and the remainder gets 180 - 100 = 80, so
        // it bears the whole discount of 20.
        QTest::newRow("first line whole") << QStringList{"1", "0"} << "1:1.0000@100.0000:a1:-" << "2:1.0000@100.0000:b1:-"
                                          << "100.0000|80.0000";
        // The batch is 0.5 × 100 + 1 × 100 = 150 and the remainder 180 - 150 = 30. The second line
        // is used up, so the remainder has no row for it.
        QTest::newRow("both lines in part") << QStringList{"0.5", "1"} << "1:0.5000@100.0000:a1:-,2:1.0000@100.0000:b1:-"
                                            << "1:0.5000@100.0000:a1:-" << "150.0000|30.0000";
        QTest::newRow("blank is 0") << QStringList{"", "1"} << "2:1.0000@100.0000:b1:-" << "1:1.0000@100.0000:a1:-"
                                    << "100.0000|80.0000";
    }
    void pieces()
    {
        QFETCH(QStringList, quantities);
        const int key = addSource(QStringLiteral("XS1"));
        const StepOutcome out = split(request(key, quantities));
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        QTEST(lines(QStringLiteral("XS1-1")), "batchLines");
        QTEST(lines(QStringLiteral("XS1-2")), "restLines");
        // The dash in the pattern leaves out the source XS1; ordering by number puts the batch's
        // amount before the remainder's.
        QTEST(text(QStringLiteral("select string_agg(DJMoneys::text, '|' order by InOutNo) from StoreGoodsInOut "
                                  "where InOutNo like 'XS1-%'")),
              "money");
    }

    // The pieces: the source's bits plus 64, never 32; their own store,
    // wishes, dates and remark; the source's partner, persons, print
    // columns and customer; the operator as maker.  The source: 8 and 16,
    // its lines kept; one log row.
    void marksAndHeader()
    {
        const int key = addSource(QStringLiteral("XS2"), QStringLiteral("200"), 2 | 32);
        QVERIFY(split(request(key, {QStringLiteral("1"), QStringLiteral("0")})).done());
        // Flags 66 are 2 + 64, the source's 32 being dropped. The run "1P1P1K1ADMIN" is partner 1,
        // salesman P1, printer P1, customer K1 and maker ADMIN; the source's maker was P1, so the
        // last part proves the change of maker.
        QCOMPARE(text(QStringLiteral("select string_agg(InOutFlags || '|' || StoreID || '|' || YewuFlag || '|' || "
                                     "coalesce(to_char(SonghuoDate, 'MM-DD HH24:MI'), '') || '|' || "
                                     "coalesce(to_char(FixOrderDate, 'MM-DD HH24:MI'), '') || '|' || Note || '|' || "
                                     "ClientID || SellMan || PrintMan || CustomCode || ZDMan || '|' || "
                                     "(PrintDate is not null), ',' order by InOutNo) from StoreGoodsInOut where InOutNo like 'XS2-%'")),
                 QStringLiteral("66|1|1|06-01 10:00||本次|1P1P1K1ADMIN|true,66|2|2||07-01 09:00|剩余|1P1P1K1ADMIN|true"));
        // 2 + 8 + 16 + 32 = 58: the split adds its marks and leaves the source's own 32 in place.
        QCOMPARE(count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}), 2 | 8 | 16 | 32);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ?"), {key}), 2);
        QCOMPARE(lines(QStringLiteral("XS2-2")), QStringLiteral("2:1.0000@100.0000:b1:-"));
        // The log outlives init(), so the row is looked up by number; XS2 is used by this test
        // alone.
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '分批单' and "
                                      "c_remarks = '执行分批 销售单号：XS2'")),
                 1);
    }

    // A piece sent to another store holds its goods there: goods that may
    // not go below zero are refused when that store has none free, and
    // nothing is written; the source's own store only gives back.
    void pieceInAnotherStoreTested()
    {
        // No stock is entered here. Goods 1 stays in store 1 and passes, while goods 2 moves to
        // store 2 and is the one named in the refusal. The same request succeeds in
        // marksAndHeader, whose source lacks bit 1.
        const int key = addSource(QStringLiteral("XS5"), QStringLiteral("180"), 1 | 2);  // out side, printed
        const StepOutcome out = split(request(key, {QStringLiteral("1"), QStringLiteral("0")}));
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, QStringLiteral("商品编号/名称:S2/雕像2是负库不允许分批！"));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut")), 1);
        QCOMPARE(count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}), 1 | 2);
    }

    // Refused without writing anything.
    void refusals_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<int>("batchStore");
        QTest::addColumn<int>("restStore");
        QTest::addColumn<QString>("message");
        QTest::newRow("no batch store") << 2 << QStringList{"1", "0"} << 0 << 2 << "请选择本次库房！";
        QTest::newRow("no remainder store") << 2 << QStringList{"1", "0"} << 1 << 0 << "请选择剩余库房！";
        QTest::newRow("nothing in the batch") << 2 << QStringList{"0", ""} << 1 << 2 << "本次分批数量不能为0！";
        // The source is made with 5 of goods 2, so 7 is over the limit; the message gives the
        // limit with two decimals.
        QTest::newRow("more than the line") << 2 << QStringList{"0", "7"} << 1 << 2 << "第2行（S2）本次分批数量应在0和5.00之间！";
        QTest::newRow("below 0") << 2 << QStringList{"-1", "0"} << 1 << 2 << "第1行（S1）本次分批数量应在0和1.00之间！";
        QTest::newRow("not a number") << 2 << QStringList{"x", "1"} << 1 << 2 << "第1行本次分批数量输入错误！";
        // no piece without lines
        QTest::newRow("nothing left") << 2 << QStringList{"1", "5"} << 1 << 2
                                      << "剩余数量不能为0！本次分批数量应小于原数量。";
        // 6 is 2 | 4, printed and approved. It has its own message, unlike a document already
        // split or not printed.
        QTest::newRow("approved meanwhile") << 6 << QStringList{"1", "0"} << 1 << 2 << "该单已审核，不能再分批操作!";
        QTest::newRow("split meanwhile") << (2 | 8 | 16) << QStringList{"1", "0"} << 1 << 2 << "该单号不存在或已经分批！";
        QTest::newRow("not printed") << 0 << QStringList{"1", "0"} << 1 << 2 << "该单号不存在或已经分批！";
    }
    void refusals()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, quantities);
        QFETCH(int, batchStore);
        QFETCH(int, restStore);
        // 600 is 1 × 100 + 5 × 100, so no discount plays a part. With these amounts "1" and "5"
        // are each within their line's range and only the check for an empty remainder can refuse
        // them.
        const int key = addSource(QStringLiteral("XS3"), QStringLiteral("600"), flags, true);
        SplitRequest r = request(key, quantities);
        // Replaces the stores set by request(); 0 stands for no store chosen.
        r.batch.storeId = batchStore;
        r.remainder.storeId = restStore;
        const StepOutcome out = split(r);
        QCOMPARE(out.status, StepOutcome::Refused);
        QTEST(out.message, "message");
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut")), 1);
        QCOMPARE(count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}), flags);
    }

    // A number taken meanwhile by another sales document: the unique index
    // refuses the second, and the split rolls back whole.
    void numberTakenFailsWhole()
    {
        const int key = addSource(QStringLiteral("XS4"));
        // The suffix "2x" is not numeric, so numbering passes over this document and still picks
        // XS4-1 and XS4-2.
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID) values ('XS4-2x', 16, 1)")));
        // Renames the waiting document to XS4-2 just before the piece of that number is inserted,
        // after the split has chosen its numbers. This reproduces a second user's save without a
        // second connection.
        QVERIFY(exec(db(), QStringLiteral("create function take_piece() returns trigger language plpgsql as $$ begin "
                                          "if new.InOutNo = 'XS4-2' then update StoreGoodsInOut set InOutNo = 'XS4-2' "
                                          "where InOutNo = 'XS4-2x'; end if; return new; end $$")));
        QVERIFY(exec(db(), QStringLiteral("create trigger take_piece before insert on StoreGoodsInOut for each row "
                                          "execute function take_piece()")));
        const StepOutcome out = split(request(key, {QStringLiteral("1"), QStringLiteral("0")}));
        // Dropped before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the trigger in the database. The trigger goes before its function, which
        // PostgreSQL will not drop while a trigger uses it.
        QVERIFY(exec(db(), QStringLiteral("drop trigger take_piece on StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("drop function take_piece()")));
        // A database error must come back as Failed, distinct from the Refused given when a rule
        // forbids the split.
        QCOMPARE(out.status, StepOutcome::Failed);
        QCOMPARE(out.message, QStringLiteral("分批出错！"));
        // Still 2, without 8 and 16, so the source can be split again; the missing XS4-1 below
        // shows that the other piece did not survive either.
        QCOMPARE(count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'XS4-1'")), 0);
    }
};

VELMORA_TEST_MAIN(TestSalesSplit)
#include "tst_sales_split.moc"
