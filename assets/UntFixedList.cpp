/*
 * Keeps the asset register: a category tree with its asset list and search panel, the dialog that
 * adds and edits one asset, and the import dialog. The list opens its dialogs through callables,
 * EditAsset by default, and reads itself again when they return. In the dialog, load() turns a
 * stored record into boxes and fields() turns the boxes back into a record, which saveRecord()
 * checks and then saves. Net value and monthly amount are derived while typing and kept beside
 * their boxes, so that what is saved is not the rounded display. The m_loading flag holds that
 * derivation back while the boxes are filled by code.
 */
#include "assets/UntFixedList.h"

#include "assets/AssetSpecs.h"
#include "assets/UntFixListMuluEdit.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "masterdata/Pickers.h"
#include "platform/decimal/ExactDecimal.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/NumberInput.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Fits the input mask of the typed date boxes, four digits, two and two; the two must be changed
// together.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// The position is the state number search() passes on: 全部 0, 正常 1, 已减少 2. Reordering the texts
// changes what is searched.
const QStringList kStates{QStringLiteral("全部"), QStringLiteral("正常"), QStringLiteral("已减少")};
// Columns that load() shows through amountText() and fields() reads back with CurrencyOrNull().
// Each needs a line edit in m_boxes, since fields() uses the box without testing for null.
const QStringList kAmounts{QStringLiteral("SumMoneys"),   QStringLiteral("YiZheMoneys"), QStringLiteral("SyuMoneys"),
                           QStringLiteral("ZheLv"),       QStringLiteral("WorkValue"),   QStringLiteral("YiWorkValue"),
                           QStringLiteral("WorkMonthValue"), QStringLiteral("CanzhiMoney"), QStringLiteral("CanzhiLV"),
                           QStringLiteral("MonthDepMoneys")};

// A stored date before 1901-01-02 stands for none.
bool isNoDate(const QVariant& v)
{
    return v.isNull() || v.toDate() < QDate(1901, 1, 2);
}

// Null and text that is no number both give an empty box rather than a zero.
QString amountText(const QVariant& v)
{
    const auto d = ExactDecimal::parse(v.toString());
    return v.isNull() || !d ? QString() : d->toString(4, 2);
}
} // namespace

// ---------------------------------------------------------------- the list

QList<GridColumn> AssetColumns()
{
    return {{QStringLiteral("FixCode"), QStringLiteral("资产编号"), 80},
                         {QStringLiteral("Biaohao"), QStringLiteral("国标编号"), 80},
                         {QStringLiteral("FixName"), QStringLiteral("资产名称"), 100},
                         {QStringLiteral("FixModel"), QStringLiteral("型号"), 80},
                         {QStringLiteral("FixUnit"), QStringLiteral("单位"), 40},
                         {QStringLiteral("Canshu"), QStringLiteral("详细参数"), 100},
                         {QStringLiteral("FixCome"), QStringLiteral("资产来源"), 70},
                         {QStringLiteral("Cangjia"), QStringLiteral("厂家"), 100},
                         {QStringLiteral("OutDate"), QStringLiteral("出厂日期"), 80},
                         {QStringLiteral("BuyDate"), QStringLiteral("购买日期"), 80},
                         {QStringLiteral("BaoyangDate"), QStringLiteral("保养日期"), 80},
                         {QStringLiteral("NextXunjianDate"), QStringLiteral("下次巡检"), 80},
                         {QStringLiteral("Baocundifang"), QStringLiteral("存放地点"), 80},
                         {QStringLiteral("ShiyongType"), QStringLiteral("使用情况"), 70},
                         {QStringLiteral("AddType"), QStringLiteral("增加方式"), 70},
                         {QStringLiteral("ZheOldType"), QStringLiteral("折旧方式"), 90},
                         {QStringLiteral("CanzhiMoney"), QStringLiteral("预计残值"), 70},
                         {QStringLiteral("CanzhiLV"), QStringLiteral("残值率(%)"), 70},
                         {QStringLiteral("SumMoneys"), QStringLiteral("总金额"), 80},
                         {QStringLiteral("YiZheMoneys"), QStringLiteral("已折金额"), 80},
                         {QStringLiteral("SyuMoneys"), QStringLiteral("净值"), 80},
                         {QStringLiteral("SumMonth"), QStringLiteral("总月份"), 60},
                         {QStringLiteral("YiMonth"), QStringLiteral("已折月份"), 60},
                         {QStringLiteral("ZheLv"), QStringLiteral("折旧率(%)"), 70},
                         {QStringLiteral("MonthDepMoneys"), QStringLiteral("月折旧额"), 70},
                         {QStringLiteral("WorkValue"), QStringLiteral("总工作量"), 70},
                         {QStringLiteral("YiWorkValue"), QStringLiteral("已用量"), 70},
                         {QStringLiteral("WorkMonthValue"), QStringLiteral("工作量值"), 70},
                         {QStringLiteral("Note"), QStringLiteral("备注"), 140},
                         {QStringLiteral("InputManName"), QStringLiteral("操作员"), 60},
                         {QStringLiteral("InPutDate"), QStringLiteral("增加日期"), 80}};
}


