/*
 * Runs a stock count for one store and date, and lists past counts in a second form. In the count
 * form a query finds the count, refreshes it if it is not posted, and shows its lines; without
 * one, the count button is enabled to create it. Saving writes the typed lines, and posting sends
 * the pending edits along and then locks the grid. m_pdid, m_countStore and m_countLines describe
 * the count last queried, so later steps do not depend on what the boxes show by then. The helpers
 * for store boxes, buttons and line columns also serve the opening stock form.
 */
#include "warehouse/UntStorePandian.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "warehouse/StockCount.h"
#include "warehouse/StockQueries.h"
#include "widgets/EditableGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/ListToolbar.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString CountTitle = QStringLiteral("系统提示");

void CountMessage(const QString& text, MsgIcon icon = MsgIcon::Information)
{
    ShowMessage(text, CountTitle, icon, MsgButtons::Ok);
}

// A failed step shows the database's own message.
void CountFailure(const CountStep& step)
{
    // An error without text, or with blanks only, gets a general message, so the box is never
    // empty.
    const QString reason = step.error.text().trimmed();
    CountMessage(reason.isEmpty() ? QStringLiteral("操作失败！") : reason, MsgIcon::Error);
}

// A refusal: lines changed elsewhere named by their goods, else the step's text.
QString refusalText(const CountStep& step, const EditableGridModel& model)
{
    // Only lines changed elsewhere are named one by one; any other refusal relies on step.message.
    return step.lines.changedElsewhere.isEmpty() ? step.message
                                                 : model.changedRowsText(step.lines, QStringLiteral("GoodsName"));
}

// Quantity × average cost at four places, exact; blank beyond numeric(18,4).
QVariant CountLineMoney(const GridModel& m, int row)
{
    // A blank or unreadable figure counts as zero, so a line with a price but no quantity shows 0.
    // A quantity of 3 at 2.5 gives 7.5.
    const Decimal4 v = DecimalOf(m.value(row, m.fieldIndex(QStringLiteral("SRNumber")))).value_or(Decimal4())
                       * DecimalOf(m.value(row, m.fieldIndex(QStringLiteral("AvePrice")))).value_or(Decimal4());
    // The result is returned as text, which keeps the decimal digits exact where a double might
    // not.
    return v.isValid() ? QVariant(v.toString()) : QVariant();
}
} // namespace

void FillStoresInUse(QComboBox* combo)
{
    // Signals are held back while the list is rebuilt, so that nothing connected to the box reacts
    // to half-filled states.
    combo->blockSignals(true);
    combo->clear();
    QList<StockQueries::StoreColumn> stores;
    QSqlError error;
    // A failed query is only logged: the box ends up empty, and the caller gets no sign of it.
    if (StockQueries::storesInUse(DM_data->db(), stores, &error)) {
        for (const StockQueries::StoreColumn& store : stores)
            AddComboItem(combo, store.name, store.storeId);
    } else {
        LogError(error, QStringLiteral("UntStorePandian"), QStringLiteral("FillStoresInUse"), {});
    }
    // Qt makes the first entry added to an empty combo box current. Going back to -1 makes the
    // user choose a store, since the callers treat an id of 0 or less as none chosen.
    combo->setCurrentIndex(-1);
    SetComboKindNoun(combo, QStringLiteral("库房"));
    combo->blockSignals(false);
}

QToolButton* CountButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    return b;
}

QComboBox* StoreChoice(QWidget* parent)
{
    auto* combo = new ScopedComboBox(parent, ScopedComboBox::Typing::Text);
    combo->setObjectName(QStringLiteral("CMBStore"));
    combo->setEditable(true);
    return combo;
}

QHBoxLayout* StoreHeadRow(QWidget* head, QComboBox** store)
{
    // The layout is installed on head here and returned so that the caller can add its own widgets
    // after the store box. The new box is written through the store pointer, which must not be
    // null.
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("库房名称"), head));
    *store = StoreChoice(head);
    (*store)->setMinimumWidth(150);
    row->addWidget(*store);
    return row;
}

