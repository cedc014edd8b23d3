// The tool bars of the list forms: the buttons each shows, in its order, and
// the export right that every list's "导出" obeys.

#include "core/DataModule.h"
#include "masterdata/UntPerson.h"
#include "shell/UntZhongduan.h"
#include "shell/usyslog.h"
#include "tests/support/FormDriver.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/UntStoreInit.h"
#include "warehouse/UntStorePandian.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QAction>
#include <QLayout>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {
using Maker = std::function<ModuleForm*()>;

// Each entry pairs a row label with a maker, so a form is built only when a test calls it, after
// initTestCase has made the session. The data rows carry an index into this list, so the order
// here must match the caption lists in buttonsInTheirOrder_data.
const QList<QPair<QString, Maker>>& forms()
{
    static const QList<QPair<QString, Maker>> list{
        {QStringLiteral("person list"), [] { return new TFrmperson; }},
        {QStringLiteral("system log"), [] { return new Tfrm_syslog; }},
        {QStringLiteral("online terminals"), [] { return new TFrmZhongduan; }},
        {QStringLiteral("stock count"), [] { return new TFrmStorePandian; }},
        {QStringLiteral("count history"), [] { return new TFrmPandianlist; }},
        {QStringLiteral("opening stock"), [] { return new TFrmStoreInit; }},
    };
    return list;
}

// The captions a user sees on the bar, left to right.
QStringList shownCaptions(const ListToolbar* bar)
{
    QStringList captions;
    for (int i = 0; i < bar->layout()->count(); ++i) {
        // A spacer has no widget and other widgets fail the cast, so both give null and are
        // skipped. The test uses isHidden because it does not show the form: isVisible would be
        // false for a button whose window is not on screen.
        const auto* b = qobject_cast<const QToolButton*>(bar->layout()->itemAt(i)->widget());
        if (b && !b->isHidden())
            captions << b->text();
    }
    return captions;
}
} // namespace

class TestListToolbars : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
    }
    void cleanupTestCase() { session.reset(); }

    void buttonsInTheirOrder_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QStringList>("captions");
        // Matched to forms() by position: expected[3] belongs to "stock count". A form added there
        // needs its captions at the same index here, or expected[i] runs past the end.
        const QList<QStringList> expected{
            {"导入", "批量修改", "新增", "修改", "删除", "列设置", "搜索", "查询", "导出", "短信", "退出"},
            {"清除", "删除", "查询", "刷新", "导出", "退出"},
            {"刷新", "导出", "删除", "退出"},
            {"搜索", "盘点记录", "导出", "退出"},
            {"查询", "搜索", "导出", "退出"},
            {"搜索", "导出", "退出"},
        };
        for (int i = 0; i < forms().size(); ++i)
            QTest::newRow(qPrintable(forms()[i].first)) << i << expected[i];
    }
    void buttonsInTheirOrder()
    {
        QFETCH(int, form);
        std::unique_ptr<ModuleForm> f(forms()[form].second());
        const auto* bar = f->findChild<ListToolbar*>();
        QVERIFY(bar);
        QTEST(shownCaptions(bar), "captions");
    }

    // Without right 104020 "导出" is disabled on every list and exports
    // nothing by any other way either.
    void exportNeedsItsRight_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("right");
        // Two rows for each form, so six forms give twelve runs.
        for (int i = 0; i < forms().size(); ++i) {
            QTest::newRow(qPrintable(forms()[i].first + QStringLiteral(", no right"))) << i << false;
            QTest::newRow(qPrintable(forms()[i].first + QStringLiteral(", right"))) << i << true;
        }
    }
    void exportNeedsItsRight()
    {
        QFETCH(int, form);
        QFETCH(bool, right);
        // Set before the form is made, so it holds both during construction and when
        // setExportEnabled runs. Every data row sets it anew, so nothing carries over from the row
        // before.
        session->dm().RightExport = right;
        std::unique_ptr<ModuleForm> f(forms()[form].second());
        auto* bar = f->findChild<ListToolbar*>();
        bar->setExportEnabled(true);  // as a list with rows does
        QCOMPARE(bar->BtnExport->isEnabled(), right);
        // The action is looked up by object name, and a form without one is passed over.
        if (auto* popup = f->findChild<QAction*>(QStringLiteral("NExport")))
            QCOMPARE(popup->isEnabled(), right);
        // One row gives the grid something to export, so a count of zero comes from the missing
        // right and not from an empty list.
        std::vector<GridModel::Row> rows{{QStringLiteral("A1")}};
        bar->grid()->gridModel()->setRows({{QStringLiteral("Code"), QMetaType::QString, {}}}, std::move(rows));
        int asked = 0;
        // Being asked for a path is the sign that the export got past its check of the right.
        bar->setExportPathProvider([&](const QString&) {
            ++asked;
            return QString();
        });
        // Called directly, because a click on a disabled button would not reach the handler, and
        // its own check would go untested.
        bar->BtnExportClick();
        QCOMPARE(asked, right ? 1 : 0);
    }
};

VELMORA_TEST_MAIN(TestListToolbars)
#include "tst_list_toolbars.moc"
