/*
 * Builds a company of two stores in a test database and gives its tests the means to type codes
 * into windows and press their writing buttons. setUp() must come first, since it opens the
 * session the other members query: it stores D, takes a snapshot of the tables, adds E, takes
 * another and keeps the difference in eRows, then finds a twin for each code. After a walk,
 * eRowsChanged() holds a fresh snapshot against eRows. On the window side, typingBoxes() finds the
 * boxes, typeAsAPerson() fills one, and pressWrites() clicks what writingButtons() finds.
 */
#include "tests/app/OtherStoreWalk.h"

#include "app/EveryTarget.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/WindowWalker.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

namespace OtherStoreWalk {

QString buttonText(const QAbstractButton* b)
{
    QString text = b->text();
    // Every ampersand goes, wherever it stands: "保存(&S)" becomes "保存(S)", which the prefix tests
    // of writingButtons() still match.
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

QList<QPointer<QAbstractButton>> writingButtons(QWidget* window)
{
    // Guarded pointers, because a click on one of these buttons may close the window and delete
    // the rest; an entry then reads as null instead of dangling.
    QList<QPointer<QAbstractButton>> found;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const QString text = buttonText(b);
        // Saves, approvals and prints match by prefix, so "保存并关闭" counts, while 确定 and 确认 must be
        // the whole text. isVisibleTo() asks whether the button would show if the window did, so a
        // window not yet shown still gives its buttons, but one on a hidden page does not.
        if ((text.startsWith(QStringLiteral("保存")) || text.startsWith(QStringLiteral("审核"))
             || text.startsWith(QStringLiteral("审批")) || text.startsWith(QStringLiteral("进入审核"))
             || text.startsWith(QStringLiteral("打印"))
             || text == QStringLiteral("确定") || text == QStringLiteral("确认"))
            && b->isVisibleTo(window) && b->isEnabled())
            found << b;
    }
    return found;
}

QList<QPointer<QLineEdit>> typingBoxes(QWidget* window)
{
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (!edit->isVisibleTo(window) || !edit->isEnabled() || edit->isReadOnly())
            continue;
        // A spinner, and a date editor too, holds its text in a line edit that is its direct
        // child, so the parent's type tells these apart from free boxes.
        if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        // The line edit of an editable list is a child of the list, so the list's own state
        // decides as well.
        if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()); combo && !combo->isEnabled())
            continue;
        boxes << edit;
    }
    return boxes;
}

QString nameOf(const QObject* o, int place)
{
    // An unnamed control gets, for example, "QLineEdit#3". The place is the caller's count, so two
    // captures agree only if both count the controls in the same order.
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('#')
                                           + QString::number(place)
                                     : o->objectName();
}

QString boxName(const QLineEdit* box)
{
    // The box's own name wins. A box with neither a name nor a parent gives an empty text, and so
    // does one whose parent is unnamed.
    if (!box->objectName().isEmpty() || !box->parentWidget())
        return box->objectName();
    return box->parentWidget()->objectName();
}

QString typeAsAPerson(const QPointer<QLineEdit>& box, const QString& code)
{
    // The box must be alive on entry; from the Enter key on, it is checked before each use.
    box->setFocus();
    // With everything selected, insert() replaces the old content instead of adding to it. Unlike
    // setText(), it also emits textEdited, which lookups that react to typing wait for.
    box->selectAll();
    box->insert(code);  // as typed: the box's edit signals run
    // Read before Enter is sent, since what Enter sets off may rewrite the box, clear it or delete
    // it with its window.
    const QString inBox = box->text();
    if (box)
        QTest::keyClick(box, Qt::Key_Return);
    // and leaves the box, told so even when its window is not the active
    // one and it has no real focus
    if (box) {
        // The reason matters: QLineEdit holds back editingFinished when focus goes because of a
        // popup or a change of active window, but emits it for Tab. sendEvent() delivers at once
        // and does not take the event over, so it can live on the stack.
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &left);
    }
    return inBox;
}

