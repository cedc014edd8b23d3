/*
 * Lists the design records with their filters and edits one record in a dialog. The list is
 * configured by listSpec(), whose openEditor hook leads to ShowDesignEditor; that loads the record
 * into TFrmMadeDesignEdit and blocks until the dialog closes. In the dialog loadRecord fills the
 * inputs, checkFields settles the product and vets the entries, and writeFields hands the values
 * over by column name. Both forms open pictures by the record's key, so a record must be saved
 * before pictures can be attached to it.
 */
#include "production/UntMadeDesignInfo.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "masterdata/PictureViewer.h"
#include "masterdata/GoodsPicker.h"
#include "masterdata/Pickers.h"
#include "production/CheckRecordForms.h"
#include "production/CheckRecords.h"
#include "production/GoodsCodeBox.h"
#include "widgets/ColumnLimits.h"
#include "widgets/GridLayout.h"
#include "widgets/ListToolbar.h"
#include "widgets/NumberInput.h"
#include "widgets/OrderEntry.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolButton>

RegisterSpec TFrmMadeDesignInfo::listSpec()
{
    RegisterSpec s;
    s.traits = DesignTraits();
    s.objectName = QStringLiteral("FrmMadeDesignInfo");
    s.name = QStringLiteral("MadeDesignInfo");
    s.listSelect = DesignListSql();
    s.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.DanDate")},
                   {QStringLiteral("设计日期"), QStringLiteral("a.BeginDate")}};
    // An index into dateKinds: 0 starts the filter on 制单日期 (a.DanDate), so putting another entry
    // first would change the starting date.
    s.defaultDateKind = 0;
    s.stateFilter = false;
    // The SelfCode box gets no column here, unlike the text filters after it. goodsFilter below
    // refers to it by the same name, so the two strings have to change together.
    s.filters = {FilterControl::box(QStringLiteral("SelfCode"), QStringLiteral("商品编号")),
                 FilterControl::text(QStringLiteral("EdtNotes"), QStringLiteral("备    注"), QStringLiteral("a.Notes")),
                 FilterControl::text(QStringLiteral("EdtDesignCode"), QStringLiteral("单据编号"),
                                     QStringLiteral("a.DesignCode")),
                 FilterControl::text(QStringLiteral("EdtTuZiCode"), QStringLiteral("图纸单号"), QStringLiteral("a.TuZiCode")),
                 FilterControl::text(QStringLiteral("EdtDesignNote"), QStringLiteral("设计描述"),
                                     QStringLiteral("a.DesignNote"))};
    s.personKinds = {{QStringLiteral("设计员"), QStringLiteral("a.SellMan")},
                     {QStringLiteral("制单员"), QStringLiteral("a.InputMan")}};
    s.columns = {GridColumnOf("DepartName", "部门", 80),       GridColumnOf("SellManName", "设计人员", 70), GridColumnOf("DanDate", "制单日期", 120),
                 GridColumnOf("DesignCode", "单据编号", 100),  GridColumnOf("SelfCode", "商品编号", 90),    GridColumnOf("GoodsName", "商品名称", 120),
                 GridColumnOf("Model", "商品型号", 80),        GridColumnOf("DesignNote", "设计描述", 150), GridColumnOf("BeginDate", "开始日期", 120),
                 GridColumnOf("EndDate", "结束日期", 90),      GridColumnOf("TuZiCode", "图纸编号", 100),   GridColumnOf("MadeCbPrice", "生产成本", 80),
                 GridColumnOf("InputManName", "制单人", 70),   GridColumnOf("Notes", "备注", 120)};
    s.goodsFilter = QStringLiteral("SelfCode");
    s.goodsPicker = PickGoodsCode;
    s.panelHeight = 110;
    s.viewOnDoubleClick = false;
    // The second argument is dropped: the editor is opened by key alone, and key 0 starts a new
    // record.
    s.openEditor = [](int key, bool) { ShowDesignEditor(key); };
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

TFrmMadeDesignInfo::TFrmMadeDesignInfo(QWidget* parent) : TFrmRegisterList(listSpec(), parent)
{
    BtnPictures = Toolbar->addButton(QStringLiteral("BtnPictures"), QStringLiteral("图纸"));
    // Stays disabled until updateRowButtons() runs with the right that showEvent() has read.
    BtnPictures->setEnabled(false);
    connect(BtnPictures, &QToolButton::clicked, this, &TFrmMadeDesignInfo::BtnPicturesClick);
    Toolbar->setButtons({BtnAdd, BtnModify, BtnDelete, BtnPictures, Toolbar->BtnColumns, Toolbar->BtnSearch, BtnQuery,
                         Toolbar->BtnExport, BtnClose, Toolbar->BtnExit});
}

