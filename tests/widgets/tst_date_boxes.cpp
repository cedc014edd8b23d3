// Every family of date box the program's forms are built from, driven as a
// person would: a date typed over what the box shows (its template, or a
// date it was given and that is selected), a date pasted over it, and the
// box left.  Each keeps the date typed.  The optional box (record dialogs,
// order forms and money vouchers) also reads dates written other ways and
// refuses with words, keeping it, a text that is no date.

#include "core/MoneyVoucher.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/MoneyVoucher.h"
#include "widgets/NullableDateEdit.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/TickedDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {
enum Family { RecordDate, RecordTime, Voucher, Filter, Nullable, Ticked };
enum Start { Empty, Given };
enum Action { Typed, Pasted };

// A window holding one box of the family and a second control to leave to.
struct Window
{
    std::unique_ptr<QWidget> window{new QWidget};
    QWidget* box = nullptr;
    QLineEdit* other = nullptr;
    std::function<QDateTime()> value;
    std::function<void(const QDateTime&)> give;
};

Window make(Family family)
{
    Window w;
    auto* layout = new QVBoxLayout(w.window.get());
    switch (family) {
    case RecordDate:
    case RecordTime:
    case Voucher: {
        QLineEdit* box = family == Voucher ? NewVoucherDateBox(w.window.get(), QStringLiteral("EdtSyDate"))
                                           : MakeOptionalDateBox(w.window.get(), QStringLiteral("Box"), family == RecordTime);
        w.box = box;
        w.value = family == Voucher ? std::function<QDateTime()>([box] { return MoneyVoucherDate(box->text()); })
                                    : std::function<QDateTime()>([box] { return OptionalDateOf(box); });
        w.give = [box](const QDateTime& d) { ShowOptionalDate(box, d); };
        break;
    }
    case Filter: {
        auto* panel = new TQueryFilterPanel(
            {FilterControl::dates({QStringLiteral("From"), QStringLiteral("To")}, QStringLiteral("日期"),
                                  QStringLiteral("a.InOutDate"))},
            w.window.get());
        auto* edit = qobject_cast<QDateTimeEdit*>(panel->control(QStringLiteral("From")));
        w.box = edit;
        w.value = [edit] { return edit->date().startOfDay(); };
        w.give = [edit](const QDateTime& d) { edit->setDateTime(d); };
        layout->addWidget(panel);
        break;
    }
    case Nullable: {
        auto* edit = new NullableDateEdit(w.window.get());
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));  // as its forms show it
        w.box = edit;
        w.value = [edit] { return edit->isNull() ? QDateTime() : edit->date().startOfDay(); };
        w.give = [edit](const QDateTime& d) { edit->setValue(d.date()); };
        break;
    }
    case Ticked: {
        auto* ticked = new TickedDate(QStringLiteral("需送货"), QStringLiteral("Tick"), QStringLiteral("Date"),
                                      w.window.get());
        ticked->tick->setChecked(true);
        layout->addLayout(ticked->makeLayout());
        w.box = ticked->date;
        w.value = [ticked] { return ticked->value(); };
        w.give = [ticked](const QDateTime& d) { ticked->show(true, d); };
        break;
    }
    }
    if (family != Filter && family != Ticked)
        layout->addWidget(w.box);
    w.other = new QLineEdit(w.window.get());
    layout->addWidget(w.other);
    return w;
}

bool hasTime(Family family)
{
    return family == RecordTime || family == Voucher || family == Ticked;
}

void selectAll(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
}
} // namespace

