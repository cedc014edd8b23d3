// The material requests of a service order against the real database:
// the order code looked up, the save's checks, an edit keeping its first
// time, the rights of 修改 and 删除, the goods search while typing, the
// request query and the menu items.
#include "service/Registrations.h"
#include "service/ServiceOrderService.h"
#include "service/UntFixPiliang.h"
#include "service/UntFixRepWaitPJSum.h"
#include "service/UntFixWaitPJ.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GoodsDropDown.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/Openers.h"
#include "widgets/TreeDropDown.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

class TestMaterialRequests : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) values "
                                    "(1, '配件', 0, ',1,'), (2, '耗材', 1, ',1,2,'), (3, '工具', 0, ',3,')")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, GoodsFlag, MuluID) "
                                    "values (1, 'P-1', '底座螺栓', 'M8', 0, 3), (2, 'P-2', '50%铜粉', 'B', 0, 2), "
                                    "(3, 'P-3', '5000目砂纸', 'C', 0, 1)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterServiceTargets();
    }
    void init()
    {
        QVERIFY(exec(QStringLiteral("delete from FixRepInfo")));
        QVERIFY(exec(QStringLiteral("delete from z_sys_log")));
    }
    void cleanupTestCase() { session.reset(); }

    // From the menu: a code of no order is refused and keeps the focus; a
    // known code lists its requests.
    void orderCode()
    {
        const int order = session->value(QStringLiteral("insert into FixRepInfo (FixCode) values ('M-1') returning FixNum")).toInt();
        QVERIFY(exec(QStringLiteral("insert into FixRepInfo_WaitPJ (FixNum, GoodsCode, Number) values (?, 1, 2), (?, 2, 3)"),
                     {order, order}));
        MessageRecorder messages;
        TFrmFixWaitpj form;
        form.show();
        form.EdtCode->setText(QStringLiteral("NONE"));
        form.BtnQueryClick();
        QCOMPARE(messages.last().text, QStringLiteral("您输入的服务单号不对.."));
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        form.EdtCode->setText(QStringLiteral("M-1"));
        form.BtnQueryClick();
        QCOMPARE(form.fixNum(), order);
        QCOMPARE(form.DBGrid1->recordCount(), 2);
        QCOMPARE(form.StatusText->text(), QStringLiteral("合计：2条  数量：5"));
        QVERIFY(Openers::isRegistered(QStringLiteral("ShowMaterialRequest")));
    }

    // The save's checks; a new request, then an edit that keeps AddTime and
    // renews EndEditDate; 修改 needs 150603.
    void saveAndEdit()
    {
        session->value(QStringLiteral("insert into FixRepInfo (FixCode) values ('M-2') returning FixNum"));
        MessageRecorder messages;
        TFrmFixWaitpj form;
        form.show();
        form.EdtCode->setText(QStringLiteral("M-2"));
        form.BtnQueryClick();
        form.BtnAddClick();
        form.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请选择商品信息！"));
        QVERIFY(form.takeGoods(QStringLiteral("P-1")));
        form.EDAmount->setText(QStringLiteral("1.5"));
        form.BtnSaveClick();
        QCOMPARE(messages.last().text, QStringLiteral("请输入数量"));
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo_WaitPJ")), 0);
        form.EDAmount->setText(QStringLiteral("4"));
        form.BtnSaveClick();
        QVERIFY(!form.isEditing());
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo_WaitPJ where Number = 4 and DaohuoDate is null "
                                      "and ZDman = 'ADMIN' and AddTime is not null")),
                 1);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_menu = '材料申请' "
                                      "and c_remarks = '添加材料申请单号：M-2'")),
                 1);
        QVERIFY(exec(QStringLiteral("update FixRepInfo_WaitPJ set AddTime = timestamp '2026-01-01 08:00', "
                                    "EndEditDate = timestamp '2026-01-01 08:00'")));
        // read again after the fixture's change: an edit of the row as
        // listed before it would be refused
        form.BtnQueryClick();
        form.BtnModifyClick();
        QVERIFY(form.isEditing());
        // the arrival box as the other optional date boxes: a double click
        // on it empty fills the server's time, to the minute
        QDateTime before = session->value(QStringLiteral("select localtimestamp")).toDateTime();
        before.setTime(QTime(before.time().hour(), before.time().minute()));
        QTest::mouseDClick(form.DaohuoDate, Qt::LeftButton);
        const QDateTime after = session->value(QStringLiteral("select localtimestamp")).toDateTime();
        const QDateTime filled = QDateTime::fromString(form.DaohuoDate->text(), QStringLiteral("yyyy-MM-dd hh:mm"));
        QVERIFY2(filled.isValid() && before <= filled && filled <= after, qPrintable(form.DaohuoDate->text()));
        form.DaohuoDate->setText(QStringLiteral("2026-02-03 10:00"));
        form.BtnSaveClick();
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo_WaitPJ where AddTime = timestamp '2026-01-01 08:00' "
                                      "and EndEditDate > AddTime and DaohuoDate = timestamp '2026-02-03 10:00'")),
                 1);

        session->dm().LoginUserID = QStringLiteral("U9");
        session->dm().UserRights.clear();
        form.BtnCancelClick();
        QVERIFY(!form.BtnModify->isEnabled() && !form.BtnDelete->isEnabled() && form.BtnAdd->isEnabled());
        session->dm().UserRights = {QStringLiteral(",150603,")};
        form.BtnCancelClick();
        QVERIFY(form.BtnModify->isEnabled() && !form.BtnDelete->isEnabled());
        session->dm().LoginUserID = QStringLiteral("ADMIN");
    }

    // A quantity below 1 is refused with "请输入数量" by the form (an
    // information box, the focus on the quantity) and by the service for
    // any other caller; nothing is written.
    void quantityBelowOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-3";
    }
    void quantityBelowOne()
    {
        QFETCH(QString, typed);
        const int order = session->value(QStringLiteral("insert into FixRepInfo (FixCode) values ('M-Q') returning FixNum")).toInt();
        MessageRecorder messages;
        TFrmFixWaitpj form;
        form.show();
        form.EdtCode->setText(QStringLiteral("M-Q"));
        form.BtnQueryClick();
        form.BtnAddClick();
        QVERIFY(form.takeGoods(QStringLiteral("P-1")));
        form.EDAmount->setText(typed);
        form.BtnSaveClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请输入数量")});
        QCOMPARE(messages.last().icon, MsgIcon::Information);
        QVERIFY(form.isEditing());

        ServiceOrderService service(session->dm().db(), QStringLiteral("ADMIN"), QStringLiteral("T1"));
        const StepOutcome out = service.saveMaterialRequest(order, QStringLiteral("M-Q"), 0, 1, typed.toInt(),
                                                            QVariant(QMetaType(QMetaType::QDateTime)), QString());
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, QStringLiteral("请输入数量"));
        QCOMPARE(count(QStringLiteral("select count(*) from FixRepInfo_WaitPJ where FixNum = ?"), {order}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from z_sys_log where c_remarks like '%材料申请单号：%'")), 0);
    }

    // The goods search while typing matches "%" literally and gives the
    // request its first match.
    void goodsSearch()
    {
        session->value(QStringLiteral("insert into FixRepInfo (FixCode) values ('M-3') returning FixNum"));
        TFrmFixWaitpj form;
        form.show();
        form.EdtCode->setText(QStringLiteral("M-3"));
        form.BtnQueryClick();
        form.BtnAddClick();
        form.EDSelfCode->setText(QStringLiteral("50%"));
        form.GoodsList->search();
        QCOMPARE(form.GoodsList->recordCount(), 1);
        QCOMPARE(form.goodsCode(), 2);
        // searched again over as many rows (changed in place): its match too
        form.EDSelfCode->setText(QStringLiteral("螺栓"));
        form.GoodsList->search();
        QCOMPARE(form.GoodsList->recordCount(), 1);
        QCOMPARE(form.goodsCode(), 1);
    }

    // The query: a request without arrival counts as not arrived, a date
    // moves it to arrived; "合计：" detail rows / summary rows; the model
    // text filters literally.
    void requestQuery()
    {
        const int order = session->value(QStringLiteral("insert into FixRepInfo (FixCode) values ('M-4') returning FixNum")).toInt();
        QVERIFY(exec(QStringLiteral("insert into FixRepInfo_WaitPJ (FixNum, GoodsCode, Number, ZDman) values "
                                    "(?, 1, 2, 'ADMIN'), (?, 1, 3, 'ADMIN'), (?, 2, 5, 'ADMIN')"),
                     {order, order, order}));
        TFrmFixRepWaitPJSum form;
        form.setOpenedFromOtherForm(true);
        form.show();
        QCOMPARE(form.PageControl->count(), 2);
        form.QueryClick();
        QCOMPARE(form.DBGrid1->recordCount(), 3);
        QCOMPARE(form.DBGrid2->recordCount(), 2);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：3/2"));
        QCOMPARE(form.StatusSums->text(), QStringLiteral("申请数量：10.00  已到数量：0.00  未到数量：10.00"));
        QVERIFY(exec(QStringLiteral("update FixRepInfo_WaitPJ set DaohuoDate = localtimestamp where Number = 3")));
        form.QueryClick();
        QCOMPARE(form.StatusSums->text(), QStringLiteral("申请数量：10.00  已到数量：3.00  未到数量：7.00"));
        // the catalog node takes its subtree: goods 2 lies under node 1
        SetComboNode(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("CBMGoodsType"))),
                     QStringLiteral("配件"), 1);
        form.QueryClick();
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1/1"));
        SetComboNode(qobject_cast<QComboBox*>(form.Panel->control(QStringLiteral("CBMGoodsType"))), {}, 0);
        qobject_cast<QLineEdit*>(form.Panel->control(QStringLiteral("GoodsName")))->setText(QStringLiteral("50%"));
        form.QueryClick();
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        QCOMPARE(form.StatusTotal->text(), QStringLiteral("合计：1/1"));
        // 搜索 and 列设置 follow the page in view
        form.PageControl->setCurrentIndex(1);
        QCOMPARE(form.Toolbar->grid(), form.DBGrid2);
    }

    // The three menu items open their forms; from the menu a code of no
    // order is refused and keeps the focus, a known one lists its requests.
    void menuItems()
    {
        const int order = session->value(QStringLiteral("insert into FixRepInfo (FixCode) values ('M-5') returning FixNum")).toInt();
        QVERIFY(exec(QStringLiteral("insert into FixRepInfo_WaitPJ (FixNum, GoodsCode, Number) values (?, 1, 2)"), {order}));
        MessageRecorder messages;
        auto main = std::make_unique<TFrmMain>();
        main->show();
        QAction* request = MainMenuAction(main.get(), QStringLiteral("安装售后/材料管理/材料申请"));
        QVERIFY(request && request->isEnabled());
        bool refused = false;
        int listed = -1;
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<TFrmFixWaitpj*>(QApplication::activeModalWidget());
            if (!form)
                return;
            form->EdtCode->setText(QStringLiteral("NONE"));
            form->BtnQueryClick();
            refused = messages.last().text == QStringLiteral("您输入的服务单号不对..")
                && form->focusWidget() == form->EdtCode;
            form->EdtCode->setText(QStringLiteral("M-5"));
            form->BtnQueryClick();
            listed = form->DBGrid1->recordCount();
            form->close();
        });
        request->trigger();
        QVERIFY(refused);
        QCOMPARE(listed, 1);

        QAction* query = MainMenuAction(main.get(), QStringLiteral("安装售后/材料管理/材料申请查询"));
        QVERIFY(query && query->isEnabled());
        query->trigger();
        QVERIFY(main->findChild<TFrmFixRepWaitPJSum*>());

        QAction* batch = MainMenuAction(main.get(), QStringLiteral("安装售后/更多功能/批量开单"));
        QVERIFY(batch && batch->isEnabled());
        batch->trigger();
        TFrmFixPiliang* entry = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFrmFixPiliang*>(w); f && f->isVisible())
                entry = f;
        QVERIFY(entry);
        QCOMPARE(entry->windowTitle(), QStringLiteral("安装售后批量开单"));
        entry->close();
    }
};

VELMORA_TEST_MAIN(TestMaterialRequests)
#include "tst_material_requests.moc"