// Reads the pictures right, the register's rights base plus 4, before the base class handles the
// event, so that a button update made during the base's handling already sees the current right.
// The right is read again at each show.
void TFrmMadeDesignInfo::showEvent(QShowEvent* event)
{
    m_pictures = HasRight(spec().traits.rightsBase + 4);
    TFrmRegisterList::showEvent(event);
}

// The base goes first and the pictures button is set last, so this class has the final say on it.
// The button depends on the right alone, not on a current row; BtnPicturesClick() therefore checks
// the key itself.
void TFrmMadeDesignInfo::updateRowButtons()
{
    TFrmRegisterList::updateRowButtons();
    BtnPictures->setEnabled(m_pictures);
}

void TFrmMadeDesignInfo::BtnPicturesClick()
{
    if (m_pictures && currentKey() > 0)
        ShowPictures(currentKey(), current(QStringLiteral("DesignCode")).toString().trimmed(), DesignPictures, 0);
}

namespace {
RegisterEditSpec designEditSpec()
{
    RegisterEditSpec s;
    s.objectName = QStringLiteral("FrmMadeDesignEdit");
    s.caption = QStringLiteral("设计记录");
    // Staying open lets the user save a new record and then add pictures to it in the same dialog,
    // since BtnPicturesClick() refuses while there is no key.
    s.closesAfterSave = false;
    s.personRole = 6;  // production workers
    s.personCaption = QStringLiteral("设计人员");
    s.personMissing = QStringLiteral("请选择设计人员!");
    s.presetPerson = false;
    s.personColumn = QStringLiteral("SellMan");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    return s;
}
} // namespace

TFrmMadeDesignEdit::TFrmMadeDesignEdit(QWidget* parent) : TFrmRegisterEdit(DesignTraits(), designEditSpec(), parent)
{
    // Creates a named line edit owned by the dialog. A maxLength of 0 means that no limit is set
    // here, not that nothing can be typed.
    const auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    EdtGoodsCode = edit("EdtGoodsCode", 50);
    EdtGoodsName = edit("EdtGoodsName", 0);
    EdtGoodsName->setReadOnly(true);
    EdtGoodsName->setProperty("readOnlyField", true);
    // The box works on both edits, so they have to exist before it. From here on it holds the
    // product number that loadRecord, checkFields and writeFields share.
    m_goodsBox = new GoodsCodeBox(EdtGoodsCode, EdtGoodsName, false, this);
    EdtBeginDate = new QDateTimeEdit(this);
    EdtBeginDate->setObjectName(QStringLiteral("EdtBeginDate"));
    EdtBeginDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    EdtEndDate = addOptionalDate(QStringLiteral("EdtEndDate"));
    // the dialog's own bounds, below the columns'
    EdtDesignNote = edit("EdtDesignNote", 0);
    LimitToLength(EdtDesignNote, 60);
    EdtTuZiCode = edit("EdtTuZiCode", 0);
    LimitToLength(EdtTuZiCode, 60);
    EdtMadeCbPrice = edit("EdtMadeCbPrice", 0);
    SetNumberInput(EdtMadeCbPrice, NumberInput::decimals());

    addField(QStringLiteral("商品编号"), withButton(EdtGoodsCode, [this] { PickGoodsClick(); }));
    addField(QStringLiteral("商品名称"), EdtGoodsName);
    addField(QStringLiteral("开始日期"), EdtBeginDate);
    addField(QStringLiteral("结束日期"), EdtEndDate);
    addField(QStringLiteral("设计描述"), EdtDesignNote);
    addField(QStringLiteral("图纸编号"), EdtTuZiCode);
    addField(QStringLiteral("生产成本"), EdtMadeCbPrice);

    BtnPictures = new QPushButton(QStringLiteral("图纸信息"), this);
    BtnPictures->setObjectName(QStringLiteral("BtnPictures"));
    // Without this, a push button in a QDialog is auto-default and could be triggered by Enter
    // while the user is moving through the fields.
    BtnPictures->setAutoDefault(false);
    // Inserting at the index of BtnClose puts the button directly before it.
    buttonRow()->insertWidget(buttonRow()->indexOf(BtnClose), BtnPictures);
    connect(BtnPictures, &QPushButton::clicked, this, &TFrmMadeDesignEdit::BtnPicturesClick);
}