int pressWrites(QWidget* window, WindowWalker& walker, bool typedLists)
{
    // A save may close and delete the window, so this guard is asked before the window is used
    // again below.
    const QPointer<QWidget> alive = window;
    int writes = 0;
    const auto press = [&writes, window] {
        // Searched anew at each press, because a press can enable, hide or remove buttons. False
        // means that there was nothing to press.
        const QList<QPointer<QAbstractButton>> buttons = writingButtons(window);
        if (buttons.isEmpty())
            return false;
        // Counts clicks, not successful saves: a save refused twice and then passed adds 3.
        ++writes;
        buttons.first()->click();
        // Runs the queued signals and posted events the click left behind before the outcome is
        // judged.
        QCoreApplication::processEvents();
        return true;
    };
    // The second function fills the field the window asks for; it returns true only if it changed
    // something, and false when it has nothing to offer.
    walker.saveUntilPassed(window, 12, press, [typedLists](const WindowWalker::Asked& asked) {
        QComboBox* list = asked.list;
        auto* edit = qobject_cast<QLineEdit*>(asked.focus);
        // A list is touched only if it has entries and shows blank text or, with typedLists, a
        // text that findText() does not find (-1). Entries "", "A" give index 1, skipping the
        // blank one; "A", "B" give 0; a lone blank entry gives 0. A list that already shows a good
        // value falls through to the text box branch.
        if (list && list->count() > 0
            && (list->currentText().trimmed().isEmpty() || (typedLists && list->findText(list->currentText()) < 0)))
            list->setCurrentIndex(list->count() > 1 && list->itemText(0).trimmed().isEmpty() ? 1 : 0);
        else if (edit && !edit->isReadOnly() && edit->text().trimmed().isEmpty())
            edit->insert(QStringLiteral("1"));
        else
            return false;
        return true;
    });
    // The second round works on a list taken once, after the saving is over, and on no list at all
    // if the window has gone. Each click may close the window or disable a later button, so both
    // are checked again before every press. Only texts that begin with 保存 are left out here.
    for (const QPointer<QAbstractButton>& b : alive ? writingButtons(window) : QList<QPointer<QAbstractButton>>{})
        if (b && alive && alive->isVisible() && b->isEnabled() && !buttonText(b).startsWith(QStringLiteral("保存"))) {
            ++writes;
            b->click();
            QCoreApplication::processEvents();
        }
    return writes;
}

std::unique_ptr<WindowWalker> clerksWalker(MessageRecorder& recorder)
{
    RegisterEveryTarget();
    FormDriver::openDockedFormsAsWindows();
    recorder.whileShown([](const MessageRecorder::Message&) {});
    auto walker = std::make_unique<WindowWalker>(recorder);
    // The walker keeps this function itself, so it captures a plain pointer. The pointer stays
    // good when the unique_ptr is returned, because a move hands over ownership without moving the
    // object.
    WindowWalker* const ending = walker.get();
    walker->endWith([ending](QWidget* w) {
        if (qobject_cast<QFileDialog*>(w))
            WindowWalker::close(w);
        else
            ending->endAnsweringNo(w);
    });
    walker->closeOthersWhileVisiting();
    return walker;
}

} // namespace OtherStoreWalk

namespace {
// A fixed day, so the dates written do not depend on when the test runs. It stands alone in date
// columns and gets a time such as " 10:00" added for timestamps.
const QString StoreEDay = QStringLiteral("2026-06-10");
} // namespace

