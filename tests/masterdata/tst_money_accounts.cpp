/*
 * Tests cash and bank accounts from the storage functions up to the forms: the check before
 * saving, the unique keys behind it, the edit dialog, the list with its tree, and the picker.
 * Accounts live in CanshuInit under a tree node of CanshuMulu and carry a kind, 2 for cash and 3
 * for bank. The node ids are looked up once at startup and shared by all tests, while the accounts
 * are deleted after each one. Tests therefore create the accounts they need and may reuse codes
 * such as C01.
 */
#include "core/DataModule.h"
#include "masterdata/CashAccounts.h"
#include "masterdata/UntCanshuInit.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <memory>

class TestMoneyAccounts : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Ids of the two root nodes and of one bank node below the bank root. They are filled in
    // initTestCase and stay valid for the whole run, because cleanup() deletes accounts but no
    // nodes.
    int cashNode = 0;
    int bankNode = 0;
    int subNode = 0;

    QSqlDatabase db() { return session->dm().db(); }
    void exec(const QString& sql) { QVERIFY2(session->exec(sql), qPrintable(sql)); }
    int count(const QString& sql) { return session->value(sql).toInt(); }
    // Saves a new account (id 0) and returns its id, or -1 when the save fails. Every account gets
    // an opening balance of 100.5, which the list test relies on when it expects the first
    // deletion to be refused.
    int add(int kind, int node, const QString& code, const QString& name, const QString& notes = {})
    {
        CashAccountRecord r{code, name, notes, QStringLiteral("100.5")};
        return CashAccounts::save(db(), kind, node, 0, r);
    }
    static void selectNode(TFrmCanshuInit* form, int id)
    {
        QTreeWidgetItem* item = FindCatalogItem(form->TreeView1, id);
        QVERIFY(item);
        form->TreeView1->setCurrentItem(item);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // A missing root gives an invalid value, which toInt() turns into 0, so the check after
        // both lookups catches it.
        cashNode = session->value(QStringLiteral("select TypeID from CanshuMulu where TypeFlag = 2 and ParentID = 0")).toInt();
        bankNode = session->value(QStringLiteral("select TypeID from CanshuMulu where TypeFlag = 3 and ParentID = 0")).toInt();
        QVERIFY(cashNode > 0 && bankNode > 0);
        // The path text lists the ancestor ids between commas. arg() replaces both %1 marks with
        // the same id, so a bank root with id 5 gives ParentID 5 and the path ',5,'.
        subNode = session->value(QStringLiteral("insert into CanshuMulu (TypeName, ParentID, TypeFlag, Paths) "
                                                "values ('工商银行', %1, 3, ',%1,') returning TypeID").arg(bankNode)).toInt();
        QVERIFY(subNode > 0);
    }
    void cleanupTestCase() { session.reset(); }
    // Runs after every test function and every data row, so each row of checks() can add C01 and
    // C02 again without hitting the unique keys.
    void cleanup() { exec(QStringLiteral("delete from CanshuInit")); }

    // Each row is checked against two existing cash accounts, C01 备用金 and C02 零钱. The rows show
    // that blanks count as empty, that codes clash regardless of case, and that clashes are looked
    // for only within the same kind.
    void checks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("own");  // modify the first account, else the second
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        QTest::newRow("blank code") << 2 << true << true << " " << "x" << int(CashAccounts::Check::CodeBlank);
        QTest::newRow("code of the kind") << 2 << true << true << "c01" << "新" << int(CashAccounts::Check::CodeTaken);
        QTest::newRow("code of the other kind") << 3 << true << true << "C01" << "新" << int(CashAccounts::Check::Ok);
        QTest::newRow("own code, modify") << 2 << true << false << "C01" << "备用金" << int(CashAccounts::Check::Ok);
        QTest::newRow("another's code, modify") << 2 << false << false << "C01" << "零钱" << int(CashAccounts::Check::CodeTaken);
        QTest::newRow("blank name") << 2 << true << true << "C09" << " " << int(CashAccounts::Check::NameBlank);
        QTest::newRow("name of the kind") << 2 << true << true << "C09" << "零钱" << int(CashAccounts::Check::NameTaken);
        QTest::newRow("another's name, modify") << 2 << true << false << "C01" << "零钱" << int(CashAccounts::Check::NameTaken);
    }
    void checks()
    {
        QFETCH(int, kind);
        QFETCH(bool, own);
        QFETCH(bool, adding);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, expected);
        const int first = add(akCash, cashNode, QStringLiteral("C01"), QStringLiteral("备用金"));
        const int second = add(akCash, cashNode, QStringLiteral("C02"), QStringLiteral("零钱"));
        QVERIFY(first > 0 && second > 0);
        // Id 0 stands for a new account. For a modification the account's own row must not count
        // as a clash: C01 is accepted with the id of the first account and refused as taken with
        // the id of the second.
        const int id = adding ? 0 : (own ? first : second);
        QCOMPARE(int(CashAccounts::check(db(), kind, id, {code, name, {}, {}})), expected);
    }

    // The unique keys settle what the check cannot see.
    void uniqueKeys()
    {
        QVERIFY(add(akCash, cashNode, QStringLiteral("C01"), QStringLiteral("备用金")) > 0);
        // add() goes straight to the save without calling check(), so the refusal comes from the
        // save itself. c01 clashes with C01 although the case differs.
        QCOMPARE(add(akCash, cashNode, QStringLiteral("c01"), QStringLiteral("别的")), -1);
        // The code C03 is free here, so the name alone is enough to refuse the row.
        QCOMPARE(add(akCash, cashNode, QStringLiteral("C03"), QStringLiteral("备用金")), -1);
        // The same code and name are accepted for the other kind.
        QVERIFY(add(akBank, bankNode, QStringLiteral("C01"), QStringLiteral("备用金")) > 0);
    }

    void editDialog()
    {
        // This account sits under the bank root while the dialog adds below the sub-node, so the
        // refusal of b01 also shows that codes are compared across the nodes of a kind.
        const int existing = add(akBank, bankNode, QStringLiteral("B01"), QStringLiteral("建行"));
        MessageRecorder messages;
        TFrmCanshuInitEdit dialog(akBank);
        dialog.setAccount(subNode, 0);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("银行添加"));
        FormDriver::setText(&dialog, QStringLiteral("EdtCode"), QStringLiteral("b01"));
        FormDriver::setText(&dialog, QStringLiteral("EdtName"), QStringLiteral("工行"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveNew")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("编号重复!")});
        // A refused save must keep what the operator typed, so only the code has to be corrected
        // and the name is still there for the second attempt.
        QCOMPARE(FormDriver::text(&dialog, QStringLiteral("EdtName")), QStringLiteral("工行"));
        messages.clear();
        FormDriver::setText(&dialog, QStringLiteral("EdtCode"), QStringLiteral("B02"));
        FormDriver::setText(&dialog, QStringLiteral("EdtMoney"), QStringLiteral("12.3456"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveNew")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存成功!")});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("银行添加"));
        // After a successful save the dialog stays open in adding mode with an empty code, ready
        // for the next account.
        QCOMPARE(FormDriver::text(&dialog, QStringLiteral("EdtCode")), QString());
        // The balance is matched as 12.3456, so all four decimals must survive the way from the
        // text field to the table.
        QCOMPARE(count(QStringLiteral("select count(*) from CanshuInit where KemuCode = 'B02' and TypeID = %1 "
                                      "and KemuFlag = 3 and InitMoney = 12.3456").arg(subNode)),
                 1);
        // the next save adds another account under the same node
        FormDriver::setText(&dialog, QStringLiteral("EdtCode"), QStringLiteral("B03"));
        FormDriver::setText(&dialog, QStringLiteral("EdtName"), QStringLiteral("农行"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveNew")));
        QCOMPARE(count(QStringLiteral("select count(*) from CanshuInit where TypeID = %1").arg(subNode)), 2);

        // modify: another account's code is refused; the balance takes only numbers
        messages.clear();
        // A nonzero id switches the same dialog from adding to modifying and loads that account's
        // values.
        dialog.setAccount(subNode, existing);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("银行修改"));
        QCOMPARE(FormDriver::text(&dialog, QStringLiteral("EdtName")), QStringLiteral("建行"));
        FormDriver::setText(&dialog, QStringLiteral("EdtCode"), QStringLiteral("B02"));
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("编号重复!")});
        FormDriver::setText(&dialog, QStringLiteral("EdtCode"), QStringLiteral("B01"));
        FormDriver::setText(&dialog, QStringLiteral("EdtName"), QString());
        messages.clear();
        QVERIFY(FormDriver::click(&dialog, QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("单位名称不能为空!")});
        dialog.EdtMoney->clear();
        // Key events are sent one by one because setText() would bypass an input filter. Of -1a2.5
        // only the letter is dropped, which leaves -12.5.
        QTest::keyClicks(dialog.EdtMoney, QStringLiteral("-1a2.5"));
        QCOMPARE(dialog.EdtMoney->text(), QStringLiteral("-12.5"));
    }

    void withoutModifyRight()
    {
        const int id = add(akCash, cashNode, QStringLiteral("C01"), QStringLiteral("备用金"));
        // The new operator is given no rights in this test, so the dialog has to open for viewing
        // only, with both save buttons disabled.
        QVERIFY(session->addOperator(QStringLiteral("VIEWER"), QStringLiteral("只读"), QStringLiteral("pw")));
        QVERIFY(session->loginAs(QStringLiteral("VIEWER")));
        TFrmCanshuInitEdit dialog(akCash);
        dialog.setAccount(cashNode, id);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("现金(无权限修改)"));
        QVERIFY(!dialog.BtnSaveClose->isEnabled());
        QVERIFY(!dialog.BtnSaveNew->isEnabled());
        // The login belongs to the shared session, so ADMIN is restored for the tests that follow.
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // New accounts are cash accounts only under a node captioned "现金".
    void listForm()
    {
        add(akBank, subNode, QStringLiteral("B01"), QStringLiteral("建行"));
        QList<QList<int>> calls;
        MessageRecorder messages;
        TFrmCanshuInit form;
        // Stands in for the edit dialog and only records the kind, node and account id it is
        // called with. The list it writes to is declared before the form, so it outlives the form
        // that holds the lambda.
        form.setEditor([&calls](int kind, int node, int id, DataGrid*) {
            calls.append({kind, node, id});
            return false;
        });
        form.show();
        QCOMPARE(form.TreeView1->contextMenuPolicy(), Qt::NoContextMenu);
        for (int node : {cashNode, bankNode, subNode}) {
            selectNode(&form, node);
            QVERIFY(FormDriver::click(&form, QStringLiteral("BtnAdd")));
        }
        // The kind follows from the selected node: the cash root gives 2, the bank root and the
        // node below it give 3. The id is 0 because all three calls add.
        QCOMPARE(calls, (QList<QList<int>>{{2, cashNode, 0}, {3, bankNode, 0}, {3, subNode, 0}}));
        // The loop ended on the sub-node, so the grid shows the one account created there.
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        const int id = form.currentKey().toInt();
        form.BtnModifyClick();
        QCOMPARE(calls.last(), (QList<int>{3, subNode, id}));

        // an account holding an opening balance or named by journal rows
        // stays; another goes after the question
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnDelete")));
        QCOMPARE(messages.last().text, QStringLiteral("该账户有期初余额，不能删除！"));
        // Clearing the 100.5 removes the first reason for a refusal, so the next attempt can reach
        // the check for journal rows.
        exec(QStringLiteral("update CanshuInit set InitMoney = 0 where KemuID = %1").arg(id));
        // The row names the account only in BankID2, so a search limited to another account column
        // would miss it.
        exec(QStringLiteral("insert into FinSyInfo (DanJucode, BankID2) values ('SZ1', %1)").arg(id));
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnDelete")));
        QCOMPARE(messages.last().text, QStringLiteral("该账户已有收支记录，不能删除！"));
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        exec(QStringLiteral("delete from FinSyInfo where DanJucode = 'SZ1'"));
        // The first attempt is answered with no and must keep the row. The second has no prepared
        // answer and goes through, so the recorder's default reply agrees to the question.
        messages.answerNext(IDNO);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnDelete")));
        QCOMPARE(form.DBGrid1->recordCount(), 1);
        QVERIFY(FormDriver::click(&form, QStringLiteral("BtnDelete")));
        QCOMPARE(form.DBGrid1->recordCount(), 0);

        // renaming in place
        QTreeWidgetItem* item = FindCatalogItem(form.TreeView1, subNode);
        // No save button is involved: changing the item's text must by itself write the new name
        // to the database.
        item->setText(0, QStringLiteral("招商银行"));
        QCOMPARE(session->value(QStringLiteral("select TypeName from CanshuMulu where TypeID = %1").arg(subNode)).toString(),
                 QStringLiteral("招商银行"));
    }

    void picker()
    {
        add(akCash, cashNode, QStringLiteral("C01"), QStringLiteral("备用金"), QStringLiteral("前台"));
        add(akBank, bankNode, QStringLiteral("B01"), QStringLiteral("建行"));
        add(akBank, bankNode, QStringLiteral("B02"), QStringLiteral("工行"), QStringLiteral("前台存款"));
        QLineEdit edit;
        // Kind 23 offers cash and bank accounts together, hence all three rows.
        TFrmCashBankXuan both(23, &edit);
        both.show();
        QCOMPARE(both.windowTitle(), QStringLiteral("现金银行选择"));
        QCOMPARE(both.DBGrid1->recordCount(), 3);
        both.CmbKind->setCurrentIndex(2);  // "银行": with the next search change
        QCOMPARE(both.DBGrid1->recordCount(), 3);
        both.EdtSearch->setText(QStringLiteral("前台"));
        // The search text occurs in the notes of C01 and of B02. Only the kind chosen above, which
        // takes effect with this search, removes the cash account and leaves one row instead of
        // two.
        QCOMPARE(both.DBGrid1->recordCount(), 1);
        QVERIFY(FormDriver::click(&both, QStringLiteral("BtnSelect")));
        const int b02 = session->value(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'B02'")).toInt();
        // The picker returns its choice through the line edit: the account id goes into the
        // dynamic property Tag, and code and name are shown joined by a dash.
        QCOMPARE(edit.property("Tag").toInt(), b02);
        QCOMPARE(edit.text(), QStringLiteral("B02-工行"));

        TFrmCashBankXuan cash(2, &edit);
        cash.show();
        QCOMPARE(cash.windowTitle(), QStringLiteral("现金选择"));
        QCOMPARE(cash.DBGrid1->recordCount(), 1);
        TFrmCashBankXuan bank(3, &edit);
        bank.show();
        QCOMPARE(bank.windowTitle(), QStringLiteral("银行选择"));
        bank.EdtSearch->setText(QStringLiteral("C0"));
        // C0 is the start of a cash account's code, and the bank picker must not offer that
        // account.
        QCOMPARE(bank.DBGrid1->recordCount(), 0);
        QVERIFY(FormDriver::click(&bank, QStringLiteral("BtnSelect")));
        QCOMPARE(edit.text(), QStringLiteral("B02-工行"));  // nothing picked: unchanged
    }
};

VELMORA_TEST_MAIN(TestMoneyAccounts)
#include "tst_money_accounts.moc"
