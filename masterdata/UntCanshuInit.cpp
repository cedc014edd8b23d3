/*
 * Lists the accounts of the selected tree node, edits one account in a dialog, and offers a picker
 * that writes a chosen account into a line edit. The list form passes adding and changing to
 * m_editor, by default EditCashBankAccount, and queries again when it returns. The dialog checks
 * and saves through CashAccounts and carries two things from one save to the next: the account id,
 * where 0 means a new account, and the record version. The picker's rows are limited by the
 * account kind it is opened with.
 */
#include "masterdata/UntCanshuInit.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/NumberInput.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrmCanshuInit::TFrmCanshuInit(QWidget* parent)
    : MasterListForm(CashAccounts::spec(),
                     {QStringLiteral("CanshuInit"), QStringLiteral("KemuID"), QStringLiteral("KemuCode"),
                      QStringLiteral("KemuName"), QStringLiteral("TypeID")},
                     {},
                     parent),
      m_editor(EditCashBankAccount)
{
    setObjectName(QStringLiteral("FrmCanshuInit"));
    setCaption(QStringLiteral("现金银行"));
    DBGrid1->setExportTitle(caption() + QStringLiteral("表"));
    // Changing and deleting act on the one current row, so selecting several rows would mislead.
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setColumns({{QStringLiteral("KemuCode"), QStringLiteral("编号"), 90},
                         {QStringLiteral("KemuName"), QStringLiteral("名称"), 160},
                         {QStringLiteral("InitMoney"), QStringLiteral("期初余额"), 100},
                         {QStringLiteral("Notes"), QStringLiteral("说明"), 200}});
    // the catalog's nodes come with the database: no tree pop-up, only renaming in place
    TreeView1->setContextMenuPolicy(Qt::NoContextMenu);
    // Renaming starts with a click on a node that is already selected or with the platform's edit
    // key; a double click is not among the triggers.
    TreeView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    BtnImport->hide();
    Toolbar->BtnColumns->hide();
    NMark->setVisible(false);
    BtnRefresh = Toolbar->addButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新"));
    connect(BtnRefresh, &QToolButton::clicked, this, &MasterListForm::refreshList);
}

// The node id is the only value handed over, so the statement text must have exactly one
// placeholder.
SqlCondition TFrmCanshuInit::listStatement(int node) const
{
    return {CashAccounts::listStatement(), {node}};
}

void TFrmCanshuInit::addRecord(int node)
{
    // With nothing selected, value(0) yields a null item and kindOfNode gets an empty text. The
    // kind of a new account thus comes from the node, while modifyRecord takes it from the
    // account's own row.
    QTreeWidgetItem* item = TreeView1->selectedItems().value(0);
    const int kind = CashAccounts::kindOfNode(item ? item->text(0) : QString());
    // Id 0 opens the dialog in add mode; the null list means there are no rows to browse through.
    m_editor(kind, node, 0, nullptr);
    refreshList();
}

void TFrmCanshuInit::modifyRecord(int node)
{
    const GridModel* m = DBGrid1->gridModel();
    // Remembered before the dialog opens, because the reload below replaces the grid's rows.
    const int row = DBGrid1->currentIndex().row();
    const int kind = m->value(row, m->fieldIndex(QStringLiteral("KemuFlag"))).toInt();
    m_editor(kind, node, currentKey().toInt(), DBGrid1);
    refreshList();
    // Restores the position, not the account: after a reload that changed the order, another
    // account may stand there. The limit covers a shorter list: row 4 with only 4 records left
    // becomes row 3.
    DBGrid1->setCurrentRow(qMin(row, DBGrid1->recordCount() - 1));
}

void TFrmCanshuInit::deleteRecord()
{
    const GridModel* m = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    const QString name = m->value(row, m->fieldIndex(QStringLiteral("KemuName"))).toString().trimmed();
    if (AskYesNo(QStringLiteral("您是否确定要删除账户\"%1\"？").arg(name)) != IDYES)
        return;
    // The account is removed by key, and only the Deleted outcome reloads the list. Every other
    // outcome leaves the grid as it is and shows its refusal text, with the error icon for Failed
    // and the warning icon for the rest.
    const CashAccounts::RemoveOutcome outcome = CashAccounts::remove(DM_data->db(), currentKey().toInt());
    if (outcome == CashAccounts::RemoveOutcome::Deleted) {
        refreshList();
        return;
    }
    ShowMessage(CashAccounts::removeRefusal(outcome), QStringLiteral("系统提示"),
                outcome == CashAccounts::RemoveOutcome::Failed ? MsgIcon::Error : MsgIcon::Warning);
}