QString OtherStoreCompany::setUp()
{
    // Comes before all else, since exec(), everyRow() and twinOf() go through this session.
    session = std::make_unique<TestSession>();
    if (!session->database().isValid())
        return session->database().error();
    if (!exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('D1', '一店', 0)"))
        return QStringLiteral("no department D1");
    // The department's id is generated, so it is read back by its code; count() serves here to
    // fetch a single integer. The check d > 0 below stops the chain if there is none.
    d = session->count("select DepartID from Department where DepartCode = 'D1'");
    // The chain stops at the first statement that fails. The goods and partner type 92, which E
    // will use, are stored here with D's rows, before the first snapshot, and so do not count as
    // rows of E. "overriding system value" lets PostgreSQL take the fixed ids 91, 92 and 11 where
    // it would generate its own.
    const bool ok =
        d > 0 && exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')")
        && exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) values (1, 'A1', '铜马', '件')")
        && exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values ('PD', '一店师傅', 64, ?)", {d})
        && exec("insert into TYClient (TypeID, TypeName, ParentID, Paths) overriding system value values "
                "(91, '一店客户', 0, ',91,'), (92, '二店客户', 0, ',92,')")
        && exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, TypeID) overriding system "
                "value values (11, 'MD1', '一店门市', 1, 91)")
        && session->addStoreClerk(QStringLiteral("CLERK"), d, 1, 91);
    if (!ok)
        return QStringLiteral("store D does not stand");

    // The snapshots must enclose addStoreE() and nothing else, or rows that are not E's would land
    // in eRows.
    const QHash<QString, QStringList> before = everyRow();
    if (!addStoreE())
        return QStringLiteral("store E does not stand");
    const QHash<QString, QStringList> after = everyRow();
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // Takes away one occurrence for each earlier row, so duplicates are counted: "x" before
        // and "x", "x" after leaves one "x" as added. An older row that E's business changed also
        // stays, since its text is now different.
        QStringList added = it.value();
        for (const QString& row : before.value(it.key()))
            added.removeOne(row);
        if (!added.isEmpty())
            eRows.insert(it.key(), added);
    }
    // The key is lower case because PostgreSQL folds unquoted table names. This also proves that
    // the comparison did catch rows of E.
    if (!eRows.contains(QStringLiteral("madeinfomaster")))
        return QStringLiteral("store E has no production order");
    for (const QString& code : std::as_const(codes)) {
        // Needs the full list of codes, which addStoreE() has completed by now, because a twin
        // avoids the letters and digits of all of them.
        const QString twin = twinOf(code);
        if (twin.isEmpty())
            return code + QStringLiteral(": no code of its shape names nothing");
        nothing.insert(code, twin);
    }
    return {};
}

QHash<QString, QStringList> OtherStoreCompany::everyRow()
{
    QHash<QString, QStringList> rows;
    QSqlQuery tables(session->dm().db());
    tables.exec(QStringLiteral("select tablename from pg_tables where schemaname = current_schema()"));
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        // A query of its own, so the outer one can go on stepping through the table names.
        QSqlQuery q(session->dm().db());
        // Casting the row itself to text gives all its columns as one string, such as (2,K2,二号库).
        // A table that cannot be read is left out of the result, while an empty one is kept with
        // an empty list.
        if (!q.exec(QStringLiteral("select t::text from %1 t").arg(table)))
            continue;
        QStringList texts;
        while (q.next())
            texts << q.value(0).toString();
        // A select without "order by" promises no order; sorted, two snapshots of an unchanged
        // table are equal.
        std::sort(texts.begin(), texts.end());
        rows.insert(table, texts);
    }
    return rows;
}

QStringList OtherStoreCompany::eRowsChanged(const QHash<QString, QStringList>& now) const
{
    // Whole row texts are compared, so one changed column is enough to report the row, with its
    // old text. Rows that were added since are not reported, and a table missing from `now`
    // reports all its rows of E.
    QStringList changed;
    for (auto it = eRows.cbegin(); it != eRows.cend(); ++it)
        for (const QString& row : it.value())
            if (!now.value(it.key()).contains(row))
                changed << it.key() + QStringLiteral(": ") + row;
    return changed;
}

