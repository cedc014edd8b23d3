// The document entry base keeps its header boxes to their columns: the
// receipt's 联系人, 联系电话, 计划单号 and 备注 (StoreGoodsInOut) and the plan's
// (OrderInOut).  Typed or pasted one character past the width a box holds
// the width; a text put past it by code is refused by 保存 naming the box,
// nothing is written and the document stays in the edit layout.  The
// receipt's line dialog keeps its remark to the line's column.

#include "core/DocumentLines.h"
#include "purchasing/UntCaigouIn.h"
#include "purchasing/UntCaigouUpdate.h"
#include "purchasing/UntCaigouInDetail.h"
#include "purchasing/UntInOrderInfo.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/ColumnLimits.h"
#include "widgets/EditableGrid.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace SalesFixture;

namespace {
// Travels through the test data as int and is cast back in headerBoxes.
enum class Form { Receipt, Plan };

// Plain ASCII letters, so the length asked for is also the number of characters the column would
// have to hold.
QString filler(int length)
{
    return QString(length, QLatin1Char('x'));
}

// A complete line, 2 pieces at 150, so that a save is not refused for lack of goods. The parsed
// values are dereferenced directly, which is valid because the literals are well-formed numbers.
DocumentLine goodsLine()
{
    DocumentLine l;
    l.goodsCode = 1;
    l.selfCode = QStringLiteral("S1");
    l.goodsState = QStringLiteral("成品");
    l.amount = *Decimal4::parse(QStringLiteral("2"));
    l.salePrice = *Decimal4::parse(QStringLiteral("150"));
    return l;
}
} // namespace

