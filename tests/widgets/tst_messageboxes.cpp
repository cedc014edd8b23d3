/*
 * Checks the message boxes of the program: title, icon, buttons, window flags and the width of the
 * text. Most tests call a message helper while a BoxKeeper stands as the sink; it builds the box
 * with CreateMessageBox and answers at once, so no test waits for a click. The kept box is then
 * read and compared with the row's columns. Other tests call CreateMessageBox directly, where
 * neither sink nor answer plays a part.
 */
#include "core/Messages.h"
#include "tests/support/TestMain.h"
#include "widgets/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {
// Builds the real box for every message and answers Yes without showing it.
class BoxKeeper final : public MessageSink
{
public:
    // Each call replaces the box before it, so a test that sends two messages must check the first
    // before sending the second. The fixed IDYES stands in for the user's click.
    int show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override
    {
        box = CreateMessageBox(text, title, icon, buttons);
        return IDYES;
    }
    // Null until a message arrives, so a non-null box also proves that the helper went through the
    // sink.
    std::unique_ptr<QMessageBox> box;
};

// A button's text without its accelerator ("是(&Y)" reads 是).
QString plain(const QAbstractButton* button)
{
    // The bracketed group has to go first: with the ampersand gone, "是(Y)" would no longer match
    // the pattern and would keep its "(Y)". The second remove handles the other form, "&Yes" to
    // "Yes". text() returns a copy, so the button itself keeps its accelerator.
    return button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(QLatin1Char('&'));
}
} // namespace

class TestMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    // The rows below expect Chinese button texts, so the translations go in before the first box
    // is built. If this check fails, Qt Test skips the test functions.
    void initTestCase() { QVERIFY(InstallQtTranslations()); }

    void titlesAndChineseButtons_data()
    {
        // Picks the helper in the switch of the test: 0 to 3 have a case of their own, 4 falls to
        // the default.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("info") << 0 << "提示" << QStringList{"确定"};
        QTest::newRow("question") << 1 << "询问" << QStringList{"是", "否"};
        QTest::newRow("error") << 2 << "错误" << QStringList{"确定"};
        QTest::newRow("connection") << 3 << "连接" << QStringList{"确定"};
        QTest::newRow("ok cancel") << 4 << "提示" << QStringList{"确定", "取消"};
    }
    void titlesAndChineseButtons()
    {
        QFETCH(int, kind);
        BoxKeeper keeper;
        setMessageSink(&keeper);
        switch (kind) {
        case 0: ShowInfo(QStringLiteral("保存成功！")); break;
        // The IDYES comes from BoxKeeper, so this also shows that AskYesNo hands the sink's answer
        // back to its caller.
        case 1: QCOMPARE(AskYesNo(QStringLiteral("您是否确定要退出系统？")), IDYES); break;
        case 2: ShowError(QStringLiteral("数据库操作错误")); break;
        case 3: ShowMessage(QStringLiteral("连接服务器失败!"), QStringLiteral("连接"), MsgIcon::NoIcon); break;
        default:
            // The one call here that names its buttons. Its question icon goes with the title 提示,
            // so a title given by the caller has to win over the icon's own 询问.
            ShowMessage(QStringLiteral("继续？"), QStringLiteral("提示"), MsgIcon::Question, MsgButtons::OkCancel);
        }
        setMessageSink(nullptr);
        QVERIFY(keeper.box);
        QMessageBox& box = *keeper.box;
        QTEST(box.windowTitle(), "title");
        const Qt::WindowFlags flags = box.windowFlags();
        // A box can be closed but neither minimised nor maximised.
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QStringList texts;
        // In the order the buttons stand (the layout orders them by role).
        for (QAbstractButton* b : box.buttons())
            texts << plain(b);
        QFETCH(QStringList, buttons);
        // Both lists are sorted, so the comparison is about which buttons exist and not where they
        // stand. Unlike a set, a sorted list still shows a button that appears twice.
        std::sort(texts.begin(), texts.end());
        std::sort(buttons.begin(), buttons.end());
        QCOMPARE(texts, buttons);
    }

    // The boxes of the shared services and bases as their forms describe
    // them: the title and icon a caller gives are the ones shown; a box given
    // no title carries its kind's own.
    void boxesAsTheirFormsName_data()
    {
        // The icon column holds a MsgIcon and boxIcon a QMessageBox::Icon, two separate enums,
        // both stored as int. The test casts the first back before use.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("boxIcon");
        const int info = int(MsgIcon::Information), ask = int(MsgIcon::Question), error = int(MsgIcon::Error);
        QTest::newRow("ShowInfo") << "删除成功!" << "提示" << info << "提示" << int(QMessageBox::Information);
        QTest::newRow("AskYesNo") << "您是否确定要退出系统？" << "询问" << ask << "询问" << int(QMessageBox::Question);
        QTest::newRow("LogError") << "数据库操作错误" << "错误" << error << "错误" << int(QMessageBox::Critical);
        // A notice title with a question icon: neither value may be derived from the other when
        // both are given.
        QTest::newRow("voucher saved: question icon")
            << "保存成功！" << "系统提示" << ask << "系统提示" << int(QMessageBox::Question);
        QTest::newRow("voucher check") << "请选择现金科目！" << "系统提示" << info << "系统提示"
                                       << int(QMessageBox::Information);
        QTest::newRow("goods picker") << "至少输入一个条件后才能查询!" << "信息提示" << info << "信息提示"
                                      << int(QMessageBox::Information);
        QTest::newRow("question titled 提示") << "商品列表已录入数据是否清除，不清除将新增添加？" << "提示" << ask
                                            << "提示" << int(QMessageBox::Question);
        QTest::newRow("connection, no icon") << "连接服务器失败!" << "连接" << int(MsgIcon::NoIcon) << "连接"
                                             << int(QMessageBox::NoIcon);
        // With an empty title the icon decides: Error gives 错误, Question 询问, Information 系统提示. The
        // last differs from the 提示 that ShowInfo boxes carry, so that title belongs to the helper
        // and not to the icon.
        QTest::newRow("no title: error") << "x" << "" << error << "错误" << int(QMessageBox::Critical);
        QTest::newRow("no title: question") << "x" << "" << ask << "询问" << int(QMessageBox::Question);
        QTest::newRow("no title: notice") << "x" << "" << info << "系统提示" << int(QMessageBox::Information);
    }
    void boxesAsTheirFormsName()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        // The buttons are fixed to Ok because this test looks at title and icon only.
        const std::unique_ptr<QMessageBox> box = CreateMessageBox(text, title, static_cast<MsgIcon>(icon), MsgButtons::Ok);
        QTEST(box->windowTitle(), "shown");
        QTEST(int(box->icon()), "boxIcon");
    }

    // The one rule for messages no form describes: a purpose gives icon,
    // buttons and, when the caller names none, the title.
    void purposeRule_data()
    {
        // A MsgPurpose as int; an empty title in the next column means that the caller names none.
        QTest::addColumn<int>("purpose");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("boxIcon");
        QTest::addColumn<QStringList>("buttons");
        const QStringList ok{"确定"};
        QTest::newRow("success") << int(MsgPurpose::Success) << "" << "系统提示" << int(QMessageBox::Information) << ok;
        QTest::newRow("refusal") << int(MsgPurpose::Refusal) << "" << "系统提示" << int(QMessageBox::Warning) << ok;
        QTest::newRow("failure") << int(MsgPurpose::Failure) << "" << "错误" << int(QMessageBox::Critical) << ok;
        QTest::newRow("question") << int(MsgPurpose::Question) << "" << "询问" << int(QMessageBox::Question)
                                  << QStringList{"是", "否"};
        QTest::newRow("refusal, titled") << int(MsgPurpose::Refusal) << "系统提示" << "系统提示"
                                         << int(QMessageBox::Warning) << ok;
        // Shows that a given title replaces the purpose's own, 数据备份 instead of 错误, while icon and
        // buttons stay those of a failure.
        QTest::newRow("failure, titled") << int(MsgPurpose::Failure) << "数据备份" << "数据备份"
                                         << int(QMessageBox::Critical) << ok;
    }
    void purposeRule()
    {
        QFETCH(int, purpose);
        QFETCH(QString, title);
        BoxKeeper keeper;
        setMessageSink(&keeper);
        Tell(static_cast<MsgPurpose>(purpose), QStringLiteral("文本"), title);
        // Comes before the checks because a failing QVERIFY or QCOMPARE returns from the function
        // at once, and the sink would then point to a keeper that no longer exists.
        setMessageSink(nullptr);
        QVERIFY(keeper.box);
        QTEST(keeper.box->windowTitle(), "shown");
        QTEST(int(keeper.box->icon()), "boxIcon");
        QStringList texts;
        for (QAbstractButton* b : keeper.box->buttons())
            texts << plain(b);
        QFETCH(QStringList, buttons);
        std::sort(texts.begin(), texts.end());
        std::sort(buttons.begin(), buttons.end());
        QCOMPARE(texts, buttons);
    }

    // The program's own refusals and failures follow the rule.
    void ownHelpersFollowTheRule()
    {
        // The parentheses around MsgKind{...} keep the preprocessor from taking the comma inside
        // the braces as a separator of macro arguments.
        QCOMPARE(MessageKind(MsgPurpose::Refusal), (MsgKind{MsgIcon::Warning, MsgButtons::Ok}));
        BoxKeeper keeper;
        setMessageSink(&keeper);
        ShowWarning(QStringLiteral("导入起始行和导入终止行不正确！"));
        QCOMPARE(int(keeper.box->icon()), int(QMessageBox::Warning));
        QCOMPARE(keeper.box->windowTitle(), MessageTitle(MsgPurpose::Refusal));
        ShowError(QStringLiteral("导出失败：磁盘已满"));
        // The box is now the one of ShowError; the warning's box was deleted when this one
        // replaced it.
        QCOMPARE(int(keeper.box->icon()), int(QMessageBox::Critical));
        QCOMPARE(keeper.box->windowTitle(), QStringLiteral("错误"));
        setMessageSink(nullptr);
    }

    // The text is measured in the font the skin gives the label, so none of
    // it is cut off; a text wider than the box may grow wraps.
    void textWhole()
    {
        // Set before the box is built, since the label has to be measured in this font and not in
        // the default one.
        qApp->setStyleSheet(QStringLiteral("QLabel { font-size: 20px; }"));
        const QString text = QStringLiteral("请重新输入，你输入的信息不存在..");
        const std::unique_ptr<QMessageBox> box = CreateMessageBox(text, QString(), MsgIcon::Information, MsgButtons::Ok);
        // The object name QMessageBox itself gives to its text label.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QVERIFY(label->minimumWidth() >= label->fontMetrics().horizontalAdvance(text));
        QVERIFY(!label->wordWrap());
        // Six copies hold 90 full-width characters, about 1800 pixels at 20 pixels each, so the
        // text cannot stay on one line.
        const std::unique_ptr<QMessageBox> longer =
            CreateMessageBox(text.repeated(6), QString(), MsgIcon::Information, MsgButtons::Ok);
        QVERIFY(longer->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->wordWrap());
        // The style sheet belongs to the whole application and would change the fonts of later
        // tests.
        qApp->setStyleSheet(QString());
    }

    // Nothing is appended to window titles by Qt.
    void noDisplayNameIsSet()
    {
        // Qt returns the application name when no display name was set, so equality is the sign
        // that none was. A display name that is set can be added to window titles on some
        // platforms.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }
};

VELMORA_TEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
