/*
 * Maintains one of two lists, customer types or gifts, in a grid with four edits above it.
 * setTypeFlag() chooses the list and has to be called before anything is loaded. From then on
 * setState() steers the form: a double click shows a row, Modify opens it for editing, Add starts
 * a blank one, and Save, Delete or Cancel lead back to idle, which reads the list again. m_id and
 * m_version carry the chosen row from the grid to the save, while the checks on the values come
 * back from CustomTypes as a problem or refusal text.
 */
#include "customers/UntCustomType.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "customers/CustomTypeService.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// One limit shared by the four edits.
constexpr int TypeEditLength = 40;
} // namespace

TFrmCustomType::TFrmCustomType(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmCustomType"));
    setCaption(QStringLiteral("客户类型"));

    auto button = [this](const char* name, const QString& text, void (TFrmCustomType::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // In a QDialog an auto-default button would be pressed by Enter, which in this form moves
        // the focus on instead (keyPressEvent).
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    BtnAdd = button("BtnAdd", QStringLiteral("新增"), &TFrmCustomType::BtnAddClick);
    BtnModify = button("BtnModify", QStringLiteral("修改"), &TFrmCustomType::BtnModifyClick);
    BtnDelete = button("BtnDelete", QStringLiteral("删除"), &TFrmCustomType::BtnDeleteClick);
    BtnSave = button("BtnSave", QStringLiteral("保存"), &TFrmCustomType::BtnSaveClick);
    BtnCancel = button("BtnCancel", QStringLiteral("取消"), &TFrmCustomType::BtnCancelClick);
    BtnClose = button("BtnClose", QStringLiteral("关闭"), &TFrmCustomType::requestClose);

    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(TypeEditLength);
        return e;
    };
    EdtName = edit("EdtName");
    EdtDis = edit("EdtDis");
    // The validator restricts typing to digits and dots. Text placed by setText(), as in
    // ShowCurrentRow(), does not pass through it.
    EdtDis->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), EdtDis));
    EdtJifen = edit("EdtJifen");
    EdtNote = edit("EdtNote");
    LblName = new QLabel(QStringLiteral("类型名称"), this);
    LblDis = new QLabel(QStringLiteral("默认折扣"), this);
    LblJifen = new QLabel(QStringLiteral("积分/消费1元"), this);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("TFrmCustomType"));
    // setTypeFlag() retitles the first three columns by position, so their order here must match
    // the indexes 0 to 2 there.
    DBGrid1->setColumns({{QStringLiteral("TypeName"), QStringLiteral("类型名称"), 140, true},
                         {QStringLiteral("TypeDis"), QStringLiteral("默认折扣"), 80, true},
                         {QStringLiteral("TypeJifen"), QStringLiteral("每消费1元积分"), 100, true},
                         {QStringLiteral("TypeNote"), QStringLiteral("说明"), 180, true}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmCustomType::ShowCurrentRow);

    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {BtnAdd, BtnModify, BtnDelete, BtnSave, BtnCancel, BtnClose})
        toolbar->addWidget(b);
    toolbar->addStretch();
    // Kept as a member because setTypeFlag() lays out the points label and edit anew for gifts.
    m_edits = new QGridLayout;
    m_edits->addWidget(LblName, 0, 0);
    m_edits->addWidget(EdtName, 0, 1);
    m_edits->addWidget(LblDis, 0, 2);
    m_edits->addWidget(EdtDis, 0, 3);
    m_edits->addWidget(LblJifen, 1, 0);
    m_edits->addWidget(EdtJifen, 1, 1);
    m_edits->addWidget(new QLabel(QStringLiteral("说明"), this), 2, 0);
    m_edits->addWidget(EdtNote, 2, 1, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(m_edits);
    layout->addWidget(DBGrid1);
    resize(560, 420);
    ApplyFormSkin(this);
    // Sets buttons and edits only: m_flagSet is still false, so the reload inside does not query
    // yet.
    setState(State::Idle);
}

