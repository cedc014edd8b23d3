// Rules that need no database: the scrambler, password hashes, INI files,
// colour texts, operator texts, number formats, the error log and clock maths.

#include "core/ColorText.h"
#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/LoginService.h"
#include "core/PasswordHash.h"
#include "core/Scrambler.h"
#include "db/SqlScript.h"
#include "platform/inifile/IniFile.h"
#include "platform/system/SettingsFolder.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. The other slots stand alone, and the only thing they share is the temporary folder.
class TestUnits : public QObject
{
    Q_OBJECT
private slots:
    // Must come before any test that writes: with the settings folder pointed at m_dir, the error
    // log lands in the temporary folder and not in a real one.
    void initTestCase() { QVERIFY(m_dir.isValid()); SettingsFolder::setPath(m_dir.path()); }

    void scramblerRoundTrip_data();
    void scramblerRoundTrip();
    void scramblerEdges();
    void hexToText_data();
    void hexToText();
    void cryptTextBlank();

    void passwordHash_data();
    void passwordHash();

    void iniFileRules();
    void settingsDefaults();
    void colorTexts_data();
    void colorTexts();

    void operatorText_data();
    void operatorText();
    void decimalFormats_data();
    void decimalFormats();
    void figuresOnScreen_data();
    void figuresOnScreen();
    void figuresCompareExactly();
    void percent_data();
    void percent();

    void errorLogRecords();
    void serverTimeToUtc_data();
    void serverTimeToUtc();
    void sqlScriptSplit();

private:
    // Created empty for each run and deleted with the test object. The error log test relies on
    // the empty start, since it expects exactly two records in the file.
    QTemporaryDir m_dir;
};

void TestUnits::scramblerRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("cycles");
    // The cast is needed because a row's value must have exactly the type its column was declared
    // with.
    QTest::newRow("ascii, program key") << "secret12" << int(ProgramKey) << 17;
    QTest::newRow("two bytes") << "ab" << 1 << 1;
    // Five characters but fifteen UTF-8 bytes, so the scrambled text has thirty digits. 0xFFFF is
    // the largest key a quint16 holds.
    QTest::newRow("chinese") << "管理员密码" << 0xFFFF << 5;
    QTest::newRow("quotes and backslash") << "a'b\"c\\d" << 0 << 17;
    QTest::newRow("zero cycles") << "plain" << 1234 << 0;
}

void TestUnits::scramblerRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, cycles);
    const QString hex = EncodeText(text, quint16(key), cycles);
    QCOMPARE(hex, hex.toUpper());
    // Two digits for each UTF-8 byte, not for each character; "secret12" gives 16.
    QCOMPARE(hex.size(), text.toUtf8().size() * 2);
    QCOMPARE(DecodeText(hex, quint16(key), cycles), text);
}

void TestUnits::scramblerEdges()
{
    // One byte is not changed by the cycles: its two hexadecimal digits.
    QCOMPARE(EncodeText(QStringLiteral("A"), ProgramKey, 17), QStringLiteral("41"));
    QCOMPARE(EncodeText(QStringLiteral("z"), 0xABCD, 3), QStringLiteral("7A"));
    QVERIFY(EncodeText(QString(), ProgramKey, 17).isEmpty());
    QVERIFY(DecodeText(QString(), ProgramKey, 17).isEmpty());
    // The scrambled form of a longer text differs from its plain hex.
    QVERIFY(EncodeText(QStringLiteral("AB"), ProgramKey, 17) != QStringLiteral("4142"));
    // Known answer, worked by hand: (41 xor 02) - 42 = 01, (42 xor 01) - 01 = 42.
    QCOMPARE(EncodeText(QStringLiteral("AB"), 0x0102, 1), QStringLiteral("0142"));
    // The same sum worked backwards, last byte first: (42 + 01) xor 01 = 42, then (01 + 42) xor 02
    // = 41. The order matters, because the first byte was scrambled with the still plain second
    // one.
    QCOMPARE(DecodeText(QStringLiteral("0142"), 0x0102, 1), QStringLiteral("AB"));
}

