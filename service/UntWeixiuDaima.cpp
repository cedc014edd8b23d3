/*
 * Maintains code lists: choosing a tree node loads its entries into the grid, and choosing a row
 * copies it into the edit boxes. The mode decides what the user can touch. In Browse the tree and
 * grid are enabled and the boxes read-only; while adding or editing it is the other way round, so
 * list and row stay put under an unsaved entry. Checking, saving, removing and importing are left
 * to ServiceCodes functions, after which OpenList reads the list again.
 */
#include "service/UntWeixiuDaima.h"

#include "core/Messages.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ServiceCodes;

namespace {
const QString Title = QStringLiteral("系统提示");

// Returns the answer of the message box, which the questions compare with IDYES.
int tell(MsgPurpose purpose, const QString& text)
{
    return Tell(purpose, text, Title);
}
} // namespace

TFrm_Daima::TFrm_Daima(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("TFrm_Daima"));
    setCaption(QStringLiteral("售后代码表"));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // Also fires when buildTree selects the first node, which is how the first list gets loaded.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { OpenList(); });

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_FixDaima"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The SBValues title is empty here because OpenList sets it to the name of the chosen list.
    DBGrid1->setColumns({{QStringLiteral("SBcode"), QStringLiteral("类别编码"), 80, true},
                         {QStringLiteral("SBValues"), QString(), 160, true},
                         {QStringLiteral("pmxh"), QStringLiteral("商品型号"), 120, true},
                         {QStringLiteral("Wxfee"), QStringLiteral("售后收费"), 60, true},
                         {QStringLiteral("Gsfee"), QStringLiteral("服务工时"), 60, true},
                         {QStringLiteral("Notes"), QStringLiteral("说明"), 160, true}});
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // While an entry is being typed, a row change must not overwrite the boxes.
        if (m_mode == Mode::Browse)
            showEntry(currentEntry());
        updateButtons();
    });

    Toolbar = new ListToolbar(DBGrid1, this);
    BtnAdd = Toolbar->addButton(QStringLiteral("BtnAdd"), QStringLiteral("新增"));
    BtnEdit = Toolbar->addButton(QStringLiteral("BtnEdit"), QStringLiteral("修改"));
    BtnDelete = Toolbar->addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"));
    BtnCancel = Toolbar->addButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"));
    BtnSave = Toolbar->addButton(QStringLiteral("BtnSave"), QStringLiteral("保存"));
    BtnImport = Toolbar->addButton(QStringLiteral("BtnImport"), QStringLiteral("导入"));
    Toolbar->setButtons({BtnAdd, BtnEdit, BtnDelete, BtnCancel, BtnSave, BtnImport, Toolbar->BtnExport,
                         Toolbar->BtnSearch, Toolbar->BtnExit});
    connect(BtnAdd, &QToolButton::clicked, this, &TFrm_Daima::BtnAddClick);
    connect(BtnEdit, &QToolButton::clicked, this, &TFrm_Daima::BtnEditClick);
    connect(BtnDelete, &QToolButton::clicked, this, &TFrm_Daima::BtnDeleteClick);
    connect(BtnCancel, &QToolButton::clicked, this, &TFrm_Daima::BtnCancelClick);
    connect(BtnSave, &QToolButton::clicked, this, &TFrm_Daima::BtnSaveClick);
    connect(BtnImport, &QToolButton::clicked, this, &TFrm_Daima::BtnImportClick);

    auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    EdtCode = edit("EdtCode", CodeLength);
    EdtValue = edit("EdtValue", ValueLength);
    EdtModel = edit("EdtModel", ModelLength);
    EdtFee = edit("EdtFee", 20);
    EdtHours = edit("EdtHours", 20);
    EdtNotes = edit("EdtNotes", NotesLength);
    LblValue = new QLabel(this);
    // Kept in a member because OpenList shows and hides whole rows, label included.
    auto* fields = m_fields = new QFormLayout;
    fields->addRow(QStringLiteral("类别编码"), EdtCode);
    fields->addRow(LblValue, EdtValue);
    fields->addRow(QStringLiteral("商品型号"), EdtModel);
    fields->addRow(QStringLiteral("售后收费"), EdtFee);
    fields->addRow(QStringLiteral("服务工时"), EdtHours);
    fields->addRow(QStringLiteral("说明"), EdtNotes);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(DBGrid1, 1);
    rightLayout->addLayout(fields);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar);
    layout->addWidget(splitter, 1);
    // Comes last because it touches the boxes, tree, grid and buttons, which all have to exist by
    // then.
    setMode(Mode::Browse);
}

void TFrm_Daima::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // Later shows keep the tree and the selection as they are.
    if (m_built)
        return;
    m_built = true;
    ApplyFormSkin(this);
    buildTree();
}

