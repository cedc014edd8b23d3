// Nothing of another store changes by the hand of a clerk who types its
// codes.  Store E's day of business in every area is laid down and the rows
// it added are remembered whole; the clerk of store D (his department and
// store alone, every right but cost) then opens every window the menu
// opens, and the dialog each list opens with 新增.  In every window that
// writes, each text box is given the first of E's codes (documents,
// orders, production and service orders, a plate, an asset, a person, a
// member, a partner) the window takes, pressing Enter; the window is saved,
// filling what the save asks for, printed and approved, answering yes to
// every question; on the lists every row he is shown is printed and
// approved.  Every row E's business added must stand as it was.
//
// Nor does the clerk see anything of E by typing its codes: each code typed
// into a box is typed, just before, as a code of the same shape that names
// nothing, and the window after each (its boxes, lists, grids, labels and
// the messages the typing raised, the typed text masked) must be the same.

#include "app/EveryTarget.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWalker.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <memory>

namespace {

const QString StoreEDay = QStringLiteral("2026-06-10");

QString buttonText(const QAbstractButton* b)
{
    QString text = b->text();
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// The window's buttons that write: saves, prints (a print is counted),
// approvals, confirmations.
QList<QPointer<QAbstractButton>> writingButtons(QWidget* window)
{
    QList<QPointer<QAbstractButton>> found;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const QString text = buttonText(b);
        if ((text.startsWith(QStringLiteral("保存")) || text.startsWith(QStringLiteral("审核"))
             || text.startsWith(QStringLiteral("审批")) || text.startsWith(QStringLiteral("进入审核"))
             || text.startsWith(QStringLiteral("打印"))
             || text == QStringLiteral("确定") || text == QStringLiteral("确认"))
            && b->isVisibleTo(window) && b->isEnabled())
            found << b;
    }
    return found;
}

// The boxes a person can type into: line edits and editable combo boxes,
// not the parts of date and number spinners.
QList<QPointer<QLineEdit>> typingBoxes(QWidget* window)
{
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (!edit->isVisibleTo(window) || !edit->isEnabled() || edit->isReadOnly())
            continue;
        if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()); combo && !combo->isEnabled())
            continue;
        boxes << edit;
    }
    return boxes;
}

// A control's name in a capture: its objectName, else its class and place
// among the window's controls of that class (the same in both captures).
QString nameOf(const QObject* o, int place)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('#')
                                           + QString::number(place)
                                     : o->objectName();
}

// One line for each control of a class: its kind, name and what it shows.
template <class T, class Text>
void shownOf(const QWidget* window, const QString& kind, QStringList& shown, Text text)
{
    int place = 0;
    for (const T* w : window->findChildren<T*>())
        shown << kind + QLatin1Char(' ') + nameOf(w, place++) + QLatin1Char('\t') + text(w);
}

// A box's name for the report: an editable list's line edit goes by the list.
QString boxName(const QLineEdit* box)
{
    if (!box->objectName().isEmpty() || !box->parentWidget())
        return box->objectName();
    return box->parentWidget()->objectName();
}

// Where another store's code is rightly found, with why.
struct Found
{
    const char* window;  // a class the window is or derives from
    QString box;
    QString code;
};
const QList<Found>& rightlyFound()
{
    static const QList<Found> found{
        // members buy at any store: a sale finds a member company-wide
        {"TFrmSalesDocumentEntry", QStringLiteral("CustomCode"), QStringLiteral("EM1")},
        // a member's stored value is spent at any store, and 充值提现 finds
        // him company-wide to top it up or pay it out
        {"TFrmChongzhiDuihuan", QStringLiteral("CustomCode"), QStringLiteral("EM1")},
    };
    return found;
}

} // namespace