int TFrmCanshuInit::createNode(const QString&, int, QSqlError*)
{
    return -1;  // nodes are not made here
}

TFrmCanshuInitEdit::TFrmCanshuInitEdit(int kind, QWidget* parent)
    : MasterEditDialog(CashAccounts::kindWord(kind), CashAccounts::kindWord(kind) + QStringLiteral("基础信息"),
                       SaveAndClose | SaveAndNew, parent),
      m_kind(kind)
{
    setObjectName(QStringLiteral("FrmCanshuInitEdit"));
    setRecordTable(QStringLiteral("CanshuInit"));
    EdtCode = columnEdit(QStringLiteral("EdtCode"), QStringLiteral("KemuCode"));
    EdtName = columnEdit(QStringLiteral("EdtName"), QStringLiteral("KemuName"));
    EdtMoney = new QLineEdit(this);
    EdtMoney->setObjectName(QStringLiteral("EdtMoney"));
    // Signed, because an opening balance may be negative.
    SetNumberInput(EdtMoney, NumberInput::signedDecimals());
    MemoNotes = columnMemo(QStringLiteral("MemoNotes"), QStringLiteral("Notes"));
    MemoNotes->setMaximumHeight(70);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), EdtCode);
    form->addRow(QStringLiteral("名称"), EdtName);
    form->addRow(QStringLiteral("期初余额"), EdtMoney);
    form->addRow(QStringLiteral("说明"), MemoNotes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow());
    resize(380, 260);
    ApplyFormSkin(this);
    // Starts as an empty add form until the caller names an account. It has to come after the
    // boxes are created, since load() writes into them.
    setAccount(0, 0);
}

// The id alone decides the mode: above 0 modifies that account, otherwise a new one is added under
// `node`.
void TFrmCanshuInitEdit::setAccount(int node, int id)
{
    m_node = node;
    m_id = id;
    setMode(id > 0 ? Modify : Add);
    load();
}

void TFrmCanshuInitEdit::load()
{
    CashAccountRecord r;
    // Id 0 skips the database, so the blank record empties the boxes. After a failed read,
    // whatever it left in `r` is thrown away.
    if (m_id > 0 && !CashAccounts::read(DM_data->db(), m_id, &r))
        r = {};
    setRecordVersion(r.version);
    EdtCode->setText(r.code);
    EdtName->setText(r.name);
    // A null balance shows as an empty box and not as 0; CurrencyOrNull in saveRecord turns the
    // box back into a value.
    EdtMoney->setText(r.initMoney.isNull() ? QString() : r.initMoney.toString());
    MemoNotes->setPlainText(r.notes);
}