void TFrm_Daima::buildTree()
{
    QString error;
    m_lists = lists(&error);
    if (!error.isEmpty())
        tell(MsgPurpose::Failure, error);
    TreeView1->clear();
    for (const CodeList& list : m_lists) {
        auto* item = new QTreeWidgetItem(TreeView1, {list.name});
        // The node carries the id, which currentList looks up, so two lists of the same name are
        // still told apart.
        item->setData(0, Qt::UserRole, list.itemId);
    }
    // Selecting the node emits currentItemChanged and so opens the list.
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

// Without a current node, or with an id not in m_lists, a default CodeList comes back; its itemId
// of -1 is what callers test for.
CodeList TFrm_Daima::currentList() const
{
    const QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item)
        return {};
    const int id = item->data(0, Qt::UserRole).toInt();
    for (const CodeList& list : m_lists)
        if (list.itemId == id)
            return list;
    return {};
}

// The list's flags decide what shows: 0 gives the model without fees, 1 gives model, fee and
// hours, 2 gives none of them. Grid columns, form rows and typedEntry use the same tests and have
// to be changed together.
void TFrm_Daima::OpenList(int recnum)
{
    const CodeList list = currentList();
    LblValue->setText(list.name);
    DBGrid1->setExportTitle(list.name);
    DBGrid1->open(ServiceCodes::entriesSql(), {list.itemId});
    // the value column carries the list's name; fees only for lists with them, models not for option lists
    QList<GridColumn> columns = DBGrid1->columns();
    for (GridColumn& c : columns) {
        if (c.field.compare(QStringLiteral("SBValues"), Qt::CaseInsensitive) == 0)
            c.title = list.name;
        else if (c.field.compare(QStringLiteral("Wxfee"), Qt::CaseInsensitive) == 0
                 || c.field.compare(QStringLiteral("Gsfee"), Qt::CaseInsensitive) == 0) {
            c.visible = list.flags == 1;
            // The width goes back to the constructor's 60 at every opening, whatever it was in
            // between.
            c.width = 60;
        } else if (c.field.compare(QStringLiteral("pmxh"), Qt::CaseInsensitive) == 0)
            c.visible = list.flags != 2;
    }
    DBGrid1->applyColumns(columns);
    m_fields->setRowVisible(EdtFee, list.flags == 1);
    m_fields->setRowVisible(EdtHours, list.flags == 1);
    m_fields->setRowVisible(EdtModel, list.flags != 2);
    const GridModel* m = DBGrid1->gridModel();
    // The first row is the fallback when no recnum is given or it is not among the rows; -1 stands
    // for an empty list.
    int row = DBGrid1->recordCount() > 0 ? 0 : -1;
    for (int r = 0; recnum > 0 && r < m->recordCount(); ++r)
        if (m->value(r, m->fieldIndex(QStringLiteral("ItemRecnum"))).toInt() == recnum)
            row = r;
    if (row >= 0)
        DBGrid1->setCurrentRow(row);
    // Called directly because an empty list selects no row and may send no signal, yet the boxes
    // still have to be cleared of the previous entry.
    showEntry(currentEntry());
    updateButtons();
}

// Without a valid row a default entry comes back, which callers recognise by its recnum or blank
// code.
CodeEntry TFrm_Daima::currentEntry() const
{
    const GridModel* m = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= m->recordCount())
        return {};
    auto text = [m, row](const char* field) {
        const QVariant v = m->value(row, m->fieldIndex(QLatin1String(field)));
        return v.isNull() ? QString() : v.toString();
    };
    // Filled by position: recnum, code, value, model, fee, hours, notes, as CodeEntry declares
    // them.
    return {m->value(row, m->fieldIndex(QStringLiteral("ItemRecnum"))).toInt(),
            text("SBcode"), text("SBValues"), text("pmxh"), text("Wxfee"), text("Gsfee"), text("Notes")};
}

void TFrm_Daima::showEntry(const CodeEntry& entry)
{
    EdtCode->setText(entry.code);
    EdtValue->setText(entry.value);
    EdtModel->setText(entry.model);
    EdtFee->setText(entry.fee);
    EdtHours->setText(entry.hours);
    EdtNotes->setText(entry.notes);
}

CodeEntry TFrm_Daima::typedEntry() const
{
    const CodeList list = currentList();
    // A recnum of 0 marks a new entry; an edited one keeps the recnum it was read with.
    CodeEntry e{m_mode == Mode::Editing ? m_read.recnum : 0, EdtCode->text(), EdtValue->text(), {}, {}, {},
                EdtNotes->text()};
    // what the list does not show is not stored from the boxes
    e.model = list.flags != 2 ? EdtModel->text() : (m_mode == Mode::Editing ? m_read.model : QString());
    // In a list with flags 0, an edited entry read with fee 35 and hours 2 keeps both, while a new
    // one gets empty texts.
    e.fee = list.flags == 1 ? EdtFee->text() : (m_mode == Mode::Editing ? m_read.fee : QString());
    e.hours = list.flags == 1 ? EdtHours->text() : (m_mode == Mode::Editing ? m_read.hours : QString());
    return e;
}

