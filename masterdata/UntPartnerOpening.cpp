/*
 * Edits the opening balances of business partners, for payables or receivables depending on the
 * side given at construction. The first showing creates missing balance rows and fills the tree of
 * partner types; selecting a type opens its partners in an editable grid. Saving passes the grid's
 * pending changes to OpeningBalances::save() and accepts them in the model only if that succeeds.
 * m_listed links the steps: without a successfully opened list there is nothing to save.
 */
#include "masterdata/UntPartnerOpening.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/CatalogSpecs.h"
#include "widgets/CatalogTreeView.h"
#include "widgets/EditableGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/ListToolbar.h"
#include "widgets/UntDingwei.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QToolButton* openingButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}
} // namespace

// The side decides the object name, the caption, the column titles and the amount field, so one
// class serves both ledgers.
TFrmPartnerOpening::TFrmPartnerOpening(LedgerSide side, QWidget* parent) : ModuleForm(parent), m_side(side)
{
    const bool payables = side == LedgerSide::Payables;
    setObjectName(payables ? QStringLiteral("FrmGysInit") : QStringLiteral("FrmKehuInit"));
    setCaption(payables ? QStringLiteral("应付期初") : QStringLiteral("应收期初"));

    BtnExport = openingButton(this, QStringLiteral("BtnExport"), QStringLiteral("导出"));
    BtnLocate = openingButton(this, QStringLiteral("BtnLocate"), QStringLiteral("快速定位"));
    BtnSave = openingButton(this, QStringLiteral("BtnSave"), QStringLiteral("保存"));
    BtnExit = openingButton(this, QStringLiteral("BtnExit"), QStringLiteral("退出"));
    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {BtnExport, BtnLocate, BtnSave, BtnExit})
        bar->addWidget(b);
    bar->addStretch();

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The same name is used for the grid column and for the editable field below; they must match,
    // or the shown amount could not be edited.
    const QString amount = OpeningBalances::amountField(side);
    DBGrid1 = new EditableDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The key is the object name, so setObjectName() has to come first; it also keeps the column
    // layouts of the two sides apart.
    DBGrid1->setLayoutKey(objectName());
    DBGrid1->setExportTitle(payables ? QStringLiteral("应付期初表") : QStringLiteral("应收期初表"));
    DBGrid1->setColumns({{QStringLiteral("ClientCode"), payables ? QStringLiteral("编号") : QStringLiteral("客户编号"), 80},
                         {QStringLiteral("ClientName"),
                          payables ? QStringLiteral("供应商名称") : QStringLiteral("客户名称"), 160},
                         {QStringLiteral("Connector"), QStringLiteral("联系人"), 70},
                         {QStringLiteral("TelePhone"), QStringLiteral("联系电话"), 90},
                         {QStringLiteral("MobilePhone"), QStringLiteral("手机"), 90},
                         {QStringLiteral("Address"), QStringLiteral("联系地址"), 160},
                         {amount, QStringLiteral("期初金额"), 90},
                         {QStringLiteral("Note"), QStringLiteral("说明"), 160}});
    EditableGridModel* model = DBGrid1->editableModel();
    // YwID identifies the row to be saved, though no column displays it, so the list's SQL has to
    // return it.
    model->setKeyFields({QStringLiteral("YwID")});
    model->setSavedTable(QStringLiteral("ClientYewu"));
    // Only the amount, under the money rule, and the note are opened for editing here; the
    // partner's own details are there to read.
    model->setEditableField(amount, CellRule::money());
    model->setEditableField(QStringLiteral("Note"));

    auto* split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(DBGrid1);
    split->setSizes({200, 600});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(split);

    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TFrmPartnerOpening::TreeView1Change);
    connect(BtnExport, &QToolButton::clicked, this, &TFrmPartnerOpening::BtnExportClick);
    connect(BtnLocate, &QToolButton::clicked, this, &TFrmPartnerOpening::BtnLocateClick);
    connect(BtnSave, &QToolButton::clicked, this, &TFrmPartnerOpening::BtnSaveClick);
    connect(BtnExit, &QToolButton::clicked, this, &TFrmPartnerOpening::requestClose);

    ApplyFormSkin(this);
    BtnExport->setEnabled(DM_data->RightExport);
}

