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

#include "tests/app/OtherStoreWalk.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWalker.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <memory>

namespace {

using namespace OtherStoreWalk;

// One line for each control of a class: its kind, name and what it shows.
template <class T, class Text>
void shownOf(const QWidget* window, const QString& kind, QStringList& shown, Text text)
{
    int place = 0;
    for (const T* w : window->findChildren<T*>())
        shown << kind + QLatin1Char(' ') + nameOf(w, place++) + QLatin1Char('\t') + text(w);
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

    OtherStoreCompany company;
    const QStringList& codes = company.codes;
    const QHash<QString, QString>& nothing = company.nothing;
    QStringList differences;             // windows that showed what E's codes name
    int windows = 0, boxes = 0, taken = 0, writes = 0, tried = 0, excused = 0;
    MessageRecorder* messages = nullptr;
    std::unique_ptr<WindowWalker> walker;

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
        const QString inBox = typeAsAPerson(box, code);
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
        writes += pressWrites(window, *walker);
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
        const QString error = company.setUp();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { company.session.reset(); }

    void clerkChangesNothingOfTheOtherStore()
    {
        QVERIFY(company.session->loginAs(QStringLiteral("CLERK")));
        MessageRecorder recorder;  // every question answered yes
        messages = &recorder;
        walker = OtherStoreWalk::clerksWalker(recorder);
        for (const QString& key : WindowWalker::targets())
            walker->walkTarget(key, [this](QWidget* w) { walkOpened(w); });
        walker.reset();
        messages = nullptr;
        qInfo("walked %d windows that write: %d of E's codes typed %d times in %d boxes, %d taken, %d rightly "
              "found; %d saves and approvals",
              windows, int(codes.size()), tried, boxes, taken, excused, writes);

        const QStringList changed = company.eRowsChanged(company.everyRow());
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
