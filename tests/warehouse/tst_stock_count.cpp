// Stock counts and opening stock against the real database: the server
// routines, the posting under the stock model's locks, the count form, the
// history and the opening-stock form.

#include "core/DataModule.h"
#include "core/RecordVersion.h"
#include "masterdata/GoodsService.h"
#include "masterdata/StoreService.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/OlderDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/Registrations.h"
#include "warehouse/StockCount.h"
#include "warehouse/UntGoodsCodeSum.h"
#include "warehouse/UntStoreInit.h"
#include "warehouse/UntStorePandian.h"
#include "widgets/EditableGrid.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestStockCount : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }

    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        bool ok = false;
        if (values.isEmpty()) {
            ok = q.exec(sql);  // function bodies in $$ cannot be prepared
        } else {
            q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
        return true;
    }

    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }
    // What the count's posting booked, in pieces (its 盘盈盘亏 document, a loss negative).
    double postedBy(int pdid)
    {
        return value(QStringLiteral("select coalesce(sum(case when a.InOutFlags & 1 = 1 then -b.Amount "
                                    "else b.Amount end), 0) from StoreGoodsInOut a join StoreGoodsInOutDetail b "
                                    "on b.InOutRecnum = a.InOutRecnum where a.InOutNo = ? and a.InOutType = 3"),
                     {QStringLiteral("PD-%1").arg(pdid)})
            .toDouble();
    }

    // An approved receipt (or, out, an issue) of one goods item in a store.
    bool move(int store, int goods, const QString& state, double amount, double price, bool out = false,
              const QString& number = {})
    {
        const int doc = value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "CheckDate) values (?, ?, ?, ?, localtimestamp) returning InOutRecnum"),
                              {number, out ? 1 : 0, out ? 5 : 4, store})
                            .toInt();
        return doc > 0
               && exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                      "SalePrice) values (?, ?, ?, ?, ?)"),
                       {doc, goods, state, amount, price});
    }

    double stock(int store, int goods, const QString& state = QStringLiteral("成品"))
    {
        return value(QStringLiteral("select fn_StoreNumber_DQ(?, ?, ?)"), {store, goods, state}).toDouble();
    }

    // The balances as text, for comparing before and after.
    QString balances()
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("select StoreID, GoodsCode, GoodsState, CurrNumber, AvePrice, SPMoney, KDNumber "
                              "from StoreGoodsShu where CurrNumber <> 0 or KDNumber <> 0 or SPMoney <> 0 "
                              "order by 1, 2, 3"));
        QStringList rows;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 7; ++i)
                r << q.value(i).toString();
            rows << r.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }

    static QDate day(int offset) { return QDate::currentDate().addDays(offset); }

    // Sets a cell of the first row whose goods number and state match.
    static bool edit(EditableDataGrid* grid, const QString& code, const QString& state, const QString& field,
                     const QVariant& typed)
    {
        const GridModel* m = grid->gridModel();
        for (int r = 0; r < m->recordCount(); ++r) {
            if (m->value(r, m->fieldIndex(QStringLiteral("SelfCode"))).toString() == code
                && m->value(r, m->fieldIndex(QStringLiteral("GoodsState"))).toString() == state) {
                for (int c = 0; c < m->columnCount(); ++c) {
                    if (m->fieldNameOfColumn(c).compare(field, Qt::CaseInsensitive) == 0)
                        return grid->editableModel()->setData(m->index(r, c), typed);
                }
            }
        }
        return false;
    }

    // Types into the editor of such a cell and presses Enter; the text the
    // editor started with.
    static QString typeInto(EditableDataGrid* grid, const QString& code, const QString& state, const QString& field,
                            const QString& text)
    {
        const GridModel* m = grid->gridModel();
        for (int r = 0; r < m->recordCount(); ++r) {
            if (m->value(r, m->fieldIndex(QStringLiteral("SelfCode"))).toString() != code
                || m->value(r, m->fieldIndex(QStringLiteral("GoodsState"))).toString() != state)
                continue;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (m->fieldNameOfColumn(c).compare(field, Qt::CaseInsensitive) != 0)
                    continue;
                grid->setCurrentIndex(m->index(r, c));
                grid->edit(m->index(r, c));
                auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(m->index(r, c)));
                if (!editor)
                    return QStringLiteral("(no editor)");
                const QString start = editor->text();
                editor->setText(text);
                QTest::keyClick(editor, Qt::Key_Return);
                QCoreApplication::processEvents();  // the view commits Enter queued
                return start;
            }
        }
        return QStringLiteral("(no cell)");
    }

    static QVariant cell(const DataGrid* grid, const QString& code, const QString& state, const QString& field)
    {
        const GridModel* m = grid->gridModel();
        for (int r = 0; r < m->recordCount(); ++r) {
            if (m->value(r, m->fieldIndex(QStringLiteral("SelfCode"))).toString() == code
                && m->value(r, m->fieldIndex(QStringLiteral("GoodsState"))).toString() == state)
                return m->value(r, m->fieldIndex(field));
        }
        return {};
    }

    static QStringList shownRows(const DataGrid* grid)
    {
        const GridModel* m = grid->gridModel();
        QStringList rows;
        for (int r = 0; r < m->recordCount(); ++r)
            rows << m->value(r, m->fieldIndex(QStringLiteral("SelfCode"))).toString() + QLatin1Char('/')
                        + m->value(r, m->fieldIndex(QStringLiteral("GoodsState"))).toString();
        return rows;
    }

    static void chooseStore(QComboBox* combo, int store)
    {
        combo->setCurrentIndex(ComboIndexOfID(combo, store));
    }

    template <class Form>
    std::unique_ptr<Form> openForm()
    {
        auto form = std::make_unique<Form>();
        form->setOpenedFromOtherForm(true);
        form->show();
        return form;
    }

    // A count of store 1 made through the form on the given day.
    std::unique_ptr<TFrmStorePandian> countForm(const QDate& date, MessageRecorder& messages)
    {
        auto form = openForm<TFrmStorePandian>();
        chooseStore(form->CMBStore, 1);
        form->PDDate->setDate(date);
        form->QueryClick();
        form->CountClick();
        messages.clear();
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                    "(1, '一号库', 0), (2, '二号库', 0), (3, '停用库', 1)")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model) values "
                                    "(1, 'A1', '雕像甲', '大号'), (2, 'A10', '雕像乙', '小号'), "
                                    "(3, 'XA1', '雕像丙', '大号'), (4, 'B''1', '雕像丁', null)")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, GoodsFlag) values "
                                    "(5, 'OFF', '停用品', 1)")));
        QVERIFY(exec(QStringLiteral("update DepartPeson set C_name = '管理员' where C_code = 'ADMIN'")));
    }

    void init()
    {
        QVERIFY(exec(QStringLiteral("delete from StorePD")));
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
        QVERIFY(exec(QStringLiteral("select rebuild_storegoodsshu()")));
        QVERIFY(move(1, 1, QStringLiteral("成品"), 10, 5));
        QVERIFY(move(1, 2, QStringLiteral("成品"), 4, 8));
        QVERIFY(move(1, 3, QStringLiteral("样品"), 2, 3));
        QVERIFY(move(2, 1, QStringLiteral("成品"), 7, 6));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    void cleanupTestCase() { session.reset(); }

    // The count holds one line per balance row of the store, counted as
    // booked; the dates must follow each other and a day is counted once.
    void countCreationRules()
    {
        const CountStep made = StockCounts::create(db(), QStringLiteral("ADMIN"), 1, day(0));
        QVERIFY2(made.done(), qPrintable(made.error.text()));
        QCOMPARE(value(QStringLiteral("select count(*) from StorePDDetail where PDID = ?"), {made.pdid}).toInt(), 3);
        QCOMPARE(value(QStringLiteral("select count(*) from StorePDDetail where PDID = ? and SRNumber = ZMNumber "
                                      "and AvePrice = OldAvePrice and PDMXFlag = 0"),
                       {made.pdid})
                     .toInt(),
                 3);
        QCOMPARE(value(QStringLiteral("select ZMNumber from StorePDDetail where PDID = ? and GoodsCode = 2"), {made.pdid})
                     .toDouble(),
                 4.0);
        QCOMPARE(value(QStringLiteral("select CZY || PDType || PDFlags from StorePD where PDID = ?"), {made.pdid}).toString(),
                 QStringLiteral("ADMIN盘点0"));

        const CountStep before = StockCounts::create(db(), QStringLiteral("ADMIN"), 1, day(-1));
        QCOMPARE(before.status, CountStep::Refused);
        QCOMPARE(before.message, QStringLiteral("盘点日期小于最后一次盘点日期,不允许再盘点。"));
        // the same day passes the date test but holds its count already
        const CountStep again = StockCounts::create(db(), QStringLiteral("ADMIN"), 1, day(0));
        QCOMPARE(again.status, CountStep::Refused);
        QCOMPARE(again.message, QStringLiteral("该库房当天已盘点！"));
        QVERIFY(StockCounts::create(db(), QStringLiteral("ADMIN"), 1, day(1)).done());
        // another store without counts takes any day
        QVERIFY(StockCounts::create(db(), QStringLiteral("ADMIN"), 2, day(-30)).done());
    }

    // "查询" without a count, "盘点", the log row, and the date rule in the form.
    void countForm()
    {
        MessageRecorder messages;
        auto form = openForm<TFrmStorePandian>();
        QCOMPARE(form->PDDate->date(), QDate::currentDate());
        QVERIFY(!form->BtnSave->isEnabled() && !form->BtnCount->isEnabled() && !form->BtnPost->isEnabled());
        QCOMPARE(form->CMBStore->count(), 2);  // stores in use only

        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择库房！"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));

        chooseStore(form->CMBStore, 1);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(messages.last().text, QStringLiteral("没有盘点数据！"));
        QVERIFY(form->BtnCount->isEnabled());
        QVERIFY(FormDriver::click(form.get(), "BtnCount"));
        QVERIFY(messages.contains(QStringLiteral("盘点成功！")));
        QCOMPARE(form->DBGrid1->recordCount(), 3);
        QVERIFY(!form->BtnCount->isEnabled());
        QVERIFY(form->BtnSave->isEnabled() && form->BtnPost->isEnabled());
        QCOMPARE(value(QStringLiteral("select count(*) from z_sys_log where c_menu = '库房盘点' "
                                      "and c_remarks = '库房盘点:一号库'"))
                     .toInt(),
                 1);

        // narrowing by model alone
        FormDriver::setText(form.get(), "Model", QStringLiteral("大"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(shownRows(form->DBGrid1), (QStringList{QStringLiteral("A1/成品"), QStringLiteral("XA1/样品")}));
        FormDriver::setText(form.get(), "Model", {});

        messages.clear();
        form->PDDate->setDate(day(-1));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(FormDriver::click(form.get(), "BtnCount"));
        QCOMPARE(messages.last().text, QStringLiteral("盘点日期小于最后一次盘点日期,不允许再盘点。"));
        QCOMPARE(value(QStringLiteral("select count(*) from StorePD")).toInt(), 1);
    }

    // "金额" follows an edit at once; the database sees the edit only through
    // "保存数据" or Yes to the question; No drops it; "只显示变动数据".
    void editSaveAndQuestion()
    {
        MessageRecorder messages;
        auto form = countForm(day(0), messages);
        const int pdid = form->countId();
        QVERIFY(pdid > 0);
        QCOMPARE(cell(form->DBGrid1, "A1", "成品", "KCmoney").toDouble(), 50.0);
        QVERIFY(edit(form->DBGrid1, "A1", "成品", "SRNumber", "12"));
        QCOMPARE(cell(form->DBGrid1, "A1", "成品", "KCmoney").toDouble(), 60.0);
        QVERIFY(!edit(form->DBGrid1, "A1", "成品", "SRNumber", "-1"));
        QVERIFY(!edit(form->DBGrid1, "A1", "成品", "ZMNumber", "1"));
        const QString stored = QStringLiteral("select SRNumber from StorePDDetail where PDID = ? and GoodsCode = 1");
        QCOMPARE(value(stored, {pdid}).toDouble(), 10.0);

        messages.answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(messages.last().text, QStringLiteral("盘点数据是否保存？"));
        QCOMPARE(value(stored, {pdid}).toDouble(), 10.0);
        QCOMPARE(cell(form->DBGrid1, "A1", "成品", "SRNumber").toDouble(), 10.0);

        QVERIFY(edit(form->DBGrid1, "A1", "成品", "SRNumber", "11"));
        messages.answerNext(IDYES);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(value(stored, {pdid}).toDouble(), 11.0);

        QVERIFY(edit(form->DBGrid1, "A10", "成品", "AvePrice", "9.5"));
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        QCOMPARE(value(QStringLiteral("select AvePrice from StorePDDetail where PDID = ? and GoodsCode = 2"), {pdid})
                     .toDouble(),
                 9.5);

        form->CBChanged->setChecked(true);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(shownRows(form->DBGrid1), QStringList{QStringLiteral("A1/成品")});
    }

    // Typed in the count's editors: four places written, a negative figure
    // refused with a message naming the column.
    void typedCountFigures()
    {
        MessageRecorder messages;
        auto form = countForm(day(0), messages);
        const int pdid = form->countId();
        QCOMPARE(typeInto(form->DBGrid1, "A1", "成品", "SRNumber", "-1"), QStringLiteral("10"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("实际数量不能为负数！")});
        QCOMPARE(typeInto(form->DBGrid1, "A1", "成品", "SRNumber", "2.12345"), QStringLiteral("10"));
        QCOMPARE(typeInto(form->DBGrid1, "A1", "成品", "AvePrice", "x"), QStringLiteral("5"));
        QCOMPARE(messages.texts().last(), QStringLiteral("均价输入错误，请输入数字！"));
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        QCOMPARE(value(QStringLiteral("select SRNumber::text || '@' || AvePrice::text from StorePDDetail "
                                      "where PDID = ? and GoodsCode = 1"),
                       {pdid})
                     .toString(),
                 QStringLiteral("2.1235@5.0000"));
    }

    // 盘盈盘亏 shows the count's lines by the filters of its 查询 and logs
    // the store counted, whatever the boxes show since.
    void postKeepsItsQuery()
    {
        MessageRecorder messages;
        auto form = countForm(day(0), messages);
        QVERIFY(FormDriver::setText(form.get(), "SelfCode", QStringLiteral("A1")));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        const QStringList queried = shownRows(form->DBGrid1);
        QVERIFY(!queried.isEmpty());
        QVERIFY(FormDriver::setText(form.get(), "SelfCode", QStringLiteral("B")));
        chooseStore(form->CMBStore, 2);
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
        QVERIFY(FormDriver::click(form.get(), "BtnPost"));
        QCOMPARE(messages.last().text, QStringLiteral("盘盈盘亏成功！"));
        QCOMPARE(shownRows(form->DBGrid1), queried);
        QCOMPARE(value(QStringLiteral("select string_agg(c_remarks, ';') from z_sys_log where c_menu = '库房盘点'"))
                     .toString(),
                 QStringLiteral("盘盈盘亏:一号库"));
    }

    // Posting books what was found against each line's book quantity
    // through kind-3 documents that the rebuild replays to the same figures;
    // a posted count is only viewed.
    void postBooksWhatWasFound()
    {
        MessageRecorder messages;
        auto form = countForm(day(0), messages);
        const int pdid = form->countId();
        QVERIFY(edit(form->DBGrid1, "A1", "成品", "SRNumber", "13"));      // gain 3
        QVERIFY(edit(form->DBGrid1, "A1", "成品", "AvePrice", "7"));
        QVERIFY(edit(form->DBGrid1, "A10", "成品", "SRNumber", "1"));      // loss 3
        // a receipt after the count keeps its effect: its line was left as counted
        QVERIFY(move(1, 3, QStringLiteral("样品"), 1, 3));
        QVERIFY(FormDriver::click(form.get(), "BtnPost"));
        QCOMPARE(messages.last().text, QStringLiteral("盘盈盘亏成功！"));
        QVERIFY(!form->BtnSave->isEnabled() && !form->BtnPost->isEnabled());

        QCOMPARE(stock(1, 1), 13.0);
        QCOMPARE(stock(1, 2), 1.0);
        QCOMPARE(stock(1, 3, QStringLiteral("样品")), 3.0);
        QCOMPARE(stock(2, 1), 7.0);  // another store is not touched
        // the gain entered at the line's price: (10 × 5 + 3 × 7) / 13
        QCOMPARE(value(QStringLiteral("select AvePrice from StoreGoodsShu where StoreID = 1 and GoodsCode = 1 "
                                      "and GoodsState = '成品'"))
                     .toDouble(),
                 5.4615);
        QCOMPARE(value(QStringLiteral("select string_agg(InOutNo || ':' || InOutFlags, ',' order by InOutFlags) "
                                      "from StoreGoodsInOut where InOutType = 3"))
                     .toString(),
                 QStringLiteral("PD-%1:4,PD-%1:5").arg(pdid));
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOutDetail b join StoreGoodsInOut a "
                                      "on a.InOutRecnum = b.InOutRecnum where a.InOutType = 3")).toInt(), 2);
        QCOMPARE(value(QStringLiteral("select PDFlags from StorePD where PDID = ?"), {pdid}).toInt(), 1);

        const QString kept = balances();
        QVERIFY(exec(QStringLiteral("select rebuild_storegoodsshu()")));
        QCOMPARE(balances(), kept);

        // posted: opened again with both buttons off; the service refuses too
        auto again = openForm<TFrmStorePandian>();
        chooseStore(again->CMBStore, 1);
        QVERIFY(FormDriver::click(again.get(), "BtnQuery"));
        QVERIFY(!again->BtnSave->isEnabled() && !again->BtnPost->isEnabled() && !again->BtnCount->isEnabled());
        QCOMPARE(StockCounts::post(db(), pdid, {}, QStringLiteral("ADMIN")).status, CountStep::Refused);
        QCOMPARE(StockCounts::saveLines(db(), pdid, {{{value(QStringLiteral("select min(PDRecNum) from StorePDDetail "
                                                                             "where PDID = ?"),
                                                             {pdid}),
                                                       pdid},
                                                      QStringLiteral("SRNumber"),
                                                      1}})
                     .status,
                 CountStep::Refused);
        QCOMPARE(stock(1, 1), 13.0);
    }