void TestUnits::hexToText_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("bad pair skipped") << "4G41" << QByteArray("A");
    // 41 makes a byte; the final 4 has no partner and is dropped.
    QTest::newRow("odd digit ignored") << "414" << QByteArray("A");
    QTest::newRow("lower case") << "6162" << QByteArray("ab");
    QTest::newRow("empty") << "" << QByteArray();
    // General number parsers accept a leading sign and would read this pair as 1; here both
    // characters must be hexadecimal digits.
    QTest::newRow("sign is no digit") << "+1" << QByteArray();
}

void TestUnits::hexToText()
{
    QFETCH(QString, hex);
    QFETCH(QByteArray, bytes);
    QCOMPARE(HexToText(hex), bytes);
}

void TestUnits::cryptTextBlank()
{
    // The flag selects the direction: false scrambles, true restores. Text made of spaces alone
    // counts as blank and gives nothing, yet the outer spaces of a text with content survive the
    // round trip.
    QVERIFY(CryptText(QStringLiteral("   "), false).isEmpty());
    const QString encoded = CryptText(QStringLiteral(" sms pwd "), false);
    QCOMPARE(CryptText(encoded, true), QStringLiteral(" sms pwd "));  // untrimmed
}

void TestUnits::passwordHash_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("initial") << InitialPassword;
    QTest::newRow("quotes") << "it's \"x\"";
    QTest::newRow("backslashes") << "a\\b\\\\";
    QTest::newRow("chinese") << "密码一二三";
}

void TestUnits::passwordHash()
{
    QFETCH(QString, password);
    // 1000 is the iteration count. It appears in the stored text, which is why the containment
    // check below leaves out very short passwords.
    const QString stored = PasswordHash::make(password, 1000);
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(password, stored));
    QVERIFY(!PasswordHash::verify(password + QLatin1Char('x'), stored));
    if (password.size() > 2)  // a one-digit password may occur in the iteration count
        QVERIFY(!stored.contains(password));
    // The stored form must not be reversible with the program key, as scrambled text is.
    QVERIFY(DecodeText(stored, ProgramKey, ProgramCycles) != password);
    // The same password hashes differently each time (salted).
    QVERIFY(PasswordHash::make(password, 1000) != stored);
    // The reverse case: a password that is merely scrambled is not accepted as a stored hash, even
    // when it is the right one.
    QVERIFY(!PasswordHash::verify(password, EncodeText(password, ProgramKey, ProgramCycles)));
}

