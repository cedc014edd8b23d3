/*
 * A dialog for adding or changing one sell setting, whose fields depend on the spec it is given.
 * setRecord or showListRow chooses the record and load fills the fields from the database;
 * saveRecord checks them, builds a new setting and stores it. A setting names either a category or
 * one goods item, and a picked category wins. The goods field holds plain text, so the chosen code
 * is kept beside the text it was shown with and counts only while the two agree. Optional fields
 * that the spec leaves out are tested for null before use.
 */
#include "sales/SellSettingEdit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/GoodsLookup.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "masterdata/GoodsPicker.h"
#include "widgets/FormSkin.h"
#include "widgets/GoodsDropDown.h"
#include "widgets/GridModel.h"
#include "widgets/MasterPicker.h"
#include "widgets/NullableDateEdit.h"
#include "widgets/NumberInput.h"
#include "widgets/TreeDropDown.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSettingEditTitle = QStringLiteral("系统提示");

// Builds the text shown for chosen goods, for example "A01,Lamp,X5". Both commas stay even when
// the model is empty.
QString settingGoodsText(const GoodsLookup::Goods& g)
{
    return g.selfCode.trimmed() + QStringLiteral(",") + g.goodsName.trimmed() + QStringLiteral(",")
           + g.model.trimmed();
}

// A figure that isn't set shows as an empty field and not as 0, so the two remain distinct on
// screen.
QString settingFigureText(const QVariant& value)
{
    return value.isNull() ? QString() : FormatDecimal(value, -1);
}
} // namespace

// Builds only the fields the spec asks for, in the order they appear on the form. The default
// picker opens the goods selection and returns the code it filled in, empty if it filled in none.
TFrmSellSettingEdit::TFrmSellSettingEdit(const SellSettingEditSpec& spec, QWidget* parent)
    : MasterEditDialog(spec.caption, spec.caption, SaveAndClose, parent), m_spec(spec), m_picker([] {
          QString code;
          SelectGoods(code);
          return code;
      })
{
    setObjectName(spec.objectName);
    // one save button, which closes the dialog after a successful save
    BtnSaveClose->setText(QStringLiteral("保存"));
    m_setting.setClass = spec.setClass;

    // Gives each field an object name along with creating it.
    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    auto* form = new QFormLayout;
    // The field and its button come together here; the drop-down list belonging to them is made at
    // the end, after the layout.
    if (spec.goods) {
        EdtGoods = edit(QStringLiteral("EdtGoods"));
        BtnGoods = PickerButton(QStringLiteral("BtnGoods"), this);
        auto* row = new QHBoxLayout;
        row->addWidget(EdtGoods);
        row->addWidget(BtnGoods);
        form->addRow(QStringLiteral("选择商品"), row);
    }
    if (spec.category) {
        CmbCategory = new TreeComboBox(GoodsCatalogDropDown(), -1, this);
        CmbCategory->setObjectName(QStringLiteral("CmbCategory"));
        form->addRow(QStringLiteral("商品类别"), CmbCategory);
    }
    // Both dates are created together, so later code tests the first one and then uses both.
    if (spec.dates) {
        DtpBegin = new NullableDateEdit(this);
        DtpBegin->setObjectName(QStringLiteral("DtpBegin"));
        DtpEnd = new NullableDateEdit(this);
        DtpEnd->setObjectName(QStringLiteral("DtpEnd"));
        for (NullableDateEdit* d : {DtpBegin, DtpEnd})
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        auto* row = new QHBoxLayout;
        row->addWidget(DtpBegin);
        row->addWidget(new QLabel(QStringLiteral("至"), this));
        row->addWidget(DtpEnd);
        form->addRow(QStringLiteral("日期范围"), row);
    }
    EdtValue = edit(QStringLiteral("EdtValue"));
    SetNumberInput(EdtValue, NumberInput::price(2));
    if (spec.valueSuffix.isEmpty()) {
        form->addRow(spec.valueLabel, EdtValue);
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(EdtValue);
        row->addWidget(new QLabel(spec.valueSuffix, this));
        form->addRow(spec.valueLabel, row);
    }
    // An empty label means that this kind of setting has no second figure; saving then stores null
    // for it.
    if (!spec.numberLabel.isEmpty()) {
        EdtNumber = edit(QStringLiteral("EdtNumber"));
        SetNumberInput(EdtNumber, NumberInput::price(2));
        form->addRow(spec.numberLabel, EdtNumber);
    }
    // Names the table before the notes field is created for one of its columns.
    setRecordTable(QStringLiteral("SellTypeSet"));
    EdtNotes = columnEdit(QStringLiteral("EdtNotes"), QStringLiteral("Notes"));
    form->addRow(QStringLiteral("说    明"), EdtNotes);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow());
    // The height follows the number of form rows: 5 rows give 210.
    resize(560, 60 + 30 * form->rowCount());

    if (spec.goods) {
        // created last, so that it floats over the fields under the goods field
        DBGridGoods = new GoodsDropDown(EdtGoods, this);
        DBGridGoods->setObjectName(QStringLiteral("DBGridGoods"));
        DBGridGoods->setColumns({{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 90},
                                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 140},
                                 {QStringLiteral("Model"), QStringLiteral("型号"), 90},
                                 {QStringLiteral("SalePrice"), QStringLiteral("销售价"), 80}});
        // Leaving the field looks the goods up, except towards the close button, so that a
        // half-typed number doesn't hold up someone who wants to leave. Nothing is checked while
        // the dialog isn't visible either.
        connect(DBGridGoods, &GoodsDropDown::editLeft, this, [this](QWidget* target) {
            if (isVisible() && target != BtnClose)
                EdtGoodsExit();
        });
        connect(BtnGoods, &QPushButton::clicked, this, &TFrmSellSettingEdit::BtnGoodsClick);
    }
    ApplyFormSkin(this);
}

