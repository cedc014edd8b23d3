/*
 * Shows the process steps of a goods catalog node in a list and edits one of them in a modal
 * dialog. The list form hands its base the table, the columns and ShowStepEditor as the way to
 * open the editor. The dialog keeps the shown step in m_step: setStep, resetRecord and showListRow
 * set its id and then call load, which reads the row and fills the inputs. saveRecord goes the
 * other way, from the inputs into a copy, and on success takes the id and version back into
 * m_step.
 */
#include "production/StepForms.h"

#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/CatalogSpecs.h"
#include "production/CheckItemForms.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/NumberInput.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The role of the persons responsible for a step: production workers.
constexpr int kProductionRole = 6;
} // namespace

TFrmMadeTypeSet::TFrmMadeTypeSet(QWidget* parent)
    : TFrmCatalogItemList(GoodsCatalogTreeSpec(), ProcessSteps::table(), QStringLiteral("MadeTypeCode"),
                          QStringLiteral("MadeTypeName"), GoodsCatalogItemTexts(), ShowStepEditor, parent)
{
    setObjectName(QStringLiteral("FrmMadeTypeSet"));
    setCaption(QStringLiteral("工序设置"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_MadeTypeSet"));
    DBGrid1->setExportTitle(QStringLiteral("工序设置表"));
    // These are the visible columns. SetID is not among them, yet showListRow of the editor reads
    // it from this grid's model, so the list statement has to go on returning it.
    DBGrid1->setColumns({{QStringLiteral("MadeTypeCode"), QStringLiteral("工序编号"), 80},
                         {QStringLiteral("MadeTypeName"), QStringLiteral("工序名称"), 120},
                         {QStringLiteral("MadeTypeNote"), QStringLiteral("工序描述"), 160},
                         {QStringLiteral("SetPrice"), QStringLiteral("工序单价"), 70},
                         {QStringLiteral("SetMixOf"), QStringLiteral("进度占比(%)"), 80},
                         {QStringLiteral("DepartName"), QStringLiteral("负责部门"), 90},
                         {QStringLiteral("SellManName"), QStringLiteral("负责人"), 70},
                         {QStringLiteral("Notes"), QStringLiteral("说明"), 160}});
}

SqlCondition TFrmMadeTypeSet::listStatement(int node) const
{
    // The node is bound as the statement's parameter and not joined into the SQL text.
    return {ProcessSteps::listStatement(), {node}};
}

ModuleForm* TFrmMadeTypeSet::createImport(int node)
{
    // The operator's id is copied now and captured by value together with the node, because the
    // lambda that builds the sink can run after this method has returned.
    const QString operatorId = DM_data->LoginUserID;
    return new TFrmCatalogItemImport(QStringLiteral("工序导入"), ProcessSteps::importFields(),
                                     QStringLiteral("StepImport"), [node, operatorId] {
                                         return std::make_unique<ProcessSteps::StepImportSink>(node, operatorId);
                                     });
}

TFrmMadeTypeSetEdit::TFrmMadeTypeSetEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("工序信息"), QStringLiteral("工序信息"), SaveAndClose | SaveAndStay | SaveAndNew,
                       parent)
{
    setObjectName(QStringLiteral("FrmMadeTypeSetEdit"));
    BtnPrior->setText(QStringLiteral("上条"));
    BtnNext->setText(QStringLiteral("下条"));
    setRecordTable(QStringLiteral("MadeTypeSet"));
    EdtCode = columnEdit(QStringLiteral("EdtCode"), QStringLiteral("MadeTypeCode"));
    EdtName = columnEdit(QStringLiteral("EdtName"), QStringLiteral("MadeTypeName"));
    EdtNote = columnEdit(QStringLiteral("EdtNote"), QStringLiteral("MadeTypeNote"));
    // Price and weight are numbers, so they get plain edits with a decimal input rule instead of
    // columnEdit; saveRecord turns their text into values with FloatOrNull.
    EdtPrice = new QLineEdit(this);
    EdtPrice->setObjectName(QStringLiteral("EdtPrice"));
    EdtMixOf = new QLineEdit(this);
    EdtMixOf->setObjectName(QStringLiteral("EdtMixOf"));
    for (QLineEdit* e : {EdtPrice, EdtMixOf})
        SetNumberInput(e, NumberInput::decimals());
    CmbDepart = new QComboBox(this);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    CmbSellMan = new QComboBox(this);
    CmbSellMan->setObjectName(QStringLiteral("CmbSellMan"));
    BtnDepart = new QPushButton(QStringLiteral("..."), this);
    BtnDepart->setObjectName(QStringLiteral("BtnDepart"));
    BtnSellMan = new QPushButton(QStringLiteral("..."), this);
    BtnSellMan->setObjectName(QStringLiteral("BtnSellMan"));
    for (QPushButton* b : {BtnDepart, BtnSellMan}) {
        // Push buttons in a QDialog are auto-default, so without this the Enter key in a field
        // could press one of the pick buttons.
        b->setAutoDefault(false);
        b->setFixedWidth(28);
    }
    MemoNotes = columnMemo(QStringLiteral("MemoNotes"), QStringLiteral("Notes"));
    MemoNotes->setMaximumHeight(70);
    // Both fills read the database. An error is logged and the dialog still opens; if the
    // departments fail, the persons are not tried either and their combo stays unfilled.
    try {
        FillScopedCombo(CmbDepart, sckDepartments, QStringLiteral(" "));
        FillPersonCombo(CmbSellMan, kProductionRole, {}, true);
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), QStringLiteral("TFrmMadeTypeSetEdit"), QStringLiteral("fillCombos"));
    }

    auto withButton = [](QComboBox* combo, QPushButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(combo, 1);
        row->addWidget(button);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("工序编号"), EdtCode);
    form->addRow(QStringLiteral("工序名称"), EdtName);
    form->addRow(QStringLiteral("工序描述"), EdtNote);
    form->addRow(QStringLiteral("工序单价"), EdtPrice);
    form->addRow(QStringLiteral("进度占比(%)"), EdtMixOf);
    form->addRow(QStringLiteral("负责部门"), withButton(CmbDepart, BtnDepart));
    form->addRow(QStringLiteral("负责人"), withButton(CmbSellMan, BtnSellMan));
    form->addRow(QStringLiteral("说    明"), MemoNotes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow());
    resize(440, 360);
    connect(BtnDepart, &QPushButton::clicked, this, &TFrmMadeTypeSetEdit::BtnDepartClick);
    connect(BtnSellMan, &QPushButton::clicked, this, &TFrmMadeTypeSetEdit::BtnSellManClick);
    ApplyFormSkin(this);
}

