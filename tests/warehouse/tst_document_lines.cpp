/*
 * Drives Decimal4 through parsing, arithmetic and conversion from double, then the line list that
 * multiplies amounts by prices and sums the results. Each _data slot fills a table, and the slot
 * it is named after runs once per row; in the arithmetic and double tables an empty expected text
 * means the result must be invalid. The two list tests watch totalsChanged through a QSignalSpy,
 * so how often it fires is checked along with the figures. Their steps build on one shared list,
 * and moving or adding one shifts the later counts, rows and totals.
 */
#include "tests/support/TestMain.h"
#include "core/DocumentLines.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

// Four-decimal figures and the in-memory lines of a document being entered.
class TestDocumentLines : public QObject
{
    Q_OBJECT

private slots:
    // The stored column is compared only where valid is true, so refused rows leave it empty.
    // Accepted text comes back in one form: four decimals, no plus sign, no leading zeros and no
    // minus on zero.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole") << "12" << true << "12.0000";
        QTest::newRow("fraction") << " -0.5 " << true << "-0.5000";
        QTest::newRow("point first") << ".25" << true << "0.2500";
        QTest::newRow("rounded half up") << "1.23455" << true << "1.2346";
        QTest::newRow("rounded half away below zero") << "-1.23455" << true << "-1.2346";
        QTest::newRow("fourteen places") << "99999999999999.9999" << true << "99999999999999.9999";
        QTest::newRow("too large") << "100000000000000" << false << "";
        // The range applies after rounding: 99999999999999.99995 is below 10^14 as typed, but the
        // 5 in the fifth place carries it to exactly 10^14, which is refused.
        QTest::newRow("rounds up to the limit") << "99999999999999.99995" << false << "";
        QTest::newRow("rounds down to the limit") << "-99999999999999.99995" << false << "";
        QTest::newRow("two points") << "1.2.3" << false << "";
        QTest::newRow("letters") << "1e5" << false << "";
        QTest::newRow("sign alone") << "-" << false << "";
        QTest::newRow("blank") << "" << false << "";
        QTest::newRow("plus sign") << "+5" << true << "5.0000";
        QTest::newRow("point last") << "5." << true << "5.0000";
        QTest::newRow("leading zeros") << "007.1000" << true << "7.1000";
        QTest::newRow("minus zero") << "-0" << true << "0.0000";
        QTest::newRow("fourteen digits") << "12345678901234" << true << "12345678901234.0000";
        QTest::newRow("fifth place") << "0.00005" << true << "0.0001";
        QTest::newRow("not a number") << "NaN" << false << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, stored);
        const std::optional<Decimal4> d = Decimal4::parse(text);
        QCOMPARE(d.has_value(), valid);
        if (valid)
            QCOMPARE(d->toString(), stored);
        // the server's text read without a QString gives the same
        const QByteArray latin1 = text.toLatin1();
        // The view only points into latin1, so the byte array has to be a named variable that
        // outlives it; a view on the temporary from toLatin1() would dangle.
        const std::optional<Decimal4> fromServer = Decimal4::parse(QLatin1StringView(latin1));
        QCOMPARE(fromServer.has_value(), valid);
        if (valid)
            QCOMPARE(fromServer->toString(), stored);
    }

    void productsRoundOnce()
    {
        // 0.3333 × 3 is 0.9999, not 1; 1.005 shown at two places is 1.01.
        QCOMPARE((*Decimal4::parse("0.3333") * *Decimal4::parse("3")).toString(), QStringLiteral("0.9999"));
        // The exact product is 0.00025, and the half in the fifth place goes up to 0.0003.
        QCOMPARE((*Decimal4::parse("2.5") * *Decimal4::parse("0.0001")).toString(), QStringLiteral("0.0003"));
        // Rounding to two places starts from the decimal 1.0050, so the half is exact and moves
        // away from zero for either sign. The double nearest 1.005 lies just below it and would
        // round to 1.00.
        QCOMPARE(Decimal4::parse("1.005")->toString(2), QStringLiteral("1.01"));
        QCOMPARE(Decimal4::parse("-1.005")->toString(2), QStringLiteral("-1.01"));
        QCOMPARE(Decimal4::parse("12.5000")->toShortString(), QStringLiteral("12.5"));
        QCOMPARE(Decimal4::parse("-3")->toShortString(), QStringLiteral("-3"));
        // large amounts multiply without overflow
        QCOMPARE((*Decimal4::parse("99999999.9999") * *Decimal4::parse("100000")).toString(),
                 QStringLiteral("9999999999990.0000"));
    }

    // numeric(18,4) holds |value| < 10^14: a result beyond it is the invalid
    // value, never a wrapped number.
    void outOfRange_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("result");  // empty: invalid
        QTest::newRow("10^12 × 10^7") << "1000000000000" << "*" << "10000000" << "";
        QTest::newRow("-10^12 × 10^7") << "-1000000000000" << "*" << "10000000" << "";
        // 10^7 × 10^7 is exactly 10^14, the smallest magnitude out of range; the next row reaches
        // the largest one that fits.
        QTest::newRow("product at the limit") << "10000000" << "*" << "10000000" << "";
        QTest::newRow("product below the limit") << "3" << "*" << "33333333333333.3333" << "99999999999999.9999";
        QTest::newRow("negative product below")
            << "-3" << "*" << "33333333333333.3333" << "-99999999999999.9999";
        // 99999999999999.99997132 and 99999999999999.99995 rounded
        QTest::newRow("product rounding up to the limit") << "1.0006" << "*" << "99940035978412.9522" << "";
        // 2.5 × (4 × 10^13 − 0.0001) is 10^14 − 0.00025, which rounds to 99999999999999.9998 and
        // so stays in range.
        QTest::newRow("product rounding below the limit")
            << "39999999999999.9999" << "*" << "2.5" << "99999999999999.9998";
        // The product is near 10^28, or 10^36 with both factors scaled to whole ten-thousandths. A
        // 64-bit integer ends near 9.2 × 10^18, so an unchecked product could wrap to a number
        // that looks valid.
        QTest::newRow("beyond 64 bits") << "99999999999999.9999" << "*" << "99999999999999.9999" << "";
        QTest::newRow("sum at the limit") << "99999999999999.9999" << "+" << "0.0001" << "";
        QTest::newRow("sum below the limit") << "99999999999999.9998" << "+" << "0.0001" << "99999999999999.9999";
        QTest::newRow("negative sum at the limit") << "-99999999999999.9999" << "+" << "-0.0001" << "";
        QTest::newRow("difference at the limit") << "-99999999999999.9999" << "-" << "0.0001" << "";
        QTest::newRow("difference back in range")
            << "-99999999999999.9999" << "-" << "-0.0001" << "-99999999999999.9998";
    }
    void outOfRange()
    {
        QFETCH(QString, a);
        QFETCH(QString, op);
        QFETCH(QString, b);
        QFETCH(QString, result);
        // Both operands are dereferenced unchecked, so a and b in every row must be parseable and
        // in range themselves; only the result may leave the range.
        const Decimal4 x = *Decimal4::parse(a), y = *Decimal4::parse(b);
        Decimal4 r = op == "*" ? x * y : op == "+" ? x + y : x - y;
        // The in-place sum must agree with operator+, also in the rows that overflow, so two
        // invalid values have to compare equal.
        if (op == "+") {
            Decimal4 sum = x;
            sum += y;
            QCOMPARE(sum, r);
        }
        QCOMPARE(r.isValid(), !result.isEmpty());
        QCOMPARE(r.toString(), result.isEmpty() ? Decimal4::OverflowText : result);
        // once out of range, it stays so
        if (!r.isValid()) {
            // An invalid operand spoils the result from either side, and r - r does not cancel out
            // to zero. Since an invalid value is neither negative nor zero, code that asks only
            // those two questions would take it for a positive figure; isValid() has to be asked
            // first.
            QVERIFY(!(r * Decimal4()).isValid());
            QVERIFY(!(r - r).isValid());
            QVERIFY(!(Decimal4() + r).isValid());
            QVERIFY(!r.isNegative() && !r.isZero());
        }
    }

    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("stored");  // empty: invalid
        QTest::newRow("price") << 12.5 << "12.5000";
        // No double holds -1.00005 exactly; the expected -1.0001 rounds the decimal digits as
        // written, with the half going away from zero.
        QTest::newRow("rounded") << -1.00005 << "-1.0001";
        // The row uses a whole number because doubles just below 10^14 are 1/64 apart:
        // 99999999999999.9999 would become 10^14 itself and be refused.
        QTest::newRow("largest") << 99999999999999.0 << "99999999999999.0000";
        QTest::newRow("as its shortest text") << 2.675 << "2.6750";
        QTest::newRow("10^14") << 1e14 << "";
        QTest::newRow("beyond 64 bits") << -1e300 << "";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "";
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(QString, stored);
        const Decimal4 d = Decimal4::fromDouble(value);
        QCOMPARE(d.isValid(), !stored.isEmpty());
        if (d.isValid())
            QCOMPARE(d.toString(), stored);
    }

    // A line whose amount numeric(18,4) cannot hold is not taken; a stored
    // one read back stays, and the total says it is out of range.
    void linesOutOfRange()
    {
        DocumentLines lines;
        QSignalSpy totals(&lines, &DocumentLines::totalsChanged);
        DocumentLine huge;
        huge.amount = *Decimal4::parse("1000000000000");
        huge.salePrice = *Decimal4::parse("10000000");
        QVERIFY(!LineAmountsInRange(huge));
        // The amount would be 10^12 × 10^7 = 10^19. A refused line leaves the list as it was and
        // emits nothing, so listeners see no change.
        lines.appendLine(huge);
        QCOMPARE(lines.count(), 0);
        QCOMPARE(totals.count(), 0);

        DocumentLine big;
        big.amount = *Decimal4::parse("6000000");
        big.salePrice = *Decimal4::parse("10000000");
        // Lines are judged one by one: big comes to 6 × 10^13 and is taken, huge is dropped
        // without taking big with it, and the batch emits one signal.
        lines.appendLines({big, huge});
        QCOMPARE(lines.count(), 1);
        QCOMPARE(totals.count(), 1);
        // A refused replacement keeps the old line rather than removing it.
        lines.replaceCurrentLine(huge);
        QCOMPARE(lines.at(0).amount, big.amount);
        // The sale side still fits here, but 6000000 × 99999999 is about 6 × 10^14, so the
        // purchase side alone is enough to refuse a line.
        DocumentLine hugeIn = big;
        hugeIn.inSalePrice = *Decimal4::parse("99999999");
        QVERIFY(!LineAmountsInRange(hugeIn));
        lines.appendLine(hugeIn);
        QCOMPARE(lines.count(), 1);

        // two lines in range, their sum beyond it
        lines.appendLine(big);
        QCOMPARE(lines.count(), 2);
        QVERIFY(!lines.totalMoneys().isValid());
        // The signal carries the line count, the total amount and the total money, in that order.
        // Twice 6 × 10^13 is 1.2 × 10^14, so only the money is out of range, while the amount of
        // 12000000 stays usable.
        QCOMPARE(totals.last().at(2).value<Decimal4>().toString(2), Decimal4::OverflowText);
        QCOMPARE(lines.totalAmount().toString(), QStringLiteral("12000000.0000"));

        // Unlike the append calls, setLines replaces the list and keeps a line it cannot compute,
        // so a stored document does not lose rows on loading.
        lines.setLines({huge});
        QCOMPARE(lines.count(), 1);
        QVERIFY(!lines.at(0).moneys.isValid());
        QVERIFY(!lines.totalMoneys().isValid());
    }

    void totalsFollowEveryChange()
    {
        DocumentLines lines;
        QSignalSpy totals(&lines, &DocumentLines::totalsChanged);
        DocumentLine a;
        a.selfCode = "A1";
        a.amount = *Decimal4::parse("3");
        a.salePrice = *Decimal4::parse("0.3333");
        // The caller fills in only amount and price; the list works out moneys as 3 × 0.3333 =
        // 0.9999.
        lines.appendLine(a);
        QCOMPARE(lines.at(0).moneys.toString(), QStringLiteral("0.9999"));
        DocumentLine b = a;
        b.selfCode = "B2";
        b.amount = *Decimal4::parse("2");
        b.salePrice = *Decimal4::parse("10.5");
        b.inSalePrice = *Decimal4::parse("11");
        // Appending makes the new line current. The totals become 3 + 2 = 5 and 0.9999 + 2 × 10.5
        // = 21.9999.
        lines.appendLine(b);
        QCOMPARE(lines.currentRow(), 1);
        QCOMPARE(lines.at(1).inMoneys.toString(), QStringLiteral("22.0000"));
        QCOMPARE(totals.count(), 2);
        QCOMPARE(totals.last().at(0).toInt(), 2);
        QCOMPARE(totals.last().at(1).value<Decimal4>().toString(), QStringLiteral("5.0000"));
        QCOMPARE(totals.last().at(2).value<Decimal4>().toString(), QStringLiteral("21.9999"));

        // editing the current line recomputes its amount
        lines.setCurrentRow(0);
        DocumentLine changed = *lines.currentLine();
        changed.amount = *Decimal4::parse("6");
        lines.replaceCurrentLine(changed);
        QCOMPARE(lines.count(), 2);
        QCOMPARE(lines.at(0).moneys.toString(), QStringLiteral("1.9998"));
        QCOMPARE(totals.last().at(2).value<Decimal4>().toString(), QStringLiteral("22.9998"));

        lines.removeLine(1);
        QCOMPARE(lines.totalMoneys().toString(), QStringLiteral("1.9998"));
        QCOMPARE(lines.currentRow(), 0);
        lines.clear();
        // An empty list has no current line, so callers must test the pointer before using it.
        QCOMPARE(lines.currentLine(), nullptr);
        QCOMPARE(totals.last().at(0).toInt(), 0);
        // Two appends, one replacement, one removal and the clear make five; moving the current
        // row emits nothing.
        QCOMPARE(totals.count(), 5);

        // an import's lines arrive computed, with one signal
        lines.appendLines({a, b});
        QCOMPARE(totals.count(), 6);
        QCOMPARE(lines.currentRow(), 1);
        QCOMPARE(totals.last().at(2).value<Decimal4>().toString(), QStringLiteral("21.9999"));
        // handed over whole, they arrive the same way
        lines.takeLines({a, b});
        // takeLines adds to the two lines already there instead of replacing them, so the last row
        // is 3 and the money doubles to 43.9998.
        QCOMPARE(totals.count(), 7);
        QCOMPARE(lines.currentRow(), 3);
        QCOMPARE(lines.at(3).moneys, lines.at(1).moneys);
        QCOMPARE(totals.last().at(2).value<Decimal4>().toString(), QStringLiteral("43.9998"));
    }
};

VELMORA_TEST_MAIN(TestDocumentLines)
#include "tst_document_lines.moc"
