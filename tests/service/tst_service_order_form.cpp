// The after-sales and installation order forms: the save checks in order,
// the first and later saves, a refused save keeping the input, the owed
// amount, one window per order, delete and the entry and exit log.

#include "service/UntFixAnMain.h"
#include "service/UntFixMain.h"
#include "service/Registrations.h"
#include "tests/service/ServiceFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

class TestServiceOrderForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    MessageRecorder messages;

    static QLineEdit* edit(TFrmServiceOrderForm& f, const QString& name)
    {
        return qobject_cast<QLineEdit*>(f.field(name));
    }

    // Every required field filled.
    static void fill(TFrmServiceOrderForm& f)
    {
        const QList<QPair<QString, QString>> values = {{"UserName", "林晓"},       {"MobilePhone", "13800000000"},
                                                       {"SPModel", "铜雕-80"},     {"GoodCode", "XQ-1"},
                                                       {"InitGuzhang", "底座松动"}, {"DJMoneys", "300"}};
        for (const auto& [name, value] : values)
            if (QLineEdit* e = edit(f, name))
                e->setText(value);
    }

    int orders() { return session->count(QStringLiteral("select count(*) from FixRepInfo")); }

    static void closeAll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmServiceOrderForm*>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name) values ('JS1', '甲'), ('JS2', '乙'), "
                                             "('JS3', '丙'), ('U1', '操作员一')")));
        QVERIFY(session->loginAs(QStringLiteral("U1"), QStringLiteral("操作员一")));
        RegisterServiceTargets();
    }

    void init()
    {
        QVERIFY(session->exec(QStringLiteral("delete from FixRepInfo")));
        QVERIFY(session->exec(QStringLiteral("delete from z_sys_log")));
        messages.clear();
    }

    void cleanup() { closeAll(); }
    void cleanupTestCase() { session.reset(); }

    // Each check stops the save with its message, writes nothing and keeps
    // what was typed.
    void saveChecks_data()
    {
        QTest::addColumn<bool>("install");
        QTest::addColumn<QString>("blankField");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, bool install, const char* field, const char* message) {
            QTest::newRow(name) << install << QString::fromUtf8(field) << QString::fromUtf8(message);
        };
        row("after-sales kind", false, "FixType", "请选择售后类型！");
        row("after-sales nature", false, "ServiceType", "请选择服务性质！");
        row("after-sales name", false, "UserName", "用户姓名不能为空！");
        row("after-sales phones", false, "MobilePhone", "手机号码和座机号码不能同时为空！");
        row("after-sales model", false, "SPModel", "商品型号为必须录入项目！");
        row("after-sales goods", false, "GoodCode", "商品编号为必须录入项目！");
        row("after-sales fault", false, "InitGuzhang", "除安装外必须填写售后故障！");
        row("after-sales count", false, "SPnumber", "数量输入有误！");
        row("installation nature", true, "ServiceType", "请选择服务性质！");
        row("installation name", true, "UserName", "用户姓名不能为空！");
        row("installation phones", true, "MobilePhone", "手机号码和座机号码不能同时为空！");
        row("installation model", true, "SPModel", "商品型号为必须录入项目！");
        row("installation goods", true, "GoodCode", "商品编号为必须录入项目！");
        row("installation count", true, "SPnumber", "数量输入有误！");
    }
    void saveChecks()
    {
        QFETCH(bool, install);
        QFETCH(QString, blankField);
        QFETCH(QString, message);
        std::unique_ptr<TFrmServiceOrderForm> f(install ? static_cast<TFrmServiceOrderForm*>(new TFrmFixAnInfo)
                                                        : new TFrmFixInfo);
        f->loadOrder(-1);
        fill(*f);
        if (auto* c = qobject_cast<DictComboBox*>(f->field(blankField)))
            ComboShowDictValue(c, QVariant());
        else
            edit(*f, blankField)->clear();
        QVERIFY(!f->saveOrder());
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(orders(), 0);
        QCOMPARE(edit(*f, QStringLiteral("DJMoneys"))->text(), QStringLiteral("300"));
        if (blankField != QLatin1String("UserName"))
            QCOMPARE(edit(*f, QStringLiteral("UserName"))->text(), QStringLiteral("林晓"));
    }

    // A first save shows the new code, a second updates the same order; the
    // installation form stores kind 0 and "安装", an after-sales order its
    // preselected second kind.
    void saves_data()
    {
        QTest::addColumn<bool>("install");
        QTest::addColumn<QString>("kind");
        QTest::newRow("after-sales") << false << QStringLiteral("1");
        QTest::newRow("installation") << true << QStringLiteral("0");
    }
    void saves()
    {
        QFETCH(bool, install);
        QFETCH(QString, kind);
        std::unique_ptr<TFrmServiceOrderForm> f(install ? static_cast<TFrmServiceOrderForm*>(new TFrmFixAnInfo)
                                                        : new TFrmFixInfo);
        f->loadOrder(-1);
        fill(*f);
        QVERIFY(f->saveOrder());
        const int fixNum = f->fixNum();
        const QString code = session->text(QStringLiteral("select FixCode from FixRepInfo where FixNum = ?"), {fixNum});
        QVERIFY(!code.isEmpty());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！单号为: ") + code});
        QCOMPARE(edit(*f, QStringLiteral("FixCode"))->text(), code);
        QCOMPARE(edit(*f, QStringLiteral("DJMoneys"))->text(), QStringLiteral("300.00"));
        QCOMPARE(session->text(QStringLiteral("select FixType::text from FixRepInfo where FixNum = ?"), {fixNum}), kind);
        if (install)
            QCOMPARE(session->text(QStringLiteral("select InitGuzhang from FixRepInfo where FixNum = ?"), {fixNum}),
                     QStringLiteral("安装"));

        messages.clear();
        edit(*f, QStringLiteral("UserName"))->setText(QStringLiteral("林晓明"));
        QVERIFY(f->saveOrder());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功！")});
        QCOMPARE(f->fixNum(), fixNum);
        QCOMPARE(orders(), 1);
        QCOMPARE(session->text(QStringLiteral("select UserName from FixRepInfo where FixNum = ?"), {fixNum}),
                 QStringLiteral("林晓明"));
    }

    // An order completed by another writer after the form read it: the save
    // is refused and the form keeps what was typed.
    void refusedSaveKeepsInput()
    {
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        edit(f, QStringLiteral("UserName"))->setText(QStringLiteral("改过的名字"));
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set WangongDate = now() where FixNum = ?"), {fixNum}));
        QVERIFY(!f.saveOrder());
        QCOMPARE(messages.texts(), QStringList{ServiceOrderChangedText});
        QCOMPARE(edit(f, QStringLiteral("UserName"))->text(), QStringLiteral("改过的名字"));
        QCOMPARE(session->text(QStringLiteral("select UserName from FixRepInfo where FixNum = ?"), {fixNum}),
                 QStringLiteral("林晓"));
    }

    // 欠款 shows only when the owed amount is not 0.
    void owedLabel_data()
    {
        QTest::addColumn<QString>("owed");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing owed") << QStringLiteral("0") << QString();
        QTest::newRow("owed") << QStringLiteral("120.5") << QStringLiteral("欠款:120.5");
    }
    void owedLabel()
    {
        QFETCH(QString, owed);
        QFETCH(QString, label);
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set QKMoney = ?::numeric where FixNum = ?"), {owed, fixNum}));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        const QString shown = f.findChild<QLabel*>(QStringLiteral("LabelFlag"))->text();
        QCOMPARE(shown.isEmpty(), label.isEmpty());
        if (!label.isEmpty())
            QCOMPARE(shown.left(3), QStringLiteral("欠款:"));
        QCOMPARE(shown.isEmpty() ? 0.0 : shown.mid(3).toDouble(), owed.toDouble());
    }

    // Two opens of one order show one window; the menu's routines open the
    // forms, each logging its entry and exit.
    void windows()
    {
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        QPointer<TFrmServiceOrderForm> a = OpenServiceOrder(fixNum);
        QPointer<TFrmServiceOrderForm> b = OpenServiceOrder(fixNum);
        QCOMPARE(a.data(), b.data());
        QVERIFY(a->isWindow());
        QPointer<TFrmServiceOrderForm> c = OpenServiceOrder(-1);
        QVERIFY(c && c != a);

        QVERIFY(Openers::open(QStringLiteral("OpenInstallOrder"), QStringLiteral("-1|||0").split(QLatin1Char('|'))));
        TFrmServiceOrderForm* install = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFrmFixAnInfo*>(w))
                install = f;
        QVERIFY(install);
        QCOMPARE(install->caption(), QStringLiteral("安装单"));
        closeAll();
        const auto logged = [this](const char* module, const char* remark) {
            return session->count(QStringLiteral("select count(*) from z_sys_log where c_menu = ? and c_remarks = ?"),
                                  {QString::fromUtf8(module), QString::fromUtf8(remark)});
        };
        QCOMPARE(logged("售后单", "进入售后单"), 2);
        QCOMPARE(logged("售后单", "退出售后单"), 2);
        QCOMPARE(logged("安装单", "进入安装单"), 1);
        QCOMPARE(logged("安装单", "退出安装单"), 1);
    }

    // A material button before the first save shows its message and opens
    // nothing; the picture button does nothing then, and without its right
    // it says so once the order is saved.
    void buttonsBeforeSave()
    {
        session->dm().UserRights = {QStringLiteral(",150304,")};
        TFrmFixInfo f;
        f.loadOrder(-1);
        const int windows = QApplication::topLevelWidgets().size();
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("BtnBao")), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存单据后，添加出库材料！")});
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("BtnPicture")), Qt::LeftButton);
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);

        f.loadOrder(addServiceOrder(*session, QStringLiteral("FW00000001")));
        session->dm().UserRights.clear();
        messages.clear();
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("BtnPicture")), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("你没有权限操作此功能！")});
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    // Parameter 55 = 0 and a checked order: the three groups read-only and
    // light yellow for the group rights alone, editable with the override.
    void lockedGroups_data()
    {
        QTest::addColumn<bool>("override");
        QTest::newRow("group rights only") << false;
        QTest::newRow("with the override") << true;
    }
    void lockedGroups()
    {
        QFETCH(bool, override);
        session->dm().SysParams[55] = 0;
        session->dm().UserRights = {QStringLiteral(",150301,"), QStringLiteral(",150303,"), QStringLiteral(",150304,")};
        if (override)
            session->dm().UserRights << QStringLiteral(",150315,");
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        QVERIFY(session->exec(QStringLiteral("update FixRepInfo set CheckDate = now() where FixNum = ?"), {fixNum}));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        for (const char* name : {"UserName", "Chulifangan", "DJMoneys"}) {
            QLineEdit* e = edit(f, QString::fromUtf8(name));
            QCOMPARE(e->isReadOnly(), !override);
            QCOMPARE(e->styleSheet().contains(QStringLiteral("rgb(255, 255, 230)")), !override);
        }
        QCOMPARE(f.field(QStringLiteral("FixType"))->isEnabled(), override);
        QCOMPARE(f.findChild<QPushButton*>(QStringLiteral("BtnBao"))->isEnabled(), override);
        session->dm().UserRights.clear();
    }

    // Two issue documents of one kind: the text and fee are their totals by
    // goods; the other kind and other orders' documents stay out.
    void materialTotals()
    {
        QVERIFY(session->exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Model, Unit) values "
                                             "(1, 'PJ-1', '铜质螺栓', 'M12', '套'), (2, 'PJ-2', '防锈漆', '1L', '桶') "
                                             "on conflict do nothing")));
        QVERIFY(session->exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '总部成品库') "
                                             "on conflict do nothing")));
        QVERIFY(session->exec(QStringLiteral("delete from StoreGoodsInOut where YewuCode like 'FW%'")));
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        const auto issue = [this](const char* no, const char* order, int flag) {
            return session->value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, YewuCode, YewuFlag) "
                                                 "values (?, 1, 1, ?, ?) returning InOutRecnum"),
                                  {QString::fromUtf8(no), QString::fromUtf8(order), flag})
                .toInt();
        };
        const int first = issue("QC1", "FW00000001", 8);
        const int second = issue("QC2", "FW00000001", 8);
        const int charged = issue("QC3", "FW00000001", 4);
        const int other = issue("QC4", "FW00000002", 8);
        QVERIFY(session->exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
                                             "values (?, 1, 4, 25), (?, 2, 1, 60.5), (?, 1, 2, 25), (?, 2, 9, 100), "
                                             "(?, 1, 7, 1)"),
                              {first, first, second, charged, other}));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        f.showMaterials(ServiceFreeMaterialFlag);
        QCOMPARE(edit(f, QStringLiteral("BaoneiCL"))->text(), QStringLiteral("铜质螺栓M12:6 防锈漆1L:1 "));
        QCOMPARE(edit(f, QStringLiteral("BaoneiClFee"))->text(), QStringLiteral("210.5"));
        QVERIFY(edit(f, QStringLiteral("BaowaiCL"))->text().isEmpty());
        f.showMaterials(ServiceChargedMaterialFlag);
        QCOMPARE(edit(f, QStringLiteral("BaowaiCL"))->text(), QStringLiteral("防锈漆1L:9 "));
        QCOMPARE(edit(f, QStringLiteral("BaoWaiClFee"))->text(), QStringLiteral("900"));
    }

    // 删除 with No keeps the order; with Yes removes it with its staff, logs
    // the code and shows a new order.
    void remove()
    {
        const int fixNum = addServiceOrder(*session, QStringLiteral("FW00000001"));
        TFrmFixInfo f;
        f.loadOrder(fixNum);
        messages.answerNext(IDNO);
        QVERIFY(!f.deleteOrder());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("是否确定删除?删除后无法恢复..")});
        QCOMPARE(orders(), 1);

        messages.answerNext(IDYES);
        QVERIFY(f.deleteOrder());
        QCOMPARE(orders(), 0);
        QCOMPARE(session->count(QStringLiteral("select count(*) from FixRepInfo_Penson where FixNum = ?"), {fixNum}), 0);
        QCOMPARE(session->count(QStringLiteral("select count(*) from z_sys_log where c_menu = '售后单' and "
                                               "c_remarks = '删除服务单号：FW00000001'")),
                 1);
        QCOMPARE(f.fixNum(), -1);
        QVERIFY(edit(f, QStringLiteral("UserName"))->text().isEmpty());
    }
};

VELMORA_TEST_MAIN(TestServiceOrderForm)

#include "tst_service_order_form.moc"
