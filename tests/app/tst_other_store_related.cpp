// Nothing of another store changes by the hand of a clerk who types its
// related codes together: a source and its order, a plan and its lines, a
// partner and its document.  Store D, the clerk's, has its own business
// linked as store E's is (a sale filled from an order, a receipt from a
// plan, a production order from a plan, an installation order naming a
// sale, returns naming their sources).  Which boxes of a window belong
// together is what the window itself shows: each of D's codes is typed
// into each box of every window the menu opens (and the dialog of each
// list's 新增), and where the window fills other boxes with D's related
// codes, those boxes are the code's relatives (a code the window takes
// without a word, filling itself, stands alone).  Each such set is then
// typed, in a window opened afresh, with E's codes in the same boxes, the
// window given a line of the goods E's orders and plans hold (its line
// import, where it has one), saved (filling what the save asks for),
// printed and approved; and once more with E's codes' twins, codes of
// their shape that name nothing.  Every row E's business added must stand
// as it was, and E's codes must leave the same rows as the codes of
// nothing: as many new or changed in each table.

#include "tests/app/OtherStoreWalk.h"
#include "tests/support/LineImportDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWalker.h"
#include "widgets/ModuleForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace OtherStoreWalk;

namespace {

// D's codes and the codes of E's business they mirror.
const QList<std::pair<QString, QString>>& mirrored()
{
    static const QList<std::pair<QString, QString>> codes{
        {QStringLiteral("D16"), QStringLiteral("E16")},   {QStringLiteral("D17"), QStringLiteral("E17")},
        {QStringLiteral("DDD2"), QStringLiteral("EDD2")}, {QStringLiteral("D11"), QStringLiteral("E11")},
        {QStringLiteral("D12"), QStringLiteral("E12")},   {QStringLiteral("DCG2"), QStringLiteral("ECG2")},
        {QStringLiteral("DJH2"), QStringLiteral("EJH2")}, {QStringLiteral("DSC1"), QStringLiteral("ESC1")},
        {QStringLiteral("DFW1"), QStringLiteral("EFW1")}, {QStringLiteral("DAZ1"), QStringLiteral("EAZ1")},
        {QStringLiteral("MD1"), QStringLiteral("MD2")},   {QStringLiteral("GH1"), QStringLiteral("GH2")},
        // a partner is chosen from a list by its name
        {QStringLiteral("一店门市"), QStringLiteral("二店门市")}, {QStringLiteral("一店供应商"), QStringLiteral("二店供应商")},
    };
    return codes;
}

QString mirrorOf(const QString& dCode)
{
    for (const auto& [d, e] : mirrored())
        if (d.compare(dCode.trimmed(), Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

// A set of boxes of one window that belong together, found by typing D's
// code into the first: the window's way from the menu, the boxes (by their
// place among its typing boxes) and D's code each showed.
struct Related
{
    QString target;
    QString list;     // the list whose 新增 opened the window; empty: the target's own
    QString window;   // its class
    QStringList boxNames;
    QList<std::pair<int, QString>> typed;

    QString text() const
    {
        QStringList parts;
        for (const auto& [box, code] : typed)
            parts << boxNames.value(box) + QLatin1Char('=') + code;
        return QStringLiteral("%1 (%2%3): %4")
            .arg(target, list.isEmpty() ? QString() : list + QStringLiteral(" 新增 "), window, parts.join(u", "));
    }
};

QStringList namesOf(const QList<QPointer<QLineEdit>>& boxes)
{
    QStringList names;
    for (const QPointer<QLineEdit>& box : boxes)
        names << (box ? boxName(box) : QString());
    return names;
}

} // namespace

class TestOtherStoreRelated : public QObject
{
    Q_OBJECT

    OtherStoreCompany company;
    QTemporaryDir folder;
    QString sheet;  // a line of goods A1, the goods of E's orders and plans
    std::unique_ptr<WindowWalker> walker;
    MessageRecorder* messages = nullptr;
    QList<Related> related;
    QHash<QString, QString> twins;  // each of E's codes mirrored, and a text of its shape naming nothing
    QStringList failures;
    int windows = 0, boxes = 0, typings = 0, rows = 0, writes = 0, imports = 0;

    // D's business, linked as E's is.
    bool addStoreDBusiness()
    {
        const auto document = [&](int kind, const QString& number, int flags, int client, const QString& order,
                                  const QString& source, int amount) {
            return company.session->count(
                       "with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, PrintDate, "
                       "CheckDate, StoreID, DepartID, ClientID, SellMan, DJMoneys, OldInOutNo, TuiInOutNo) values "
                       "(?, ?, ?, '2026-06-10 10:00', case when ? & 2 = 2 then timestamp '2026-06-10 10:00' end, "
                       "case when ? & 4 = 4 then timestamp '2026-06-10 10:00' end, 1, ?, ?, 'PD', 40, ?, ?) "
                       "returning InOutRecnum), "
                       "l as (insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, "
                       "CBPrice, OrderMXRecNum) select InOutRecnum, 1, '成品', ?, 40, 20, (select min(MXRecNum) from "
                       "OrderInOutDetail x join OrderInOut o on o.OrderRecnum = x.OrderRecnum where o.InOutNo = ?) "
                       "from d) select InOutRecnum from d",
                       {number, kind, flags, flags, flags, company.d, client, order, source.isEmpty() ? QVariant() : source,
                        amount, order})
                   > 0;
        };
        const int d = company.d;
        // D's person sells, buys and answers for the documents
        return company.exec("update DepartPeson set UserClass = 127, I_signed = 1 where C_code = 'PD'")
               && company.exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, TypeID) overriding "
                               "system value values (21, 'GH1', '一店供应商', 0, 91)")
               && company.exec("insert into OrderInOut (InOutNo, InOutType, InOutDate, StoreID, ClientID, DepartID, "
                               "SellMan, DJMoneys, InOutFlags, CheckMan, PlanGoodscode, PlanNumber) values "
                               "('DDD2', 1, '2026-06-10 09:30', 1, 11, ?, 'PD', 120, 4, 'PD', null, null), "
                               "('DCG2', 0, '2026-06-10 09:30', 1, 21, ?, 'PD', 120, 4, 'PD', null, null), "
                               "('DJH2', 2, '2026-06-10 09:30', 1, 11, ?, 'PD', 120, 4, 'PD', 1, 5)",
                               {d, d, d})
               && company.exec("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice, "
                               "FHAmount) select OrderRecnum, 1, '成品', 3, 40, case when InOutType = 2 then 0 else 1 end "
                               "from OrderInOut where InOutNo in ('DDD2', 'DCG2', 'DJH2')")
               // the goods in D's store, for its sales and returns
               && document(0, QStringLiteral("D00"), 6, 11, {}, {}, 20)
               && document(16, QStringLiteral("D16"), 6, 11, QStringLiteral("DDD2"), {}, 1)
               && document(17, QStringLiteral("D17"), 0, 11, QStringLiteral("DDD2"), QStringLiteral("D16"), -1)
               && document(11, QStringLiteral("D11"), 6, 21, QStringLiteral("DCG2"), {}, 1)
               && document(12, QStringLiteral("D12"), 0, 21, QStringLiteral("DCG2"), QStringLiteral("D11"), -1)
               && company.exec("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, DepartID, "
                               "ClientID, MadeGoodscode, MadeNumber, CBMoneys, OldInOutNo) values ('DSC1', 0, 4, "
                               "'2026-06-10 09:00', 1, ?, 11, 1, 5, 90, 'DJH2')",
                               {d})
               && company.exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, Amount) select ScRecNum, 1, 5 from "
                               "MadeInfoMaster where InOutNo = 'DSC1'")
               && company.exec("insert into FixRepInfo (FixCode, FixType, DepartID, FixDate, DJMoneys, UserName, "
                               "DanjuCode) values ('DFW1', 0, ?, '2026-06-10 10:00', 100, '赵先生', null), "
                               "('DAZ1', 1, ?, '2026-06-10 10:00', 50, '钱女士', 'D16')",
                               {d, d});
    }

    // The boxes' texts, by place.
    static QStringList textsOf(const QList<QPointer<QLineEdit>>& boxes)
    {
        QStringList texts;
        for (const QPointer<QLineEdit>& box : boxes)
            texts << (box ? box->text().trimmed() : QString());
        return texts;
    }
    // How many rows each of the window's grids shows.
    static QList<int> gridRows(QWidget* window)
    {
        QList<int> counts;
        for (const QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
            if (!v->inherits("QComboBoxListView"))
                counts << (v->model() ? v->model()->rowCount() : -1);
        return counts;
    }

    // Each of D's codes typed into each box: where the window then shows
    // D's codes in other boxes (or takes the code: fills itself without a
    // word), those boxes and codes belong together.
    void findRelated(QWidget* window, const QString& target, const QString& list)
    {
        const QPointer<QWidget> alive = window;
        if (writingButtons(window).isEmpty())
            return;
        ++windows;
        const QList<QPointer<QLineEdit>> all = typingBoxes(window);
        const QStringList names = namesOf(all);
        for (int b = 0; b < all.size(); ++b) {
            const QPointer<QLineEdit> box = all.at(b);
            if (!box || !alive || !alive->isVisible())
                return;
            ++boxes;
            const QString original = box->text();
            for (const auto& [dCode, eCode] : mirrored()) {
                Q_UNUSED(eCode);
                const QStringList before = textsOf(all);
                const QList<int> linesBefore = gridRows(window);
                const qsizetype told = messages->messages().size();
                typeAsAPerson(box, dCode);
                ++typings;
                if (!box || !alive)
                    return;
                const QStringList after = textsOf(all);
                Related r{target, list, QString::fromLatin1(window->metaObject()->className()), names, {{b, dCode}}};
                // filled: lines added, or other boxes changed (a filter
                // showing fewer rows fills nothing)
                const QList<int> linesAfter = gridRows(window);
                bool filled = false;
                for (qsizetype g = 0; g < std::min(linesAfter.size(), linesBefore.size()); ++g)
                    filled = filled || linesAfter.at(g) > linesBefore.at(g);
                for (int other = 0; other < all.size(); ++other) {
                    if (other == b || after.at(other) == before.at(other))
                        continue;
                    filled = true;
                    if (!mirrorOf(after.at(other)).isEmpty())
                        r.typed.append({other, after.at(other)});
                }
                // a code with its relatives, or one the window takes
                // without a word, filling itself (an order and its lines)
                const bool belongs = r.typed.size() > 1 || (filled && messages->messages().size() == told);
                const bool known = std::ranges::any_of(related, [&](const Related& k) {
                    return k.target == r.target && k.list == r.list && k.window == r.window && k.typed == r.typed;
                });
                if (belongs && !known)
                    related << r;
                box->setText(original);
            }
        }
    }

    // A window a target opened, and the dialog its 新增 opens.
    void walkOpened(QWidget* window, const QString& target)
    {
        if (qobject_cast<QFileDialog*>(window))
            return;
        const QPointer<QWidget> alive = window;
        findRelated(window, target, {});
        if (!alive || !qobject_cast<ModuleForm*>(window))
            return;
        const QString list = QString::fromLatin1(window->metaObject()->className());
        if (QAbstractButton* add = WindowWalker::addButton(window))
            walker->clickLooking(add, [this, target, list](QWidget* added) {
                if (!qobject_cast<QFileDialog*>(added))
                    findRelated(added, target, list);
            });
    }

    // Opens the window of `r` afresh and hands it to `act`.
    void reopen(const Related& r, const std::function<void(QWidget*)>& act)
    {
        bool met = false;
        const auto mine = [&](QWidget* w) { return !met && QString::fromLatin1(w->metaObject()->className()) == r.window; };
        walker->walkTarget(r.target, [&](QWidget* w) {
            if (r.list.isEmpty()) {
                if (mine(w)) {
                    met = true;
                    act(w);
                }
                return;
            }
            if (met || QString::fromLatin1(w->metaObject()->className()) != r.list)
                return;
            if (QAbstractButton* add = WindowWalker::addButton(w))
                walker->clickLooking(add, [&](QWidget* added) {
                    if (mine(added)) {
                        met = true;
                        act(added);
                    }
                });
        });
        if (!met)
            failures << QStringLiteral("not met again: ") + r.text();
    }

    // The related boxes given `codeOf` each of D's codes, the goods line,
    // then the writes; every row of the company after.
    QHash<QString, QStringList> typeAndWrite(const Related& r, const std::function<QString(const QString&)>& codeOf)
    {
        reopen(r, [&](QWidget* window) {
            const QPointer<QWidget> alive = window;
            const QList<QPointer<QLineEdit>> all = typingBoxes(window);
            if (namesOf(all) != r.boxNames) {
                failures << QStringLiteral("other boxes when opened again: ") + r.text();
                return;
            }
            for (const auto& [box, dCode] : r.typed)
                if (alive && all.at(box))
                    typeAsAPerson(all.at(box), codeOf(dCode));
            if (!alive)
                return;
            for (QAction* import : window->findChildren<QAction*>(QStringLiteral("ActImportLines")))
                if (import->isEnabled()) {
                    walker->triggerLooking(import, [this](QWidget* dialog) {
                        if (auto* lines = qobject_cast<TFrmGoodMxDataInPut*>(dialog)) {
                            ImportLinesInto(lines, sheet);
                            ++imports;
                        }
                    });
                    break;
                }
            if (!alive)
                return;
            // the window the dialog left is the active one again, as its
            // save's refusals put the focus in it
            window->activateWindow();
            QCoreApplication::processEvents();
            // a partner typed by a name the list does not offer is asked
            // for, and given the clerk's own, as a person does
            writes += pressWrites(window, *walker, true);
        });
        ++rows;
        return company.everyRow();
    }

    // How many rows of each table are new or changed from `before` to `after`.
    static QMap<QString, int> touched(const QHash<QString, QStringList>& before, const QHash<QString, QStringList>& after)
    {
        QMap<QString, int> counts;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            QStringList fresh = it.value();
            for (const QString& row : before.value(it.key()))
                fresh.removeOne(row);
            if (!fresh.isEmpty())
                counts.insert(it.key(), int(fresh.size()));
        }
        return counts;
    }

    static QString countsText(const QMap<QString, int>& counts)
    {
        QStringList parts;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            parts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        return parts.isEmpty() ? QStringLiteral("nothing") : parts.join(u", ");
    }

