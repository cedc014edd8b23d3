/*
 * Edits one miscellaneous money document, with fields that vary by the twin of its kind. The
 * constructor creates the boxes, and those a kind lacks stay null, so later code tests the pointer
 * or the twin's flag before using them. prepareFields fills the lists, loadRecord shows a row,
 * checkFields stops at the first wrong entry and writeFields turns the boxes into column values.
 * writeFields relies on checkFields having passed. The functions at the end open the fitting
 * dialog modally for a key.
 */
#include "accounts/UntOtherMoneyEdit.h"

#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "masterdata/Pickers.h"
#include "widgets/ColumnLimits.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSqlRecord>

namespace {
// "付 款 人": a person's label as the dialogs space it.
QString spaced(const QString& label)
{
    QStringList chars;
    for (const QChar ch : label)
        chars << QString(ch);
    return chars.join(QLatin1Char(' '));
}

// An amount is typed without a sign: digits and the point.
QLineEdit* amountBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(50);
    // The pattern limits the characters, not the form: an empty box or 1.2.3 gets through. That is
    // why checkFields still tests the document's amount with IsCurrency.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), box));
    return box;
}

// Describes to the base what it handles itself: date, person, department and notes. In these
// dialogs the base's person is SellMan, while ZDMan is a box of this class.
RegisterEditSpec otherMoneyEditSpec(const OtherMoneyTwin& twin)
{
    RegisterEditSpec s;
    s.objectName = QStringLiteral("Frm") + twin.formName.mid(4) + QStringLiteral("Edit");
    s.caption = twin.caption;
    s.numberCaption = twin.word + QStringLiteral("单号");
    s.dateCaption = twin.docWord + QStringLiteral("日期");
    // Set just for kinds where ZDMan is the 经办人; the others keep the caption the spec starts with.
    if (twin.operatorHandles)
        s.personCaption = spaced(twin.sellManCaption);
    s.personMissing = twin.sellManCaption + QStringLiteral("不能为空!");
    s.personChosen = true;
    // the operator is preselected as the 经办人, whichever column that is
    s.presetPerson = !twin.operatorHandles;
    // writeFields sets no InOutDate, SellMan or DepartID, so these names are the link between the
    // base's boxes and those columns.
    s.dateColumn = QStringLiteral("InOutDate");
    s.personColumn = QStringLiteral("SellMan");
    s.departColumn = QStringLiteral("DepartID");
    s.notesColumn = QStringLiteral("Note");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}
} // namespace

// The order of the addField calls is the order in which the fields are laid out; entryOrder sets
// the keyboard order separately, so a new field belongs in both.
TFrmOtherMoneyEdit::TFrmOtherMoneyEdit(const OtherMoneyTwin& twin, QWidget* parent)
    : TFrmRegisterEdit(OtherMoneyDocuments::traits(twin), otherMoneyEditSpec(twin), parent), m_twin(twin)
{
    const QString w = twin.word;
    const QString doc = twin.docWord;
    CmbSKtite = new DictComboBox(this);
    CmbSKtite->setObjectName(QStringLiteral("CmbSKtite"));
    CmbSKtite->setEditable(true);
    CmbSKtite->setInsertPolicy(QComboBox::NoInsert);
    // A null CmbDanjutype is how the other methods know that the kind has no document type.
    if (twin.documentType) {
        CmbDanjutype = new DictComboBox(this);
        CmbDanjutype->setObjectName(QStringLiteral("CmbDanjutype"));
    }
    EdtSkNote = new QLineEdit(this);
    EdtSkNote->setObjectName(QStringLiteral("EdtSkNote"));
    // Text can be typed here that matches no entry. The box then has a currentText but an empty
    // selectedCode, a difference that checkFields and writeFields both depend on.
    CmbZDMan = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbZDMan->setObjectName(QStringLiteral("CmbZDMan"));
    EdtSKMoneys = amountBox(this, "EdtSKMoneys");
    CmbSKtype = new DictComboBox(this);
    CmbSKtype->setObjectName(QStringLiteral("CmbSKtype"));
    EdtDanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EdtDanDate->setCalendarPopup(true);
    addField(twin.itemCaption, CmbSKtite);
    if (CmbDanjutype)
        addField(QStringLiteral("单据类型"), CmbDanjutype);
    addField(doc + QStringLiteral("内容"), EdtSkNote, 2);
    addField(spaced(twin.zdManCaption), withPicker(CmbZDMan, [](QComboBox* combo) { SelectPerson(combo); }));
    addField(doc + QStringLiteral("金额"), EdtSKMoneys);
    if (twin.offsets) {
        EdtDikouMoneys = amountBox(this, "EdtDikouMoneys");
        EdtSjbxMoneys = new QLineEdit(this);
        EdtSjbxMoneys->setObjectName(QStringLiteral("EdtSjbxMoneys"));
        EdtSjbxMoneys->setProperty("readOnlyField", true);
        EdtSjbxMoneys->setReadOnly(true);
        // A computed figure: it takes no focus, and entryOrder leaves it out.
        EdtSjbxMoneys->setFocusPolicy(Qt::NoFocus);
        addField(QStringLiteral("抵扣申请"), EdtDikouMoneys);
        addField(QStringLiteral("实报金额"), EdtSjbxMoneys);
        // Both amounts feed the same slot. textChanged also fires on setText, so loading a record
        // recomputes the figure as well.
        connect(EdtSKMoneys, &QLineEdit::textChanged, this, &TFrmOtherMoneyEdit::SKMoneysChange);
        connect(EdtDikouMoneys, &QLineEdit::textChanged, this, &TFrmOtherMoneyEdit::SKMoneysChange);
    }
    addField(w + QStringLiteral("方式"), CmbSKtype);
}