// The base builds tree, grid, buttons and menus; this constructor renames them for assets, adds
// the search panel on top and connects the import.
TFrmFixedList::TFrmFixedList(QWidget* parent)
    : MasterListForm(AssetCategoryTreeSpec(), AssetRecordFields(), AssetMoveTexts(), parent), m_editor(EditAsset)
{
    setObjectName(QStringLiteral("FrmFixedList"));
    setCaption(QStringLiteral("资产档案"));
    // Kept as a callable like m_editor, so BtnImportClick() does not depend on how the dialog is
    // opened.
    m_importer = [this](int category) { ModalHost::exec(new TFrmFixedListDataInPut(category), window()); };
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_Fixed"));
    DBGrid1->setExportTitle(QStringLiteral("资产信息表"));
    DBGrid1->setColumns(QList<GridColumn>{{QStringLiteral("DepartName"), QStringLiteral("部门"), 80}} + AssetColumns());
    BtnImport->setEnabled(true);
    NImport->setEnabled(true);
    BtnQueryPanel = Toolbar->addButton(QStringLiteral("BtnQueryPanel"), QStringLiteral("查询"));
    Toolbar->setButtons({BtnImport, BtnAdd, BtnModify, BtnDelete, Toolbar->BtnColumns, Toolbar->BtnSearch, BtnQueryPanel,
                         Toolbar->BtnExport, Toolbar->BtnExit});
    NNewNode->setText(QStringLiteral("新增根目录(&N)"));
    NNewChild->setText(QStringLiteral("新建子目录"));
    NRenameNode->setText(QStringLiteral("修改(&X)"));
    NDeleteNode->setText(QStringLiteral("删除(&D)"));
    NMove->setText(QStringLiteral("更换目录(&S)"));
    NImport->setText(QStringLiteral("导入数据(&E)"));
    // Taking the action out and adding it again places it last in the tree's menu; removing it
    // does not delete it.
    TreePopup->removeAction(NImport);
    TreePopup->addAction(NImport);
    NAdd->setText(QStringLiteral("新增资产"));
    NModify->setText(QStringLiteral("修改资产"));
    NDelete->setText(QStringLiteral("删除资产"));
    NMark->setText(QStringLiteral("更换目录"));
    NExport->setVisible(false);
    NExit->setVisible(false);

    // the search panel holds the tool bar: folded it is as high as the bar
    PanelSearch = new TQueryFilterPanel(
        {FilterControl::text(QStringLiteral("SelfCode"), QStringLiteral("资产编号"), QStringLiteral("a.FixCode")),
         FilterControl::text(QStringLiteral("GoodsName"), QStringLiteral("资产名称"), QStringLiteral("a.FixName")),
         FilterControl::master(QStringLiteral("DepartID"), QStringLiteral("部门"), QStringLiteral("a.DepartID"),
                               sckDepartments),
         FilterControl::text(QStringLiteral("Model"), QStringLiteral("资产型号"), QStringLiteral("a.FixModel")),
         FilterControl::choice(QStringLiteral("FixFlag"), QStringLiteral("状态"), kStates, {}, 1)},
        this, 7);
    // The two buttons get no parent here; addCell() places them in the panel after its filters.
    BtnQueryInfo = new QPushButton(QStringLiteral("查询信息"));
    BtnQueryInfo->setObjectName(QStringLiteral("BtnQueryInfo"));
    BtnQueryAll = new QPushButton(QStringLiteral("查询全部"));
    BtnQueryAll->setObjectName(QStringLiteral("BtnQueryAll"));
    PanelSearch->addCell(BtnQueryInfo);
    PanelSearch->addCell(BtnQueryAll);
    PanelSearch->setTopBar(Toolbar);
    // Index 0 puts the panel above all that the base laid out. The cast relies on the base using a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, PanelSearch);
    PanelSearch->setExpandedHeight(60);
    PanelSearch->setFoldButton(BtnQueryPanel);
    PanelSearch->setFolded(true);

    connect(BtnQueryInfo, &QPushButton::clicked, this, &TFrmFixedList::BtnQueryInfoClick);
    connect(BtnQueryAll, &QPushButton::clicked, this, &TFrmFixedList::BtnQueryAllClick);
    connect(BtnImport, &QToolButton::clicked, this, &TFrmFixedList::BtnImportClick);
    connect(NImport, &QAction::triggered, this, &TFrmFixedList::BtnImportClick);
}