// Fills the inputs for an existing record or, with key 0, for a new one. A column that row does
// not contain reads as an invalid QVariant, which turns into 0, an empty text or a null cost
// below.
void TFrmMadeDesignEdit::loadRecord(int key, const QSqlRecord& row)
{
    m_goodsBox->show(row.value(QStringLiteral("GoodsCode")).toInt());
    // A new record begins at the document date, so EdtDanDate must already be filled when this
    // runs.
    EdtBeginDate->setDateTime(key > 0 ? row.value(QStringLiteral("BeginDate")).toDateTime() : EdtDanDate->dateTime());
    EdtBeginDate->setReadOnly(mode() == View);
    showOptionalDate(EdtEndDate, row.value(QStringLiteral("EndDate")));
    EdtDesignNote->setText(row.value(QStringLiteral("DesignNote")).toString());
    EdtTuZiCode->setText(row.value(QStringLiteral("TuZiCode")).toString());
    const QVariant cost = row.value(QStringLiteral("MadeCbPrice"));
    // Null stays an empty input rather than becoming 0. Fifteen significant digits hide binary
    // rounding noise: 12.50 shows as 12.5, and a stored 0.1 + 0.2 shows as 0.3.
    EdtMadeCbPrice->setText(cost.isNull() ? QString() : QString::number(cost.toDouble(), 'g', 15));
}


void TFrmMadeDesignEdit::BtnPicturesClick()
{
    if (key() <= 0) {
        ShowInfo(QStringLiteral("请保存单据后，才添加图片.."));
        return;
    }
    // A function given through setPictures() takes the place of the picture window and receives
    // the same key and trimmed number.
    if (m_pictures)
        m_pictures(key(), EdtNumber->text().trimmed());
    else
        ShowPictures(key(), EdtNumber->text().trimmed(), 4, 0);
}

// Returns false to stop the save. An empty result from typedGoods() ends the check with the focus
// on the code and no message from here, while a number of 0 or less is refused with one.
bool TFrmMadeDesignEdit::checkFields()
{
    // the goods stored are those whose code the box shows
    const std::optional<int> goods = m_goodsBox->typedGoods();
    if (!goods) {
        EdtGoodsCode->setFocus();
        return false;
    }
    if (*goods <= 0)
        return refuse(QStringLiteral("请选择商品信息!"), EdtGoodsCode);
    // writeFields() stores m_goodsBox->goods(), so the product found from the typed code is put
    // into the box before the save goes on.
    m_goodsBox->show(*goods);
    if (EdtDesignNote->text().trimmed().isEmpty())
        return refuse(QStringLiteral("设计描述不能为空!"), EdtDesignNote);
    return true;
}

void TFrmMadeDesignEdit::writeFields(QVariantMap& fields) const
{
    fields.insert(QStringLiteral("GoodsCode"), m_goodsBox->goods());
    fields.insert(QStringLiteral("DesignNote"), NullableText(EdtDesignNote->text()));
    fields.insert(QStringLiteral("TuZiCode"), NullableText(EdtTuZiCode->text()));
    fields.insert(QStringLiteral("MadeCbPrice"), FloatOrNull(EdtMadeCbPrice->text()));
    fields.insert(QStringLiteral("BeginDate"), NaiveTime(EdtBeginDate->dateTime()));
    fields.insert(QStringLiteral("EndDate"), optionalDateValue(EdtEndDate));
}

// The product name is left out because it is read-only and follows from the code.
QList<QWidget*> TFrmMadeDesignEdit::entryOrder() const
{
    return {EdtNumber, EdtDanDate, EdtGoodsCode, EdtBeginDate, EdtEndDate, EdtDesignNote, EdtTuZiCode, EdtMadeCbPrice,
            CmbPerson, CmbDepart, MemoNotes};
}

// The dialog lives on the stack, so it is gone when this returns. The record is loaded before
// exec(), which then blocks until the dialog closes.
void ShowDesignEditor(int id)
{
    TFrmMadeDesignEdit dialog(QApplication::activeWindow());
    dialog.openRecord(id, false);
    dialog.exec();
}
