// Every box of the production forms holds what its column holds, as the form
// bases make it: typed or pasted one character past the width the box holds
// the width; a text put past it by code is refused by the save, naming the
// box, and nothing is written.  One table per base: the register and
// master-data dialogs, the order-bound dialogs, the line dialogs, the result
// grid of the checks and the editable grids; the tracking log stands outside
// the bases and keeps the rule itself.

#include "core/DocumentLines.h"
#include "production/CheckItemForms.h"
#include "production/CheckRecordForms.h"
#include "widgets/CheckResultGrid.h"
#include "production/CompletionForm.h"
#include "production/MaterialMovementForms.h"
#include "production/ReceiptForms.h"
#include "production/StepForms.h"
#include "production/MaterialLine.h"
#include "production/UntMadeTaskDan.h"
#include "production/UntMadeUpdataEdit.h"
#include "production/UntRepChangeEdit.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "widgets/ColumnLimits.h"
#include "widgets/EditableGrid.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {
// The data tables carry these as int columns and the slots cast them back, so the enums need no
// meta-type declaration of their own.
enum class Dialog { Safety, Quality, SafetyItem, QualityItem, Step };
enum class StepForm { Privileged, Completion, Receipt };
enum class LineDialog { Material, Plan };

// Made of "x" only, so that the typed "a" and "b" stand out and a comparison shows which of them
// the box kept.
QString filler(int length)
{
    return QString(length, QLatin1Char('x'));
}
} // namespace