// Lists the assets filed directly under the node: FixClassID is compared for equality, so those of
// its subcategories are not included. The alias a in both conditions has to match the one in the
// list statement.
SqlCondition TFrmFixedList::listStatement(int node) const
{
    FilterBuilder f;
    f.add(QStringLiteral(" and a.FixClassID = ?"), {node});
    f.departScope(QStringLiteral("a"));
    return Assets::listStatement(f.conditions());
}

// Prepares the panel before the base handles the event, and only once, as a form may be shown
// repeatedly.
void TFrmFixedList::showEvent(QShowEvent* event)
{
    if (!m_prepared) {
        m_prepared = true;
        PanelSearch->prepareAtFirstShow(objectName(), caption());
    }
    MasterListForm::showEvent(event);
}

// Serves both search buttons. With all set, code, name, model and department are ignored, but the
// state still counts: "查询全部" with 已减少 picked asks for state 2. The result replaces the list
// without regard to the selected category.
void TFrmFixedList::search(bool all)
{
    // What was typed into the panel's boxes has to resolve before their values are read; if it
    // does not, the search is dropped.
    if (!all && !PanelSearch->resolveTypedBoxes())
        return;
    Assets::Search s;
    // An unknown text gives -1, which max() raises to 0, that is 全部.
    s.state = std::max(0, int(kStates.indexOf(PanelSearch->currentText(QStringLiteral("FixFlag")))));
    if (!all) {
        s.code = PanelSearch->text(QStringLiteral("SelfCode"));
        s.name = PanelSearch->text(QStringLiteral("GoodsName"));
        s.model = PanelSearch->text(QStringLiteral("Model"));
        s.depart = ComboSelectedID(qobject_cast<QComboBox*>(PanelSearch->control(QStringLiteral("DepartID"))));
        // The state is not among the conditions tested, since it is set apart from them; picking a
        // state alone still brings the message.
        if (s.code.isEmpty() && s.name.isEmpty() && s.model.isEmpty()
            && PanelSearch->currentText(QStringLiteral("DepartID")).isEmpty()) {
            ShowMessage(QStringLiteral("至少输入一个条件后才能查询!"), QStringLiteral("信息提示"), MsgIcon::Information);
            return;
        }
    }
    openList(Assets::listStatement(Assets::searchConditions(s)));
}

void TFrmFixedList::BtnQueryInfoClick()
{
    search(false);
}

void TFrmFixedList::BtnQueryAllClick()
{
    search(true);
}

// Every imported asset goes into the selected category, so one must be chosen first. The list is
// read again however the dialog was left.
void TFrmFixedList::BtnImportClick()
{
    const int node = selectedNode();
    if (node < 0) {
        ShowMessage(QStringLiteral("请先选择资产目录!"), QStringLiteral("信息提示"), MsgIcon::Information);
        return;
    }
    m_importer(node);
    refreshListKeepingRow();
}


// Id 0 asks the editor for a new asset, and no list is passed since there is no row to browse
// from. Without a category nothing happens.
void TFrmFixedList::addRecord(int node)
{
    if (node < 0)
        return;
    m_editor(node, 0, nullptr);
    refreshListKeepingRow();
}

void TFrmFixedList::modifyRecord(int node)
{
    // the asset keeps its own category, so no node is needed
    if (!listOpen() || DBGrid1->recordCount() == 0)
        return;
    // The grid goes along so that the dialog can step through its rows; see showListRow().
    m_editor(node, currentKey().toInt(), DBGrid1);
    refreshListKeepingRow();
}

