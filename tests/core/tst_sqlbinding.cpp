/*
 * Sends the same texts through RunCached, ExecBound, BindValue and AddBindValue and compares what
 * the server returns with what should have been stored. The slots share one TestSession, opened
 * before the first test and released after the last, and take their connection from it through
 * db(). The queries select their own parameters, so no test needs rows in a table or leaves state
 * for the next.
 */
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// Text reaches the server without the control characters that the driver's
// EXECUTE text cannot carry, on every way a value is bound.
class TestSqlBinding : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
    }
    void cleanupTestCase() { session.reset(); }

    void controlCharactersAreStripped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // QStringLiteral takes its length from the literal, so the embedded NUL stays in the text;
        // a conversion from a plain C string would stop there.
        QTest::newRow("NUL inside") << QStringLiteral("铜\u0000马") << QStringLiteral("铜马");
        QTest::newRow("NUL at the end") << QStringLiteral("A1\u0000") << QStringLiteral("A1");
        QTest::newRow("other controls") << QStringLiteral("\u0001a\u0008b\u000bc\u000c\u001b\u001f")
                                        << QStringLiteral("abc");
        QTest::newRow("tab and line breaks kept") << QStringLiteral("a\tb\nc\r\nd") << QStringLiteral("a\tb\nc\r\nd");
        QTest::newRow("only a NUL") << QStringLiteral("\u0000") << QString();
        QTest::newRow("apostrophe and backslash") << QStringLiteral("it's\\\u0000") << QStringLiteral("it's\\");
    }
    void controlCharactersAreStripped()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // The length shows characters a comparison might hide: 铜马 must give "铜马|2". For the row
        // holding only a NUL the result must be "|0"; had NULL arrived, the whole concatenation
        // would be NULL and read back as empty text.
        const QString back = QStringLiteral("select :v::text || '|' || length(:v::text)");
        const QString expected = stored + QLatin1Char('|') + QString::number(stored.size());

        QSqlError error;
        QSqlQuery* cached = RunCached(db(), back, {{QStringLiteral(":v"), text}}, &error);
        QVERIFY2(cached && cached->next(), qPrintable(error.text()));
        QCOMPARE(cached->value(0).toString(), expected);

        QSqlQuery once(db());
        QVERIFY2(ExecBound(once, QStringLiteral("select ?::text"), {text}, error), qPrintable(error.text()));
        QVERIFY(once.next());
        QCOMPARE(once.value(0).toString(), stored);

        QSqlQuery bound(db());
        QVERIFY(bound.prepare(QStringLiteral("select :a::text, :b::text")));
        BindValue(bound, QStringLiteral(":a"), text);
        // Positions count from zero, so 1 is :b, and both ways of addressing a placeholder are
        // covered in one statement.
        BindValue(bound, 1, text);
        QVERIFY2(bound.exec() && bound.next(), qPrintable(bound.lastError().text()));
        QCOMPARE(bound.value(0).toString(), stored);
        QCOMPARE(bound.value(1).toString(), stored);
    }

    // A list's texts come back from the server one by one as they were,
    // whatever quotes, backslashes, commas or braces they hold.
    void arraysComeBackAsBound()
    {
        // The null QString must arrive as an empty text and the word NULL as ordinary text; only
        // the QVariant without a value, added below, becomes SQL NULL.
        const QStringList texts{QStringLiteral("铜马"), QString(), QStringLiteral("say \"hi\""),
                                QStringLiteral("a\\b\\"), QStringLiteral("{x, y}"), QStringLiteral("NULL"),
                                QStringLiteral(" ")};
        QVariantList values(texts.cbegin(), texts.cend());
        values << QVariant();  // no value: NULL
        QSqlError error;
        // unnest pairs both arrays by position and pads the shorter with NULL, so each has eight
        // elements. coalesce marks the real NULL, which toString() would otherwise turn into the
        // same empty text as the second element.
        QSqlQuery* q = RunCached(db(),
                                 QStringLiteral("select coalesce(t, '<null>'), n from unnest(cast(:t as text[]), "
                                                "cast(:n as integer[])) as x(t, n)"),
                                 {{QStringLiteral(":t"), ArrayOf(values)},
                                  {QStringLiteral(":n"), IntArray({-3, 0, 7, 2147483647, 1, 2, 3, 4})}},
                                 &error);
        QVERIFY2(q, qPrintable(error.text()));
        QStringList back;
        QList<int> numbers;
        while (q->next()) {
            back << q->value(0).toString();
            numbers << q->value(1).toInt();
        }
        QCOMPARE(back, (texts + QStringList{QStringLiteral("<null>")}));
        // The outer parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE(numbers, (QList<int>{-3, 0, 7, 2147483647, 1, 2, 3, 4}));
        QCOMPARE(IntArray({}), QStringLiteral("{}"));
    }

    void nullTextStaysNull()
    {
        QSqlQuery q(db());
        QVERIFY(q.prepare(QStringLiteral("select ?::text is null")));
        // A variant that has the type QString but no value is null, unlike one holding an empty
        // string.
        AddBindValue(q, QVariant(QMetaType::fromType<QString>()));
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toBool(), true);
    }
};

VELMORA_TEST_MAIN(TestSqlBinding)
#include "tst_sqlbinding.moc"
