#include "tests/support/TestMain.h"
#include "core/DocumentLines.h"

#include <QSignalSpy>
#include <QTest>

// Four-decimal figures and the in-memory lines of a document being entered.
class TestDocumentLines : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("two points") << "1.2.3" << false << "";
        QTest::newRow("letters") << "1e5" << false << "";
        QTest::newRow("sign alone") << "-" << false << "";
        QTest::newRow("blank") << "" << false << "";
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
    }

    void productsRoundOnce()
    {
        // 0.3333 × 3 is 0.9999, not 1; 1.005 shown at two places is 1.01.
        QCOMPARE((*Decimal4::parse("0.3333") * *Decimal4::parse("3")).toString(), QStringLiteral("0.9999"));
        QCOMPARE((*Decimal4::parse("2.5") * *Decimal4::parse("0.0001")).toString(), QStringLiteral("0.0003"));
        QCOMPARE(Decimal4::parse("1.005")->toString(2), QStringLiteral("1.01"));
        QCOMPARE(Decimal4::parse("-1.005")->toString(2), QStringLiteral("-1.01"));
        QCOMPARE(Decimal4::parse("12.5000")->toShortString(), QStringLiteral("12.5"));
        QCOMPARE(Decimal4::parse("-3")->toShortString(), QStringLiteral("-3"));
        // large amounts multiply without overflow
        QCOMPARE((*Decimal4::parse("99999999.9999") * *Decimal4::parse("100000")).toString(),
                 QStringLiteral("9999999999990.0000"));
    }

    void totalsFollowEveryChange()
    {
        DocumentLines lines;
        QSignalSpy totals(&lines, &DocumentLines::totalsChanged);
        DocumentLine a;
        a.selfCode = "A1";
        a.amount = *Decimal4::parse("3");
        a.salePrice = *Decimal4::parse("0.3333");
        lines.appendLine(a);
        QCOMPARE(lines.at(0).moneys.toString(), QStringLiteral("0.9999"));
        DocumentLine b = a;
        b.selfCode = "B2";
        b.amount = *Decimal4::parse("2");
        b.salePrice = *Decimal4::parse("10.5");
        b.inSalePrice = *Decimal4::parse("11");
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
        QCOMPARE(lines.currentLine(), nullptr);
        QCOMPARE(totals.last().at(0).toInt(), 0);
        QCOMPARE(totals.count(), 5);

        // an import's lines arrive computed, with one signal
        lines.appendLines({a, b});
        QCOMPARE(totals.count(), 6);
        QCOMPARE(lines.currentRow(), 1);
        QCOMPARE(totals.last().at(2).value<Decimal4>().toString(), QStringLiteral("21.9999"));
    }
};

VELMORA_TEST_MAIN(TestDocumentLines)
#include "tst_document_lines.moc"
