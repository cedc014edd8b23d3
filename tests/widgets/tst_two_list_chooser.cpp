/*
 * Drives a two-list chooser through its widgets against a database session seeded with four
 * SBItemValue rows. EntryChooser keeps no selection of its own: it works on a QList<Entry> owned
 * by the test, so the candidate query, the chosen grid and the assertions all look at the same
 * data. Moving a row changes that list through addChosen or removeChosen, typing changes it
 * through chosenEdited, and the candidate statement leaves out whatever the list holds at that
 * moment. The session has to exist before a form is built, as the candidates come from its rows.
 */
#include "core/SqlBinding.h"
#include "tests/support/FormDriver.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/GridModel.h"
#include "widgets/TwoListChooser.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
struct Entry
{
    int order;
    QString value;
    QString note;
};

// Chooses dictionary entries of the list in the filter combo box (none
// chosen there: nothing listed) into a list of its caller's; the note is
// typed in the chosen list.
class EntryChooser : public TwoListChooser
{
public:
    // The list is kept by reference, so it must outlive the form; the tests declare it before they
    // create the chooser.
    explicit EntryChooser(QList<Entry>& chosen) : m_chosen(chosen)
    {
        useFilter(QStringLiteral("列表"));
        // The user data -1 marks "no list" and is what candidateStatement tests for. The first
        // item added becomes current, so a new form starts there; index 1 is 990 and index 2 is
        // 991.
        CmbFilter->addItem(QString(), -1);
        CmbFilter->addItem(QStringLiteral("990"), 990);
        CmbFilter->addItem(QStringLiteral("991"), 991);
        GridAvailable->setColumns({{QStringLiteral("SBValues"), QStringLiteral("值"), 100, true}});
        GridChosen->setColumns({{QStringLiteral("SBValues"), QStringLiteral("值"), 100, true},
                                {QStringLiteral("Note"), QStringLiteral("备注"), 80, true}});
        // The rule bounds the length of a note: the two characters of 急件 are accepted below, a
        // five-character text is not.
        GridChosen->editableModel()->setEditableField(QStringLiteral("Note"), CellRule::text(4));
    }

protected:
    SqlCondition candidateStatement() const override
    {
        const int list = CmbFilter->currentData().toInt();
        if (list < 0)
            return {};
        QList<int> taken;
        for (const Entry& e : m_chosen)
            taken << e.order;
        // "<> all" over an empty array is true, so with nothing chosen every entry of the list is
        // offered, where "not in ()" would be a syntax error. With order 2 taken, list 990 yields
        // orders 1 and 3. addChosen reads the two columns by position, so their order here
        // matters.
        return {QStringLiteral("select ValueOrder, SBValues from SBItemValue where ItemID = ? "
                               "and ValueOrder <> all(cast(? as integer[])) order by ValueOrder"),
                {list, IntArray(taken)}};
    }
    ChosenRows chosenRows() const override
    {
        // Rows go out in the order of m_chosen, so a grid row number is also an index into the
        // list; removeChosen and chosenEdited depend on that.
        ChosenRows rows;
        rows.fields = {GridField(QStringLiteral("ValueOrder"), QMetaType::Int), GridField(QStringLiteral("SBValues")),
                       GridField(QStringLiteral("Note"))};
        for (const Entry& e : m_chosen)
            rows.rows.push_back({e.order, e.value, e.note});
        return rows;
    }
    void addChosen(int row) override
    {
        const GridModel* m = GridAvailable->gridModel();
        m_chosen.append({m->value(row, 0).toInt(), m->value(row, 1).toString(), {}});
    }
    void removeChosen(int row) override { m_chosen.removeAt(row); }
    void chosenEdited(int row, const QString& field, const QVariant& value) override
    {
        if (field.compare(QStringLiteral("Note"), Qt::CaseInsensitive) == 0)
            m_chosen[row].note = value.toString();
    }
    QString chosenCountText(int count) const override { return QStringLiteral("已选 %1 项").arg(count); }

private:
    QList<Entry>& m_chosen;
};


} // namespace

class TestTwoListChooser : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Two lists are needed to show that switching the filter replaces the candidates.
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) values "
                              "(990, 1, '一', 1), (990, 2, '二', 1), (990, 3, '三', 1), (991, 1, '甲', 1)"));
    }
    void cleanupTestCase() { session.reset(); }

    // nothing listed until a filter is chosen; the caller's chosen rows are no candidates
    void filterAndChosenRowsDecideTheCandidates()
    {
        QList<Entry> chosen{{2, QStringLiteral("二"), QStringLiteral("旧")}};
        auto* form = new EntryChooser(chosen);
        form->show();
        QCOMPARE(form->GridAvailable->recordCount(), 0);
        QCOMPARE(FormDriver::columnTexts(form->GridChosen, "SBValues"), QStringList{"二"});
        QCOMPARE(form->LblChosen->text(), QStringLiteral("已选 1 项"));
        form->CmbFilter->setCurrentIndex(1);
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "SBValues"), (QStringList{"一", "三"}));
        // The chosen 二 stays in the caller's list while the filter moves on to 991.
        form->CmbFilter->setCurrentIndex(2);
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "SBValues"), QStringList{"甲"});
        form->close();
    }

    // double clicks move rows both ways; typed cells reach the caller's list
    void doubleClicksMoveAndTypingReachesTheCaller()
    {
        QList<Entry> chosen;
        // A QPointer turns null when the form is destroyed, which the last check of this test
        // waits for.
        QPointer<EntryChooser> form = new EntryChooser(chosen);
        form->CmbFilter->setCurrentIndex(1);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "SBValues"), (QStringList{"一", "二", "三"}));
        // Row 1 is 二, counting from 0; the reload then excludes its order, 2.
        FormDriver::doubleClickRow(form->GridAvailable, 1);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).value, QStringLiteral("二"));
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "SBValues"), (QStringList{"一", "三"}));
        QCOMPARE(form->LblChosen->text(), QStringLiteral("已选 1 项"));

        QVERIFY(FormDriver::typeInCell(form->GridChosen, 0, QStringLiteral("Note"), QStringLiteral("急件")));
        QCOMPARE(chosen.at(0).note, QStringLiteral("急件"));
        // the cell holds what its rule holds
        QVERIFY(!FormDriver::typeInCell(form->GridChosen, 0, QStringLiteral("Note"), QStringLiteral("五个字太长")));
        // The refused text must leave the earlier note in the caller's list, not a cut or empty
        // one.
        QCOMPARE(chosen.at(0).note, QStringLiteral("急件"));

        // The removed entry returns between its neighbours, not at the end, because the candidates
        // are sorted by ValueOrder.
        FormDriver::doubleClickRow(form->GridChosen, 0);
        QVERIFY(chosen.isEmpty());
        QCOMPARE(FormDriver::columnTexts(form->GridAvailable, "SBValues"), (QStringList{"一", "二", "三"}));
        QCOMPARE(form->LblChosen->text(), QStringLiteral("已选 0 项"));

        QVERIFY(FormDriver::click(form, QStringLiteral("BtnOk")));
        QTRY_VERIFY(!form);
    }
};

#include "tst_two_list_chooser.moc"
VELMORA_TEST_MAIN(TestTwoListChooser)