void TestUnits::iniFileRules()
{
    IniFile ini;
    // The text begins with a byte order mark, which must not become part of the first section
    // line, or ColorSetup would not be found. It also mixes both kinds of line end, puts spaces
    // around a value, and has a comment and a line without an equals sign.
    ini.parse(QStringLiteral("\xFEFF[ColorSetup]\r\nSetColor = $00F6E5C3 \r\n; comment\n"
                             "[self_set]\nLogname=ADMIN|系统管理员\nList=a,b,c\ngarbage line\n"));
    // Section and key match in any case, and the spaces around the value are gone.
    QCOMPARE(ini.readString(QStringLiteral("colorsetup"), QStringLiteral("SETCOLOR")), QStringLiteral("$00F6E5C3"));
    QCOMPARE(ini.readString(QStringLiteral("Self_Set"), QStringLiteral("list")), QStringLiteral("a,b,c"));
    QCOMPARE(ini.readString(QStringLiteral("Self_Set"), QStringLiteral("Logname")), QStringLiteral("ADMIN|系统管理员"));
    QCOMPARE(ini.readString(QStringLiteral("None"), QStringLiteral("x"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    // A value that is present but is not a number gives the caller's default, just as a missing
    // one would.
    QCOMPARE(ini.readInteger(QStringLiteral("Self_Set"), QStringLiteral("Logname"), 7), 7);

    // Written in another case, this must replace the existing entry. The section list read back
    // below still has the first spelling, self_set, and no second section.
    ini.writeString(QStringLiteral("SELF_SET"), QStringLiteral("LOGNAME"), QStringLiteral("u1|张三"));
    ini.writeString(QStringLiteral("New"), QStringLiteral("K"), QStringLiteral("v"));
    ini.setPath(m_dir.filePath(QStringLiteral("rules.ini")));
    QVERIFY(ini.save());
    // A separate object reads the file, so the checks see what was saved and not what the first
    // object still holds in memory.
    IniFile back(ini.path());
    QVERIFY(back.load());
    // Sections keep their order in the file, and a new one goes to the end.
    QCOMPARE(back.sections(), QStringList({"ColorSetup", "self_set", "New"}));
    QCOMPARE(back.readString(QStringLiteral("self_set"), QStringLiteral("logname")), QStringLiteral("u1|张三"));

    IniFile missing(m_dir.filePath(QStringLiteral("none.ini")));
    // A missing file is reported by the return value and leaves the object empty.
    QVERIFY(!missing.load());
    QVERIFY(missing.sections().isEmpty());
}

void TestUnits::settingsDefaults()
{
    IniFile ini;
    ini.parse(QStringLiteral("[ColorSetup]\nSetColor=not a colour\nEditColor=clRed\n"
                             "[SrfNameSet]\nImeName=pinyin\n"
                             "[Database]\nHost=db.example\nPort=abc\nDatabase=\n"));
    TDM_data dm;
    dm.readSettings(ini);
    QCOMPARE(dm.Colors.SetColor, QColor(0xC3, 0xE5, 0xF6));   // unreadable: the default
    QCOMPARE(dm.Colors.EditColor, QColor(Qt::red));
    // No SetGridLinsColor was given, so a missing key gets its default just as an unreadable one
    // does.
    QCOMPARE(dm.Colors.SetGridLinsColor, ColorFromText(QStringLiteral("clBtnShadow")));
    QVERIFY(dm.ImeName.isEmpty());                           // "qiyong" missing counts as "0"
    QCOMPARE(dm.RecordDir, QStringLiteral("D:\\Record"));

    ini.writeString(QStringLiteral("SrfNameSet"), QStringLiteral("qiyong"), QStringLiteral("1"));
    // readSettings may be called again on the same object and takes up the changed switch; ImeName
    // now gets the value that was in the INI all along.
    dm.readSettings(ini);
    QCOMPARE(dm.ImeName, QStringLiteral("pinyin"));

    // A Host in the INI selects a server connection, and the unreadable port falls back to 5432.
    // An INI with no entries, checked last, selects the embedded one.
    const ConnectionSettings s = ConnectionSettings::fromIni(ini);
    QVERIFY(!s.embedded);
    QCOMPARE(s.host, QStringLiteral("db.example"));
    QCOMPARE(s.port, 5432);
    QCOMPARE(s.database, QStringLiteral("VelmoraCs2020"));
    QVERIFY(ConnectionSettings::fromIni(IniFile()).embedded);
}

void TestUnits::colorTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    // After the leading 00 the pairs are blue, green, red: F6, E5, C3 become red C3, green E5,
    // blue F6.
    QTest::newRow("blue is the high byte") << "$00F6E5C3" << QColor(0xC3, 0xE5, 0xF6);
    QTest::newRow("pure red") << "$000000FF" << QColor(255, 0, 0);
    QTest::newRow("system name") << "clBtnShadow" << QColor(0xA0, 0xA0, 0xA0);
    QTest::newRow("any case") << "CLWHITE" << QColor(Qt::white);
    // QColor itself knows this name, so the text must not simply be passed on to it; names here
    // carry the cl prefix.
    QTest::newRow("not a colour") << "blue" << QColor();
    QTest::newRow("bad digits") << "$00GG0000" << QColor();
}

void TestUnits::colorTexts()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QCOMPARE(ColorFromText(text), color);
    // Colours are compared, not texts, so ColorToText may write a named colour in another form.
    // Invalid colours are left out.
    if (color.isValid())
        QCOMPARE(ColorFromText(ColorToText(color)), color);
}

void TestUnits::operatorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("id and name") << " 001 | 张三 " << "001" << "张三";
    // Without a bar the whole text is the name and the id stays empty.
    QTest::newRow("no bar") << "ADMIN" << "" << "ADMIN";
    QTest::newRow("no bar, name cut") << "LONGID0001X" << "" << "LONGID0001";
    QTest::newRow("whole chinese name") << "ADMIN|系统管理员" << "ADMIN" << "系统管理员";
    // A Chinese character counts as two bytes here, so five fill the ten and the sixth is cut.
    // Counted in UTF-8, at three bytes each, only three would fit.
    QTest::newRow("name cut at 10 bytes") << "7|一二三四五六" << "7" << "一二三四五";
    QTest::newRow("latin name cut") << "7|abcdefghijkl" << "7" << "abcdefghij";
}

