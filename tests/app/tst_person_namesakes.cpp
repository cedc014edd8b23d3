// Two persons of one name, as the person form allows: every person box of
// every window of the menu (and of the windows its 新增 opens) keeps the
// second of them once picked and left, takes him by his typed code, and
// refuses the shared name an input method commits with words, choosing no
// one; with the incremental search off and on, the boxes wired by the main
// window as the running program wires them.  And every list's 查询, pressed
// with a shared name or a name nothing bears typed into a box whose value
// is an item (an id, a code, a tree node, a dictionary entry; never left),
// refuses it with words and reads nothing (a tree box left by Tab refuses
// it at once); every window's save so pressed saves nothing.  And every
// list's 查询, clicked with a text or date box typed into and never left,
// says and reads what it does once the box was left.  And every list of
// the query family, a box of its panel changed right after its 查询, reads
// its second page and the re-read that keeps its totals by the 查询's own
// statements.

#include "app/EveryTarget.h"
#include "core/DataModule.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWalker.h"
#include "widgets/DataGrid.h"
#include "widgets/ListToolbar.h"
#include "widgets/RegisterList.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TreeDropDown.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// Boxes a name nothing bears may stand in at 查询: the service lists' shop
// and subcontractor, the subcontractors' payments and the repair list's
// 维保公司 filter by the name shown (kept as text); the settlement's 经手人
// and a delivery result's people are fields of the record beside a 查询
// that reads none of them (the partner's documents, the job of a number).
const QStringList kNameFilterBoxes{QStringLiteral("BuyStore"), QStringLiteral("WtDanwei"), QStringLiteral("CmbFirm")};
const QStringList kOtherBoxes{QStringLiteral("TFrmShouFuChaXunFix/ClientID"),
                              QStringLiteral("TFrmCaigouFukuan/SellMan"), QStringLiteral("TFrmSellShoukuan/SellMan")};
const QStringList kRecordFieldBoxes{QStringLiteral("SongLaMan"), QStringLiteral("TruckMan")};

bool refusalWords(const QString& text)
{
    return text.contains(QStringLiteral("叫此名字")) || text == QStringLiteral("此人员不存在!");
}

void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

int indexOfCode(const QComboBox* combo, const QString& code)
{
    for (int i = 0; i < combo->count(); ++i)
        if (ComboItemCode(combo, i) == code)
            return i;
    return -1;
}

} // namespace