private:
    // An open sale of pieces (one unless told) of goods 4 from store 1, sent
    // on its way out by a car or to an installer, or kept on the shelf.
    enum class Road { Shelf, Car, Installer };
    int openSale(const QString& number, Road road, int pieces = 1)
    {
        const int doc = value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                             "YewuFlag) values (?, 16, 3, 1, ?) returning InOutRecnum"),
                              {number, road == Road::Installer ? 2 | 128 : 0})
                            .toInt();
        if (doc <= 0 || !exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                             "Amount, SalePrice) values (?, 4, '成品', ?, 100)"),
                              {doc, pieces}))
            return 0;
        return road == Road::Car ? dispatchByCar(doc) : doc;
    }
    int dispatchByCar(int doc)
    {
        return exec(QStringLiteral("update StoreGoodsInOut set SongHuoPdDate = localtimestamp where InOutRecnum = ?"),
                    {doc})
                   ? doc
                   : 0;
    }
    // A stock document of store 1 in an older company: its lines "(goods,
    // pieces), …" at one price, approved (flags bit 4) or on a car.
    static QString olderDocument(const QString& number, int type, int flags, const QString& lines, int price,
                                 bool onACar = false)
    {
        return QStringLiteral("with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, YewuFlag, "
                              "CheckDate, SongHuoPdDate) values ('%1', %2, %3, 1, 0, %4, %5) returning InOutRecnum) "
                              "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                              "select InOutRecnum, g, '成品', n, %6 from d, (values %7) v (g, n)")
            .arg(number)
            .arg(type)
            .arg(flags)
            .arg(flags & 4 ? QStringLiteral("localtimestamp") : QStringLiteral("null"),
                 onACar ? QStringLiteral("localtimestamp") : QStringLiteral("null"))
            .arg(price)
            .arg(lines);
    }
    // The balances of goods 1 to `goods` in store 1 of an older company.
    static QString olderStock(const OlderDatabase& old, int goods)
    {
        return old.text(QStringLiteral("select string_agg(fn_StoreNumber_DQ(1, g, '成品')::float8::text, ',' order by g) "
                                       "from generate_series(1, %1) g")
                            .arg(goods));
    }
    bool approve(int doc)
    {
        return exec(QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 4, CheckDate = localtimestamp "
                                   "where InOutRecnum = ?"),
                    {doc});
    }