// An id above 0 changes that setting, other values start a new one. The id must be set before
// load, which reads the record by it. The owner is kept for the save and isn't taken from the
// stored row.
void TFrmSellSettingEdit::setRecord(const QVariant& owner, int setId)
{
    m_owner = owner;
    m_setting = SellSetting{};
    m_setting.setClass = m_spec.setClass;
    m_setting.setId = setId;
    setMode(setId > 0 ? Modify : Add);
    load();
}

void TFrmSellSettingEdit::load()
{
    // Stays at its defaults for a new setting, so the same code below fills the fields in both
    // cases.
    SellSettingRead row;
    if (m_setting.setId > 0 && !SellSettings::read(DM_data->db(), m_setting.setId, &row))
        row.setting.setId = m_setting.setId;  // gone meanwhile: empty fields, a save reports the failure
    // The class is set again from the spec because the row just read has replaced the one set
    // earlier.
    row.setting.setClass = m_spec.setClass;
    m_setting = row.setting;
    const QDate today = QDate::currentDate();
    if (DtpBegin) {
        // A new setting proposes today for both ends; a stored one shows its own dates.
        DtpBegin->setValue(m_setting.setId > 0 ? QVariant(m_setting.beginDate) : QVariant(today));
        DtpEnd->setValue(m_setting.setId > 0 ? QVariant(m_setting.endDate) : QVariant(today));
    }
    if (EdtGoods) {
        // a category row shows its category and no goods
        showGoods(m_setting.muluId > 0 ? 0 : m_setting.goodsCode, m_setting.muluId > 0 ? QString() : row.goodsText);
        DBGridGoods->hide();
    }
    // Mirror of the goods field: the category is shown when the row has one, else the box is
    // emptied.
    if (CmbCategory)
        SetComboNode(CmbCategory, m_setting.muluId > 0 ? row.muluName : QString(), m_setting.muluId);
    EdtValue->setText(settingFigureText(m_setting.setValue));
    if (EdtNumber)
        EdtNumber->setText(settingFigureText(m_setting.setNumber));
    EdtNotes->setText(m_setting.notes);
    // Comes after the fields are filled, so that filling them doesn't count as an edit by the
    // user.
    markUnmodified();
    (EdtGoods ? EdtGoods : EdtValue)->setFocus();
}