// Goes through the button handlers, so a double click behaves like the button: it edits when there
// are rows and adds when the list is empty or not open.
void TFrmFixedList::gridDoubleClicked()
{
    if (listOpen() && DBGrid1->recordCount() > 0)
        BtnModifyClick();
    else
        BtnAddClick();
}

// The question comes before the database is asked, so an asset that cannot go is refused only
// after the user agreed. The list is read again after a deletion only; the refusals leave it as it
// is.
void TFrmFixedList::deleteRecord()
{
    if (!listOpen() || DBGrid1->recordCount() == 0)
        return;
    if (AskYesNo(QStringLiteral("数据删除后不能恢复,是否确定删除?")) != IDYES)
        return;
    switch (Assets::remove(DM_data->db(), currentKey().toInt())) {
    case Assets::RemoveOutcome::Deleted:
        refreshListKeepingRow();
        return;
    case Assets::RemoveOutcome::InUse:
        ShowWarning(Assets::InUseText);
        return;
    case Assets::RemoveOutcome::HoldsValue:
        ShowWarning(Assets::ValueHeldText);
        return;
    case Assets::RemoveOutcome::Failed:
        ShowError(QStringLiteral("删除失败！"));
        return;
    }
}

int TFrmFixedList::createNode(const QString&, int, QSqlError*)
{
    return -1;  // categories are made in their dialog
}

// A child needs a selected parent, while a root is passed as parent -1 whatever is selected. The
// leading 0 asks the dialog for a new category, where renameNode() passes 1 to edit. The tree is
// read again only if the dialog reports a change.
void TFrmFixedList::newNode(bool child)
{
    const int node = selectedNode();
    if (child && node < 0)
        return;
    if (EditAssetCategory(0, child ? node : -1))
        refreshTree();
}

void TFrmFixedList::renameNode()
{
    const int node = selectedNode();
    if (node >= 0 && EditAssetCategory(1, node))
        refreshTree();
}

// Code "A01" and name "Pump" give "A01Pump" between prefix and suffix; with several assets marked
// only the codes appear.
QString TFrmFixedList::markMessage(const Mark& mark) const
{
    // one asset: its code and name written together
    return moveTexts().markedPrefix + mark.codes + (mark.multi ? QString() : mark.names) + moveTexts().markedSuffix;
}

// Names the marked codes and the target category; asset names are left out even for a single one.
QString TFrmFixedList::moveQuestion(const Mark& mark, const QString& node) const
{
    return moveTexts().askPrefix + mark.codes + moveTexts().askMiddle + node + moveTexts().askSuffix;
}

// ---------------------------------------------------------- the dialog