void SetCountLineColumns(EditableDataGrid* grid, const QList<GridColumn>& figures)
{
    // The goods columns come first and are the same for every caller; the caller's figures follow
    // to their right.
    grid->setColumns(QList<GridColumn>{{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
                                       {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                                       {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 130},
                                       {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                                       {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                                       {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                                       {QStringLiteral("GoodsState"), QStringLiteral("状态"), 50}}
                     + figures);
    EditableGridModel* model = grid->editableModel();
    // A line is identified by both fields together. Neither is a visible column, so the rows
    // loaded into the grid must still contain them.
    model->setKeyFields({QStringLiteral("PDRecNum"), QStringLiteral("PDID")});
    // a counted quantity or price: numeric(18,4), not negative; blank is 0
    CellRule figure = CellRule::money();
    // The money rule alone does not set the lower bound wanted here; zero itself is allowed, as an
    // item may be counted as absent.
    figure.minimum = Decimal4{};
    // Only these two fields are made editable. A figure such as ZMNumber can be shown, but this
    // helper gives it no editing rule.
    model->setEditableField(QStringLiteral("SRNumber"), figure);
    model->setEditableField(QStringLiteral("AvePrice"), figure);
}

TFrmStorePandian::TFrmStorePandian(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmStorePandian"));
    setCaption(QStringLiteral("库房盘点"));

    DBGrid1 = new EditableDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_StorePandian"));
    DBGrid1->setExportTitle(QStringLiteral("盘点信息表"));
    SetCountLineColumns(DBGrid1, {{QStringLiteral("ZMNumber"), QStringLiteral("账面数量"), 70},
                                  {QStringLiteral("OnWayNumber"), QStringLiteral("在途数量"), 70},
                                  {QStringLiteral("SRNumber"), QStringLiteral("实际数量"), 70},
                                  {QStringLiteral("AvePrice"), QStringLiteral("均价"), 70},
                                  {QStringLiteral("KCmoney"), QStringLiteral("金额"), 90}});
    // The amount is computed from the row's own quantity and price, so it can follow an edit
    // before anything is saved.
    DBGrid1->editableModel()->setDerivedField(QStringLiteral("KCmoney"), CountLineMoney);

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    // The button has to exist before setButtons, which takes it by pointer to place it between
    // search and export.
    BtnHistory = Toolbar->addButton(QStringLiteral("BtnHistory"), QStringLiteral("盘点记录"));
    Toolbar->setButtons({Toolbar->BtnSearch, BtnHistory, Toolbar->BtnExport, Toolbar->BtnExit});

    auto* head = new QWidget(this);
    QHBoxLayout* row = StoreHeadRow(head, &CMBStore);
    BtnStore = CountButton(head, QStringLiteral("BtnStore"), QStringLiteral("..."));
    row->addWidget(BtnStore);
    row->addWidget(new QLabel(QStringLiteral("盘点日期"), head));
    PDDate = new QDateEdit(head);
    PDDate->setObjectName(QStringLiteral("PDDate"));
    PDDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    PDDate->setCalendarPopup(true);
    row->addWidget(PDDate);
    CBChanged = new QCheckBox(QStringLiteral("只显示变动数据"), head);
    CBChanged->setObjectName(QStringLiteral("CBChanged"));
    row->addWidget(CBChanged);
    BtnQuery = CountButton(head, QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    BtnSave = CountButton(head, QStringLiteral("BtnSave"), QStringLiteral("保存数据"));
    BtnCount = CountButton(head, QStringLiteral("BtnCount"), QStringLiteral("盘点"));
    BtnPost = CountButton(head, QStringLiteral("BtnPost"), QStringLiteral("盘盈盘亏"));
    for (QToolButton* b : {BtnQuery, BtnSave, BtnCount, BtnPost})
        row->addWidget(b);
    row->addStretch();

    using F = FilterControl;
    // These conditions narrow the lines of a count, with a as the goods alias and b as the line
    // alias in the SQL. Store and date stay outside the panel because they choose the count
    // itself.
    Panel = new TQueryFilterPanel({F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("a.SelfCode")),
                                   F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("a.GoodsName")),
                                   F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("a.Model")),
                                   F::goodsState(QStringLiteral("GoodsState"), QStringLiteral("状    态"),
                                                 QStringLiteral("b.GoodsState")),
                                   F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"),
                                              QStringLiteral("a.MuluID"))},
                                  this, 5);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar);
    layout->addWidget(head);
    layout->addWidget(Panel);
    layout->addWidget(DBGrid1, 1);

    connect(BtnStore, &QToolButton::clicked, this, [this] { SelectStore(CMBStore); });
    connect(BtnQuery, &QToolButton::clicked, this, &TFrmStorePandian::QueryClick);
    connect(BtnSave, &QToolButton::clicked, this, &TFrmStorePandian::SaveClick);
    connect(BtnCount, &QToolButton::clicked, this, &TFrmStorePandian::CountClick);
    connect(BtnPost, &QToolButton::clicked, this, &TFrmStorePandian::PostClick);
    connect(BtnHistory, &QToolButton::clicked, this, [this] {
        // A handler set in m_history takes the place of the built-in history window.
        if (m_history)
            m_history();
        else
            ShowCountHistory();
    });

    // All three wait for a query: count is enabled when no count is found, save and post when an
    // open one is shown.
    BtnSave->setEnabled(false);
    BtnCount->setEnabled(false);
    BtnPost->setEnabled(false);
    ApplyFormSkin(this);
}

void TFrmStorePandian::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // The list and date are prepared once, so showing the form again keeps the user's store and
    // date.
    if (m_prepared)
        return;
    m_prepared = true;
    FillStoresInUse(CMBStore);
    // The date comes from the server, so workstations with differing clocks start from the same
    // count day.
    PDDate->setDate(GetServerDateTime().date());
}

