// A combo box keeps the item the program shows in it and the item a user
// picks from its drop-down, with the incremental search on (parameter 15)
// and the boxes wired by the main window as the running program wires them,
// on a company where every partner, store, department and person has a twin
// whose name contains its own (石材厂 and 石材厂二): the search must not move
// an item to the later one that contains it.
//
// Every record family's dialog opens a stored record and saves it untouched:
// no column of its row then names the twin of what it named.  Every window
// the menu opens, and the dialog its list's 新增 opens, is walked: a stored
// document a document form shows is saved by 修改 and 保存 with nothing
// touched, naming no twin after, and saved so once more, every table then
// as it was; each editable combo box is given an item by the program and by
// a pick from its drop-down, and must hold it.

#include "tests/app/OtherStoreWalk.h"
#include "tests/app/RecordCases.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWalker.h"
#include "widgets/DocumentEntry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

// The lists a combo box offers by name, with their id (none: the code is
// the key), code and name columns.
struct NamedList
{
    const char* table;
    const char* id;
    const char* code;
    const char* name;
};
constexpr NamedList NamedLists[] = {
    {"ClientInfo", "ClientID", "ClientCode", "ClientName"},
    {"Department", "DepartID", "DepartCode", "DepartName"},
    {"DepartPeson", "", "C_code", "C_name"},
    {"YansecimaKf", "StoreID", "TypeCode", "TypeName"},
};

// Columns a save writes afresh whatever it writes: the row version and the
// numbers of the lines it writes again.
const QStringList Stamps{QStringLiteral("rowversion"), QStringLiteral("mxrecnum")};

} // namespace