TFrmFixListEdit::TFrmFixListEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("资产基础信息"), QStringLiteral("资产基础信息"),
                       SaveAndClose | SaveAndNew | SaveAndStay, parent)
{
    setObjectName(QStringLiteral("FrmFixListEdit"));
    setRecordTable(QStringLiteral("FixedListInfo"));
    // The object name and the column differ for one box only: MonthMoneys shows the column
    // MonthDepMoneys. The map is keyed by the column, not by the object name.
    auto edit = [this](const char* name, const char* column = nullptr) {
        QLineEdit* e = columnEdit(QLatin1String(name), QLatin1String(column ? column : name));
        m_boxes.insert(QLatin1String(column ? column : name), e);
        return e;
    };
    auto dict = [this](const char* name) {
        auto* c = new DictComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        bindColumn(c, QLatin1String(name));
        m_boxes.insert(QLatin1String(name), c);
        return c;
    };
    // These two boxes are not entered in m_boxes; load() and fields() name their columns by hand.
    // The column is spelled InPutDate while the box is InputDate, so its object name cannot serve
    // as the key.
    auto date = [this](const char* name) {
        auto* d = new QDateEdit(QDate::currentDate(), this);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(kDateFormat);
        d->setCalendarPopup(true);
        return d;
    };
    FixCode = edit("FixCode");
    FixName = edit("FixName");
    FixModel = edit("FixModel");
    FixUnit = edit("FixUnit");
    Canshu = edit("Canshu");
    Biaohao = edit("Biaohao");
    Cangjia = edit("Cangjia");
    Baocundifang = edit("Baocundifang");
    FixCome = dict("FixCome");
    AddType = dict("AddType");
    ShiyongType = dict("ShiyongType");
    DepartID = new QComboBox(this);
    DepartID->setObjectName(QStringLiteral("DepartID"));
    // Registered so that a refused save can put the focus here. The loops over m_boxes that look
    // for line edits pass over it.
    m_boxes.insert(QStringLiteral("DepartID"), DepartID);
    auto* departPick = new QToolButton(this);
    departPick->setObjectName(QStringLiteral("BtnDepart"));
    departPick->setText(QStringLiteral("..."));
    connect(departPick, &QToolButton::clicked, this, [this] { SelectDepartment(DepartID); });
    ZheOldType = new QComboBox(this);
    ZheOldType->setObjectName(QStringLiteral("ZheOldType"));
    // The empty first item stands for no method and is where the box falls back to. The texts
    // themselves are stored and looked up again by load(), so rewording one would lose the match
    // with saved assets.
    ZheOldType->addItems({QString(), QStringLiteral("年限平均法"), QStringLiteral("工作量法"),
                          QStringLiteral("双倍余额递减法"), QStringLiteral("年数总和法")});
    // Optional dates are masked line edits because a QDateEdit cannot be empty; purchase and
    // registration date are date edits and so have a value at all times.
    OutDate = edit("OutDate");
    BuyDate = date("BuyDate");
    InputDate = date("InputDate");
    BaoyangDate = edit("BaoyangDate");
    NextXunjianDate = edit("NextXunjianDate");
    SumMoneys = edit("SumMoneys");
    YiZheMoneys = edit("YiZheMoneys");
    SyuMoneys = edit("SyuMoneys");
    SumMonth = edit("SumMonth");
    YiMonth = edit("YiMonth");
    ZheLv = edit("ZheLv");
    MonthMoneys = edit("MonthMoneys", "MonthDepMoneys");
    CanzhiMoney = edit("CanzhiMoney");
    CanzhiLV = edit("CanzhiLV");
    WorkValue = edit("WorkValue");
    YiWorkValue = edit("YiWorkValue");
    WorkMonthValue = edit("WorkMonthValue");
    Note = columnMemo(QStringLiteral("Note"), QStringLiteral("Note"));
    m_boxes.insert(QStringLiteral("Note"), Note);
    // Both are filled by the recalculation, so they take no typing.
    SyuMoneys->setReadOnly(true);
    MonthMoneys->setReadOnly(true);
    for (QLineEdit* e : {SumMoneys, YiZheMoneys, SyuMoneys, ZheLv, WorkValue, YiWorkValue, WorkMonthValue})
        SetNumberInput(e, NumberInput::decimals());
    for (QLineEdit* e : {SumMonth, YiMonth, CanzhiMoney, CanzhiLV})
        SetNumberInput(e, NumberInput::digits());
    // load() recognises a date box by its having an input mask, and the event filter serves the
    // double click for today.
    for (QLineEdit* e : {OutDate, BaoyangDate, NextXunjianDate}) {
        e->setInputMask(QStringLiteral("9999-99-99;_"));
        e->installEventFilter(this);
    }

    auto* grid = new QGridLayout;
    auto* depart = new QHBoxLayout;
    depart->setContentsMargins(0, 0, 0, 0);
    depart->addWidget(DepartID, 1);
    depart->addWidget(departPick);
    auto* departCell = new QWidget(this);
    departCell->setLayout(depart);
    const QList<QPair<const char*, QWidget*>> cells = {
        {"资产编号*", FixCode},      {"资产名称*", FixName},       {"资产型号", FixModel},     {"单位", FixUnit},
        {"详细参数", Canshu},        {"国标编号", Biaohao},        {"生产厂家", Cangjia},      {"存放位置", Baocundifang},
        {"资产来源", FixCome},       {"增加方式", AddType},        {"使用情况", ShiyongType},  {"部门*", departCell},
        {"出厂日期", OutDate},       {"购买日期", BuyDate},        {"登记日期", InputDate},    {"下次保养", BaoyangDate},
        {"下次巡检", NextXunjianDate}, {"折旧方式", ZheOldType},   {"资产金额", SumMoneys},    {"已折金额", YiZheMoneys},
        {"净值", SyuMoneys},         {"总折月份", SumMonth},       {"已折月份", YiMonth},      {"折旧率(%)", ZheLv},
        {"月折旧额", MonthMoneys},   {"预计残值", CanzhiMoney},    {"残值率(%)", CanzhiLV},    {"总工作量", WorkValue},
        {"已工作量", YiWorkValue},   {"工作量值", WorkMonthValue}};
    // Three pairs of label and box per row, though the list above is written four to a line. Cell
    // 4 lands in row 1 with its label in column 2 and its box in column 3; the thirty cells fill
    // ten rows.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(cells[i].first), this), i / 3, (i % 3) * 2);
        grid->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("备注"), this));
    layout->addWidget(Note);
    layout->addLayout(buttonRow());

    // The total amount enters both the net value and the monthly amount, so it triggers both; the
    // depreciated amount affects only the net value.
    connect(SumMoneys, &QLineEdit::textChanged, this, [this] {
        recalcNet();
        recalcRate();
    });
    connect(YiZheMoneys, &QLineEdit::textChanged, this, &TFrmFixListEdit::recalcNet);
    // ZheLv is not connected, so recalcRate() can write it without calling itself again.
    for (QLineEdit* e : {SumMonth, CanzhiMoney, CanzhiLV})
        connect(e, &QLineEdit::textChanged, this, &TFrmFixListEdit::recalcRate);

    ApplyFormSkin(this);
    FillDictCombo(FixCome, 27);
    FillDictCombo(AddType, 26);
    FillDictCombo(ShiyongType, 28);
    // If the departments cannot be read, the dialog still opens, with whatever the box then holds.
    try {
        FillScopedCombo(DepartID, sckDepartments);
    } catch (const QueryError&) {
    }
}

