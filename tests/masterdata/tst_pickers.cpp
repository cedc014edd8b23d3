/*
 * Drives the department, store, partner and person pickers as a user would, and compares the codes
 * left in their grids with known rows in a test database. initTestCase fills the tables and sets
 * the scopes once; the tests then share that session, so a test that adds or alters rows puts them
 * back at its end. A typical case builds a picker, sets its conditions before showing it, types or
 * clicks through FormDriver and reads the grid back with listed(). The pick tests go a step
 * further and check that the chosen row reaches a combo on a calling widget.
 */
#include "masterdata/UntPickers.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// Departments 1-4, stores 1-3, partners 1-5 and persons P01-P06; the
// operator's scope covers departments 1-3, stores 1-2 and partners 1, 2, 4, 5.
class TestMasterPickers : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase. Rows, scopes and SysParams set through it stay
    // in force for later tests, so a test sets the parameters it depends on itself.
    std::unique_ptr<TestSession> session;

    // Runs one statement on the session's database and, if it fails, reports the SQL with the
    // driver's error. QVERIFY2 returns from this helper only, not from the test that called it.
    void exec(const QString& sql)
    {
        QSqlQuery q(session->dm().db());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    // The picker a case names: "depart", "store", "partner<kind>", "person".
    static std::unique_ptr<TFrmMasterPicker> makePicker(const QString& name, QWidget* parent)
    {
        if (name == QLatin1String("depart"))
            return std::make_unique<TFrmDepartIDListSearch>(parent);
        if (name == QLatin1String("store"))
            return std::make_unique<TFrmStoreIDListSearch>(parent);
        if (name == QLatin1String("person"))
            return std::make_unique<TFrmPensonListSearch>(parent);
        // "partner" has 7 letters, so mid(7) leaves the kind: "partner100" gives 100. Other names
        // land here too, and text that is no number gives kind 0.
        return std::make_unique<TFrmClientIDListSearch>(name.mid(7).toInt(), parent);
    }
    // Finds the column holding the readable code from the picker's key field, so that expectations
    // can be written as D01 or K02 whatever the picker. A key field not tested for here is taken
    // as the person list's.
    static QString codeField(const TFrmMasterPicker* p)
    {
        const QString key = p->spec().keyField;
        if (key == QLatin1String("DepartID"))
            return QStringLiteral("DepartCode");
        if (key == QLatin1String("StoreID"))
            return QStringLiteral("TypeCode");
        if (key == QLatin1String("ClientID"))
            return QStringLiteral("ClientCode");
        return QStringLiteral("C_code");
    }
    // Returns the codes in the grid's row order, so comparing the result also checks the sorting.
    // Trimming drops any padding around a stored code.
    static QStringList listed(const TFrmMasterPicker* p)
    {
        const GridModel* m = p->DBGrid1->gridModel();
        QStringList codes;
        for (int r = 0; r < m->recordCount(); ++r)
            codes << m->value(r, m->fieldIndex(codeField(p))).toString().trimmed();
        return codes;
    }
    // Makes the row with this code current, as a click would, without picking it. The position in
    // listed() serves as the grid row because listed() adds one entry per record.
    static void selectRow(TFrmMasterPicker* p, const QString& code)
    {
        const int row = listed(p).indexOf(code);
        QVERIFY2(row >= 0, qPrintable(code));
        p->DBGrid1->setCurrentRow(row);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // The letters abc stand in the name of D02 and, as ABC, in the head of D03, so one search
        // tests both columns and the disregard of case. D04 is there to be left out by the scope.
        exec("insert into Department (DepartID, DepartCode, DepartName, PersonFZR, Telephone, DepartFlag) values "
             "(1, 'D01', '总部', '张三', '010-1', 0), (2, 'D02', 'abc门店', '李四', '020', 0), "
             "(3, 'D03', '售后部', '王ABC', '030', 4), (4, 'D04', '外地', '赵', '040', 0)");
        exec("insert into YansecimaKf (StoreID, TypeCode, TypeName, TypeFlags, ZTFlags) values "
             "(1, 'K01', '一号库', 2, 0), (2, 'K02', 'abc库', 2, 1), (3, 'K03', '三号库', 2, 0)");
        // LeixingFlag tells the partner kinds apart: S01 to S03 have 0, M01 has 1 and C01 has 2.
        // S03 lies outside the scope set below, so it shows whether a list is scoped.
        exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag, Connector, TelePhone) values "
             "(1, 'S01', '甲供应', 0, 'abc先生', '111'), (2, 'S02', '乙供应', 0, '钱', '222ABC'), "
             "(3, 'S03', '丙供应', 0, '孙', '333'), (4, 'M01', 'abc门店', 1, null, null), "
             "(5, 'C01', '客户', 2, '周', 'x')");
        // UserClass is a sum of role bits: 2 is bit 1, 10 is bits 1 and 3, 17 is bits 0 and 4.
        // I_signed 0 marks P05 as having left, and P03 has no department.
        exec("insert into DepartPeson (C_code, C_name, DepartID, C_addtel, UserClass, I_signed) values "
             "('P01', '张', 1, '139', 2, 1), ('P02', '李', 2, '138', 10, 1), ('P03', '王', null, '137', 1, 1), "
             "('P04', '赵', 4, '136', 2, 1), ('P05', '钱', 1, '135', 2, 0), ('P06', '孙abc', 2, '134', 17, 1)");
        TDM_data& dm = session->dm();
        dm.DepartScope = QStringLiteral("DepartID IN (1,2,3)");
        dm.StoreScope = QStringLiteral("StoreID IN (1,2)");
        // The five partner scopes get the same text, so differences between the partner lists come
        // from the kind and not from the scope. Kind 7 is expected to use none of them.
        for (QString* s : {&dm.PartnerScope01, &dm.PartnerScopeSupplier, &dm.PartnerScopeStore,
                           &dm.PartnerScopeNonSupplier, &dm.PartnerScopeAll})
            *s = QStringLiteral("ClientID IN (1,2,4,5)");
    }
    // Ends the shared session after the last test; nothing may use its database or dm() from here
    // on.
    void cleanupTestCase() { session.reset(); }

    // Each row names a picker, an extra SQL condition, a search text and the codes expected in
    // grid order. The extra condition begins with "and" because it continues an existing where
    // clause.
    void lists_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");
        const QStringList none;
        QTest::newRow("departments in scope") << "depart" << "" << "" << QStringList{"D01", "D02", "D03"};
        QTest::newRow("department in name or head") << "depart" << "" << "abc" << QStringList{"D02", "D03"};
        // The blanks around 020 must be ignored, since the stored number has none.
        QTest::newRow("department by phone") << "depart" << "" << " 020 " << QStringList{"D02"};
        QTest::newRow("department extra condition") << "depart" << "and DepartFlag = 4" << "" << QStringList{"D03"};
        QTest::newRow("stores, disabled too") << "store" << "" << "" << QStringList{"K01", "K02"};
        QTest::newRow("store by name") << "store" << "" << "ABC" << QStringList{"K02"};
        QTest::newRow("suppliers") << "partner0" << "" << "" << QStringList{"S01", "S02"};
        QTest::newRow("supplier contact or phone") << "partner0" << "" << "abc" << QStringList{"S01", "S02"};
        QTest::newRow("supplier by name") << "partner0" << "" << "甲" << QStringList{"S01"};
        QTest::newRow("store partners") << "partner1" << "" << "" << QStringList{"M01"};
        // M01 is expected before S01 although its ClientID is 4, so the rows must not come in key
        // order.
        QTest::newRow("suppliers and stores") << "partner10" << "" << "" << QStringList{"M01", "S01", "S02"};
        QTest::newRow("non-suppliers") << "partner100" << "" << "" << QStringList{"C01", "M01"};
        QTest::newRow("every kind in scope") << "partner200" << "" << "" << QStringList{"C01", "M01", "S01", "S02"};
        // S03 appears here and not under kind 200: a kind without a scope of its own lists
        // partners outside the operator's scope as well.
        QTest::newRow("other kind: unscoped") << "partner7" << "" << "" << QStringList{"C01", "M01", "S01", "S02", "S03"};
        QTest::newRow("nothing matches") << "partner7" << "" << "zzz" << none;
    }
    void lists()
    {
        QFETCH(QString, picker);
        QFETCH(QString, extra);
        QFETCH(QString, search);
        QFETCH(QStringList, codes);
        auto p = makePicker(picker, nullptr);
        // The condition is set before show() so that the first list already obeys it.
        p->setExtraCondition(extra);
        p->show();
        FormDriver::setText(p.get(), "EdtSearch", search);
        QCOMPARE(listed(p.get()), codes);
        // clearing the search lists everything again
        if (!search.isEmpty()) {
            FormDriver::setText(p.get(), "EdtSearch", QString());
            // Only a lower bound is checked, as the full list differs from picker to picker and
            // the row holds just the codes found by the search.
            QVERIFY(listed(p.get()).size() >= codes.size());
        }
    }

    // Each text holds a character with a meaning in SQL or in a LIKE pattern, and each has one
    // partner that matches literally. Read as wildcards, 50% would also find L3 (50x) and a_b
    // would also find L5 (axb).
    void typedTextMatchesLiterally_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("apostrophe") << "O'Brien" << QStringList{"L1"};
        QTest::newRow("percent") << "50%" << QStringList{"L2"};
        QTest::newRow("underscore") << "a_b" << QStringList{"L4"};
        QTest::newRow("backslash") << "\\" << QStringList{"L6"};
    }
    void typedTextMatchesLiterally()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, codes);
        // The doubled apostrophe is SQL quoting and stores O'Brien; the doubled backslash is C++
        // quoting and sends a single one. L7 (ab) is the near miss for the backslash search.
        exec("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) values "
             "(101, 'L1', 'O''Brien', 2), (102, 'L2', '50%折扣', 2), (103, 'L3', '50x', 2), (104, 'L4', 'a_b', 2), "
             "(105, 'L5', 'axb', 2), (106, 'L6', 'a\\b', 2), (107, 'L7', 'ab', 2)");
        MessageRecorder rec;
        const QString logBefore = session->errorLog();
        // Kind 7 is used because the new ClientIDs, 101 to 107, are outside the partner scopes and
        // would not be listed by a scoped kind.
        TFrmClientIDListSearch p(7);
        p.show();
        FormDriver::setText(&p, "EdtSearch", search);
        QCOMPARE(listed(&p), codes);
        QVERIFY(rec.messages().isEmpty());
        // A failing list query is logged without a message, so an unchanged log shows that the
        // typed text did not break the statement.
        QCOMPARE(session->errorLog(), logBefore);
        // The slot runs once per data row and inserts the same seven partners each time, so they
        // are removed before the next run. Here the underscore is meant as a wildcard, matching L1
        // to L7.
        exec("delete from ClientInfo where ClientCode like 'L_'");
    }

    // roleKind and the entries of ticked are bit numbers in UserClass, and -1 stands for no role
    // kind or no preset department. The expected codes are in sorted order, because personList
    // sorts what it reads.
    void personList_data()
    {
        QTest::addColumn<int>("roleKind");
        QTest::addColumn<int>("param3");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<bool>("includeStopped");
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("param47");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("rolesShown");
        const QList<int> no;
        // P03 and the seeded ADMIN have no department and are listed whatever the
        // scope; P04 is out of scope; P05 left
        QTest::newRow("everyone in scope") << -1 << 0 << no << false << -1 << 0 << ""
                                           << QStringList{"ADMIN", "P01", "P02", "P03", "P06"} << true;
        QTest::newRow("role kind filters, boxes hidden") << 1 << 0 << no << false << -1 << 0 << ""
                                                         << QStringList{"P01", "P02"} << false;
        QTest::newRow("parameter 3 lists every role") << 1 << 1 << no << false << -1 << 0 << ""
                                                      << QStringList{"ADMIN", "P01", "P02", "P03", "P06"} << true;
        // Ticked roles must all be present: bits 1 and 3 make 2 + 8 = 10, which P02 has, while P01
        // with 2 alone drops out.
        QTest::newRow("two ticked roles") << -1 << 0 << QList<int>{1, 3} << false << -1 << 0 << ""
                                          << QStringList{"P02"} << true;
        QTest::newRow("other staff box") << -1 << 0 << QList<int>{4} << false << -1 << 0 << ""
                                         << QStringList{"P06"} << true;
        QTest::newRow("含停用") << -1 << 0 << no << true << -1 << 0 << ""
                               << QStringList{"ADMIN", "P01", "P02", "P03", "P05", "P06"} << true;
        QTest::newRow("search") << -1 << 0 << no << false << -1 << 0 << "ABC" << QStringList{"P06"} << true;
        QTest::newRow("search by phone") << -1 << 0 << no << false << -1 << 0 << "138" << QStringList{"P02"} << true;
        // With department 2 preset, P03 and ADMIN disappear too: persons without a department are
        // listed only while no department is chosen.
        QTest::newRow("parameter 47 presets") << -1 << 0 << no << false << 2 << 1 << ""
                                              << QStringList{"P02", "P06"} << true;
        QTest::newRow("no preset without 47") << -1 << 0 << no << false << 2 << 0 << ""
                                              << QStringList{"ADMIN", "P01", "P02", "P03", "P06"} << true;
    }
    void personList()
    {
        QFETCH(int, roleKind);
        QFETCH(int, param3);
        QFETCH(QList<int>, ticked);
        QFETCH(bool, includeStopped);
        QFETCH(int, preset);
        QFETCH(int, param47);
        QFETCH(QString, search);
        QFETCH(QStringList, codes);
        QFETCH(bool, rolesShown);
        // The parameters are set before the picker is built, and role kind and preset before it is
        // shown, so that whichever of these moments reads them finds the row's values.
        session->dm().SysParams[3] = param3;
        session->dm().SysParams[47] = param47;
        TFrmPensonListSearch p;
        p.setRoleKind(roleKind);
        p.setPresetDepartment(preset);
        p.show();
        // The role boxes are hidden when a fixed role kind is in force, and shown again when
        // parameter 3 lifts that restriction.
        QCOMPARE(!p.GrpRoles->isHidden(), rolesShown);
        QCOMPARE(ComboSelectedID(p.CmbDepart), param47 == 1 ? preset : -1);
        for (int bit : ticked)
            p.ChkRoles[size_t(bit)]->setChecked(true);
        p.ChkStop->setChecked(includeStopped);
        // Ticking boxes is followed by the query button, as the picker's status text asks; the
        // search text is entered afterwards and narrows that result.
        QVERIFY(FormDriver::click(&p, "BtnQuery"));
        FormDriver::setText(&p, "EdtSearch", search);
        QStringList got = listed(&p);
        got.sort();  // listed by department, then name in the collation's order
        QCOMPARE(got, codes);
    }

    void personRolesAsWords()
    {
        // An earlier personList row may have left parameter 3 at another value, so it is set again
        // here.
        session->dm().SysParams[3] = 0;
        TFrmPensonListSearch p;
        p.show();
        const GridModel* m = p.DBGrid1->gridModel();
        const int row = listed(&p).indexOf(QStringLiteral("P06"));
        // P06 has UserClass 17 = 1 + 16, so the words for bits 0 and 4 are expected, joined by a
        // blank in bit order. P02 below has 10 = 2 + 8, giving those for bits 1 and 3.
        QCOMPARE(m->value(row, m->fieldIndex(QStringLiteral("PensonSx"))).toString(), QStringLiteral("驾驶员 其他人员"));
        QCOMPARE(m->value(row, m->fieldIndex(QStringLiteral("DepartName"))).toString(), QStringLiteral("abc门店"));
        const int p02 = listed(&p).indexOf(QStringLiteral("P02"));
        QCOMPARE(m->value(p02, m->fieldIndex(QStringLiteral("PensonSx"))).toString(), QStringLiteral("业务员 库管员"));
        // persons without a department come first
        QVERIFY(listed(&p).mid(0, 2).contains(QStringLiteral("P03")));
    }

    // A wide picker keeps its filter boxes side by side at the left instead
    // of spreading them over its width.
    void personFiltersStayTogether()
    {
        TFrmPensonListSearch p;
        p.resize(1400, 500);
        p.show();
        // Positions are measured below, so the window must be exposed and its layout applied
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // Takes widgets from left to right and checks the space between each pair. A box 60 wide
        // by its size hint at x = 10 ends at 70; the next at x = 90 leaves 20, within a limit of
        // 24. Measuring to the size hint counts the blank part of a stretched box as gap.
        const auto gapsWithin = [&p](const QList<QWidget*>& row, int most) {
            for (int i = 1; i < row.size(); ++i) {
                // where the box's own content ends (a box may be stretched)
                const int left = row[i - 1]->mapTo(&p, QPoint(row[i - 1]->sizeHint().width(), 0)).x();
                const int right = row[i]->mapTo(&p, QPoint(0, 0)).x();
                if (right - left > most)
                    return false;
            }
            return true;
        };
        QList<QWidget*> roles;
        // This is the order on screen, not bit order: the box for bit 4, other staff, stands last.
        for (int bit : {0, 1, 2, 3, 5, 6, 7, 4})
            roles << p.ChkRoles[size_t(bit)];
        QVERIFY(gapsWithin(roles, 24));
        QVERIFY(gapsWithin({p.CmbDepart, p.BtnDepart, p.ChkStop, p.BtnQuery}, 24));
    }

    // The combo is filled separately from the picker, so a row can pair a picker with a combo that
    // lacks the picked entry. The enum values are cast because QTest needs the streamed type to
    // match the int column.
    void pickSelectsByKey_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<int>("fill");        // FillScopedCombo kind, -1 persons
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("selected"); // the item text, empty for none
        QTest::newRow("department") << "depart" << int(sckDepartments) << "D02" << "abc门店";
        QTest::newRow("store") << "store" << int(sckStores) << "K02" << "abc库";
        QTest::newRow("supplier in a partner combo") << "partner0" << int(sckPartners) << "S02" << "乙供应";
        // S01 is a supplier and the combo holds store partners, so the pick must leave nothing
        // selected rather than keep the former choice.
        QTest::newRow("supplier absent from a store combo") << "partner0" << int(sckStorePartners) << "S01" << "";
        QTest::newRow("person by code") << "person" << -1 << "P06" << "孙abc";
    }
    void pickSelectsByKey()
    {
        QFETCH(QString, picker);
        QFETCH(int, fill);
        QFETCH(QString, row);
        QFETCH(QString, selected);
        session->dm().SysParams[3] = 0;
        QWidget caller;
        auto* combo = new ScopedComboBox(&caller, ScopedComboBox::Typing::Text);
        auto* other = new QLineEdit(&caller);
        auto* layout = new QVBoxLayout(&caller);
        layout->addWidget(combo);
        layout->addWidget(other);
        if (fill < 0)
            FillPersonCombo(combo, -1);
        else
            FillScopedCombo(combo, fill);
        combo->setCurrentIndex(0);  // a former choice the pick replaces
        // Focus starts on the other field, so finding it on the combo at the end shows that the
        // pick moved it.
        other->setFocus();
        caller.show();

        auto p = makePicker(picker, &caller);
        p->setTarget(combo);
        const int itemsBefore = combo->count();
        // show() returns at once, unlike exec(), so the test can go on to operate the picker and
        // read its result.
        p->show();
        selectRow(p.get(), row);
        QVERIFY(FormDriver::click(p.get(), "BtnSelect"));
        QCOMPARE(p->result(), int(QDialog::Accepted));
        // The pick must select among the existing items and not append one for a key the combo
        // lacks.
        QCOMPARE(combo->count(), itemsBefore);
        if (selected.isEmpty()) {
            QCOMPARE(combo->currentIndex(), -1);
        } else {
            QCOMPARE(combo->currentText(), selected);
        }
        QCOMPARE(caller.focusWidget(), combo);
    }

    // A person combo lacking a stored code reads its list again: one added
    // at another workstation is then found.  A code still lacking after
    // that read (outside the list's role) is not sought again until the
    // list is read again, so that showing document after document with such
    // a seller costs one read, not one each.
    void lackingCodeReadOnce()
    {
        ScopedComboBox combo;
        // The argument is a bit number: 0 asks for UserClass values containing 1, such as P03. P01
        // has 2 and is not in this list.
        FillPersonCombo(&combo, 0);  // role bit 1
        ComboSelectCode(&combo, QStringLiteral("P03"));
        QCOMPARE(combo.currentText(), QStringLiteral("王"));
        ComboSelectCode(&combo, QStringLiteral("P01"));  // role bit 2 only
        QCOMPARE(combo.currentIndex(), -1);
        exec("insert into DepartPeson (C_code, C_name, DepartID, UserClass, I_signed) values "
             "('P07', '新人', 1, 1, 1)");
        // 3 = 2 + 1 keeps P01's old role and adds the one this combo lists, so P01 will be found
        // once the list is read again.
        exec("update DepartPeson set UserClass = 3 where C_code = 'P01'");
        // the lacking code: no read, not found
        ComboSelectCode(&combo, QStringLiteral("P01"));
        QCOMPARE(combo.currentIndex(), -1);
        // another one: the list read again, both there
        ComboSelectCode(&combo, QStringLiteral("P07"));
        QCOMPARE(combo.currentText(), QStringLiteral("新人"));
        ComboSelectCode(&combo, QStringLiteral("P01"));
        QCOMPARE(combo.currentText(), QStringLiteral("张"));
        exec("delete from DepartPeson where C_code = 'P07'");
        // Puts P01 back to its first value, as the tests share these rows.
        exec("update DepartPeson set UserClass = 2 where C_code = 'P01'");
    }

    // One combo serves the three blocks in turn, so each starts from the store picked before: 2
    // after the first, 1 after the second and still 1 after the third.
    void pickKeysAndEmptyList()
    {
        QWidget caller;
        auto* combo = new ScopedComboBox(&caller);
        FillScopedCombo(combo, sckStores);
        caller.show();

        // Enter in the search edit moves to the grid; Enter in the grid picks
        {
            TFrmStoreIDListSearch p(&caller);
            p.setTarget(combo);
            p.show();
            QVERIFY(FormDriver::pressEnter(&p, "EdtSearch"));
            // The cast gives both sides the same pointer type, which QCOMPARE requires.
            QCOMPARE(p.focusWidget(), static_cast<QWidget*>(p.DBGrid1));
            QVERIFY(p.isVisible());
            selectRow(&p, QStringLiteral("K02"));
            QTest::keyClick(p.DBGrid1, Qt::Key_Return);
            QCOMPARE(p.result(), int(QDialog::Accepted));
            QCOMPARE(ComboSelectedID(combo), 2);
        }
        // a double click picks too; a disabled combo is not focused
        {
            // Disabling a widget also takes its focus away, so the check after the pick would
            // notice if the picker gave it back.
            combo->setEnabled(false);
            TFrmStoreIDListSearch p(&caller);
            p.setTarget(combo);
            p.show();
            selectRow(&p, QStringLiteral("K01"));
            // visualRect is in viewport coordinates, so the mouse events go to the viewport. Row 0
            // is K01, the first store in the list.
            const QRect rect = p.DBGrid1->visualRect(p.DBGrid1->model()->index(0, 0));
            QTest::mouseClick(p.DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(p.DBGrid1->viewport(), Qt::LeftButton, {}, rect.center());
            QCOMPARE(p.result(), int(QDialog::Accepted));
            QCOMPARE(ComboSelectedID(combo), 1);
            QVERIFY(caller.focusWidget() != combo);
            combo->setEnabled(true);
        }
        // a pick on an empty list does nothing
        {
            TFrmStoreIDListSearch p(&caller);
            p.setTarget(combo);
            p.show();
            FormDriver::setText(&p, "EdtSearch", QStringLiteral("zzz"));
            QCOMPARE(p.DBGrid1->recordCount(), 0);
            // With no current record the button must neither close the picker nor touch the
            // target, so the combo still holds store 1 afterwards.
            QVERIFY(FormDriver::click(&p, "BtnSelect"));
            QVERIFY(p.isVisible());
            QCOMPARE(ComboSelectedID(combo), 1);
            QVERIFY(FormDriver::click(&p, "BtnExit"));
            QCOMPARE(p.result(), int(QDialog::Rejected));
        }
    }

    void failingListIsEmptyAndLogged()
    {
        // The recorder is in place before the picker is shown, as the list is first read then and
        // a message could appear at that point.
        MessageRecorder rec;
        TFrmDepartIDListSearch p;
        // The unknown column makes the list query itself fail, and its name is then sought in the
        // log. Case is ignored there, since a database may report the name in other letters.
        p.setExtraCondition(QStringLiteral("and NoSuchColumn = 1"));
        p.show();
        QCOMPARE(p.DBGrid1->recordCount(), 0);
        QVERIFY(rec.messages().isEmpty());
        QVERIFY(session->errorLog().contains(QStringLiteral("NoSuchColumn"), Qt::CaseInsensitive));
        // a pick then does nothing
        QVERIFY(FormDriver::click(&p, "BtnSelect"));
        QVERIFY(p.isVisible());
    }

    // No picker is shown here, so titles, status texts and the department combo must be ready once
    // the constructors have run.
    void captionsAndTexts()
    {
        TFrmDepartIDListSearch d;
        TFrmStoreIDListSearch s;
        TFrmClientIDListSearch c(0);
        TFrmPensonListSearch p;
        QCOMPARE(d.windowTitle(), QStringLiteral("部门选择"));
        QCOMPARE(s.windowTitle(), QStringLiteral("库房选择"));
        QCOMPARE(c.windowTitle(), QStringLiteral("往来单位选择"));
        QCOMPARE(p.windowTitle(), QStringLiteral("人员选择"));
        QCOMPARE(d.LblStatus->text(), QStringLiteral("    说明：双击列表即可选择返回"));
        QCOMPARE(p.LblStatus->text(), QStringLiteral("说明：除搜索条件外，选择其他条件后点查询，双击列表即可选择返回。"));
        // D04 is outside the scope, and the count of 3 also rules out an extra blank entry.
        QCOMPARE(p.CmbDepart->count(), 3);  // the departments within the scope
    }
};

// Because the class with Q_OBJECT is defined in a .cpp, the moc output has to be included after
// it.
VELMORA_TEST_MAIN(TestMasterPickers)
#include "tst_pickers.moc"