void TestUnits::operatorText()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QFETCH(QString, name);
    const OperatorItem item = LoginService::ParseOperatorText(text);
    QCOMPARE(item.id, id);
    QCOMPARE(item.name, name);
}

// Every figure a grid, status bar or footer shows: from its exact decimal
// value, half away from zero, whatever form the value arrives in.
void TestUnits::figuresOnScreen_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("shown");
    QTest::newRow("numeric half cent") << QVariant("7500.0750") << 2 << "7500.08";
    QTest::newRow("double half cent") << QVariant(7500.075) << 2 << "7500.08";  // 7500.07499999… in binary
    QTest::newRow("2.675 text") << QVariant("2.6750") << 2 << "2.68";
    QTest::newRow("2.675 double") << QVariant(2.675) << 2 << "2.68";
    QTest::newRow("1.005") << QVariant("1.0050") << 2 << "1.01";
    QTest::newRow("negative half cent") << QVariant("-0.0050") << 2 << "-0.01";
    // A negative value that rounds to zero loses its minus sign.
    QTest::newRow("negative below half") << QVariant("-0.0049") << 2 << "0.00";
    // Rounding to four places first would give 1.0050 and then 1.01; going straight to two places
    // gives 1.00.
    QTest::newRow("rounds once, not twice") << QVariant("1.00495000") << 2 << "1.00";
    // The carry adds a fifteenth whole digit, one more than Decimal4 accepts, so the result has to
    // be built without that limit.
    QTest::newRow("carry into the whole") << QVariant("99999999999999.9950") << 2 << "100000000000000.00";
    QTest::newRow("more places than it has") << QVariant("12.5") << 4 << "12.5000";
    // Half goes away from zero, not to the even neighbour, which would be 2.
    QTest::newRow("no places") << QVariant("2.5") << 0 << "3";
    QTest::newRow("whole number") << QVariant(42) << 2 << "42.00";
    QTest::newRow("Decimal4") << QVariant::fromValue(*Decimal4::parse("8980.075")) << 2 << "8980.08";
    // A negative number of places means no fixed count: trailing zeros go, and so does the point
    // when nothing follows it.
    QTest::newRow("as it is") << QVariant("12.5000") << -1 << "12.5";
    QTest::newRow("as it is, whole") << QVariant("3.0000") << -1 << "3";
    // The sum is 0.30000000000000004 in binary; keeping fifteen digits removes that tail.
    QTest::newRow("as it is, double") << QVariant(0.1 + 0.2) << -1 << "0.3";
    QTest::newRow("as it is, 15 digits") << QVariant("0.333333333333333333") << -1 << "0.333333333333333";
    // Small values must stay in plain notation, not turn into 1e-05.
    QTest::newRow("as it is, small") << QVariant(0.00001) << -1 << "0.00001";
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << 2 << "";
    // Text that is not a number is shown unchanged, while null gives an empty text.
    QTest::newRow("no number") << QVariant("NaN") << 2 << "NaN";
}

