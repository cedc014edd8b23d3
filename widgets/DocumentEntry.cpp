/*
 * Runs an entry form for stored documents: a header, one or more line grids, totals, and toolbar
 * steps. openList fills m_rows and moveTo shows one of those rows, which loads header and lines
 * and ends in setEditLayout and applyLayout, where the controls are enabled. Edits set m_changed
 * while m_editing is true; saveWith checks the header, runs the save step and reads the list
 * again. Print, approve and delete follow the same pattern: guard, step, showRefusal, log,
 * openList. Lines live in DocumentLines, whose linesChanged signal makes showLines rebuild the
 * grid and the totals. m_showingDocument is true while code, not the user, fills the header.
 */
#include "widgets/DocumentEntry.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/DocumentLines.h"
#include "core/DocumentRecords.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GoodMxDataInPut.h"
#include "widgets/GridModel.h"
#include "widgets/MasterPicker.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"
#include "widgets/UntCheckCol.h"
#include "widgets/UntDingwei.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString PromptTitle = QStringLiteral("系统提示");
// InOutFlags: approved documents are never deleted.
constexpr int ApprovedBit = 4;

// A right that guards a button guards its slot too (0: none).
bool held(int right)
{
    // Zero or a negative code means the button has no right attached, so HasRight is not asked at
    // all.
    return right <= 0 || HasRight(right);
}

// The price and amount format of parameter 46.
QString MoneyFormat()
{
    // Only 1 to 4 places are accepted: 3 gives "#0.000", while 0 or 7 falls back to "#0.00". The
    // fallback also covers the case where DM_data does not exist yet.
    const int places = DM_data ? DM_data->SysParams[46] : 2;
    return places >= 1 && places <= 4 ? QStringLiteral("#0.") + QString(places, QLatin1Char('0'))
                                      : QStringLiteral("#0.00");
}

// The family's line fields in the grid's model, whatever columns are
// listed (a stored column choice may show any of them); GoodsCode and LineNo
// are never columns.
enum class FieldKind { Text, Integer, Quantity, Money };
// Name and kind of one fixed model field; showLines turns it into a GridField through ModelField.
struct FamilyField
{
    QString name;
    FieldKind kind;
};
// The order here is a contract with showLines, which fills a row by position: the first value is
// SelfCode, the eighth Amount, the thirteenth LineNo. Adding, removing or moving an entry means
// changing the row built there in the same way, or figures land under the wrong field.
const QList<FamilyField>& FamilyFields()
{
    static const QList<FamilyField> fields{{QStringLiteral("SelfCode"), FieldKind::Text},
                                           {QStringLiteral("ChucangCode"), FieldKind::Text},
                                           {QStringLiteral("GoodsName"), FieldKind::Text},
                                           {QStringLiteral("Model"), FieldKind::Text},
                                           {QStringLiteral("Style"), FieldKind::Text},
                                           {QStringLiteral("Unit"), FieldKind::Text},
                                           {QStringLiteral("GoodsState"), FieldKind::Text},
                                           {QStringLiteral("Amount"), FieldKind::Quantity},
                                           {QStringLiteral("SalePrice"), FieldKind::Money},
                                           {QStringLiteral("Moneys"), FieldKind::Money},
                                           {QStringLiteral("Notes"), FieldKind::Text},
                                           {QStringLiteral("GoodsCode"), FieldKind::Integer},
                                           {QStringLiteral("LineNo"), FieldKind::Integer},
                                           {QStringLiteral("InGoodsState"), FieldKind::Text},
                                           {QStringLiteral("InSalePrice"), FieldKind::Money},
                                           {QStringLiteral("InMoneys"), FieldKind::Money}};
    return fields;
}