int TFrmStorePandian::selectedStore() const
{
    return ComboSelectedID(CMBStore);
}

void TFrmStorePandian::QueryClick()
{
    // 查询 takes no focus: the store and the filters typed are resolved as
    // leaving them would
    if (!ResolveTypedCombo(CMBStore) || !Panel->resolveTypedBoxes())
        return;
    const int store = selectedStore();
    if (store <= 0) {
        CountMessage(QStringLiteral("请选择库房！"), MsgIcon::Warning);
        return;
    }
    // Closes the open cell first, so that its value takes part in the check for unsaved changes.
    if (!DBGrid1->finishEditing())
        return;
    // The save button is enabled only for an unposted count, so its state tells here whether the
    // edits could be saved at all. An answer other than yes goes on without saving.
    if (m_pdid > 0 && BtnSave->isEnabled() && DBGrid1->editableModel()->hasChanges()
        && ShowMessage(QStringLiteral("盘点数据是否保存？"), CountTitle, MsgIcon::Question, MsgButtons::YesNo) == IDYES) {
        // When saving fails the query ends, and the grid keeps the edits and the count they belong
        // to.
        if (!saveEdits())
            return;
    }
    StockCounts::CountHeader count;
    try {
        count = StockCounts::find(DM_data->db(), store, PDDate->date());
    } catch (const QueryError& e) {
        CountMessage(e.error().text(), MsgIcon::Error);
        return;
    }
    // With no count found this becomes 0, which makes SaveClick and PostClick return at once.
    m_pdid = count.pdid;
    if (count.pdid > 0) {
        // The store's name is kept for the log entry written on posting; by then the box may show
        // another store.
        m_countStore = CMBStore->currentText();
        FilterBuilder filters;
        Panel->appendConditions(filters);
        // The statement is stored with its filters and the changed-only choice, so that showCount
        // can run it again after posting and bring back the same selection of lines.
        m_countLines = StockCounts::linesStatement(m_pdid, filters, CBChanged->isChecked());
        bool posted = count.posted();
        if (!posted) {
            // the lines not yet typed show the store as it stands now
            const CountStep step = StockCounts::refresh(DM_data->db(), m_pdid);
            if (step.status == CountStep::Refused)
                posted = true;  // posted by another workstation meanwhile
            else if (!step.done()) {
                CountFailure(step);
                return;
            }
        }
        showCount(posted);
        return;
    }
    // No count exists for this store and date, so creating one is the only step offered. The rows
    // of the count shown before are cleared, as they no longer belong to m_pdid.
    BtnCount->setEnabled(true);
    BtnSave->setEnabled(false);
    BtnPost->setEnabled(false);
    DBGrid1->gridModel()->clearRows();
    CountMessage(QStringLiteral("没有盘点数据！"), MsgIcon::Warning);
}

