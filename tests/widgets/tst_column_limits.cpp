// Text boxes bound to a database column: what is typed or pasted stops at the
// column's width, a text put in by code is kept whole and the check before a
// save refuses it naming the box by its label; the same for the cells of a
// view and for the editable grid's text cells.

#include "core/CellChanges.h"
#include "core/ColumnLengths.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/ColumnLimits.h"
#include "widgets/EditableGrid.h"
#include "widgets/NumberInput.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {
// sysSetInfo: SoftName varchar(100), DxPwr varchar(200), Notes of the
// dictionary: a memo bound to SoftName for a short width.
const QString Table = QStringLiteral("sysSetInfo");

// A dialog as the bases lay them out: a form row, a grid row with its label
// before the box, a box in a row with its label.
struct BoxForm
{
    QWidget form;
    QLineEdit* edit = new QLineEdit;
    QComboBox* combo = new QComboBox;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QLineEdit* free = new QLineEdit;

    BoxForm()
    {
        combo->setEditable(true);
        auto* rows = new QFormLayout;
        rows->addRow(QStringLiteral("软件名称"), edit);
        rows->addRow(QStringLiteral("序号"), free);
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(QStringLiteral("备    注：")), 0, 0);
        grid->addWidget(memo, 0, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("*短信密码")));
        row->addWidget(combo);
        auto* layout = new QVBoxLayout(&form);
        layout->addLayout(rows);
        layout->addLayout(grid);
        layout->addLayout(row);
        LimitToColumn(edit, Table, QStringLiteral("SoftName"));
        LimitToColumn(combo, Table, QStringLiteral("DxPwr"));
        LimitToColumn(memo, Table, QStringLiteral("softname"));
        LimitToColumn(free, Table, QStringLiteral("RecNum"));
    }

    QWidget* box(const QString& kind) const
    {
        return kind == QLatin1String("edit") ? static_cast<QWidget*>(edit)
               : kind == QLatin1String("combo") ? static_cast<QWidget*>(combo)
                                                : static_cast<QWidget*>(memo);
    }
};

QString textOf(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(box))
        return c->currentText();
    return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

void setByCode(QWidget* box, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(box))
        c->setEditText(text);
    else
        qobject_cast<QPlainTextEdit*>(box)->setPlainText(text);
}

// The end of the box, where typing goes on.
void toEnd(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        e->end(false);
    else if (auto* c = qobject_cast<QComboBox*>(box))
        c->lineEdit()->end(false);
    else
        qobject_cast<QPlainTextEdit*>(box)->moveCursor(QTextCursor::End);
}

void paste(QWidget* box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    if (auto* e = qobject_cast<QLineEdit*>(box))
        e->paste();
    else if (auto* c = qobject_cast<QComboBox*>(box))
        c->lineEdit()->paste();
    else
        qobject_cast<QPlainTextEdit*>(box)->paste();
}
} // namespace

