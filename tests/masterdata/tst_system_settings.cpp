/*
 * Exercises the system settings form, which edits the SysSetInfo row together with a colour
 * scheme. The scheme exists in three places that the tests compare: the panels on the form, Colors
 * in the data module, and the ColorSetup section of the ini file. Picking a colour changes a panel
 * only, while saving or restoring the defaults carries it on to the other two. Tests that care
 * about colours first set Colors to values unlike the defaults, because the session, its ini file
 * and its database row are shared by all tests and keep what earlier ones left.
 */
#include "core/ColorText.h"
#include "masterdata/UntSysInfoSet.h"
#include "platform/inifile/IniFile.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <memory>

class TestSystemSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    void exec(const QString& sql)
    {
        QSqlQuery q(session->dm().db());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    QVariant value(const QString& sql) { return session->value(sql); }
    // A file that cannot be opened reads as empty text, so comparing two calls also notices an ini
    // file with content that appeared in between.
    QString iniText() const
    {
        QFile f(session->dm().iniPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString storedColor(const QString& key) const
    {
        // Loads the file anew on each call, so the result is what was written to disk and not a
        // value held by the form.
        IniFile ini(session->dm().iniPath());
        ini.load();
        return ini.readString(QStringLiteral("ColorSetup"), key);
    }
    // Two members differ from the defaults and the rest equal them, so a test can tell a restored
    // scheme from an untouched one.
    static TDM_data::SchemeColors oddColors()
    {
        TDM_data::SchemeColors c = TDM_data::defaultSchemeColors();
        c.SetColor = QColor(1, 2, 3);
        c.EditColor = QColor(4, 5, 6);
        return c;
    }
    static bool sameColors(const TDM_data::SchemeColors& a, const TDM_data::SchemeColors& b)
    {
        // The list holds pointers to members, so a colour added to colorMembers is compared here
        // without a change to this helper.
        for (auto member : TDM_data::colorMembers())
            if (a.*member != b.*member)
                return false;
        return true;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }

    void colorSettingText_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("white is a name") << QColor(Qt::white) << "clWhite";
        // The colour is itself obtained from the name, so this row checks that the name survives,
        // not which RGB value it has.
        QTest::newRow("system colour") << ColorFromText("clBtnShadow") << "clBtnShadow";
        // The hex text runs blue, green, red: 246 is F6, 229 is E5 and 195 is C3, giving
        // $00F6E5C3.
        QTest::newRow("other") << QColor(195, 229, 246) << "$00F6E5C3";
    }
    void colorSettingText()
    {
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QCOMPARE(ColorSettingText(color), text);
        // Settings are written with one function and read with the other, so the text must lead
        // back to the same colour.
        QCOMPARE(ColorFromText(text), color);
    }

    void restoreDefaultsThenClose()
    {
        session->dm().Colors = oddColors();
        MessageRecorder rec;
        auto* form = new TFrmSysInfoSet;
        form->show();
        QVERIFY(form->BtnDefault->isHidden());
        QCOMPARE(form->panelColor("SetColor"), QColor(1, 2, 3));
        form->PageControl->setCurrentIndex(1);
        // The button for the defaults belongs to the page with index 1 and is hidden again on the
        // pages before and after it.
        QVERIFY(!form->BtnDefault->isHidden());
        QVERIFY(FormDriver::click(form, "BtnDefault"));
        QCOMPARE(rec.texts(), QStringList{"恢复默认成功！"});
        QCOMPARE(rec.last().title, QStringLiteral("保存"));
        QCOMPARE(form->panelColor("SetColor"), QColor(195, 229, 246));
        form->PageControl->setCurrentIndex(2);
        QVERIFY(form->BtnDefault->isHidden());
        QVERIFY(FormDriver::click(form, "BtnClose"));
        QTRY_VERIFY(!form->isVisible());

        // Save was not pressed: restoring the defaults takes effect at once, in memory and in the
        // ini file.
        QVERIFY(sameColors(session->dm().Colors, TDM_data::defaultSchemeColors()));
        QCOMPARE(storedColor("SetColor"), QStringLiteral("$00F6E5C3"));
        QCOMPARE(storedColor("EditColor"), QStringLiteral("clWhite"));
        QCOMPARE(storedColor("SetGridLinsColor"), QStringLiteral("clBtnShadow"));
        QCOMPARE(storedColor("GridSelectedColor"), QStringLiteral("$00DF977A"));
        IniFile ini(session->dm().iniPath());
        ini.load();
        // The section holds the full scheme of 14 entries, not just the two colours that had
        // differed.
        QCOMPARE(ini.keys(QStringLiteral("ColorSetup")).size(), 14);
    }

    void changedColorThenCloseChangesNothing()
    {
        session->dm().Colors = oddColors();
        const QString before = iniText();
        // The log is emptied so that the check at the end sees this one visit to the form.
        exec("delete from z_sys_log");
        MessageRecorder rec;
        auto* form = new TFrmSysInfoSet;
        // The chooser stands in for the colour dialog, which would otherwise wait for a user.
        form->setColorChooser([](const QColor&) { return QColor(Qt::red); });
        form->show();
        QVERIFY(FormDriver::click(form, "BtnSetColor"));
        QCOMPARE(form->panelColor("SetColor"), QColor(Qt::red));
        // a cancelled colour dialog keeps the panel
        form->setColorChooser([](const QColor&) { return QColor(); });
        QVERIFY(FormDriver::click(form, "BtnFsColor"));
        // An invalid QColor stands for a cancelled dialog. FsColor is not among the members
        // oddColors changes, so its panel must still show the default.
        QCOMPARE(form->panelColor("FsColor"), TDM_data::defaultSchemeColors().FsColor);
        form->close();
        QVERIFY(rec.texts().isEmpty());
        QVERIFY(sameColors(session->dm().Colors, oddColors()));
        QCOMPARE(iniText(), before);
        // Joining the remarks in id order checks the sequence as well as the count: one entry,
        // then one exit.
        QCOMPARE(value("select string_agg(c_remarks, ',' order by i_id) from z_sys_log where c_menu = '系统设置'").toString(),
                 QStringLiteral("进入系统设置,退出系统设置"));
    }

    void dayFlag_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("month");
        QTest::addColumn<bool>("cross");
        QTest::newRow("calendar month") << 0 << true << false;
        QTest::newRow("across months") << 1 << false << true;
        // A value that neither radio button stands for leaves both unchecked; the save must then
        // write 2 back and not fall to 0 or 1.
        QTest::newRow("other value") << 2 << false << false;
    }
    void dayFlag()
    {
        QFETCH(int, flag);
        QFETCH(bool, month);
        QFETCH(bool, cross);
        exec(QStringLiteral("update SysSetInfo set DayFlag = %1").arg(flag));
        MessageRecorder rec;
        auto* form = new TFrmSysInfoSet;
        form->show();
        QCOMPARE(form->RadioMonth->isChecked(), month);
        QCOMPARE(form->RadioCross->isChecked(), cross);
        // saving without a choice keeps the stored value
        QVERIFY(FormDriver::click(form, "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{"保存成功！"});
        QCOMPARE(value("select DayFlag from SysSetInfo").toInt(), flag);
        form->close();
    }

    void saveStoresRowAndColors()
    {
        session->dm().Colors = oddColors();
        // Sets known starting values, each unlike what is expected later, except DxPwr, which the
        // save has to leave as it is.
        exec("update SysSetInfo set DayFlag = 0, DxPwr = 'scrambled', Day1 = 1, PenFen5 = 1");
        MessageRecorder rec;
        auto* form = new TFrmSysInfoSet;
        form->setColorChooser([](const QColor&) { return QColor(10, 20, 30); });
        form->show();
        QCOMPARE(form->edit("Day1")->text(), QStringLiteral("1"));
        QVERIFY(FormDriver::click(form, "RadioCross"));
        FormDriver::setText(form, "EdtDay1", "26");
        FormDriver::setText(form, "EdtDay2", "25");
        FormDriver::setText(form, "EdtPenFen5", "12.5");
        // An emptied field is stored as null, not as zero.
        FormDriver::setText(form, "EdtHfFee1", "");
        // The outer blanks are dropped on saving, while the inner blank and the apostrophe are
        // kept.
        FormDriver::setText(form, "EdtSoftName", "  O'Brien 雕塑  ");
        FormDriver::setText(form, "EdtDatabaseDate", "2024-03-01");
        FormDriver::setText(form, "EdtLvWork5", "48");
        QVERIFY(FormDriver::click(form, "BtnGridSelectedColor"));
        QVERIFY(FormDriver::click(form, "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{"保存成功！"});
        QVERIFY(form->isVisible());
        QCOMPARE(value("select DayFlag from SysSetInfo").toInt(), 1);
        QCOMPARE(value("select Day1 from SysSetInfo").toInt(), 26);
        QCOMPARE(value("select Day2 from SysSetInfo").toInt(), 25);
        QCOMPARE(value("select PenFen5 from SysSetInfo").toDouble(), 12.5);
        QVERIFY(value("select HfFee1 from SysSetInfo").isNull());
        QCOMPARE(value("select SoftName from SysSetInfo").toString(), QStringLiteral("O'Brien 雕塑"));
        QCOMPARE(value("select DatabaseDate::date::text from SysSetInfo").toString(), QStringLiteral("2024-03-01"));
        QCOMPARE(value("select LvWork5 from SysSetInfo").toInt(), 48);
        QCOMPARE(value("select DxPwr from SysSetInfo").toString(), QStringLiteral("scrambled"));
        QCOMPARE(session->dm().Colors.GridSelectedColor, QColor(10, 20, 30));
        // No button was clicked for SetColor, so it keeps its value from oddColors while
        // GridSelectedColor takes the chosen one.
        QCOMPARE(session->dm().Colors.SetColor, QColor(1, 2, 3));
        // Blue comes first here too: 30, 20, 10 become 1E, 14, 0A.
        QCOMPARE(storedColor("GridSelectedColor"), QStringLiteral("$001E140A"));
        QCOMPARE(storedColor("SetColor"), QStringLiteral("$00030201"));

        // a version date that is no date saves nothing
        rec.clear();
        FormDriver::setText(form, "EdtDatabaseDate", "2024-13-01");
        // This value is valid by itself, yet Day1 must stay 26: one bad field holds back the whole
        // row.
        FormDriver::setText(form, "EdtDay1", "3");
        QVERIFY(FormDriver::click(form, "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{"数据版本不是有效的日期！"});
        QCOMPARE(value("select Day1 from SysSetInfo").toInt(), 26);
        form->close();
    }

    void failedPostKeepsForm()
    {
        session->dm().Colors = oddColors();
        const QString before = iniText();
        MessageRecorder rec;
        auto* form = new TFrmSysInfoSet;
        form->show();
        // The row is removed after the form has loaded it, so the save has nothing to update and
        // fails. A temporary table belongs to its connection, which works because exec uses the
        // same one each time.
        exec("create temporary table settings_copy as select * from SysSetInfo");
        exec("delete from SysSetInfo");
        form->setColorChooser([](const QColor&) { return QColor(Qt::green); });
        QVERIFY(FormDriver::click(form, "BtnSetColor"));
        QVERIFY(FormDriver::click(form, "BtnSave"));
        QCOMPARE(rec.texts(), QStringList{"保存失败！"});
        QVERIFY(form->isVisible());
        // The picked green must reach neither Colors nor the ini file, so the colours are taken
        // over only once the row has been saved.
        QVERIFY(sameColors(session->dm().Colors, oddColors()));
        QCOMPARE(iniText(), before);
        // Puts the row back for whatever uses the settings next; it has to happen before the copy
        // is dropped.
        exec("insert into SysSetInfo select * from settings_copy");
        exec("drop table settings_copy");
        form->close();
    }
};

VELMORA_TEST_MAIN(TestSystemSettings)
#include "tst_system_settings.moc"
