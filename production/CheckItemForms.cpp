/*
 * Shows the safety and quality check items in list windows and edits one item at a time in a modal
 * dialog. One dialog class serves both kinds: the kind given to its constructor picks the table,
 * the captions and whether the two limit inputs exist. setItem(), showListRow() and resetRecord()
 * set the id, load() fills the inputs from it, and saveRecord() hands their contents to
 * CheckItems::save(), which does the checking and writing. Between these calls m_item keeps the
 * id, node and version, so they have to stay in step with the row shown. Safety items have no node
 * and pass 0 wherever one is asked for.
 */
#include "production/CheckItemForms.h"

#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/Messages.h"
#include "masterdata/CatalogSpecs.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/NumberInput.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool quality(CheckItemKind kind)
{
    return kind == CheckItemKind::Quality;
}

// The editors browse with the list's own rows.
void showEditor(TFrmMadeSafeClassEdit& dialog, int node, int id, DataGrid* list)
{
    // exec() blocks until the dialog is closed, so the item and the grid to browse must both be
    // set before it.
    dialog.setItem(node, id);
    dialog.setBrowseList(list);
    dialog.exec();
}
} // namespace

CatalogItemTexts GoodsCatalogItemTexts()
{
    return {QStringLiteral(" 请选择对应商品目录"), QStringLiteral("请先在“商品资料”中新增商品目录"),
            QStringLiteral("请先选择商品目录！")};
}

