#include "accounts/UntOtherMoneyEdit.h"

#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "masterdata/UntPickers.h"
#include "widgets/ColumnLimits.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSqlRecord>

namespace {
RegisterEditSpec otherMoneyEditSpec(const OtherMoneyTwin& twin)
{
    RegisterEditSpec s;
    s.objectName = QStringLiteral("Frm") + twin.formName.mid(4) + QStringLiteral("Edit");
    s.caption = twin.caption;
    s.numberCaption = twin.word + QStringLiteral("单号");
    s.dateCaption = twin.word + QStringLiteral("日期");
    s.personMissing = QStringLiteral("经办人不能为空!");
    s.personChosen = true;
    s.dateColumn = QStringLiteral("InOutDate");
    s.personColumn = QStringLiteral("SellMan");
    s.departColumn = QStringLiteral("DepartID");
    s.notesColumn = QStringLiteral("Note");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}
} // namespace

TFrmOtherMoneyEdit::TFrmOtherMoneyEdit(const OtherMoneyTwin& twin, QWidget* parent)
    : TFrmRegisterEdit(OtherMoneyDocuments::traits(twin), otherMoneyEditSpec(twin), parent), m_twin(twin)
{
    const QString w = twin.word;
    CmbSKtite = new DictComboBox(this);
    CmbSKtite->setObjectName(QStringLiteral("CmbSKtite"));
    CmbSKtite->setEditable(true);
    CmbSKtite->setInsertPolicy(QComboBox::NoInsert);
    CmbDanjutype = new DictComboBox(this);
    CmbDanjutype->setObjectName(QStringLiteral("CmbDanjutype"));
    EdtSkNote = new QLineEdit(this);
    EdtSkNote->setObjectName(QStringLiteral("EdtSkNote"));
    CmbZDMan = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbZDMan->setObjectName(QStringLiteral("CmbZDMan"));
    EdtSKMoneys = new QLineEdit(this);
    EdtSKMoneys->setObjectName(QStringLiteral("EdtSKMoneys"));
    EdtSKMoneys->setMaxLength(50);
    // an amount is typed without a sign: digits and the point
    EdtSKMoneys->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), EdtSKMoneys));
    CmbSKtype = new DictComboBox(this);
    CmbSKtype->setObjectName(QStringLiteral("CmbSKtype"));
    EdtDanDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EdtDanDate->setCalendarPopup(true);
    addField(twin.itemCaption, CmbSKtite);
    addField(QStringLiteral("单据类型"), CmbDanjutype);
    addField(w + QStringLiteral("内容"), EdtSkNote, 2);
    addField(w.left(1) + QStringLiteral(" ") + w.mid(1) + QStringLiteral(" 人"),
             withPicker(CmbZDMan, [](QComboBox* combo) { SelectPerson(combo); }));
    addField(w + QStringLiteral("金额"), EdtSKMoneys);
    addField(w + QStringLiteral("方式"), CmbSKtype);
}

void TFrmOtherMoneyEdit::prepareFields()
{
    FillDictCombo(CmbSKtite, m_twin.kind().itemList);
    FillDictCombo(CmbDanjutype, 10);
    FillDictCombo(CmbSKtype, 11);
    FillPersonCombo(CmbZDMan, -1);
    LimitToColumn(CmbSKtite, QStringLiteral("qtsk"), QStringLiteral("SKtite"));
    LimitToColumn(EdtSkNote, QStringLiteral("qtsk"), QStringLiteral("SkNote"));
    LimitToColumn(MemoNotes, QStringLiteral("qtsk"), QStringLiteral("Note"));
}

void TFrmOtherMoneyEdit::loadRecord(int key, const QSqlRecord& row)
{
    Q_UNUSED(key);
    CmbSKtite->setCurrentIndex(-1);
    CmbSKtite->setEditText(row.value(QStringLiteral("SKtite")).toString());
    ComboShowDictValue(CmbDanjutype, row.value(QStringLiteral("Danjutype")));
    ComboShowDictValue(CmbSKtype, row.value(QStringLiteral("SKtype")));
    EdtSkNote->setText(row.value(QStringLiteral("SkNote")).toString());
    const QString payer = row.value(QStringLiteral("ZDMan")).toString();
    if (payer.isEmpty())
        CmbZDMan->setCurrentIndex(-1);
    else
        ComboShowStoredCode(CmbZDMan, payer, payer);
    const QVariant amount = row.value(QStringLiteral("SKMoneys"));
    EdtSKMoneys->setText(amount.isNull() ? QString()
                                         : Decimal4::parse(amount.toString()).value_or(Decimal4()).toShortString());
}

bool TFrmOtherMoneyEdit::checkFields()
{
    if (CmbSKtite->currentText().trimmed().isEmpty())
        return refuse(m_twin.itemMissing, CmbSKtite);
    if (CmbDepart->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("部门不能为空!"), CmbDepart);
    if (ComboDictValue(CmbDanjutype).isNull())
        return refuse(QStringLiteral("单据类型不能为空!"), CmbDanjutype);
    if (CmbPerson->selectedCode().isEmpty())
        return refuse(QStringLiteral("经办人不能为空!"), CmbPerson);
    if (!IsCurrency(EdtSKMoneys->text().trimmed()))
        return refuse(m_twin.amountWrong, EdtSKMoneys);
    if (ComboDictValue(CmbSKtype).isNull())
        return refuse(m_twin.methodMissing, CmbSKtype);
    // a mistyped person is not silently replaced by the operator
    if (!CmbZDMan->currentText().trimmed().isEmpty() && CmbZDMan->selectedCode().isEmpty())
        return refuse(QStringLiteral("请选择") + m_twin.word + QStringLiteral("人!"), CmbZDMan);
    return true;
}

void TFrmOtherMoneyEdit::writeFields(QVariantMap& fields) const
{
    fields.insert(QStringLiteral("SKtite"), CmbSKtite->currentText().trimmed());
    fields.insert(QStringLiteral("Danjutype"), ComboDictValue(CmbDanjutype));
    fields.insert(QStringLiteral("SKtype"), ComboDictValue(CmbSKtype));
    fields.insert(QStringLiteral("SkNote"), EdtSkNote->text().trimmed());
    const std::optional<Decimal4> amount = Decimal4::parse(EdtSKMoneys->text().trimmed());
    fields.insert(QStringLiteral("SKMoneys"), amount ? amount->toSql() : NullText());
    const QString payer = CmbZDMan->selectedCode();
    fields.insert(QStringLiteral("ZDMan"), payer.isEmpty() ? DM_data->LoginUserID : payer);
    fields.insert(QStringLiteral("Note"), MemoNotes->toPlainText().trimmed());
}

QList<QWidget*> TFrmOtherMoneyEdit::entryOrder() const
{
    return {EdtDanDate, CmbSKtite, CmbDanjutype, EdtSkNote, CmbPerson, CmbZDMan,
            EdtSKMoneys, CmbSKtype, CmbDepart, MemoNotes};
}

void ShowOtherIncomeEdit(int key)
{
    TFrmShouRuEdit dialog(QApplication::activeWindow());
    dialog.openRecord(key, false);
    dialog.exec();
}

void ShowOtherExpenseEdit(int key)
{
    TFrmFeiyongEdit dialog(QApplication::activeWindow());
    dialog.openRecord(key, false);
    dialog.exec();
}