// Compares without regard to case, so a configured column spelled "amount" still counts as the
// family's Amount and showLines does not add it a second time.
bool IsFamilyField(const QString& name)
{
    return std::any_of(FamilyFields().cbegin(), FamilyFields().cend(), [&](const FamilyField& f) {
        return f.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Text is left without a type, while the numeric kinds name theirs. Only Money carries the format
// passed in, which showLines gets once from MoneyFormat and hands to every field it builds.
GridField ModelField(const QString& name, FieldKind kind, const QString& money)
{
    switch (kind) {
    case FieldKind::Text:
        return {name};
    case FieldKind::Integer:
        return {name, QMetaType::Int};
    case FieldKind::Quantity:
        return {name, QMetaType::Double};
    case FieldKind::Money:
        return {name, QMetaType::Double, money};
    }
    // Reached by none of the kinds listed; it gives the function a result for a value outside the
    // enumeration.
    return {name};
}

// A kind's column as its format says; the family's formats are its own.
// The pop-up's actions that change no line.
bool IsViewingAction(const QAction* a)
{
    // The names must match the object names given in addLineGrid. applyLayout uses them to decide
    // which pop-up actions stay enabled on a read-only form.
    static const QStringList names{QStringLiteral("ActExportLines"), QStringLiteral("ActChooseColumns"),
                                   QStringLiteral("ActResetColumns"), QStringLiteral("ActLocate")};
    return names.contains(a->objectName());
}

// Anything but Quantity and Money is shown as text. That includes Default, which the family's own
// Amount and Moneys columns carry; showLines therefore calls this only for columns that are not
// family fields.
FieldKind KindOf(LineColumn::Format format)
{
    switch (format) {
    case LineColumn::Quantity:
        return FieldKind::Quantity;
    case LineColumn::Money:
        return FieldKind::Money;
    default:
        return FieldKind::Text;
    }
}

// A figure as the grid reads numeric columns: its exact text.
QVariant CellValue(const QVariant& value)
{
    // Only a Decimal4 is turned into text. Other values pass through unchanged, including the
    // invalid one that stands for an extra field a line does not have.
    if (value.metaType() == QMetaType::fromType<Decimal4>())
        return value.value<Decimal4>().toString();
    return value;
}
} // namespace

// Gives the columns used when a form configures none. The two-sided list adds the incoming state,
// price and money, and titles the plain ones as outgoing. A column with a sum label also gets a
// total under the grid: the constructor collects those into m_sums, and the last number, where
// given, is the sumPlaces passed to FormatDecimal.
QList<LineColumn> FamilyLineColumns(bool twoSided)
{
    const QString quantity = QStringLiteral("数量：");
    if (twoSided)
        return {{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 90},
                {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 80},
                {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 130},
                {QStringLiteral("Model"), QStringLiteral("型号"), 70},
                {QStringLiteral("Style"), QStringLiteral("规格"), 70},
                {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                {QStringLiteral("Amount"), QStringLiteral("数量"), 60, LineColumn::Default, quantity, -1},
                {QStringLiteral("GoodsState"), QStringLiteral("出库状态"), 60},
                {QStringLiteral("SalePrice"), QStringLiteral("出库价格"), 70},
                {QStringLiteral("Moneys"), QStringLiteral("金额"), 80, LineColumn::Default, QStringLiteral("出库金额：")},
                {QStringLiteral("InGoodsState"), QStringLiteral("入库状态"), 60},
                {QStringLiteral("InSalePrice"), QStringLiteral("入库价格"), 70},
                {QStringLiteral("InMoneys"), QStringLiteral("入库金额"), 80, LineColumn::Default,
                 QStringLiteral("入库金额：")},
                {QStringLiteral("Notes"), QStringLiteral("说明"), 160}};
    return {{QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 80},
            {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 130},
            {QStringLiteral("Model"), QStringLiteral("型号"), 70},
            {QStringLiteral("Style"), QStringLiteral("规格"), 70},
            {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
            {QStringLiteral("GoodsState"), QStringLiteral("状态"), 50},
            {QStringLiteral("Amount"), QStringLiteral("数量"), 60, LineColumn::Default, quantity, -1},
            {QStringLiteral("SalePrice"), QStringLiteral("价格"), 70},
            {QStringLiteral("Moneys"), QStringLiteral("金额"), 80, LineColumn::Default, QStringLiteral("金额：")},
            {QStringLiteral("Notes"), QStringLiteral("说明"), 160}};
}

const QString TFrmDocumentEntry::LinesSql = DocumentRecords::linesSql();

QString TFrmDocumentEntry::DateColumn(const QString& column)
{
    return DocumentRecords::dateColumn(column);
}

QString TFrmDocumentEntry::DocumentSelect(const QString& moreColumns)
{
    return DocumentRecords::headerSelect(moreColumns);
}

// Header columns of this kind are qualified with the alias "a", which the header select must use
// for the document table: StoreID and DepartID become "a.StoreID, a.DepartID". With none
// configured the extra text is empty.
QString TFrmDocumentEntry::documentSelect() const
{
    QStringList more;
    for (const QString& c : m_config.headerColumns)
        more << QStringLiteral("a.") + c;
    return DocumentSelect(more.join(QStringLiteral(", ")));
}

// The build order matters: columns first, then grids, then the sum labels, then the layouts, and
// only at the end the first showLines, which needs the columns, the grids and the labels to exist.
// No document is read here; that waits for the first showEvent.
TFrmDocumentEntry::TFrmDocumentEntry(DocumentEntryConfig config, QWidget* parent)
    : ModuleForm(parent), m_config(std::move(config))
{
    m_columns = m_config.columns.isEmpty() ? FamilyLineColumns(m_config.inColumns) : m_config.columns;
    setCaption(m_config.caption);

    auto* toolbar = m_toolbar = new QHBoxLayout;
    // A null slot leaves the button unconnected. BtnExit uses that, since its click goes to
    // requestClose of the base form.
    auto button = [this, toolbar](const char* name, const QString& text, void (TFrmDocumentEntry::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        toolbar->addWidget(b);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    BtnPrior = button("BtnPrior", QStringLiteral("上一条"), &TFrmDocumentEntry::BtnPriorClick);
    BtnNext = button("BtnNext", QStringLiteral("下一条"), &TFrmDocumentEntry::BtnNextClick);
    BtnAdd = button("BtnAdd", QStringLiteral("新增"), &TFrmDocumentEntry::BtnAddClick);
    BtnEdit = button("BtnEdit", QStringLiteral("修改"), &TFrmDocumentEntry::BtnEditClick);
    BtnDelete = button("BtnDelete", QStringLiteral("删除"), &TFrmDocumentEntry::BtnDeleteClick);
    BtnCancel = button("BtnCancel", QStringLiteral("取消"), &TFrmDocumentEntry::BtnCancelClick);
    BtnSave = button("BtnSave", QStringLiteral("保存"), &TFrmDocumentEntry::BtnSaveClick);
    BtnPrint = button("BtnPrint", QStringLiteral("打印"), &TFrmDocumentEntry::BtnPrintClick);
    BtnCheck = button("BtnCheck", QStringLiteral("审核"), &TFrmDocumentEntry::BtnCheckClick);
    BtnExit = button("BtnExit", QStringLiteral("退出"), nullptr);
    connect(BtnExit, &QPushButton::clicked, this, &ModuleForm::requestClose);
    toolbar->addStretch();

    PanelHeader = new QWidget(this);
    PanelHeader->setObjectName(QStringLiteral("PanelHeader"));
    m_headerLayout = new QGridLayout(PanelHeader);
    EdtInOutNo = new QLineEdit(PanelHeader);
    EdtInOutNo->setObjectName(QStringLiteral("EdtInOutNo"));
    EdtInOutNo->setReadOnly(true);
    DtpInOutDate = new QDateTimeEdit(PanelHeader);
    DtpInOutDate->setObjectName(QStringLiteral("DtpInOutDate"));
    DtpInOutDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DtpInOutDate->setCalendarPopup(true);
    addHeaderField(0, 0, QStringLiteral("单 据 号"), EdtInOutNo);
    LblInOutDate = addHeaderField(0, 1, QStringLiteral("单据日期"), DtpInOutDate);

    // A form that describes no grids gets one, built from the form's own layout key and import
    // settings. So at least one grid exists, and the m_grids.front() calls below are valid.
    QList<LineGridSpec> specs = m_config.lineGrids;
    if (specs.isEmpty()) {
        LineGridSpec one;
        one.layoutKey = m_config.layoutKey;
        one.lineImport = m_config.lineImport;
        specs << one;
    }
    for (const LineGridSpec& spec : specs)
        addLineGrid(spec);
    m_lines = m_grids.front().lines;
    DBGrid1 = m_grids.front().grid;
    PopupLines = m_grids.front().popup;
    // The Act members point at the first grid's actions, found by object name. ActImportLines
    // stays null when that grid offers no import, because addLineGrid then creates no such action;
    // check it before use.
    auto act = [this](const char* name) { return PopupLines->findChild<QAction*>(QString::fromLatin1(name)); };
    ActAddLine = act("ActAddLine");
    ActEditLine = act("ActEditLine");
    ActDeleteLine = act("ActDeleteLine");
    ActClearLines = act("ActClearLines");
    ActImportLines = act("ActImportLines");
    ActExportLines = act("ActExportLines");
    ActChooseColumns = act("ActChooseColumns");
    ActResetColumns = act("ActResetColumns");
    ActLocate = act("ActLocate");

    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    LblCount = label("LblCount");
    LblAmount = label("LblAmount");
    LblMoney = label("LblMoney");
    LblInMoney = label("LblInMoney");
    LblInMoney->hide();
    // Links each column that has a sum label to the label showing its total. Amount, Moneys and
    // InMoneys use fixed labels; another field, say Weight, gets a new one named LblSumWeight.
    // showTotals walks m_sums, so this must be filled before the first showLines below.
    for (const LineColumn& c : m_columns) {
        if (c.sumLabel.isEmpty())
            continue;
        QLabel* shows = nullptr;
        if (c.field.compare(QStringLiteral("Amount"), Qt::CaseInsensitive) == 0)
            shows = LblAmount;
        else if (c.field.compare(QStringLiteral("Moneys"), Qt::CaseInsensitive) == 0)
            shows = LblMoney;
        else if (c.field.compare(QStringLiteral("InMoneys"), Qt::CaseInsensitive) == 0)
            shows = LblInMoney;
        else
            LblSums << (shows = label(qPrintable(QStringLiteral("LblSum") + c.field)));
        // Undoes the hide of LblInMoney above, which thus appears only when an InMoneys column is
        // totalled.
        shows->show();
        m_sums.append({c, shows});
    }
    LblMaker = label("LblMaker");
    LblState = label("LblState");
    auto* status = new QHBoxLayout;
    QList<QLabel*> statusLabels{LblCount, LblAmount, LblMoney, LblInMoney};
    statusLabels << LblSums << LblMaker << LblState;
    for (QLabel* l : statusLabels) {
        l->setMinimumWidth(120);
        status->addWidget(l);
    }
    status->addStretch();

    // A read-only form keeps BtnExit, and BtnCheck if it offers approval. Hiding is separate from
    // enabling: applyLayout still decides whether the visible BtnCheck can be pressed.
    if (m_config.readOnly) {
        for (QPushButton* b : {BtnPrior, BtnNext, BtnAdd, BtnEdit, BtnDelete, BtnCancel, BtnSave, BtnPrint})
            b->hide();
        BtnCheck->setVisible(offers(StepApprove));
    }
    // A form for a single new document keeps only save, save with print, and exit. The extra
    // button goes in front of BtnExit by its position, so it stays ahead of the stretch at the end
    // of the toolbar.
    if (m_config.singleNewDocument) {
        BtnSavePrint = new QPushButton(QStringLiteral("保存打印"), this);
        BtnSavePrint->setObjectName(QStringLiteral("BtnSavePrint"));
        connect(BtnSavePrint, &QPushButton::clicked, this, &TFrmDocumentEntry::BtnSavePrintClick);
        toolbar->insertWidget(toolbar->indexOf(BtnExit), BtnSavePrint);
        for (QPushButton* b : {BtnPrior, BtnNext, BtnAdd, BtnEdit, BtnDelete, BtnCancel, BtnPrint, BtnCheck})
            b->hide();
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(PanelHeader);
    // the line grids in one area, which a read-only view of the lines may
    // take the place of (showInPlaceOfLines)
    auto* linesPage = new QWidget(this);
    auto* linesPageLayout = new QVBoxLayout(linesPage);
    linesPageLayout->setContentsMargins(0, 0, 0, 0);
    m_linesArea = new QWidget(linesPage);
    auto* gridsLayout = new QVBoxLayout(m_linesArea);
    gridsLayout->setContentsMargins(0, 0, 0, 0);
    linesPageLayout->addWidget(m_linesArea, 1);
    // A grid with a group title is wrapped in a titled box, one without goes in directly. All have
    // stretch 1, so they share the height equally.
    for (const LineGrid& g : m_grids) {
        if (g.spec.group.isEmpty()) {
            gridsLayout->addWidget(g.grid, 1);
            continue;
        }
        auto* box = new QGroupBox(g.spec.group, m_linesArea);
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(2, 2, 2, 2);
        inner->addWidget(g.grid);
        gridsLayout->addWidget(box, 1);
    }
    // Tabs exist only when the lines page has a title; otherwise Pages is not created, and addPage
    // and setPageShown do nothing.
    if (m_config.linesPage.isEmpty()) {
        layout->addWidget(linesPage, 1);
    } else {
        Pages = new QTabWidget(this);
        Pages->setObjectName(QStringLiteral("Pages"));
        Pages->addTab(linesPage, m_config.linesPage);
        // Connected after the lines page is added, so that first tab does not trigger pageShown
        // while the form is still being built. QTabWidget reports -1 when no page is current,
        // hence the check.
        connect(Pages, &QTabWidget::currentChanged, this, [this](int page) {
            if (page >= 0)
                pageShown(page);
        });
        layout->addWidget(Pages, 1);
    }
    layout->addLayout(status);

    for (int i = 0; i < lineGridCount(); ++i) {
        // The handler captures the grid's index and showLines looks the grid up again. The direct
        // call after it sets up fields and totals for the still empty list, which gives no signal
        // of its own.
        connect(m_grids[i].lines, &DocumentLines::linesChanged, this, [this, i] { showLines(i); });
        showLines(i);
    }
    showMakerAndState({}, {});
    ApplyFormSkin(this);
}

TFrmDocumentEntry::~TFrmDocumentEntry() = default;

// Without a widget to stand before, the new one goes in front of BtnExit. If the given widget is
// not in the toolbar, indexOf returns -1 and the box layout appends at the very end, after the
// stretch.
void TFrmDocumentEntry::addToolbarWidget(QWidget* widget, QWidget* before)
{
    m_toolbar->insertWidget(m_toolbar->indexOf(before ? before : BtnExit), widget);
}

// Returns the page's index for later use with setPageShown, or -1 on a form without tabs. In that
// case the content is not taken over and keeps the parent it had.
int TFrmDocumentEntry::addPage(const QString& title, QWidget* content)
{
    if (!Pages)
        return -1;
    return Pages->addTab(content, title);
}

void TFrmDocumentEntry::setPageShown(int page, bool shown)
{
    // Page 0 holds the lines and cannot be hidden. The range check also lets a caller pass on the
    // -1 from addPage without testing it first.
    if (!Pages || page <= 0 || page >= Pages->count())
        return;
    // Moves to the lines before the current page disappears, so the form, not the tab widget,
    // chooses what is shown next.
    if (!shown && Pages->currentIndex() == page)
        Pages->setCurrentIndex(0);
    Pages->setTabVisible(page, shown);
}

// Passing null brings the line grids back. A replacement is put into the layout the first time
// only, recognised by its parent, since addWidget moves it under the lines page. An earlier
// replacement is just hidden and stays in the layout, so it can be shown again by a later call.
void TFrmDocumentEntry::showInPlaceOfLines(QWidget* other)
{
    if (m_inPlaceOfLines && m_inPlaceOfLines != other)
        m_inPlaceOfLines->hide();
    m_inPlaceOfLines = other;
    if (other && other->parentWidget() != m_linesArea->parentWidget())
        m_linesArea->parentWidget()->layout()->addWidget(other);
    m_linesArea->setVisible(!other);
    if (other)
        other->show();
}

// Builds one grid with its line list and pop-up and appends them to m_grids. The grid's number is
// the size of m_grids before the append, so the order of the specs fixes the numbers that lines(),
// showLines and runLineCommand use.
void TFrmDocumentEntry::addLineGrid(const LineGridSpec& spec)
{
    const int index = lineGridCount();
    // Only the first grid can take typed cells, and only when editable fields are configured.
    // finishLineEditing and typedLineValues rely on this by looking at DBGrid1 alone.
    const bool typedCells = index == 0 && !m_config.editableLineFields.isEmpty();
    EditableDataGrid* typed = typedCells ? new EditableDataGrid(this) : nullptr;
    LineGrid g{spec, new DocumentLines(this), typed ? typed : new DataGrid(this), new QMenu(this)};
    g.grid->setObjectName(spec.objectName);
    g.grid->setLayoutKey(spec.layoutKey);
    QList<GridColumn> columns;
    for (const LineColumn& c : m_columns)
        columns.append({c.field, c.title, c.width});
    g.grid->setColumns(columns);
    if (typed) {
        // LineNo, the line's index in DocumentLines, identifies a row of typed cells.
        // typedLineValues uses the same field to bring a typed value back to its line.
        typed->editableModel()->setKeyFields({QStringLiteral("LineNo")});
        typed->editableModel()->setSavedTable(m_config.linesTable);
        QList<int> typedColumns;
        // A field without its own rule is treated as text. The inner loop collects the positions
        // of the matching columns; a field that is not among the listed columns is editable in the
        // model but highlights nothing.
        for (const QString& field : m_config.editableLineFields) {
            typed->editableModel()->setEditableField(field, m_config.editableLineRules.value(field, CellRule::text()));
            for (int c = 0; c < m_columns.size(); ++c)
                if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
                    typedColumns << c;
        }
        typed->highlightColumns(typedColumns);
    }
    g.grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The first pop-up has a fixed name; the others are named after their grid, so an object name
    // "GridIn" gives "PopupGridIn".
    g.popup->setObjectName(index == 0 ? QStringLiteral("PopupLines") : QStringLiteral("Popup") + spec.objectName);

    // Captures the local g by reference, which is fine because it is used only while this function
    // runs. The handlers that outlive the call below take the grid number or copied pointers
    // instead.
    auto action = [this, &g](const char* name, const QString& text, auto slot) {
        QAction* a = g.popup->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Wraps a command and this grid's number into a handler, so every pop-up shares
    // runLineCommand, and its editing checks, instead of having slots of its own.
    auto command = [this, index](LineCommand c) { return [this, index, c] { runLineCommand(index, c); }; };
    action("ActAddLine", QStringLiteral("新增") + m_config.lineNoun, command(LineCommand::Add));
    action("ActEditLine", QStringLiteral("修改") + m_config.lineNoun, command(LineCommand::Edit));
    action("ActDeleteLine", QStringLiteral("删除") + m_config.lineNoun, command(LineCommand::Delete));
    action("ActClearLines", QStringLiteral("清空明细"), command(LineCommand::Clear));
    g.popup->addSeparator();
    if (spec.lineImport.imports())
        action("ActImportLines", QStringLiteral("导入明细"), command(LineCommand::Import));
    action("ActExportLines", QStringLiteral("导出明细"), command(LineCommand::Export));
    g.popup->addSeparator();
    DataGrid* grid = g.grid;
    // Works on a copy of the layout key and grid pointer. The layout is saved only when the column
    // dialog reports a choice.
    action("ActChooseColumns", QStringLiteral("列设置"), [grid, key = spec.layoutKey] {
        if (ChooseGridColumns(grid, key))
            grid->saveLayout();
    });
    action("ActResetColumns", QStringLiteral("恢复列"), [grid] { grid->resetLayout(); });
    action("ActLocate", QStringLiteral("快速定位"), [grid] { QuickLocate(grid, grid->currentPosition()); });
    QMenu* popup = g.popup;
    // a read-only form offers what changes no line: export, columns, locate
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, popup](const QPoint& at) {
        if (m_editing || m_config.readOnly)
            popup->popup(grid->viewport()->mapToGlobal(at));
    });
    // Stores a copy of g. Its list, grid and menu are pointers owned by the form through their
    // parent, so the copy refers to the same objects.
    m_grids.push_back(g);
}

DocumentLines& TFrmDocumentEntry::lines(int grid)
{
    return *m_grids.at(grid).lines;
}

const DocumentLines& TFrmDocumentEntry::lines(int grid) const
{
    return *m_grids.at(grid).lines;
}

// Returns one value for each line of the first grid, indexed by line, not by grid row: a row at
// position 0 whose LineNo is 2 fills entry 2. A line without a row keeps an invalid value, and a
// LineNo outside the list is skipped.
QList<QVariant> TFrmDocumentEntry::typedLineValues(const QString& field) const
{
    QList<QVariant> values(lines(0).count());
    const GridModel* m = DBGrid1->gridModel();
    const int lineField = m->fieldIndex(QStringLiteral("LineNo"));
    const int valueField = m->fieldIndex(field);
    for (int row = 0; row < m->recordCount(); ++row) {
        const int line = m->value(row, lineField).toInt();
        if (line >= 0 && line < values.size())
            values[line] = m->value(row, valueField);
    }
    return values;
}

// Asks the editable grid to end the cell being typed in and passes on its answer. A plain grid has
// nothing pending, so it answers true.
bool TFrmDocumentEntry::finishLineEditing()
{
    auto* grid = qobject_cast<EditableDataGrid*>(DBGrid1);
    return !grid || grid->finishEditing();
}

DataGrid* TFrmDocumentEntry::lineGrid(int grid) const
{
    return m_grids.at(grid).grid;
}

QMenu* TFrmDocumentEntry::linePopup(int grid) const
{
    return m_grids.at(grid).popup;
}

void TFrmDocumentEntry::clearLines()
{
    for (const LineGrid& g : m_grids)
        g.lines->clear();
}

// A header column takes two layout columns, label then control. Column 1 with span 2 puts the
// label in layout column 2 and the control in 3 to 5 (2 * 2 - 1 = 3 wide), so it ends where the
// next field's control would. A span below 1 is not meaningful here.
QLabel* TFrmDocumentEntry::addHeaderField(int row, int column, const QString& text, QWidget* control, int span)
{
    auto* l = new QLabel(text, PanelHeader);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_headerLayout->addWidget(l, row, column * 2);
    m_headerLayout->addWidget(control, row, column * 2 + 1, 1, span * 2 - 1);
    return l;
}

// The same placement for a control that comes with companions, such as the row made by withPicker.
QLabel* TFrmDocumentEntry::addHeaderField(int row, int column, const QString& text, QLayout* control, int span)
{
    auto* l = new QLabel(text, PanelHeader);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_headerLayout->addWidget(l, row, column * 2);
    m_headerLayout->addLayout(control, row, column * 2 + 1, 1, span * 2 - 1);
    return l;
}

ScopedComboBox* TFrmDocumentEntry::headerCombo(const char* name, bool person)
{
    auto* c = new ScopedComboBox(PanelHeader, person ? ScopedComboBox::Typing::Person : ScopedComboBox::Typing::Text);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // sized by a typical name, not by measuring every item at the first
    // showing (a thousand partners cost milliseconds)
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(10);
    return c;
}

QPushButton* TFrmDocumentEntry::headerPicker(const char* name)
{
    return PickerButton(QString::fromLatin1(name), PanelHeader);
}

QHBoxLayout* TFrmDocumentEntry::withPicker(QWidget* combo, QPushButton* picker)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(combo, 1);
    row->addWidget(picker);
    return row;
}

// The double-click handler is kept by widget in m_doubleClicks and run from eventFilter. Edits
// without a handler are not filtered.
QLineEdit* TFrmDocumentEntry::headerEdit(const char* name, std::function<void(QLineEdit*)> onDoubleClick)
{
    auto* e = new QLineEdit(PanelHeader);
    e->setObjectName(QString::fromLatin1(name));
    if (onDoubleClick) {
        m_doubleClicks.insert(e, std::move(onDoubleClick));
        e->installEventFilter(this);
    }
    return e;
}

bool TFrmDocumentEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto action = m_doubleClicks.constFind(watched);
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // An event filter sees the click before a disabled widget would drop it, so the enabled
        // state is tested here. The handler does not consume the event: it still goes on to the
        // base class.
        if (action != m_doubleClicks.constEnd() && edit && edit->isEnabled())
            (*action)(edit);
    }
    return ModuleForm::eventFilter(watched, event);
}

void TFrmDocumentEntry::lockWhileLines(ScopedComboBox* combo, const QString& refusal)
{
    // The handler keeps the lock's position in m_locks, not a reference, because a later append
    // may move the entries. Locks must therefore not be removed or reordered.
    const int lock = static_cast<int>(m_locks.size());
    m_locks.append({combo, refusal});
    connect(combo, &QComboBox::currentIndexChanged, this, [this, lock] { lockedComboChanged(lock); });
}

// Keeps a choice fixed once lines depend on it. With 5 held and three lines in the first grid,
// picking 8 brings 5 back and shows the refusal; with no lines, 8 becomes the held choice. With
// nothing held (0), a first choice is accepted even when lines exist.
void TFrmDocumentEntry::lockedComboChanged(int lock)
{
    if (m_showingDocument)
        return;
    ComboLock& l = m_locks[lock];
    const int chosen = std::max(0, l.combo->selectedID());
    if (l.held > 0 && chosen != l.held && m_lines->count() > 0) {
        const int held = l.held;
        // Setting the box back raises the same signal again; the flag makes that inner call return
        // at once instead of judging the restored choice.
        m_showingDocument = true;  // the choice held comes back unchecked
        selectId(l.combo, held);
        m_showingDocument = false;
        Tell(MsgPurpose::Refusal, l.refusal, PromptTitle);
        return;
    }
    l.held = chosen;
}

// Takes the choices now shown as the held ones. moveTo and BtnAddClick call it after filling the
// header, because lockedComboChanged ignores changes made while m_showingDocument is true.
void TFrmDocumentEntry::holdLockedChoices()
{
    for (ComboLock& l : m_locks)
        l.held = std::max(0, l.combo->selectedID());
}

// The bindings drive showing, reading, checking and enabling the header, so a bound control needs
// no code of its own for these. Text controls are also limited to what their database column
// holds.
void TFrmDocumentEntry::bindHeader(const HeaderBinding& binding)
{
    m_bindings << binding;
    if (binding.kind == HeaderBinding::Text)
        LimitToColumn(binding.control, m_config.headerTable, binding.field);
}

// Reads the header back through the bindings. An Id box gives a number, with 0 for no choice,
// other scoped boxes give their code, and line edits give their text untrimmed. A control of
// another type is left out of the map and has to be read by the form itself.
QVariantMap TFrmDocumentEntry::headerValues() const
{
    QVariantMap values;
    for (const HeaderBinding& b : m_bindings) {
        if (auto* combo = qobject_cast<ScopedComboBox*>(b.control))
            values.insert(b.field, b.kind == HeaderBinding::Id ? QVariant(std::max(0, combo->selectedID()))
                                                               : QVariant(combo->selectedCode()));
        else if (auto* edit = qobject_cast<QLineEdit*>(b.control))
            values.insert(b.field, edit->text());
    }
    return values;
}

QWidget* TFrmDocumentEntry::boundControl(const QString& field) const
{
    for (const HeaderBinding& b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.control;
    return nullptr;
}

bool TFrmDocumentEntry::focusField(const QString& field)
{
    QWidget* control = boundControl(field);
    if (control)
        control->setFocus();
    return control != nullptr;
}

// Gives -1 for no department, unlike storeId, which gives 0. A form that binds no DepartID also
// gets -1, as the map then returns an invalid value that reads as 0.
int TFrmDocumentEntry::chosenDepartment() const
{
    const int id = headerValues().value(QStringLiteral("DepartID")).toInt();
    return id > 0 ? id : -1;
}

int TFrmDocumentEntry::storeId() const
{
    return std::max(0, headerValues().value(QStringLiteral("StoreID")).toInt());
}

QWidget* TFrmDocumentEntry::storeControl() const
{
    return boundControl(QStringLiteral("StoreID"));
}

// The controls that applyLayout enables and disables with the editing state; a picker goes along
// with its box.
QList<QWidget*> TFrmDocumentEntry::headerEditors() const
{
    QList<QWidget*> editors;
    for (const HeaderBinding& b : m_bindings) {
        editors << b.control;
        if (b.picker)
            editors << b.picker;
    }
    return editors;
}

// With null every bound control is emptied, since the invalid value reads as 0 or as empty text.
// Maker and state are set only from a row, so callers that pass null clear those two labels
// themselves.
void TFrmDocumentEntry::showHeader(const QSqlRecord* row)
{
    for (const HeaderBinding& b : m_bindings) {
        const QVariant v = row ? row->value(b.field) : QVariant();
        if (auto* combo = qobject_cast<ScopedComboBox*>(b.control)) {
            if (b.kind == HeaderBinding::Id)
                showStoredId(combo, v.toInt());
            else
                showStoredCode(combo, v.toString());
        } else if (auto* edit = qobject_cast<QLineEdit*>(b.control)) {
            edit->setText(v.toString().trimmed());
        }
    }
    if (row)
        showMakerAndState(makerName(*row), DocumentStateText(row->value(QStringLiteral("CheckDate")),
                                                             row->value(QStringLiteral("PrintDate"))));
}

// A binding is required when it has a text for being missing. The first blank one, in the order of
// binding, is reported and focused, and the rest are not looked at. For an Id, 0 counts as blank;
// for others, text of spaces only does.
bool TFrmDocumentEntry::requiredHeaderGiven()
{
    const QVariantMap values = headerValues();
    for (const HeaderBinding& b : m_bindings) {
        const QVariant v = values.value(b.field);
        const bool blank = b.kind == HeaderBinding::Id ? v.toInt() <= 0 : v.toString().trimmed().isEmpty();
        if (!b.missing.isEmpty() && blank) {
            Tell(MsgPurpose::Refusal, b.missing, PromptTitle);
            b.control->setFocus();
            return false;
        }
    }
    return true;
}

QString TFrmDocumentEntry::enterRemark() const
{
    return m_config.enterRemark.isEmpty() ? QStringLiteral("进出") + caption() : m_config.enterRemark;
}

StepOutcome TFrmDocumentEntry::printDocument(int, const PrintOutput&)
{
    return {};
}

StepOutcome TFrmDocumentEntry::approveDocument(int)
{
    return {};
}

StepOutcome TFrmDocumentEntry::removeDocument(int)
{
    return {};
}

// Any edit of a shown control or of the lines while editing is work to keep.
void TFrmDocumentEntry::watchHeaderEdits()
{
    // Called once, at the first showing, when the form's bindings have been made. Bound controls
    // that headerEditors does not return are added, so they count as edits too.
    QList<QWidget*> watched = headerEditors();
    for (const HeaderBinding& b : m_bindings)
        if (!watched.contains(b.control))
            watched << b.control;
    watched << DtpInOutDate;
    for (QWidget* w : watched) {
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // Both signals are needed: typing in an editable box changes its text without changing
            // the index.
            connect(combo, &QComboBox::currentIndexChanged, this, &TFrmDocumentEntry::markChanged);
            connect(combo, &QComboBox::editTextChanged, this, &TFrmDocumentEntry::markChanged);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            connect(edit, &QLineEdit::textChanged, this, &TFrmDocumentEntry::markChanged);
        } else if (auto* tick = qobject_cast<QCheckBox*>(w)) {
            connect(tick, &QCheckBox::toggled, this, &TFrmDocumentEntry::markChanged);
        } else if (auto* time = qobject_cast<QDateTimeEdit*>(w)) {
            connect(time, &QDateTimeEdit::dateTimeChanged, this, &TFrmDocumentEntry::markChanged);
        }
    }
    for (const LineGrid& g : m_grids)
        connect(g.lines, &DocumentLines::linesChanged, this, &TFrmDocumentEntry::markChanged);
}

void TFrmDocumentEntry::markChanged()
{
    // Changes made outside editing are not the user's work. While editing, code that fills
    // controls still arrives here, which is why moveTo and BtnAddClick reset m_changed as a last
    // step.
    if (m_editing)
        m_changed = true;
}

bool TFrmDocumentEntry::hasUnsavedChanges() const
{
    return m_editing && m_changed;
}

bool TFrmDocumentEntry::saveUnsavedChanges()
{
    // Saves for a form that is already closing: the true argument makes saveWith stop after the
    // success message, without requesting a close or reading the list again.
    return saveWith([this](int key) { return saveDocument(key); }, true);
}

// A failed name lookup is logged and gives an empty name, so the document can still be shown
// without it.
QString TFrmDocumentEntry::personName(const QString& code) const
{
    if (code.trimmed().isEmpty())
        return {};
    try {
        return GetPersonName(code.trimmed());
    } catch (const QueryError& e) {
        LogIgnoredError(e.error(), metaObject()->className(), code);
        return {};
    }
}

// Uses the MakerName column when the select brought one, which saves a lookup for each document
// shown. Without that column, or with no maker code, it goes through personName, which answers an
// empty code with an empty name.
QString TFrmDocumentEntry::makerName(const QSqlRecord& row) const
{
    const QString code = row.value(QStringLiteral("ZDMan")).toString().trimmed();
    const int joined = row.indexOf(QStringLiteral("MakerName"));
    if (code.isEmpty() || joined < 0)
        return personName(code);
    return PersonNameOf(code, row.value(joined).toString());
}

// An id of 0 or less means no choice. An editable box can hold typed text while no item is
// current, so the text is cleared separately; otherwise the old word would seem to belong to the
// new document.
void TFrmDocumentEntry::selectId(ScopedComboBox* combo, int id)
{
    if (id > 0)
        ComboSelectID(combo, id);
    else
        combo->setCurrentIndex(-1);
    if (combo->currentIndex() < 0)
        combo->setEditText(QString());
}

void TFrmDocumentEntry::selectCode(ScopedComboBox* combo, const QString& code)
{
    ComboSelectCode(combo, code.trimmed());
    if (combo->currentIndex() < 0)
        combo->setEditText(QString());
}

// What a document names shows, and saves back, even when the list no longer
// offers it (a partner of another kind now, a person who left).
void TFrmDocumentEntry::showStoredId(ScopedComboBox* combo, int id)
{
    ComboShowStoredID(combo, id, {});
    if (combo->currentIndex() < 0)
        combo->setEditText(QString());
}

void TFrmDocumentEntry::showStoredCode(ScopedComboBox* combo, const QString& code)
{
    ComboShowStoredCode(combo, code, {});
    if (combo->currentIndex() < 0)
        combo->setEditText(QString());
}

void TFrmDocumentEntry::showMakerAndState(const QString& makerName, const QString& stateText)
{
    LblMaker->setText(QStringLiteral("制单：") + makerName);
    LblState->setText(QStringLiteral("单据状态：") + stateText);
}

// Gives 0 for a new document and when no row is shown. saveWith passes that 0 to the save step,
// while print, approve and delete refuse to run on it.
int TFrmDocumentEntry::currentKey() const
{
    return m_newDocument || m_row < 0 ? 0 : m_rows.value(m_row, QStringLiteral("InOutRecnum")).toInt();
}

QSqlRecord TFrmDocumentEntry::currentRecord() const
{
    return m_newDocument || m_row < 0 ? QSqlRecord() : m_rows.record(m_row);
}

// Adds the row version only when the key is that of the document on screen. For another key the
// version stays empty, since the version of the shown row says nothing about it.
ShownRecord TFrmDocumentEntry::shownRecord(int key) const
{
    const bool shown = key > 0 && key == currentKey();
    return {key, shown ? m_rows.value(m_row, RowVersionField).toString() : QString()};
}

void TFrmDocumentEntry::requireList(const QComboBox* box, const RequiredList& list)
{
    // a box that also takes a typed name keeps a new word as it leaves
    if (list.mayBeTyped)
        SetComboTakesText(const_cast<QComboBox*>(box));
    m_requiredBoxes << RequiredBox{box, list};
}

void TFrmDocumentEntry::showEvent(QShowEvent* event)
{
    // Runs the start-up once, at the first showing and not in the constructor, so that calls made
    // in between, such as setDocumentKey, count. Later show events return at the flag, which is
    // set before anything below can open a message.
    ModuleForm::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    watchHeaderEdits();
    // Boxes registered through requireList are checked for empty lists here; a read-only form has
    // nothing to choose, so it skips this.
    if (!m_config.readOnly) {
        m_required.setKey(objectName());
        m_required.opened(this, EmptyLists(m_requiredBoxes));
    }
    // the date comes from the document shown, or the server's when none is
    if (m_config.singleNewDocument) {
        BtnAddClick();
        return;
    }
    if (m_config.readOnly) {
        if (m_documentKey > 0)
            openList(m_documentKey);
        else
            moveTo(-1);
        return;
    }
    openList(m_documentKey);
    // A form opened on one document goes straight into editing unless its mode is 0 or ViewOnly.
    // Mode 0 needs no call, because setEditLayout has already kept the edit layout. A list form
    // starts on a new document instead when m_jobLookup is 0.
    if (loadsOneDocument()) {
        if (m_row >= 0) {
            m_yewuFlag = m_rows.value(m_row, QStringLiteral("YewuFlag")).toInt();
            if (m_editMode != 0 && m_editMode != ViewOnly)
                BtnEditClick();
        }
    } else if (m_jobLookup == 0) {
        BtnAddClick();
    }
}

// Reads the list (or the one document of a key load) and shows the row of
// moveToKey, else the first.  A saved document the list does not hold (out
// of the list's conditions) is read by its key and shown after the list; a
// document a print or an approval took out of the list gives its place to
// the row after it (placeIfLeft).
void TFrmDocumentEntry::openList(int moveToKey, int placeIfLeft)
{
    // The class-qualified call takes the base statement even if a derived form has its own,
    // because the code below replaces values[0] and relies on the key being the first bound value.
    const SqlCondition byKey = TFrmDocumentEntry::oneDocumentStatement();
    // Reads one statement's rows into the list and remembers only the first failure, so a second
    // read that fails for the same reason does not hide or repeat it.
    auto read = [this](const SqlCondition& statement, DocumentListRows& rows) {
        QSqlError error;
        if (!rows.append(statement, &error) && !m_listFailure)
            m_listFailure = error;
    };
    m_rows.clear();
    m_listFailure.reset();
    if (loadsOneDocument()) {
        read(oneDocumentStatement(), m_rows);
    } else {
        read(listStatement(), m_rows);
    }
    // The first row is the default, or -1 for an empty list. A row found by key comes before
    // placeIfLeft, and both override the default.
    int row = m_rows.isEmpty() ? -1 : 0;
    int found = -1;
    if (moveToKey > 0) {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows.value(i, QStringLiteral("InOutRecnum")).toInt() == moveToKey)
                found = i;
        // The extra read happens only when no fallback place is given. With 5 rows and a saved key
        // not among them, before is 5; if the read adds a row, found becomes 5 and that document
        // is shown at the end.
        if (found < 0 && placeIfLeft < 0) {
            SqlCondition one = byKey;
            one.values[0] = moveToKey;
            const int before = m_rows.size();
            read(one, m_rows);
            if (m_rows.size() > before)
                found = before;
        }
    }
    // The rows behind a document that left have moved up, so its old place now holds the next one.
    // Leaving from row 2 of five shows the new row 2; leaving from the last, row 4, gives min(4,
    // 3) = 3.
    if (found >= 0)
        row = found;
    else if (placeIfLeft >= 0 && !m_rows.isEmpty())
        row = std::min(placeIfLeft, static_cast<int>(m_rows.size()) - 1);
    // a list that could not be read says why, once (a lost connection is no
    // empty list), and the page it leaves asks the server for no date
    if (m_listFailure)
        LogError(*m_listFailure, objectName(), QStringLiteral("openList"), caption());
    moveTo(row);
}

// The values must stay in the order of the question marks, key first; openList exchanges the first
// one to read another document.
SqlCondition TFrmDocumentEntry::oneDocumentStatement() const
{
    return {documentSelect() + QStringLiteral(" where a.InOutRecnum = ? and a.InOutType = ?"),
            {m_documentKey, m_config.inOutType}};
}

// Shows one row of m_rows, or an empty form for -1 or an index out of range. It also ends a new
// document and drops unsaved edits without asking, so callers check m_editing first where that
// matters.
void TFrmDocumentEntry::moveTo(int row)
{
    // Tells lockedComboChanged that these changes are not the user's. Without it, moving between
    // two documents with different stores would be refused because lines are present.
    m_showingDocument = true;
    m_newDocument = false;
    m_row = row >= 0 && row < m_rows.size() ? row : -1;
    if (m_row >= 0) {
        const QSqlRecord r = m_rows.record(m_row);
        EdtInOutNo->setText(r.value(QStringLiteral("InOutNo")).toString().trimmed());
        // A document without a valid date leaves the date shown as it is; the server is asked only
        // if no date has been shown so far.
        const QDateTime date = r.value(QStringLiteral("InOutDate")).toDateTime();
        if (date.isValid())
            DtpInOutDate->setDateTime(date);
        else if (!m_dateShown)
            showServerDate();
        m_dateShown = true;
        showHeader(&r);
        loadLines(r.value(QStringLiteral("InOutRecnum")).toInt());
    } else {
        EdtInOutNo->clear();
        showHeader(nullptr);
        showMakerAndState({}, {});
        clearLines();
    }
    // The flag is dropped before the choices are held and the layout applied. m_changed is cleared
    // after the layout, since in edit mode 0 applyLayout may set the server's date while m_editing
    // is true, which would count as an edit.
    m_showingDocument = false;
    holdLockedChoices();
    setEditLayout(false);
    m_changed = false;
    m_changedElsewhere = false;
}

void TFrmDocumentEntry::showServerDate()
{
    DtpInOutDate->setDateTime(GetServerDateTime());
    m_dateShown = true;
}

void TFrmDocumentEntry::loadLines(int key)
{
    // Fills the first grid only. setLines replaces the lines held, and the grid follows through
    // linesChanged.
    m_lines->setLines(storedLines(key));
}

// Asks only when the first grid has lines. Any answer but yes keeps them, and what the caller adds
// next is appended to them.
void TFrmDocumentEntry::askToClearLines()
{
    if (lines().count() > 0
        && Tell(MsgPurpose::Question, QStringLiteral("商品列表已录入数据是否清除，不清除将新增添加？"),
                QStringLiteral("提示"))
               == IDYES)
        lines().clear();
}

// Turns the sign of the amounts only: 3 becomes -3, while prices and money figures stay as they
// were. The list is taken by value, so the caller's own lines do not change.
QList<DocumentLine> TFrmDocumentEntry::negatedLines(QList<DocumentLine> lines)
{
    for (DocumentLine& line : lines)
        line.amount = Decimal4() - line.amount;
    return lines;
}

// A failed read is logged and not raised. The class name in the log tells which form asked, as
// derived forms share this method.
QSqlRecord TFrmDocumentEntry::readRecord(const SqlCondition& statement) const
{
    QSqlRecord record;
    QSqlError error;
    if (!DocumentRecords::readRecord(DM_data->db(), statement, record, &error))
        LogIgnoredError(error, metaObject()->className(), statement.sql);
    return record;
}

QList<DocumentLine> TFrmDocumentEntry::storedLines(int key) const
{
    QList<DocumentLine> lines;
    QSqlError error;
    if (!DocumentRecords::readLines(DM_data->db(), key, m_config.lineColumns, lines, &error))
        LogIgnoredError(error, metaObject()->className(), QStringLiteral("loadLines"));
    return lines;
}

// Asking for no editing does not always end it: in edit mode 0 a document whose state allows
// saving stays editable until saveWith sets the mode to -1. A read-only form never edits, whatever
// is asked.
void TFrmDocumentEntry::setEditLayout(bool edit)
{
    // edit mode 0 keeps the edit layout until a save has passed its check,
    // on a document that may still be changed
    m_editing = !m_config.readOnly && (edit || (m_editMode == 0 && (shownStepsOpen() & StepSave)));
    applyLayout();
}

// The steps are bits of one number, tested with &. A new document, or none shown, has no stored
// state to limit it, so all steps are open.
int TFrmDocumentEntry::shownStepsOpen() const
{
    return m_newDocument || m_row < 0 ? AllDocumentSteps : stepsOpen(m_rows.record(m_row));
}

// Sets every button from the editing state first; the blocks after that only switch buttons off.
// That makes their order among themselves unimportant, but a new rule that enables one of these
// buttons would have to come before them.
void TFrmDocumentEntry::applyLayout()
{
    const bool browse = !m_editing;
    for (QPushButton* b : {BtnAdd, BtnEdit, BtnDelete, BtnPrint, BtnCheck})
        b->setEnabled(browse);
    // With five rows, row 0 disables the previous button and row 4 the next one. For a new
    // document m_row is -1, which disables both.
    BtnPrior->setEnabled(browse && m_row > 0);
    BtnNext->setEnabled(browse && m_row >= 0 && m_row < m_rows.size() - 1);
    BtnSave->setEnabled(m_editing);
    BtnCancel->setEnabled(m_editing);
    // Editing enables the whole pop-up. A read-only form enables only the actions of
    // IsViewingAction, and its pop-up opens without editing.
    for (const LineGrid& g : m_grids)
        for (QAction* a : g.popup->actions())
            a->setEnabled(m_editing || (m_config.readOnly && IsViewingAction(a)));
    for (QWidget* w : headerEditors())
        w->setEnabled(m_editing);
    // The date can be changed only while editing, on a form that is not for a single new document,
    // and when system parameter 26 is not 0.
    DtpInOutDate->setEnabled(m_editing && !m_config.singleNewDocument && DM_data && DM_data->SysParams[26] != 0);
    // No number means no stored document is shown, so there is nothing to modify, approve, delete
    // or print. The date is then set from the server, except on a new document being edited, whose
    // date may already have been changed, and after a failed list read.
    if (EdtInOutNo->text().trimmed().isEmpty()) {
        for (QPushButton* b : {BtnEdit, BtnCheck, BtnDelete, BtnPrint})
            b->setEnabled(false);
        if ((!m_editing || !m_newDocument) && !m_listFailure)
            showServerDate();
    }
    const QList<QPair<QPushButton*, int>> rights{{BtnEdit, m_config.editRight},
                                                 {BtnDelete, m_config.deleteRight},
                                                 {BtnPrint, m_config.printRight},
                                                 {BtnCheck, m_config.approveRight}};
    for (const auto& [b, code] : rights)
        if (!held(code))
            b->setEnabled(false);
    // Steps this form does not offer at all; the last block, in contrast, looks at the state of
    // the one document shown.
    const QList<QPair<QPushButton*, DocumentStep>> steps{
        {BtnDelete, StepRemove}, {BtnPrint, StepPrint}, {BtnCheck, StepApprove}};
    for (const auto& [b, step] : steps)
        if (!offers(step))
            b->setEnabled(false);
    // a stored document offers only what its state still allows
    const int open = shownStepsOpen();
    const QList<QPair<QPushButton*, DocumentStep>> byState{
        {BtnEdit, StepSave}, {BtnDelete, StepRemove}, {BtnPrint, StepPrint}, {BtnCheck, StepApprove}};
    for (const auto& [b, step] : byState)
        if (!(open & step))
            b->setEnabled(false);
    // Comes last, so what a form changes here is not overwritten by the rules above.
    layoutApplied();
}

// Rebuilds the whole model of one grid from its line list. It runs after each linesChanged signal,
// so the list is the source and the grid a copy of it.
void TFrmDocumentEntry::showLines(int grid)
{
    const DocumentLines* lines = m_grids.at(grid).lines;
    DataGrid* view = m_grids.at(grid).grid;
    const QString money = MoneyFormat();
    QList<GridField> fields;
    for (const FamilyField& f : FamilyFields())
        fields << ModelField(f.name, f.kind, money);
    // Listed columns outside the family become extra model fields, each once whatever its case.
    // Their order is also the order in which the values are appended to each row below.
    QStringList extra;  // a kind's columns listed
    for (const LineColumn& c : m_columns) {
        if (!IsFamilyField(c.field) && !extra.contains(c.field, Qt::CaseInsensitive)) {
            extra << c.field;
            fields << ModelField(c.field, KindOf(c.format), money);
        }
    }
    std::vector<GridModel::Row> rows;
    rows.reserve(lines->count());
    for (int i = 0; i < lines->count(); ++i) {
        // The first sixteen values follow FamilyFields by position, and i becomes LineNo, the way
        // back from a grid row to its line.
        const DocumentLine& l = lines->at(i);
        // figures as exact text, as the grids read numeric columns
        GridModel::Row row{l.selfCode, l.chucangCode, l.goodsName, l.model, l.style, l.unit, l.goodsState,
                           l.amount.toString(), l.salePrice.toString(), l.moneys.toString(), l.notes, l.goodsCode, i,
                           l.inGoodsState, l.inSalePrice.toString(), l.inMoneys.toString()};
        for (const QString& name : extra)
            row << CellValue(l.extra.value(name));
        rows.push_back(std::move(row));
    }
    view->gridModel()->setRows(fields, std::move(rows));
    // Restores the list's current line after the rebuild. It searches by LineNo, because a row's
    // position in the model need not be the index of its line.
    if (lines->currentRow() >= 0) {
        const GridModel* m = view->gridModel();
        const int lineField = m->fieldIndex(QStringLiteral("LineNo"));
        for (int r = 0; r < m->recordCount(); ++r)
            if (m->value(r, lineField).toInt() == lines->currentRow())
                view->setCurrentRow(r);
    }
    showTotals();
}

void TFrmDocumentEntry::showTotals()
{
    // Count and sums come from the first grid only, whichever grid was just rebuilt. The sums are
    // read from its model, so showLines must have set the rows before.
    LblCount->setText(QStringLiteral("合计：%1").arg(m_lines->count()));
    const GridModel* shown = DBGrid1->gridModel();
    for (const auto& [column, label] : m_sums) {
        // An invalid sum means the total went beyond what Decimal4 holds; the label then shows the
        // overflow text rather than a wrong figure.
        const Decimal4 sum = shown->total(column.field);
        label->setText(column.sumLabel
                       + (sum.isValid() ? FormatDecimal(QVariant::fromValue(sum), column.sumPlaces)
                                        : Decimal4::OverflowText));
    }
}

// Returns the index into DocumentLines, not the grid row, or -1 when no cell is current. Callers
// still check the upper bound, as runLineCommand does.
int TFrmDocumentEntry::lineOfGridRow(int grid) const
{
    const DataGrid* view = m_grids.at(grid).grid;
    const QModelIndex index = view->currentIndex();
    if (!index.isValid())
        return -1;
    const GridModel* m = view->gridModel();
    return m->value(index.row(), m->fieldIndex(QStringLiteral("LineNo"))).toInt();
}

void TFrmDocumentEntry::logNumber(const QString& prefix, const QString& number)
{
    if (m_config.stepsWriteLogRows)
        return;  // written by the step, in its transaction
    // The entry reads prefix, caption, "号：" and number. A save passes an empty prefix; approval,
    // posting, printing and deletion put their own word in front.
    write_sys_log(DM_data->LoginUserID, caption(), prefix + caption() + QStringLiteral("号：") + number);
}

// Shows a refused or failed step's message; true when the step was done.
bool TFrmDocumentEntry::showRefusal(const StepOutcome& outcome)
{
    if (outcome.done())
        return true;
    // A failure is logged as well as shown, with a failure message; other outcomes that are not
    // done are shown as refusals and not logged. An empty title falls back to the common one.
    if (outcome.status == StepOutcome::Failed) {
        LogIgnoredError(outcome.error, metaObject()->className(), outcome.message);
        Tell(MsgPurpose::Failure, outcome.message, outcome.title.isEmpty() ? PromptTitle : outcome.title);
    } else {
        Tell(MsgPurpose::Refusal, outcome.message, outcome.title.isEmpty() ? PromptTitle : outcome.title);
    }
    return false;
}

// A step refused because another workstation changed the document shows it
// as it is stored now, so that the next step goes from there.
void TFrmDocumentEntry::readAgainWhenChanged(const StepOutcome& outcome, int key)
{
    if (IsRecordChanged(outcome))
        openList(key);
}

void TFrmDocumentEntry::BtnPriorClick()
{
    if (!m_editing && m_row > 0)
        moveTo(m_row - 1);
}

void TFrmDocumentEntry::BtnNextClick()
{
    if (!m_editing && m_row >= 0 && m_row < m_rows.size() - 1)
        moveTo(m_row + 1);
}

void TFrmDocumentEntry::BtnAddClick()
{
    if (m_config.readOnly)
        return;
    // The order mirrors moveTo: fill under the flag, take the held choices, then set the layout,
    // and clear m_changed last. prepareNewDocument runs under the flag, so the defaults it sets
    // become the held choices instead of being judged as changes.
    m_showingDocument = true;
    m_newDocument = true;
    m_row = -1;
    EdtInOutNo->clear();
    showHeader(nullptr);
    showMakerAndState({}, {});
    clearLines();
    prepareNewDocument();
    m_showingDocument = false;
    holdLockedChoices();
    showServerDate();
    setEditLayout(true);
    m_changed = false;
    if (QWidget* store = storeControl())
        store->setFocus();
}

void TFrmDocumentEntry::BtnEditClick()
{
    // A new document needs only the right. A stored one must also be editable for this form and
    // have the save step open in its present state. The checks repeat those of the button because
    // showEvent calls this directly.
    if ((m_row < 0 && !m_newDocument) || !held(m_config.editRight)
        || (!m_newDocument && (!editable() || !(shownStepsOpen() & StepSave))))
        return;
    if (EdtInOutNo->text().trimmed().isEmpty())
        showServerDate();
    setEditLayout(true);
}

void TFrmDocumentEntry::BtnCancelClick()
{
    if (!m_editing)
        return;
    // a new document goes back to the stored one shown last; a modify shows
    // the stored row and its lines again
    if (m_newDocument)
        moveTo(m_rows.isEmpty() ? -1 : static_cast<int>(m_rows.size()) - 1);
    else if (m_changedElsewhere)
        openList(currentKey());  // what the other workstation saved
    else
        moveTo(m_row);
}

void TFrmDocumentEntry::BtnSaveClick()
{
    saveWith([this](int key) { return saveDocument(key); });
}

void TFrmDocumentEntry::BtnSavePrintClick()
{
    if (!m_config.singleNewDocument || !m_editing)
        return;
    // the save marks the document printed: without an output nothing is saved
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterSaveRefusal);
    // The step captures the output by reference, which holds because saveWith runs it before
    // returning.
    if (output)
        saveWith([&](int key) { return saveAndPrintDocument(key, *output); });
}

// Runs a save step; a closing form neither closes itself nor moves on.
bool TFrmDocumentEntry::saveWith(const std::function<StepOutcome(int key)>& step, bool closing)
{
    // a save by its key or a tool button leaves no box: each typed one is
    // resolved as leaving it would, so that none is saved as nothing
    if (!m_editing || !ResolveTypedBoxes(PanelHeader) || !requiredHeaderGiven() || !CheckBoxLengths(this))
        return false;
    // The key is 0 for a new document, which tells the step to create one.
    const StepOutcome outcome = step(currentKey());
    if (!showRefusal(outcome)) {
        if (outcome.status == StepOutcome::Refused && !outcome.field.isEmpty())
            focusField(outcome.field);
        // The form keeps what was typed, but the stored document has moved on. The mark makes a
        // later cancel read it again from the database instead of showing the old row.
        if (IsRecordChanged(outcome))
            m_changedElsewhere = true;
        return false;  // everything typed stays
    }
    // Ends the special edit mode 0, so that the openList below leaves the form in browse state.
    // m_changed is cleared before the close request, so hasUnsavedChanges finds nothing left to
    // keep.
    m_editMode = -1;
    m_changed = false;
    logNumber(QString(), outcome.number);
    Tell(MsgPurpose::Success, QStringLiteral("数据保存成功！"), PromptTitle);
    if (closing)
        return true;
    if (m_config.singleNewDocument)
        requestClose();
    else
        openList(outcome.key);
    return true;
}

void TFrmDocumentEntry::BtnPrintClick()
{
    const int key = currentKey();
    if (m_editing || key <= 0 || !held(m_config.printRight) || !offers(StepPrint))
        return;
    // The output is chosen before the step runs, so closing the choice leaves the document as it
    // was.
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterRefusal);
    if (!output)
        return;
    const StepOutcome outcome = printDocument(key, *output);
    if (!showRefusal(outcome)) {
        readAgainWhenChanged(outcome, key);
        return;
    }
    // One print can also approve and post the document; each thing that happened gets its own log
    // entry, in that order.
    if (outcome.approved)
        logNumber(QStringLiteral("审核"), outcome.number);
    if (outcome.posted)
        logNumber(QStringLiteral("挂账"), outcome.number);
    logNumber(QStringLiteral("打印"), outcome.number);
    // Passes the key and the old place: the document stays on screen if the list still has it,
    // otherwise the one after it is shown.
    openList(key, std::max(0, m_row));
}