// All slots work on the one order made in initTestCase and none is cleaned up after, because a
// refused save leaves nothing behind. The checks for zero rows depend on this: a slot that really
// saved a check or a stock document would make later ones fail.
class TestBoxLengths : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    // ScRecNum of the order SC-1; 0 until initTestCase has inserted it.
    int order = 0;

    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    QString orderRow()
    {
        // Joins the order's editable texts and its flags into one value to compare before and
        // after a save. concat_ws leaves out nulls, so a null column can't turn the whole text
        // null: with no completion or cost note it reads 王先生|加急|6. An empty text written over a
        // null still shows, as one more separator.
        return session->text("select concat_ws('|', UserName, Notes, SuccEndNote, CBNote, InOutFlags) "
                             "from MadeInfoMaster where ScRecNum = ?",
                             {order});
    }
    static bool choose(QComboBox* combo, const QString& code)
    {
        // Goes by the code behind each item, not by the text shown. Without a match the selection
        // stays as it was and the result is false.
        for (int i = 0; i < combo->count(); ++i)
            if (ComboItemCode(combo, i) == code) {
                combo->setCurrentIndex(i);
                return true;
            }
        return false;
    }

    // The typing half of every row: a text set one short of the width, two
    // characters typed after it, the first of them kept.
    static void typeOnePast(QWidget* form, const QString& box, int width)
    {
        // For a width of 500 the box starts with 499 characters; "a" fills the last place and "b"
        // must be dropped. Starting one short shows that the limit is neither too low nor too
        // high.
        QVERIFY(FormDriver::setText(form, box, filler(width - 1)));
        QVERIFY(FormDriver::typeAtEnd(form, box, QStringLiteral("ab")));
        QCOMPARE(FormDriver::text(form, box), filler(width - 1) + QStringLiteral("a"));
    }

    // A register or master-data dialog with its required fields given, so
    // that only the length stands in the save's way.
    std::unique_ptr<MasterEditDialog> openDialog(Dialog kind)
    {
        switch (kind) {
        case Dialog::Safety:
        case Dialog::Quality: {
            std::unique_ptr<TFrmCheckRecordEdit> d;
            if (kind == Dialog::Safety)
                d = std::make_unique<TFrmMadeSafeEdit>();
            else
                d = std::make_unique<TFrmMadeMassEdit>();
            // Key 0 opens a new record, so a save that got through would add a row and change the
            // count that the slots compare.
            d->openRecord(0, false);
            d->show();
            // Only one of the two dialogs has this combo; in the other the pointer is null and the
            // items come through the order instead.
            if (d->CmbRanyouType) {
                d->CmbRanyouType->setCurrentIndex(0);
            } else {
                // the order's product brings its items
                d->setOrderPicker([] { return QStringLiteral("SC-1"); });
                // Runs the form's own picking code, with the picker above answering SC-1 in place
                // of a selection by hand. The picker has to be set first.
                d->PickOrderClick();
            }
            d->EdtDanLianxiName->setText(QStringLiteral("王工"));
            return d;
        }
        case Dialog::SafetyItem:
        case Dialog::QualityItem: {
            std::unique_ptr<TFrmMadeSafeClassEdit> d;
            if (kind == Dialog::SafetyItem)
                d = std::make_unique<TFrmMadeSafeClassEdit>();
            else
                d = std::make_unique<TFrmMadeMassClassEdit>();
            d->setItem(3, 0);
            d->show();
            // The 长度 typed here is what the row queries of dialogBoxes_data look for. The seeded
            // items have other names, so those queries count 0 unless the dialog saves.
            for (const auto& [box, text] : {std::pair{"EdtTypeName", "尺寸"}, std::pair{"EdtMinTypeName", "长度"},
                                            std::pair{"EdtSuccessName", "合格"}, std::pair{"EdtErrorName", "不合格"}})
                FormDriver::setText(d.get(), QLatin1String(box), QString::fromUtf8(text));
            return d;
        }
        case Dialog::Step: {
            auto d = std::make_unique<TFrmMadeTypeSetEdit>();
            d->setStep(3, 0);
            d->show();
            FormDriver::setText(d.get(), QStringLiteral("EdtCode"), QStringLiteral("G1"));
            FormDriver::setText(d.get(), QStringLiteral("EdtName"), QStringLiteral("打磨"));
            return d;
        }
        }
        // Reached only by a value outside the enum, since each case above returns.
        return {};
    }

    std::unique_ptr<TFrmOrderBoundDialog> openStepForm(StepForm kind)
    {
        std::unique_ptr<TFrmOrderBoundDialog> form;
        switch (kind) {
        case StepForm::Privileged: form = std::make_unique<TFrmMadeUpdataEdit>(); break;
        case StepForm::Completion: form = std::make_unique<TFrmMadeEndChengben>(); break;
        case StepForm::Receipt: form = std::make_unique<TFrmMadeChengpinIn>(); break;
        }
        // The form is given its order by key before it is shown, so it comes up with the order's
        // values and nobody has to pick one.
        form->setOpenedFromOtherForm(true);
        form->setOrderKey(order);
        form->show();
        // Completion and receipt have required fields that the order doesn't fill. Left empty,
        // they could stop the save with a message of their own, and the slots compare the complete
        // list of messages. The codes are those of the people inserted in initTestCase.
        if (auto* completion = dynamic_cast<TFrmMadeEndChengben*>(form.get())) {
            choose(completion->CMBSuccEndMan, QStringLiteral("P6"));
            choose(completion->CMBCBHSMan, QStringLiteral("P2"));
        }
        if (auto* receipt = dynamic_cast<TFrmMadeChengpinIn*>(form.get())) {
            choose(receipt->CMBSellMan2, QStringLiteral("P3"));
            // One piece, well within the 10 that the order makes.
            receipt->Number->setText(QStringLiteral("1"));
        }
        return form;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        QVERIFY(session->exec("insert into Department (DepartID, DepartCode, DepartName) overriding system value "
                              "values (1, 'D1', '生产部')"));
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass, DepartID) values "
                              "('P6', '张师傅', 64, 1), ('P3', '库管员', 8, 1), ('P2', '会计', 2, 1)"));
        // Item 33 may already have this value; the conflict clause then keeps the existing row
        // instead of failing the setup.
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) values "
                              "(33, 1, '日常巡检', 3) on conflict do nothing"));
        QVERIFY(session->exec("insert into MadeSafeClass (TypeName, MinTypeName, SuccessName, ErrorName) "
                              "values ('防护', '电气', '通过', '未通过')"));
        // One item for safety and one for quality, the latter in category 3 like the order's
        // product. resultRemarks counts on each check's grid having exactly one row.
        QVERIFY(session->exec("insert into MadeMassClass (MuluID, TypeName, MinTypeName, SuccessName, ErrorName) "
                              "values (3, '尺寸', '高度', '合格', '不合格')"));
        // printed and approved: every step form takes it
        order = session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, "
                               "InputMan, CheckMan, InOutDate, MadeGoodscode, MadeNumber, MadePrice, UserName, Notes) "
                               "values ('SC-1', 0, 6, 1, 'P6', 'ADMIN', 'P6', localtimestamp, 1, 10, 12.5, '王先生', "
                               "'加急') returning ScRecNum");
        QVERIFY(order > 0);
        // The single material line of the order, and so the single row that materialRemarkCell
        // finds in its grid.
        QVERIFY(session->exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice) "
                              "values (?, 2, '成品', 10, 10)",
                              {order}));
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // Department 1 is the one that initTestCase gives to all three people.
        session->dm().LoginDepartID = 1;
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase() { session.reset(); }

    // MasterEditDialog and TFrmRegisterEdit: the record's boxes, the base's
    // 备注 of a register included.
    void dialogBoxes_data()
    {
        // The same box name can stand for different columns: MemoNotes is 备注 with 500 characters
        // in the checks, 说明 with 255 in the item dialogs and 说明 with 500 in the step dialog. Width
        // and refusal are therefore given for each dialog and box together.
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("rows");  // what a save would add to
        const QString checks = QStringLiteral("select count(*) from Made_FuzhuInfo");
        QTest::newRow("安全巡检 备注") << int(Dialog::Safety) << "MemoNotes" << 500 << "备注最多500个字符！" << checks;
        QTest::newRow("安全巡检 巡检说明") << int(Dialog::Safety) << "EdtFuNotes" << 60 << "巡检说明最多60个字符！" << checks;
        QTest::newRow("质量检查 备注") << int(Dialog::Quality) << "MemoNotes" << 500 << "备注最多500个字符！" << checks;
        QTest::newRow("质量检查 检查结果") << int(Dialog::Quality) << "EdtChuliResult" << 500 << "检查结果最多500个字符！"
                                       << checks;
        QTest::newRow("质量检查 检查人员") << int(Dialog::Quality) << "EdtDanLianxiName" << 50
                                       << "检查人员最多50个字符！" << checks;
        QTest::newRow("安全项目 说明") << int(Dialog::SafetyItem) << "MemoNotes" << 255 << "说明最多255个字符！"
                                   << "select count(*) from MadeSafeClass where MinTypeName = '长度'";
        QTest::newRow("质量项目 说明") << int(Dialog::QualityItem) << "MemoNotes" << 255 << "说明最多255个字符！"
                                   << "select count(*) from MadeMassClass where MinTypeName = '长度'";
        QTest::newRow("工序 说明") << int(Dialog::Step) << "MemoNotes" << 500 << "说明最多500个字符！"
                               << "select count(*) from MadeTypeSet";
        QTest::newRow("工序 工序描述") << int(Dialog::Step) << "EdtNote" << 200 << "工序描述最多200个字符！"
                                   << "select count(*) from MadeTypeSet";
    }
    void dialogBoxes()
    {
        QFETCH(int, dialog);
        QFETCH(QString, box);
        QFETCH(int, width);
        QFETCH(QString, refusal);
        QFETCH(QString, rows);
        std::unique_ptr<MasterEditDialog> d = openDialog(Dialog(dialog));
        // Asks for the box's declared width first, so a wrong limit is told apart from a limit
        // that isn't kept while typing.
        QCOMPARE(BoxWidth(FormDriver::findControl(d.get(), box)), width);
        typeOnePast(d.get(), box, width);

        // Counted before the save instead of expecting 0, because a table may hold rows from the
        // setup.
        const int before = count(rows);
        // Text set by code has to get past the box uncut, or the save would have nothing to
        // refuse. QLineEdit's own maxLength would shorten it to the width.
        QVERIFY(FormDriver::setText(d.get(), box, filler(width + 1)));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        // The whole list is compared, so a second message, or one about a missing field, fails as
        // well.
        QCOMPARE(messages->texts(), QStringList{refusal});
        QCOMPARE(count(rows), before);
        QVERIFY(d->isVisible());
        // focusWidget() gives the window's own focus child even while the window isn't active, so
        // this doesn't depend on the desktop.
        QCOMPARE(d->focusWidget(), FormDriver::findControl(d.get(), box));
        // The refusal must leave the overlong text in place for the user to shorten, not cut it.
        QCOMPARE(FormDriver::text(d.get(), box), filler(width + 1));
    }

    // The result grid of the checks: the remark cell's editor stops at the
    // width; a longer remark stops the save naming the column.
    void resultRemarks_data()
    {
        // Both dialogs use the same grid class with the same limit of 200; only the column's title
        // in the message differs.
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("安全巡检 检验意见") << int(Dialog::Safety) << "检验意见最多200个字符！";
        QTest::newRow("质量检查 检查意见") << int(Dialog::Quality) << "检查意见最多200个字符！";
    }
    void resultRemarks()
    {
        QFETCH(int, dialog);
        QFETCH(QString, refusal);
        std::unique_ptr<MasterEditDialog> d = openDialog(Dialog(dialog));
        // Valid only for Safety and Quality, the two kinds that openDialog builds as a
        // TFrmCheckRecordEdit. A data row with another kind would make this cast undefined.
        CheckResultGrid* grid = static_cast<TFrmCheckRecordEdit*>(d.get())->Grid;
        QCOMPARE(grid->rowCount(), 1);
        QTableWidgetItem* remark = grid->item(0, grid->remarkColumn());
        // Set before the editor opens, so that the editor starts with these 199 characters.
        remark->setText(filler(199));
        grid->editItem(remark);
        // The view makes the cell's editor as a child of its viewport, and only while editing, so
        // it can't be looked up earlier.
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // An item editor may open with its text selected, and typing would then replace it all.
        // This drops the selection and puts the cursor at the end.
        editor->end(false);
        QTest::keyClicks(editor, QStringLiteral("ab"));
        QCOMPARE(editor->text(), filler(199) + QStringLiteral("a"));

        // Goes to the item directly instead of through the keyboard, so 201 characters get as far
        // as the save.
        remark->setText(filler(201));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages->texts(), QStringList{refusal});
        QCOMPARE(count("select count(*) from Made_FuzhuInfo"), 0);
        QVERIFY(d->isVisible());
    }

    // TFrmOrderBoundDialog: the order's columns a step edits and the boxes
    // of other tables its members bind.
    void stepFormBoxes_data()
    {
        // SuccEndNote is tested in two forms, since both edit that column of the order. The
        // receipt's Note belongs to the stock document it would write.
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("特权修改 用户姓名") << int(StepForm::Privileged) << "UserName" << 50 << "用户姓名最多50个字符！";
        QTest::newRow("特权修改 备注") << int(StepForm::Privileged) << "Notes" << 500 << "备注最多500个字符！";
        QTest::newRow("特权修改 完工说明") << int(StepForm::Privileged) << "SuccEndNote" << 500 << "完工说明最多500个字符！";
        QTest::newRow("完工 完工说明") << int(StepForm::Completion) << "SuccEndNote" << 500 << "完工说明最多500个字符！";
        QTest::newRow("完工 成本说明") << int(StepForm::Completion) << "CBNote" << 500 << "成本说明最多500个字符！";
        QTest::newRow("入库 入库备注") << int(StepForm::Receipt) << "Note" << 500 << "入库备注最多500个字符！";
    }
    void stepFormBoxes()
    {
        QFETCH(int, form);
        QFETCH(QString, box);
        QFETCH(int, width);
        QFETCH(QString, refusal);
        std::unique_ptr<TFrmOrderBoundDialog> f = openStepForm(StepForm(form));
        // Proves that the form accepted the order; without it the save could stop for another
        // reason.
        QCOMPARE(f->orderKey(), order);
        QCOMPARE(BoxWidth(FormDriver::findControl(f.get(), box)), width);
        typeOnePast(f.get(), box, width);

        // Read after the typing test, so the comparison below covers just the refused save.
        const QString stored = orderRow();
        QVERIFY(FormDriver::setText(f.get(), box, filler(width + 1)));
        QVERIFY(FormDriver::click(f.get(), QStringLiteral("BtnSave")));
        QCOMPARE(messages->texts(), QStringList{refusal});
        QCOMPARE(orderRow(), stored);
        // orderRow sees only the order itself; a stock document written by the receipt would show
        // up here.
        QCOMPARE(count("select count(*) from StoreGoodsInOut"), 0);
        QCOMPARE(f->focusWidget(), FormDriver::findControl(f.get(), box));
    }

    // TFrmLineEntry: the remark of a material line and of a plan line.
    void lineRemarks_data()
    {
        // One dialog class serves both kinds of line, told apart by MaterialLineOf, and both
        // remarks have the same width, so no width column is needed.
        QTest::addColumn<int>("dialog");
        QTest::newRow("生产辅料 说明") << int(LineDialog::Material);
        QTest::newRow("生产计划 说明") << int(LineDialog::Plan);
    }
    void lineRemarks()
    {
        QFETCH(int, dialog);
        // Declared ahead of the dialog that receives it, so it is destroyed after the dialog.
        DocumentLines lines;
        std::unique_ptr<TFrmLineEntry> d;
        if (LineDialog(dialog) == LineDialog::Material)
            d = std::make_unique<TFrmMaterialLine>(MaterialLineOf::Order, 0, 1, QStringLiteral("成品"), lines);
        else
            d = std::make_unique<TFrmMaterialLine>(MaterialLineOf::Plan, 0, 1, QStringLiteral("成品"), lines);
        d->show();
        d->EdtGoodsCode->setText(QStringLiteral("S2"));
        // Setting the text by code doesn't move the focus out of the box, so the handler for
        // leaving it is called by hand to look up the goods.
        d->EdtGoodsCodeExit();
        d->EdtAmount->setText(QStringLiteral("1"));
        d->EdtPrice->setText(QStringLiteral("10"));
        QCOMPARE(BoxWidth(d->EdtNotes), 255);
        typeOnePast(d.get(), QStringLiteral("EdtNotes"), 255);

        d->EdtNotes->setText(filler(256));
        QVERIFY(FormDriver::click(d.get(), QStringLiteral("BtnSaveClose")));
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("说明最多255个字符！")});
        // The dialog adds its line to this list and not to the database, so the list is where a
        // wrongly accepted line would appear.
        QCOMPARE(lines.count(), 0);
        QVERIFY(d->isVisible());
    }

    // The editable grid takes its text cells' widths from the table it
    // writes: the material line's 说明 holds 255, not 500.
    void materialRemarkCell()
    {
        TFrmMadeLingLiao issue;
        issue.setOpenedFromOtherForm(true);
        issue.setOrderKey(order);
        issue.show();
        QCOMPARE(issue.DBGrid1->recordCount(), 1);
        EditableGridModel* m = issue.DBGrid1->editableModel();
        // Searched by field name so that the test doesn't depend on the order of the columns.
        QModelIndex notes;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldNameOfColumn(c) == QStringLiteral("Notes"))
                notes = m->index(0, c);
        QCOMPARE(m->ruleOf(notes)->maxLength, 255);

        // typed in the cell's editor: the width
        issue.DBGrid1->setCurrentIndex(notes);
        issue.DBGrid1->edit(notes);
        auto* editor = qobject_cast<QLineEdit*>(issue.DBGrid1->indexWidget(notes));
        QVERIFY(editor);
        editor->setText(filler(254));
        editor->end(false);
        QTest::keyClicks(editor, QStringLiteral("ab"));
        QCOMPARE(editor->text(), filler(254) + QStringLiteral("a"));
        // Takes the text over into the model's changes. It is only held there; nothing goes to the
        // database until the form saves.
        QVERIFY(issue.DBGrid1->finishEditing());
        QCOMPARE(m->changes().size(), 1);
        QVERIFY(messages->texts().isEmpty());

        // set past it (a paste into the cell, a value set by code): refused
        // naming the column, the change held stays
        QString refusal;
        // Here the refusal comes back through the parameter and no message is shown. That is why
        // the list further down holds just one entry, the one from finishEditing.
        QVERIFY(!m->setTyped(notes, filler(256), &refusal));
        QCOMPARE(refusal, QStringLiteral("说明最多255个字符！"));
        QCOMPARE(m->changes().size(), 1);
        QCOMPARE(m->changes().at(0).value.toString(), filler(254) + QStringLiteral("a"));
        issue.DBGrid1->edit(notes);
        // Looked up again because the first editor ended with finishEditing and its pointer must
        // not be used any more.
        editor = qobject_cast<QLineEdit*>(issue.DBGrid1->indexWidget(notes));
        QVERIFY(editor);
        editor->setText(filler(256));
        QVERIFY(!issue.DBGrid1->finishEditing());
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("说明最多255个字符！")});
        QCOMPARE(m->changes().at(0).value.toString(), filler(254) + QStringLiteral("a"));
        // No step above saved the form, so even the accepted change of 255 characters isn't in the
        // table.
        QCOMPARE(count("select count(*) from MadeChangeStuff"), 0);
    }

    // Outside the bases: the tracking log keeps the rule with the helper.
    void trackingContent()
    {
        TFrmFixChangeEdit d(order, QStringLiteral("SC-1"), 1);
        d.show();
        // Starts a new entry. The type is filled in next so that the content is the only thing
        // left to refuse.
        d.addClick();
        d.CmbType->setEditText(QStringLiteral("电话回访"));
        QCOMPARE(BoxWidth(d.MemoContent), 1000);
        d.MemoContent->setPlainText(filler(999));
        // setPlainText leaves the cursor at the start; without this move "ab" would go in front of
        // the text and the comparison would fail.
        d.MemoContent->moveCursor(QTextCursor::End);
        QTest::keyClicks(d.MemoContent, QStringLiteral("ab"));
        QCOMPARE(d.MemoContent->toPlainText(), filler(999) + QStringLiteral("a"));

        // 1001 characters, one past the limit. QPlainTextEdit has no maximum length of its own, so
        // the save must make this check itself.
        d.MemoContent->setPlainText(filler(1001));
        d.saveClick();
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("具体内容最多1000个字符！")});
        // Counts tracking entries only, those with SFlag 1, so log entries of other kinds for this
        // order wouldn't disturb it.
        QCOMPARE(count("select count(*) from MadeInfo_Log where ScRecNum = ? and SFlag = 1", {order}), 0);
        // The entry stays open after the refusal, so the text can be shortened and saved again.
        QVERIFY(d.isEditing());
    }
};

VELMORA_TEST_MAIN(TestBoxLengths)
#include "tst_box_lengths.moc"
