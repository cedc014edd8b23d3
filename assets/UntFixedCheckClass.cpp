/*
 * Maintains the inspection items of an asset category, as a list form beside the category tree and
 * as a dialog for one item. The list supplies its statement, import, deletion and clearing to
 * TFrmCatalogItemList and hands it ShowInspectionItemEdit as the way to open the dialog. The
 * dialog keeps the item it shows in m_item: setItem(), resetRecord() and showListRow() set the id
 * there and call load(), and saveRecord() builds a copy from the boxes. Database work goes through
 * InspectionItems, and the outcomes it returns are turned into messages here.
 */
#include "assets/UntFixedCheckClass.h"

#include "assets/AssetSpecs.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/NumberInput.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmFixedCheckClass::TFrmFixedCheckClass(QWidget* parent)
    : TFrmCatalogItemList(AssetCategoryTreeSpec(), InspectionItems::table(), QStringLiteral("TypeName"),
                          QStringLiteral("MinTypeName"),
                          {QStringLiteral(" 请选择对应设备目录"), QStringLiteral("请先在“资产档案”中新增资产目录"),
                           QStringLiteral("请先选择资产目录！")},
                          ShowInspectionItemEdit, parent)
{
    setObjectName(QStringLiteral("FrmFixedCheckClass"));
    setCaption(QStringLiteral("设备巡检参数"));
    NAdd->setText(QStringLiteral("新增参数"));
    NModify->setText(QStringLiteral("修改参数"));
    NDelete->setText(QStringLiteral("删除参数"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_FixedCheckClass"));
    DBGrid1->setExportTitle(QStringLiteral("设备巡检参数表"));
    // The first entry of each column is the field name looked up in the list statement's result.
    // CheckID has no column here, yet the statement has to deliver it because the dialog's
    // browsing reads it.
    DBGrid1->setColumns({{QStringLiteral("TypeName"), QStringLiteral("巡检大类"), 120},
                         {QStringLiteral("MinTypeName"), QStringLiteral("巡检小类"), 120},
                         {QStringLiteral("BeginValue"), QStringLiteral("指标下限"), 70},
                         {QStringLiteral("EndValue"), QStringLiteral("指标上限"), 70},
                         {QStringLiteral("SuccessName"), QStringLiteral("通过标题"), 90},
                         {QStringLiteral("ErrorName"), QStringLiteral("未通过标题"), 90},
                         {QStringLiteral("Notes"), QStringLiteral("说明"), 200}});
}

SqlCondition TFrmFixedCheckClass::listStatement(int node) const
{
    return InspectionItems::listStatement(node);
}

ModuleForm* TFrmFixedCheckClass::createImport(int node)
{
    // The sink is made by a callback that can run after this method has returned, so the category
    // is captured by value. A clicked category 12 stays the target of that import even if the tree
    // selection moves on.
    return new TFrmCatalogItemImport(QStringLiteral("设备巡检参数导入"), InspectionItems::importFields(),
                                     QStringLiteral("InspectionItemImport"),
                                     [node] { return std::make_unique<InspectionItems::ItemImportSink>(node); });
}

bool TFrmFixedCheckClass::removeItems(const QVariantList& keys)
{
    QList<int> ids;
    for (const QVariant& key : keys)
        ids << key.toInt();
    // One item in use refuses the whole selection: with keys 3, 4 and 5 and a stored result for 4,
    // none is deleted. Failed leaves the switch and shares the error message below it.
    switch (InspectionItems::remove(DM_data->db(), ids)) {
    case InspectionItems::RemoveOutcome::Removed: return true;
    case InspectionItems::RemoveOutcome::Used: ShowInfo(InspectionItems::UsedText); return false;
    case InspectionItems::RemoveOutcome::Failed: break;
    }
    ShowError(QStringLiteral("删除失败！"));
    return false;
}

bool TFrmFixedCheckClass::clearItems(int node)
{
    // True means the statement ran, not that the category is now empty: items that stored results
    // point to stay in the list, and no message mentions them.
    if (InspectionItems::removeUnused(DM_data->db(), node))
        return true;
    ShowError(QStringLiteral("删除数据失败！"));
    return false;
}

// ---------------------------------------------------------------- the item dialog

TFrmFixedCheckClassEdit::TFrmFixedCheckClassEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("设备巡检参数信息"), QStringLiteral("设备巡检参数信息"),
                       SaveAndClose | SaveAndStay | SaveAndNew, parent)
{
    setObjectName(QStringLiteral("FrmFixedCheckClassEdit"));
    BtnPrior->setText(QStringLiteral("上条"));
    BtnNext->setText(QStringLiteral("下条"));
    setRecordTable(QStringLiteral("FixedCheckClass"));
    EdtTypeName = columnEdit(QStringLiteral("EdtTypeName"), QStringLiteral("TypeName"));
    EdtMinTypeName = columnEdit(QStringLiteral("EdtMinTypeName"), QStringLiteral("MinTypeName"));
    EdtBeginValue = new QLineEdit(this);
    EdtBeginValue->setObjectName(QStringLiteral("EdtBeginValue"));
    EdtEndValue = new QLineEdit(this);
    EdtEndValue->setObjectName(QStringLiteral("EdtEndValue"));
    // Both bounds accept decimals only, while blank stays possible and is saved as NULL.
    for (QLineEdit* e : {EdtBeginValue, EdtEndValue})
        SetNumberInput(e, NumberInput::decimals());
    EdtSuccessName = columnEdit(QStringLiteral("EdtSuccessName"), QStringLiteral("SuccessName"));
    EdtErrorName = columnEdit(QStringLiteral("EdtErrorName"), QStringLiteral("ErrorName"));
    MemoNotes = columnMemo(QStringLiteral("MemoNotes"), QStringLiteral("Notes"));
    MemoNotes->setMaximumHeight(70);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("巡检大类*"), EdtTypeName);
    form->addRow(QStringLiteral("巡检小类"), EdtMinTypeName);
    form->addRow(QStringLiteral("指标下限"), EdtBeginValue);
    form->addRow(QStringLiteral("指标上限"), EdtEndValue);
    form->addRow(QStringLiteral("通过标题*"), EdtSuccessName);
    form->addRow(QStringLiteral("未通过标题*"), EdtErrorName);
    form->addRow(QStringLiteral("说    明"), MemoNotes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow());
    resize(420, 320);
    ApplyFormSkin(this);
}