// Derives twice from the same boxes: the text to show, and the figure in m_net that fields()
// saves.
void TFrmFixListEdit::recalcNet()
{
    if (m_loading)
        return;
    SyuMoneys->setText(Assets::NetValueText(SumMoneys->text(), YiZheMoneys->text()));
    m_net = Assets::NetValue(SumMoneys->text(), YiZheMoneys->text());
}

// The rate has to be set first, as the monthly amount is worked out from the text then in ZheLv.
// The rate itself depends on the total months alone; the residual rate enters with the monthly
// amount.
void TFrmFixListEdit::recalcRate()
{
    if (m_loading)
        return;
    ZheLv->setText(Assets::RateText(SumMonth->text()));
    MonthMoneys->setText(Assets::MonthlyAmountText(SumMoneys->text(), ZheLv->text(), CanzhiLV->text()));
    m_monthly = Assets::MonthlyAmount(SumMoneys->text(), ZheLv->text(), CanzhiLV->text());
}

bool TFrmFixListEdit::eventFilter(QObject* watched, QEvent* event)
{
    // a double click on an empty date box fills in today
    auto* box = qobject_cast<QLineEdit*>(watched);
    // An empty masked box still holds its dashes, so emptiness is judged by DateOrNull() and not
    // by the text's length. Returning true keeps the double click from the box's own handling;
    // other events go on to the base.
    if (box && event->type() == QEvent::MouseButtonDblClick && !box->isReadOnly()
        && DateOrNull(box->text()).isNull()) {
        box->setText(QDate::currentDate().toString(kDateFormat));
        return true;
    }
    return MasterEditDialog::eventFilter(watched, event);
}

// Id 0 opens an empty asset in the given category. For an existing one load() replaces the whole
// record, the category included.
void TFrmFixListEdit::setAsset(int category, int id)
{
    m_record.category = category;
    if (id == 0) {
        setMode(Add);
        resetRecord();
    } else {
        setMode(Modify);
        load(id);
    }
}

// Empties the dialog for a new asset. Only the category is carried over, so the next asset goes
// into the same one; the id returns to its default.
void TFrmFixListEdit::resetRecord()
{
    const int category = m_record.category;
    m_record = Assets::Record{};
    m_record.category = category;
    // Clearing or setting a box emits textChanged, which would write derived figures into boxes
    // just emptied.
    m_loading = true;
    for (QWidget* w : std::as_const(m_boxes)) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
    }
    // A null text means no entry; combos, the method and the memo are not line edits, so the loop
    // above has not touched them.
    for (DictComboBox* c : {FixCome, AddType, ShiyongType})
        ComboShowText(c, QVariant(QMetaType::fromType<QString>()));
    DepartID->setCurrentIndex(-1);
    ZheOldType->setCurrentIndex(0);
    Note->clear();
    BuyDate->setDate(QDate::currentDate());
    InputDate->setDate(QDate::currentDate());
    CanzhiLV->setText(QStringLiteral("0"));
    // Null and not zero: until something is typed, no net value or monthly amount would be saved.
    m_net = m_monthly = QVariant(QMetaType::fromType<QString>());
    m_loading = false;
    setRecordVersion({});
    // Comes last, so that today's dates and the preset 0 do not count as the user's input.
    markUnmodified();
}