// The flag is stored before the closing setState(), whose reload binds it to the query. Only the
// gift list changes texts; the customer types keep those of the constructor, so a form is meant to
// be given its list once.
void TFrmCustomType::setTypeFlag(int flag)
{
    m_flag = flag;
    m_flagSet = true;
    if (flag == ckGift) {
        setCaption(QStringLiteral("赠品管理"));
        LblName->setText(CustomTypes::nameLabel(flag));
        LblJifen->setText(CustomTypes::pointsLabel(flag));
        LblDis->setText(QStringLiteral("价值(元)"));
        // the points needed sit under the name, as wide as it
        m_edits->removeWidget(LblJifen);
        m_edits->removeWidget(EdtJifen);
        m_edits->addWidget(LblJifen, 1, 0);
        m_edits->addWidget(EdtJifen, 1, 1);
        EdtJifen->setMinimumWidth(EdtName->sizeHint().width());
        // Starting from the designed columns keeps field names and widths, and only the titles
        // change.
        QList<GridColumn> columns = DBGrid1->designedColumns();
        columns[0].title = QStringLiteral("赠品名称");
        columns[1].title = QStringLiteral("价值(元)");
        columns[2].title = QStringLiteral("需要积分");
        DBGrid1->setColumns(columns);
        // A key of its own keeps the gift grid's layout apart from that of the customer types.
        DBGrid1->setLayoutKey(QStringLiteral("TFrmCustomType_Gift"));
    }
    setState(State::Idle);
}

// Does nothing until there is a data module and a chosen list. Both lists share one statement,
// told apart by the bound flag.
void TFrmCustomType::reload()
{
    if (DM_data && m_flagSet)
        DBGrid1->open(CustomTypes::listStatement(), {m_flag});
}

// Read-only rather than disabled, so the text of a shown row can still be selected and copied.
void TFrmCustomType::setEditsEditable(bool editable)
{
    for (QLineEdit* e : {EdtName, EdtDis, EdtJifen, EdtNote})
        e->setReadOnly(!editable);
}

void TFrmCustomType::clearEdits()
{
    for (QLineEdit* e : {EdtName, EdtDis, EdtJifen, EdtNote})
        e->clear();
}

// The one place where buttons, edits and grid are switched, so a new state needs its full set
// here. While a record is new or being edited the grid is disabled, which keeps another row from
// being loaded over the typed text.
void TFrmCustomType::setState(State state)
{
    m_state = state;
    switch (state) {
    case State::Idle:
        // Forgets the row, so that neither Modify nor Delete can act on a record no longer shown.
        m_id = 0;
        BtnAdd->setEnabled(true);
        BtnModify->setEnabled(false);
        BtnDelete->setEnabled(false);
        BtnSave->setEnabled(false);
        BtnCancel->setEnabled(false);
        clearEdits();
        setEditsEditable(false);
        DBGrid1->setEnabled(true);
        // Reading the list again also drops the blank row that appendBlankRow() put into the model
        // alone.
        reload();
        break;
    case State::New:
        BtnAdd->setEnabled(true);
        BtnModify->setEnabled(false);
        BtnDelete->setEnabled(false);
        BtnSave->setEnabled(true);
        BtnCancel->setEnabled(true);
        clearEdits();
        // A customer type starts with the discount 1; for a gift the same edit holds a value in
        // yuan and starts empty.
        if (m_flag == ckCustomerType)
            EdtDis->setText(QStringLiteral("1"));
        setEditsEditable(true);
        DBGrid1->setEnabled(false);
        EdtName->setFocus();
        break;
    case State::Editing:
        BtnAdd->setEnabled(false);
        BtnModify->setEnabled(false);
        BtnDelete->setEnabled(false);
        BtnSave->setEnabled(true);
        BtnCancel->setEnabled(true);
        setEditsEditable(true);
        DBGrid1->setEnabled(false);
        EdtName->setFocus();
        break;
    case State::Showing:
        BtnAdd->setEnabled(true);
        BtnModify->setEnabled(true);
        BtnDelete->setEnabled(true);
        BtnSave->setEnabled(false);
        BtnCancel->setEnabled(false);
        setEditsEditable(false);
        DBGrid1->setEnabled(true);
        break;
    }
}

