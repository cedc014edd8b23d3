/*
 * Checks that a part supplied by a line dialog's configuration takes its place among the input
 * rows and follows the dialog through its steps. The part used here adds a surcharge box and
 * records what the dialog passes to it; the dialog subclass adds a price rule. A goods code is
 * looked up and priced, the part fills, checks and writes its value, and the line lands in a list
 * that a second dialog can open again. The goods come from a test database filled once for all the
 * tests.
 */
#include "core/DocumentLines.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/LineEntry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

// A member's field: a surcharge typed beside the price, kept in the line's
// extra figures; a surcharge above the price is refused.
class Surcharge : public LineEntryPart
{
public:
    // Makes the box on the first call and hands out the same one afterwards, so repeated calls do
    // not add a second box. The dialog is its parent and deletes it; the pointer is good only
    // while the dialog lives. Every name asked for is noted for the test.
    QWidget* control(const QString& name, TFrmLineEntry& dialog) override
    {
        names << name;
        if (!edit) {
            edit = new QLineEdit(&dialog);
            edit->setObjectName(QStringLiteral("EdtSurcharge"));
        }
        return edit;
    }
    // Keeps the dialog's price box, which check() reads later; attach() therefore has to come
    // before any check.
    void attach(TFrmLineEntry& dialog) override { price = dialog.EdtPrice; }
    // Notes both prices as one text, such as "100.00/80.00", and puts 1 into the box as a visible
    // trace of the call.
    void goodsPriced(const QString& goodsPrice, const QString& sellingPrice) override
    {
        priced << goodsPrice + QLatin1Char('/') + sellingPrice;
        edit->setText(QStringLiteral("1"));
    }
    // A line without the extra figure gives an empty box, because a missing key yields an invalid
    // value whose text is empty.
    void lineShown(const DocumentLine& line) override { edit->setText(line.extra.value(QStringLiteral("Surcharge")).toString()); }
    // Runs before the check, so that a box left blank is stored as "0" and not as empty text.
    void completeFields() override
    {
        if (edit->text().trimmed().isEmpty())
            edit->setText(QStringLiteral("0"));
    }
    bool check() override { return edit->text().toDouble() <= price->text().toDouble(); }
    void writeInto(DocumentLine& line) const override { line.extra.insert(QStringLiteral("Surcharge"), edit->text()); }
    void clearForNextLine() override { edit->clear(); }

    QLineEdit* edit = nullptr;
    QLineEdit* price = nullptr;
    QStringList names;
    QStringList priced;
};

// A member with price rules of its own: goods 2 sells at 80.
class MemberLine : public TFrmLineEntry
{
public:
    MemberLine(const LineEntryConfig& config, int goodsCode, LineSink& lines)
        : TFrmLineEntry(config, goodsCode, 1, QStringLiteral("成品"), lines)
    {
    }
    // The cast holds only because surchargeConfig() makes a Surcharge; a configuration with
    // another part must not be used with this class.
    Surcharge& surcharge() const { return static_cast<Surcharge&>(*part()); }

protected:
    Decimal4 sellingPrice(const GoodsLookup::Goods& goods) const override
    {
        // The price is held in scaled units, hence 80 times the scale. Zero for other goods means
        // no price from the member, and the goods' own price stands: "A1" shows 100.00.
        return goods.goodsCode == 2 ? Decimal4::fromUnits(80 * Decimal4::Scale) : Decimal4{};
    }
};

LineEntryConfig surchargeConfig()
{
    LineEntryConfig c;
    c.caption = QStringLiteral("测试明细");
    c.pricePlaces = 2;
    // The order of the list is the order on screen. The part's row carries its label and the name
    // that is passed to control().
    c.rows = {{LineInputRow::State},
              {LineInputRow::Quantity},
              {LineInputRow::Part, QStringLiteral("加    价"), false, QStringLiteral("Surcharge")},
              {LineInputRow::Price},
              {LineInputRow::Notes}};
    // A factory rather than a finished part, so each dialog gets its own box and its own records.
    c.part = [] { return std::make_shared<Surcharge>(); };
    return c;
}

} // namespace

