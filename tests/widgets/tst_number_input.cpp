/*
 * Checks which keys and pastes a line edit takes once SetNumberInput has given it a rule for
 * digits, decimals, signed decimals or prices. Each test attaches the rule, sets a start text and
 * caret or selection, sends real key events and compares the text left. The rows show that a key
 * is judged by the text it would produce, with the selection already replaced, and that a refused
 * key leaves the edit as it was.
 */
#include "tests/support/TestMain.h"
#include "widgets/NumberInput.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

class TestNumberInput : public QObject
{
    Q_OBJECT
private slots:
    // Keys typed into an edit holding `start`, with `from`..`from + length`
    // selected (length 0: the caret at `from`).
    void typedKeys_data()
    {
        QTest::addColumn<int>("kind");  // 0 digits, 1 decimals, 2 signed decimals, 3 price of two places
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        // The first 5 replaces the selection and the rest builds up from there: 5, 50, 500, 5000,
        // 5000., 5000.0, 5000.05. Every step on the way has to be acceptable too.
        QTest::newRow("price typed over a selected price") << 3 << "5000.00" << 0 << 7 << "5000.05" << "5000.05";
        QTest::newRow("price typed over its decimals") << 3 << "5000.00" << 5 << 2 << "99" << "5000.99";
        QTest::newRow("caret in the middle of the whole part") << 3 << "5000.00" << 2 << 0 << "7" << "50700.00";
        QTest::newRow("caret behind full decimals") << 3 << "5000.00" << 7 << 0 << "1" << "5000.00";
        QTest::newRow("caret in the middle of full decimals") << 3 << "5000.00" << 6 << 0 << "1" << "5000.00";
        // The selection covers "0.", so the old point leaves as the new one arrives: "500" + "." +
        // "00".
        QTest::newRow("point replacing a selection that holds the point") << 3 << "5000.00" << 3 << 2 << "." << "500.00";
        QTest::newRow("a second point") << 3 << "5000.00" << 2 << 0 << "." << "5000.00";
        // A price takes no leading point, so only the 5 arrives; the plain decimals further down
        // do accept ".5".
        QTest::newRow("point first") << 3 << "" << 0 << 0 << ".5" << "5";
        // The result would be a lone point, so the key is refused and the selected text survives.
        QTest::newRow("point over the whole text") << 3 << "12.5" << 0 << 4 << "." << "12.5";
        // Text that already has more than two places can still be edited in its whole part.
        QTest::newRow("a stored four-place price keeps its places") << 3 << "12.3456" << 0 << 0 << "9" << "912.3456";
        QTest::newRow("but takes no fifth") << 3 << "12.3456" << 7 << 0 << "7" << "12.3456";
        QTest::newRow("minus first only") << 3 << "" << 0 << 0 << "-5-.2" << "-5.2";
        QTest::newRow("minus before a number") << 2 << "12" << 0 << 0 << "-" << "-12";
        // Refused are the minus, the second point and the x; what remains is 1.23.
        QTest::newRow("decimals: no sign, one point") << 1 << "" << 0 << 0 << "-1.2.3x" << "1.23";
        QTest::newRow("decimals: point may stand first") << 1 << "" << 0 << 0 << ".5" << ".5";
        QTest::newRow("digits over a selection") << 0 << "2" << 0 << 1 << "10a." << "10";
    }
    void typedKeys()
    {
        QFETCH(int, kind);
        QFETCH(QString, start);
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        // Indexed by the kind column, so the order must match the numbers given there.
        const NumberInput rules[] = {NumberInput::digits(), NumberInput::decimals(), NumberInput::signedDecimals(),
                                     NumberInput::price(2)};
        QLineEdit edit;
        SetNumberInput(&edit, rules[kind]);
        edit.setText(start);
        if (length > 0)
            edit.setSelection(from, length);
        else
            edit.setCursorPosition(from);
        // Sends one key at a time, so a refused character does not stop those after it.
        QTest::keyClicks(&edit, keys);
        QCOMPARE(edit.text(), text);
    }

    void keysThatTypeNothingPass()
    {
        QLineEdit edit;
        SetNumberInput(&edit, NumberInput::price(2));
        edit.setText(QStringLiteral("5.2"));
        edit.setCursorPosition(1);
        // the point would stand first: a key could not put it there, backspace may
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral(".2"));
    }

    void pasteIsJudgedAsTyping()
    {
        QLineEdit edit;
        SetNumberInput(&edit, NumberInput::price(2));
        edit.setText(QStringLiteral("1"));
        edit.selectAll();
        QApplication::clipboard()->setText(QStringLiteral("12.345"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        // Three places are too many, and the paste is refused as a whole rather than cut to 12.34.
        QCOMPARE(edit.text(), QStringLiteral("1"));
        QApplication::clipboard()->setText(QStringLiteral("12.34"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        // Replaces the 1, which is still selected after the refused paste.
        QCOMPARE(edit.text(), QStringLiteral("12.34"));
        // other ways in keep to the edit's characters
        edit.clear();
        // One bad character refuses the whole insert, the valid 1 included.
        edit.insert(QStringLiteral("1a"));
        QCOMPARE(edit.text(), QString());
    }
};

VELMORA_TEST_MAIN(TestNumberInput)
#include "tst_number_input.moc"
