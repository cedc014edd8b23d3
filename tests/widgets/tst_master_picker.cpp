/*
 * Checks that a picker joins a member's own condition, an extra condition from the caller and the
 * search text into one query, and that the chosen row ends up in the caller's combo box. The
 * picker lists the entries of one dictionary list, with bound values added in the order of their
 * marks. Each filter step is followed by a look at the rows held by the grid's model, and the
 * final selection is read back from the combo.
 */
#include "tests/support/FormDriver.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/MasterPicker.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {
// A picker of dictionary entries of one list: the list is a bound value of
// the member's own condition, the way later pickers add their filters.
class DictEntryPicker : public TFrmMasterPicker
{
public:
    // The specification comes from a static function because the base class needs it before this
    // object's members exist. The list number and the check box are set only afterwards, so no
    // query may use them before the constructor is done.
    explicit DictEntryPicker(int itemId) : TFrmMasterPicker(spec()), m_itemId(itemId)
    {
        OnlyLow = new QCheckBox(QStringLiteral("low"), this);
        filterArea()->addWidget(OnlyLow);
    }
    QCheckBox* OnlyLow;

protected:
    void addOwnConditions(QStringList& lines, QVariantList& values) const override
    {
        // Each piece starts with " and" because the select ends in "where 1 = 1". Values must be
        // added in the order of their question marks.
        lines << QStringLiteral(" and ItemID = ?");
        values << m_itemId;
        if (OnlyLow->isChecked())
            lines << QStringLiteral(" and ValueOrder < 2");
    }

private:
    static PickerSpec spec()
    {
        PickerSpec s;
        s.objectName = QStringLiteral("DictEntryPicker");
        s.caption = QStringLiteral("entries");
        s.columns = {{QStringLiteral("SBValues"), QStringLiteral("值"), 100, true}};
        s.select = QStringLiteral("select ValueOrder, SBValues from SBItemValue where 1 = 1");
        s.searchColumns = {QStringLiteral("SBValues")};
        s.orderBy = QStringLiteral(" order by ValueOrder");
        // The key of the picked row is matched with the IDs in the combo, so both have to use the
        // same numbers.
        s.keyField = QStringLiteral("ValueOrder");
        return s;
    }
    int m_itemId;
};
} // namespace

class TestMasterPickerBase : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // Reads the rows in the order the model holds them, so the order of the list is checked too.
    static QStringList values(const TFrmMasterPicker& p)
    {
        const GridModel* m = p.DBGrid1->gridModel();
        QStringList out;
        for (int r = 0; r < m->recordCount(); ++r)
            out << m->value(r, m->fieldIndex(QStringLiteral("SBValues"))).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QSqlQuery q(session->dm().db());
        QVERIFY(q.exec("insert into SBItem (ItemID, ItemName) values (900, 'test') on conflict do nothing"));
        // The "alpha" of list 901 would appear as a second "alpha" if the member's condition were
        // missing.
        QVERIFY(q.exec("insert into SBItemValue (ItemID, ValueOrder, SBValues) values "
                       "(900, 1, 'alpha'), (900, 2, 'beta'), (900, 3, 'alphabet'), (901, 1, 'alpha')"));
    }
    void cleanupTestCase() { session.reset(); }

    void memberConditionsSearchAndPick()
    {
        QWidget caller;
        auto* combo = new QComboBox(&caller);
        (new QVBoxLayout(&caller))->addWidget(combo);
        AddComboItem(combo, QStringLiteral("one"), 1);
        AddComboItem(combo, QStringLiteral("three"), 3);
        caller.show();

        DictEntryPicker p(900);
        p.setTarget(combo);
        p.setExtraCondition(QStringLiteral("and SBValues <> 'beta'"));
        p.show();
        QCOMPARE(values(p), (QStringList{"alpha", "alphabet"}));
        // The capitals must match in any case. "beta" also contains the text but stays out through
        // the extra condition.
        FormDriver::setText(&p, "EdtSearch", QStringLiteral("BET"));
        QCOMPARE(values(p), QStringList{"alphabet"});
        // the search text is bound after the member's own values
        p.OnlyLow->setChecked(true);
        // The list is reloaded by hand after the box changes, as nothing here connects the box to
        // it.
        p.RefreshList();
        // "alphabet" has order 3 and fails the limit of 2, and "alpha" does not contain the search
        // text, so no row is left.
        QCOMPARE(values(p), QStringList{});
        p.OnlyLow->setChecked(false);
        p.RefreshList();
        QVERIFY(FormDriver::click(&p, "BtnSelect"));
        // The search still leaves only "alphabet", so its key 3 selects "three" in the combo.
        QCOMPARE(ComboSelectedID(combo), 3);
        QCOMPARE(caller.focusWidget(), static_cast<QWidget*>(combo));
    }
};

VELMORA_TEST_MAIN(TestMasterPickerBase)
#include "tst_master_picker.moc"
