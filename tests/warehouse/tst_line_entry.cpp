/*
 * Checks how goods are found by code or by search text, and how the line dialog turns what is
 * typed into a stored document line. One database session with four goods, one store and two stock
 * documents is set up first and shared by the tests. Each dialog test makes its own DocumentLines,
 * opens a TFrmStoreOutDetail on it, fills or types into the fields, clicks a button, and then
 * reads the lines and the recorded messages. The dialog works on the caller's lines, so a save
 * shows up there directly. Two tests change shared state, the goods table or the decimal count,
 * and put it back.
 */
#include "core/GoodsLookup.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "core/DocumentLines.h"
#include "warehouse/UntStoreOutDetail.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// The goods look-up and the other issue's line dialog.
class TestLineEntry : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Goods numbers of A1 and B2, read back in initTestCase because the insert leaves the
    // numbering to the database.
    int a1 = 0, b2 = 0;

    QSqlDatabase db() { return session->dm().db(); }
    // QVERIFY2 returns from this helper alone: a failed statement marks the running test as
    // failed, but the caller goes on with its next line.
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    // A line as if saved earlier, for the editing tests. The parse results are dereferenced
    // unchecked, so amount and price must be valid decimal texts. Goods name, unit and moneys are
    // not set here.
    static DocumentLine storedLine(int goods, const QString& code, const QString& amount, const QString& price)
    {
        DocumentLine line;
        line.goodsCode = goods;
        line.selfCode = code;
        line.goodsState = QStringLiteral("成品");
        line.amount = *Decimal4::parse(amount);
        line.salePrice = *Decimal4::parse(price);
        line.notes = QStringLiteral("旧说明");
        return line;
    }
    // A shown dialog; `edit` edits the lines' current line.
    std::unique_ptr<TFrmStoreOutDetail> open(DocumentLines& lines, bool edit = false,
                                             const QString& state = QStringLiteral("成品"))
    {
        // Goods number 0 opens the dialog for adding; the current line's number opens it for
        // editing. With `edit` set but no current line it falls back to adding. The dialog keeps
        // working on `lines`, so callers declare the lines before the dialog, which is then
        // destroyed first.
        const int goods = edit && lines.currentLine() ? lines.currentLine()->goodsCode : 0;
        auto dialog = std::make_unique<TFrmStoreOutDetail>(goods, 1, state, lines);
        dialog->show();
        return dialog;
    }
    // Sets the texts directly, with no key presses and no leaving of a field. The key filters are
    // therefore not exercised, and a wrong text such as 1.2.3 reaches the checks made on saving.
    static void type(TFrmStoreOutDetail& d, const QString& code, const QString& amount, const QString& price)
    {
        d.EdtGoodsCode->setText(code);
        d.EdtAmount->setText(amount);
        d.EdtPrice->setText(price);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The expected texts rest on two decimals, for example 12.5 shown as 12.50 and the typed
        // 12.345 cut to 12.34. A test that changes the count has to restore it.
        session->dm().DecimalCount = 2;
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')");
        // GoodsFlag tells the goods apart: D1 with 1 is disabled, while C3 with 2 is still found.
        // A look-up that took each non-zero flag as disabled would lose C3. The factory codes X50%
        // and X500 differ just where a percent sign read as a wildcard would match both.
        exec("insert into GoodsInfoList (SelfCode, GoodsName, Model, Style, Unit, ChucangCode, BuyPrice, SalePrice, "
             "GoodsFlag) values "
             "('A1', '铜马', 'M1', '大', '件', 'F-1', 8, 12.5, 0), ('B2', '石狮', 'M2', '小', '座', 'X50%', 6, 20, 0), "
             "('C3', '木雕', 'M3', null, '件', 'X500', 5, 9, 2), ('D1', '停用像', 'M4', null, '件', 'F-4', 1, 2, 1)");
        a1 = session->value("select GoodsCode from GoodsInfoList where SelfCode = 'A1'").toInt();
        b2 = session->value("select GoodsCode from GoodsInfoList where SelfCode = 'B2'").toInt();
        // 5 in stock after an approved receipt; an open issue holds 2
        exec(QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutType, InOutFlags, StoreID) values "
                            "(101, 0, 4, 1), (102, 1, 1, 1)"));
        // arg() replaces both %1 marks with A1's number. The open issue does not lower the stock:
        // the dialog is expected to show 5 in stock and 2 open, not 3.
        exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                            "values (101, %1, '成品', 5, 8), (102, %1, '成品', 2, 12.5)")
                 .arg(a1));
    }
    void cleanupTestCase() { session.reset(); }

    void exactLookup_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty text means that no goods may be found.
        QTest::addColumn<QString>("found");
        QTest::newRow("as stored") << "A1" << "A1";
        QTest::newRow("other letter case") << "a1" << "A1";
        QTest::newRow("trailing blanks") << "b2  " << "B2";
        QTest::newRow("negative stock allowed is enabled") << "C3" << "C3";
        QTest::newRow("disabled") << "D1" << "";
        QTest::newRow("unknown") << "Z9" << "";
        // The typed text has to be compared as one value. Pasted into the statement as it is, its
        // quotes would end the string early and the rest would make the condition true.
        QTest::newRow("apostrophe") << "A1' or '1'='1" << "";
        QTest::newRow("blank") << "  " << "";
        // QStringLiteral keeps the NUL inside the string; a plain character literal would be cut
        // at the NUL when converted, and the row would merely test A1 again.
        QTest::newRow("pasted NUL") << QStringLiteral("A1\u0000") << "A1";
    }
    void exactLookup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        const std::optional<GoodsLookup::Goods> g = GoodsLookup::exact(db(), typed);
        QCOMPARE(g ? g->selfCode : QString(), found);
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // B2's factory code X50% contains the text itself. As a wildcard the percent sign would
        // also let in C3 with X500.
        QTest::newRow("percent matches itself") << "50%" << QStringList{"B2"};
        // Lower-case x finds the upper-case codes. The lists are compared in order, so B2 has to
        // come before C3.
        QTest::newRow("factory code") << "x50" << QStringList{"B2", "C3"};
        QTest::newRow("name") << "铜" << QStringList{"A1"};
        QTest::newRow("blanks around the text") << "  铜 " << QStringList{"A1"};
        QTest::newRow("style") << "小" << QStringList{"B2"};
        QTest::newRow("disabled never") << "停用" << QStringList{};
        // Read as a wildcard, the underscore would match the models M1 to M4; taken as itself it
        // matches nothing.
        QTest::newRow("underscore matches itself") << "M_" << QStringList{};
        QTest::newRow("pasted NUL") << QStringLiteral("铜\u0000") << QStringList{"A1"};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        QStringList listed;
        for (const GoodsLookup::Goods& g : GoodsLookup::search(db(), text))
            listed << g.selfCode;
        QCOMPARE(listed, codes);
    }

    void searchStopsAtHundred()
    {
        // 150 matching goods against a limit of 100, so the size shows the cut and not the number
        // of matches. The rows are deleted afterwards because the later tests use the same table.
        exec("insert into GoodsInfoList (SelfCode, GoodsName) select 'L' || g, '批量' from generate_series(1, 150) g");
        QCOMPARE(GoodsLookup::search(db(), QStringLiteral("批量")).size(), 100);
        exec("delete from GoodsInfoList where GoodsName = '批量'");
    }

    // The checks of a line, in order, each refusing the line with its message.
    void checks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("price");
        // The button the recorder presses on the zero-price question; 0 means that no question is
        // expected and none is prepared.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        QTest::newRow("disabled goods") << "D1" << "成品" << "1" << "1" << 0 << "输入的商品编号错误!" << false;
        QTest::newRow("letter case finds the goods") << "a1" << "成品" << "1" << "1" << 0 << "" << true;
        QTest::newRow("no code") << "" << "成品" << "1" << "1" << 0 << "请选择商品！" << false;
        QTest::newRow("state not listed") << "A1" << "坏品" << "1" << "1" << 0 << "请选择商品状态！" << false;
        QTest::newRow("quantity zero") << "A1" << "成品" << "0" << "1" << 0 << "商品数量不能为零！" << false;
        QTest::newRow("quantity negative") << "A1" << "成品" << "-1" << "1" << 0 << "商品数量输入错误！" << false;
        QTest::newRow("quantity not a number") << "A1" << "成品" << "1-" << "1" << 0 << "商品数量输入错误！" << false;
        QTest::newRow("price not money") << "A1" << "成品" << "1" << "1.2.3" << 0 << "商品单价输入错误！" << false;
        QTest::newRow("price zero, No") << "A1" << "成品" << "1" << "0" << IDNO << "商品单价为零,是否继续?" << false;
        QTest::newRow("price zero, Yes") << "A1" << "成品" << "1" << "0" << IDYES << "商品单价为零,是否继续?" << true;
        // Quantity and price each pass their own check; it is their product, 10^12 times 10^7 =
        // 10^19, that is refused.
        QTest::newRow("amount out of range")
            << "A1" << "成品" << "1000000000000" << "10000000" << 0 << "金额超出范围！" << false;
    }
    void checks()
    {
        QFETCH(QString, code);
        QFETCH(QString, state);
        QFETCH(QString, amount);
        QFETCH(QString, price);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, written);
        MessageRecorder recorder;
        if (answer)
            recorder.answerNext(answer);
        DocumentLines lines;
        auto d = open(lines);
        type(*d, code, amount, price);
        // setEditText puts in a text that need not be among the listed states, which is how 坏品
        // gets as far as the check on saving.
        d->CmbGoodsState->setEditText(state);
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        QCOMPARE(recorder.last().text, message);
        if (!message.isEmpty())
            QCOMPARE(recorder.last().title, QStringLiteral("系统提示"));
        // A refused line leaves the list empty and the dialog open for correction; an accepted one
        // is added and closes the dialog.
        QCOMPARE(lines.count(), written ? 1 : 0);
        QCOMPARE(d->isVisible(), !written);
        if (written) {
            const DocumentLine& line = lines.at(0);
            // The line takes the code as stored, so a typed a1 is written as A1, and name and unit
            // come from the goods record.
            QCOMPARE(line.selfCode, QStringLiteral("A1"));
            QCOMPARE(line.goodsCode, a1);
            QCOMPARE(line.goodsName, QStringLiteral("铜马"));
            QCOMPARE(line.unit, QStringLiteral("件"));
            QCOMPARE(line.goodsState, QStringLiteral("成品"));
            QCOMPARE(line.amount.toString(), QStringLiteral("1.0000"));
            // The quantity is 1 in each row that is written, so the line's money equals its price,
            // also for the confirmed price of zero.
            QCOMPARE(line.moneys.toString(), Decimal4::parse(price)->toString());
        }
    }

    void leavingTheCodeWarnsAboutDisabledGoods()
    {
        MessageRecorder recorder;
        DocumentLines lines;
        auto d = open(lines);
        d->EdtGoodsCode->setText(QStringLiteral("D1"));
        // Setting the text moves no focus, so the handler for leaving the field is called by hand,
        // here and in the tests below.
        d->EdtGoodsCodeExit();
        QCOMPARE(recorder.texts(), QStringList{"输入的商品编号错误!"});
        QCOMPARE(d->LblGoodsName->text(), QString());
        // The wrong code stays in the field and is selected, so the next key typed replaces it.
        QCOMPARE(d->EdtGoodsCode->selectedText(), QStringLiteral("D1"));
    }

    void unknownPassedStateSelectsFirst()
    {
        DocumentLines lines;
        auto d = open(lines, false, QStringLiteral("坏品"));
        // 坏品 is not a listed state, so the dialog falls back to 成品; the listed 样品 is taken as
        // passed.
        QCOMPARE(d->CmbGoodsState->currentText(), QStringLiteral("成品"));
        auto s = open(lines, false, QStringLiteral("样品"));
        QCOMPARE(s->CmbGoodsState->currentText(), QStringLiteral("样品"));
        QCOMPARE(s->windowTitle(), QStringLiteral("其他出库明细添加"));
    }

    void figuresBlankUntilConfirmed()
    {
        MessageRecorder recorder;
        DocumentLines lines;
        auto d = open(lines);
        QCOMPARE(d->currentStockText(), QString());
        QCOMPARE(d->openQuantityText(), QString());
        d->EdtGoodsCode->setText(QStringLiteral("a1"));
        d->EdtGoodsCodeExit();
        QCOMPARE(d->currentStockText(), QStringLiteral("5"));
        QCOMPARE(d->openQuantityText(), QStringLiteral("2"));
        QCOMPARE(d->EdtPrice->text(), QStringLiteral("12.50"));
        QCOMPARE(d->LblModel->text(), QStringLiteral("M1"));
        // a state without a balance row shows a blank stock
        d->CmbGoodsState->setCurrentIndex(2);
        // The stock is looked up per goods and state, and setCurrentIndex does not emit the
        // activated signal, so the click handler is called directly. Without a balance row the
        // stock is blank, not 0, whereas the open quantity is a sum and shows 0.
        d->CmbGoodsStateClick();
        QCOMPARE(d->currentStockText(), QString());
        QCOMPARE(d->openQuantityText(), QStringLiteral("0"));

        // editing: blank on opening too, shown once the state is clicked
        lines.appendLine(storedLine(a1, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("99")));
        auto e = open(lines, true);
        QCOMPARE(e->windowTitle(), QStringLiteral("其他出库明细修改"));
        QCOMPARE(e->LblGoodsName->text(), QStringLiteral("铜马"));
        QCOMPARE(e->currentStockText(), QString());
        QCOMPARE(e->openQuantityText(), QString());
        e->CmbGoodsStateClick();
        QCOMPARE(e->currentStockText(), QStringLiteral("5"));
        QCOMPARE(e->openQuantityText(), QStringLiteral("2"));
        QVERIFY(recorder.texts().isEmpty());
    }

    void editingRefillsThePriceOnlyForOtherGoods()
    {
        MessageRecorder recorder;
        DocumentLines lines;
        lines.appendLine(storedLine(a1, QStringLiteral("A1"), QStringLiteral("3.125"), QStringLiteral("99")));
        auto d = open(lines, true);
        QCOMPARE(d->EdtPrice->text(), QStringLiteral("99.00"));
        QCOMPARE(d->EdtAmount->text(), QStringLiteral("3.125"));
        QCOMPARE(d->EdtNotes->text(), QStringLiteral("旧说明"));
        d->EdtGoodsCode->setText(QStringLiteral("a1"));
        d->EdtGoodsCodeExit();
        // a1 is the goods already on the line, so the agreed 99.00 stays and is not replaced by
        // the list price 12.50. B2 below is other goods and brings its own price, 20.00.
        QCOMPARE(d->EdtPrice->text(), QStringLiteral("99.00"));
        d->EdtGoodsCode->setText(QStringLiteral("B2"));
        d->EdtGoodsCodeExit();
        QCOMPARE(d->EdtPrice->text(), QStringLiteral("20.00"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).goodsCode, b2);
        QCOMPARE(lines.at(0).salePrice.toString(), QStringLiteral("20.0000"));
        // The quantity 3.125 survives the change of goods and the money is worked out anew: 3.125
        // times 20.00 is 62.5000. The count of 1 shows that the edited line was replaced, not
        // joined by a second one.
        QCOMPARE(lines.at(0).moneys.toString(), QStringLiteral("62.5000"));
    }

    // Editing shows the stored figures with every place they have (and at
    // least parameter 46's); a line saved with only its remark changed keeps
    // its figures.
    void editingKeepsTheFigures_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("shownAmount");
        QTest::addColumn<QString>("shownPrice");
        QTest::newRow("three places, parameter 2") << 2 << "1.255" << "12.5" << "1.255" << "12.50";
        // The setting is a minimum and not a rounding: with one decimal 2.25 stays 2.25, while 8
        // is filled up to 8.0.
        QTest::newRow("two places, parameter 1") << 1 << "2.25" << "8" << "2.25" << "8.0";
        QTest::newRow("four-place price (imported)") << 2 << "1" << "12.3456" << "1.00" << "12.3456";
        QTest::newRow("parameter 0") << 0 << "1.5" << "7" << "1.5" << "7";
    }
    void editingKeepsTheFigures()
    {
        QFETCH(int, decimals);
        QFETCH(QString, amount);
        QFETCH(QString, price);
        session->dm().DecimalCount = decimals;
        // A failed check returns from the function at once, so the guard is what brings the count
        // back to 2 for the tests that follow.
        const auto restore = qScopeGuard([this] { session->dm().DecimalCount = 2; });
        MessageRecorder recorder;
        DocumentLines lines;
        lines.appendLine(storedLine(a1, QStringLiteral("A1"), amount, price));
        const DocumentLine before = lines.at(0);
        auto d = open(lines, true);
        QTEST(d->EdtAmount->text(), "shownAmount");
        QTEST(d->EdtPrice->text(), "shownPrice");
        d->EdtNotes->setText(QStringLiteral("新说明"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        QVERIFY(recorder.texts().isEmpty());
        QCOMPARE(lines.count(), 1);
        const DocumentLine& after = lines.at(0);
        QCOMPARE(after.amount.toString(), before.amount.toString());
        QCOMPARE(after.salePrice.toString(), before.salePrice.toString());
        QCOMPARE(after.moneys.toString(), before.moneys.toString());
        QCOMPARE(after.goodsState, before.goodsState);
        QCOMPARE(after.notes, QStringLiteral("新说明"));
    }

    void saveButtons()
    {
        MessageRecorder recorder;
        DocumentLines lines;
        auto d = open(lines);
        type(*d, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("10"));
        d->EdtNotes->setText(QStringLiteral("一"));
        // Save-and-new writes the line, empties the four edits, the name and the stock figure, and
        // puts the focus back on the code, all in the same open dialog.
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveNew")));
        QCOMPARE(lines.count(), 1);
        QVERIFY(d->isVisible());
        for (const char* edit : {"EdtGoodsCode", "EdtAmount", "EdtPrice", "EdtNotes"})
            QCOMPARE(FormDriver::text(d.get(), QString::fromLatin1(edit)), QString());
        QCOMPARE(d->LblGoodsName->text(), QString());
        QCOMPARE(d->currentStockText(), QString());
        QCOMPARE(d->focusWidget(), static_cast<QWidget*>(d->EdtGoodsCode));

        type(*d, QStringLiteral("B2"), QStringLiteral("1"), QStringLiteral("20"));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        QCOMPARE(lines.count(), 2);
        QCOMPARE(lines.at(1).selfCode, QStringLiteral("B2"));
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));

        auto c = open(lines);
        type(*c, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"));
        // Closing without saving drops the typed line, so the count stays at 2.
        QVERIFY(FormDriver::click(c.get(), QStringLiteral("BtnClose")));
        QCOMPARE(lines.count(), 2);
        QVERIFY(!c->isVisible());
        QVERIFY(recorder.texts().isEmpty());

        // a new line after an edit is added, not written over the edited one
        lines.setCurrentRow(0);
        // open() takes the goods from the current line, hence the row set just before.
        // Save-and-new then writes 4 over the old quantity 2 and turns the dialog from editing to
        // adding, so the next save makes a third line and row 0 keeps its 4.
        auto e = open(lines, true);
        e->EdtAmount->setText(QStringLiteral("4"));
        QVERIFY(FormDriver::click(e.get(), QStringLiteral("BtnSaveNew")));
        QCOMPARE(lines.at(0).amount.toString(), QStringLiteral("4.0000"));
        QCOMPARE(e->windowTitle(), QStringLiteral("其他出库明细添加"));
        type(*e, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(FormDriver::click(e.get(), QStringLiteral("BtnSaveClose")));
        QCOMPARE(lines.count(), 3);
        QCOMPARE(lines.at(0).amount.toString(), QStringLiteral("4.0000"));
    }

    void dropDownWhileTyping()
    {
        MessageRecorder recorder;
        DocumentLines lines;
        auto d = open(lines);
        // Real key events, unlike setText, so the list drops down as it would for a user.
        QTest::keyClicks(d->EdtGoodsCode, QStringLiteral("50%"));
        QVERIFY(d->DBGridSearch->isVisible());
        GridModel* m = d->DBGridSearch->gridModel();
        QCOMPARE(m->recordCount(), 1);
        QCOMPARE(m->value(0, m->fieldIndex("SelfCode")).toString(), QStringLiteral("B2"));
        d->DBGridSearchPick();
        QVERIFY(!d->DBGridSearch->isVisible());
        QCOMPARE(d->EdtGoodsCode->text(), QStringLiteral("B2"));

        // typed through an input method: the text arrives, then a key is released
        d->EdtGoodsCode->setText(QStringLiteral("无此"));
        // The release alone inserts no character; it only prompts the search for the text already
        // in the field. Nothing matches, and picking from the empty list clears the code.
        QTest::keyRelease(d->EdtGoodsCode, Qt::Key_A);
        QCOMPARE(d->DBGridSearch->gridModel()->recordCount(), 0);
        d->DBGridSearchPick();
        QCOMPARE(d->EdtGoodsCode->text(), QString());

        // "..." takes the picker's goods number, nothing when cancelled
        d->setGoodsPicker([] { return QStringLiteral("A1"); });
        // The injected picker answers at once in place of a selection window. An empty answer
        // stands for cancelling and empties the code that was there.
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSelectGoods")));
        QCOMPARE(d->EdtGoodsCode->text(), QStringLiteral("A1"));
        d->setGoodsPicker([] { return QString(); });
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSelectGoods")));
        QCOMPARE(d->EdtGoodsCode->text(), QString());
    }

    void keyFilters_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("start"); // shown and selected, as when tabbed into
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("quantity keeps digits, sign and point") << "EdtAmount" << "" << "-1a.5x" << "-1.5";
        QTest::newRow("price: no point first") << "EdtPrice" << "" << ".5" << "5";
        QTest::newRow("price: one point") << "EdtPrice" << "" << "1.2.3" << "1.23";
        // With the decimal count at 2 the third decimal is refused as it is typed, so 12.345 ends
        // as 12.34 and is not rounded to 12.35.
        QTest::newRow("price: decimals of parameter 46") << "EdtPrice" << "" << "12.345" << "12.34";
        // The whole old price is selected and about to be replaced, so its four decimals must not
        // count against the limit; otherwise the first keys could be refused.
        QTest::newRow("price: typed over a four-place price") << "EdtPrice" << "12.3456" << "7.555" << "7.55";
        // The point in the selected 99.00 must not count as the one point allowed, or 5.5 would
        // come out as 55.
        QTest::newRow("price: typed over a shown price") << "EdtPrice" << "99.00" << "5.5" << "5.5";
    }
    void keyFilters()
    {
        QFETCH(QString, edit);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        DocumentLines lines;
        auto d = open(lines);
        FormDriver::control<QLineEdit>(d.get(), edit)->setText(start);
        FormDriver::control<QLineEdit>(d.get(), edit)->selectAll();
        QTest::keyClicks(FormDriver::control<QLineEdit>(d.get(), edit), keys);
        QCOMPARE(FormDriver::text(d.get(), edit), text);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the generated .moc has to be included after
// it; without that the meta-object code would be missing when linking.
VELMORA_TEST_MAIN(TestLineEntry)
#include "tst_line_entry.moc"