// Collects the boxes, checks them, then writes. Each failure returns false before the dialog's
// state is touched, so the id, version and mode still fit the next attempt.
bool TFrmCanshuInitEdit::saveRecord()
{
    CashAccountRecord r;
    r.code = EdtCode->text();
    r.name = EdtName->text();
    r.notes = MemoNotes->toPlainText();
    r.initMoney = CurrencyOrNull(EdtMoney->text());
    r.version = recordVersion();
    const CashAccounts::Check check = CashAccounts::check(DM_data->db(), m_kind, m_id, r);
    if (check != CashAccounts::Check::Ok) {
        ShowWarning(CashAccounts::checkMessage(check));
        // Puts the cursor where the input must change: the code box for a blank or taken code, the
        // name box for other input problems. Failed moves no focus.
        if (check == CashAccounts::Check::CodeBlank || check == CashAccounts::Check::CodeTaken)
            EdtCode->setFocus();
        else if (check != CashAccounts::Check::Failed)
            EdtName->setFocus();
        return false;
    }
    const int id = CashAccounts::save(DM_data->db(), m_kind, m_node, m_id, r);
    // Tested before the general negative check so that a conflict gets its own message.
    if (id == CashAccounts::ChangedElsewhere) {
        ShowWarning(RecordChangedText);
        return false;
    }
    if (id < 0) {
        ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    // Kept for the next save, which sends it back through recordVersion().
    setRecordVersion(r.version);
    // Never set back to false, so saved() stays true even if a later save in the same dialog
    // fails.
    m_saved = true;
    // After the first save of a new account the dialog goes on as its editor; with the id left at
    // 0, a second save would add the account again.
    if (m_id == 0) {
        m_id = id;
        setMode(Modify);
    }
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

void TFrmCanshuInitEdit::resetRecord()
{
    // the next save adds a new account under the same node
    m_id = 0;
    // The old version belongs to the account just left and must not go along with a new one.
    setRecordVersion({});
    EdtCode->clear();
    EdtName->clear();
    EdtMoney->clear();
    MemoNotes->clear();
    EdtCode->setFocus();
}

// Takes only the key from the list row; load() then reads the account from the database, replacing
// what the boxes held. The kind and node stay as they were.
void TFrmCanshuInitEdit::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    m_id = m->value(row, m->fieldIndex(QStringLiteral("KemuID"))).toInt();
    setMode(Modify);
    load();
}

bool EditCashBankAccount(int kind, int node, int id, DataGrid* list)
{
    TFrmCanshuInitEdit dialog(kind, QApplication::activeWindow());
    dialog.setAccount(node, id);
    dialog.setBrowseList(list);
    dialog.exec();
    // Reports saved() instead of the result of exec(), so cancelling after an earlier successful
    // save still counts as saved.
    return dialog.saved();
}

// Describes the picker for one kind. Any kind other than akCash and akBank gets the combined
// caption; the select, conditions and order come from CashAccounts::pickerList.
PickerSpec CashBankPickerSpec(int kind)
{
    PickerSpec s;
    s.objectName = QStringLiteral("FrmCashBankXuan");
    s.caption = kind == akCash   ? QStringLiteral("现金选择")
                : kind == akBank ? QStringLiteral("银行选择")
                                 : QStringLiteral("现金银行选择");
    s.columns = {{QStringLiteral("KemuCode"), QStringLiteral("编号"), 90},
                 {QStringLiteral("KemuName"), QStringLiteral("名称"), 160},
                 {QStringLiteral("InitMoney"), QStringLiteral("期初余额"), 100},
                 {QStringLiteral("Notes"), QStringLiteral("说明"), 160}};
    const PickerList list = CashAccounts::pickerList(kind);
    s.select = list.select;
    s.conditions = list.conditions;
    s.searchColumns = {QStringLiteral("KemuCode"), QStringLiteral("KemuName"), QStringLiteral("Notes")};
    s.orderBy = list.orderBy;
    s.keyField = QStringLiteral("KemuID");
    return s;
}

TFrmCashBankXuan::TFrmCashBankXuan(int kind, QLineEdit* edit, QWidget* parent)
    : TFrmMasterPicker(CashBankPickerSpec(kind), parent), m_kind(kind), m_edit(edit)
{
    CmbKind = new QComboBox(this);
    CmbKind->setObjectName(QStringLiteral("CmbKind"));
    CmbKind->addItems({QStringLiteral("全部"), QStringLiteral("现金"), QStringLiteral("银行")});
    CmbKind->setCurrentIndex(0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("类别过滤"), this));
    row->addWidget(CmbKind);
    row->addStretch();
    filterArea()->addLayout(row);
    // the filter takes effect with the next change of the search text
    CmbKind->setVisible(kind != akCash && kind != akBank);
    // Item 0 is the label, which must appear and vanish with the box. isVisibleTo is needed
    // because isVisible() is false for every child until the dialog itself is shown.
    row->itemAt(0)->widget()->setVisible(CmbKind->isVisibleTo(this));
}

void TFrmCashBankXuan::addOwnConditions(QStringList& lines, QVariantList& values) const
{
    Q_UNUSED(values);
    // The box's entry becomes a kind, with -1 for "全部". A hidden box stays on that first entry, so
    // -1 is also what a picker for cash or bank alone passes on.
    const int shown = CmbKind->currentText() == QStringLiteral("现金")   ? akCash
                      : CmbKind->currentText() == QStringLiteral("银行") ? akBank
                                                                          : -1;
    const QString condition = CashAccounts::pickerCondition(m_kind, shown);
    if (!condition.isEmpty())
        lines << condition;
}

// Sets "Tag" before the text, so that a handler of the edit's textChanged already finds the new
// id. Code and name are trimmed first: "1001 " and "现金" give "1001-现金".
void TFrmCashBankXuan::pickRow(int row)
{
    if (!m_edit)
        return;
    const GridModel* m = DBGrid1->gridModel();
    m_edit->setProperty("Tag", m->value(row, m->fieldIndex(QStringLiteral("KemuID"))).toInt());
    m_edit->setText(m->value(row, m->fieldIndex(QStringLiteral("KemuCode"))).toString().trimmed() + QStringLiteral("-")
                    + m->value(row, m->fieldIndex(QStringLiteral("KemuName"))).toString().trimmed());
}

bool SelectCashBankAccount(int kind, QLineEdit* edit)
{
    // The picker belongs to the window holding the edit; without an edit it takes the active
    // window, and pickRow writes nothing.
    TFrmCashBankXuan picker(kind, edit, edit ? edit->window() : QApplication::activeWindow());
    picker.setWindowModality(Qt::ApplicationModal);
    return picker.exec() == QDialog::Accepted;
}
