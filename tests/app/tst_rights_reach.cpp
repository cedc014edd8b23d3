#include "app/EveryTarget.h"
#include "core/Rights.h"
#include "customers/UntCustomListEdit.h"
#include "service/UntFixWaitPJ.h"
#include "service/UntHuifangFix.h"
#include "service/UntSerWaibao.h"
#include "service/UntSerZhiliang.h"
#include "service/UntServiceChangeEdit.h"
#include "shell/MainShell.h"
#include "shell/MenuItems.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Every right a road or a form's button asks for is a row of the rights tree
// of a database made by the normal upgrade: 权限分配 offers only the tree's
// rows, so a code missing there can be held by the master operator alone.
class TestRightsReach : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSet<int> tree;

    // What a dialog says its buttons ask for, once shown.
    template <typename Dialog>
    static QList<int> shownAsks(std::unique_ptr<Dialog> dialog)
    {
        dialog->show();
        return dialog->rightsAsked();
    }

    // "what: code" for each code the tree lacks.
    QStringList missing(const QString& what, const QList<int>& codes) const
    {
        QStringList lacking;
        for (int code : codes)
            if (code != 0 && !tree.contains(code))
                lacking << QStringLiteral("%1: %2").arg(what).arg(code);
        return lacking;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
        Openers::setDockedHost([](const QMetaObject&, const Openers::FormFactory&) { return nullptr; });
        QSqlQuery q(session->dm().db());
        QVERIFY(q.exec(QStringLiteral("select PowerId from PowerQX")));
        while (q.next())
            tree.insert(q.value(0).toInt());
        QVERIFY(!tree.isEmpty());
    }
    void cleanupTestCase() { session.reset(); }

    // The menu's items and the main window's buttons.
    void everyRoadsRightIsInTheTree()
    {
        QStringList lacking;
        for (const MenuItemDef& item : MainMenuItems())
            lacking += missing(item.pathText(), {item.code});
        for (auto buttons : {PageButtons(), QuickButtons(), TopButtons(), ShortcutButtons()})
            for (const ShellButtonDef& button : buttons)
                lacking += missing(button.captionText() + QStringLiteral(" → ") + button.itemPath(), {button.code});
        QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(QLatin1Char('\n'))));
    }

    // Every registered form, made as its opener makes it, shown and its
    // 查询 run: the codes it says its buttons ask for and every code it asks
    // meanwhile, named or not.
    void everyFormsButtonRightIsInTheTree()
    {
        MessageRecorder messages;
        QStringList lacking;
        int forms = 0;
        // a 查询 that asks in a dialog of its own (the log's search) is answered by closing it
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(20);
        for (const QString& key : Openers::keys()) {
            QList<int> asked;
            SetRightAskedObserver([&asked](int code) { asked << code; });
            std::unique_ptr<ModuleForm> form(Openers::createDocked(key));
            if (form) {
                form->show();
                if (form->metaObject()->indexOfMethod("QueryClick()") >= 0)
                    QMetaObject::invokeMethod(form.get(), "QueryClick");
                asked += form->rightsAsked();
            }
            SetRightAskedObserver(nullptr);
            if (!form)
                continue;
            ++forms;
            lacking += missing(key, asked);
        }
        QVERIFY(forms > 100);
        lacking.removeDuplicates();
        QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(QLatin1Char('\n'))));
    }

    // The dialogs a routine opens (the service orders' steps, the customer
    // record), shown for a new record: the same.
    void everyDialogsRightIsInTheTree()
    {
        MessageRecorder messages;
        const QList<std::pair<QString, std::function<QList<int>()>>> dialogs{
            {QStringLiteral("质量验收"), [] { return shownAsks(std::make_unique<TFrmSerZhiliang>()); }},
            {QStringLiteral("分包单"), [] { return shownAsks(std::make_unique<TFrmSerWaibao>()); }},
            {QStringLiteral("材料申请"), [] { return shownAsks(std::make_unique<TFrmFixWaitpj>()); }},
            {QStringLiteral("服务回访"), [] { return shownAsks(std::make_unique<TFrmHuifangFix>()); }},
            {QStringLiteral("信息跟踪"), [] { return shownAsks(std::make_unique<TFrmServiceChangeEdit>(-1, QString(), 0)); }},
            {QStringLiteral("客户档案"), [] { return shownAsks(std::make_unique<TFrmCustomListEdit>()); }},
        };
        QStringList lacking;
        for (const auto& [name, open] : dialogs) {
            QList<int> asked;
            SetRightAskedObserver([&asked](int code) { asked << code; });
            asked += open();
            SetRightAskedObserver(nullptr);
            lacking += missing(name, asked);
        }
        lacking.removeDuplicates();
        QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_MAIN(TestRightsReach)

#include "tst_rights_reach.moc"