private slots:
    void initTestCase()
    {
        const QString error = company.setUp();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(addStoreDBusiness());
        for (const auto& [d, e] : mirrored()) {
            twins.insert(e, company.nothing.contains(e) ? company.nothing.value(e) : company.twinOf(e));
            QVERIFY2(!twins.value(e).isEmpty(), qPrintable(e + QStringLiteral(": nothing of its shape names nothing")));
        }
        QVERIFY(folder.isValid());
        sheet = folder.filePath(QStringLiteral("lines.csv"));
        QFile file(sheet);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("商品编号,数量,价格\nA1,1,40\n");
    }
    void cleanupTestCase() { company.session.reset(); }

    void clerkChangesNothingOfTheOtherStoreByRelatedCodes()
    {
        QVERIFY(company.session->loginAs(QStringLiteral("CLERK")));
        MessageRecorder recorder;  // every question answered yes
        messages = &recorder;
        walker = OtherStoreWalk::clerksWalker(recorder);
        for (const QString& key : WindowWalker::targets())
            walker->walkTarget(key, [this, key](QWidget* w) { walkOpened(w, key); });

        QHash<QString, QStringList> last = company.everyRow();
        QStringList eChanged;  // E's rows changed so far
        for (const Related& r : std::as_const(related)) {
            const QHash<QString, QStringList> ofNothing =
                typeAndWrite(r, [this](const QString& d) { return twins.value(mirrorOf(d)); });
            const QHash<QString, QStringList> ofE = typeAndWrite(r, [](const QString& d) { return mirrorOf(d); });
            const QMap<QString, int> byNothing = touched(last, ofNothing), byE = touched(ofNothing, ofE);
            if (byNothing != byE)
                failures << QStringLiteral("%1: E's codes wrote [%2] where codes of nothing wrote [%3]")
                                .arg(r.text(), countsText(byE), countsText(byNothing));
            QStringList changed = company.eRowsChanged(ofE);
            for (const QString& row : std::as_const(eChanged))
                changed.removeOne(row);
            if (!changed.isEmpty())
                failures << r.text() + QStringLiteral(": rows of store E changed or gone:\n")
                                + changed.join(QLatin1Char('\n'));
            eChanged += changed;
            last = ofE;
        }
        walker.reset();
        messages = nullptr;
        for (const Related& r : std::as_const(related))
            qInfo().noquote() << QStringLiteral("related: ") + r.text();
        qInfo("walked %d windows that write: %d of D's codes typed %d times in %d boxes; %d sets of related boxes, "
              "each typed with E's codes and with codes of nothing: %d windows written (%d with a goods line), "
              "%d saves, prints and approvals",
              windows, int(mirrored().size()), typings, boxes, int(related.size()), rows, imports, writes);
        QVERIFY2(!related.isEmpty(), "no window showed D's codes belonging together");
        // each on a line of its own: a failure's text is cut short
        for (const QString& f : std::as_const(failures))
            qWarning().noquote() << f;
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 failures (above)").arg(failures.size())));
    }
};

VELMORA_TEST_MAIN(TestOtherStoreRelated)
#include "tst_other_store_related.moc"