void TFrmOtherMoneyEdit::SKMoneysChange()
{
    // The slot is public, but the result box exists only for kinds with offsets. It works from the
    // raw texts, so it also runs on half-typed amounts.
    if (EdtSjbxMoneys)
        EdtSjbxMoneys->setText(OtherMoneyDocuments::actualReimbursedText(
            OtherMoneyDocuments::actualReimbursed(EdtSKMoneys->text(), EdtDikouMoneys->text())));
}

// Fills the lists first, then says which boxes must hold an entry of their list, then ties the
// free texts to their columns.
void TFrmOtherMoneyEdit::prepareFields()
{
    FillDictCombo(CmbSKtite, m_twin.kind().itemList);
    if (CmbDanjutype)
        FillDictCombo(CmbDanjutype, 10);
    FillDictCombo(CmbSKtype, 11);
    FillPersonCombo(CmbZDMan, -1);
    // the item may be typed; the kind and the method are entries of their lists
    requireList(CmbSKtite, DictionaryList(m_twin.kind().itemList, true));
    // Where ZDMan is the optional payer no entry is demanded here; checkFields handles a mistyped
    // one.
    if (m_twin.operatorHandles)
        requireList(CmbZDMan, PersonsList(m_twin.zdManCaption, true));
    if (CmbDanjutype)
        requireList(CmbDanjutype, DictionaryList(10));
    requireList(CmbSKtype, DictionaryList(11));
    // The free texts take their limits from the qtsk columns they are stored in; the amount boxes
    // have their own in amountBox.
    LimitToColumn(CmbSKtite, QStringLiteral("qtsk"), QStringLiteral("SKtite"));
    LimitToColumn(EdtSkNote, QStringLiteral("qtsk"), QStringLiteral("SkNote"));
    LimitToColumn(MemoNotes, QStringLiteral("qtsk"), QStringLiteral("Note"));
}

// Shows a row in the boxes of this class. It also serves a new document, with a key of 0 or less.
void TFrmOtherMoneyEdit::loadRecord(int key, const QSqlRecord& row)
{
    // The stored item may have been typed and be no entry of the list, so it is set as text. The
    // selection must be cleared first: clearing it afterwards would wipe the text again.
    CmbSKtite->setCurrentIndex(-1);
    CmbSKtite->setEditText(row.value(QStringLiteral("SKtite")).toString());
    if (CmbDanjutype)
        ComboShowDictValue(CmbDanjutype, row.value(QStringLiteral("Danjutype")));
    ComboShowDictValue(CmbSKtype, row.value(QStringLiteral("SKtype")));
    EdtSkNote->setText(row.value(QStringLiteral("SkNote")).toString());
    // Three cases: a stored code is shown; with none, a new document of a kind where ZDMan is the
    // 经办人 gets the operator; otherwise the box is empty. An existing document without a ZDMan
    // therefore opens empty and does not silently show the operator.
    const QString payer = row.value(QStringLiteral("ZDMan")).toString();
    if (!payer.isEmpty())
        ComboShowStoredCode(CmbZDMan, payer, payer);
    else if (key <= 0 && m_twin.operatorHandles)
        ComboSelectCode(CmbZDMan, DM_data->LoginUserID);
    else
        CmbZDMan->setCurrentIndex(-1);
    // NULL leaves the box empty, so that a missing amount can be told from a stored zero; a text
    // that does not parse shows as zero.
    const auto stored = [&row](const char* column) {
        const QVariant amount = row.value(QLatin1String(column));
        return amount.isNull() ? QString() : Decimal4::parse(amount.toString()).value_or(Decimal4()).toShortString();
    };
    EdtSKMoneys->setText(stored("SKMoneys"));
    if (m_twin.offsets) {
        // recomputed while the two are filled in, then shown as stored
        EdtDikouMoneys->setText(stored("DikouMoneys"));
        // Must stay the last of the three amounts, because filling either of the others overwrites
        // this box through SKMoneysChange.
        EdtSjbxMoneys->setText(OtherMoneyDocuments::actualReimbursedText(row.value(QStringLiteral("SjbxMoneys"))));
    }
}