// Checks the limits at two points: while typing, where the box stops at its width, and on saving,
// where text set by code can still be too long. The tests share one database without a clean-up
// between them, so a test that writes documents has to remove them itself.
class TestHeaderLengths : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QSqlDatabase db() { return session->dm().db(); }

    // A new document with everything a save needs.
    static std::unique_ptr<TFrmDocumentEntry> openForm(Form kind)
    {
        // The rest of the form must be valid, or the save could stop at a different refusal than
        // the one about length. The payment gatherer is replaced by one that returns no payment,
        // so the form need not ask for it.
        if (kind == Form::Receipt) {
            auto form = std::make_unique<TFrmCaigouIn>();
            form->setPaymentGatherer([](int) { return std::nullopt; });
            form->show();
            // Store and supplier are chosen by their ids and the person by code, so the order of
            // entries in the combos doesn't matter. 'K01' exists because initTestCase inserts it.
            form->CmbStore->setCurrentIndex(ComboIndexOfID(form->CmbStore, 1));
            form->CmbClient->setCurrentIndex(ComboIndexOfID(form->CmbClient, 2));
            ComboSelectCode(form->CmbSellMan, QStringLiteral("K01"));
            form->lines().appendLine(goodsLine());
            return form;
        }
        // The factory returns a raw pointer, and the unique_ptr takes ownership at once. The plan
        // form names its combos differently from the receipt, hence the separate branch.
        std::unique_ptr<TFrmInOrderInfo> form(CreatePurchasePlanEntry(0, -1));
        form->show();
        form->CMBStore->setCurrentIndex(ComboIndexOfID(form->CMBStore, 1));
        form->CMBClientID->setCurrentIndex(ComboIndexOfID(form->CMBClientID, 2));
        ComboSelectCode(form->CMBSellMan, QStringLiteral("K01"));
        form->lines().appendLine(goodsLine());
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values "
                                          "('K01', '王库管', 8)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        session->dm().DecimalCount = 2;
        session->dm().SysParams[32] = 1;
    }
    void init() { messages = std::make_unique<MessageRecorder>(); }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    void headerBoxes_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("refusal");
        // The rows hold the form as int, which test data can store without registering the enum as
        // a meta type.
        const int receipt = int(Form::Receipt), plan = int(Form::Plan);
        // Each row gives the control's object name, the width in characters and the exact refusal,
        // so a changed column width has to be followed in both the number and the text.
        QTest::newRow("采购入库 联系人") << receipt << "EdtUserName" << 50 << "联系人最多50个字符！";
        QTest::newRow("采购入库 联系电话") << receipt << "EdtUserTele" << 50 << "联系电话最多50个字符！";
        QTest::newRow("采购入库 计划单号") << receipt << "OldInOutNo" << 50 << "计划单号最多50个字符！";
        QTest::newRow("采购入库 备注") << receipt << "EdtNote" << 500 << "备注最多500个字符！";
        QTest::newRow("采购计划 联系人") << plan << "UserName" << 50 << "联系人最多50个字符！";
        QTest::newRow("采购计划 备注") << plan << "Note" << 500 << "备注最多500个字符！";
    }
    void headerBoxes()
    {
        QFETCH(int, form);
        QFETCH(QString, box);
        QFETCH(int, width);
        QFETCH(QString, refusal);
        std::unique_ptr<TFrmDocumentEntry> f = openForm(Form(form));
        QVERIFY(f->isEditing());
        QWidget* edit = FormDriver::findControl(f.get(), box);
        QCOMPARE(BoxWidth(edit), width);
        // One character short of the limit, then two typed: at width 50 the box holds 49, takes
        // "a" as the 50th and drops "b". This shows that the limit is neither one too low nor one
        // too high.
        QVERIFY(FormDriver::setText(f.get(), box, filler(width - 1)));
        QVERIFY(FormDriver::typeAtEnd(f.get(), box, QStringLiteral("ab")));
        QCOMPARE(FormDriver::text(f.get(), box), filler(width - 1) + QStringLiteral("a"));

        // Setting the text from code keeps the extra character, 51 for a width of 50, so the save
        // has to check the length itself.
        QVERIFY(FormDriver::setText(f.get(), box, filler(width + 1)));
        f->BtnSaveClick();
        QCOMPARE(messages->texts(), QStringList{refusal});
        // Both tables are counted whichever form is open, since a refused save must leave no
        // header in either.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from StoreGoodsInOut")).toInt(), 0);
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOut")).toInt(), 0);
        QVERIFY(f->isEditing());
        QCOMPARE(f->lines().count(), 1);
        // The refusal moves the focus to the offending box, and the too long text stays there
        // uncut for the user to shorten.
        QCOMPARE(f->focusWidget(), edit);
        QCOMPARE(FormDriver::text(f.get(), box), filler(width + 1));
    }

    // The check family's correction of an approved receipt: the typed line
    // remark takes the line column's 255; a header box past its width stops
    // 修改保存 naming it, and nothing is written.
    void correctionOfAReceipt()
    {
        const int key = value(db(), QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, "
                                                   "StoreID, ClientID, SellMan, YewuFlag, SonghuoDate, UserAddress, "
                                                   "InOutDate) values ('CG-1', 11, 6, 1, 2, 'K01', 1, "
                                                   "'2026-05-01 10:00', '东门', localtimestamp) returning InOutRecnum"))
                            .toInt();
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                          "Amount, SalePrice, Notes) values (?, 1, '成品', 2, 100, 'a')"),
                     {key}));
        TFrmCaigouUpdate form;
        // The form lives on the stack, so Qt must not delete it when it closes.
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.setDocumentKey(key);
        form.show();
        QCOMPARE(form.currentKey(), key);
        auto* grid = qobject_cast<EditableDataGrid*>(form.DBGrid1);
        // The cell editor takes 255 characters and refuses 256. The accepted remark is a pending
        // change in the grid, which the refused save below must not write.
        QVERIFY(FormDriver::typeInCell(grid, 0, QStringLiteral("Notes"), filler(255)));
        QVERIFY(!FormDriver::typeInCell(grid, 0, QStringLiteral("Notes"), filler(256)));

        QVERIFY(form.EdtUserAddress->isEnabled());
        // One character past the 200 of the address column.
        form.EdtUserAddress->setText(filler(201));
        form.UpdateSaveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("拉货地址最多200个字符！")});
        // Joins the line's remark and the header's address into one value, so a single comparison
        // shows that neither table was touched.
        QCOMPARE(value(db(), QStringLiteral("select Notes || UserAddress from StoreGoodsInOut a join "
                                            "StoreGoodsInOutDetail b using (InOutRecnum) where a.InOutRecnum = ?"),
                       {key})
                     .toString(),
                 QStringLiteral("a东门"));
        // headerBoxes expects an empty StoreGoodsInOut, and no init() clears the table between
        // tests.
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
    }

    // The receipt line's remark: StoreGoodsInOutDetail's 255.
    void lineRemark()
    {
        // Declared before the dialog, which adds its line to this list, so the list outlives the
        // dialog.
        DocumentLines lines;
        TFrmCaigouInDetail d(0, 1, QStringLiteral("成品"), lines);
        d.show();
        d.EdtGoodsCode->setText(QStringLiteral("S1"));
        // Called directly because no real focus change takes place; leaving the code box is the
        // step that follows entering a goods code.
        d.EdtGoodsCodeExit();
        d.EdtAmount->setText(QStringLiteral("1"));
        d.EdtPrice->setText(QStringLiteral("10"));
        QCOMPARE(BoxWidth(d.EdtNotes), 255);
        d.EdtNotes->setText(filler(254));
        QVERIFY(FormDriver::typeAtEnd(&d, QStringLiteral("EdtNotes"), QStringLiteral("ab")));
        QCOMPARE(d.EdtNotes->text(), filler(254) + QStringLiteral("a"));
        // 256 characters are refused and the list stays empty. The dialog remains usable, so the
        // same entry with 255 characters is then accepted and stored in full.
        d.EdtNotes->setText(filler(256));
        d.BtnSaveCloseClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("说明最多255个字符！")});
        QCOMPARE(lines.count(), 0);
        d.EdtNotes->setText(filler(255));
        d.BtnSaveCloseClick();
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.at(0).notes, filler(255));
    }
};

VELMORA_TEST_MAIN(TestHeaderLengths)
#include "tst_header_lengths.moc"
