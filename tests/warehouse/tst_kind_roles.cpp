// A kind joins the lists, counts and stock tests outside its owner by what it
// declares: its traits (caption, roles) and its StockKindRole row, which its
// owner writes in its own sql/ script.  A sales-like kind declared here alone
// is named, counted and held where the sales issue is; and every registered
// kind's row says what its traits say.

#include "core/FollowOn.h"
#include "core/StockKindRoles.h"
#include "tests/support/FormDriver.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "warehouse/DocumentWorkList.h"
#include "warehouse/StockDocument.h"
#include "warehouse/TradeLists.h"
#include "warehouse/UntGoodsCodeInoutChaXun.h"

#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {
// a number no real kind uses
constexpr int RoleTestKind = 91;
constexpr unsigned TestRoles =
    skSalesGoods | skDispatchedFromStock | skInstalledFromStock | skShippedToCustomer | skInstalled;
} // namespace

class TestKindRoles : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    QSqlDatabase db() { return session->dm().db(); }
    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }

    // A one-line document of store 1 and goods 1, dated 2026-03-10.
    bool doc(const QString& number, int kind, int flags, int yewuFlag, double amount,
             const QString& sellMan = {}, const QString& sellMan2 = {})
    {
        const int key = value(QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, YewuFlag, "
                                             "StoreID, InOutDate, SellMan, SellMan2, ZDMan) values (?, ?, ?, ?, 1, "
                                             "'2026-03-10 10:00', ?, ?, 'ADMIN') returning InOutRecnum"),
                              {number, kind, flags, yewuFlag, sellMan, sellMan2})
                            .toInt();
        return key > 0
               && value(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, "
                                       "SalePrice) values (?, 1, '成品', ?, 1) returning MXRecNum"),
                        {key, amount})
                      .isValid();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)")));
        QVERIFY(q.exec(QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) values "
                                      "(1, '雕塑', 0, ',1,')")));
        QVERIFY(q.exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, MuluID) values "
                                      "(1, 'A1', '雕像甲', 1)")));
        QVERIFY(doc(QStringLiteral("RK-1"), sdOtherReceipt, dsChecked, 0, 10));  // 10 in stock
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));

        // the kind, as its owner would declare it: traits and its role row
        StockDocTraits t;
        t.kind = static_cast<TStockDocType>(RoleTestKind);
        t.caption = QStringLiteral("测试销售单");
        t.outSide = true;
        t.roles = TestRoles;
        QString why;
        QVERIFY2(RegisterStockDocKind(t, &why), qPrintable(why));
        QVERIFY(value(QStringLiteral("insert into StockKindRole (InOutType, Roles) values (?, ?) returning InOutType"),
                      {RoleTestKind, int(TestRoles)})
                    .isValid());
    }

    void cleanupTestCase() { session.reset(); }

    // A side's lists are valid statements whatever kinds it names: none
    // (nothing registered sells) lists nothing, a caption with a quote is
    // the caption.
    void tradeListsOfAnySide_data()
    {
        QTest::addColumn<TradeKindNames>("kinds");
        QTest::addColumn<QString>("name");
        QTest::newRow("no kinds") << TradeKindNames{} << QString();
        QTest::newRow("a quote in the caption") << TradeKindNames{{sdOtherReceipt, QStringLiteral("O'入库")}}
                                                << QStringLiteral("O'入库");
    }
    void tradeListsOfAnySide()
    {
        QFETCH(TradeKindNames, kinds);
        QFETCH(QString, name);
        const TradeListSide side{kinds, QStringLiteral("需送货"), true, PartnerKinds::Stores};
        const QString condition = TradeKindCondition(kinds);
        for (const QString& sql : {TradeLinesDesign(side) + condition, TradeHeaderSelect(side, false) + condition}) {
            QSqlQuery q(db());
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            QCOMPARE(q.next(), !name.isEmpty());
            if (!name.isEmpty())
                QCOMPARE(q.value(QStringLiteral("InOutTypeName")).toString(), name);
        }
    }

    // What the server's functions read of a kind is what its traits declare
    // (a kind with no roles needs no row).
    void everyKindsRowSaysWhatItsTraitsSay()
    {
        for (const StockDocTraits* t : StockDocKinds()) {
            const int stored = value(QStringLiteral("select coalesce((select Roles from StockKindRole "
                                                    "where InOutType = ?), 0)"),
                                     {int(t->kind)})
                                   .toInt();
            QVERIFY2(unsigned(stored) == t->roles,
                     qPrintable(QStringLiteral("kind %1 (%2): row %3, traits %4")
                                    .arg(int(t->kind)).arg(t->caption).arg(stored).arg(t->roles)));
        }
    }

    // The roads' work lists and the movement query offer and name it by its
    // caption, after the kinds of lower numbers (the roads' lists: a kind
    // that one of them carries).
    void isNamed()
    {
        const QList<std::pair<QString, int>> kinds = WorkListDocumentKinds();
        QVERIFY(!kinds.isEmpty());
        QCOMPARE(kinds.last(), (std::pair<QString, int>{QStringLiteral("测试销售单"), RoleTestKind}));
        QCOMPARE(kinds.first(), (std::pair<QString, int>{QStringLiteral("调拨单"), int(sdTransfer)}));

        QVERIFY(doc(QStringLiteral("CS-1"), RoleTestKind, dsOutSide, yfDelivery, 1));
        DocumentWorkListSpec spec;
        QSqlQuery q(db());
        QVERIFY(q.prepare(DocumentWorkListSelect(spec, 0) + QStringLiteral(" and a.InOutNo = ?")));
        q.addBindValue(QStringLiteral("CS-1"));
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(QStringLiteral("InOutTypeName")).toString(), QStringLiteral("测试销售单"));

        TFrmGoodsCodeInoutChaXun form;
        form.setOpenedFromOtherForm(true);
        form.show();
        auto* type = FormDriver::control<QComboBox>(&form, "cmbType");
        QVERIFY(type);
        QCOMPARE(type->itemText(type->count() - 1), QStringLiteral("测试销售单"));
    }

    // The personnel statistics count its salespersons as a sale's; another
    // kind's salesperson is no seller.
    void isCounted()
    {
        QVERIFY(doc(QStringLiteral("CS-2"), RoleTestKind, dsOutSide, 0, 1, QStringLiteral("S1"), QStringLiteral("S2")));
        QVERIFY(doc(QStringLiteral("QT-2"), sdOtherIssue, dsOutSide, 0, 1, QStringLiteral("S3")));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select C_code, Number from fn_RoleCounts_Stock('2026-03-10', '2026-03-11') "
                                      "where Role = 'ZZNumber_XS11' order by C_code")));
        QStringList sellers;
        while (q.next())
            sellers << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        QCOMPARE(sellers, (QStringList{QStringLiteral("S1=1"), QStringLiteral("S2=1")}));
    }

    // Dispatched for installation and open, its lines are held from the
    // stock free for installation; another out kind's are not.  Both
    // dispatch roads test its stock.
    void isHeld()
    {
        const auto freeForInstallation = [this] {
            return value(QStringLiteral("select fn_StoreNumber_AZ(1, 1, '成品')")).toDouble();
        };
        QCOMPARE(freeForInstallation(), 10.0);
        QVERIFY(doc(QStringLiteral("CS-3"), RoleTestKind, dsOutSide, yfInstallation | yfInstallDispatched, 3));
        QCOMPARE(freeForInstallation(), 7.0);
        QVERIFY(doc(QStringLiteral("QT-3"), sdOtherIssue, dsOutSide, yfInstallation | yfInstallDispatched, 2));
        QCOMPARE(freeForInstallation(), 7.0);

        QVERIFY(doc(QStringLiteral("CS-4"), RoleTestKind, dsOutSide, yfDelivery | yfInstallation, 20));
        QVERIFY(doc(QStringLiteral("QT-4"), sdOtherIssue, dsOutSide, yfDelivery | yfInstallation, 20));
        for (const auto& check : {CheckDispatchStock, CheckInstallStock}) {
            QString message;
            QVERIFY(check(db(), QStringLiteral("CS-4"), message, nullptr));
            QVERIFY2(message.contains(QStringLiteral("可派剩余库存不足")), qPrintable(message));
            QVERIFY(check(db(), QStringLiteral("QT-4"), message, nullptr));
            QVERIFY2(message.isEmpty(), qPrintable(message));
        }
    }
};

VELMORA_TEST_MAIN(TestKindRoles)
#include "tst_kind_roles.moc"