// Each refusal names the box at fault and ends the checks, so the user gets one message at a time.
bool TFrmOtherMoneyEdit::checkFields()
{
    if (CmbSKtite->currentText().trimmed().isEmpty())
        return refuse(m_twin.itemMissing, CmbSKtite);
    if (CmbDepart->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("部门不能为空!"), CmbDepart);
    if (CmbDanjutype && ComboDictValue(CmbDanjutype).isNull())
        return refuse(QStringLiteral("单据类型不能为空!"), CmbDanjutype);
    // Tests the code and not the text: a typed name that is no entry is refused here.
    if (CmbPerson->selectedCode().isEmpty())
        return refuse(m_twin.sellManCaption + QStringLiteral("不能为空!"), CmbPerson);
    // Tests only the text, unlike the SellMan check above. A typed name that is no entry passes
    // and is stored as the operator by writeFields.
    if (m_twin.operatorHandles && CmbZDMan->currentText().trimmed().isEmpty())
        return refuse(m_twin.zdManCaption + QStringLiteral("不能为空!"), CmbZDMan);
    if (!IsCurrency(EdtSKMoneys->text().trimmed()))
        return refuse(m_twin.amountWrong, EdtSKMoneys);
    if (ComboDictValue(CmbSKtype).isNull())
        return refuse(m_twin.methodMissing, CmbSKtype);
    // a mistyped payer is not silently replaced by the operator (a typed
    // 经办人 that is no entry is, as the kinds that require one keep it)
    if (!m_twin.operatorHandles && !CmbZDMan->currentText().trimmed().isEmpty() && CmbZDMan->selectedCode().isEmpty())
        return refuse(QStringLiteral("请选择") + m_twin.zdManCaption + QStringLiteral("!"), CmbZDMan);
    return true;
}

// Collects the column values to be saved. Optional columns are added only for kinds that have
// them, so the other kinds do not write to them.
void TFrmOtherMoneyEdit::writeFields(QVariantMap& fields) const
{
    fields.insert(QStringLiteral("SKtite"), CmbSKtite->currentText().trimmed());
    if (CmbDanjutype)
        fields.insert(QStringLiteral("Danjutype"), ComboDictValue(CmbDanjutype));
    fields.insert(QStringLiteral("SKtype"), ComboDictValue(CmbSKtype));
    fields.insert(QStringLiteral("SkNote"), EdtSkNote->text().trimmed());
    fields.insert(QStringLiteral("SKMoneys"), OtherMoneyDocuments::amountValue(EdtSKMoneys->text()));
    if (m_twin.offsets) {
        fields.insert(QStringLiteral("DikouMoneys"), OtherMoneyDocuments::amountValue(EdtDikouMoneys->text()));
        // the figure itself: the box shows it at two places only
        fields.insert(QStringLiteral("SjbxMoneys"),
                      OtherMoneyDocuments::actualReimbursed(EdtSKMoneys->text(), EdtDikouMoneys->text()));
    }
    // An empty code becomes the operator. For an optional payer that can only mean an empty box,
    // since checkFields has refused a typed name without a code.
    const QString payer = CmbZDMan->selectedCode();
    fields.insert(QStringLiteral("ZDMan"), payer.isEmpty() ? DM_data->LoginUserID : payer);
    fields.insert(QStringLiteral("Note"), MemoNotes->toPlainText().trimmed());
}

// The keyboard order, which differs from the order of the checks: the department is checked second
// but entered near the end.
QList<QWidget*> TFrmOtherMoneyEdit::entryOrder() const
{
    QList<QWidget*> order{EdtDanDate, CmbSKtite};
    if (CmbDanjutype)
        order << CmbDanjutype;
    order << EdtSkNote << CmbPerson << CmbZDMan << EdtSKMoneys;
    if (EdtDikouMoneys)
        order << EdtDikouMoneys;
    order << CmbSKtype << CmbDepart << MemoNotes;
    return order;
}

namespace {
// Dialog must be constructible from a parent widget alone. The dialog lives on the stack and exec
// blocks until it closes, so the record has to be opened before. Whether it was saved is not
// passed on.
template <class Dialog>
void showEdit(int key)
{
    Dialog dialog(QApplication::activeWindow());
    dialog.openRecord(key, false);
    dialog.exec();
}
} // namespace

// Only the type is used, because each dialog class brings its own twin. A type outside the four
// cases opens nothing.
void ShowOtherMoneyEdit(const OtherMoneyTwin& twin, int key)
{
    switch (twin.type) {
    case qtOtherIncome: return showEdit<TFrmShouRuEdit>(key);
    case qtOtherExpense: return showEdit<TFrmFeiyongEdit>(key);
    case qtExpenseApplication: return showEdit<TFrmFyShenqingEdit>(key);
    case qtReimbursement: return showEdit<TFrmFyBaoxiaoEdit>(key);
    }
}

// This and the next three serve callers that know the kind in advance and have no twin at hand;
// they open the same dialogs as the switch above.
void ShowOtherIncomeEdit(int key)
{
    showEdit<TFrmShouRuEdit>(key);
}

void ShowOtherExpenseEdit(int key)
{
    showEdit<TFrmFeiyongEdit>(key);
}

void ShowExpenseApplicationEdit(int key)
{
    showEdit<TFrmFyShenqingEdit>(key);
}

void ShowReimbursementEdit(int key)
{
    showEdit<TFrmFyBaoxiaoEdit>(key);
}