class TestDateBoxes : public QObject
{
    Q_OBJECT
private slots:
    void keepsTheTypedDate_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("action");
        const QList<QPair<Family, const char*>> families{{RecordDate, "record dialog date"},
                                                         {RecordTime, "record dialog time"},
                                                         {Voucher, "voucher"},
                                                         {Filter, "filter"},
                                                         {Nullable, "nullable date"},
                                                         {Ticked, "ticked date"}};
        for (const auto& [family, name] : families)
            for (const Start start : {Empty, Given})
                for (const Action action : {Typed, Pasted}) {
                    if (start == Empty && family == Filter)
                        continue;  // a filter's picker always holds a date
                    QTest::addRow("%s, %s, %s", name, start == Empty ? "empty" : "over a selected date",
                                  action == Typed ? "typed" : "pasted")
                        << int(family) << int(start) << int(action);
                }
    }
    void keepsTheTypedDate()
    {
        QFETCH(int, family);
        QFETCH(int, start);
        QFETCH(int, action);
        const auto f = Family(family);
        MessageRecorder messages;
        Window w = make(f);
        w.window->show();
        QApplication::setActiveWindow(w.window.get());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        if (start == Given)
            w.give(QDateTime(QDate(2025, 6, 15), QTime(8, 45)));
        // entered from the field before it, as Tab enters it
        w.other->setFocus(Qt::TabFocusReason);
        QVERIFY(w.other->hasFocus());
        w.box->setFocus(Qt::TabFocusReason);
        QVERIFY(w.box->hasFocus());
        // a line edit's date selected whole; a date edit entered by Tab has
        // its first part selected, and is selected whole to paste over
        if ((start == Given && qobject_cast<QLineEdit*>(w.box)) || action == Pasted)
            selectAll(w.box);
        const QDateTime expected(QDate(2026, 12, 1), hasTime(f) ? QTime(10, 30) : QTime(0, 0));
        if (action == Typed) {
            QTest::keyClicks(QApplication::focusWidget(), hasTime(f) ? QStringLiteral("202612011030")
                                                                     : QStringLiteral("20261201"));
        } else {
            QApplication::clipboard()->setText(hasTime(f) ? QStringLiteral("2026-12-01 10:30")
                                                          : QStringLiteral("2026-12-01"));
            QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste);
        }
        w.other->setFocus(Qt::TabFocusReason);
        QVERIFY(w.other->hasFocus());
        QCoreApplication::processEvents();
        QCOMPARE(w.value(), expected);
        QCOMPARE(messages.texts(), QStringList());
    }

    // The optional box (and so the voucher's) reads a date pasted in the
    // ways people write one, shown the box's way; text that is no date is
    // refused with words and the box keeps what it held.
    void optionalBoxReadsWrittenDates_data()
    {
        QTest::addColumn<bool>("voucher");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("slashes") << true << "2026/12/1 9:05" << "2026-12-01 09:05";
        QTest::newRow("digits only") << true << "202612010905" << "2026-12-01 09:05";
        QTest::newRow("with seconds") << true << "2026-12-01T09:05:59" << "2026-12-01 09:05";
        QTest::newRow("characters") << false << "2026年12月1日" << "2026-12-01";
        QTest::newRow("date alone") << true << "2026.12.1" << "2026-12-01 00:00";
        QTest::newRow("no date") << true << "明天" << "2025-06-15 08:45";
        QTest::newRow("no such day") << false << "2026-02-30" << "2025-06-15";
    }
    void optionalBoxReadsWrittenDates()
    {
        QFETCH(bool, voucher);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        MessageRecorder messages;
        Window w = make(voucher ? Voucher : RecordDate);
        w.window->show();
        QApplication::setActiveWindow(w.window.get());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.give(QDateTime(QDate(2025, 6, 15), QTime(8, 45)));
        w.box->setFocus(Qt::TabFocusReason);
        QApplication::clipboard()->setText(pasted);
        QTest::keySequence(w.box, QKeySequence::Paste);
        QCoreApplication::processEvents();
        auto* box = qobject_cast<QLineEdit*>(w.box);
        QCOMPARE(box->text(), shown);
        const bool refused = shown.startsWith(QLatin1String("2025"));
        QCOMPARE(messages.texts().size(), refused ? 1 : 0);
    }

    // A bad date typed over the template is kept when the box is left and
    // refused with words; the untouched template leaves the box empty.
    void badDateKeptWithWords_data()
    {
        QTest::addColumn<bool>("voucher");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("voucher, month 13") << true << "202613011030" << "2026-13-01 10:30";
        QTest::newRow("record, day 00") << false << "202612" << "2026-12-00";
        QTest::newRow("voucher, nothing typed") << true << "" << "";
        QTest::newRow("record, nothing typed") << false << "" << "";
    }
    void badDateKeptWithWords()
    {
        QFETCH(bool, voucher);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        MessageRecorder messages;
        Window w = make(voucher ? Voucher : RecordDate);
        w.window->show();
        QApplication::setActiveWindow(w.window.get());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.box, typed);
        w.other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(qobject_cast<QLineEdit*>(w.box)->text(), kept);
        QCOMPARE(messages.texts().size(), kept.isEmpty() ? 0 : 1);
        if (!kept.isEmpty())
            QVERIFY2(messages.texts().value(0).startsWith(QStringLiteral("日期")), qPrintable(messages.texts().value(0)));
        // entered again, the kept text is there to be mended
        w.box->setFocus(Qt::TabFocusReason);
        QCOMPARE(qobject_cast<QLineEdit*>(w.box)->text(), kept.isEmpty() ? (voucher ? QStringLiteral("0000-00-00 00:00")
                                                                                    : QStringLiteral("0000-00-00"))
                                                                         : kept);
    }
};

VELMORA_TEST_MAIN(TestDateBoxes)
#include "tst_date_boxes.moc"
