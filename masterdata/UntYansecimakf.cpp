/*
 * Lists the stores of one kind and lets the user add, change and delete them through a small state
 * machine. The button handlers do their work and then call setState, which decides what is
 * enabled, what is cleared and when the list is read again. A double click loads a row and its
 * version into the form, and changing or deleting starts from there. Saving and deleting go
 * through Stores, and a refusal leaves the state and the typed text as they were. setKind has to
 * come before any listing, since reload does nothing until the kind is known.
 */
#include "masterdata/UntYansecimakf.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "masterdata/StoreService.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The kind that shows the status group and has its own wording for the captions.
constexpr int GoodsStores = 2;

void storeNote(const QString& text, MsgIcon icon)
{
    ShowMessage(text, QStringLiteral("系统提示"), icon);
}
} // namespace

TFrmYansecimakf::TFrmYansecimakf(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmYansecimakf"));
    setCaption(QStringLiteral("库房"));

    // Creates a button, names it and wires it to a slot of this form. Auto-default is off so that
    // Enter in an edit does not press a button when the form sits in a dialog.
    auto button = [this](const char* name, const QString& text, void (TFrmYansecimakf::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    BtnAdd = button("BtnAdd", QStringLiteral("新增"), &TFrmYansecimakf::BtnAddClick);
    BtnModify = button("BtnModify", QStringLiteral("修改"), &TFrmYansecimakf::BtnModifyClick);
    BtnDelete = button("BtnDelete", QStringLiteral("删除"), &TFrmYansecimakf::BtnDeleteClick);
    BtnSave = button("BtnSave", QStringLiteral("保存"), &TFrmYansecimakf::BtnSaveClick);
    BtnCancel = button("BtnCancel", QStringLiteral("取消"), &TFrmYansecimakf::BtnCancelClick);
    BtnClose = button("BtnClose", QStringLiteral("关闭"), &TFrmYansecimakf::requestClose);

    LblCode = new QLabel(QStringLiteral("编号(条码)"), this);
    LblName = new QLabel(QStringLiteral("名称"), this);
    EdtCode = new QLineEdit(this);
    EdtCode->setObjectName(QStringLiteral("EdtCode"));
    LimitToColumn(EdtCode, QStringLiteral("YansecimaKf"), QStringLiteral("TypeCode"));
    EdtName = new QLineEdit(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    LimitToColumn(EdtName, QStringLiteral("YansecimaKf"), QStringLiteral("TypeName"));

    GrpStatus = new QGroupBox(QStringLiteral("状态"), this);
    GrpStatus->setObjectName(QStringLiteral("GrpStatus"));
    RbEnabled = new QRadioButton(QStringLiteral("启用"), GrpStatus);
    RbEnabled->setObjectName(QStringLiteral("RbEnabled"));
    RbDisabled = new QRadioButton(QStringLiteral("停用"), GrpStatus);
    RbDisabled->setObjectName(QStringLiteral("RbDisabled"));
    auto* statusLayout = new QHBoxLayout(GrpStatus);
    statusLayout->addWidget(RbEnabled);
    statusLayout->addWidget(RbDisabled);
    GrpStatus->hide();

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("TFrmYansecimakf"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setColumns({{QStringLiteral("TypeCode"), QStringLiteral("编号(条码)"), 120, true},
                         {QStringLiteral("TypeName"), QStringLiteral("名称"), 180, true},
                         {QStringLiteral("ZTFlagsName"), QStringLiteral("状态"), 60, true}});
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmYansecimakf::ShowCurrentRow);

    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {BtnAdd, BtnModify, BtnDelete, BtnSave, BtnCancel, BtnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();
    auto* edits = new QHBoxLayout;
    edits->addWidget(LblCode);
    edits->addWidget(EdtCode);
    edits->addWidget(LblName);
    edits->addWidget(EdtName);
    edits->addWidget(GrpStatus);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(edits);
    layout->addWidget(DBGrid1);
    resize(560, 420);
    ApplyFormSkin(this);
    // Sets the buttons and edits only: m_kindSet is still false, so the reload inside lists
    // nothing.
    setState(State::Idle);
}

void TFrmYansecimakf::setKind(int kind)
{
    m_kind = kind;
    m_kindSet = true;
    const bool goods = kind == GoodsStores;
    if (goods) {
        setCaption(QStringLiteral("商品库房"));
        LblCode->setText(QStringLiteral("库房编码"));
        LblName->setText(QStringLiteral("库房名称"));
        // Works on a copy of the columns and retitles the first two, TypeCode and TypeName, by
        // position; a change to the column order in the constructor must be followed here.
        QList<GridColumn> columns = DBGrid1->designedColumns();
        columns[0].title = LblCode->text();
        columns[1].title = LblName->text();
        DBGrid1->setColumns(columns);
    }
    GrpStatus->setVisible(goods);
    // Comes last because entering Idle runs the first listing, which needs m_kind and m_kindSet.
    setState(State::Idle);
}

void TFrmYansecimakf::reload()
{
    if (DM_data && m_kindSet)
        DBGrid1->open(Stores::listStatement(), {m_kind});
}

void TFrmYansecimakf::setEditsEditable(bool editable)
{
    EdtCode->setReadOnly(!editable);
    EdtName->setReadOnly(!editable);
    RbEnabled->setEnabled(editable);
    RbDisabled->setEnabled(editable);
}

void TFrmYansecimakf::setState(State state)
{
    m_state = state;
    switch (state) {
    // Idle forgets the loaded store and reads the list again. That is how a save, a delete or a
    // cancel refreshes the grid, and how the blank row of an unfinished add disappears.
    case State::Idle:
        m_storeId = -1;
        m_storeVersion.clear();
        BtnAdd->setEnabled(true);
        BtnModify->setEnabled(false);
        BtnDelete->setEnabled(false);
        BtnSave->setEnabled(false);
        BtnCancel->setEnabled(false);
        EdtCode->clear();
        EdtName->clear();
        RbEnabled->setChecked(true);
        setEditsEditable(false);
        DBGrid1->setEnabled(true);
        reload();
        break;
    case State::Adding:
        BtnModify->setEnabled(false);
        BtnDelete->setEnabled(false);
        BtnSave->setEnabled(true);
        BtnCancel->setEnabled(true);
        EdtCode->clear();
        EdtName->clear();
        RbEnabled->setChecked(true);
        setEditsEditable(true);
        // With the grid disabled, a double click cannot load another store over the text being
        // typed.
        DBGrid1->setEnabled(false);
        EdtCode->setFocus();
        break;
    case State::Modifying:
        BtnAdd->setEnabled(false);
        BtnModify->setEnabled(false);
        BtnDelete->setEnabled(false);
        BtnSave->setEnabled(true);
        BtnCancel->setEnabled(true);
        // The edits are not cleared here: they hold the values ShowCurrentRow loaded, and
        // m_storeId and m_storeVersion still belong to that store.
        setEditsEditable(true);
        DBGrid1->setEnabled(false);
        EdtCode->setFocus();
        break;
    case State::Showing:
        BtnAdd->setEnabled(true);
        BtnModify->setEnabled(true);
        BtnDelete->setEnabled(true);
        BtnSave->setEnabled(false);
        BtnCancel->setEnabled(true);
        setEditsEditable(false);
        DBGrid1->setEnabled(true);
        break;
    }
}

// Gives -1 when no row is current, the list has no StoreID field or the id is null, as in the row
// that appendBlankRow adds.
int TFrmYansecimakf::currentStoreID() const
{
    const GridModel* model = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    const int field = model->fieldIndex(QStringLiteral("StoreID"));
    if (row < 0 || field < 0 || row >= model->recordCount())
        return -1;
    const QVariant id = model->value(row, field);
    return id.isNull() ? -1 : id.toInt();
}

void TFrmYansecimakf::ShowCurrentRow()
{
    const GridModel* model = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    if (model->recordCount() == 0 || row < 0 || currentStoreID() < 0)
        return;
    // Id and version are taken together from the listed row, so a later save sends the version the
    // user saw, not a newer one.
    m_storeId = currentStoreID();
    m_storeVersion = model->value(row, model->fieldIndex(RowVersionField)).toString();
    auto text = [&](const char* field) {
        return model->value(row, model->fieldIndex(QLatin1String(field))).toString().trimmed();
    };
    EdtCode->setText(text("TypeCode"));
    EdtName->setText(text("TypeName"));
    // A null or zero ZTFlags counts as enabled and any other value as disabled. The radio buttons
    // are set even when their group is hidden, because BtnSaveClick reads them for every kind.
    const QVariant status = model->value(row, model->fieldIndex(QStringLiteral("ZTFlags")));
    (status.isNull() || status.toInt() == 0 ? RbEnabled : RbDisabled)->setChecked(true);
    setState(State::Showing);
}

// The model is given its rows as a whole set, so the present ones are copied, one of null values
// is added and all are put back. With 3 stores listed the model ends with 4 rows, and row 3, the
// blank one, becomes current.
void TFrmYansecimakf::appendBlankRow()
{
    GridModel* model = DBGrid1->gridModel();
    const QList<GridField> fields = model->fields();
    std::vector<GridModel::Row> rows;
    rows.reserve(size_t(model->recordCount()) + 1);
    for (int r = 0; r < model->recordCount(); ++r) {
        GridModel::Row row;
        for (int f = 0; f < fields.size(); ++f)
            row << model->value(r, f);
        rows.push_back(row);
    }
    rows.push_back(GridModel::Row(fields.size()));
    model->setRows(fields, std::move(rows));
    DBGrid1->setCurrentRow(model->recordCount() - 1);
}

void TFrmYansecimakf::BtnAddClick()
{
    m_storeId = -1;
    appendBlankRow();
    setState(State::Adding);
}

void TFrmYansecimakf::BtnModifyClick()
{
    if (m_storeId < 0)
        return;
    setState(State::Modifying);
}

void TFrmYansecimakf::BtnCancelClick()
{
    setState(State::Idle);
}

void TFrmYansecimakf::BtnSaveClick()
{
    if (m_state != State::Adding && m_state != State::Modifying)
        return;
    if (!CheckBoxLengths(this))
        return;
    StoreRecord record;
    // A new store goes out with id -1 and no version set; only a modified one carries the loaded
    // id and version.
    record.id = m_state == State::Modifying ? m_storeId : -1;
    record.code = EdtCode->text();
    record.name = EdtName->text();
    record.status = RbDisabled->isChecked() ? 1 : 0;
    if (m_state == State::Modifying)
        record.version = m_storeVersion;
    // Both check and save answer with an empty text on success. A problem returns before setState,
    // so the user stays in the same state and can correct the entry.
    const QString problem = Stores::check(DM_data->db(), m_kind, record);
    if (!problem.isEmpty()) {
        storeNote(problem, MsgIcon::Warning);
        return;
    }
    const QString failure = Stores::save(DM_data->db(), m_kind, record);
    if (!failure.isEmpty()) {
        storeNote(failure, MsgIcon::Warning);
        return;
    }
    storeNote(QStringLiteral("信息保存成功!"), MsgIcon::Information);
    setState(State::Idle);
}

void TFrmYansecimakf::BtnDeleteClick()
{
    // Deleting works on the store loaded by ShowCurrentRow, not on whichever row is current in the
    // grid.
    if (m_state != State::Showing || m_storeId < 0)
        return;
    if (AskYesNo(QStringLiteral("您是否确定要删除本库房？")) != IDYES)
        return;
    QString message;
    if (Stores::remove(DM_data->db(), m_storeId, &message) != Stores::DeleteOutcome::Deleted) {
        storeNote(message, MsgIcon::Warning);
        return;
    }
    setState(State::Idle);
}

void ShowStores(int kind)
{
    auto* form = new TFrmYansecimakf;
    form->setKind(kind);
    ModalHost::show(form, QApplication::activeWindow());
}