class TestPersonNamesakes : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    std::unique_ptr<WindowWalker> walker;
    QString target;
    QStringList failures;
    QSet<QString> checked;  // window class / box

    void checkBoxes(QWidget* window)
    {
        for (ScopedComboBox* c : window->findChildren<ScopedComboBox*>()) {
            if (c->typing() != ScopedComboBox::Typing::Person || !c->isEnabled())
                continue;
            const int first = indexOfCode(c, QStringLiteral("W01"));
            const int second = indexOfCode(c, QStringLiteral("W02"));
            if (first < 0 || second < 0)
                continue;
            const QString box = QString::fromLatin1(window->metaObject()->className()) + QLatin1Char('/')
                                + c->objectName();
            const QString where = target + QLatin1Char(' ') + box;
            c->setCurrentIndex(second);  // picked from the list
            leave(c);
            if (c->selectedCode() != QStringLiteral("W02") || c->toolTip() != QStringLiteral("W02"))
                failures << where + QStringLiteral(": the pick became ") + c->selectedCode();
            c->setCurrentIndex(first);
            c->setEditText(QStringLiteral("W02"));  // his code typed over another pick
            leave(c);
            if (c->selectedCode() != QStringLiteral("W02") || c->currentText() != QStringLiteral("王明"))
                failures << where + QStringLiteral(": the typed code became ") + c->selectedCode();
            c->setCurrentIndex(-1);
            c->setEditText(QString());
            const qsizetype told = messages->messages().size();
            FormDriver::commitTyped(c, QStringLiteral("王明"));  // the shared name alone
            leave(c);
            const bool refused = messages->messages().size() == told + 1
                                 && messages->last().text.contains(QStringLiteral("人员编号"));
            if (!c->selectedCode().isEmpty() || !c->currentText().isEmpty() || !refused)
                failures << where + QStringLiteral(": the shared name chose ") + c->selectedCode();
            checked << box;
        }
    }

    // Whether a grid of the window reads (or drops its rows) meanwhile.
    static std::shared_ptr<int> watchReadings(QWidget* window)
    {
        auto readings = std::make_shared<int>(0);
        for (DataGrid* grid : window->findChildren<DataGrid*>()) {
            const auto read = [readings] { ++*readings; };
            QObject::connect(grid, &DataGrid::rowsArriving, grid, read);
            QObject::connect(grid, &DataGrid::rowsRead, grid, read);
            QObject::connect(grid, &DataGrid::readingEnded, grid, read);
            QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, read);
        }
        return readings;
    }

    static QAbstractButton* queryButton(QWidget* window)
    {
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            const QString text = b->text().remove(u'&').trimmed();
            if ((text == QStringLiteral("查询") || text == QStringLiteral("查询信息")) && b->isVisibleTo(window)
                && b->isEnabled())
                return b;
        }
        return nullptr;
    }

    // Types `name` into the box, never left, and presses 查询: a reading
    // with the name typed, or a box cleared without words, is a failure.
    void pressWith(QWidget* window, QAbstractButton* query, QComboBox* c, const QString& name, const QString& box)
    {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        c->setFocus();
        FormDriver::commitTyped(c, name);
        const QPointer<QComboBox> alive = c;
        const qsizetype told = messages->messages().size();
        const std::shared_ptr<int> readings = watchReadings(window);
        walker->clickLooking(query, {});
        const bool refusedWithWords = messages->messages().size() > told && refusalWords(messages->last().text);
        const QString where = target + QLatin1Char(' ') + box + QStringLiteral(" with ") + name;
        if (*readings > 0)
            failures << where + QStringLiteral(": 查询 read");
        else if (alive && alive->currentText().isEmpty() && !refusedWithWords)
            failures << where + QStringLiteral(": cleared without its words");
        if (refusedWithWords)
            refused << box;
    }

    // A name nothing bears typed into a tree box and left by Tab: refused at
    // once with the rule's words, the box emptied.
    void leaveByTab(QComboBox* c, const QString& box)
    {
        c->setEditText(QString());
        const qsizetype told = messages->messages().size();
        if (!FormDriver::typeUnleft(c, QStringLiteral("无此名字"))) {
            failures << target + QLatin1Char(' ') + box + QStringLiteral(": took no focus");
            return;
        }
        QTest::keyClick(c, Qt::Key_Tab);
        const QList<MessageRecorder::Message> said = messages->messages().mid(told);
        if (said.size() != 1 || !refusalWords(said.first().text) || !c->currentText().isEmpty())
            failures << target + QLatin1Char(' ') + box + QStringLiteral(": left by Tab, not refused at once");
        else
            tabRefused << box;
    }

    // What 查询 says (each word once) and reads with `text` typed into a text
    // or date box, left first by Tab or never left (the tool button takes no
    // focus).  A box its leaving refused and emptied is not queried after
    // Tab: unleft, 查询 is to say the same words and read nothing.
    QString queriedWith(QWidget* window, QAbstractButton* query, QLineEdit* box, const QString& text, bool leave)
    {
        const qsizetype told = messages->messages().size();
        if (!FormDriver::typeUnleft(box, text))
            return QStringLiteral("no focus");
        if (leave)
            QTest::keyClick(box, Qt::Key_Tab);
        const bool refused = leave && messages->messages().size() > told && box->text().isEmpty();
        const std::shared_ptr<int> readings = watchReadings(window);
        if (!refused)
            walker->mouseClickLooking(query, {});
        QStringList seen;
        for (const MessageRecorder::Message& m : messages->messages().mid(told))
            if (!seen.contains(m.text))
                seen << m.text;
        seen << QStringLiteral("read %1").arg(*readings > 0);
        for (const DataGrid* grid : window->findChildren<DataGrid*>())
            seen << QString::number(grid->gridModel()->recordCount());
        return seen.join(u'|');
    }

    // Each enabled text and date box of a window with 查询, a code and a date
    // written another way typed into it: 查询 without leaving says and reads
    // what it does after Tab.
    void checkLeftAndUnleft(QWidget* window)
    {
        const QPointer<QWidget> alive = window;
        QAbstractButton* query = queryButton(window);
        if (!query)
            return;
        const QString form = QString::fromLatin1(window->metaObject()->className());
        for (const QPointer<QLineEdit> e : window->findChildren<QLineEdit*>()) {
            if (!alive || !(query = queryButton(alive)))
                return;
            if (!e || !e->isEnabled() || e->isReadOnly() || !e->isVisibleTo(window) || e->objectName().isEmpty()
                || qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
                continue;
            const QString box = form + QLatin1Char('/') + e->objectName();
            const bool date = e->property("withTime").isValid();
            const QString typed = date ? QStringLiteral("2026/12/1") : QStringLiteral("X9");
            const QString left = queriedWith(window, query, e, typed, true);
            if (e)
                e->clear();
            const QString unleft = e ? queriedWith(window, query, e, typed, false) : QString();
            if (e)
                e->clear();
            if (left != unleft)
                failures << target + QLatin1Char(' ') + box + QStringLiteral(": left ") + left
                                + QStringLiteral(", unleft ") + unleft;
            typedBoxes << box;
        }
    }

    QSet<QString> typedBoxes;  // window class / text or date box compared
    QSet<QString> tabRefused;  // tree boxes refused at once as Tab left them

    // Whether a box's text is typed and read as an item it names: a typed
    // list box, a tree box, an editable dictionary box.
    static bool typedItemBox(const QComboBox* c)
    {
        if (const auto* typed = qobject_cast<const ScopedComboBox*>(c))
            return typed->typing() != ScopedComboBox::Typing::None;
        return qobject_cast<const TreeComboBox*>(c) || qobject_cast<const DictComboBox*>(c);
    }

    // Whether its items carry what its value is: a tree's nodes, ids or
    // codes, dictionary entries.
    static bool carriesItems(const QComboBox* c)
    {
        if (qobject_cast<const TreeComboBox*>(c))
            return true;
        const bool dictionary = qobject_cast<const DictComboBox*>(c) != nullptr;
        for (int i = 0; i < c->count(); ++i)
            if (dictionary ? c->itemData(i, ComboObjectRole).typeId() == QMetaType::Int
                           : ComboItemID(c, i) > 0 || !ComboItemCode(c, i).isEmpty())
                return true;
        return false;
    }

    void checkListBoxes(QWidget* window)
    {
        // the count's record list opens from its own tool bar
        if (auto* history = window->findChild<QAbstractButton*>(QStringLiteral("BtnHistory")))
            walker->clickLooking(history, [this](QWidget* w) { checkListBoxes(w); });
        QAbstractButton* query = queryButton(window);
        if (!query)
            return;
        const QString form = QString::fromLatin1(window->metaObject()->className());
        for (const QPointer<QComboBox> c : window->findChildren<QComboBox*>()) {
            if (!c || !c->isEditable() || !c->isEnabled() || !c->isVisibleTo(window) || !typedItemBox(c))
                continue;
            const QString box = form + QLatin1Char('/') + c->objectName();
            if (kOtherBoxes.contains(box) || kRecordFieldBoxes.contains(c->objectName()))
                continue;
            // every tree has two nodes of one name and none of another
            if (qobject_cast<TreeComboBox*>(c.data())) {
                pressWith(window, query, c, QStringLiteral("小件"), box);
                if (c)
                    pressWith(window, query, c, QStringLiteral("无此名字"), box);
                if (c)
                    leaveByTab(c, box);
                if (c)
                    c->setEditText(QString());
                listBoxes << box;
                treeBoxes << box;
                continue;
            }
            for (const QString& shared : {QStringLiteral("王明"), QStringLiteral("五部"), QStringLiteral("一号库"),
                                          QStringLiteral("华东店")}) {
                int bearers = 0;
                for (int i = 0; c && i < c->count(); ++i)
                    bearers += c->itemText(i) == shared ? 1 : 0;
                if (bearers > 1)
                    pressWith(window, query, c, shared, box);
            }
            // a box whose items carry ids, codes or dictionary entries, but
            // those that filter by the name they show
            if (c && carriesItems(c) && !kNameFilterBoxes.contains(c->objectName()))
                pressWith(window, query, c, QStringLiteral("无此名字"), box);
            if (c)
                c->setEditText(QString());
            listBoxes << box;
        }
    }

    void meet(QWidget* window)
    {
        checkBoxes(window);
        if (QAbstractButton* add = WindowWalker::addButton(window)) {
            walker->clickLooking(add, [this](QWidget* w) { checkBoxes(w); });
            checkBoxes(window);  // a form that adds in place
        }
    }

    // The first enabled save of a window: 保存, 保存关闭, 确定, 确认 …
    static QAbstractButton* saveButton(QWidget* window)
    {
        static const QStringList saves{QStringLiteral("保存"), QStringLiteral("保存关闭"), QStringLiteral("保存新增"),
                                       QStringLiteral("确定"), QStringLiteral("确认")};
        for (const QString& wanted : saves)
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                if (b->text().remove(u'&').trimmed() == wanted && b->isVisibleTo(window) && b->isEnabled())
                    return b;
        return nullptr;
    }

    // Types a name nothing bears into each box whose value is an item, never
    // left, and presses the window's save: a save that succeeds meanwhile
    // is a failure; one refused with the rule's words counts the box.
    void checkSaveBoxes(QWidget* window)
    {
        const QPointer<QWidget> alive = window;
        const QString form = QString::fromLatin1(window->metaObject()->className());
        for (const QPointer<QComboBox> c : window->findChildren<QComboBox*>()) {
            QAbstractButton* save = alive ? saveButton(alive) : nullptr;
            if (!save)
                return;
            if (!c || !c->isEditable() || !c->isEnabled() || !c->isVisibleTo(window) || !typedItemBox(c))
                continue;
            const QString box = form + QLatin1Char('/') + c->objectName();
            if (!carriesItems(c))
                continue;
            c->setCurrentIndex(-1);
            c->setEditText(QString());
            c->setFocus();
            FormDriver::commitTyped(c, QStringLiteral("无此名字"));
            const qsizetype told = messages->messages().size();
            walker->clickLooking(save, {});
            const QList<MessageRecorder::Message> said = messages->messages().mid(told);
            const bool succeeded = std::any_of(said.cbegin(), said.cend(), [](const MessageRecorder::Message& m) {
                return m.text.contains(QStringLiteral("成功"));
            });
            if (succeeded)
                failures << target + QLatin1Char(' ') + box + QStringLiteral(": saved with a name nothing bears");
            else if (!said.isEmpty() && refusalWords(said.first().text))
                refused << box;
            if (c)
                c->setEditText(QString());
        }
    }

    // Changes the panel's filter controls one by one until the statement
    // `pressed` is no longer the panel's: a tick toggled, a date moved, a
    // text typed, another item chosen.  The control changed; none: null.
    static QWidget* changeAFilter(TFrmQueryList* list, const SqlCondition& pressed)
    {
        QStringList names;
        for (const FilterControl& f : list->config().filters)
            names << f.names << f.name;
        for (const QString& name : std::as_const(names)) {
            QWidget* w = name.isEmpty() ? nullptr : list->Panel->control(name);
            if (!w || !w->isEnabled() || !w->isVisibleTo(list))
                continue;
            if (auto* tick = qobject_cast<QCheckBox*>(w))
                tick->click();
            else if (auto* date = qobject_cast<QDateTimeEdit*>(w))
                date->setDate(date->date().addDays(-400));
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->setText(QStringLiteral("0"));
            else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->count() > 1)
                combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
            else
                continue;
            if (!same(list->statement(), pressed))
                return w;
        }
        return nullptr;
    }

    static bool same(const SqlCondition& a, const SqlCondition& b) { return a.sql == b.sql && a.values == b.values; }
    static bool readBy(const DataGrid* grid, const SqlCondition& s)
    {
        return same(SqlCondition{grid->lastSql(), grid->lastValues()}, s);
    }

    // 查询 pressed with the panel as it shows, a filter changed before its
    // rows end (every reading streamed): the second page, read when they
    // end, and the re-read after a dialog that keeps the totals are the
    // 查询's; the export keeps its title.
    void checkQueryKept(QWidget* window)
    {
        auto* list = qobject_cast<TFrmQueryList*>(window);
        if (!list || !list->BtnQuery->isVisibleTo(list) || !list->BtnQuery->isEnabled())
            return;
        const QString form = QString::fromLatin1(window->metaObject()->className());
        QTest::mouseClick(list->BtnQuery, Qt::LeftButton);
        if (!list->isQueried())
            return;
        const SqlCondition first = list->queriedStatement();
        const SqlCondition second = list->summaryStatement();
        const QString title = list->Toolbar->grid()->exportTitle();
        QWidget* changed = changeAFilter(list, first);
        if (!changed)
            return;
        const QString where = target + QLatin1Char(' ') + form + QStringLiteral(" after ") + changed->objectName();
        if (!QTest::qWaitFor([list] { return !list->DBGrid1->isReading(); }, 60000)) {
            failures << where + QStringLiteral(": its rows never ended");
            return;
        }
        // a list that runs 查询 again at the change reads the panel anew, as it should
        if (!same(first, list->queriedStatement()))
            return;
        // a member counts for the classes it derives from too
        QStringList classes;
        for (const QMetaObject* m = list->metaObject(); m; m = m->superClass())
            classes << QString::fromLatin1(m->className());
        if (list->DBGrid2) {
            if (!readBy(list->DBGrid2, second))
                failures << where + QStringLiteral(": the second page read the panel as changed");
            secondPages.unite(QSet<QString>(classes.begin(), classes.end()));
        }
        if (list->Toolbar->grid()->exportTitle() != title)
            failures << where + QStringLiteral(": the export's title followed the panel");
        auto* registerList = qobject_cast<TFrmRegisterList*>(list);
        if (registerList && registerList->spec().requeryKeepsTotals && registerList->BtnAdd->isEnabled()) {
            registerList->setEditor([](int, bool) {});
            QTest::mouseClick(registerList->BtnAdd, Qt::LeftButton);
            if (!readBy(list->DBGrid1, first))
                failures << where + QStringLiteral(": the re-read after the dialog read the panel as changed");
            rereads.unite(QSet<QString>(classes.begin(), classes.end()));
        }
        kept << form;
    }

    QSet<QString> kept;         // lists checked after a filter changed
    QSet<QString> secondPages;  // those of them with a second page
    QSet<QString> rereads;      // those whose re-read keeps the totals

    QSet<QString> listBoxes;  // window class / box, of a window with 查询
    QSet<QString> treeBoxes;  // those of them that are tree boxes
    QSet<QString> refused;    // those that refused a name at 查询

    // Every window of the menu, wired as the running program wires it (the
    // main window puts the search into every skinned combo box).
    void walkEveryWindow(const WindowWalker::Visit& visit)
    {
        TFrmMain main;
        FormDriver::openDockedFormsAsWindows();
        messages = std::make_unique<MessageRecorder>();
        walker = std::make_unique<WindowWalker>(*messages);
        walker->closeOthersWhileVisiting();
        for (const QString& key : WindowWalker::targets()) {
            target = key;
            walker->walkTarget(key, visit);
        }
    }

    // The walk over every window with `visit`, its failures printed: true
    // when it met none.
    bool walkFindsNoFailure(const WindowWalker::Visit& visit)
    {
        failures.clear();
        walkEveryWindow(visit);
        for (const QString& f : std::as_const(failures))
            qWarning().noquote() << f;
        return failures.isEmpty();
    }

    void meetSaves(QWidget* window)
    {
        checkSaveBoxes(window);
        if (QAbstractButton* add = WindowWalker::addButton(window))
            walker->clickLooking(add, [this](QWidget* w) { checkSaveBoxes(w); });
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // of every role, in no department: every person box lists both
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, I_signed) values "
                              "('W01', '王明', 255, 1), ('W02', '王明', 255, 1), ('W03', '李华', 255, 1)"));
        // two departments of every kind, two stores and two partners of
        // every kind bearing one name each
        QVERIFY(session->exec("insert into Department (DepartCode, DepartName, DepartFlag, ParentID, Paths) "
                              "select 'WB' || k || n, '五部', k, 0, '' from generate_series(0, 4) k, "
                              "generate_series(1, 2) n"));
        QVERIFY(session->exec("update Department set Paths = ',' || DepartID || ','"));
        QVERIFY(session->exec("insert into YansecimaKf (TypeCode, TypeName, ZTFlags) values "
                              "('K1', '一号库', 0), ('K2', '一号库', 0)"));
        QVERIFY(session->exec("insert into ClientInfo (ClientCode, ClientName, LeixingFlag) "
                              "select 'HD' || k || n, '华东店', k from generate_series(0, 4) k, generate_series(1, 2) n"));
        // two nodes of one name in every tree a box drops down
        for (const char* tree : {"GoodsMulu (MuluName, ParentID, Paths)", "TYClient (TypeName, ParentID, Paths)",
                                 "FixedClass (FixClassName, ParentID, Paths)"})
            QVERIFY(session->exec(QStringLiteral("insert into %1 values ('小件', null, ''), ('小件', null, '')")
                                      .arg(QString::fromLatin1(tree))));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
    }
    void cleanupTestCase()
    {
        walker.reset();
        messages.reset();
        session.reset();
    }

    void everyPersonBoxKeepsTheNamesakeChosen_data()
    {
        QTest::addColumn<int>("search");  // parameter 15
        QTest::newRow("off") << 0;
        QTest::newRow("on") << 1;
    }
    void everyPersonBoxKeepsTheNamesakeChosen()
    {
        QFETCH(int, search);
        session->dm().SysParams[15] = search;
        checked.clear();
        QVERIFY2(walkFindsNoFailure([this](QWidget* w) { meet(w); }),
                 "person boxes that lost the person chosen (listed above)");
        // the walk reaches the boxes of a document header, a money voucher
        // and a query panel
        const QString met = QStringList(checked.begin(), checked.end()).join(u' ');
        for (const char* box : {"TFrmCaigouIn/CmbSellMan", "TFrmOtherVoucher/CmbInputMan",
                                "TFrmCaigouChaXun/SellMan"})
            QVERIFY2(checked.contains(QString::fromLatin1(box)), qPrintable(met));
        QVERIFY2(checked.size() >= 20, qPrintable(met));
        walker.reset();
        messages.reset();
    }

    // With the search on (the harder road: the item it locates is a
    // proposal), each list's 查询 after a shared name or a name nothing bears
    // typed into each id- or code-valued box.
    void everyListRefusesTypedNamesAtQuery()
    {
        session->dm().SysParams[15] = 1;
        listBoxes.clear();
        treeBoxes.clear();
        tabRefused.clear();
        refused.clear();
        const bool clean = walkFindsNoFailure([this](QWidget* w) { checkListBoxes(w); });
        session->dm().SysParams[15] = 0;
        QVERIFY2(clean, "lists that read a typed name nothing or two items bear (listed above)");
        // the walk reaches the filter panels, a list's own boxes and a report's
        const QString met = QStringList(refused.begin(), refused.end()).join(u' ');
        // the panels' tree boxes, 应收统计's partner type, the count's record
        // list opened from the count's tool bar
        for (const char* box : {"TFrmSellChaXun/SellMan", "TFrmSellChaXun/CMBDepartID", "TFrmSellChaXun/CMBStore",
                                "TFrmSellChaXun/CMBClientID", "TFrmFixRepInfoChaXun/FuwuMan",
                                "TFrmFixRepInfoChaXun/DepartID", "TFrmSellChaXun/CBMGoodsType",
                                "TFrmSumClientYShou/CMBClientIDType", "TFrmPandianlist/CMBStore"})
            QVERIFY2(refused.contains(QString::fromLatin1(box)), qPrintable(met));
        QVERIFY2(!treeBoxes.isEmpty(), qPrintable(met));
        QVERIFY2(tabRefused == treeBoxes, qPrintable(QStringList(tabRefused.begin(), tabRefused.end()).join(u' ')));
        QVERIFY2(refused.size() >= 40, qPrintable(met));
        walker.reset();
        messages.reset();
    }

    // Every list of the query family, a filter changed right after its
    // 查询, reads its second page and the re-read that keeps its totals by
    // the 查询's statements (a re-read by 查询 again is a new 查询).
    void everyListReadsByItsQueryAfterAFilterChanged()
    {
        kept.clear();
        secondPages.clear();
        rereads.clear();
        // every reading streamed: its rows end after the change
        DataGrid::setStreamAfterByDefault(0);
        const bool clean = walkFindsNoFailure([this](QWidget* w) { checkQueryKept(w); });
        DataGrid::setStreamAfterByDefault(-1);
        QVERIFY2(clean, "lists whose later readings read the panel as changed (listed above)");
        const QString met = QStringList(secondPages.begin(), secondPages.end()).join(u' ') + QStringLiteral(" | ")
                            + QStringList(rereads.begin(), rereads.end()).join(u' ') + QStringLiteral(" | ")
                            + QString::number(kept.size());
        for (const char* form : {"TFrmWorkKaohe", "TFrmGongziIn", "TFrmCarAnalysis", "TFrmFixedSum",
                                 "TFrmFixRepWaitPJSum"})
            QVERIFY2(secondPages.contains(QString::fromLatin1(form)), qPrintable(met));
        for (const char* form : {"TFrmWorkKaohe", "TFrmVehicleRecordList"})
            QVERIFY2(rereads.contains(QString::fromLatin1(form)), qPrintable(met));
        QVERIFY2(kept.size() >= 100, qPrintable(met));
        walker.reset();
        messages.reset();
    }

    // Every list's 查询, pressed without leaving a text or date box typed
    // into, says and reads what it does once the box was left by Tab (a
    // register's 商品编号 with a code nothing bears: the word, and the goods
    // found before in force).
    void everyQueryReadsWhatLeavingGives()
    {
        typedBoxes.clear();
        QVERIFY2(walkFindsNoFailure([this](QWidget* w) { checkLeftAndUnleft(w); }),
                 "queries that read a box unleft otherwise than left (listed above)");
        const QString met = QStringList(typedBoxes.begin(), typedBoxes.end()).join(u' ');
        for (const char* box : {"TFrmMadeSafe/SelfCode", "TFrmSellChaXun/InOutNo"})
            QVERIFY2(typedBoxes.contains(QString::fromLatin1(box)), qPrintable(met));
        QVERIFY2(typedBoxes.size() >= 100, qPrintable(met));
        walker.reset();
        messages.reset();
    }

    // Every window's save (and that of the windows its 新增 opens), pressed
    // with a name nothing bears typed into a box whose value is an item and
    // never left: nothing is saved with it; the rule's words refuse it.
    void everySaveRefusesANameNothingBears()
    {
        refused.clear();
        QVERIFY2(walkFindsNoFailure([this](QWidget* w) { meetSaves(w); }),
                 "windows that saved a typed name nothing bears (listed above)");
        // the walk reaches a master dialog's, a money voucher's, a document's
        // and the own saves of dialogs outside the families
        const QString met = QStringList(refused.begin(), refused.end()).join(u' ');
        for (const char* box : {"TFrmDeliveryOntherEdit/SongLaMan", "TFrmOfficeBorrowingEdit/ChangeMan",
                                "TFrmOtherVoucher/CmbDepart", "TFrmSellOut/CmbClient", "TFrmChangeSyInfo/CmbDepart",
                                "TFrmChongzhiDuihuan/JsrMan", "TFrmCashCouponInfoEdit/CmbPerson",
                                "TFrmSerZhiliang/CmbMan", "TFrmSerWaibao/CmbWtMan"})
            QVERIFY2(refused.contains(QString::fromLatin1(box)), qPrintable(met));
        QVERIFY2(refused.size() >= 100, qPrintable(met));
        walker.reset();
        messages.reset();
    }
};

VELMORA_TEST_MAIN(TestPersonNamesakes)
#include "tst_person_namesakes.moc"