void TestUnits::figuresOnScreen()
{
    QFETCH(QVariant, value);
    QFETCH(int, places);
    QTEST(FormatDecimal(value, places), "shown");
}

void TestUnits::figuresCompareExactly()
{
    // equal as doubles, different as numeric(18,4)
    QCOMPARE(CompareDecimal(QVariant("99999999999999.9998"), QVariant("99999999999999.9999")), -1);
    // Compared as text, "10.5" would come first because 1 sorts before 9.
    QCOMPARE(CompareDecimal(QVariant("10.5"), QVariant("9.75")), 1);
    QCOMPARE(CompareDecimal(QVariant("-10.5"), QVariant("-9.75")), -1);
    QCOMPARE(CompareDecimal(QVariant("0.4500"), QVariant(0.45)), 0);
    QCOMPARE(CompareDecimal(QVariant("-0.0000"), QVariant("0")), 0);
    // Zeros after the point count: the fractions 05 and 5 must not be compared as the whole
    // numbers 5 and 5.
    QCOMPARE(CompareDecimal(QVariant("0.05"), QVariant("0.5")), -1);
    QCOMPARE(CompareDecimal(QVariant("0"), QVariant("0.05")), -1);
    QCOMPARE(CompareDecimal(QVariant("-0.05"), QVariant(0)), -1);
    // Null sorts before every number, even a negative one.
    QCOMPARE(CompareDecimal(QVariant(), QVariant("-1")), -1);
    QCOMPARE(DecimalOf(QVariant(7500.075))->toString(), QStringLiteral("7500.0750"));
    // With four places out of eighteen digits, fourteen remain for the whole part. This value has
    // fifteen, so there is no result.
    QVERIFY(!DecimalOf(QVariant("100000000000000")));
}

void TestUnits::percent_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("shown");
    // 1.0005 / 10 × 100 is exactly 10.005, which rounds away from zero to 10.01.
    QTest::newRow("exact half") << "1.0005" << "10" << "10.01";  // a double quotient gives 10.00
    QTest::newRow("a third") << "1" << "3" << "33.33";
    QTest::newRow("negative") << "-1" << "8" << "-12.50";
    QTest::newRow("rounds to zero") << "-0.0001" << "1000" << "0.00";
    // The quotient times 100 has twenty digits before the point, more than a 64-bit integer can
    // hold, so the intermediate result needs a wider type.
    QTest::newRow("large") << "99999999999999.9999" << "0.0001" << "99999999999999999900.00";
    // A whole of zero gives an empty text, and no division takes place.
    QTest::newRow("no whole") << "5" << "0" << "";
}

void TestUnits::percent()
{
    QFETCH(QString, part);
    QFETCH(QString, whole);
    QTEST(FormatPercent(*Decimal4::parse(part), *Decimal4::parse(whole), 2), "shown");
}

void TestUnits::decimalFormats_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("display");
    QTest::newRow("4") << 4 << "%0.4f" << "#0.0000";
    QTest::newRow("3") << 3 << "%0.3f" << "#0.000";
    QTest::newRow("2") << 2 << "%0.2f" << "#0.00";
    QTest::newRow("1") << 1 << "%0.1f" << "#0.0";
    // The two formats part here: the pattern follows any count, while the display format has its
    // own form for 1 to 4 and uses two places otherwise, as the row for 0 shows too.
    QTest::newRow("5") << 5 << "%0.5f" << "#0.00";
    QTest::newRow("0") << 0 << "%0.0f" << "#0.00";
}

void TestUnits::decimalFormats()
{
    QFETCH(int, count);
    QFETCH(QString, pattern);
    QFETCH(QString, display);
    QCOMPARE(LoginService::DecimalFormat(count), pattern);
    QCOMPARE(LoginService::DecimalDisplayFormat(count), display);
}