// Copies the current grid row into the edits and remembers its key and version. The row number is
// checked against the model, since it is -1 when the grid has no current row.
void TFrmCustomType::ShowCurrentRow()
{
    const GridModel* model = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= model->recordCount())
        return;
    // A row without a key has no stored record behind it, so it cannot be shown for editing or
    // deleting.
    const QVariant id = model->value(row, model->fieldIndex(QStringLiteral("CustomType")));
    if (id.isNull())
        return;
    m_id = id.toInt();
    // Handed to the save together with the id, so it must be the version from the same listing as
    // the texts below.
    m_version = model->value(row, model->fieldIndex(RowVersionField)).toString();
    auto text = [&](const char* field) {
        return model->value(row, model->fieldIndex(QLatin1String(field))).toString().trimmed();
    };
    EdtName->setText(text("TypeName"));
    EdtDis->setText(text("TypeDis"));
    EdtJifen->setText(text("TypeJifen"));
    EdtNote->setText(text("TypeNote"));
    setState(State::Showing);
}

// Shows an empty last line while a record is being added. The model takes its rows as a whole, so
// the present ones are copied and one more is appended: with 3 rows, 0 to 2 are copied and the
// blank one becomes row 3, which is made current. Nothing is written to the database.
void TFrmCustomType::appendBlankRow()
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
    // One empty value per field, so the row is as wide as the others.
    rows.push_back(GridModel::Row(fields.size()));
    model->setRows(fields, std::move(rows));
    DBGrid1->setCurrentRow(model->recordCount() - 1);
}

void TFrmCustomType::BtnAddClick()
{
    m_id = 0;
    appendBlankRow();
    setState(State::New);
}

void TFrmCustomType::BtnModifyClick()
{
    // Editing starts only from a shown row with a real key, since the save will use m_id and
    // m_version.
    if (m_state == State::Showing && m_id > 0)
        setState(State::Editing);
}

// Idle clears the edits and reads the list again, so the typed values and an added blank line are
// both gone.
void TFrmCustomType::BtnCancelClick()
{
    setState(State::Idle);
}

void TFrmCustomType::BtnSaveClick()
{
    if (m_state != State::New && m_state != State::Editing)
        return;
    CustomTypeRecord record;
    // Id 0 marks a new record; an edited one carries its key and the version it was listed with.
    record.id = m_state == State::Editing ? m_id : 0;
    if (m_state == State::Editing)
        record.version = m_version;
    record.name = EdtName->text();
    record.discount = EdtDis->text();
    record.points = EdtJifen->text();
    record.note = EdtNote->text();
    const CustomTypes::Problem problem = CustomTypes::save(DM_data->db(), m_flag, record);
    // On a problem the state stays as it is, with the typed text, and the focus goes to the name
    // or the points when the problem concerns one of them.
    if (!problem.isEmpty()) {
        ShowInfo(problem.message);
        if (problem.field == CustomTypes::Field::Name)
            EdtName->setFocus();
        else if (problem.field == CustomTypes::Field::Points)
            EdtJifen->setFocus();
        return;
    }
    ShowInfo(QStringLiteral("信息保存成功!"));
    setState(State::Idle);
}

void TFrmCustomType::BtnDeleteClick()
{
    if (m_state != State::Showing || m_id <= 0)
        return;
    if (AskYesNo(QStringLiteral("您是否确定要删除该信息？")) != IDYES)
        return;
    // An empty text means the row was removed. Otherwise the reason is shown and the row stays in
    // the edits.
    const QString refusal = CustomTypes::remove(DM_data->db(), m_id);
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        return;
    }
    setState(State::Idle);
}

void TFrmCustomType::keyPressEvent(QKeyEvent* event)
{
    // Enter moves to the next control
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(focusWidget())) {
        // Returning here keeps the key from ModuleForm's own handling. When the focus is not in a
        // line edit, Enter goes on to the base class.
        focusNextChild();
        event->accept();
        return;
    }
    ModuleForm::keyPressEvent(event);
}

// The flag is set before the form is shown, because without it the list would stay empty.
void ShowCustomTypes(int flag)
{
    auto* form = new TFrmCustomType;
    form->setTypeFlag(flag);
    ModalHost::show(form, QApplication::activeWindow());
}