// Puts the form in the state of an existing count. Creating is switched off in both cases, and a
// posted count can be neither saved, posted nor edited. The lines are read through m_countLines,
// so QueryClick must have set it first.
void TFrmStorePandian::showCount(bool posted)
{
    BtnCount->setEnabled(false);
    BtnSave->setEnabled(!posted);
    BtnPost->setEnabled(!posted);
    // Both cases are set explicitly, because one grid shows posted and open counts in turn. For an
    // open count, typing on a cell starts editing at once, which suits entering a column of
    // figures.
    DBGrid1->setEditTriggers(posted ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed);
    DBGrid1->open(m_countLines.sql, m_countLines.values);
}

// Shared by the save button and the question before a query. It returns true only after the model
// has accepted the saved lines, and reports failures itself, so callers need add no message on
// false.
bool TFrmStorePandian::saveEdits()
{
    EditableGridModel* model = DBGrid1->editableModel();
    const CountStep step = StockCounts::saveLines(DM_data->db(), m_pdid, model->changes());
    // the edits stay in the grid for another try
    if (step.status == CountStep::Refused) {
        CountMessage(refusalText(step, *model), MsgIcon::Warning);
        return false;
    }
    if (!step.done()) {
        CountFailure(step);
        return false;
    }
    // Accepting clears the pending changes, so a later query or post does not send the same edits
    // again.
    model->acceptChanges(step.lines);
    return true;
}

void TFrmStorePandian::SaveClick()
{
    // Zero means that no count has been found yet, so there is nothing to write to.
    if (m_pdid <= 0)
        return;
    if (!DBGrid1->finishEditing())
        return;
    if (saveEdits())
        CountMessage(QStringLiteral("保存成功！"));
}

void TFrmStorePandian::CountClick()
{
    // Only the store box is resolved here, since creating a count does not use the filters; the
    // query at the end resolves those.
    if (!ResolveTypedCombo(CMBStore))
        return;
    const int store = selectedStore();
    if (store <= 0) {
        CountMessage(QStringLiteral("请选择库房！"), MsgIcon::Warning);
        return;
    }
    // Store and date are read from the boxes as they stand now, not from the last query.
    const CountStep step = StockCounts::create(DM_data->db(), DM_data->LoginUserID, store, PDDate->date());
    // A refusal is a warning with its own text, while a failure shows the database's error.
    // Nothing is logged in either case.
    if (step.status == CountStep::Refused) {
        CountMessage(step.message, MsgIcon::Warning);
        return;
    }
    if (!step.done()) {
        CountFailure(step);
        return;
    }
    write_sys_log(DM_data->LoginUserID, QStringLiteral("库房盘点"), QStringLiteral("库房盘点:") + CMBStore->currentText());
    CountMessage(QStringLiteral("盘点成功！"));
    // Finds the new count again by store and date, which sets m_pdid, shows its lines and enables
    // save and post. No question about unsaved edits comes up, because the count button is enabled
    // only while the save button is not.
    QueryClick();
}