// The safety editor takes no node, so the lambda drops the one the list hands over; the quality
// list can pass ShowQualityItemEditor as it is.
TFrmMadeSafeClass::TFrmMadeSafeClass(QWidget* parent)
    : TFrmCatalogItemList(CheckItems::table(CheckItemKind::Safety),
                          [](int, int id, DataGrid* list) { ShowSafetyItemEditor(id, list); }, parent)
{
    setObjectName(QStringLiteral("FrmMadeSafeClass"));
    setCaption(QStringLiteral("安全巡检项目"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_MadeSafeClass"));
    DBGrid1->setExportTitle(QStringLiteral("安全巡检项目表"));
    DBGrid1->setColumns({{QStringLiteral("TypeName"), QStringLiteral("安全大类"), 120},
                         {QStringLiteral("MinTypeName"), QStringLiteral("安全小类"), 120},
                         {QStringLiteral("SuccessName"), QStringLiteral("通过标题"), 90},
                         {QStringLiteral("ErrorName"), QStringLiteral("未通过标题"), 90},
                         {QStringLiteral("Notes"), QStringLiteral("说明"), 200}});
}

SqlCondition TFrmMadeSafeClass::listStatement(int) const
{
    return CheckItems::listStatement(CheckItemKind::Safety, 0);
}

ModuleForm* TFrmMadeSafeClass::createImport(int)
{
    return new TFrmCatalogItemImport(QStringLiteral("安全巡检项目导入"), CheckItems::importFields(CheckItemKind::Safety),
                                     QStringLiteral("SafetyItemImport"), [] {
                                         return std::make_unique<CheckItems::ItemImportSink>(CheckItemKind::Safety, 0);
                                     });
}

TFrmMadeMassClass::TFrmMadeMassClass(QWidget* parent)
    : TFrmCatalogItemList(GoodsCatalogTreeSpec(), CheckItems::table(CheckItemKind::Quality),
                          QStringLiteral("TypeName"), QStringLiteral("MinTypeName"), GoodsCatalogItemTexts(),
                          ShowQualityItemEditor, parent)
{
    setObjectName(QStringLiteral("FrmMadeMassClass"));
    setCaption(QStringLiteral("质量检验项目"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_MadeMassClass"));
    DBGrid1->setExportTitle(QStringLiteral("质量检验项目表"));
    DBGrid1->setColumns({{QStringLiteral("TypeName"), QStringLiteral("质量大类"), 120},
                         {QStringLiteral("MinTypeName"), QStringLiteral("质量小类"), 120},
                         {QStringLiteral("BeginValue"), QStringLiteral("指标下限"), 70},
                         {QStringLiteral("EndValue"), QStringLiteral("指标上限"), 70},
                         {QStringLiteral("SuccessName"), QStringLiteral("通过标题"), 90},
                         {QStringLiteral("ErrorName"), QStringLiteral("未通过标题"), 90},
                         {QStringLiteral("Notes"), QStringLiteral("说明"), 200}});
}

SqlCondition TFrmMadeMassClass::listStatement(int node) const
{
    return CheckItems::listStatement(CheckItemKind::Quality, node);
}

ModuleForm* TFrmMadeMassClass::createImport(int node)
{
    // The node is captured by value: the sink writes to the node given here, even if it is created
    // after another node was selected.
    return new TFrmCatalogItemImport(QStringLiteral("质量检验项目导入"),
                                     CheckItems::importFields(CheckItemKind::Quality),
                                     QStringLiteral("QualityItemImport"), [node] {
                                         return std::make_unique<CheckItems::ItemImportSink>(CheckItemKind::Quality,
                                                                                             node);
                                     });
}

TFrmMadeSafeClassEdit::TFrmMadeSafeClassEdit(QWidget* parent)
    : TFrmMadeSafeClassEdit(CheckItemKind::Safety, QStringLiteral("安全巡检项目信息"), parent)
{
}

TFrmMadeSafeClassEdit::TFrmMadeSafeClassEdit(CheckItemKind kind, const QString& caption, QWidget* parent)
    : MasterEditDialog(caption, caption, SaveAndClose | SaveAndStay | SaveAndNew, parent), m_kind(kind)
{
    // The quality class adds nothing in its own constructor, so whatever differs between the
    // kinds, this name included, is decided here from `kind`.
    setObjectName(quality(kind) ? QStringLiteral("FrmMadeMassClassEdit") : QStringLiteral("FrmMadeSafeClassEdit"));
    BtnPrior->setText(QStringLiteral("上条"));
    BtnNext->setText(QStringLiteral("下条"));
    // columnEdit() and columnMemo() are given just a column name, so the table is named before the
    // first of them.
    setRecordTable(CheckItems::table(kind).table);
    EdtTypeName = columnEdit(QStringLiteral("EdtTypeName"), QStringLiteral("TypeName"));
    EdtMinTypeName = columnEdit(QStringLiteral("EdtMinTypeName"), QStringLiteral("MinTypeName"));
    EdtSuccessName = columnEdit(QStringLiteral("EdtSuccessName"), QStringLiteral("SuccessName"));
    EdtErrorName = columnEdit(QStringLiteral("EdtErrorName"), QStringLiteral("ErrorName"));
    MemoNotes = columnMemo(QStringLiteral("MemoNotes"), QStringLiteral("Notes"));
    MemoNotes->setMaximumHeight(70);

    auto* form = new QFormLayout;
    form->addRow(quality(kind) ? QStringLiteral("质量大类") : QStringLiteral("安全大类"), EdtTypeName);
    form->addRow(quality(kind) ? QStringLiteral("质量小类") : QStringLiteral("安全小类"), EdtMinTypeName);
    // For a safety item both pointers stay null, and load() and saveRecord() use that as their
    // test for the limits. The two are created together, so testing one is enough.
    if (quality(kind)) {
        EdtBeginValue = new QLineEdit(this);
        EdtBeginValue->setObjectName(QStringLiteral("EdtBeginValue"));
        EdtEndValue = new QLineEdit(this);
        EdtEndValue->setObjectName(QStringLiteral("EdtEndValue"));
        for (QLineEdit* e : {EdtBeginValue, EdtEndValue})
            SetNumberInput(e, NumberInput::decimals());
        form->addRow(QStringLiteral("指标下限"), EdtBeginValue);
        form->addRow(QStringLiteral("指标上限"), EdtEndValue);
    }
    form->addRow(QStringLiteral("通过标题"), EdtSuccessName);
    form->addRow(QStringLiteral("未通过标题"), EdtErrorName);
    form->addRow(QStringLiteral("说    明"), MemoNotes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow());
    resize(420, 320);
    ApplyFormSkin(this);
}

// Starts from an empty item so that no version of an earlier one is carried over. Id and node must
// be set before load(), which reads both from m_item.
void TFrmMadeSafeClassEdit::setItem(int node, int id)
{
    m_item = {};
    m_item.node = node;
    m_item.id = id;
    setMode(id > 0 ? Modify : Add);
    load();
}

void TFrmMadeSafeClassEdit::load()
{
    // With id 0 nothing is read and the defaults of `r` empty the inputs. If id 57 can't be read,
    // 57 is still put back, so that a later save isn't taken for a new item.
    CheckItem r;
    if (m_item.id <= 0 || !CheckItems::read(DM_data->db(), m_kind, m_item.id, &r))
        r.id = m_item.id;  // a row gone meanwhile: its save fails
    r.node = m_item.node;  // the editor's node is the one every save writes
    m_item = r;
    EdtTypeName->setText(r.typeName);
    EdtMinTypeName->setText(r.minTypeName);
    if (EdtBeginValue) {
        EdtBeginValue->setText(FormatDecimal(r.beginValue, -1));
        EdtEndValue->setText(FormatDecimal(r.endValue, -1));
    }
    EdtSuccessName->setText(r.successName);
    EdtErrorName->setText(r.errorName);
    MemoNotes->setPlainText(r.notes);
}

bool TFrmMadeSafeClassEdit::saveRecord()
{
    // Works on a copy that brings along the id, node and version. A refused save leaves m_item as
    // it was, and the user can correct the inputs and save again.
    CheckItem item = m_item;
    item.typeName = EdtTypeName->text();
    item.minTypeName = EdtMinTypeName->text();
    item.successName = EdtSuccessName->text();
    item.errorName = EdtErrorName->text();
    item.notes = MemoNotes->toPlainText();
    if (EdtBeginValue) {
        item.beginValue = FloatOrNull(EdtBeginValue->text());
        item.endValue = FloatOrNull(EdtEndValue->text());
    }
    ItemProblem problem;
    // No error pointer is passed, so a database failure shows here just as false with an empty
    // problem and gets the general message.
    if (!CheckItems::save(DM_data->db(), m_kind, item, &problem)) {
        if (problem.isEmpty()) {
            ShowInfo(QStringLiteral("保存失败,请重新操作!"));
            return false;
        }
        ShowInfo(problem.message);
        switch (problem.field) {
        case ItemProblem::Field::SuccessName:
            EdtSuccessName->setFocus();
            break;
        case ItemProblem::Field::ErrorName:
            EdtErrorName->setFocus();
            break;
        // Also takes problems without a field, and Code and Name, for which this dialog has no
        // input.
        default:
            EdtTypeName->setFocus();
            break;
        }
        return false;
    }
    // a new item is now the one shown: the next save modifies it
    if (m_item.id <= 0)
        setMode(Modify);
    m_item.id = item.id;
    // The save gave the row a new version. Without taking it over, the next save from this dialog
    // would be refused as changed elsewhere. The texts needn't be copied back, since each save
    // reads them from the inputs.
    m_item.version = item.version;
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

// With id 0 load() reads nothing, so the inputs are emptied and the version is dropped. The node
// stays, and the next quality item goes into the same one.
void TFrmMadeSafeClassEdit::resetRecord()
{
    m_item.id = 0;
    load();
}

// Takes just the id from the grid row and reads the rest from the database, so the editor gets the
// stored values and version rather than the grid's copy. It needs a browse list to be set.
void TFrmMadeSafeClassEdit::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    // CheckID is not among the displayed columns; it is found by name in the fields of the list's
    // statement.
    m_item.id = m->value(row, m->fieldIndex(QStringLiteral("CheckID"))).toInt();
    // The dialog may have been adding an item; from here on it changes an existing one.
    setMode(Modify);
    load();
}

TFrmMadeMassClassEdit::TFrmMadeMassClassEdit(QWidget* parent)
    : TFrmMadeSafeClassEdit(CheckItemKind::Quality, QStringLiteral("质量检验项目信息"), parent)
{
}

void ShowSafetyItemEditor(int id, DataGrid* list)
{
    // The dialog lives on the stack and is gone when exec() returns, so nothing may keep a pointer
    // to it.
    TFrmMadeSafeClassEdit dialog(QApplication::activeWindow());
    showEditor(dialog, 0, id, list);
}

void ShowQualityItemEditor(int node, int id, DataGrid* list)
{
    TFrmMadeMassClassEdit dialog(QApplication::activeWindow());
    showEditor(dialog, node, id, list);
}