class TestOtherStoreUntouched : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    int d = 0, e = 0;
    QStringList codes;                   // E's codes, typed by the clerk
    QHash<QString, QString> nothing;     // each code's twin of its shape that names nothing
    QStringList differences;             // windows that showed what E's codes name
    QHash<QString, QStringList> eRows;   // the rows E's business added, by table
    int windows = 0, boxes = 0, taken = 0, writes = 0, tried = 0, excused = 0;
    MessageRecorder* messages = nullptr;
    std::unique_ptr<WindowWalker> walker;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // Every row of every table of the company, as text, by table.
    QHash<QString, QStringList> everyRow()
    {
        QHash<QString, QStringList> rows;
        QSqlQuery tables(session->dm().db());
        tables.exec(QStringLiteral("select tablename from pg_tables where schemaname = current_schema()"));
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            QSqlQuery q(session->dm().db());
            if (!q.exec(QStringLiteral("select t::text from %1 t").arg(table)))
                continue;
            QStringList texts;
            while (q.next())
                texts << q.value(0).toString();
            std::sort(texts.begin(), texts.end());
            rows.insert(table, texts);
        }
        return rows;
    }

    // Store E with its department, person, partner and a day of business in
    // every area; each thing of it carries a code the clerk will type.
    bool addStoreE()
    {
        const auto document = [&](int kind, const QString& number) {
            return session->count(
                       "with d as (insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, "
                       "DepartID, ClientID, DJMoneys) values (?, ?, 0, ?, 2, ?, 12, 100) returning InOutRecnum), "
                       "l as (insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                       "SalePrice, CBPrice) select InOutRecnum, 1, '成品', 2, 50, 20 from d) select InOutRecnum from d",
                       {number, kind, StoreEDay + " 10:00", e})
                   > 0;
        };
        bool ok = exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('E1', '二店', 0)");
        e = session->count("select DepartID from Department where DepartCode = 'E1'");
        ok = ok && e > 0 && exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (2, 'K2', '二号库')")
             && exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values ('PE', '二店师傅', 64, ?)", {e})
             && exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, TypeID) overriding system "
                     "value values (12, 'MD2', '二店门市', 1, 92)");
        for (int kind : {0, 1, 2, 3, 4, 11, 12, 16, 17, 20}) {
            const QString number = QStringLiteral("E%1").arg(kind, 2, 10, QLatin1Char('0'));
            ok = ok && document(kind, number);
            codes << number;
        }
        ok = ok
             && exec("insert into OrderInOut (InOutNo, InOutType, InOutDate, StoreID, ClientID, DepartID, DJMoneys, "
                     "InOutFlags) values ('EDD1', 1, ?, 2, 12, ?, 500, 1), ('ECG1', 0, ?, 2, 12, ?, 300, 1)",
                     {StoreEDay + " 09:00", e, StoreEDay + " 09:00", e})
             // approved ones with lines: a typed number of each kind fills a document from them
             && exec("insert into OrderInOut (InOutNo, InOutType, InOutDate, StoreID, ClientID, DepartID, SellMan, "
                     "DJMoneys, InOutFlags, CheckMan, PlanGoodscode, PlanNumber) values "
                     "('EDD2', 1, ?, 2, 12, ?, 'PE', 120, 4, 'PE', null, null), "
                     "('ECG2', 0, ?, 2, 12, ?, 'PE', 120, 4, 'PE', null, null), "
                     "('EJH2', 2, ?, 2, 12, ?, 'PE', 120, 4, 'PE', 1, 5)",
                     {StoreEDay + " 09:30", e, StoreEDay + " 09:30", e, StoreEDay + " 09:30", e})
             && exec("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice, Notes) "
                     "select OrderRecnum, 1, '成品', 3, 40, '二店订货' from OrderInOut where InOutNo in ('EDD2', 'ECG2', 'EJH2')")
             && exec("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, DepartID, "
                     "ClientID, MadeGoodscode, MadeNumber, CBMoneys) values ('ESC1', 0, 4, ?, 2, ?, 12, 1, 5, 90)",
                     {StoreEDay + " 09:00", e})
             && exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, Amount) select ScRecNum, 1, 5 from "
                     "MadeInfoMaster where InOutNo = 'ESC1'")
             && exec("insert into FixRepInfo (FixCode, FixType, DepartID, FixDate, DJMoneys, UserName) values "
                     "('EFW1', 0, ?, ?, 100, '王先生'), ('EAZ1', 1, ?, ?, 50, '李女士')",
                     {e, StoreEDay + " 10:00", e, StoreEDay + " 10:00"})
             && exec("insert into CarListInfo (CarCPH, CarName, DepartID, InPutDate) values ('粤E12345', '二店货车', ?, ?)",
                     {e, StoreEDay})
             && exec("insert into FixedListInfo (FixCode, DepartID, InPutDate) values ('EZC1', ?, ?)", {e, StoreEDay})
             && exec("insert into CustomInfo (CustomCode, CustomName, DepartID, InPutDate) values ('EM1', '二店会员', ?, ?)",
                     {e, StoreEDay + " 08:00"});
        codes << QStringLiteral("EDD1") << QStringLiteral("ECG1") << QStringLiteral("EDD2") << QStringLiteral("ECG2")
              << QStringLiteral("EJH2") << QStringLiteral("ESC1") << QStringLiteral("EFW1")
              << QStringLiteral("EAZ1") << QStringLiteral("粤E12345") << QStringLiteral("EZC1") << QStringLiteral("PE")
              << QStringLiteral("EM1") << QStringLiteral("MD2");
        return ok;
    }

    // A code of the same shape as `code` that names nothing: each letter,
    // digit or other character replaced by one of its class found in no
    // code, and the whole found in no row of the company.
    QString twinOf(const QString& code)
    {
        const QString used = codes.join(QString());
        QStringList tables;
        QSqlQuery q(session->dm().db());
        q.exec(QStringLiteral("select tablename from pg_tables where schemaname = current_schema()"));
        while (q.next())
            tables << q.value(0).toString();
        const auto nowhere = [&](const QString& twin) {
            return std::ranges::none_of(tables, [&](const QString& table) {
                return session->count(QStringLiteral("select count(*) from %1 t where t::text ilike ?").arg(table),
                                      {QLatin1Char('%') + twin + QLatin1Char('%')})
                       != 0;
            });
        };
        for (const QChar letter : QStringLiteral("QJXWYZ"))
            for (const QChar digit : QStringLiteral("9876")) {
                if (used.contains(letter, Qt::CaseInsensitive) || used.contains(digit))
                    continue;
                QString twin;
                for (const QChar c : code)
                    twin += c.isDigit() ? digit : c.isLetter() && c.unicode() < 128 ? letter : QChar(u'琼');
                if (nowhere(twin))
                    return twin;
            }
        return {};
    }

    // All the window shows: its caption, every box, list, grid cell and
    // label, and what the messages since `told` said.
    QStringList capture(QWidget* window, qsizetype told, qsizetype noted)
    {
        QStringList shown{QStringLiteral("caption\t") + window->windowTitle()};
        shownOf<QLineEdit>(window, QStringLiteral("box"), shown, [](const QLineEdit* w) { return w->text(); });
        shownOf<QPlainTextEdit>(window, QStringLiteral("memo"), shown, [](const QPlainTextEdit* w) { return w->toPlainText(); });
        shownOf<QTextEdit>(window, QStringLiteral("memo"), shown, [](const QTextEdit* w) { return w->toPlainText(); });
        shownOf<QComboBox>(window, QStringLiteral("list"), shown, [](const QComboBox* w) { return w->currentText(); });
        shownOf<QLabel>(window, QStringLiteral("label"), shown, [](const QLabel* w) { return w->text(); });
        // a list's entries as a set (masked() drops twins): an editable one
        // adds what Enter was pressed on
        int place = 0;
        for (const QComboBox* c : window->findChildren<QComboBox*>()) {
            const QString list = QStringLiteral("list ") + nameOf(c, place++) + QStringLiteral(" entry\t");
            for (int i = 0; i < c->count(); ++i)
                shown << list + c->itemText(i);
        }
        place = 0;
        for (const QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
            if (v->inherits("QComboBoxListView"))
                continue;  // a list's popup: its entries are taken above
            const QString grid = QStringLiteral("grid ") + nameOf(v, place++);
            const QAbstractItemModel* m = v->model();
            shown << grid + QStringLiteral("\trows ") + QString::number(m ? m->rowCount() : -1);
            for (int r = 0; m && r < std::min(m->rowCount(), 100); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    shown << grid + QStringLiteral(" [%1,%2]\t").arg(r).arg(c) + m->index(r, c).data().toString();
        }
        for (qsizetype i = told; i < messages->messages().size(); ++i)
            shown << QStringLiteral("message\t") + messages->messages().at(i).title + QStringLiteral(" | ")
                         + messages->messages().at(i).text;
        for (qsizetype i = noted; i < messages->notes().size(); ++i)
            shown << QStringLiteral("note\t") + messages->notes().at(i);
        return shown;
    }

    // A capture with each of `masks` masked in what the controls show, so
    // that only what the window made of the typing stands; a set of lines.
    static QStringList masked(QStringList shown, const QStringList& masks)
    {
        for (QString& line : shown) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t')) + 1;
            QString value = line.mid(tab);
            for (const QString& mask : masks)
                value.replace(mask, QStringLiteral("‹#›"), Qt::CaseInsensitive);
            line = line.left(tab) + value;
        }
        shown.sort();
        shown.removeDuplicates();
        return shown;
    }

    struct Typed
    {
        QStringList shown;
        QString inBox;  // what the box kept of it (its length, its input mask)
    };
    // Types `code` into the box as a person does and captures the window.
    Typed typeAndCapture(QWidget* window, const QPointer<QLineEdit>& box, const QString& code)
    {
        const qsizetype told = messages->messages().size(), noted = messages->notes().size();
        box->setFocus();
        box->selectAll();
        box->insert(code);  // as typed: the box's edit signals run
        const QString inBox = box->text();
        if (box)
            QTest::keyClick(box, Qt::Key_Return);
        // and leaves the box (some look up as it is left), told so even
        // when its window is not the active one and it has no real focus
        if (box) {
            QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box, &left);
        }
        return box ? Typed{capture(window, told, noted), inBox} : Typed{};
    }

    // The lines of one capture the other lacks, a few of each side, what
    // the messages and grids show before the boxes.
    static QString shortDiff(const QStringList& nothingShown, const QStringList& codeShown)
    {
        const auto lacking = [](const QStringList& from, const QStringList& in) {
            QStringList lines;
            for (const QString& line : from)
                if (!in.contains(line))
                    lines << line.left(80);
            std::ranges::stable_partition(lines, [](const QString& line) {
                return line.startsWith(QStringLiteral("message")) || line.startsWith(QStringLiteral("grid"));
            });
            return lines.mid(0, 5).join(QStringLiteral("; ")) + (lines.size() > 5 ? QStringLiteral("; …") : QString());
        };
        return QStringLiteral("shows [%1] where a code of nothing shows [%2]")
            .arg(lacking(codeShown, nothingShown), lacking(nothingShown, codeShown));
    }

    bool rightlyFoundHere(const QWidget* window, const QString& box, const QString& code)
    {
        for (const Found& f : rightlyFound())
            if (window->inherits(f.window) && f.box == box && f.code == code) {
                ++excused;
                return true;
            }
        return false;
    }

    // What the window shows besides the box: its boxes, lists and labels.
    static QStringList shownBesides(QWidget* window, const QLineEdit* box)
    {
        QStringList shown;
        for (const QLineEdit* e : window->findChildren<QLineEdit*>())
            if (e != box)
                shown << e->text();
        for (const QComboBox* c : window->findChildren<QComboBox*>())
            shown << c->currentText();
        for (const QLabel* l : window->findChildren<QLabel*>())
            shown << l->text();
        for (const QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
            shown << QString::number(v->model() ? v->model()->rowCount() : -1);
        return shown;
    }

    // One window that writes: each box is given every one of E's codes,
    // each just after its twin, and keeps the first the window takes
    // (it answers with what the code names, not with a refusal); then the
    // save is pressed, filling what it asks for ("1" in
    // a text box, the first entry of a list), and the approvals after it.
    void typeEveryCode(QWidget* window)
    {
        QPointer<QWidget> alive = window;
        if (writingButtons(window).isEmpty())
            return;
        ++windows;
        for (const QPointer<QLineEdit>& box : typingBoxes(window)) {
            if (!box || !alive || !alive->isVisible())
                return;
            ++boxes;
            const QString original = box->text();
            const QString name = boxName(box);
            QString kept;
            // a window that moves on with the first typing (saves on Enter)
            // is met by the captures after it; another text than the first
            // twin, as a box looks up only a changed one
            typeAndCapture(window, box, nothing.value(codes.last()));
            if (!box || !alive)
                return;
            for (const QString& code : std::as_const(codes)) {
                const QString twin = nothing.value(code);
                const Typed ofNothing = typeAndCapture(window, box, twin);
                if (!box || !alive)
                    return;
                const QStringList shown = shownBesides(window, box);
                const qsizetype told = messages->messages().size();
                const Typed ofCode = typeAndCapture(window, box, code);
                if (!box || !alive)
                    return;
                const bool isTaken = messages->messages().size() == told && shownBesides(window, box) != shown;
                ++tried;
                // both texts masked in both captures, as typed and as the box kept them
                QStringList masks{code, twin};
                for (const QString& inBox : {ofNothing.inBox, ofCode.inBox})
                    if (inBox.size() > 1)
                        masks << inBox;
                std::sort(masks.begin(), masks.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
                const QStringList codeShows = masked(ofCode.shown, masks);
                const QStringList nothingShows = masked(ofNothing.shown, masks);
                if (codeShows != nothingShows && !rightlyFoundHere(window, name, code))
                    differences << QStringLiteral("%1 (%2) box %3, %4: %5")
                                       .arg(window->windowTitle(), QString::fromLatin1(window->metaObject()->className()),
                                            name, code, shortDiff(nothingShows, codeShows));
                if (isTaken && kept.isEmpty())
                    kept = code;
                box->setText(original);
            }
            if (!kept.isEmpty()) {  // the first code taken stays, and the walk goes on with it
                ++taken;
                typeAndCapture(window, box, kept);
            }
        }
        const auto press = [this, window] {
            const QList<QPointer<QAbstractButton>> buttons = writingButtons(window);
            if (buttons.isEmpty())
                return false;
            ++writes;
            buttons.first()->click();
            QCoreApplication::processEvents();
            return true;
        };
        walker->saveUntilPassed(window, 12, press, [](const WindowWalker::Asked& asked) {
            QComboBox* list = asked.list;
            auto* edit = qobject_cast<QLineEdit*>(asked.focus);
            if (list && list->currentText().trimmed().isEmpty() && list->count() > 0)
                list->setCurrentIndex(list->count() > 1 && list->itemText(0).trimmed().isEmpty() ? 1 : 0);
            else if (edit && !edit->isReadOnly() && edit->text().trimmed().isEmpty())
                edit->insert(QStringLiteral("1"));
            else
                return false;
            return true;
        });
        for (const QPointer<QAbstractButton>& b : alive ? writingButtons(window) : QList<QPointer<QAbstractButton>>{})
            if (b && alive && alive->isVisible() && b->isEnabled() && !buttonText(b).startsWith(QStringLiteral("保存"))) {
                ++writes;
                b->click();
                QCoreApplication::processEvents();
            }
    }

    // A window a target opened: its codes typed and its writes pressed, the
    // same in the dialog its 新增 opens, and a list's rows approved.
    void walkOpened(QWidget* window)
    {
        if (qobject_cast<QFileDialog*>(window))
            return;
        QPointer<QWidget> alive = window;
        typeEveryCode(window);
        if (!alive || !qobject_cast<ModuleForm*>(window))
            return;
        if (QAbstractButton* add = WindowWalker::addButton(window))
            walker->clickLooking(add, [this](QWidget* added) {
                if (!qobject_cast<QFileDialog*>(added))
                    typeEveryCode(added);
            });
        if (alive)
            approveEveryRow(window);
    }

    // A list: every row shown approved, as far as its buttons go.
    void approveEveryRow(QWidget* list)
    {
        QPointer<QWidget> alive = list;
        for (QAbstractButton* b : list->findChildren<QAbstractButton*>())
            if (buttonText(b) == QStringLiteral("查询") && b->isVisibleTo(list) && b->isEnabled()) {
                b->click();
                break;
            }
        QCoreApplication::processEvents();
        if (!alive)
            return;
        for (QAbstractItemView* view : list->findChildren<QAbstractItemView*>()) {
            if (!view->isVisibleTo(list) || !view->model())
                continue;
            const int rows = std::min(view->model()->rowCount(), 30);
            for (int r = 0; r < rows && alive && view->model(); ++r) {
                view->setCurrentIndex(view->model()->index(r, 0));
                // a button a click enabled (审核 after 打印) is clicked too
                QSet<QString> clicked;
                for (bool more = true; more && alive;) {
                    more = false;
                    for (const QPointer<QAbstractButton>& b : writingButtons(list))
                        if (b && alive && b->isEnabled() && !clicked.contains(buttonText(b))) {
                            clicked.insert(buttonText(b));
                            ++writes;
                            b->click();
                            QCoreApplication::processEvents();
                            more = true;
                            break;
                        }
                }
            }
            break;
        }
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('D1', '一店', 0)"));
        d = session->count("select DepartID from Department where DepartCode = 'D1'");
        QVERIFY(d > 0);
        QVERIFY(exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')"));
        QVERIFY(exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) values (1, 'A1', '铜马', '件')"));
        QVERIFY(exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values ('PD', '一店师傅', 64, ?)", {d}));
        QVERIFY(exec("insert into TYClient (TypeID, TypeName, ParentID, Paths) overriding system value values "
                     "(91, '一店客户', 0, ',91,'), (92, '二店客户', 0, ',92,')"));
        QVERIFY(exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, TypeID) overriding system "
                     "value values (11, 'MD1', '一店门市', 1, 91)"));
        QVERIFY(session->addStoreClerk(QStringLiteral("CLERK"), d, 1, 91));

        const QHash<QString, QStringList> before = everyRow();
        QVERIFY(addStoreE());
        const QHash<QString, QStringList> after = everyRow();
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            QStringList added = it.value();
            for (const QString& row : before.value(it.key()))
                added.removeOne(row);
            if (!added.isEmpty())
                eRows.insert(it.key(), added);
        }
        QVERIFY(eRows.contains(QStringLiteral("madeinfomaster")));
        for (const QString& code : std::as_const(codes)) {
            const QString twin = twinOf(code);
            QVERIFY2(!twin.isEmpty(), qPrintable(code + QStringLiteral(": no code of its shape names nothing")));
            nothing.insert(code, twin);
        }
    }
    void cleanupTestCase() { session.reset(); }

    void clerkChangesNothingOfTheOtherStore()
    {
        QVERIFY(session->loginAs(QStringLiteral("CLERK")));
        RegisterEveryTarget();
        // docked forms open as windows of their own here
        FormDriver::openDockedFormsAsWindows();
        MessageRecorder recorder;  // every question answered yes
        recorder.whileShown([](const MessageRecorder::Message&) {});
        messages = &recorder;
        walker = std::make_unique<WindowWalker>(recorder);
        // a file dialog is closed unwalked, and asks nothing as it closes
        walker->endWith([this](QWidget* w) {
            if (qobject_cast<QFileDialog*>(w))
                WindowWalker::close(w);
            else
                walker->endAnsweringNo(w);
        });
        // a picker, a menu, a print choice opened meanwhile: closed
        walker->closeOthersWhileVisiting();
        for (const QString& key : WindowWalker::targets())
            walker->walkTarget(key, [this](QWidget* w) { walkOpened(w); });
        walker.reset();
        messages = nullptr;
        qInfo("walked %d windows that write: %d of E's codes typed %d times in %d boxes, %d taken, %d rightly "
              "found; %d saves and approvals",
              windows, int(codes.size()), tried, boxes, taken, excused, writes);

        const QHash<QString, QStringList> now = everyRow();
        QStringList changed;
        for (auto it = eRows.cbegin(); it != eRows.cend(); ++it)
            for (const QString& row : it.value())
                if (!now.value(it.key()).contains(row))
                    changed << it.key() + QStringLiteral(": ") + row;
        QString failure;
        if (!changed.isEmpty())
            failure += QStringLiteral("rows of store E changed or gone:\n") + changed.join(QLatin1Char('\n'));
        // each on a line of its own: a failure's text is cut short
        for (const QString& d : std::as_const(differences))
            qWarning().noquote() << d;
        if (!differences.isEmpty())
            failure += QStringLiteral("\n%1 boxes showed what store E's codes name (above)").arg(differences.size());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

VELMORA_TEST_MAIN(TestOtherStoreUntouched)
#include "tst_other_store_untouched.moc"