void TFrmSellSettingEdit::showGoods(int goodsCode, const QString& text)
{
    // Code and text are stored before the field changes, so whatever reacts to the new text
    // already finds them in agreement.
    m_goodsCode = goodsCode;
    m_goodsText = text;
    EdtGoods->setText(text);
}

// Typing over the shown text makes the code invalid without clearing it. With "A01,Lamp,X5" shown,
// changing the field to "A02" gives false, and restoring the exact text gives true again.
bool TFrmSellSettingEdit::goodsNamed() const
{
    return m_goodsCode > 0 && EdtGoods->text() == m_goodsText;
}

// Requires visible text as well as a positive tag, so a box whose text was cleared doesn't count
// even if a tag is still set.
bool TFrmSellSettingEdit::categoryPicked() const
{
    return CmbCategory && !CmbCategory->currentText().trimmed().isEmpty() && ComboTag(CmbCategory) > 0;
}

// Turns what was typed into chosen goods when the field is left. An unknown number forgets the old
// code, warns and brings the focus back with the text selected for retyping.
void TFrmSellSettingEdit::EdtGoodsExit()
{
    // The message below takes the focus and the handler gives it back, which could start this
    // check again; the flag stops such a nested run.
    if (m_checkingGoods || !EdtGoods)
        return;
    DBGridGoods->hide();
    const QString text = EdtGoods->text().trimmed();
    // An empty field is accepted here, since a category may be used instead. Whether goods are
    // required is decided on saving.
    if (text.isEmpty()) {
        m_goodsCode = 0;
        m_goodsText.clear();
        return;
    }
    if (goodsNamed())
        return;  // the goods shown: passing through keeps the figures typed
    QSqlError error;
    const std::optional<GoodsLookup::Goods> found = GoodsLookup::exact(DM_data->db(), text, &error);
    if (!found) {
        m_goodsCode = 0;
        m_checkingGoods = true;
        // a look-up that did not run says why, not that the number is wrong
        if (error.isValid())
            LogError(error, objectName(), QStringLiteral("EdtGoodsExit"), text);
        else
            ShowMessage(QStringLiteral("输入的商品编号错误!"), kSettingEditTitle, MsgIcon::Warning);
        EdtGoods->setFocus();
        EdtGoods->selectAll();
        m_checkingGoods = false;
        return;
    }
    showGoods(found->goodsCode, settingGoodsText(*found));
    // Newly found goods replace the figure in the value field with their sale price at two
    // decimals, 12.5 becoming "12.50". Goods that were already shown return earlier and don't
    // reach this line.
    if (m_spec.priceFromGoods)
        EdtValue->setText(QString::asprintf("%0.2f", found->salePrice));
}

void TFrmSellSettingEdit::BtnGoodsClick()
{
    // The focus goes to the field first, so that moving on from it triggers the look-up. The
    // picked code is entered as if typed and isn't resolved here.
    EdtGoods->setFocus();
    EdtGoods->setText(m_picker ? m_picker() : QString());
}

