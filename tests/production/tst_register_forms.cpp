#include "core/DataModule.h"
#include "production/CheckRecordForms.h"
#include "production/UntGongziIn.h"
#include "production/UntMadeBaoPrice.h"
#include "production/UntMadeDesignInfo.h"
#include "production/UntMadeUpdataEdit.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/MasterPicker.h"
#include "widgets/ScopedCombo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

// What the register family's bases give every member: Enter through the
// member's own order of fields, the "..." buttons going with their fields,
// the 商品编号 filter of the lists keeping the goods found before, and 新增
// leaving a list that was never queried closed.
class TestRegisterForms : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    int depart = 0;

    static std::unique_ptr<TFrmRegisterEdit> dialogOf(const QString& member)
    {
        if (member == "safety")
            return std::make_unique<TFrmMadeSafeEdit>();
        if (member == "quality")
            return std::make_unique<TFrmMadeMassEdit>();
        if (member == "quotation")
            return std::make_unique<TFrmMadeBaoPriceEdit>();
        if (member == "design")
            return std::make_unique<TFrmMadeDesignEdit>();
        return std::make_unique<TFrmGongziInEdit>();
    }
    static std::unique_ptr<TFrmRegisterList> listOf(const QString& member)
    {
        if (member == "safety")
            return std::make_unique<TFrmMadeSafe>();
        if (member == "quality")
            return std::make_unique<TFrmMadeMass>();
        if (member == "quotation")
            return std::make_unique<TFrmMadeBaoPrice>();
        return std::make_unique<TFrmMadeDesignInfo>();
    }
    // A record of the member for the goods, dated now (every date kind).
    bool addRecord(const QString& member, const QString& number, int goods)
    {
        if (member == "safety" || member == "quality")
            return session->exec("insert into Made_FuzhuInfo (Danhao, DanjuType, DanDate, BeginDate, GoodsCode, "
                                 "DanjuFlag, JsMan, InputMan, DanLianxiName) values (?, ?, localtimestamp, "
                                 "localtimestamp, ?, 0, 'ADMIN', 'ADMIN', '王工')",
                                 {number, member == "safety" ? 0 : 1, goods});
        if (member == "quotation")
            return session->exec("insert into MadeBaoPrice (MadeBaoCode, GoodsCode, DanDate, BaoPriceDate, SellMan, "
                                 "InputMan, DanjuFlag) values (?, ?, localtimestamp, localtimestamp, 'P6', 'ADMIN', 0)",
                                 {number, goods});
        return session->exec("insert into MadeDesignInfo (DesignCode, GoodsCode, DanDate, BeginDate, DesignNote, "
                             "SellMan) values (?, ?, localtimestamp, localtimestamp, '设计', 'P6')",
                             {number, goods});
    }
    static QStringList numbers(TFrmRegisterList& list)
    {
        const QString column = list.spec().traits.numberColumn;
        QStringList out;
        const GridModel* m = list.DBGrid1->gridModel();
        for (int r = 0; r < m->recordCount(); ++r)
            out << m->value(r, m->fieldIndex(column)).toString();
        out.sort();
        return out;
    }
    // The field a focused part belongs to (a combo's or a date's own edit).
    static QWidget* fieldOf(QWidget* focused)
    {
        QWidget* parent = focused ? focused->parentWidget() : nullptr;
        if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent))
            return parent;
        return focused;
    }
    static QAbstractButton* pickerOf(QWidget* root, const QString& field)
    {
        return root->findChild<QAbstractButton*>(field + QStringLiteral("Pick"));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        depart = AddProductionPeople(*session);
        QVERIFY(depart > 0);
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('ADMIN', '管理员', 0, ?) on conflict do nothing",
                              {depart}));
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) values "
                              "(33, 1, '日常巡检', 3), (24, 1, '白班', 3) on conflict do nothing"));
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN"), QStringLiteral("管理员")));
        session->dm().LoginDepartID = depart;
        for (const char* table : {"Made_FuzhuInfo", "MadeBaoPrice", "MadeDesignInfo", "MadeManListGs"})
            QVERIFY(session->exec(QStringLiteral("delete from ") + QLatin1String(table)));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // From the number box Enter walks the member's fields as they stand in
    // the dialog, passing over what takes no input, with the common fields
    // where the member puts them, and stops in the memo, which keeps Enter
    // as a line break.
    void enterFollowsTheMembersOrder_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("walk");
        QTest::newRow("safety inspection")
            << "safety"
            << QStringList{"EdtDanDate", "EdtInfoCode", "EdtBeginDate", "CmbRanyouType", "EdtFuNotes", "EdtGoodsCode",
                           "EdtDanLianxiName", "EdtChuliMan", "EdtChuliResult", "EdtEndDate", "EdtNextDate",
                           "CmbPerson", "CmbDepart", "MemoNotes"};
        QTest::newRow("quality check")
            << "quality"
            << QStringList{"EdtDanDate", "EdtInfoCode", "EdtBeginDate", "EdtFuNotes", "EdtGoodsCode",
                           "EdtDanLianxiName", "EdtChuliMan", "EdtChuliResult", "EdtEndDate", "EdtCheckNumber",
                           "EdtHegeNumber", "CmbPerson", "CmbDepart", "MemoNotes"};
        QTest::newRow("quotation")
            << "quotation"
            << QStringList{"EdtDanDate", "EdtGoodsCode", "CmbClient", "EdtUserName", "EdtUserTele", "EdtUserAddress",
                           "EdtBaoPriceDate", "EdtBaoPrice", "EdtBaoNumber", "EdtSuccNote", "EdtSuccPrice",
                           "EdtSuccNumber", "EdtSuccDate", "CmbPerson", "CmbDepart", "MemoNotes"};
        QTest::newRow("design")
            << "design"
            << QStringList{"EdtDanDate", "EdtGoodsCode", "EdtBeginDate", "EdtEndDate", "EdtDesignNote", "EdtTuZiCode",
                           "EdtMadeCbPrice", "CmbPerson", "CmbDepart", "MemoNotes"};
        QTest::newRow("piece-work wage")
            << "wage"
            << QStringList{"EdtDanDate", "CmbPeriod", "EdtBeginDate", "EdtEndDate", "EdtWorkValue", "EdtWorkMoneys",
                           "CmbHandler", "CmbPerson", "CmbDepart", "MemoNotes"};
    }
    void enterFollowsTheMembersOrder()
    {
        QFETCH(QString, member);
        QFETCH(QStringList, walk);
        auto d = dialogOf(member);
        d->openRecord(0, false);
        d->show();
        QApplication::setActiveWindow(d.get());
        d->EdtNumber->setFocus();
        QStringList walked;
        for (int step = 0; step < walk.size(); ++step) {
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            walked << fieldOf(d->focusWidget())->objectName();
        }
        QCOMPARE(walked, walk);
        // the memo takes Enter as a line break and keeps the focus
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        QCOMPARE(d->focusWidget(), static_cast<QWidget*>(d->MemoNotes));
        QCOMPARE(d->MemoNotes->toPlainText(), QStringLiteral("\n"));
    }

    // The piece-work handler has its "..." like the other persons: it opens
    // the person picker and the pick lands in the handler's box.
    void handlerHasItsPicker()
    {
        TFrmGongziInEdit d;
        d.openRecord(0, false);
        d.show();
        QAbstractButton* pick = pickerOf(&d, QStringLiteral("CmbHandler"));
        QVERIFY(pick);
        QVERIFY(pick->isEnabled());
        bool picked = false;
        QTimer::singleShot(0, [&picked] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TFrmMasterPicker*>(w); p && p->isVisible()) {
                    const GridModel* m = p->DBGrid1->gridModel();
                    for (int r = 0; r < m->recordCount(); ++r)
                        if (m->value(r, m->fieldIndex(QStringLiteral("C_code"))).toString() == "C01")
                            p->DBGrid1->setCurrentRow(r);
                    picked = true;
                    p->BtnSelect->click();
                }
        });
        pick->click();
        QVERIFY(picked);
        QCOMPARE(d.CmbHandler->selectedCode(), QStringLiteral("C01"));
    }

    // A "..." goes with its field: disabled with its combo, and beside an
    // edit made read-only, in the register dialog (a record viewed), the
    // list panels and the order-bound step forms; enabled again with them.
    void pickersFollowTheirFields()
    {
        auto viewed = dialogOf("safety");
        viewed->openRecord(0, true);
        for (const char* field : {"CmbPerson", "CmbDepart", "EdtInfoCode", "EdtGoodsCode"})
            QVERIFY2(!pickerOf(viewed.get(), QLatin1String(field))->isEnabled(), field);
        viewed->openRecord(0, false);
        for (const char* field : {"CmbPerson", "CmbDepart", "EdtInfoCode", "EdtGoodsCode"})
            QVERIFY2(pickerOf(viewed.get(), QLatin1String(field))->isEnabled(), field);

        TFrmMadeSafe list;
        QWidget* combo = list.Panel->control(QStringLiteral("CMBDepartID"));
        auto* panelPick = list.Panel->findChild<QAbstractButton*>(QStringLiteral("BtnCMBDepartID"));
        QVERIFY(combo && panelPick);
        combo->setEnabled(false);
        QVERIFY(!panelPick->isEnabled());
        combo->setEnabled(true);
        QVERIFY(panelPick->isEnabled());

        TFrmMadeUpdataEdit step;
        auto* stepPick = step.findChild<QAbstractButton*>(QStringLiteral("BtnCMBDepartID"));
        QVERIFY(stepPick);
        step.CMBDepartID->setEnabled(false);
        QVERIFY(!stepPick->isEnabled());
        step.CMBDepartID->setEnabled(true);
        QVERIFY(stepPick->isEnabled());
    }

    // 商品编号 in the lists' filter: a known code filters by its goods, also
    // typed and queried without leaving the box; an unknown code says so and
    // the goods found before stay in force instead of emptying the list;
    // with none found before it filters nothing.
    void goodsFilterKeepsTheGoodsFoundBefore_data()
    {
        QTest::addColumn<QString>("member");
        QTest::newRow("safety inspections") << "safety";
        QTest::newRow("quality checks") << "quality";
        QTest::newRow("design records") << "design";
        QTest::newRow("quotations") << "quotation";
    }
    void goodsFilterKeepsTheGoodsFoundBefore()
    {
        QFETCH(QString, member);
        QVERIFY(addRecord(member, "R1", 1));
        QVERIFY(addRecord(member, "R2", 2));
        auto list = listOf(member);
        list->show();
        auto* box = qobject_cast<QLineEdit*>(list->Panel->control(QStringLiteral("SelfCode")));
        QVERIFY(box);
        const auto leave = [box](const QString& code) {
            box->setText(code);
            QTest::keyClick(box, Qt::Key_Return);
        };
        const QStringList unknown{QStringLiteral("请重新输入，你输入的信息不存在..")};
        leave("S99");
        list->QueryClick();
        QCOMPARE(numbers(*list), (QStringList{"R1", "R2"}));
        QCOMPARE(messages->texts(), unknown);
        leave("S1");
        list->QueryClick();
        QCOMPARE(numbers(*list), QStringList{"R1"});
        messages->clear();
        leave("S99");
        list->QueryClick();
        QCOMPARE(numbers(*list), QStringList{"R1"});
        QCOMPARE(messages->texts(), unknown);
        box->setText("S2");
        list->QueryClick();
        QCOMPARE(numbers(*list), QStringList{"R2"});
        box->clear();
        list->QueryClick();
        QCOMPARE(numbers(*list), (QStringList{"R1", "R2"}));
    }

    // 商品编号 typed over a code found and 查询 clicked at once (a tool
    // button: the box is never left) does what Tab and then 查询 do: the
    // word for a code nothing bears, the goods found before in force.
    void goodsCodeQueriedUnleftIsLeft_data()
    {
        QTest::addColumn<QString>("member");
        QTest::newRow("safety inspections") << "safety";
        QTest::newRow("quotations") << "quotation";
    }
    void goodsCodeQueriedUnleftIsLeft()
    {
        QFETCH(QString, member);
        QVERIFY(addRecord(member, "R1", 1));
        QVERIFY(addRecord(member, "R2", 2));
        // what each code queried shows and says, left by Tab first or not
        const auto run = [this, &member](bool leave) {
            auto list = listOf(member);
            list->show();
            auto* box = qobject_cast<QLineEdit*>(list->Panel->control(QStringLiteral("SelfCode")));
            QStringList seen;
            for (const QString code : {"S1", "S99", "S2"}) {
                messages->clear();
                if (!FormDriver::typeUnleft(box, code))
                    return QStringList{QStringLiteral("no focus")};
                if (leave)
                    QTest::keyClick(box, Qt::Key_Tab);
                FormDriver::mouseClick(list->BtnQuery);
                seen << code + QLatin1Char(':') + numbers(*list).join(u',') + QLatin1Char(':')
                            + messages->texts().join(u'|');
            }
            return seen;
        };
        const QStringList left = run(true);
        QCOMPARE(left, (QStringList{"S1:R1:", "S99:R1:请重新输入，你输入的信息不存在..", "S2:R2:"}));
        QCOMPARE(run(false), left);
    }

    // 新增 queries afterwards only a list that is open: one never queried
    // stays empty until 查询.
    void addQueriesOnlyAnOpenList()
    {
        TFrmMadeSafe list;
        list.show();
        list.setEditor([this](int key, bool) {
            if (key == 0)
                addRecord("safety", QStringLiteral("N%1").arg(session->count("select count(*) from Made_FuzhuInfo")),
                          1);
        });
        QVERIFY(list.BtnAdd->isEnabled());
        list.BtnAdd->click();
        QCOMPARE(session->count("select count(*) from Made_FuzhuInfo"), 1);
        QCOMPARE(list.DBGrid1->recordCount(), 0);
        QCOMPARE(list.StatusTotal->text(), QString());
        list.QueryClick();
        QCOMPARE(numbers(list), QStringList{"N0"});
        list.BtnAdd->click();
        QCOMPARE(numbers(list), (QStringList{"N0", "N1"}));
    }
};

VELMORA_TEST_MAIN(TestRegisterForms)
#include "tst_register_forms.moc"