void TFrmFixedCheckClassEdit::setItem(int category, int id)
{
    // Starts from a blank item so that no version or text of an earlier one survives; load() then
    // relies on the category and id set here.
    m_item = {};
    m_item.category = category;
    m_item.id = id;
    setMode(id > 0 ? Modify : Add);
    load();
}

// Fills m_item and the boxes from the id and category already in m_item. With id 0 nothing is
// read, so the blank Item empties every box and leaves the version empty, which is what a new item
// needs.
void TFrmFixedCheckClassEdit::load()
{
    InspectionItems::Item r;
    if (m_item.id <= 0 || !InspectionItems::read(DM_data->db(), m_item.id, &r))
        r.id = m_item.id;  // a row gone meanwhile: its save fails
    r.category = m_item.category;  // the dialog's category is the one every save writes
    // Replaces the version along with the texts, so the next save is compared with the state the
    // user sees now.
    m_item = r;
    EdtTypeName->setText(r.typeName);
    EdtMinTypeName->setText(r.minTypeName);
    EdtBeginValue->setText(FormatDecimal(r.lower, -1));
    EdtEndValue->setText(FormatDecimal(r.upper, -1));
    EdtSuccessName->setText(r.successName);
    EdtErrorName->setText(r.errorName);
    MemoNotes->setPlainText(r.notes);
}

bool TFrmFixedCheckClassEdit::saveRecord()
{
    // Works on a copy so that a refused or failed save leaves the id and version in m_item as they
    // were. A new item whose save fails still has id 0 there, and the next attempt adds it again
    // instead of modifying a row that does not exist.
    InspectionItems::Item item = m_item;
    item.typeName = EdtTypeName->text();
    item.minTypeName = EdtMinTypeName->text();
    item.lower = FloatOrNull(EdtBeginValue->text());
    item.upper = FloatOrNull(EdtEndValue->text());
    item.successName = EdtSuccessName->text();
    item.errorName = EdtErrorName->text();
    item.notes = MemoNotes->toPlainText();
    if (const auto refusal = InspectionItems::check(DM_data->db(), item)) {
        ShowInfo(refusal->message);
        // A field other than the two titles sends the focus to the major class box, so the pointer
        // is never null.
        QLineEdit* box = refusal->field == QStringLiteral("SuccessName") ? EdtSuccessName
                         : refusal->field == QStringLiteral("ErrorName") ? EdtErrorName
                                                                         : EdtTypeName;
        box->setFocus();
        return false;
    }
    switch (InspectionItems::save(DM_data->db(), item)) {
    case InspectionItems::SaveOutcome::Saved:
        break;
    case InspectionItems::SaveOutcome::Changed:
        ShowWarning(RecordChangedText);
        return false;
    case InspectionItems::SaveOutcome::Failed:
        ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    // a new item is now the one shown: the next save modifies it
    if (m_item.id <= 0)
        setMode(Modify);
    // Without the new id, a second save would add the item again; without the new version, it
    // would be refused as changed elsewhere. The texts in m_item are not updated, since
    // saveRecord() takes them from the boxes each time.
    m_item.id = item.id;
    m_item.version = item.version;
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

void TFrmFixedCheckClassEdit::resetRecord()
{
    // Only the id is cleared: load() carries the category over, so the next item is filed beside
    // the last one.
    m_item.id = 0;
    load();
}

void TFrmFixedCheckClassEdit::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    // Takes just the key from the grid and lets load() read the row from the database, so the
    // dialog shows current values even when the list is stale. The category is not taken from the
    // row; it stays the one given to setItem().
    m_item.id = m->value(row, m->fieldIndex(QStringLiteral("CheckID"))).toInt();
    setMode(Modify);
    load();
}

void ShowInspectionItemEdit(int category, int id, DataGrid* list)
{
    TFrmFixedCheckClassEdit dialog(QApplication::activeWindow());
    dialog.setItem(category, id);
    dialog.setBrowseList(list);
    dialog.exec();
}