// The line dialog's part: the fields a member's config brings, among the
// config's rows and through the dialog's steps.
class TestLineEntryPart : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    void exec(const QString& sql)
    {
        QSqlQuery q(session->dm().db());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    static void find(TFrmLineEntry& d, const QString& code)
    {
        d.EdtGoodsCode->setText(code);
        // Setting the text does not move the focus, so the step that looks up the code is called
        // directly.
        d.EdtGoodsCodeExit();
    }
    // The labels of the input rows, top to bottom.
    static QStringList rowLabels(const TFrmLineEntry& d)
    {
        // Takes the first grid in the first group box. Rows with nothing in column 0, or with
        // something other than a label there, are passed over.
        const auto* grid = d.findChild<QGroupBox*>()->findChild<QGridLayout*>();
        QStringList labels;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (auto* item = grid->itemAtPosition(row, 0); item && qobject_cast<QLabel*>(item->widget()))
                labels << static_cast<QLabel*>(item->widget())->text();
        return labels;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')");
        // Both goods have the same stored price, so 80.00 can only come from the member's rule.
        exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit, SalePrice) values "
             "(1, 'A1', '铜马', '件', 100), (2, 'A2', '石狮', '件', 100)");
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }

    // The part's row stands where the config puts it; its control is made once.
    void partRowStandsAmongTheRows()
    {
        DocumentLines lines;
        MemberLine d(surchargeConfig(), 0, lines);
        // The goods code row comes first without being listed in the configuration; the others
        // follow in the configured order.
        QCOMPARE(rowLabels(d), (QStringList{QStringLiteral("商品编码"), QStringLiteral("商品状态"),
                                            QStringLiteral("商品数量"), QStringLiteral("加    价"),
                                            QStringLiteral("商品单价"), QStringLiteral("说明")}));
        QCOMPARE(d.findChildren<QLineEdit*>(QStringLiteral("EdtSurcharge")).size(), 1);
        QVERIFY(d.surcharge().names.size() >= 1);
        QVERIFY(d.surcharge().names.count(QStringLiteral("Surcharge")) == d.surcharge().names.size());
        // Already set after construction, before the dialog is shown.
        QCOMPARE(d.surcharge().price, d.EdtPrice);
    }

    // A found goods item hands the part its own price and the member's price.
    void foundGoodsArePricedForThePart_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");
        QTest::newRow("goods' own price") << "A1" << "100.00";
        QTest::newRow("member's price") << "A2" << "80.00";
    }
    void foundGoodsArePricedForThePart()
    {
        QFETCH(QString, code);
        QFETCH(QString, price);
        DocumentLines lines;
        MemberLine d(surchargeConfig(), 0, lines);
        d.show();
        find(d, code);
        QCOMPARE(d.EdtPrice->text(), price);
        // The list has exactly one entry, so one lookup must price the part once only.
        QCOMPARE(d.surcharge().priced, QStringList{QStringLiteral("100.00/") + price});
    }

    // The part completes, checks after the rows and writes into the line; a
    // refusal writes nothing; the next line clears it; an edit shows it.
    void partChecksWritesClearsAndShows()
    {
        MessageRecorder messages;
        DocumentLines lines;
        {
            MemberLine d(surchargeConfig(), 0, lines);
            d.show();
            find(d, QStringLiteral("A1"));
            d.EdtAmount->setText(QStringLiteral("2"));
            // 500 is above the price of 100, so the part refuses and the list stays empty.
            d.surcharge().edit->setText(QStringLiteral("500"));
            d.BtnSaveNewClick();
            QCOMPARE(lines.count(), 0);
            // Goods and quantity are not entered again: the refusal has left them in place. The
            // blank box becomes "0", passes the check, is written and is then emptied for the next
            // line.
            d.surcharge().edit->clear();
            d.BtnSaveNewClick();
            QCOMPARE(lines.count(), 1);
            QCOMPARE(lines.at(0).extra.value(QStringLiteral("Surcharge")).toString(), QStringLiteral("0"));
            QVERIFY(d.surcharge().edit->text().isEmpty());
        }
        // Works on a copy, so the changed figure counts only once the line is put back into the
        // list.
        DocumentLine line = lines.at(0);
        line.extra.insert(QStringLiteral("Surcharge"), QStringLiteral("7"));
        lines.replaceCurrentLine(line);
        MemberLine edit(surchargeConfig(), line.goodsCode, lines);
        edit.show();
        // The stored 7 must win over the 1 that goodsPriced() puts into the box.
        QCOMPARE(edit.surcharge().edit->text(), QStringLiteral("7"));
        QCOMPARE(edit.EdtPrice->text(), QStringLiteral("100.00"));
    }
};

VELMORA_TEST_MAIN(TestLineEntryPart)
#include "tst_line_entry_part.moc"