// Store E with its department, person, partners and a day of business in
// every area, its documents linked as business links them: its sale filled
// from its sales order and taken back by its return, its receipt from its
// purchase plan, its production order from its production plan, its
// installation order naming its sale.
bool OtherStoreCompany::addStoreE()
{
    // Stores a document and its one line in a single statement: the line takes its key from the
    // header just inserted, and PostgreSQL runs that second insert although the final select reads
    // only the first. The amounts agree, 2 pieces at 50 making the 100 of DJMoneys. The department
    // id `e` must be set before the first call.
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
                 "value values (12, 'MD2', '二店门市', 1, 92), (22, 'GH2', '二店供应商', 0, 92)");
    for (int kind : {0, 1, 2, 3, 4, 11, 12, 16, 17, 20}) {
        // Pads the kind to two digits, so 3 gives "E03" and 16 gives "E16". The statements further
        // down look up E11, E12, E16 and E17 by these numbers, so those kinds must stay in the
        // list.
        const QString number = QStringLiteral("E%1").arg(kind, 2, 10, QLatin1Char('0'));
        ok = ok && document(kind, number);
        codes << number;
    }
    // The order of the steps matters: headers come before the lines that select their keys, and
    // OldInOutNo is set before the update that joins on it to link document lines to order lines.
    // The figures fit together too: 3 pieces at 40 make the 120 of each approved order, and the 2
    // pieces of the sale or receipt give FHAmount 2, leaving 1 open. ESC1 makes the 5 pieces that
    // EJH2 plans.
    ok = ok
         && exec("insert into OrderInOut (InOutNo, InOutType, InOutDate, StoreID, ClientID, DepartID, DJMoneys, "
                 "InOutFlags) values ('EDD1', 1, ?, 2, 12, ?, 500, 1), ('ECG1', 0, ?, 2, 12, ?, 300, 1)",
                 {StoreEDay + " 09:00", e, StoreEDay + " 09:00", e})
         // approved ones with lines: a typed number of each kind fills a document from them
         && exec("insert into OrderInOut (InOutNo, InOutType, InOutDate, StoreID, ClientID, DepartID, SellMan, "
                 "DJMoneys, InOutFlags, CheckMan, PlanGoodscode, PlanNumber) values "
                 "('EDD2', 1, ?, 2, 12, ?, 'PE', 120, 4, 'PE', null, null), "
                 "('ECG2', 0, ?, 2, 22, ?, 'PE', 120, 4, 'PE', null, null), "
                 "('EJH2', 2, ?, 2, 12, ?, 'PE', 120, 4, 'PE', 1, 5)",
                 {StoreEDay + " 09:30", e, StoreEDay + " 09:30", e, StoreEDay + " 09:30", e})
         && exec("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice, Notes) "
                 "select OrderRecnum, 1, '成品', 3, 40, '二店订货' from OrderInOut where InOutNo in ('EDD2', 'ECG2', 'EJH2')")
         // the sale and the receipt printed and approved from them, each
         // line counted on its order line; the returns name them
         && exec("update StoreGoodsInOut a set InOutFlags = 6, PrintDate = a.InOutDate, CheckDate = a.InOutDate, "
                 "OldInOutNo = case a.InOutNo when 'E16' then 'EDD2' else 'ECG2' end, "
                 "ClientID = case a.InOutNo when 'E16' then 12 else 22 end where a.InOutNo in ('E16', 'E11')")
         && exec("update StoreGoodsInOut set ClientID = 22, TuiInOutNo = 'E11' where InOutNo = 'E12'")
         && exec("update StoreGoodsInOut set TuiInOutNo = 'E16' where InOutNo = 'E17'")
         && exec("update StoreGoodsInOutDetail b set OrderMXRecNum = d.MXRecNum from StoreGoodsInOut a, "
                 "OrderInOut o, OrderInOutDetail d where b.InOutRecnum = a.InOutRecnum and a.InOutNo in ('E16', 'E11') "
                 "and o.InOutNo = a.OldInOutNo and d.OrderRecnum = o.OrderRecnum")
         && exec("update OrderInOutDetail d set FHAmount = 2 from OrderInOut o where d.OrderRecnum = o.OrderRecnum "
                 "and o.InOutNo in ('EDD2', 'ECG2')")
         && exec("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, DepartID, "
                 "ClientID, MadeGoodscode, MadeNumber, CBMoneys, OldInOutNo) values ('ESC1', 0, 4, ?, 2, ?, 12, 1, 5, "
                 "90, 'EJH2')",
                 {StoreEDay + " 09:00", e})
         && exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, Amount) select ScRecNum, 1, 5 from "
                 "MadeInfoMaster where InOutNo = 'ESC1'")
         && exec("insert into FixRepInfo (FixCode, FixType, DepartID, FixDate, DJMoneys, UserName, DanjuCode) values "
                 "('EFW1', 0, ?, ?, 100, '王先生', null), ('EAZ1', 1, ?, ?, 50, '李女士', 'E16')",
                 {e, StoreEDay + " 10:00", e, StoreEDay + " 10:00"})
         && exec("insert into CarListInfo (CarCPH, CarName, DepartID, InPutDate) values ('粤E12345', '二店货车', ?, ?)",
                 {e, StoreEDay})
         && exec("insert into FixedListInfo (FixCode, DepartID, InPutDate) values ('EZC1', ?, ?)", {e, StoreEDay})
         && exec("insert into CustomInfo (CustomCode, CustomName, DepartID, InPutDate) values ('EM1', '二店会员', ?, ?)",
                 {e, StoreEDay + " 08:00"});
    // These 14 codes follow the 10 document numbers added in the loop. A new thing of E is typed
    // by the clerk and given a twin only if its code is listed here.
    codes << QStringLiteral("EDD1") << QStringLiteral("ECG1") << QStringLiteral("EDD2") << QStringLiteral("ECG2")
          << QStringLiteral("EJH2") << QStringLiteral("ESC1") << QStringLiteral("EFW1") << QStringLiteral("EAZ1")
          << QStringLiteral("粤E12345") << QStringLiteral("EZC1") << QStringLiteral("PE") << QStringLiteral("EM1")
          << QStringLiteral("MD2") << QStringLiteral("GH2");
    return ok;
}