// Checks goods or category, then the value, then the dates, and stops at the first problem. It can
// change the dialog too: goods found here are shown in the field.
bool TFrmSellSettingEdit::checkRecord()
{
    // A picked category makes the goods field irrelevant, so its text isn't looked up.
    if (EdtGoods && !categoryPicked() && !goodsNamed()) {
        // a number typed and saved at once is looked up quietly
        QSqlError error;
        const std::optional<GoodsLookup::Goods> found = GoodsLookup::exact(DM_data->db(), EdtGoods->text(), &error);
        if (found) {
            // Unlike leaving the field, this doesn't fill in the goods' price; the value typed by
            // the user is what gets saved.
            showGoods(found->goodsCode, settingGoodsText(*found));
        } else if (error.isValid()) {
            // A failed look-up is logged as an error and stops the save, kept apart from the
            // message about missing goods.
            LogError(error, objectName(), QStringLiteral("checkRecord"), EdtGoods->text());
            EdtGoods->setFocus();
            return false;
        } else {
            ShowInfo(QStringLiteral("请选择商品不能为空!"));
            EdtGoods->setFocus();
            return false;
        }
    }
    if (EdtValue->text().trimmed().isEmpty()) {
        ShowInfo(m_spec.valueMissing);
        EdtValue->setFocus();
        return false;
    }
    // Compared only when both ends are given, so a range may stay open on either side. Equal dates
    // pass as a range of one day.
    if (DtpBegin && !DtpBegin->isNull() && !DtpEnd->isNull()
        && DtpBegin->value().toDate() > DtpEnd->value().toDate()) {
        ShowMessage(QStringLiteral("起始时间大于结束时间!"), kSettingEditTitle, MsgIcon::Information);
        return false;
    }
    return true;
}

bool TFrmSellSettingEdit::saveRecord()
{
    if (!checkRecord())
        return false;
    // Works on a copy that keeps the id and whatever else was read. The dialog's own setting is
    // replaced only after success, so a refused save can be corrected and tried again.
    SellSetting s = m_setting;
    s.setClass = m_spec.setClass;
    // The class decides who owns the setting: a person, kept as text, or a client, kept as a
    // number.
    if (SellSettings::ownedByPerson(s.setClass))
        s.sellMan = m_owner.toString();
    else
        s.clientId = m_owner.toInt();
    // Category and goods exclude each other: with a category above 0 the goods code is stored as
    // 0, which is also how load tells the two apart.
    s.muluId = categoryPicked() ? ComboTag(CmbCategory) : 0;
    s.goodsCode = s.muluId > 0 || !EdtGoods ? 0 : m_goodsCode;
    if (DtpBegin) {
        s.beginDate = DtpBegin->value().toDate();
        s.endDate = DtpEnd->value().toDate();
    }
    s.setValue = FloatOrNull(EdtValue->text());
    // Without the second field an empty value is written, replacing one the stored row may have
    // had.
    s.setNumber = EdtNumber ? FloatOrNull(EdtNumber->text()) : QVariant(QMetaType(QMetaType::QString));
    s.notes = EdtNotes->text().trimmed();
    // Each outcome other than Saved shows its message and returns false, leaving the typed fields
    // as they are.
    switch (SellSettings::save(DM_data->db(), s, DM_data->LoginUserID)) {
    case SellSettings::SaveOutcome::Saved:
        break;
    case SellSettings::SaveOutcome::Duplicate:
        ShowInfo(QStringLiteral("本报价已存在，不能保存！"));
        return false;
    case SellSettings::SaveOutcome::Changed:
        ShowWarning(RecordChangedText);
        return false;
    // A row that is gone and a statement that failed get the same message.
    case SellSettings::SaveOutcome::Missing:
    case SellSettings::SaveOutcome::Failed:
        ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    m_setting = s;
    m_saved = true;
    // From here on the dialog changes the saved setting, so a further save isn't treated as a new
    // one.
    setMode(Modify);
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

// Takes just the id from the list row and loads the rest from the database, so the fields don't
// depend on what the list last showed. The owner given to setRecord stays in force.
void TFrmSellSettingEdit::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    m_setting = SellSetting{};
    m_setting.setId = m->value(row, m->fieldIndex(QStringLiteral("SetID"))).toInt();
    setMode(Modify);
    load();
}

// Runs the dialog modally and reports whether something was saved, whichever way it was closed, so
// the caller knows if its list needs refreshing.
bool EditSellSetting(const SellSettingEditSpec& spec, const QVariant& owner, int setId, DataGrid* list)
{
    TFrmSellSettingEdit dialog(spec, QApplication::activeWindow());
    dialog.setRecord(owner, setId);
    dialog.setBrowseList(list);
    dialog.exec();
    return dialog.saved();
}