void TFrmDocumentEntry::BtnCheckClick()
{
    const int key = currentKey();
    if (m_editing || key <= 0 || !held(m_config.approveRight) || !offers(StepApprove))
        return;
    const StepOutcome outcome = approveDocument(key);
    if (!showRefusal(outcome)) {
        readAgainWhenChanged(outcome, key);
        return;
    }
    logNumber(QStringLiteral("审核"), outcome.number);
    if (outcome.posted)
        logNumber(QStringLiteral("挂账"), outcome.number);
    // Setting the key before openList gives the read-only form the document to read, so the new
    // state is on screen while the message is open.
    if (m_config.readOnly) {
        // the approved state shows under the message; then the form closes
        setDocumentKey(key);
        openList(key);
        Tell(MsgPurpose::Success, QStringLiteral("审核成功!"), PromptTitle);
        requestClose();
        return;
    }
    Tell(MsgPurpose::Success, QStringLiteral("审核成功!"), PromptTitle);
    const int shown = shownAfterApproval(key);
    // When the form names a document to show next, the old place serves as the fallback. With
    // none, -1 turns the fallback off and the first row is shown.
    openList(shown, shown > 0 ? std::max(0, m_row) : -1);
}

void TFrmDocumentEntry::BtnDeleteClick()
{
    const int key = currentKey();
    if (m_editing || key <= 0 || !held(m_config.deleteRight) || !offers(StepRemove))
        return;
    // Tests the single approved bit whatever else is set: flags of 6 refuse the deletion (6 & 4 =
    // 4), flags of 3 do not. It stands before the question, so the user is not asked to confirm
    // something that is then refused.
    if (m_rows.value(m_row, QStringLiteral("InOutFlags")).toInt() & ApprovedBit) {
        Tell(MsgPurpose::Refusal, QStringLiteral("该单已经审核不能删除!"), PromptTitle);
        return;
    }
    if (Tell(MsgPurpose::Question, QStringLiteral("数据删除后不能恢复,是否确定删除?"), PromptTitle) != IDYES)
        return;
    const StepOutcome outcome = removeDocument(key);
    if (!showRefusal(outcome)) {
        readAgainWhenChanged(outcome, key);
        return;
    }
    logNumber(QStringLiteral("删除"), outcome.number);
    // Key 0 matches no row, so the old place decides: after deleting row 2 of five, the former row
    // 3 is shown; after deleting the last row, the new last one.
    openList(0, std::max(0, m_row));
}