// The record is read into a local first; if that fails, boxes, record and version stay as they
// were.
void TFrmFixListEdit::load(int id)
{
    Assets::Record r;
    if (!Assets::read(DM_data->db(), id, &r))
        return;
    // Kept whole, since fields() starts from it: id, category and values without a box are carried
    // through to the save.
    m_record = r;
    setRecordVersion(r.version);
    // the stored figures show as they are; typing derives them again
    m_loading = true;
    // Handles the columns shown in line edits; the others have no such box and are set one by one
    // below.
    for (const QString& column : Assets::EditedColumns()) {
        auto* e = qobject_cast<QLineEdit*>(m_boxes.value(column));
        if (!e)
            continue;
        const QVariant v = r.value(column);
        // A stored 1900-01-01 leaves the box blank; an amount is formatted and any other value is
        // shown trimmed.
        if (!e->inputMask().isEmpty())
            e->setText(isNoDate(v) ? QString() : v.toDate().toString(kDateFormat));
        else if (kAmounts.contains(column))
            e->setText(amountText(v));
        else
            e->setText(v.toString().trimmed());
    }
    ComboShowText(FixCome, r.value(QStringLiteral("FixCome")));
    ComboShowText(AddType, r.value(QStringLiteral("AddType")));
    ComboShowText(ShiyongType, r.value(QStringLiteral("ShiyongType")));
    // An unknown or empty method gives -1 from findText(), which becomes 0, the empty item.
    ZheOldType->setCurrentIndex(std::max(0, ZheOldType->findText(r.value(QStringLiteral("ZheOldType")).toString().trimmed())));
    ComboShowStoredID(DepartID, r.value(QStringLiteral("DepartID")), {});
    // A date edit must show some date, so today stands in where none is stored.
    for (auto [box, column] : {std::pair{BuyDate, "BuyDate"}, std::pair{InputDate, "InPutDate"}}) {
        const QVariant v = r.value(QLatin1String(column));
        box->setDate(isNoDate(v) ? QDate::currentDate() : v.toDate());
    }
    Note->setPlainText(r.value(QStringLiteral("Note")).toString());
    // The stored figures are kept as read for a save without retyping, and their boxes, already
    // filled by the loop, are set again in the form that typing would give.
    m_net = r.value(QStringLiteral("SyuMoneys"));
    m_monthly = r.value(QStringLiteral("MonthDepMoneys"));
    SyuMoneys->setText(Assets::FigureText(m_net));
    MonthMoneys->setText(Assets::FigureText(m_monthly));
    m_loading = false;
    // Filling the boxes is not an edit, so the mark is cleared once all of them are set.
    markUnmodified();
}

