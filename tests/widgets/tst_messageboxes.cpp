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
    int show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override
    {
        box = CreateMessageBox(text, title, icon, buttons);
        return IDYES;
    }
    std::unique_ptr<QMessageBox> box;
};

// A button's text without its accelerator ("是(&Y)" reads 是).
QString plain(const QAbstractButton* button)
{
    return button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(QLatin1Char('&'));
}
} // namespace

class TestMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(InstallQtTranslations()); }

    void titlesAndChineseButtons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("info") << 0 << "系统提示" << QStringList{"确定"};
        QTest::newRow("question") << 1 << "询问" << QStringList{"是", "否"};
        QTest::newRow("error") << 2 << "错误" << QStringList{"确定"};
        QTest::newRow("connection") << 3 << "连接" << QStringList{"确定"};
        QTest::newRow("ok cancel") << 4 << "询问" << QStringList{"确定", "取消"};
    }
    void titlesAndChineseButtons()
    {
        QFETCH(int, kind);
        BoxKeeper keeper;
        setMessageSink(&keeper);
        switch (kind) {
        case 0: ShowInfo(QStringLiteral("保存成功！")); break;
        case 1: QCOMPARE(AskYesNo(QStringLiteral("您是否确定要退出系统？")), IDYES); break;
        case 2: ShowError(QStringLiteral("数据库操作错误")); break;
        case 3: ShowMessage(QStringLiteral("连接服务器失败!"), QStringLiteral("连接"), MsgIcon::NoIcon); break;
        default:
            ShowMessage(QStringLiteral("继续？"), QStringLiteral("提示"), MsgIcon::Question, MsgButtons::OkCancel);
        }
        setMessageSink(nullptr);
        QVERIFY(keeper.box);
        QMessageBox& box = *keeper.box;
        QTEST(box.windowTitle(), "title");
        const Qt::WindowFlags flags = box.windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QStringList texts;
        // In the order the buttons stand (the layout orders them by role).
        for (QAbstractButton* b : box.buttons())
            texts << plain(b);
        QFETCH(QStringList, buttons);
        std::sort(texts.begin(), texts.end());
        std::sort(buttons.begin(), buttons.end());
        QCOMPARE(texts, buttons);
    }

    // Boxes of one kind look alike whatever title word the caller used: one
    // title per kind and the kind's icon; a title naming something stays.
    void oneTitleAndIconPerKind_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("boxIcon");
        const int info = int(MsgIcon::Information), warn = int(MsgIcon::Warning), ask = int(MsgIcon::Question),
                  error = int(MsgIcon::Error);
        QTest::newRow("notice 提示") << "提示" << info << "系统提示" << int(QMessageBox::Information);
        QTest::newRow("notice 信息提示") << "信息提示" << info << "系统提示" << int(QMessageBox::Information);
        QTest::newRow("refusal 提示") << "提示" << warn << "系统提示" << int(QMessageBox::Warning);
        QTest::newRow("refusal 系统提示") << "系统提示" << warn << "系统提示" << int(QMessageBox::Warning);
        QTest::newRow("question 提示") << "提示" << ask << "询问" << int(QMessageBox::Question);
        QTest::newRow("question 系统提示") << "系统提示" << ask << "询问" << int(QMessageBox::Question);
        QTest::newRow("error 系统提示") << "系统提示" << error << "错误" << int(QMessageBox::Critical);
        QTest::newRow("a named title stays") << "数据备份" << error << "数据备份" << int(QMessageBox::Critical);
        QTest::newRow("connection, no icon") << "连接" << int(MsgIcon::NoIcon) << "连接" << int(QMessageBox::NoIcon);
    }
    void oneTitleAndIconPerKind()
    {
        QFETCH(QString, title);
        QFETCH(int, icon);
        const std::unique_ptr<QMessageBox> box =
            CreateMessageBox(QStringLiteral("文本"), title, static_cast<MsgIcon>(icon), MsgButtons::Ok);
        QTEST(box->windowTitle(), "shown");
        QTEST(int(box->icon()), "boxIcon");
    }

    // The text is measured in the font the skin gives the label, so none of
    // it is cut off; a text wider than the box may grow wraps.
    void textWhole()
    {
        qApp->setStyleSheet(QStringLiteral("QLabel { font-size: 20px; }"));
        const QString text = QStringLiteral("请重新输入，你输入的信息不存在..");
        const std::unique_ptr<QMessageBox> box = CreateMessageBox(text, QString(), MsgIcon::Information, MsgButtons::Ok);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QVERIFY(label->minimumWidth() >= label->fontMetrics().horizontalAdvance(text));
        QVERIFY(!label->wordWrap());
        const std::unique_ptr<QMessageBox> longer =
            CreateMessageBox(text.repeated(6), QString(), MsgIcon::Information, MsgButtons::Ok);
        QVERIFY(longer->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->wordWrap());
        qApp->setStyleSheet(QString());
    }

    // Nothing is appended to window titles by Qt.
    void noDisplayNameIsSet()
    {
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }
};

VELMORA_TEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