class TestColumnLimits : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY(session->database().isValid());
    }

    void boxesTakeTheirColumnsWidth()
    {
        BoxForm f;
        QCOMPARE(BoxWidth(f.edit), 100);
        QCOMPARE(BoxWidth(f.combo), 200);
        QCOMPARE(BoxWidth(f.memo), 100);
        // a column without a declared length binds nothing
        QCOMPARE(BoxWidth(f.free), 0);
        QTest::keyClicks(f.free, QString(120, QLatin1Char('1')));
        QCOMPARE(f.free->text().size(), 120);
        QCOMPARE(BoxCaption(f.edit), QStringLiteral("软件名称"));
        QCOMPARE(BoxCaption(f.memo), QStringLiteral("备注"));
        QCOMPARE(BoxCaption(f.combo), QStringLiteral("短信密码"));
    }

    // One character past the width, typed or pasted after a text set by
    // code one short of it: the box holds the width, the characters before
    // the first one too many.
    void typingStopsAtTheWidth_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("pasted");
        for (const char* kind : {"edit", "combo", "memo"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 typed").arg(QLatin1String(kind)))) << QString::fromLatin1(kind) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 pasted").arg(QLatin1String(kind)))) << QString::fromLatin1(kind) << true;
        }
    }
    void typingStopsAtTheWidth()
    {
        QFETCH(QString, kind);
        QFETCH(bool, pasted);
        BoxForm f;
        QWidget* box = f.box(kind);
        const int width = BoxWidth(box);
        const QString start(width - 1, QChar(0x94dc));
        setByCode(box, start);
        toEnd(box);
        MessageRecorder messages;
        if (pasted)
            paste(box, QStringLiteral("ab"));
        else
            QTest::keyClicks(kind == QLatin1String("combo") ? static_cast<QWidget*>(f.combo->lineEdit()) : box,
                             QStringLiteral("ab"));
        QCOMPARE(textOf(box), start + QStringLiteral("a"));
        // what was left out is said, naming the box; nobody has to answer it
        QCOMPARE(messages.notes(), QStringList{CutToWidthText(BoxCaption(box), width)});
        QVERIFY(CheckBoxLengths(&f.form));
        QVERIFY(messages.texts().isEmpty());
        // shorter again is typed as ever
        QTest::keyClick(kind == QLatin1String("combo") ? static_cast<QWidget*>(f.combo->lineEdit()) : box,
                        Qt::Key_Backspace);
        QCOMPARE(textOf(box), start);
        QCOMPARE(messages.notes().size(), 1);
    }

    // A text put in by code past the width stays whole (nothing is cut
    // unseen); typing does not make it longer; the check refuses it naming
    // the box and gives it the focus.
    void textSetByCodeIsRefusedNamingItsBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("edit") << "edit" << "软件名称最多100个字符！";
        QTest::newRow("combo") << "combo" << "短信密码最多200个字符！";
        QTest::newRow("memo") << "memo" << "备注最多100个字符！";
    }
    void textSetByCodeIsRefusedNamingItsBox()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        BoxForm f;
        QWidget* box = f.box(kind);
        const QString imported(BoxWidth(box) + 1, QLatin1Char('x'));
        setByCode(box, imported);
        QCOMPARE(textOf(box), imported);
        toEnd(box);
        QTest::keyClicks(kind == QLatin1String("combo") ? static_cast<QWidget*>(f.combo->lineEdit()) : box,
                         QStringLiteral("y"));
        QCOMPARE(textOf(box), imported);
        MessageRecorder messages;
        QVERIFY(!CheckBoxLengths(&f.form));
        QCOMPARE(messages.texts(), QStringList{refusal});
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QCOMPARE(f.form.focusWidget(), box);
    }

    // A character beyond the basic plane is one character of the column.
    void charactersCountAsTheColumnCountsThem()
    {
        BoxForm f;
        const QString wide = QString::fromUcs4(U"\U00020000");
        f.edit->setText(QString(99, QLatin1Char('a')));
        f.edit->end(false);
        paste(f.edit, wide + wide);
        QCOMPARE(f.edit->text(), QString(99, QLatin1Char('a')) + wide);
        MessageRecorder messages;
        QVERIFY(CheckBoxLengths(&f.form));
    }

    // A box with keys of its own keeps them under the width.
    void aNumberBoxKeepsItsKeys()
    {
        QLineEdit figure;
        SetNumberInput(&figure, NumberInput::digits());
        LimitToLength(&figure, 3);
        QTest::keyClicks(&figure, QStringLiteral("1a2345"));
        QCOMPARE(figure.text(), QStringLiteral("123"));
        // keys given after the binding: bound again, the limit wraps them
        QLineEdit later;
        LimitToLength(&later, 3);
        SetNumberInput(&later, NumberInput::digits());
        LimitToLength(&later, 3);
        QTest::keyClicks(&later, QStringLiteral("1a2345"));
        QCOMPARE(later.text(), QStringLiteral("123"));
    }

    // The cells of a view column: the editor stops at the width, a longer
    // text put into a cell is refused naming the column.
    void viewCellsKeepTheirColumnsWidth()
    {
        QTableWidget grid(1, 2);
        grid.setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("检验意见")});
        LimitCellsToColumn(&grid, 1, Table, QStringLiteral("SoftName"));
        grid.setItem(0, 0, new QTableWidgetItem(QString(150, QLatin1Char('a'))));  // not bound
        grid.setItem(0, 1, new QTableWidgetItem(QString(100, QLatin1Char('b'))));
        MessageRecorder messages;
        QVERIFY(CheckBoxLengths(&grid));
        grid.editItem(grid.item(0, 1));
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(BoxWidth(editor), 100);
        editor->end(false);
        QTest::keyClicks(editor, QStringLiteral("c"));
        QCOMPARE(editor->text(), QString(100, QLatin1Char('b')));
        grid.item(0, 1)->setText(QString(101, QLatin1Char('b')));
        QVERIFY(!CheckBoxLengths(&grid));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("检验意见最多100个字符！")});
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, 1));
    }

    // The editable grid's text cells without a length of their own take
    // their column's in the table the grid writes.
    void editableGridCellsTakeTheSavedTablesWidth()
    {
        EditableDataGrid grid;
        EditableGridModel* m = grid.editableModel();
        m->setKeyFields({QStringLiteral("RecNum")});
        m->setEditableField(QStringLiteral("SoftName"));
        m->setEditableField(QStringLiteral("DxPwr"), CellRule::text(5));
        m->setSavedTable(Table);
        grid.setColumns({{QStringLiteral("RecNum"), QStringLiteral("序号"), 40},
                         {QStringLiteral("SoftName"), QStringLiteral("软件名称"), 80},
                         {QStringLiteral("DxPwr"), QStringLiteral("短信密码"), 80}});
        m->setRows({{QStringLiteral("RecNum")}, {QStringLiteral("SoftName")}, {QStringLiteral("DxPwr")}},
                   {{1, QString(), QString()}});
        QString refusal;
        QVERIFY(m->setTyped(m->index(0, 1), QString(100, QLatin1Char('a')), &refusal));
        QVERIFY(!m->setTyped(m->index(0, 1), QString(101, QLatin1Char('a')), &refusal));
        QCOMPARE(refusal, QStringLiteral("软件名称最多100个字符！"));
        // a length stated by the form stays
        QVERIFY(!m->setTyped(m->index(0, 2), QStringLiteral("123456"), &refusal));
        QCOMPARE(refusal, QStringLiteral("短信密码最多5个字符！"));
        QCOMPARE(m->changes().size(), 1);
    }
};

VELMORA_TEST_MAIN(TestColumnLimits)
#include "tst_column_limits.moc"
