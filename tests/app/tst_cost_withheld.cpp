#include "app/EveryTarget.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <memory>

// Cost and margin are the cost right's (104030): an operator holding every
// other right opens every list and runs its 查询, and no column or sum of
// cost or margin shows in any of them, but in the lists that show cost on
// another ground (named below with it).
class TestCostWithheld : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // The lists whose cost is not the cost right's.
    static const QHash<QString, QString>& costAnyway()
    {
        static const QHash<QString, QString> reasons{
            {QStringLiteral("TFrmLirunSumRep"), QStringLiteral("利润总表: the profit summary is its cost and margin")},
            {QStringLiteral("TFrmMadeDesignInfo"), QStringLiteral("设计管理: the design's own cost estimate")},
            {QStringLiteral("TFrmMadeTaskCx"), QStringLiteral("生产查询: its cost columns follow 201402")},
            // the service reports of charges against material cost, under their own rights
            {QStringLiteral("TFrmFixMaoliSumList"), QStringLiteral("服务毛利分析: the service's margin, right 151305")},
            {QStringLiteral("TFrmFixOderSumList"), QStringLiteral("服务排行榜: ranks by the service's margin, right 151301")},
        };
        return reasons;
    }

    static bool namesCost(const QString& text)
    {
        return text.contains(QStringLiteral("成本")) || text.contains(QStringLiteral("毛利"));
    }

    // What of cost the form shows: its grids' visible columns and its
    // visible labels (the sums).
    static QStringList shownCost(QWidget* form)
    {
        QStringList shown;
        for (const DataGrid* grid : form->findChildren<DataGrid*>())
            for (const GridColumn& c : grid->columns())
                if (c.visible && namesCost(c.title))
                    shown << QStringLiteral("%1.%2 \"%3\"").arg(grid->objectName(), c.field, c.title);
        for (const QLabel* label : form->findChildren<QLabel*>())
            if (label->isVisibleTo(form) && namesCost(label->text()))
                shown << QStringLiteral("%1 \"%2\"").arg(label->objectName(), label->text());
        return shown;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->addOperator(QStringLiteral("NOCOST"), QStringLiteral("店员"), QStringLiteral("x")));
        QVERIFY(session->exec("insert into UserPower (UserID, PowerID) select 'NOCOST', PowerId from PowerQX "
                              "where PowerId <> 104030"));
        QVERIFY(session->loginAs(QStringLiteral("NOCOST")));
        QVERIFY(!session->dm().RightCostPrice);
        RegisterEveryTarget();
        Openers::setDockedHost([](const QMetaObject&, const Openers::FormFactory&) { return nullptr; });
    }
    void cleanupTestCase() { session.reset(); }

    void everyListWithholdsCost()
    {
        MessageRecorder messages;
        QStringList shown;
        int forms = 0;
        // a 查询 that asks in a dialog of its own (the log's search) is answered by closing it
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(20);
        for (const QString& key : Openers::keys()) {
            std::unique_ptr<ModuleForm> form(Openers::createDocked(key));
            if (!form)
                continue;
            ++forms;
            form->show();
            if (form->metaObject()->indexOfMethod("QueryClick()") >= 0)
                QMetaObject::invokeMethod(form.get(), "QueryClick");
            const QStringList cost = shownCost(form.get());
            if (!cost.isEmpty() && !costAnyway().contains(key))
                shown << key + QStringLiteral(": ") + cost.join(QStringLiteral(", "));
        }
        QVERIFY(forms > 100);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_MAIN(TestCostWithheld)

#include "tst_cost_withheld.moc"