bool TFrmDocumentEntry::checkStore()
{
    if (storeId() > 0)
        return true;
    // a notice, as the document forms give it, not a refusal's warning
    ShowMessage(QStringLiteral("请选择库房!"), PromptTitle, MsgIcon::Information);
    if (QWidget* store = storeControl())
        store->setFocus();
    return false;
}

// The base check uses the header's store for every grid and ignores the number.
bool TFrmDocumentEntry::checkLineStores(int grid)
{
    Q_UNUSED(grid);
    return checkStore();
}

// Checks the outgoing store first, then the incoming one, and puts the focus on the first that is
// missing. Unlike checkStore, it reports with a refusal.
bool TFrmDocumentEntry::checkOutAndInStores(ScopedComboBox* inStore)
{
    const QString title = QStringLiteral("系统提示");
    if (storeId() <= 0) {
        Tell(MsgPurpose::Refusal, QStringLiteral("请选择出库库房!"), title);
        if (QWidget* out = storeControl())
            out->setFocus();
        return false;
    }
    if (inStore->selectedID() <= 0) {
        Tell(MsgPurpose::Refusal, QStringLiteral("请选择入库库房!"), title);
        inStore->setFocus();
        return false;
    }
    return true;
}

// A null line means a new one: the editor gets goods code 0 and an empty state. Without a line
// editor set, nothing happens.
void TFrmDocumentEntry::editLine(int grid, int goodsCode, const DocumentLine* line)
{
    if (m_lineEditor)
        m_lineEditor(goodsCode, lineStoreId(grid), line ? line->goodsState : QString(), lines(grid));
}