void TFrm_Daima::setMode(Mode mode)
{
    // Set first, since updateButtons at the end goes by m_mode.
    m_mode = mode;
    const bool editing = mode != Mode::Browse;
    for (QLineEdit* e : {EdtCode, EdtValue, EdtModel, EdtFee, EdtHours, EdtNotes})
        e->setReadOnly(!editing);
    TreeView1->setEnabled(!editing);
    DBGrid1->setEnabled(!editing);
    updateButtons();
}

// Adding and importing need only a list, and an itemId of 0 counts as one. Changing and deleting
// need a row whose code is not blank.
void TFrm_Daima::updateButtons()
{
    const bool editing = m_mode != Mode::Browse;
    const bool hasCode = !currentEntry().code.trimmed().isEmpty();
    BtnAdd->setEnabled(!editing && currentList().itemId >= 0);
    BtnEdit->setEnabled(!editing && hasCode);
    BtnDelete->setEnabled(!editing && hasCode);
    BtnSave->setEnabled(editing);
    BtnCancel->setEnabled(editing);
    BtnImport->setEnabled(!editing && currentList().itemId >= 0);
}

void TFrm_Daima::BtnAddClick()
{
    // save() receives m_read beside the typed entry, so nothing of an earlier edit may be left in
    // it.
    m_read = {};
    showEntry({});
    setMode(Mode::Adding);
    EdtCode->setFocus();
}

void TFrm_Daima::BtnEditClick()
{
    // The entry as it was when editing began; typedEntry takes the fields the list hides from it,
    // and save() gets it as the earlier state.
    m_read = currentEntry();
    if (m_read.recnum <= 0)
        return;
    showEntry(m_read);
    setMode(Mode::Editing);
    EdtValue->setFocus();
}

void TFrm_Daima::BtnCancelClick()
{
    setMode(Mode::Browse);
    // The disabled grid has kept its row, so that entry replaces what was typed, after adding as
    // well.
    showEntry(currentEntry());
}

void TFrm_Daima::BtnSaveClick()
{
    if (m_mode == Mode::Browse)
        return;
    const CodeList list = currentList();
    if (list.itemId < 0) {
        BtnCancelClick();
        return;
    }
    CodeEntry entry = typedEntry();
    // A refused entry leaves mode and boxes alone, so the user can correct it.
    const QString fault = check(list, entry);
    if (!fault.isEmpty()) {
        tell(MsgPurpose::Refusal, fault);
        return;
    }
    // Any answer but yes drops the typed text, unlike a failed check or save.
    if (tell(MsgPurpose::Question, QStringLiteral("确定要保存吗?")) != IDYES) {
        BtnCancelClick();
        return;
    }
    const Outcome out = save(list, entry, m_read);
    // The kind of message is chosen by comparing the text with DuplicateText and ChangedText, so
    // save() has to return exactly those for a refusal.
    if (!out.ok) {
        // what was typed stays for another try
        tell(out.message == DuplicateText || out.message == ChangedText ? MsgPurpose::Refusal : MsgPurpose::Failure,
             out.message);
        return;
    }
    // Back to Browse before the reload, so the row handler follows the row OpenList selects. For a
    // new entry that row is found only if save() has put its number in entry.recnum; with 0 the
    // first row is taken.
    setMode(Mode::Browse);
    OpenList(entry.recnum);
    tell(MsgPurpose::Success, QStringLiteral("信息保存成功!"));
}

void TFrm_Daima::BtnDeleteClick()
{
    const CodeEntry entry = currentEntry();
    // The slot is public and can be called without the button, so mode and row are tested here
    // too.
    if (m_mode != Mode::Browse || entry.recnum <= 0)
        return;
    if (tell(MsgPurpose::Question, DeleteQuestion) != IDYES)
        return;
    const Outcome out = remove(currentList(), entry);
    if (!out.ok) {
        tell(MsgPurpose::Failure, out.message);
        return;
    }
    // The deleted recnum is gone, so the first row becomes current.
    OpenList();
}

void TFrm_Daima::BtnImportClick()
{
    const CodeList list = currentList();
    if (m_mode != Mode::Browse || list.itemId < 0)
        return;
    const QString path = m_importFile ? m_importFile()
                                      : QFileDialog::getOpenFileName(this, QStringLiteral("导入") + list.name, {},
                                                                     QStringLiteral("*.xls *.xlsx *.csv"));
    if (path.isEmpty())
        return;
    const std::unique_ptr<SpreadsheetReader> sheet = SpreadsheetReader::forFile(path);
    // Only the first sheet is read. Without a reader for the file there is no error text to ask
    // for, and the message shows the path instead.
    if (!sheet || !sheet->open(path) || !sheet->readSheet(0)) {
        tell(MsgPurpose::Failure, sheet ? sheet->error() : path);
        return;
    }
    const ImportResult result = importSheet(list, *sheet);
    // Reloaded whatever the result, so the grid already shows what is stored while the message is
    // up.
    OpenList();
    tell(result.failed ? MsgPurpose::Failure : MsgPurpose::Success, result.text());
}