// Posts the count last queried, together with the edits still in the grid, so saving first is not
// required. A refusal or failure leaves the edits and buttons as they were for another try.
void TFrmStorePandian::PostClick()
{
    if (m_pdid <= 0)
        return;
    // the lines shown after the post are the 查询's, whatever the filters show since
    if (!DBGrid1->finishEditing())
        return;
    EditableGridModel* model = DBGrid1->editableModel();
    const CountStep step = StockCounts::post(DM_data->db(), m_pdid, model->changes(), DM_data->LoginUserID);
    if (step.status == CountStep::Refused) {
        CountMessage(refusalText(step, *model), MsgIcon::Warning);
        return;
    }
    if (!step.done()) {
        CountFailure(step);
        return;
    }
    // The edits went in with the post. They are accepted before showCount loads the lines again,
    // so they are no longer pending when the rows are replaced.
    model->acceptChanges(step.lines);
    write_sys_log(DM_data->LoginUserID, QStringLiteral("库房盘点"), QStringLiteral("盘盈盘亏:") + m_countStore);
    CountMessage(QStringLiteral("盘盈盘亏成功！"));
    // Locks the count and reads its lines again with the statement of the last query, so the grid
    // shows what the database holds after posting.
    showCount(true);
}

TFrmPandianlist::TFrmPandianlist(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmPandianlist"));
    setCaption(QStringLiteral("盘点记录"));
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_Pandianlist"));
    DBGrid1->setExportTitle(QStringLiteral("盘点信息表"));
    DBGrid1->setColumns({{QStringLiteral("StoreName"), QStringLiteral("库房"), 120},
                         {QStringLiteral("PDDate"), QStringLiteral("盘点日期"), 100},
                         {QStringLiteral("CZYName"), QStringLiteral("盘点人员"), 80},
                         {QStringLiteral("PDFlagsName"), QStringLiteral("状态"), 90}});
    // This list is for looking only: cells cannot be edited, and a click selects the whole row.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnQuery = Toolbar->addButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    Toolbar->setButtons({BtnQuery, Toolbar->BtnSearch, Toolbar->BtnExport, Toolbar->BtnExit});

    auto* head = new QWidget(this);
    QHBoxLayout* row = StoreHeadRow(head, &CMBStore);
    // The stretch keeps the label and store box at the left; the query button is in the toolbar,
    // not in this row.
    row->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar);
    layout->addWidget(head);
    layout->addWidget(DBGrid1, 1);
    connect(BtnQuery, &QToolButton::clicked, this, &TFrmPandianlist::QueryClick);
    resize(520, 420);
    ApplyFormSkin(this);
}

void TFrmPandianlist::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (m_prepared)
        return;
    m_prepared = true;
    // The fill leaves no store selected, and the grid stays empty until the user queries.
    FillStoresInUse(CMBStore);
}

void TFrmPandianlist::QueryClick()
{
    // 查询 takes no focus: the store typed is resolved as leaving it would;
    // one refused stands emptied over no counts of another store
    if (!ResolveTypedCombo(CMBStore)) {
        DBGrid1->gridModel()->clearRows();
        return;
    }
    // Unlike the count form, this one does not insist on a store. A negative id for no selection
    // is raised to 0, so -1 becomes 0 while 7 stays 7.
    const SqlCondition s = StockCounts::historyStatement(std::max(ComboSelectedID(CMBStore), 0));
    DBGrid1->open(s.sql, s.values);
}

void ShowCountHistory()
{
    // Created on the heap without a parent and passed to ModalHost::exec, with no owner window
    // given; nothing in this function deletes it.
    auto* form = new TFrmPandianlist;
    ModalHost::exec(form, nullptr);
}