// The caption differs by side, so the log tells payables from receivables.
QString TFrmPartnerOpening::logModule() const
{
    return caption();
}

// Show events can recur during the life of the form, so m_prepared limits the creation of rows to
// the first one. The flag is set before the attempt: a failure is logged, not repeated at the next
// showing, and the form still opens.
void TFrmPartnerOpening::showEvent(QShowEvent* event)
{
    if (!m_prepared) {
        m_prepared = true;
        // partners made since the last showing get their opening row now
        QSqlError error;
        if (OpeningBalances::createMissing(DM_data->db(), m_side, &error) < 0)
            LogError(error, QStringLiteral("UntPartnerOpening"), QStringLiteral("FormShow"), caption());
    }
    ModuleForm::showEvent(event);
    // Tests the tree itself and not m_prepared, so a tree left empty is loaded again at the next
    // showing, while a filled one keeps its selection.
    if (TreeView1->topLevelItemCount() == 0)
        FillCatalogTree(TreeView1, CatalogTree::load(DM_data->db(), PartnerTypeTreeSpec()));
}

// Reacts to selection changes, so keyboard movement counts as well as clicks. With no node
// selected the present list stays.
void TFrmPartnerOpening::TreeView1Change()
{
    const int type = CatalogTreeSelectedID(TreeView1);
    if (type < 0)
        return;
    // a new list drops the edits of the last one
    DBGrid1->setQuietErrors(true);
    // Takes the outcome of open(), so a list that failed to load also blocks BtnSaveClick().
    m_listed = DBGrid1->open(OpeningBalances::listSql(m_side), {type});
}

void TFrmPartnerOpening::BtnExportClick()
{
    ExportGridAsking(DBGrid1, m_exportPath);
}

void TFrmPartnerOpening::BtnLocateClick()
{
    if (DBGrid1->recordCount() > 0)
        QuickLocate(DBGrid1, DBGrid1->currentPosition());
}

// finishEditing() comes before changes() is read, so that a value still in the cell editor is part
// of the save; if the editor cannot be closed, nothing is written. A failed save is explained in
// order: rows changed elsewhere, then rows that are gone, then the database error. Only the first
// that applies is shown.
void TFrmPartnerOpening::BtnSaveClick()
{
    if (!m_listed)
        return;
    if (!DBGrid1->finishEditing())
        return;
    EditableGridModel* model = DBGrid1->editableModel();
    QSqlError error;
    CellRows rows;
    if (!OpeningBalances::save(DM_data->db(), m_side, model->changes(), &rows, &error)) {
        // the edits stay in the grid for another try
        if (!rows.changedElsewhere.isEmpty()) {
            ShowWarning(model->changedRowsText(rows, QStringLiteral("ClientName")));
            return;
        }
        // an opening row of 0 goes with its partner
        if (!rows.gone.isEmpty()) {
            ShowWarning(GoneRowsText(QStringLiteral("往来单位"), model->rowNames(rows.gone, QStringLiteral("ClientName"))));
            return;
        }
        // An error text of nothing but blanks becomes empty after trimming, and the general
        // failure message is used in its place.
        const QString reason = error.text().trimmed();
        ShowMessage(reason.isEmpty() ? QStringLiteral("保存失败！") : reason, QStringLiteral("系统提示"), MsgIcon::Error);
        return;
    }
    // Reached only after a successful save, with the row information that save() was given to
    // fill; accepting earlier would lose the pending edits on a failure.
    model->acceptChanges(rows);
    ShowMessage(QStringLiteral("保存成功！"), QStringLiteral("系统提示"), MsgIcon::Information);
}
