/*
 * Checks the sales settings against a real database on three levels: the storage functions in
 * SellSettings, the edit dialogs, and the list forms with their owner trees. All settings share
 * the table SellTypeSet and differ by SetClassID: 0 quotation, 1 promotion, 2 commission rate, 3
 * sales target. The first three belong to a partner through ClientID, a target to a person through
 * SellMan. initTestCase builds the partners, types and staff once, and init() empties only the
 * settings. Tests of dialogs and commands create a MessageRecorder first, as the program's
 * messages are read from it.
 */
#include "core/DataModule.h"
#include "core/RecordVersion.h"
#include "sales/Registrations.h"
#include "sales/SellSettings.h"
#include "sales/UntSellTypeSet.h"
#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/GoodsDropDown.h"
#include "widgets/GridModel.h"
#include "widgets/NullableDateEdit.h"
#include "widgets/TreeDropDown.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace SalesFixture;

// The sales settings: the rules of saving, deleting and pasting rows, the
// four edit dialogs and the lists with their owner trees.
class TestSellSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }
    // Reads the first value of a query as an integer, so it serves to fetch a SetID as well as a
    // count. NULL reads as 0.
    int count(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toInt(); }

    // A row of (class, owner, goods, category, value, number, begin, end).
    int addRow(int setClass, const QVariant& owner, int goods, int mulu, const QString& setValue,
               const QString& number = {}, const QDate& begin = {}, const QDate& end = {})
    {
        // Goes through SellSettings::save rather than plain SQL, so the rows obey the same rules
        // as those of the dialogs. The class decides which owner field is filled; the other stays
        // at its default.
        SellSetting s;
        s.setClass = setClass;
        if (SellSettings::ownedByPerson(setClass))
            s.sellMan = owner.toString();
        else
            s.clientId = owner.toInt();
        s.goodsCode = goods;
        s.muluId = mulu;
        // An empty text becomes a null value and is stored as NULL. An empty string would be no
        // number for the column.
        s.setValue = setValue.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(setValue);
        s.setNumber = number.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(number);
        s.beginDate = begin;
        s.endDate = end;
        // save() puts the new key into s, and that key is returned. Anything but Saved, a
        // duplicate included, gives -1, so callers test for a result above 0.
        return SellSettings::save(db(), s, QStringLiteral("ADMIN")) == SellSettings::SaveOutcome::Saved ? s.setId : -1;
    }

    // Making the node current is what loads its list, so the grid can be checked right after. A
    // node that is selected already causes no new reading. A missing owner fails the test but
    // returns only from this helper.
    static void selectOwner(TFrmSellSettingList& form, const QVariant& owner)
    {
        QTreeWidgetItem* item = form.ownerItem(owner);
        QVERIFY(item);
        form.TreeView1->setCurrentItem(item);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        QVERIFY(addCompany(db()));
        // types read in ParentID order: "浦东" (13) comes before its parent "上海" (14)
        QVERIFY(exec(db(), QStringLiteral("insert into TYClient (TypeID, TypeName, ParentID, Paths) overriding system value "
                                          "values (20, '华东', 0, ',20,'), (14, '上海', 20, ',20,14,'), "
                                          "(13, '浦东', 14, ',20,14,13,')")));
        // Partner 1 goes to the deepest type, 浦东, so that its node has a chain of parents to
        // check; the other partners go under 华东.
        QVERIFY(exec(db(), QStringLiteral("update ClientInfo set TypeID = case ClientID when 1 then 13 else 20 end")));
        // Adds two more stores to the fixture's partners. 3 is the target of the paste tests, and
        // 4 is the partner that starts without any settings in the list test.
        QVERIFY(exec(db(), QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, TypeID) "
                                          "overriding system value values (3, 'MD2', '二号门店', 1, 20), "
                                          "(4, 'MD3', '三号门店', 1, 20)")));
        QVERIFY(exec(db(), QStringLiteral("insert into Department (DepartID, DepartCode, DepartName, ParentID, Paths) "
                                          "overriding system value values (50, 'D50', '销售部', null, ',50,')")));
        // X01 and X02 have I_signed 1 and appear in the person tree; X03 has 0 and is there to be
        // left out.
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID, I_signed) values "
                                          "('X01', '张三', 50, 1), ('X02', '李四', 50, 1), ('X03', '王五', 50, 0)")));
    }
    void init() { QVERIFY(exec(db(), QStringLiteral("delete from SellTypeSet"))); }
    void cleanupTestCase() { session.reset(); }

    // A quotation is one per partner and goods, whatever its dates.
    void quotationDuplicates()
    {
        const QDate today = QDate::currentDate();
        const int first = addRow(scQuotePrice, 1, 1, 0, QStringLiteral("80"), {}, today, today);
        QVERIFY(first > 0);
        // The dates lie a year apart from the first quotation's and do not overlap, yet the row is
        // refused: only the partner and the goods decide.
        QCOMPARE(addRow(scQuotePrice, 1, 1, 0, QStringLiteral("70"), {}, today.addYears(1), today.addYears(1)), -1);
        QVERIFY(addRow(scQuotePrice, 3, 1, 0, QStringLiteral("70")) > 0);  // another partner
        // Quotes other goods for the same partner, so the row can be stored now and moved onto
        // goods 1 further down.
        const int second = addRow(scQuotePrice, 1, 2, 0, QStringLiteral("90"));
        QVERIFY(second > 0);

        SellSettingRead row;
        QVERIFY(SellSettings::read(db(), first, &row));
        QCOMPARE(row.goodsText, QStringLiteral("S1,雕像1,"));
        row.setting.setValue = QStringLiteral("85");
        // The duplicate check must leave out the row being saved, or no quotation could ever be
        // changed without changing its goods.
        QCOMPARE(SellSettings::save(db(), row.setting, {}), SellSettings::SaveOutcome::Saved);  // its own goods
        // editing another row onto goods the partner has quoted is refused too
        QVERIFY(SellSettings::read(db(), second, &row));
        row.setting.goodsCode = 1;
        QCOMPARE(SellSettings::save(db(), row.setting, {}), SellSettings::SaveOutcome::Duplicate);
        // Had the refused save still written, the partner would now have two rows for goods 1.
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet where GoodsCode = 1 and ClientID = 1")), 1);
        // Reading the value as text shows its four decimals, so 85 comes back as "85.0000".
        QCOMPARE(value(db(), QStringLiteral("select SetValue::text from SellTypeSet where SetID = ?"), {first}).toString(),
                 QStringLiteral("85.0000"));
        // The change was saved with an empty operator, and the row still names ADMIN: a change
        // does not overwrite who entered the row.
        QCOMPARE(value(db(), QStringLiteral("select InputMan from SellTypeSet where SetID = ?"), {first}).toString(),
                 QStringLiteral("ADMIN"));

        // Both keys go in one call, and both rows have to be gone afterwards.
        QVERIFY(SellSettings::remove(db(), {first, second}));
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet where ClientID = 1")), 0);
    }

    void paste_data()
    {
        // rows "goods/category/value/number/begin offset/end offset" (empty: NULL)
        QTest::addColumn<int>("setClass");
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<bool>("ontoItself");
        QTest::addColumn<int>("copied");
        const QStringList quotes{"1//80///", "2//90///", "3//95///"};
        QTest::newRow("quotations, empty target") << int(scQuotePrice) << quotes << QStringList{} << false << 3;
        // Goods 1 is already quoted for the target at 50 and is skipped, though the price differs;
        // goods 2 and 3 are copied.
        QTest::newRow("quotations, target has goods 1")
            << int(scQuotePrice) << quotes << QStringList{"1//50///"} << false << 2;
        // Pasting onto the source itself finds every goods present and copies 0, rather than
        // failing or doubling the rows.
        QTest::newRow("quotations onto the copied partner") << int(scQuotePrice) << quotes << QStringList{} << true << 0;
        // One goods row with a quantity and two category rows, 2 and 3, so that both kinds of
        // conflict can be tried with the same source.
        const QStringList mixed{"1//90/10//", "/2/80///", "/3/85///"};
        // Category 2 is taken in the target, so the goods row and category 3 are copied.
        QTest::newRow("promotions, target has a category row")
            << int(scPromotion) << mixed << QStringList{"/2/70///"} << false << 2;
        // Goods 1 is taken, so the two category rows are copied. A promotion can be entered twice
        // by hand, but paste does not repeat it.
        QTest::newRow("promotions, target has a goods row")
            << int(scPromotion) << mixed << QStringList{"1//60///"} << false << 2;
        // A goods row has no category and the target's row no goods. The empty fields must not
        // count as equal, so the row is copied.
        QTest::newRow("promotions, goods row beside another category")
            << int(scPromotion) << QStringList{"1//90///"} << QStringList{"/3/70///"} << false << 1;
        QTest::newRow("commission rates, goods row beside a category")
            << int(scCommissionRate) << mixed << QStringList{"/3/5///"} << false << 2;
        // The first source row equals the target's in dates, amount and quantity and is skipped.
        // The second differs only in its quantity, NULL against 5, and is copied; the third has
        // other dates and is copied as well.
        QTest::newRow("targets, the same dates and figures are skipped")
            << int(scSalesTarget) << QStringList{"//1000/10/0/30", "//2000//0/30", "//1000/10/31/60"}
            << QStringList{"//1000/10/0/30", "//2000/5/0/30"} << false << 2;
        QTest::newRow("targets onto the copied person")
            << int(scSalesTarget) << QStringList{"//1000/10/0/30"} << QStringList{} << true << 0;
    }
    void paste()
    {
        QFETCH(int, setClass);
        QFETCH(QStringList, source);
        QFETCH(QStringList, target);
        QFETCH(bool, ontoItself);
        QFETCH(int, copied);
        const bool person = SellSettings::ownedByPerson(setClass);
        const QVariant from = person ? QVariant(QStringLiteral("X01")) : QVariant(1);
        // Partner 1 pastes to 3 and person X01 to X02, unless the row asks for the source as its
        // own target.
        const QVariant to = ontoItself ? from : person ? QVariant(QStringLiteral("X02")) : QVariant(3);
        const QDate today = QDate::currentDate();
        // A row text must split into six fields, so it always has five slashes: "1//80///" is
        // goods 1, no category, value 80. Empty goods and category read as 0, and the last two
        // fields are days from today.
        auto add = [&](const QVariant& owner, const QString& row) {
            const QStringList f = row.split(QLatin1Char('/'));
            const QDate begin = f[4].isEmpty() ? QDate() : today.addDays(f[4].toInt());
            const QDate end = f[5].isEmpty() ? QDate() : today.addDays(f[5].toInt());
            return addRow(setClass, owner, f[0].toInt(), f[1].toInt(), f[2], f[3], begin, end) > 0;
        };
        for (const QString& r : source)
            QVERIFY(add(from, r));
        for (const QString& r : target)
            QVERIFY(add(to, r));
        // Only the column name, one of two fixed words, is put into the SQL text; the class and
        // the owner are bound.
        const QString ownerColumn = person ? QStringLiteral("SellMan") : QStringLiteral("ClientID");
        const QString countSql =
            QStringLiteral("select count(*) from SellTypeSet where SetClassID = ? and %1 = ?").arg(ownerColumn);
        // Taken before the paste because the target may hold rows already. When pasting onto
        // itself it holds the source's rows, so comparing with the copied number alone would be
        // wrong.
        const int before = count(countSql, {setClass, to});
        QCOMPARE(SellSettings::paste(db(), setClass, from, to), copied);
        QCOMPARE(count(countSql, {setClass, to}), before + copied);
        // what is copied keeps its figures; paste names no operator
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet where InputMan is null")), copied);
    }

    void quotationDialog()
    {
        MessageRecorder messages;
        TFrmSellTypeSetEdit dialog;
        // The first value is the owner, the second the SetID; 0 opens the dialog for a new row,
        // which the title confirms.
        dialog.setRecord(1, 0);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("报价设置添加"));
        QCOMPARE(dialog.DtpBegin->value().toDate(), QDate::currentDate());

        // the search drop-down lists what the text names; Enter picks
        QTest::keyClicks(dialog.EdtGoods, QStringLiteral("s2"));
        QVERIFY(dialog.DBGridGoods->isVisible());
        QCOMPARE(dialog.DBGridGoods->recordCount(), 1);
        dialog.DBGridGoods->pick();
        QCOMPARE(dialog.EdtGoods->text(), QStringLiteral("S2"));

        // a price typed first gives way to the list price once the goods is found
        dialog.EdtValue->setText(QStringLiteral("55"));
        dialog.EdtGoods->setText(QStringLiteral("s1"));
        // Setting the text moves no focus, so the leaving of the field is called directly. It
        // turns the short code into "S1,雕像1," and writes the list price 100.00 over the 55.
        dialog.EdtGoodsExit();
        QCOMPARE(dialog.EdtGoods->text(), QStringLiteral("S1,雕像1,"));
        QCOMPARE(dialog.goodsCode(), 1);
        QCOMPARE(dialog.EdtValue->text(), QStringLiteral("100.00"));
        // passing through the field again keeps a price typed since
        dialog.EdtValue->setText(QStringLiteral("88"));
        // The goods is unchanged this time, so the 88 typed after it was found must survive.
        dialog.EdtGoodsExit();
        QCOMPARE(dialog.EdtValue->text(), QStringLiteral("88"));

        dialog.EdtGoods->setText(QStringLiteral("S9"));
        dialog.EdtGoodsExit();
        QCOMPARE(messages.last().text, QStringLiteral("输入的商品编号错误!"));
        // The unknown code must also clear the key of the goods found before; otherwise a save
        // would store S1 under the text S9.
        QCOMPARE(dialog.goodsCode(), 0);

        // One attempt to save: the texts to enter, the begin date in days from today and the
        // message expected.
        struct Step
        {
            const char* goods;
            const char* price;
            int beginOffset;
            const char* message;
        };
        // checks in order; each refusal keeps the dialog open with the input
        const Step refused[] = {{"", "88", 0, "请选择商品不能为空!"},
                                {"S9", "88", 0, "请选择商品不能为空!"},
                                {"S1", "", 0, "请输入单价后保存!"},
                                {"S1", "88", 1, "起始时间大于结束时间!"}};
        for (const Step& step : refused) {
            // The field is not left here, so the save itself has to look the goods up. That is why
            // S9 is refused as no goods, while S1 gets as far as the price check.
            dialog.EdtGoods->setText(QString::fromUtf8(step.goods));
            dialog.EdtValue->setText(QString::fromUtf8(step.price));
            dialog.DtpBegin->setValue(QDate::currentDate().addDays(step.beginOffset));
            QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveClose")));
            QCOMPARE(messages.last().text, QString::fromUtf8(step.message));
            QVERIFY(dialog.isVisible());
        }
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet")), 0);

        // "-" passes the empty check and is stored as NULL
        dialog.DtpBegin->setValue(QDate::currentDate());
        // The goods field still holds S1 from the last refused step. The "-" is typed key by key,
        // so it also has to get past whatever the field accepts as input.
        dialog.EdtValue->clear();
        QTest::keyClicks(dialog.EdtValue, QStringLiteral("-"));
        QCOMPARE(dialog.EdtValue->text(), QStringLiteral("-"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // This button closes the dialog only after a successful save; in the refusals above it
        // stayed open.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet where SetClassID = 0 and ClientID = 1 "
                                      "and GoodsCode = 1 and SetValue is null and BeginDate = current_date")),
                 1);

        // a second quotation of the goods is refused; editing the row itself saves
        TFrmSellTypeSetEdit second;
        second.setRecord(1, 0);
        second.show();
        second.EdtGoods->setText(QStringLiteral("S1"));
        second.EdtValue->setText(QStringLiteral("70"));
        // An end date two years on makes the dates differ from the stored quotation, which must
        // not help it past the duplicate check.
        second.DtpEnd->setValue(QDate::currentDate().addYears(2));
        QVERIFY(FormDriver::click(&second, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.last().text, QStringLiteral("本报价已存在，不能保存！"));
        QVERIFY(second.isVisible());
        // After its save the first dialog knows the key of the new row. Loading that key turns the
        // refused dialog into an editor of the existing row, so the same goods is no longer a
        // duplicate.
        second.setRecord(1, dialog.setId());
        QCOMPARE(second.windowTitle(), QStringLiteral("报价设置修改"));
        QCOMPARE(second.EdtGoods->text(), QStringLiteral("S1,雕像1,"));
        second.EdtValue->setText(QStringLiteral("66.5"));
        QVERIFY(FormDriver::click(&second, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // The query has no condition and relies on the table holding this one row, which also
        // shows that the refused save left nothing behind.
        QCOMPARE(value(db(), QStringLiteral("select SetValue::text from SellTypeSet")).toString(),
                 QStringLiteral("66.5000"));
    }

    void savingFailsKeepsTheInput()
    {
        const int id = addRow(scQuotePrice, 1, 1, 0, QStringLiteral("80"));
        MessageRecorder messages;
        TFrmSellTypeSetEdit dialog;
        dialog.setRecord(1, id);
        dialog.show();
        // The row vanishes while the dialog shows it, so the save finds nothing to change. That
        // must be reported as a failure, with the dialog open and the remark still in it.
        QVERIFY(exec(db(), QStringLiteral("delete from SellTypeSet")));
        dialog.EdtNotes->setText(QStringLiteral("新价"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.last().text, QStringLiteral("保存失败,请重新操作!"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.EdtNotes->text(), QStringLiteral("新价"));
    }

    // Saved at another workstation while the dialog shows it: the dialog's
    // save is refused with the program's text, nothing written, the typed
    // remark kept; opened again, it saves, and saves again.
    void settingSavedElsewhereStays()
    {
        const int id = addRow(scQuotePrice, 1, 1, 0, QStringLiteral("80"));
        MessageRecorder messages;
        auto dialog = std::make_unique<TFrmSellTypeSetEdit>();
        dialog->setRecord(1, id);
        dialog->show();
        {
            // The second connection lives in its own block: Qt requires every QSqlDatabase copy of
            // a connection to be gone before removeDatabase is called for its name.
            QSqlDatabase other = session->database().openConnection(QStringLiteral("other_workstation"));
            SellSettingRead theirs;
            QVERIFY(SellSettings::read(other, id, &theirs));
            // Changes the price while the dialog still holds the row as read before, so its view
            // of the row is now out of date.
            theirs.setting.setValue = QStringLiteral("95");
            QCOMPARE(SellSettings::save(other, theirs.setting, QStringLiteral("ADMIN")), SellSettings::SaveOutcome::Saved);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        // Joins price and remark into one text, so "95.0000/" shows at once that neither the
        // dialog's old 80 nor its remark was written.
        const QString stored = QStringLiteral("select SetValue::text || '/' || coalesce(Notes, '') from SellTypeSet");
        dialog->EdtNotes->setText(QStringLiteral("我的备注"));
        dialog->BtnSaveClick();
        QCOMPARE(messages.last().text, RecordChangedText);
        QCOMPARE(value(db(), stored).toString(), QStringLiteral("95.0000/"));
        QCOMPARE(dialog->EdtNotes->text(), QStringLiteral("我的备注"));
        // A new dialog reads the row afresh, with the other workstation's price, and may therefore
        // save.
        dialog = std::make_unique<TFrmSellTypeSetEdit>();
        dialog->setRecord(1, id);
        dialog->show();
        dialog->EdtNotes->setText(QStringLiteral("我的备注"));
        dialog->BtnSaveClick();
        // The second save passes only if the first one renewed what the dialog knows of the row's
        // state. Otherwise the dialog would take its own change for a foreign one.
        dialog->BtnSaveClick();
        // mid(1) skips the refusal recorded first and leaves the two successful saves.
        QCOMPARE(messages.texts().mid(1), (QStringList{"保存成功!", "保存成功!"}));
        QCOMPARE(value(db(), stored).toString(), QStringLiteral("95.0000/我的备注"));
    }

    void withoutModifyRight()
    {
        const int id = addRow(scPromotion, 1, 1, 0, QStringLiteral("90"));
        QVERIFY(session->addOperator(QStringLiteral("VIEWER"), QStringLiteral("只读"), QStringLiteral("pw")));
        // The new operator has been given no rights, and the login must come before the dialog is
        // built and loaded, as the rights show in the title and the button.
        QVERIFY(session->loginAs(QStringLiteral("VIEWER")));
        TFrmSellTypeSetEdit_CX dialog;
        dialog.setRecord(1, id);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("促销活动(无权限修改)"));
        QVERIFY(!dialog.BtnSaveClose->isEnabled());
        // init() does not log in again, so the tests that follow would otherwise run as the
        // operator without rights.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    void promotionDialog()
    {
        MessageRecorder messages;
        TFrmSellTypeSetEdit_CX dialog;
        dialog.setRecord(1, 0);
        dialog.show();
        // a category name no node bears is refused with its words, nothing saved
        dialog.CmbCategory->setEditText(QStringLiteral("木狮"));
        dialog.EdtValue->setText(QStringLiteral("90"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.last().text, QStringLiteral("没有叫此名字的商品类别，请从列表中选择!"));
        QCOMPARE(dialog.CmbCategory->currentText(), QString());
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet")), 0);

        // goods and a category picked, another typed over it and saved
        // without leaving the box: the category shown wins; an empty
        // quantity is NULL
        dialog.EdtGoods->setText(QStringLiteral("S1"));
        dialog.EdtGoodsExit();
        // In this dialog the value is a discount, so finding the goods must not put the list price
        // there as the quotation dialog does.
        QCOMPARE(dialog.EdtValue->text(), QStringLiteral("90"));  // the discount is not the price
        SetComboNode(dialog.CmbCategory, QStringLiteral("石雕"), 2);  // as its drop-down writes a pick
        // The box still carries node 2 from the pick while its text says 狮子. The save must go by
        // the text and store category 3, and the category then also displaces the goods S1.
        dialog.CmbCategory->setEditText(QStringLiteral("狮子"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // Checks all of it in one row: category 3 instead of 2, no goods, and an untouched
        // quantity as NULL rather than 0.
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet where SetClassID = 1 and MuluID = 3 "
                                      "and GoodsCode is null and SetNumber is null and SetValue = 90")),
                 1);

        // two promotions of one goods are both kept
        for (int i = 0; i < 2; ++i) {
            TFrmSellTypeSetEdit_CX again;
            again.setRecord(1, 0);
            again.show();
            again.EdtGoods->setText(QStringLiteral("S2"));
            again.EdtValue->setText(QStringLiteral("80"));
            again.EdtNumber->setText(QStringLiteral("5"));
            QVERIFY(FormDriver::click(&again, QStringLiteral("BtnSaveClose")));
            QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        }
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet where GoodsCode = 2 and MuluID is null "
                                      "and SetNumber = 5")),
                 2);

        // a category row opens with its category and no goods
        const int id = count(QStringLiteral("select SetID from SellTypeSet where MuluID = 3"));
        dialog.setRecord(1, id);
        // Loading a row has to replace what the last save left behind: the text and the node
        // number both name the category, and the goods field is empty.
        QCOMPARE(dialog.CmbCategory->currentText(), QStringLiteral("狮子"));
        QCOMPARE(ComboTag(dialog.CmbCategory), 3);
        QCOMPARE(dialog.EdtGoods->text(), QString());
    }

    void commissionAndTargetDialogs()
    {
        MessageRecorder messages;
        TFrmSellTypeSetEdit_TC rate;
        // Controls that a dialog does not have are null pointers, so code shared by the dialogs
        // must test for them. The rate dialog has no dates and no quantity.
        QVERIFY(!rate.DtpBegin && !rate.EdtNumber);
        rate.setRecord(1, 0);
        rate.show();
        rate.EdtGoods->setText(QStringLiteral("S3"));
        QVERIFY(FormDriver::click(&rate, QStringLiteral("BtnSaveClose")));
        // The goods is accepted and only the rate is missing; each dialog names its own value in
        // this message.
        QCOMPARE(messages.last().text, QStringLiteral("请输入提成比例后保存!"));
        rate.EdtValue->setText(QStringLiteral("3.5"));
        QVERIFY(FormDriver::click(&rate, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // With no date fields in the dialog, the begin date has to be stored as NULL and not as
        // today.
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet where SetClassID = 2 and ClientID = 1 "
                                      "and GoodsCode = 3 and SetValue = 3.5 and BeginDate is null")),
                 1);

        TFrmSellTypeSetEdit_RW target;
        QVERIFY(!target.EdtGoods && !target.CmbCategory);
        // The owner is a person's code here, not a number, and must end up in SellMan with
        // ClientID left NULL.
        target.setRecord(QStringLiteral("X01"), 0);
        target.show();
        QVERIFY(FormDriver::click(&target, QStringLiteral("BtnSaveClose")));
        // Only the amount is required. The quantity may stay empty and is then stored as NULL, a
        // target without a quantity.
        QCOMPARE(messages.last().text, QStringLiteral("请输入销售金额后保存!"));
        target.EdtValue->setText(QStringLiteral("5000"));
        QVERIFY(FormDriver::click(&target, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet where SetClassID = 3 and SellMan = 'X01' "
                                      "and ClientID is null and SetValue = 5000 and SetNumber is null")),
                 1);
    }

    // What the dialogs save is what prices the next sales line.
    void settingsPriceTheSalesLine()
    {
        // The same query is asked three times: without a setting, with a promotion, and with a
        // quotation beside it. It runs in the database, so it sees only what the dialogs have
        // really stored.
        const QString priceSql = QStringLiteral("select fn_GetSellPrice(1, 0, 4, localtimestamp, 0)::text");
        QCOMPARE(value(db(), priceSql).toString(), QStringLiteral("0.0000"));
        MessageRecorder messages;
        TFrmSellTypeSetEdit_CX promotion;
        promotion.setRecord(1, 0);
        promotion.show();
        promotion.EdtGoods->setText(QStringLiteral("S4"));
        promotion.EdtValue->setText(QStringLiteral("80"));
        QVERIFY(FormDriver::click(&promotion, QStringLiteral("BtnSaveClose")));
        QCOMPARE(value(db(), priceSql).toString(), QStringLiteral("80.0000"));
        TFrmSellTypeSetEdit quote;
        quote.setRecord(1, 0);
        quote.show();
        quote.EdtGoods->setText(QStringLiteral("S4"));
        // The goods is looked up before the price is typed; done afterwards, the list price would
        // overwrite the 92.5.
        quote.EdtGoodsExit();
        quote.EdtValue->setText(QStringLiteral("92.5"));
        QVERIFY(FormDriver::click(&quote, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.last().text, QStringLiteral("保存成功!"));
        // The promotion from above is still stored, so the 92.5000 also shows that a quotation
        // takes precedence over a promotion.
        QCOMPARE(value(db(), priceSql).toString(), QStringLiteral("92.5000"));
    }

    void partnerTree()
    {
        TFrmSellTypeSet form;
        form.show();
        QTreeWidget* tree = form.TreeView1;
        QCOMPARE(tree->topLevelItemCount() >= 1, true);
        QTreeWidgetItem* shop = form.ownerItem(1);
        QVERIFY(shop);
        // the type read before its parent still stands under it
        QCOMPARE(shop->parent()->text(0), QStringLiteral("浦东"));
        QCOMPARE(shop->parent()->parent()->text(0), QStringLiteral("上海"));
        // Partners 3 and 4 belong to 华东, so a top-level type must hold partners directly as well.
        QVERIFY(form.ownerItem(3) && form.ownerItem(4));
        QVERIFY(!form.ownerItem(2));  // a supplier is no store partner

        TFrmSellTypeSet_RW persons;
        persons.show();
        // The person tree is searched by the code as text, while the partner tree is searched by
        // number.
        QTreeWidgetItem* person = persons.ownerItem(QStringLiteral("X01"));
        QVERIFY(person);
        QCOMPARE(person->text(0), QStringLiteral("X01_张三"));
        QCOMPARE(person->parent()->text(0), QStringLiteral("销售部"));
        QVERIFY(!persons.ownerItem(QStringLiteral("X03")));  // not on duty
        // two overlapping targets of one person are both listed, with the person's name
        QVERIFY(addRow(scSalesTarget, QStringLiteral("X01"), 0, 0, QStringLiteral("1000"), {}, QDate::currentDate(),
                       QDate::currentDate().addDays(30)) > 0);
        // The second target lies wholly within the dates of the first and is still stored: targets
        // have no duplicate rule on saving by hand.
        QVERIFY(addRow(scSalesTarget, QStringLiteral("X01"), 0, 0, QStringLiteral("800"), QStringLiteral("4"),
                       QDate::currentDate(), QDate::currentDate().addDays(10)) > 0);
        selectOwner(persons, QStringLiteral("X01"));
        QCOMPARE(persons.DBGrid1->recordCount(), 2);
        const GridModel* m = persons.DBGrid1->gridModel();
        // The list keeps the field ClientName for every class and fills it with the person's name
        // for targets.
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("ClientName"))).toString(), QStringLiteral("张三"));
        QCOMPARE(m->value(1, m->fieldIndex(QStringLiteral("SellMan"))).toString(), QStringLiteral("X01"));
    }

    // A tree or list that cannot be read is reported; the form stays usable.
    void readErrorsAreShown()
    {
        MessageRecorder messages;
        // Renaming a column makes the reading of the partners fail, while the types come from
        // another table. The name is put back right after show(), before any check, so that a
        // failed check cannot leave the table changed.
        QVERIFY(exec(db(), QStringLiteral("alter table ClientInfo rename column LeixingFlag to KindFlag")));
        TFrmSellTypeSet form;
        form.show();
        QVERIFY(exec(db(), QStringLiteral("alter table ClientInfo rename column KindFlag to LeixingFlag")));
        // Exactly one message for one failed reading.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库操作错误")});
        QVERIFY(form.TreeView1->topLevelItemCount() > 0);  // the types stand
        // The tree is built again now that the column is back, since partner 1 had no node after
        // the failed reading.
        form.buildTree();
        selectOwner(form, 1);
        QVERIFY(exec(db(), QStringLiteral("alter table SellTypeSet rename column Notes to Remark")));
        // Partner 1 is already selected, so the selection is cleared first; otherwise choosing it
        // again would not read the list.
        form.TreeView1->clearSelection();
        selectOwner(form, 1);
        QVERIFY(exec(db(), QStringLiteral("alter table SellTypeSet rename column Remark to Notes")));
        // One more message, from the list this time. The grid must be empty and not go on showing
        // rows of an earlier reading.
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(form.DBGrid1->recordCount(), 0);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnAdd")));  // nothing listed: nothing to add to
        // PostgreSQL folds unquoted names to small letters, so the log holds the column's name in
        // that form. Either of the two names is accepted.
        QVERIFY(session->errorLog().contains(QStringLiteral("remark")) || session->errorLog().contains(QStringLiteral("notes")));
    }

    void listCommands()
    {
        // Three quotations for partner 1 and one for partner 3. The latter's goods 1 matters for
        // the failing paste at the end.
        addRow(scQuotePrice, 1, 1, 0, QStringLiteral("80"));
        addRow(scQuotePrice, 1, 2, 0, QStringLiteral("90"));
        addRow(scQuotePrice, 1, 3, 0, QStringLiteral("95"));
        addRow(scQuotePrice, 3, 1, 0, QStringLiteral("60"));
        MessageRecorder messages;
        TFrmSellTypeSet form;
        QList<std::tuple<QVariant, int, bool>> calls;
        // Takes the place of the edit dialog and records each call. The grid is passed only when a
        // row is modified, so a new row has no list to browse.
        form.setEditor([&calls](const QVariant& owner, int setId, DataGrid* list) {
            calls.append({owner, setId, list != nullptr});
            return true;
        });
        form.show();

        // a type node lists nothing and adds nothing
        form.TreeView1->setCurrentItem(form.ownerItem(1)->parent());
        QCOMPARE(form.LblNode->text(), QStringLiteral("当前目录：浦东"));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnAdd")));
        // With a type selected there is no owner, so the editor must not be called at all.
        QVERIFY(calls.isEmpty());

        selectOwner(form, 1);
        QCOMPARE(form.LblNode->text(), QStringLiteral("当前目录：一号门店"));
        QCOMPARE(form.LblCount->text(), QStringLiteral("合计：3"));
        const GridModel* m = form.DBGrid1->gridModel();
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("ClientName"))).toString(), QStringLiteral("一号门店"));
        QCOMPARE(m->value(0, m->fieldIndex(QStringLiteral("MuluName"))).toString(), QStringLiteral("狮子"));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnAdd")));
        form.DBGrid1->setCurrentRow(1);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnModify")));
        // The key of the middle row is kept: it is expected in the second call, serves the
        // browsing below, and is the one row left after the deletion.
        const int secondId = m->value(1, m->fieldIndex(QStringLiteral("SetID"))).toInt();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0], std::make_tuple(QVariant(1), 0, false));
        QCOMPARE(calls[1], std::make_tuple(QVariant(1), secondId, true));

        // the dialog browses the list it was opened from
        TFrmSellTypeSetEdit browsing;
        form.DBGrid1->setCurrentRow(0);
        browsing.setRecord(1, m->value(0, m->fieldIndex(QStringLiteral("SetID"))).toInt());
        // The current grid row and the loaded record agree at this point, so BtnNext steps from
        // row 0 to row 1 and loads that row's key and figures.
        browsing.setBrowseList(form.DBGrid1);
        browsing.show();
        QCOMPARE(browsing.EdtValue->text(), QStringLiteral("80"));
        QVERIFY(FormDriver::click(&browsing, QStringLiteral("BtnNext")));
        QCOMPARE(browsing.setId(), secondId);
        QCOMPARE(browsing.EdtGoods->text(), QStringLiteral("S2,雕像2,"));
        QCOMPARE(browsing.EdtValue->text(), QStringLiteral("90"));
        browsing.close();

        // delete the selected rows after the question; "no" keeps them
        form.DBGrid1->clearSelection();
        // Rows 0 and 2 are selected with a gap between them, so deleting a range from first to
        // last would wrongly take the middle row too.
        form.DBGrid1->selectionModel()->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        form.DBGrid1->selectionModel()->select(m->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Applies to the next question only. The second deletion is answered by the recorder's
        // default, which agrees to it.
        messages.answerNext(IDNO);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnDelete")));
        QCOMPARE(messages.last().text, QStringLiteral("数据删除后不能恢复,是否确定删除?"));
        QCOMPARE(form.DBGrid1->recordCount(), 3);
        // The two rows are selected afresh, so the second attempt does not depend on what the
        // refusal left selected.
        form.DBGrid1->selectionModel()->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        form.DBGrid1->selectionModel()->select(m->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnDelete")));
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        // Checks the table besides the grid: the row that is left is the one that was not
        // selected.
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet where ClientID = 1 and SetID = ?"), {secondId}),
                 1);

        // copy on a type node copies nothing; paste goes to another partner only
        form.TreeView1->setCurrentItem(form.ownerItem(1)->parent());
        form.NCopy->trigger();
        QVERIFY(!form.copiedOwner().isValid());
        selectOwner(form, 1);
        form.NCopy->trigger();
        // Partner 1 is both the copied owner and the current one, so pasting is not offered.
        QVERIFY(!form.NPaste->isEnabled());
        selectOwner(form, 4);
        QVERIFY(form.NPaste->isEnabled());
        // Partner 1 has one row left after the deletion, goods 2, and partner 4 has none, so
        // exactly one row arrives and the list shows it without being chosen again.
        form.NPaste->trigger();
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        QCOMPARE(form.LblCount->text(), QStringLiteral("合计：1"));

        // a failing paste says so
        selectOwner(form, 3);
        // "not valid" lets the constraint be added although the present rows break it, while new
        // rows are checked at once. Their keys are positive, so the insert fails.
        QVERIFY(exec(db(), QStringLiteral("alter table SellTypeSet add constraint no_more check (SetID < 0) not valid")));
        // Clears the messages of the earlier steps, so that the failure text must be the only one.
        messages.clear();
        form.NPaste->trigger();
        QVERIFY(exec(db(), QStringLiteral("alter table SellTypeSet drop constraint no_more")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("粘贴数据失败！")});
        // The one row is partner 3's own; the failed paste has left nothing behind.
        QCOMPARE(count(QStringLiteral("select count(*) from SellTypeSet where ClientID = 3")), 1);
    }

    void menuOpensTheForms()
    {
        // The menu opens the forms through their registered targets, so this must come before an
        // item is triggered.
        RegisterSalesTargets();
        auto main = std::make_unique<TFrmMain>();
        main->show();
        for (const char* path : {"销售管理/销售设置/报价设置", "销售管理/销售设置/促销活动", "销售管理/销售设置/提成设置",
                                 "销售管理/销售设置/销售任务"}) {
            QAction* a = MainMenuAction(main.get(), QString::fromUtf8(path));
            QVERIFY2(a && a->isEnabled(), path);
            a->trigger();
        }
        // Each of the four paths must have opened its own form. The caption can differ from the
        // menu text: 提成设置 opens a form titled 销售提成.
        QCOMPARE(main->findChild<TFrmSellTypeSet*>()->caption(), QStringLiteral("报价设置"));
        QCOMPARE(main->findChild<TFrmSellTypeSet_CX*>()->caption(), QStringLiteral("促销活动"));
        QCOMPARE(main->findChild<TFrmSellTypeSet_TC*>()->caption(), QStringLiteral("销售提成"));
        QCOMPARE(main->findChild<TFrmSellTypeSet_RW*>()->caption(), QStringLiteral("销售任务"));
    }
};

VELMORA_TEST_MAIN(TestSellSettings)
#include "tst_sell_settings.moc"