void TestUnits::errorLogRecords()
{
    const QDateTime march6(QDate(2020, 3, 6), QTime(9, 5, 1));
    // The first two records share a day and so a file; the third, a day later, must open its own.
    // The file name holds month and day but no year.
    QVERIFY(AppendErrorRecord(march6, "first", "QSqlError", "Ucommon", "write_sys_log", "备注一"));
    QVERIFY(AppendErrorRecord(march6.addSecs(60), "second", "QSqlError", "Ucommon", "FormShow", ""));
    QVERIFY(AppendErrorRecord(march6.addDays(1), "third", "QSqlError", "Ucommon", "x", ""));

    QCOMPARE(ErrorLogPath(march6.date()), m_dir.filePath(QStringLiteral("Error_0306.log")));
    QFile file(ErrorLogPath(march6.date()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is opened without text conversion, so a carriage return before a newline would stay
    // in the line and fail the comparisons below.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2 * 9 + 1);  // two records of nine lines, then the final newline
    QCOMPARE(lines[0], QStringLiteral("****** 错误发生 : 2020-03-06 09:05:01 ******"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], QStringLiteral("错误描述  :  first"));
    QCOMPARE(lines[3], QStringLiteral("错误类型  :  QSqlError"));
    QCOMPARE(lines[4], QStringLiteral("出错模块  :  Ucommon"));
    QCOMPARE(lines[5], QStringLiteral("出错过程  :  write_sys_log"));
    QCOMPARE(lines[6], QStringLiteral("备注      :  备注一"));
    // Index 9 is the first line of the second record, which shows that the file was appended to
    // and not overwritten.
    QCOMPARE(lines[9], QStringLiteral("****** 错误发生 : 2020-03-06 09:06:01 ******"));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("Error_0307.log"))));
}

void TestUnits::serverTimeToUtc_data()
{
    QTest::addColumn<QDateTime>("server");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QDateTime>("utc");
    // Marking every time as UTC keeps the comparison independent of the time zone of the machine
    // running the test.
    const auto at = [](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
    };
    // The offset is in seconds, positive east of UTC, and is subtracted: 05:30 on 1 March less
    // eight hours is 21:30 on 29 February.
    QTest::newRow("leap day") << at(2020, 3, 1, 5, 30) << 8 * 3600 << at(2020, 2, 29, 21, 30);
    QTest::newRow("new year") << at(2021, 1, 1, 3, 0) << 8 * 3600 << at(2020, 12, 31, 19, 0);
    QTest::newRow("server on UTC") << at(2021, 1, 1, 3, 0) << 0 << at(2021, 1, 1, 3, 0);
    // Subtracting a negative offset adds: 22:00 plus five hours is 03:00 the next day, here in the
    // next month.
    QTest::newRow("west of UTC") << at(2021, 6, 30, 22, 0) << -5 * 3600 << at(2021, 7, 1, 3, 0);
}

void TestUnits::serverTimeToUtc()
{
    QFETCH(QDateTime, server);
    QFETCH(int, offset);
    QFETCH(QDateTime, utc);
    QCOMPARE(ServerTimeToUtc(server, offset), utc);
}

void TestUnits::sqlScriptSplit()
{
    // Semicolons stand in a line comment, a quoted default, a $$ body, a block comment and a
    // string with a doubled quote; none of these may end a statement.
    const QStringList parts = SplitSqlScript(QStringLiteral(
        "-- a; comment\ncreate table a (x text default ';');\n"
        "create function f() returns int as $$ begin return 1; end; $$ language plpgsql;\n"
        "/* block; */ insert into a values ('it''s; ok');;"));
    // The extra semicolon at the end yields no empty fourth statement.
    QCOMPARE(parts.size(), 3);
    QVERIFY(parts[1].contains(QStringLiteral("return 1; end;")));
    // The semicolon that ends a statement is not part of the returned text.
    QVERIFY(parts[2].endsWith(QStringLiteral("('it''s; ok')")));
}

VELMORA_TEST_MAIN(TestUnits)
#include "tst_units.moc"