class TestStoredCombos : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    std::unique_ptr<RecordCaseBook> book;
    std::unique_ptr<TFrmMain> main;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<WindowWalker> walker;
    QStringList failures;
    QString target;
    int documentsSaved = 0;
    int boxesChecked = 0;
    // The walk meets some 840 boxes offering an item a later one's name
    // contains: far fewer, and it no longer reaches the boxes it is for
    // (windows not opened, boxes passed over), whatever else it reports.
    static constexpr int LeastBoxesChecked = 700;

    // Each row of the named lists that has no twin yet gets one: a copy
    // whose code is marked and whose name is its own with "二" after it,
    // the next in a list ordered by name.
    bool addTwins()
    {
        for (const NamedList& list : NamedLists) {
            const QString table = QString::fromLatin1(list.table);
            const QString code = QString::fromLatin1(list.code).toLower();
            const QString name = QString::fromLatin1(list.name).toLower();
            QStringList columns, copied;
            QSqlQuery q(session->dm().db());
            if (!q.exec(QStringLiteral("select column_name from information_schema.columns where table_name = "
                                       "lower('%1') and table_schema = current_schema() and is_identity = 'NO' "
                                       "and is_generated = 'NEVER' order by ordinal_position")
                            .arg(table)))
                return false;
            while (q.next()) {
                const QString column = q.value(0).toString();
                columns << column;
                copied << (column == code   ? QStringLiteral("'TW' || t.%1").arg(column)
                           : column == name ? QStringLiteral("t.%1 || '二'").arg(column)
                                            : QStringLiteral("t.%1").arg(column));
            }
            if (!session->exec(QStringLiteral("insert into %1 (%2) select %3 from %1 t where t.%4 <> '' and not exists "
                                              "(select 1 from %1 u where u.%4 = t.%4 || '二' or u.%4 || '二' = t.%4)")
                                   .arg(table, columns.join(QLatin1Char(',')), copied.join(QLatin1Char(',')), name)))
                return false;
        }
        // a department twin has a path of its own
        return session->exec(QStringLiteral(
            "update Department t set Paths = left(o.Paths, length(o.Paths) - length(o.DepartID::text) - 1) "
            "|| t.DepartID || ',' from Department o where t.DepartCode = 'TW' || o.DepartCode "
            "and o.Paths like '%,' || o.DepartID || ','"));
    }

    // Every row of every table but the logs (a save logs itself), its
    // stamps left out, by table.
    QHash<QString, QStringList> everyRow()
    {
        QHash<QString, QStringList> rows;
        QSqlQuery tables(session->dm().db());
        tables.exec(QStringLiteral("select tablename from pg_tables where schemaname = current_schema() "
                                   "and tablename not like 'z\\_%' and tablename not like '%\\_log'"));
        const QString stamps = QStringLiteral("{%1}").arg(Stamps.join(QLatin1Char(',')));
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            QSqlQuery q(session->dm().db());
            q.prepare(QStringLiteral("select (to_jsonb(t) - cast(? as text[]))::text from %1 t").arg(table));
            q.addBindValue(stamps);
            if (!q.exec())
                continue;
            QStringList texts;
            while (q.next())
                texts << q.value(0).toString();
            std::sort(texts.begin(), texts.end());
            rows.insert(table, texts);
        }
        return rows;
    }

    // The columns of a row (jsonb text) that held a partner, store,
    // department or person, by id, code or name, and hold its twin after.
    QString movedToTwins(const QString& before, const QString& after)
    {
        return session
            ->value(QStringLiteral(
                        "with twins(o, t) as (%1) select coalesce(string_agg(b.key || ': ' || (b.value #>> '{}') "
                        "|| ' -> ' || (a.value #>> '{}'), '; ' order by b.key), '') from jsonb_each(cast(? as jsonb)) b "
                        "join jsonb_each(cast(? as jsonb)) a on a.key = b.key join twins on twins.o = b.value #>> '{}' "
                        "and twins.t = a.value #>> '{}'")
                        .arg(twinPairs()),
                    {before, after})
            .toString();
    }
    // Each named list's ids, codes and names with their twins', as text.
    static QString twinPairs()
    {
        QStringList pairs;
        for (const NamedList& list : NamedLists) {
            QStringList columns{QString::fromLatin1(list.code), QString::fromLatin1(list.name)};
            if (*list.id)
                columns << QString::fromLatin1(list.id);
            for (const QString& column : std::as_const(columns))
                pairs << QStringLiteral("select o.%1::text, t.%1::text from %2 o join %2 t on t.%3 = o.%3 || '二'")
                             .arg(column, QString::fromLatin1(list.table), QString::fromLatin1(list.name));
        }
        return pairs.join(QStringLiteral(" union "));
    }

    static QStringList changedRows(const QHash<QString, QStringList>& before, const QHash<QString, QStringList>& after)
    {
        QStringList changed;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QStringList gone = it.value();
            QStringList added = after.value(it.key());
            for (const QString& row : it.value())
                if (added.removeOne(row))
                    gone.removeOne(row);
            for (const QString& row : std::as_const(gone))
                changed << it.key() + QStringLiteral(" was ") + row;
            for (const QString& row : std::as_const(added))
                changed << it.key() + QStringLiteral(" now ") + row;
        }
        return changed;
    }

    void fail(QWidget* window, const QString& what)
    {
        failures << QStringLiteral("%1 %2: %3").arg(target, window->windowTitle(), what);
    }

    // The document's row as the server holds it (jsonb text).
    QString documentRow(int key)
    {
        return session->value(QStringLiteral("select to_jsonb(t)::text from StoreGoodsInOut t where InOutRecnum = ?"),
                              {key})
            .toString();
    }

    // 修改 and 保存 with nothing touched; true when the save passed.
    bool modifyAndSave(TFrmDocumentEntry* form)
    {
        form->BtnEdit->click();
        if (!form->isEditing() || !form->BtnSave->isEnabled())
            return false;
        walker->clickLooking(form->BtnSave, {});
        if (!form->isEditing())
            return true;
        form->BtnCancel->click();
        return false;
    }

    // A document form showing a stored document: 修改 and 保存 with nothing
    // touched names no other partner, store, department or person; saved so
    // once more, every table stays as it was.
    void saveShownDocument(QWidget* window)
    {
        auto* form = qobject_cast<TFrmDocumentEntry*>(window);
        if (!form)
            return;
        // a form that opens on a new document shows the stored one by 取消
        if (form->currentKey() <= 0 && form->isEditing() && form->listCount() > 0)
            form->BtnCancel->click();
        const int key = form->currentKey();
        if (key <= 0 || !form->BtnEdit->isVisible() || !form->BtnEdit->isEnabled())
            return;
        const QString stored = documentRow(key);
        if (!modifyAndSave(form))
            return;
        ++documentsSaved;
        const QString moved = movedToTwins(stored, documentRow(key));
        if (!moved.isEmpty())
            fail(window, QStringLiteral("修改 → 保存 wrote ") + moved);
        const QHash<QString, QStringList> before = everyRow();
        if (form->currentKey() != key || !modifyAndSave(form))
            return fail(window, QStringLiteral("the document saved once cannot be saved again"));
        const QStringList changed = changedRows(before, everyRow());
        if (!changed.isEmpty())
            fail(window, QStringLiteral("修改 → 保存 changed ") + changed.join(QStringLiteral("; ")));
    }

    // Each editable combo box offering an item whose name a later item's
    // contains holds it when the program selects it and when it is picked.
    void checkCombos(QWidget* window)
    {
        for (const QPointer<QComboBox> box : window->findChildren<QComboBox*>()) {
            if (!box || !box->isEditable() || !box->isVisibleTo(window))
                continue;
            int item = -1;
            for (int i = 0; i < box->count() && item < 0; ++i)
                for (int j = i + 1; j < box->count() && item < 0; ++j)
                    if (!box->itemText(i).trimmed().isEmpty() && box->itemText(j).contains(box->itemText(i)))
                        item = i;
            if (item < 0)
                continue;
            ++boxesChecked;
            const QString name = box->objectName() + QStringLiteral(" \"") + box->itemText(item) + QLatin1Char('"');
            const int shown = box->currentIndex();
            // moved to a later item that contains its name (a form may hold
            // a locked choice, which is no move)
            const auto moved = [&] {
                return box && box->currentIndex() > item && box->currentText().contains(box->itemText(item));
            };
            box->setCurrentIndex(item);
            if (moved())
                fail(window, name + QStringLiteral(" set by the program shows \"%1\"").arg(box->currentText()));
            if (box && box->isEnabled()) {
                box->setCurrentIndex(-1);
                if (box && FormDriver::pick(box, item) && moved())
                    fail(window, name + QStringLiteral(" picked shows \"%1\"").arg(box->currentText()));
            }
            if (box)
                box->setCurrentIndex(shown);
            if (!window->isVisible())
                return;
        }
    }

    void meet(QWidget* window)
    {
        if (qobject_cast<QFileDialog*>(window))
            return;
        QApplication::setActiveWindow(window);
        FormDriver::passPostedEvents();
        const QPointer<QWidget> alive = window;
        saveShownDocument(window);
        if (alive && alive->isVisible())
            checkCombos(window);
        QAbstractButton* add = alive && alive->isVisible() ? WindowWalker::addButton(window) : nullptr;
        if (!add)
            return;
        const auto visit = [this](QWidget* w) {
            if (qobject_cast<QFileDialog*>(w))
                return;
            QApplication::setActiveWindow(w);
            FormDriver::passPostedEvents();
            checkCombos(w);
        };
        walker->clickLooking(add, visit);
        walker->look(visit);
    }

    // Stored documents of the warehouse, purchase and sales kinds, open,
    // in 一号库 (ten pieces in stock) for 石材厂 or 门店 by 王明, for the
    // document forms to show.
    bool storeDocuments()
    {
        const int shop = session->count(QStringLiteral(
            "insert into Department (DepartCode, DepartName, DepartFlag) values ('MD', '门店部', 0) returning DepartID"));
        if (shop <= 0
            || !session->exec(QStringLiteral("update Department set Paths = ',' || DepartID || ',' where DepartID = ?"),
                              {shop})
            || !session->exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeCode, TypeName) overriding system "
                                             "value values (901, 'K1', '一号库')"))
            || !session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, UserClass) "
                                             "values ('WM', '王明', ?, 255)"),
                              {shop})
            || !session->exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                             "overriding system value values (901, 'SC', '石材厂', 0), "
                                             "(902, 'MDD', '门店', 1)"))
            || !session->exec(QStringLiteral("insert into GoodsInfoList (SelfCode, GoodsName, Unit) "
                                             "values ('TM1', '铜马', '件')"))
            || !session->exec(QStringLiteral("insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState, CurrNumber, "
                                             "AvePrice) select 901, GoodsCode, '成品', 10, 20 from GoodsInfoList "
                                             "where SelfCode = 'TM1'")))
            return false;
        for (int kind : {0, 1, 2, 3, 4, 11, 12, 16, 17, 20}) {
            const int partner = kind == 11 || kind == 12 ? 901 : 902;
            if (session->count(QStringLiteral(
                    "with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, "
                    "DepartID, ClientID, SellMan, DJMoneys) values (?, ?, 0, now(), 901, ?, ?, 'WM', 100) "
                    "returning InOutRecnum), l as (insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, "
                    "GoodsState, Amount, SalePrice, CBPrice) select InOutRecnum, (select GoodsCode from GoodsInfoList "
                    "where SelfCode = 'TM1'), '成品', ?, 50, 20 from d) select InOutRecnum from d"),
                    {QStringLiteral("CS%1").arg(kind, 2, 10, QLatin1Char('0')), kind, shop, partner,
                     kind == 12 || kind == 17 ? -2 : 2})  // a return's quantity is negative
                <= 0)
                return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        book = std::make_unique<RecordCaseBook>(*session);
        QVERIFY(book->setUp());
        QVERIFY(storeDocuments());
        QVERIFY(addTwins());
        // the window hands every skinned combo box its search
        main = std::make_unique<TFrmMain>();
        session->dm().SysParams[15] = 1;
    }
    void cleanupTestCase()
    {
        walker.reset();
        messages.reset();
        main.reset();
        book.reset();
        session.reset();
    }

    void recordSavedUntouched_data()
    {
        QTest::addColumn<QString>("family");
        for (const QString& name : std::as_const(book->names))
            QTest::newRow(qPrintable(name)) << name;
    }
    void recordSavedUntouched()
    {
        QFETCH(QString, family);
        const RecordCase& c = book->cases[family];
        const RecordKey key = book->stored(family);
        QVERIFY(key.isValid());
        QVERIFY(addTwins());  // what the case stored has its twins too
        const QString before = book->snapshot(family, key);
        QVERIFY(!before.isEmpty());
        MessageRecorder recorder;
        c.saveUntouched(key);
        if (!recorder.texts().contains(c.saved))
            qInfo().noquote() << family << "not saved:" << recorder.texts().join(QLatin1Char('|'));
        const QString moved = movedToTwins(before, book->snapshot(family, key));
        QVERIFY2(moved.isEmpty(), qPrintable(moved));
    }

    void everyWindowKeepsItsItems()
    {
        QVERIFY(addTwins());
        messages = std::make_unique<MessageRecorder>();
        walker = OtherStoreWalk::clerksWalker(*messages);
        failures.clear();
        for (const QString& key : WindowWalker::targets()) {
            target = key;
            walker->walkTarget(key, [this](QWidget* w) { meet(w); });
        }
        walker.reset();
        messages.reset();
        qInfo().noquote() << QStringLiteral("%1 boxes checked, %2 documents saved untouched")
                                 .arg(boxesChecked)
                                 .arg(documentsSaved);
        for (const QString& f : std::as_const(failures))
            qWarning().noquote() << f;
        QVERIFY2(failures.isEmpty(), "combo boxes moved off their item (listed above)");
        QVERIFY2(boxesChecked >= LeastBoxesChecked, qPrintable(QStringLiteral("%1 boxes checked").arg(boxesChecked)));
        QVERIFY(documentsSaved > 0);
    }
};

VELMORA_TEST_MAIN(TestStoredCombos)
#include "tst_stored_combos.moc"