QString OtherStoreCompany::twinOf(const QString& code)
{
    const QString used = codes.join(QString());
    QStringList tables;
    QSqlQuery q(session->dm().db());
    q.exec(QStringLiteral("select tablename from pg_tables where schemaname = current_schema()"));
    while (q.next())
        tables << q.value(0).toString();
    // The twin is searched as a part of the row's text and without regard to case, so a lookup by
    // fragment finds nothing either. Twins hold only letters, digits and 琼, never a wildcard of
    // ilike. Only a count of exactly 0 clears a table.
    const auto nowhere = [&](const QString& twin) {
        return std::ranges::none_of(tables, [&](const QString& table) {
            return session->count(QStringLiteral("select count(*) from %1 t where t::text ilike ?").arg(table),
                                  {QLatin1Char('%') + twin + QLatin1Char('%')})
                   != 0;
        });
    };
    // Tries Q with 9, 8, 7 and 6, then J and so on. A letter or digit that occurs in any code of E
    // is passed over, which rules out J because of "EJH2" and 7 because of "E17".
    for (const QChar letter : QStringLiteral("QJXWYZ"))
        for (const QChar digit : QStringLiteral("9876")) {
            if (used.contains(letter, Qt::CaseInsensitive) || used.contains(digit))
                continue;
            QString twin;
            // With Q and 9, "EDD1" becomes "QQQ9" and "粤E12345" becomes "琼Q99999": a letter
            // outside ASCII, like any other sign, turns into 琼. Codes of one shape share a twin,
            // so "E11" and "E12" both give "Q99".
            for (const QChar c : code)
                twin += c.isDigit() ? digit : c.isLetter() && c.unicode() < 128 ? letter : QChar(u'琼');
            if (nowhere(twin))
                return twin;
        }
    // Empty when no pair of letter and digit will do; setUp() then stops with an error that names
    // the code.
    return {};
}