void TFrmMadeTypeSetEdit::setStep(int node, int id)
{
    // Clears the whole step first, so that no version or field of an earlier one is carried into
    // the next save.
    m_step = {};
    m_step.node = node;
    m_step.id = id;
    setMode(id > 0 ? Modify : Add);
    load();
}

void TFrmMadeTypeSetEdit::load()
{
    // For id 0 the condition stops before the read, so r keeps the defaults of a new step and the
    // inputs show those.
    ProcessStep r;
    if (m_step.id <= 0 || !ProcessSteps::read(DM_data->db(), m_step.id, &r))
        r.id = m_step.id;  // a row gone meanwhile: its save fails
    r.node = m_step.node;  // the editor's node is the one every save writes
    m_step = r;
    EdtCode->setText(r.code);
    EdtName->setText(r.name);
    EdtNote->setText(r.note);
    EdtPrice->setText(FormatDecimal(r.price, -1));
    EdtMixOf->setText(FormatDecimal(r.weight, -1));
    ComboShowStoredID(CmbDepart, r.departId, {});
    // Drops the previous step's person first, so that a step without one does not depend on how
    // the next call treats an empty code.
    CmbSellMan->setCurrentIndex(-1);
    ComboShowStoredCode(CmbSellMan, r.sellMan.toString(), {});
    MemoNotes->setPlainText(r.notes);
}

bool TFrmMadeTypeSetEdit::saveRecord()
{
    // Works on a copy: when the save is refused, m_step still holds the id and version of the last
    // load or successful save.
    ProcessStep step = m_step;
    step.code = EdtCode->text();
    step.name = EdtName->text();
    step.note = EdtNote->text();
    step.price = FloatOrNull(EdtPrice->text());
    step.weight = FloatOrNull(EdtMixOf->text());
    const int depart = ComboSelectedID(CmbDepart);
    // No choice is stored as a typed null and not as 0: a selected id of 12 is saved as 12, while
    // 0 or less becomes null. The person's empty code below is treated the same way.
    step.departId = depart > 0 ? QVariant(depart) : QVariant(QMetaType(QMetaType::Int));
    const QString person = ComboSelectedCode(CmbSellMan);
    step.sellMan = person.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(person);
    step.notes = MemoNotes->toPlainText();
    ItemProblem problem;
    if (!ProcessSteps::save(DM_data->db(), step, DM_data->LoginUserID, &problem)) {
        // A failed save without a stated problem has no field to point at, so it gets the general
        // message and the focus stays where it is.
        if (problem.isEmpty()) {
            ShowInfo(QStringLiteral("保存失败,请重新操作!"));
            return false;
        }
        ShowInfo(problem.message);
        (problem.field == ItemProblem::Field::Name ? EdtName : EdtCode)->setFocus();
        return false;
    }
    // a new step is now the one shown: the next save modifies it
    if (m_step.id <= 0)
        setMode(Modify);
    // Without the new id a second save in the same dialog would add another step, and without the
    // new version it would carry the one from before this save.
    m_step.id = step.id;
    m_step.version = step.version;
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

void TFrmMadeTypeSetEdit::resetRecord()
{
    // Clears the id but keeps the node, so the next new step goes to the same catalog node; load
    // replaces the rest, including the version.
    m_step.id = 0;
    load();
}

void TFrmMadeTypeSetEdit::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    // Takes just the key from the list and lets load read the row afresh. The node stays the one
    // given to setStep and is written by the next save, so the list being browsed must show steps
    // of that same node.
    m_step.id = m->value(row, m->fieldIndex(QStringLiteral("SetID"))).toInt();
    setMode(Modify);
    load();
}

void TFrmMadeTypeSetEdit::BtnDepartClick()
{
    SelectDepartment(CmbDepart);
}

void TFrmMadeTypeSetEdit::BtnSellManClick()
{
    // Hands over the department chosen in the dialog, or -1 when none is chosen.
    const int depart = ComboSelectedID(CmbDepart);
    SelectPerson(CmbSellMan, kProductionRole, depart > 0 ? depart : -1);
}

// The dialog lives on the stack and exec() blocks until it closes, so `list` must outlive this
// call. TFrmMadeTypeSet passes this function to its base, so its signature cannot change alone.
void ShowStepEditor(int node, int id, DataGrid* list)
{
    TFrmMadeTypeSetEdit dialog(QApplication::activeWindow());
    dialog.setStep(node, id);
    dialog.setBrowseList(list);
    dialog.exec();
}