// The single entry for commands on the lines, from the pop-ups and from the click slots below.
// Outside editing only the export of a read-only form passes, and a grid number out of range is
// ignored.
void TFrmDocumentEntry::runLineCommand(int grid, LineCommand command)
{
    const bool viewing = m_config.readOnly && command == LineCommand::Export;
    if ((!m_editing && !viewing) || grid < 0 || grid >= lineGridCount())
        return;
    DocumentLines& gridLines = lines(grid);
    const LineGridSpec& spec = m_grids[grid].spec;
    switch (command) {
    // a line is made against the header's stores and partner as they show:
    // a command from the grid's menu may come without leaving a typed box
    case LineCommand::Add:
        if (ResolveTypedBoxes(PanelHeader) && checkLineStores(grid))
            editLine(grid, 0, nullptr);
        break;
    case LineCommand::Edit: {
        if (!ResolveTypedBoxes(PanelHeader) || !checkLineStores(grid))
            break;
        // Read after the checks above, and as a line index, so -1 or an index beyond the list
        // means no line is selected. With editWithoutLineAdds and an empty list, the command then
        // adds a line instead.
        const int line = lineOfGridRow(grid);
        if (line < 0 || line >= gridLines.count()) {
            if (m_config.editWithoutLineAdds && gridLines.count() == 0)
                editLine(grid, 0, nullptr);
            break;
        }
        // Marks the line as current in the list, so that showLines selects it again after the edit
        // has rebuilt the grid.
        gridLines.setCurrentRow(line);
        // A copy, because the editor receives the list itself and may change it while the line
        // passed by pointer is still in use.
        const DocumentLine l = gridLines.at(line);
        editLine(grid, l.goodsCode, &l);
        break;
    }
    case LineCommand::Delete: {
        const int line = lineOfGridRow(grid);
        if (line >= 0 && line < gridLines.count())
            gridLines.removeLine(line);
        break;
    }
    case LineCommand::Clear:
        gridLines.clear();
        break;
    case LineCommand::Import:
        if (!spec.lineImport.imports())
            break;
        // An importer set by the form replaces the common import. The check before it repeats the
        // condition under which addLineGrid offers the action, for calls that come through
        // ImportLinesClick.
        if (m_lineImporter)
            m_lineImporter(gridLines);
        else
            ImportDocumentLines(gridLines, spec.lineImport, m_config.importQuantities);
        break;
    case LineCommand::Export:
        // a read-only form's export names its document
        m_grids[grid].grid->setExportTitle(caption() + spec.exportTitle
                                           + (m_config.readOnly ? QStringLiteral("(%1)").arg(EdtInOutNo->text().trimmed())
                                                                : QString()));
        ExportGridAsking(m_grids[grid].grid, m_exportPath);
        break;
    }
}

// This slot and the five after it act on the first grid and go through runLineCommand, so the
// editing rules hold for them just as for the pop-up.
void TFrmDocumentEntry::AddLineClick()
{
    runLineCommand(0, LineCommand::Add);
}

void TFrmDocumentEntry::EditLineClick()
{
    runLineCommand(0, LineCommand::Edit);
}

void TFrmDocumentEntry::DeleteLineClick()
{
    runLineCommand(0, LineCommand::Delete);
}

void TFrmDocumentEntry::ClearLinesClick()
{
    runLineCommand(0, LineCommand::Clear);
}

void TFrmDocumentEntry::ImportLinesClick()
{
    runLineCommand(0, LineCommand::Import);
}

void TFrmDocumentEntry::ExportLinesClick()
{
    runLineCommand(0, LineCommand::Export);
}