// Works on a copy of m_record, so a refused or failed save leaves the loaded record untouched. The
// version goes along so that the save can notice a change made meanwhile.
Assets::Record TFrmFixListEdit::fields() const
{
    Assets::Record r = m_record;
    r.version = recordVersion();
    // Blank input becomes a null of string type, so "  " is stored as no value and not as an empty
    // text.
    auto text = [](const QString& t) {
        const QString s = t.trimmed();
        return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
    };
    for (const char* c : {"FixCode", "FixName", "FixModel", "FixUnit", "Canshu", "Biaohao", "Cangjia", "Baocundifang"})
        r.values.insert(QLatin1String(c), text(qobject_cast<QLineEdit*>(m_boxes.value(QLatin1String(c)))->text()));
    r.values.insert(QStringLiteral("FixCome"), ComboTextValue(FixCome));
    r.values.insert(QStringLiteral("AddType"), ComboTextValue(AddType));
    r.values.insert(QStringLiteral("ShiyongType"), ComboTextValue(ShiyongType));
    r.values.insert(QStringLiteral("ZheOldType"), text(ZheOldType->currentText()));
    r.values.insert(QStringLiteral("Note"), text(Note->toPlainText()));
    // An id of 0 or less means no department and is passed as a null integer.
    const int depart = ComboSelectedID(DepartID);
    r.values.insert(QStringLiteral("DepartID"), depart > 0 ? QVariant(depart) : QVariant(QMetaType::fromType<int>()));
    r.values.insert(QStringLiteral("BuyDate"), BuyDate->date());
    r.values.insert(QStringLiteral("InPutDate"), InputDate->date());
    // The object name doubles as the column name here and for the month counts below; renaming
    // such a box would write to another key.
    for (QLineEdit* e : {OutDate, BaoyangDate, NextXunjianDate})
        r.values.insert(e->objectName(), DateOrNull(e->text()));
    // This also reads the boxes of the two derived figures, whose values are then replaced below.
    // The order matters: run later, the loop would put the rounded texts back.
    for (const QString& c : kAmounts)
        r.values.insert(c, CurrencyOrNull(qobject_cast<QLineEdit*>(m_boxes.value(c))->text()));
    // the derived figures themselves, not the two places their boxes show
    r.values.insert(QStringLiteral("SyuMoneys"), m_net);
    r.values.insert(QStringLiteral("MonthDepMoneys"), m_monthly);
    for (QLineEdit* e : {SumMonth, YiMonth})
        r.values.insert(e->objectName(), IntegerOrNull(e->text()));
    return r;
}

// Returns true only when the asset was stored; every refusal leaves the dialog filled for
// correction.
bool TFrmFixListEdit::saveRecord()
{
    Assets::Record r = fields();
    // The check runs before any write and names the column at fault. A column without an entry in
    // m_boxes, such as the purchase date, gets the message but no focus.
    if (const auto refusal = Assets::check(DM_data->db(), r)) {
        ShowInfo(refusal->message);
        if (QWidget* box = m_boxes.value(refusal->column))
            box->setFocus();
        return false;
    }
    QString error;
    switch (Assets::save(DM_data->db(), r, DM_data->LoginUserID, &error)) {
    case Assets::SaveOutcome::Saved:
        break;
    case Assets::SaveOutcome::DuplicateCode:
        ShowInfo(Assets::DuplicateCodeText);
        FixCode->setFocus();
        return false;
    // The asset was altered since it was loaded. The version here is not renewed, so pressing "保存"
    // again does not overwrite the other change.
    case Assets::SaveOutcome::Changed:
        ShowWarning(RecordChangedText);
        return false;
    case Assets::SaveOutcome::Failed:
        ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    // an asset just added stays new: a second "保存" is refused by its code
    if (m_record.id != 0) {
        // A modified asset stays open under its new version; with the old one the next save would
        // be taken for a conflict.
        m_record = r;
        setRecordVersion(r.version);
    }
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

// Finds FixID by field name, so the order of the grid's columns does not matter, and loads that
// row's asset over the present one. It needs a browse list, which adding does not set.
void TFrmFixListEdit::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    load(m->value(row, m->fieldIndex(QStringLiteral("FixID"))).toInt());
}

// ---------------------------------------------------------- the import

TFrmFixedListDataInPut::TFrmFixedListDataInPut(int category, QWidget* parent)
    : TFrmImportDialog(parent), m_category(category)
{
    setObjectName(QStringLiteral("FrmFixedListDataInPut"));
    setCaption(QStringLiteral("资产导入"));
    setFields(Assets::importFields());
    // The user's assignment of columns to fields is stored under this name, apart from other
    // imports.
    setFieldMapStore(std::make_unique<IniFieldMapStore>(QStringLiteral("FixedImport")));
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、资产导入到所选资产目录，部门按名称对应"),
              QStringLiteral("2、已有的资产编号不导入")});
}

// The field list is not needed here: the sink gets just the category and the user to record.
std::unique_ptr<ImportSink> TFrmFixedListDataInPut::createSink(const QList<ImportField>&)
{
    return std::make_unique<Assets::AssetImportSink>(m_category, DM_data->LoginUserID);
}

// exec() blocks until the dialog is closed, so a caller can read its list again right after. The
// asset is loaded before the browse list is set; a null list means there are no rows to step
// through.
void EditAsset(int category, int id, DataGrid* list)
{
    TFrmFixListEdit dialog(QApplication::activeWindow());
    dialog.setAsset(category, id);
    dialog.setBrowseList(list);
    dialog.exec();
}
