// A new company's first month: the dialogs of service, delivery, accounts,
// assets and personnel that need an entry of a list nobody has filled yet
// say so as they open, naming each list and the menu item that keeps it,
// and what was typed comes back when the dialog opens again.  Their own
// checks and messages stay as they are.  Every window of the menu that
// names an empty list as it opens owns its notice.

#include "accounts/UntOtherMoneyEdit.h"
#include "app/EveryTarget.h"
#include "assets/UntFixedRecords.h"
#include "delivery/UntCarList.h"
#include "delivery/UntDeliveryOnther.h"
#include "delivery/VehicleRecordEdit.h"
#include "personnel/UntWorkKaoheEdit.h"
#include "personnel/UntWorkPanlEdit.h"
#include "service/UntFixDataFenpai.h"
#include "service/UntFixMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WindowWalker.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

namespace {

QString dictionary(const char* name)
{
    return QStringLiteral("%1为空，请先在“基础设置 > 数据字典”中添加。").arg(QString::fromUtf8(name));
}

// A dictionary list whose box also takes a typed name.
QString typedDictionary(const char* name)
{
    return QStringLiteral("%1为空，请先在“基础设置 > 数据字典”中添加（也可直接输入名称）。").arg(QString::fromUtf8(name));
}

// A list of partners, kept in 往来单位, whose box also takes a typed name.
QString partners(const char* name)
{
    return QStringLiteral("%1为空，请先在“基础设置 > 往来单位”中添加（也可直接输入名称）。").arg(QString::fromUtf8(name));
}

// What the user typed into the box, whichever kind it is.
QString typedText(QWidget* form, const QString& box)
{
    if (auto* e = form->findChild<QLineEdit*>(box))
        return e->text();
    if (auto* m = form->findChild<QPlainTextEdit*>(box))
        return m->toPlainText();
    return QStringLiteral("(no box %1)").arg(box);
}

void type(QWidget* form, const QString& box, const QString& text)
{
    if (auto* e = form->findChild<QLineEdit*>(box))
        e->setText(text);
    else if (auto* m = form->findChild<QPlainTextEdit*>(box))
        m->setPlainText(text);
}

} // namespace

class TestRequiredLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    // each dialog by row name, opened and shown for a new record
    QMap<QString, std::function<std::unique_ptr<QWidget>()>> dialogs;

    // The notice told at opening, or an empty text.
    static QString notice(const MessageRecorder& messages)
    {
        for (const MessageRecorder::Message& m : messages.messages())
            if (m.text.contains(QStringLiteral("为空，")))
                return m.text;
        return {};
    }

    template <typename Dialog>
    static std::unique_ptr<QWidget> registerRecord(std::unique_ptr<Dialog> d)
    {
        d->openRecord(0, false);
        d->show();
        return d;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // nothing entered yet: no dictionary entry, no service department
        QVERIFY(session->exec("delete from SBItemValue"));
        QVERIFY(session->exec("delete from Department where DepartFlag = 4"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();  // the menu the notices point to

        dialogs[QStringLiteral("vehicle")] = [] {
            auto d = std::make_unique<TFrmCarListEdit>();
            d->setVehicle(0, 0);
            d->show();
            return std::unique_ptr<QWidget>(std::move(d));
        };
        dialogs[QStringLiteral("vehicle inspection")] = [] {
            auto d = std::make_unique<TFrmCarYearCheckEdit>();
            d->start(0, QString());
            d->show();
            return std::unique_ptr<QWidget>(std::move(d));
        };
        dialogs[QStringLiteral("after-sales order")] = [] {
            auto d = std::make_unique<TFrmFixInfo>();
            d->show();
            return std::unique_ptr<QWidget>(std::move(d));
        };
        dialogs[QStringLiteral("vehicle upkeep")] = [] {
            auto d = std::make_unique<TFrmCarBaoYangEdit>();
            d->start(0, QString());
            d->show();
            return std::unique_ptr<QWidget>(std::move(d));
        };
        dialogs[QStringLiteral("other delivery")] = [] {
            auto d = std::make_unique<TFrmDeliveryOntherEdit>();
            d->setJob(0);
            d->show();
            return std::unique_ptr<QWidget>(std::move(d));
        };
        dialogs[QStringLiteral("installation dispatch")] = [] {
            auto d = std::make_unique<TFrmFixDataFenpai>();
            d->show();
            return std::unique_ptr<QWidget>(std::move(d));
        };
        dialogs[QStringLiteral("other expense")] = [] {
            return registerRecord(std::make_unique<TFrmFeiyongEdit>());
        };
        dialogs[QStringLiteral("energy record")] = [] {
            return registerRecord(std::make_unique<TFrmFixedRecordEdit>(erEnergy));
        };
        dialogs[QStringLiteral("overtime")] = [] { return registerRecord(std::make_unique<TFrmWorkKaoheEdit>()); };
        dialogs[QStringLiteral("work plan")] = [] { return registerRecord(std::make_unique<TFrmWorkPanlEdit>()); };
    }
    void cleanupTestCase()
    {
        dialogs.clear();
        session.reset();
    }

    void emptyListNamedAndInputKept_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("box");  // a box typed into; none: a docked list
        QTest::newRow("vehicle") << QStringList{dictionary("车辆类型"), dictionary("车辆颜色"), dictionary("燃油类型"),
                                                partners("供应商"), partners("保险公司")}
                                 << "EdtPlate";
        QTest::newRow("vehicle inspection") << QStringList{partners("车管所")} << "";
        QTest::newRow("after-sales order")
            << QStringList{dictionary("客户类型"), QStringLiteral("售后服务部门为空，请先在“企业管理 > 组织结构 > 部门设置”中添加。")}
            << "";
        QTest::newRow("vehicle upkeep") << QStringList{dictionary("维保类型")} << "MemoNotes";
        QTest::newRow("other delivery") << QStringList{dictionary("配送类型")} << "UserName";
        QTest::newRow("installation dispatch")
            << QStringList{QStringLiteral("售后服务部门为空，请先在“企业管理 > 组织结构 > 部门设置”中添加。")} << "";
        QTest::newRow("other expense") << QStringList{typedDictionary("费用名称"), dictionary("付款方式")} << "EdtSkNote";
        QTest::newRow("energy record") << QStringList{dictionary("能耗类型")} << "MemoNotes";
        QTest::newRow("overtime") << QStringList{dictionary("工作时段"), dictionary("工作日类型")} << "MemoNotes";
        QTest::newRow("work plan") << QStringList{dictionary("计划类型")} << "MemoNotes";
    }
    void emptyListNamedAndInputKept()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, box);
        const QString row = QString::fromUtf8(QTest::currentDataTag());
        MessageRecorder messages;
        std::unique_ptr<QWidget> d = dialogs[row]();
        QTRY_VERIFY(!notice(messages).isEmpty());
        const QStringList told = notice(messages).split(QLatin1Char('\n'));
        for (const QString& line : std::as_const(lines))
            QVERIFY2(told.contains(line), qPrintable(told.join(QLatin1Char('|'))));
        QCOMPARE(messages.last().icon, MsgIcon::Warning);
        if (box.isEmpty())
            return;
        QCOMPARE(told.last(), QStringLiteral("关闭本窗口时，已录入的内容会保留，下次打开时恢复。"));

        type(d.get(), box, QStringLiteral("第一周草稿"));
        messages.answerNext(IDNO);  // "数据已修改，是否保存？"
        qobject_cast<QDialog*>(d.get())->reject();
        QVERIFY(!d->isVisible());
        d.reset();

        d = dialogs[row]();
        QCOMPARE(typedText(d.get(), box), QStringLiteral("第一周草稿"));
    }

    // Every window of the menu that names an empty list as it opens owns the
    // notice, so that closing the notice leaves that window in front (the
    // window manager gives the front to a closed box's owner), not the main
    // window it was opened from: the window system hands a new window the
    // front later than the notice comes, so the main window is the active
    // one when each target opens.  A window opened twice (售后单) owns each
    // of its notices.
    void everyNoticeBelongsToItsWindow()
    {
        QWidget main;
        main.setGeometry(0, 0, 1000, 700);
        main.show();
        SetMainWindow(&main);
        MessageRecorder messages;
        struct Notice
        {
            QString target;
            QPointer<QWidget> owner;
        };
        QList<Notice> unmet;  // notices no window visit has met yet
        QString target;
        messages.whileShown([&](const MessageRecorder::Message& m) {
            if (m.text.contains(QStringLiteral("为空，")))
                unmet << Notice{target, CreateMessageBox(m.text, m.title, m.icon, m.buttons)->parentWidget()};
        });
        WindowWalker walker(messages);
        QStringList failures;
        QStringList owned;
        const auto visit = [&](QWidget* window) {
            for (const Notice& notice : std::as_const(unmet)) {
                if (notice.owner == window)
                    owned << notice.target;
                else
                    failures << QStringLiteral("%1 %2: owned by %3")
                                    .arg(notice.target, window->windowTitle(),
                                         notice.owner ? notice.owner->metaObject()->className() : "nothing");
            }
            unmet.clear();
        };
        const QStringList twice{QStringLiteral("OpenServiceOrder")};
        for (const QString& key : WindowWalker::targets() + twice) {
            target = key;
            QApplication::setActiveWindow(&main);
            walker.walkTarget(key, visit);
            for (const Notice& notice : std::as_const(unmet))
                failures << QStringLiteral("%1: a notice met by no window").arg(notice.target);
            unmet.clear();
        }
        SetMainWindow(nullptr);
        for (const QString& f : std::as_const(failures))
            qWarning().noquote() << f;
        QVERIFY2(failures.isEmpty(), "notices not owned by the window they name the lists of (listed above)");
        QVERIFY(owned.contains(QStringLiteral("OpenServiceOrder")));
        QVERIFY(owned.contains(QStringLiteral("OpenInstallOrder")));
    }
};

VELMORA_TEST_MAIN(TestRequiredLists)
#include "tst_required_lists.moc"