private slots:
    // The storekeeper counts what is on the shelf: pieces a car or an
    // installer took are out of the book quantity and shown beside it, and
    // the posting books only what he found against it, so once the sales are
    // approved the balance is the pieces in the store.  Between the count
    // and its posting a sale may be approved or dispatched: it keeps its own
    // effect.
    void countKnowsGoodsOnTheirWay_data()
    {
        QTest::addColumn<QList<int>>("before");   // roads of the sales made before the count
        QTest::addColumn<QString>("found");       // 实际数量 typed; blank: left as counted
        QTest::addColumn<QString>("between");     // "approve" or "dispatch" the shelf sale; blank: nothing
        QTest::addColumn<double>("book");         // 账面数量
        QTest::addColumn<double>("onWay");        // 在途数量
        QTest::addColumn<double>("posted");       // what the posting books (gain +, loss −)
        QTest::addColumn<double>("left");         // the balance once every sale is approved
        const int car = int(Road::Car), installer = int(Road::Installer), shelf = int(Road::Shelf);
        QTest::newRow("two out, one found") << QList<int>{car, installer} << "1" << "" << 1.0 << 2.0 << 0.0 << 1.0;
        QTest::newRow("two out, left as counted") << QList<int>{car, installer} << "" << "" << 1.0 << 2.0 << 0.0 << 1.0;
        QTest::newRow("two out, none found") << QList<int>{car, installer} << "0" << "" << 1.0 << 2.0 << -1.0 << 0.0;
        QTest::newRow("two out, two found") << QList<int>{car, installer} << "2" << "" << 1.0 << 2.0 << 1.0 << 2.0;
        QTest::newRow("sale approved after the count") << QList<int>{shelf} << "" << "approve" << 3.0 << 0.0 << 0.0
                                                       << 2.0;
        QTest::newRow("dispatched after the count") << QList<int>{car, shelf} << "" << "dispatch" << 2.0 << 1.0 << 0.0
                                                    << 1.0;
        QTest::newRow("lost one, then a sale approved")
            << QList<int>{shelf} << "2" << "approve" << 3.0 << 0.0 << -1.0 << 1.0;
    }
    void countKnowsGoodsOnTheirWay()
    {
        QFETCH(QList<int>, before);
        QFETCH(QString, found);
        QFETCH(QString, between);
        QFETCH(double, book);
        QFETCH(double, onWay);
        QFETCH(double, posted);
        QFETCH(double, left);
        QVERIFY(move(1, 4, QStringLiteral("成品"), 3, 5));
        QList<int> sales;
        for (int road : before)
            sales << openSale(QStringLiteral("XS%1").arg(sales.size() + 1), Road(road));
        QVERIFY(!sales.contains(0));

        MessageRecorder messages;
        auto form = countForm(day(0), messages);
        const int pdid = form->countId();
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "ZMNumber").toDouble(), book);
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "OnWayNumber").toDouble(), onWay);
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "SRNumber").toDouble(), book);
        if (!found.isEmpty())
            QVERIFY(edit(form->DBGrid1, "B'1", "成品", "SRNumber", found));
        // the sale still on the shelf moves between the count and its posting
        if (between == QLatin1String("approve"))
            QVERIFY(approve(sales.last()));
        else if (between == QLatin1String("dispatch"))
            QVERIFY(dispatchByCar(sales.last()));
        QVERIFY(FormDriver::click(form.get(), "BtnPost"));
        QCOMPARE(messages.last().text, QStringLiteral("盘盈盘亏成功！"));
        QCOMPARE(postedBy(pdid),
                 posted);
        for (int sale : sales)
            if (value(QStringLiteral("select InOutFlags & 4 from StoreGoodsInOut where InOutRecnum = ?"), {sale})
                    .toInt()
                == 0)
                QVERIFY(approve(sale));
        QCOMPARE(stock(1, 4), left);
        const QString kept = balances();
        QVERIFY(exec(QStringLiteral("select rebuild_storegoodsshu()")));
        QCOMPARE(balances(), kept);
    }

    // Each line is counted against what its grid showed: a query shows every
    // line as the store stands, and a typed line keeps the difference found
    // against the book it was typed against (its 实际数量 moves with the
    // book).  A car that left between the count's making and the counting
    // is no loss.
    void countedAgainstWhatItsGridShowed_data()
    {
        QTest::addColumn<bool>("typedFirst");  // 实际数量 typed before the car left, else after a query
        QTest::addColumn<QString>("found");    // 实际数量 typed
        QTest::addColumn<double>("book");      // 账面数量 the grid shows at the posting
        QTest::addColumn<double>("onWay");     // 在途数量 beside it
        QTest::addColumn<double>("shown");     // 实际数量 beside them
        QTest::addColumn<double>("posted");    // what the posting books (gain +, loss −)
        QTest::addColumn<double>("left");      // the balance once the sale is approved
        QTest::newRow("car left, queried again, two found") << false << "2" << 2.0 << 1.0 << 2.0 << 0.0 << 2.0;
        QTest::newRow("four found, then the car left") << true << "4" << 2.0 << 1.0 << 3.0 << 1.0 << 3.0;
    }
    void countedAgainstWhatItsGridShowed()
    {
        QFETCH(bool, typedFirst);
        QFETCH(QString, found);
        QFETCH(double, book);
        QFETCH(double, onWay);
        QFETCH(double, shown);
        QFETCH(double, posted);
        QFETCH(double, left);
        QVERIFY(move(1, 4, QStringLiteral("成品"), 3, 5));
        const int sale = openSale(QStringLiteral("XS1"), Road::Shelf);
        QVERIFY(sale > 0);
        MessageRecorder messages;
        auto form = countForm(day(0), messages);
        const int pdid = form->countId();
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "ZMNumber").toDouble(), 3.0);
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "OnWayNumber").toDouble(), 0.0);
        if (typedFirst) {
            QVERIFY(edit(form->DBGrid1, "B'1", "成品", "SRNumber", found));
            QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        }
        QVERIFY(dispatchByCar(sale));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        if (!typedFirst) {
            QVERIFY(edit(form->DBGrid1, "B'1", "成品", "SRNumber", found));
            QVERIFY(FormDriver::click(form.get(), "BtnSave"));
            QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        }
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "ZMNumber").toDouble(), book);
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "OnWayNumber").toDouble(), onWay);
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "SRNumber").toDouble(), shown);
        QVERIFY(FormDriver::click(form.get(), "BtnPost"));
        QCOMPARE(messages.last().text, QStringLiteral("盘盈盘亏成功！"));
        QCOMPARE(postedBy(pdid),
                 posted);
        QVERIFY(approve(sale));
        QCOMPARE(stock(1, 4), left);
    }

    // A typed line keeps the difference found, whatever moves after it: a
    // query shows it at the store as it stands (实际数量 = the new 账面数量 +
    // that difference) and typed again it is counted against that, so the
    // movement is booked once.  A loss the store no longer holds is a line
    // not yet typed again; a gain is kept.  A grid read before the query is
    // refused at save.
    void typedLineFollowsTheStore_data()
    {
        QTest::addColumn<QString>("found");     // 实际数量 typed first
        QTest::addColumn<QString>("movement");  // what moves the store after the typing
        QTest::addColumn<double>("book");       // 账面数量 after the query
        QTest::addColumn<double>("onWay");      // 在途数量 beside it
        QTest::addColumn<double>("shown");      // 实际数量 beside them
        QTest::addColumn<int>("typed");         // the line still typed
        QTest::addColumn<QString>("again");     // 实际数量 typed again; blank: not
        QTest::addColumn<double>("posted");     // what the posting books (gain +, loss −)
        QTest::addColumn<double>("left");       // the balance once every sale is approved
        QTest::addColumn<int>("goodsFlag");     // 2: the goods may go below zero
        QTest::newRow("one missing, then a car left") << "2" << "car" << 2.0 << 1.0 << 1.0 << 1 << "1" << -1.0 << 1.0
                                                      << 0;
        QTest::newRow("one missing, then a handed-over sale approved")
            << "2" << "approve" << 2.0 << 0.0 << 1.0 << 1 << "1" << -1.0 << 1.0 << 0;
        QTest::newRow("one missing, then a receipt of two") << "2" << "receipt" << 5.0 << 0.0 << 4.0 << 1 << "4" << -1.0
                                                            << 4.0 << 0;
        QTest::newRow("two missing, then two sold: counted again")
            << "1" << "approve approve" << 1.0 << 0.0 << 1.0 << 0 << "" << 0.0 << 1.0 << 0;
        QTest::newRow("two missing, then two sold, goods that may go below zero")
            << "1" << "approve approve" << 1.0 << 0.0 << 1.0 << 0 << "" << 0.0 << 1.0 << 2;
        QTest::newRow("two found, then two sold: the gain kept")
            << "5" << "approve approve" << 1.0 << 0.0 << 3.0 << 1 << "" << 2.0 << 3.0 << 0;
    }
    void typedLineFollowsTheStore()
    {
        QFETCH(QString, found);
        QFETCH(QString, movement);
        QFETCH(double, book);
        QFETCH(double, onWay);
        QFETCH(double, shown);
        QFETCH(int, typed);
        QFETCH(QString, again);
        QFETCH(double, posted);
        QFETCH(double, left);
        QFETCH(int, goodsFlag);
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set GoodsFlag = ? where GoodsCode = 4"), {goodsFlag}));
        QVERIFY(move(1, 4, QStringLiteral("成品"), 3, 5));
        QList<int> sales;
        for (const QString& m : movement.split(QLatin1Char(' ')))
            if (m != QLatin1String("receipt"))
                sales << openSale(QStringLiteral("XS%1").arg(sales.size() + 1), Road::Shelf);
        QVERIFY(!sales.contains(0));
        MessageRecorder messages;
        auto form = countForm(day(0), messages);
        const int pdid = form->countId();
        QVERIFY(edit(form->DBGrid1, "B'1", "成品", "SRNumber", found));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        const QString line = QStringLiteral("select %1 from StorePDDetail where GoodsCode = 4 and PDID = ?");
        const QVariant key = value(line.arg(QStringLiteral("PDRecNum")), {pdid});
        const QString readBefore = value(line.arg(QStringLiteral("xmin::text")), {pdid}).toString();
        for (int i = 0; i < sales.size(); ++i)
            QVERIFY(movement == QLatin1String("car") ? dispatchByCar(sales[i]) : approve(sales[i]));
        if (movement == QLatin1String("receipt"))
            QVERIFY(move(1, 4, QStringLiteral("成品"), 2, 5));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "ZMNumber").toDouble(), book);
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "OnWayNumber").toDouble(), onWay);
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "SRNumber").toDouble(), shown);
        QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "PDMXFlag").toInt(), typed);
        // another workstation's grid read before the query
        const CountStep stale =
            StockCounts::saveLines(db(), pdid, {{{key, pdid}, QStringLiteral("SRNumber"), found, readBefore}});
        QCOMPARE(stale.status, CountStep::Refused);
        QCOMPARE(stale.message, RecordChangedText);
        if (!again.isEmpty()) {
            QVERIFY(edit(form->DBGrid1, "B'1", "成品", "SRNumber", again));
            QVERIFY(FormDriver::click(form.get(), "BtnSave"));
            QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
            QCOMPARE(cell(form->DBGrid1, "B'1", "成品", "SRNumber").toDouble(), again.toDouble());
        }
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnPost"));
        QCOMPARE(messages.last().text, QStringLiteral("盘盈盘亏成功！"));
        QCOMPARE(postedBy(pdid), posted);
        for (int sale : sales)
            if (value(QStringLiteral("select InOutFlags & 4 from StoreGoodsInOut where InOutRecnum = ?"), {sale}).toInt()
                == 0)
                QVERIFY(approve(sale));
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set GoodsFlag = 0 where GoodsCode = 4")));
        QCOMPARE(stock(1, 4), left);
    }

    // A count left open by a version that did not know the goods on their
    // way posts as one made now: a typed line's book loses the piece on the
    // car (shown beside it), a line left as counted follows the store.  Once
    // the sale is approved the balance is the pieces in the store.
    void olderOpenCountPostsAsMadeNow()
    {
        OlderDatabase old(session->database().name() + "_count",
                          QStringLiteral("warehouse/0023_count_knows_goods_on_their_way.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        for (const char* sql :
             {"insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)",
              "insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) overriding system value "
              "values (1, 'S1', '铜像'), (2, 'S2', '石雕')",
              "with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, CheckDate) "
              "values ('RK1', 0, 4, 1, localtimestamp) returning InOutRecnum) "
              "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
              "select InOutRecnum, g, '成品', 3, 5 from d, (values (1), (2)) v (g)",
              // one piece of each goods on a car
              "with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, YewuFlag, "
              "SongHuoPdDate) values ('XS1', 16, 3, 1, 0, localtimestamp) returning InOutRecnum) "
              "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
              "select InOutRecnum, g, '成品', 1, 100 from d, (values (1), (2)) v (g)",
              // the count: goods 1 found 2 on the shelf, goods 2 left as counted
              "with p as (insert into StorePD (PDType, StoreID, PDDate, CZY, PDFlags) "
              "values ('盘点', 1, current_date, 'ADMIN', 0) returning PDID) "
              "insert into StorePDDetail (PDID, GoodsCode, GoodsState, ZMNumber, SRNumber, AvePrice, OldAvePrice) "
              "select PDID, g, '成品', 3, f, 5, 5 from p, (values (1, 2), (2, null)) v (g, f)"})
            QVERIFY2(old.exec(QString::fromUtf8(sql), &error), qPrintable(error));
        QVERIFY2(old.upgrade(&error), qPrintable(error));
        QCOMPARE(old.text(QStringLiteral("select string_agg(concat_ws(':', GoodsCode, ZMNumber::float8, "
                                         "OnWayNumber::float8, SRNumber::float8, PDMXFlag), ',' order by GoodsCode) "
                                         "from StorePDDetail")),
                 QStringLiteral("1:2:1:2:1,2:2:1:2:0"));
        QCOMPARE(old.text(QStringLiteral("select storepd_post(PDID, 'ADMIN') from StorePD")), QStringLiteral("0"));
        QVERIFY(old.exec(QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 4, "
                                        "CheckDate = localtimestamp where InOutNo = 'XS1'")));
        QCOMPARE(old.text(QStringLiteral("select string_agg(fn_StoreNumber_DQ(1, g, '成品')::float8::text, ',' "
                                         "order by g) from (values (1), (2)) v (g)")),
                 QStringLiteral("2,2"));
    }

    // A count left open by a version before the goods on their way posts as
    // that version would have: its typed lines against the balance at the
    // upgrade less what is on its way.  The store moved after the count (a
    // car's sale approved, a receipt, a sale handed over and approved), then
    // the shelf was typed: nothing is booked and the balance is the shelf.
    void olderCountTypedAfterMovementsPostsAsTyped()
    {
        OlderDatabase old(session->database().name() + "_moved",
                          QStringLiteral("warehouse/0023_count_knows_goods_on_their_way.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        for (const QString& sql :
             {QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)"),
              QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) overriding system value "
                             "values (1, 'S1', '铜像'), (2, 'S2', '石雕'), (3, 'S3', '木雕')"),
              olderDocument(QStringLiteral("RK1"), 0, 4, QStringLiteral("(1, 10), (2, 5), (3, 4)"), 5),
              // two pieces of goods 1 on a car, one of goods 3 sold over the counter
              olderDocument(QStringLiteral("XS1"), 16, 3, QStringLiteral("(1, 2)"), 100, true),
              olderDocument(QStringLiteral("XS2"), 16, 3, QStringLiteral("(3, 1)"), 100),
              QStringLiteral("with p as (insert into StorePD (PDType, StoreID, PDDate, CZY, PDFlags) "
                             "values ('盘点', 1, current_date, 'ADMIN', 0) returning PDID) "
                             "insert into StorePDDetail (PDID, GoodsCode, GoodsState, ZMNumber, SRNumber, AvePrice, "
                             "OldAvePrice) select PDID, g, '成品', n, null, 5, 5 from p, (values (1, 10), (2, 5), (3, 4)) "
                             "v (g, n)"),
              QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 4, CheckDate = localtimestamp "
                             "where InOutNo in ('XS1', 'XS2')"),
              olderDocument(QStringLiteral("RK2"), 0, 4, QStringLiteral("(2, 3)"), 5),
              // the shelf typed
              QStringLiteral("update StorePDDetail d set SRNumber = v.n from (values (1, 8), (2, 8), (3, 3)) v (g, n) "
                             "where d.GoodsCode = v.g")})
            QVERIFY2(old.exec(sql, &error), qPrintable(error));
        QVERIFY2(old.upgrade(&error), qPrintable(error));
        QCOMPARE(old.text(QStringLiteral("select storepd_post(PDID, 'ADMIN') from StorePD")), QStringLiteral("0"));
        QCOMPARE(old.text(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 3")),
                 QStringLiteral("0"));
        QCOMPARE(olderStock(old, 3), QStringLiteral("8,8,3"));
    }

    // A count made under the goods on their way keeps the difference it was
    // typed with when a later upgrade comes from a session whose clock reads
    // earlier than the one that brought them (a zone behind), goods received
    // between the count and the upgrade or not: which steps came with an
    // upgrade is told by its transaction.
    void countKeepsItsDifferenceAcrossZones_data()
    {
        QTest::addColumn<int>("received");  // pieces of goods 1 received after the count
        QTest::addColumn<QString>("after"); // the balances once the sale is approved
        QTest::newRow("nothing moves") << 0 << "7,5";
        QTest::newRow("goods received") << 3 << "10,5";
    }
    void countKeepsItsDifferenceAcrossZones()
    {
        QFETCH(int, received);
        OlderDatabase old(session->database().name() + "_zones",
                          QStringLiteral("warehouse/0023_count_knows_goods_on_their_way.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        QVERIFY2(old.exec(QStringLiteral("set time zone 'Etc/GMT-14'"), &error), qPrintable(error));
        QVERIFY2(old.upgradeBefore(QStringLiteral("warehouse/0025_count_lines_as_queried.sql"), &error),
                 qPrintable(error));
        QStringList steps{
            QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)"),
            QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) overriding system value "
                           "values (1, 'S1', '铜像'), (2, 'S2', '石雕')"),
            olderDocument(QStringLiteral("RK1"), 0, 4, QStringLiteral("(1, 10), (2, 5)"), 5),
            olderDocument(QStringLiteral("XS1"), 16, 3, QStringLiteral("(1, 2), (2, 1)"), 100, true),
            QStringLiteral("select P_StoreNumber_Pandian('ADMIN', 1, current_date)"),
            // the shelf: one of goods 1 missing, one of goods 2 found
            QStringLiteral("update StorePDDetail d set SRNumber = v.n from (values (1, 7), (2, 5)) v (g, n) "
                           "where d.GoodsCode = v.g")};
        if (received > 0)
            steps << olderDocument(QStringLiteral("RK2"), 0, 4, QStringLiteral("(1, %1)").arg(received), 5);
        for (const QString& sql : std::as_const(steps))
            QVERIFY2(old.exec(sql, &error), qPrintable(error));
        QVERIFY2(old.exec(QStringLiteral("set time zone 'Etc/GMT+12'"), &error), qPrintable(error));
        QVERIFY2(old.upgrade(&error), qPrintable(error));
        QCOMPARE(old.text(QStringLiteral("select storepd_post(PDID, 'ADMIN') from StorePD")), QStringLiteral("0"));
        QCOMPARE(old.text(QStringLiteral("select string_agg(concat_ws(':', b.GoodsCode, "
                                         "(case when a.InOutFlags & 1 = 1 then -b.Amount else b.Amount end)::float8), "
                                         "',' order by b.GoodsCode) from StoreGoodsInOut a join StoreGoodsInOutDetail b "
                                         "on b.InOutRecnum = a.InOutRecnum where a.InOutType = 3")),
                 QStringLiteral("1:-1,2:1"));
        QVERIFY(old.exec(QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 4, "
                                        "CheckDate = localtimestamp where InOutNo = 'XS1'")));
        QTEST(olderStock(old, 2), "after");
    }

    // Only a store's latest count posts: two counts that found the same
    // missing piece book it once.  The older is refused naming the later
    // count's date, writes nothing and stays 只盘点, whichever is posted first.
    void onlyLatestCountPosts_data()
    {
        QTest::addColumn<bool>("olderFirst");
        QTest::newRow("older posted first") << true;
        QTest::newRow("later posted first") << false;
    }
    void onlyLatestCountPosts()
    {
        QFETCH(bool, olderFirst);
        QVERIFY(move(1, 4, QStringLiteral("成品"), 3, 5));
        const CountStep older = StockCounts::create(db(), QStringLiteral("ADMIN"), 1, day(0));
        const CountStep later = StockCounts::create(db(), QStringLiteral("ADMIN"), 1, day(1));
        QVERIFY(older.done() && later.done());
        QVERIFY(exec(QStringLiteral("update StorePDDetail set SRNumber = 2 where GoodsCode = 4 and PDID in (?, ?)"),
                     {older.pdid, later.pdid}));
        const QString refusal = QStringLiteral("该库房有更晚的盘点（%1），本次盘点不能盘盈盘亏！")
                                    .arg(day(1).toString(QStringLiteral("yyyy-MM-dd")));
        if (!olderFirst)
            QVERIFY(StockCounts::post(db(), later.pdid, {}, QStringLiteral("ADMIN")).done());
        const QString before = balances();
        const CountStep out = StockCounts::post(db(), older.pdid, {}, QStringLiteral("ADMIN"));
        QCOMPARE(out.status, CountStep::Refused);
        QCOMPARE(out.message, refusal);
        QCOMPARE(balances(), before);
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = ?"),
                       {QStringLiteral("PD-%1").arg(older.pdid)})
                     .toInt(),
                 0);
        if (olderFirst)
            QVERIFY(StockCounts::post(db(), later.pdid, {}, QStringLiteral("ADMIN")).done());
        QCOMPARE(stock(1, 4), 2.0);
        QCOMPARE(value(QStringLiteral("select string_agg(PDFlags::text, ',' order by PDDate) from StorePD "
                                      "where PDType = '盘点' and StoreID = 1"))
                     .toString(),
                 QStringLiteral("0,1"));
    }

    // A posting never takes goods that may not go below zero there: a sale
    // of the shelf's pieces approved after the count already took what the
    // count found missing.  A line that posts nothing, or goods allowed to
    // go below zero, post.
    void postingKeepsStockAboveZero_data()
    {
        QTest::addColumn<int>("goodsFlag");
        QTest::addColumn<QString>("found");  // blank: left as counted
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("left");
        QTest::newRow("short, refused") << 0 << "0" << true << 0.0;
        QTest::newRow("line posts nothing") << 0 << "" << false << 0.0;
        QTest::newRow("goods may go below zero") << 2 << "0" << false << -2.0;
    }
    void postingKeepsStockAboveZero()
    {
        QFETCH(int, goodsFlag);
        QFETCH(QString, found);
        QFETCH(bool, refused);
        QFETCH(double, left);
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set GoodsFlag = ? where GoodsCode = 4"), {goodsFlag}));
        QVERIFY(move(1, 4, QStringLiteral("成品"), 2, 5));
        const int first = openSale(QStringLiteral("XS1"), Road::Shelf);
        const int second = openSale(QStringLiteral("XS2"), Road::Shelf);
        QVERIFY(first > 0 && second > 0);
        const CountStep made = StockCounts::create(db(), QStringLiteral("ADMIN"), 1, day(0));
        QVERIFY(made.done());
        if (!found.isEmpty())
            QVERIFY(exec(QStringLiteral("update StorePDDetail set SRNumber = ? where GoodsCode = 4 and PDID = ?"),
                         {found, made.pdid}));
        QVERIFY(approve(first) && approve(second));
        const QString before = balances();
        const CountStep out = StockCounts::post(db(), made.pdid, {}, QStringLiteral("ADMIN"));
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set GoodsFlag = 0 where GoodsCode = 4")));
        if (refused) {
            QCOMPARE(out.status, CountStep::Refused);
            QCOMPARE(out.message, QStringLiteral("商品编号/名称:B'1/雕像丁库存不足，请重新查询后再盘点！"));
            QCOMPARE(balances(), before);
            QCOMPARE(value(QStringLiteral("select PDFlags from StorePD where PDID = ?"), {made.pdid}).toInt(), 0);
            // queried again, the line shows the store as it stands, and typed
            // again it posts right
            QVERIFY(StockCounts::refresh(db(), made.pdid).done());
            const QString line = QStringLiteral("select %1 from StorePDDetail where GoodsCode = 4 and PDID = ?");
            QCOMPARE(value(line.arg(QStringLiteral("concat_ws(':', ZMNumber::float8, SRNumber::float8, PDMXFlag)")),
                           {made.pdid})
                         .toString(),
                     QStringLiteral("0:0:0"));
            const QList<CellChange> typed{{{value(line.arg(QStringLiteral("PDRecNum")), {made.pdid}), made.pdid},
                                           QStringLiteral("SRNumber"),
                                           found,
                                           value(line.arg(QStringLiteral("xmin::text")), {made.pdid}).toString()}};
            const CountStep again = StockCounts::post(db(), made.pdid, typed, QStringLiteral("ADMIN"));
            QVERIFY2(again.done(), qPrintable(again.message + again.error.text()));
            QCOMPARE(postedBy(made.pdid), 0.0);
        } else {
            QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        }
        QCOMPARE(stock(1, 4), left);
    }

    // Nor does a posting leave goods that may not go below zero with fewer
    // pieces than are on their way out: a loss that would is refused with
    // the goods named, nothing written; the query after it shows the line
    // as the store stands, and typed again it posts.  A gain or a line that
    // posts nothing never refuses, whatever is on its way.
    void postingKeepsWhatIsOnItsWay_data()
    {
        QTest::addColumn<QString>("found");  // 实际数量 typed before the car left; blank: left as counted
        QTest::addColumn<int>("carried");    // pieces the car then takes
        QTest::addColumn<QString>("again");  // refused: 实际数量 typed after the query
        QTest::addColumn<double>("posted");  // what the posting books (gain +, loss −)
        QTest::addColumn<double>("left");    // the balance after it
        QTest::newRow("two missing, two on the car: refused") << "1" << 2 << "0" << -1.0 << 2.0;
        QTest::newRow("one missing, two on the car") << "2" << 2 << "" << -1.0 << 2.0;
        QTest::newRow("one found, more on the car than the balance") << "4" << 5 << "" << 1.0 << 4.0;
        QTest::newRow("as counted, more on the car than the balance") << "" << 5 << "" << 0.0 << 3.0;
    }
    void postingKeepsWhatIsOnItsWay()
    {
        QFETCH(QString, found);
        QFETCH(int, carried);
        QFETCH(QString, again);
        QFETCH(double, posted);
        QFETCH(double, left);
        QVERIFY(move(1, 4, QStringLiteral("成品"), 3, 5));
        const int sale = openSale(QStringLiteral("XS1"), Road::Shelf, carried);
        QVERIFY(sale > 0);
        const CountStep made = StockCounts::create(db(), QStringLiteral("ADMIN"), 1, day(0));
        QVERIFY(made.done());
        const QString line = QStringLiteral("select %1 from StorePDDetail where GoodsCode = 4 and PDID = ?");
        if (!found.isEmpty())
            QVERIFY(exec(QStringLiteral("update StorePDDetail set SRNumber = ? where GoodsCode = 4 and PDID = ?"),
                         {found, made.pdid}));
        QVERIFY(dispatchByCar(sale));
        if (!again.isEmpty()) {
            const QString before = balances();
            const CountStep out = StockCounts::post(db(), made.pdid, {}, QStringLiteral("ADMIN"));
            QCOMPARE(out.status, CountStep::Refused);
            QCOMPARE(out.message, QStringLiteral("商品编号/名称:B'1/雕像丁库存不足，请重新查询后再盘点！"));
            QCOMPARE(balances(), before);
            QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 3")).toInt(), 0);
            QCOMPARE(value(QStringLiteral("select PDFlags from StorePD where PDID = ?"), {made.pdid}).toInt(), 0);
            QVERIFY(StockCounts::refresh(db(), made.pdid).done());
            QCOMPARE(value(line.arg(QStringLiteral("concat_ws(':', ZMNumber::float8, OnWayNumber::float8, "
                                                   "SRNumber::float8, PDMXFlag)")),
                           {made.pdid})
                         .toString(),
                     QStringLiteral("1:%1:1:0").arg(carried));
            QVERIFY(exec(QStringLiteral("update StorePDDetail set SRNumber = ? where GoodsCode = 4 and PDID = ?"),
                         {again, made.pdid}));
        }
        const CountStep out = StockCounts::post(db(), made.pdid, {}, QStringLiteral("ADMIN"));
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        QCOMPARE(postedBy(made.pdid), posted);
        QCOMPARE(stock(1, 4), left);
    }

    // A failure half way through the posting leaves stock and count as they were.
    void postFailureChangesNothing()
    {
        const CountStep made = StockCounts::create(db(), QStringLiteral("ADMIN"), 1, day(0));
        QVERIFY(made.done());
        QVERIFY(exec(QStringLiteral("update StorePDDetail set SRNumber = 0 where PDID = ?"), {made.pdid}));
        const QString before = balances();
        QVERIFY(exec(QStringLiteral("create function test_fail_count() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'forced failure'; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger test_fail_count before update of PDFlags on StorePD "
                                    "for each row execute function test_fail_count()")));
        const CountStep posted = StockCounts::post(db(), made.pdid, {}, QStringLiteral("ADMIN"));
        QVERIFY(exec(QStringLiteral("drop trigger test_fail_count on StorePD")));
        QVERIFY(exec(QStringLiteral("drop function test_fail_count()")));
        QCOMPARE(posted.status, CountStep::Failed);
        QVERIFY(posted.error.text().contains(QStringLiteral("forced failure")));
        QCOMPARE(balances(), before);
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 3")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("select PDFlags from StorePD where PDID = ?"), {made.pdid}).toInt(), 0);
        // and it posts once the failure is gone
        QVERIFY(StockCounts::post(db(), made.pdid, {}, QStringLiteral("ADMIN")).done());
        QCOMPARE(stock(1, 1), 0.0);
    }

    // Newest first, the state texts, a store filter, a disabled store unnamed.
    void countHistory()
    {
        const CountStep first = StockCounts::create(db(), QStringLiteral("ADMIN"), 1, day(-2));
        const CountStep second = StockCounts::create(db(), QStringLiteral("ADMIN"), 2, day(-1));
        QVERIFY(first.done() && second.done());
        QVERIFY(StockCounts::post(db(), first.pdid, {}, QStringLiteral("ADMIN")).done());
        QVERIFY(exec(QStringLiteral("insert into StorePD (PDType, StoreID, PDDate, CZY) values ('盘点', 3, ?, 'ADMIN')"),
                     {day(0)}));
        auto list = openForm<TFrmPandianlist>();
        QVERIFY(FormDriver::click(list.get(), "BtnQuery"));
        const GridModel* m = list->DBGrid1->gridModel();
        QCOMPARE(m->recordCount(), 3);
        auto row = [m](int r) {
            return m->value(r, m->fieldIndex(QStringLiteral("StoreName"))).toString() + QLatin1Char('|')
                   + m->value(r, m->fieldIndex(QStringLiteral("CZYName"))).toString() + QLatin1Char('|')
                   + m->value(r, m->fieldIndex(QStringLiteral("PDFlagsName"))).toString();
        };
        QCOMPARE(row(0), QStringLiteral("|管理员|只盘点"));
        QCOMPARE(row(1), QStringLiteral("二号库|管理员|只盘点"));
        QCOMPARE(row(2), QStringLiteral("一号库|管理员|已盘盈盘亏"));
        chooseStore(list->CMBStore, 1);
        QVERIFY(FormDriver::click(list.get(), "BtnQuery"));
        QCOMPARE(m->recordCount(), 1);

        // a store typed over the pick, 查询 pressed without leaving the box:
        // the store it names; a name no store bears is refused, nothing read,
        // and the counts of the store before go with it
        MessageRecorder messages;
        list->CMBStore->setEditText(QString());
        list->CMBStore->setFocus();
        FormDriver::commitTyped(list->CMBStore, QStringLiteral("二号库"));
        QVERIFY(FormDriver::click(list.get(), "BtnQuery"));
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(m->recordCount(), 1);
        QCOMPARE(row(0), QStringLiteral("二号库|管理员|只盘点"));
        list->CMBStore->setEditText(QString());
        FormDriver::commitTyped(list->CMBStore, QStringLiteral("九号库"));
        QVERIFY(FormDriver::click(list.get(), "BtnQuery"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有叫此名字的库房，请从列表中选择!")});
        QCOMPARE(list->CMBStore->currentText(), QString());
        QCOMPARE(m->recordCount(), 0);
    }

    // The opening record: made on first call with every enabled goods item in
    // three states; the narrowing compares whole values.
    void openingQueryAndFilters_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("whole number") << "A1" << "" << QStringList{"A1/样品", "A1/成品", "A1/半成品"};
        QTest::newRow("letter case") << "a1" << "成品" << QStringList{"A1/成品"};
        QTest::newRow("apostrophe") << "B'1" << "样品" << QStringList{"B'1/样品"};
        QTest::newRow("state alone") << "" << "样品" << QStringList{"A1/样品", "A10/样品", "B'1/样品", "XA1/样品"};
        QTest::newRow("nothing") << "A" << "" << QStringList{};
    }

    void openingQueryAndFilters()
    {
        QFETCH(QString, code);
        QFETCH(QString, state);
        QFETCH(QStringList, rows);
        MessageRecorder messages;
        auto form = openForm<TFrmStoreInit>();
        QCOMPARE(form->CMBStore->count(), 2);
        chooseStore(form->CMBStore, 2);
        FormDriver::setText(form.get(), "SelfCode", code);
        form->GoodsState->setCurrentText(state);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(shownRows(form->DBGrid1), rows);
        QCOMPARE(form->Toolbar->BtnExport->isEnabled(), !rows.isEmpty());
        QCOMPARE(value(QStringLiteral("select count(*) from StorePDDetail d join StorePD p on p.PDID = d.PDID "
                                      "where p.PDType = '期初' and p.StoreID = 2"))
                     .toInt(),
                 12);
    }

    // No store: the message and the grid as it was; edits then another store:
    // the question, and No drops them; saved figures show at once in the
    // stock, and saving other figures leaves the stock at those.
    void openingSave()
    {
        MessageRecorder messages;
        auto form = openForm<TFrmStoreInit>();
        chooseStore(form->CMBStore, 2);
        form->GoodsState->setCurrentText(QStringLiteral("成品"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(form->DBGrid1->recordCount(), 4);
        form->CMBStore->setCurrentIndex(-1);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择库房！"));
        QCOMPARE(form->DBGrid1->recordCount(), 4);

        // opening stock of store 2 holds 7 of A1 from a receipt: the opening adds to it
        QVERIFY(edit(form->DBGrid1, "A10", "成品", "SRNumber", "20"));
        QVERIFY(edit(form->DBGrid1, "A10", "成品", "AvePrice", "2.5"));
        chooseStore(form->CMBStore, 1);
        messages.answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(messages.last().text, QStringLiteral("期初数据是否保存？"));
        QCOMPARE(stock(2, 2), 0.0);
        QCOMPARE(value(QStringLiteral("select count(*) from StorePDDetail where SRNumber <> 0")).toInt(), 0);

        chooseStore(form->CMBStore, 2);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(edit(form->DBGrid1, "A10", "成品", "SRNumber", "20"));
        QVERIFY(edit(form->DBGrid1, "A10", "成品", "AvePrice", "2.5"));
        QVERIFY(edit(form->DBGrid1, "A1", "成品", "SRNumber", "3"));
        QVERIFY(edit(form->DBGrid1, "A1", "成品", "AvePrice", "6"));
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        QCOMPARE(stock(2, 2), 20.0);
        QCOMPARE(stock(2, 1), 10.0);
        QCOMPARE(value(QStringLiteral("select fn_StoreNumber_CB(2, 2, '成品', 1)")).toDouble(), 2.5);

        QVERIFY(edit(form->DBGrid1, "A10", "成品", "SRNumber", "8"));
        QVERIFY(edit(form->DBGrid1, "A10", "成品", "AvePrice", "4"));
        QVERIFY(edit(form->DBGrid1, "A1", "成品", "SRNumber", "0"));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(stock(2, 2), 8.0);
        QCOMPARE(stock(2, 1), 7.0);
        QCOMPARE(value(QStringLiteral("select fn_StoreNumber_CB(2, 2, '成品', 1)")).toDouble(), 4.0);
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 3")).toInt(), 1);
        const QString kept = balances();
        QVERIFY(exec(QStringLiteral("select rebuild_storegoodsshu()")));
        QCOMPARE(balances(), kept);
        // an opening record is never a count
        QCOMPARE(StockCounts::find(db(), 2, QDate::currentDate()).pdid, 0);
    }

    // A failed save or query is one box with the database's message.
    void openingFailuresShowOnce()
    {
        MessageRecorder messages;
        auto form = openForm<TFrmStoreInit>();
        chooseStore(form->CMBStore, 2);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(edit(form->DBGrid1, "A10", "成品", "SRNumber", "5"));
        QVERIFY(exec(QStringLiteral("create function refuse_opening() returns trigger language plpgsql as "
                                    "$$ begin raise exception 'opening refused by the server'; end $$")));
        QVERIFY(exec(QStringLiteral("create trigger refuse_opening before update on StorePDDetail "
                                    "for each row execute function refuse_opening()")));
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QVERIFY(exec(QStringLiteral("drop trigger refuse_opening on StorePDDetail")));
        QVERIFY(exec(QStringLiteral("drop function refuse_opening()")));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.last().text.contains(QStringLiteral("opening refused by the server")));

        QVERIFY(exec(QStringLiteral("alter function P_StoreInit(varchar, integer) rename to P_StoreInitAway")));
        messages.clear();
        messages.answerNext(IDNO);  // the edits kept by the failed save
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(exec(QStringLiteral("alter function P_StoreInitAway(varchar, integer) rename to P_StoreInit")));
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.texts().first(), QStringLiteral("期初数据是否保存？"));
        QVERIFY(messages.last().text != QStringLiteral("数据库操作错误"));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        // the connection still works
        messages.answerNext(IDNO);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(form->DBGrid1->recordCount() > 0);
    }

    // A save whose goods item or store was deleted since the form read the
    // opening (the empty lines went with them) says so and writes nothing,
    // the other line typed too; a query of a store deleted since it was
    // chosen says so as well.
    // The store box of the count and the opening, filled item by item,
    // names its kind when a typed name is none of its stores; nothing read.
    void typedUnknownStoreNamesItsKind()
    {
        const QString words = QStringLiteral("没有叫此名字的库房，请从列表中选择!");
        {
            MessageRecorder messages;
            auto form = openForm<TFrmStoreInit>();
            form->CMBStore->setFocus();
            FormDriver::commitTyped(form->CMBStore, QStringLiteral("九号库"));
            QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
            QCOMPARE(messages.texts(), QStringList{words});
            QCOMPARE(form->CMBStore->currentText(), QString());
            QCOMPARE(form->DBGrid1->recordCount(), 0);
        }
        MessageRecorder messages;
        auto form = openForm<TFrmStorePandian>();
        form->CMBStore->setFocus();
        FormDriver::commitTyped(form->CMBStore, QStringLiteral("九号库"));
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QCOMPARE(messages.texts(), QStringList{words});
    }

    void openingMeetsDeletedGoodsOrStore_data()
    {
        QTest::addColumn<bool>("storeGoes");
        QTest::newRow("goods item deleted") << false;
        QTest::newRow("store deleted") << true;
    }
    void openingMeetsDeletedGoodsOrStore()
    {
        QFETCH(bool, storeGoes);
        const auto away = qScopeGuard([this] {
            exec(QStringLiteral("delete from StorePD where StoreID = 4"));
            exec(QStringLiteral("delete from YansecimaKf where StoreID = 4"));
            exec(QStringLiteral("delete from StorePDDetail where GoodsCode = 6"));
            exec(QStringLiteral("delete from GoodsInfoList where GoodsCode = 6"));
        });
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (4, '四号库', 0)")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) values (6, 'NEW', '新雕像')")));
        MessageRecorder messages;
        auto form = openForm<TFrmStoreInit>();
        chooseStore(form->CMBStore, 4);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(edit(form->DBGrid1, "NEW", "成品", "SRNumber", "5"));
        QVERIFY(edit(form->DBGrid1, "A1", "成品", "SRNumber", "3"));
        if (storeGoes)
            QCOMPARE(Stores::remove(db(), 4), Stores::DeleteOutcome::Deleted);
        else
            QCOMPARE(Goods::remove(db(), {6}), Goods::RemoveOutcome::Deleted);

        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{storeGoes ? QStringLiteral("该库房已被删除，不能保存期初！")
                                                         : QStringLiteral("商品“新雕像”已被删除，不能保存！"
                                                                          "请重新查询后再修改。")});
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 3")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("select count(*) from StorePDDetail where SRNumber <> 0")).toInt(), 0);
        if (storeGoes) {
            messages.clear();
            messages.answerNext(IDNO);  // the edits kept by the refused save
            QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
            QCOMPARE(messages.last().text, QStringLiteral("该库房已被删除，请重新选择库房！"));
            QCOMPARE(value(QStringLiteral("select count(*) from StorePD where StoreID = 4")).toInt(), 0);
        }
    }

    // Re-saving the opening after an approved issue of A10 in store 2: a
    // figure that takes the stock below zero is refused and changes nothing,
    // the edits staying in the grid; an allowed one replaces the opening at
    // its place in the order of approvals, so the average runs from the new
    // price through the later movements, as the rebuild finds it.
    void openingResaveAfterIssue_data()
    {
        QTest::addColumn<double>("issued");
        QTest::addColumn<bool>("laterReceipt");  // 4 at 11 after the issue
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("stockAfter");
        QTest::addColumn<double>("averageAfter");
        QTest::newRow("below zero") << 8.0 << false << "2" << "5" << true << 2.0 << 5.0;
        QTest::newRow("to zero") << 8.0 << false << "8" << "6" << false << 0.0 << 6.0;
        QTest::newRow("raised at a new price") << 8.0 << false << "12" << "6" << false << 4.0 << 6.0;
        QTest::newRow("averaged with a later receipt") << 8.0 << true << "12" << "6" << false << 8.0 << 8.5;
        QTest::newRow("lowered below a later receipt") << 8.0 << true << "3" << "6" << true << 6.0 << 9.0;
        QTest::newRow("raising a negative stock") << 12.0 << false << "11" << "5" << false << -1.0 << 5.0;
    }

    void openingResaveAfterIssue()
    {
        QFETCH(double, issued);
        QFETCH(bool, laterReceipt);
        QFETCH(QString, amount);
        QFETCH(QString, price);
        QFETCH(bool, refused);
        QFETCH(double, stockAfter);
        QFETCH(double, averageAfter);
        const QString fin = QStringLiteral("成品");
        MessageRecorder messages;
        auto form = openForm<TFrmStoreInit>();
        chooseStore(form->CMBStore, 2);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        QVERIFY(edit(form->DBGrid1, "A10", fin, "SRNumber", "10"));
        QVERIFY(edit(form->DBGrid1, "A10", fin, "AvePrice", "5"));
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        QVERIFY(move(2, 2, fin, issued, 9, true, QStringLiteral("CK-1")));
        if (laterReceipt)
            QVERIFY(move(2, 2, fin, 4, 11));
        const QString before = balances();

        QVERIFY(edit(form->DBGrid1, "A10", fin, "SRNumber", amount));
        QVERIFY(edit(form->DBGrid1, "A10", fin, "AvePrice", price));
        messages.clear();
        QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        const auto average = [this] {
            return value(QStringLiteral("select AvePrice from StoreGoodsShu where StoreID = 2 and GoodsCode = 2 "
                                        "and GoodsState = '成品'"))
                .toDouble();
        };
        if (refused) {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("商品编号/名称:A10/雕像乙库存不足，不能修改期初！"
                                                                  "单据CK-1处库存将为负。")});
            QCOMPARE(balances(), before);
            QCOMPARE(value(QStringLiteral("select SRNumber from StorePDDetail d join StorePD p on p.PDID = d.PDID "
                                          "where p.PDType = '期初' and p.StoreID = 2 and d.GoodsCode = 2 "
                                          "and d.GoodsState = '成品'"))
                         .toDouble(),
                     10.0);
            QVERIFY(form->DBGrid1->editableModel()->hasChanges());
        } else {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        }
        QCOMPARE(stock(2, 2), stockAfter);
        QCOMPARE(average(), averageAfter);
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 3")).toInt(), 1);
        const QString kept = balances();
        QVERIFY(exec(QStringLiteral("select rebuild_storegoodsshu()")));
        QCOMPARE(balances(), kept);
    }

    // Lowering the opening after later documents: the figure replaces the
    // old one at its place in the history, so an issue that the old figure
    // covered would go out of nothing although the stock of now stays above
    // zero.  Opening 10 @ 5, an issue of 8, the opening re-saved as 9 @ 7, a
    // receipt of 10 @ 6, then the opening set once more.
    void openingLoweredBelowHistory_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");  // empty: saved
        QTest::addColumn<double>("stockAfter");
        QTest::addColumn<double>("averageAfter");
        QTest::newRow("the issue out of nothing")
            << "0" << QStringLiteral("商品编号/名称:A10/雕像乙库存不足，不能修改期初！单据XS-8处库存将为负。") << 11.0
            << 6.0909;
        QTest::newRow("the issue one short")
            << "7" << QStringLiteral("商品编号/名称:A10/雕像乙库存不足，不能修改期初！单据XS-8处库存将为负。") << 11.0
            << 6.0909;
        QTest::newRow("the issue takes all") << "8" << QString() << 10.0 << 6.0;
        QTest::newRow("raised") << "12" << QString() << 14.0 << 6.2857;
    }

    void openingLoweredBelowHistory()
    {
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        QFETCH(double, stockAfter);
        QFETCH(double, averageAfter);
        const QString fin = QStringLiteral("成品");
        MessageRecorder messages;
        auto form = openForm<TFrmStoreInit>();
        chooseStore(form->CMBStore, 2);
        QVERIFY(FormDriver::click(form.get(), "BtnQuery"));
        const auto saveOpening = [&](const QString& number, const QString& price) {
            QVERIFY(edit(form->DBGrid1, "A10", fin, "SRNumber", number));
            if (!price.isEmpty())
                QVERIFY(edit(form->DBGrid1, "A10", fin, "AvePrice", price));
            messages.clear();
            QVERIFY(FormDriver::click(form.get(), "BtnSave"));
        };
        const auto rebuiltAsKept = [&] {
            const QString kept = balances();
            QVERIFY(exec(QStringLiteral("select rebuild_storegoodsshu()")));
            QCOMPARE(balances(), kept);
        };
        const auto average = [this] {
            return value(QStringLiteral("select round(AvePrice, 4) from StoreGoodsShu where StoreID = 2 "
                                        "and GoodsCode = 2 and GoodsState = '成品'"))
                .toDouble();
        };

        saveOpening(QStringLiteral("10"), QStringLiteral("5"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        QVERIFY(move(2, 2, fin, 8, 9, true, QStringLiteral("XS-8")));
        saveOpening(QStringLiteral("9"), QStringLiteral("7"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        QCOMPARE(stock(2, 2), 1.0);
        QVERIFY(move(2, 2, fin, 10, 6, false, QStringLiteral("RK-10")));
        QCOMPARE(stock(2, 2), 11.0);
        rebuiltAsKept();
        const QString before = balances();

        saveOpening(amount, {});
        if (!refusal.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList{refusal});
            QCOMPARE(balances(), before);
            QCOMPARE(value(QStringLiteral("select SRNumber from StorePDDetail d join StorePD p on p.PDID = d.PDID "
                                          "where p.PDType = '期初' and p.StoreID = 2 and d.GoodsCode = 2 "
                                          "and d.GoodsState = '成品'"))
                         .toDouble(),
                     9.0);
        } else {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        }
        QCOMPARE(stock(2, 2), stockAfter);
        QCOMPARE(average(), averageAfter);
        rebuiltAsKept();
    }

    void menuItemsOpenTheForms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        QTest::newRow("count") << "库房管理/库房盘点" << "库房盘点";
        QTest::newRow("opening") << "库房管理/库房设置/库房期初" << "库房期初";
        QTest::newRow("statistics") << "决策报表/商品统计" << "商品统计";
    }

    void menuItemsOpenTheForms()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        RegisterWarehouseTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* a = MainMenuAction(main.get(), path);
        QVERIFY(a && a->isEnabled());
        a->trigger();
        bool found = false;
        for (ModuleForm* f : main->findChildren<ModuleForm*>())
            found = found || f->caption() == caption;
        QVERIFY(found);
        QCOMPARE(value(QStringLiteral("select count(*) from z_sys_log where c_menu = ? and c_remarks = ?"),
                       {caption, QStringLiteral("进入") + caption})
                     .toInt(),
                 1);
    }
};

VELMORA_TEST_MAIN(TestStockCount)
#include "tst_stock_count.moc"
