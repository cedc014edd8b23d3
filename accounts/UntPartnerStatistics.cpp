/*
 * Shows the ledger of one side's partners for a period on two pages, detail rows and a summary per
 * partner, with texts, conditions and layout keys taken from a twin. The constructor builds the
 * form, and the first showEvent fills the combos and dates. A query resolves the typed boxes,
 * reads the panel into one filter and builds both statements from it, so the two pages show the
 * same selection. Totals and row buttons are then refreshed from the grids' models. The current
 * detail row decides whether a stock document can be opened or a settlement note reprinted.
 */
#include "accounts/UntPartnerStatistics.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "warehouse/DocumentViewer.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/MasterPicker.h"
#include "widgets/QueryListForm.h"
#include "widgets/ReportPreview.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TreeDropDown.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The partner combo lists the side's partners of the chosen type afresh
// whenever its list opens.
class RefilledCombo : public ScopedComboBox
{
public:
    // The callback captures the form, which is also the parent, so it stays valid for as long as
    // the combo exists.
    RefilledCombo(std::function<void()> refill, QWidget* parent)
        : ScopedComboBox(parent, ScopedComboBox::Typing::Text), m_refill(std::move(refill))
    {
    }
    void showPopup() override
    {
        // The refill has to come before the base call, or the popup would open with the old items.
        m_refill();
        ScopedComboBox::showPopup();
    }

private:
    std::function<void()> m_refill;
};

QLabel* statisticsPane(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(110);
    return label;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(50);
    return e;
}

} // namespace

// The twin is copied into m_twin, so the derived classes can pass the result of a function call
// directly.
TFrmPartnerStatistics::TFrmPartnerStatistics(const PartnerStatsTwin& twin, QWidget* parent)
    : ModuleForm(parent), m_twin(twin)
{
    setObjectName(twin.formName);
    setCaption(twin.caption);

    InOutDate1 = new QDateEdit(this);
    InOutDate1->setObjectName(QStringLiteral("InOutDate1"));
    InOutDate2 = new QDateEdit(this);
    InOutDate2->setObjectName(QStringLiteral("InOutDate2"));
    for (QDateEdit* d : {InOutDate1, InOutDate2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    CMBClientID = new RefilledCombo([this] { refillPartners(); }, this);
    CMBClientID->setObjectName(QStringLiteral("CMBClientID"));
    CMBClientID->setEditable(true);
    SPClientID = PickerButton(QStringLiteral("SPClientID"), this);
    InOutNo = edit(this, "InOutNo");
    SFcode = edit(this, "SFcode");
    Note = edit(this, "Note");
    Danjutype = new QComboBox(this);
    Danjutype->setObjectName(QStringLiteral("Danjutype"));
    // Editable, so the filter is not limited to the listed texts: filter() reads the current text
    // and not the index.
    Danjutype->setEditable(true);
    // the list as it stands on both sides
    Danjutype->addItems({QString(), QStringLiteral("入库货款"), QStringLiteral("调价货款"), QStringLiteral("采购付款"),
                         QStringLiteral("预付款"), QStringLiteral("期初")});
    Danjutype->lineEdit()->setMaxLength(20);
    SKtype = new DictComboBox(this);
    SKtype->setObjectName(QStringLiteral("SKtype"));
    SellMan = new ScopedComboBox(this, ScopedComboBox::Typing::Person);
    SellMan->setObjectName(QStringLiteral("SellMan"));
    SellMan->setEditable(true);
    SPSellMan = PickerButton(QStringLiteral("SPSellMan"), this);
    ZDMan = new ScopedComboBox(this, ScopedComboBox::Typing::Person);
    ZDMan->setObjectName(QStringLiteral("ZDMan"));
    ZDMan->setEditable(true);
    SPSellMan2 = PickerButton(QStringLiteral("SPSellMan2"), this);
    CMBClientIDType = new TreeComboBox(PartnerTypeDropDown(), 200, this);
    CMBClientIDType->setObjectName(QStringLiteral("CMBClientIDType"));
    BtnChaxun = new QPushButton(QStringLiteral("查询"), this);
    BtnChaxun->setObjectName(QStringLiteral("BtnChaxun"));
    BtnDanju = new QPushButton(QStringLiteral("单据详情"), this);
    BtnDanju->setObjectName(QStringLiteral("BtnDanju"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));

    auto* filter = new QGridLayout;
    auto* dates = new QHBoxLayout;
    dates->addWidget(InOutDate1);
    dates->addWidget(new QLabel(QStringLiteral("-----"), this));
    dates->addWidget(InOutDate2);
    filter->addWidget(new QLabel(QStringLiteral("制单日期"), this), 0, 0);
    filter->addLayout(dates, 0, 1);
    filter->addWidget(new QLabel(twin.partnerLabel, this), 0, 2);
    filter->addWidget(FieldWithPicker(CMBClientID, SPClientID), 0, 3);
    filter->addWidget(new QLabel(QStringLiteral("业务单号"), this), 0, 4);
    filter->addWidget(InOutNo, 0, 5);
    filter->addWidget(BtnChaxun, 0, 6);
    filter->addWidget(new QLabel(twin.codeLabel, this), 1, 0);
    filter->addWidget(SFcode, 1, 1);
    filter->addWidget(new QLabel(QStringLiteral("备    注"), this), 1, 2);
    filter->addWidget(Note, 1, 3);
    filter->addWidget(new QLabel(twin.kindLabel, this), 1, 4);
    filter->addWidget(Danjutype, 1, 5);
    filter->addWidget(BtnDanju, 1, 6);
    filter->addWidget(new QLabel(twin.methodLabel, this), 2, 0);
    filter->addWidget(SKtype, 2, 1);
    filter->addWidget(new QLabel(QStringLiteral("责 任 人"), this), 2, 2);
    filter->addWidget(FieldWithPicker(SellMan, SPSellMan), 2, 3);
    filter->addWidget(new QLabel(twin.payerLabel, this), 2, 4);
    filter->addWidget(FieldWithPicker(ZDMan, SPSellMan2), 2, 5);
    filter->addWidget(BtnClose, 2, 6);
    filter->addWidget(new QLabel(QStringLiteral("单位范围"), this), 3, 0);
    filter->addWidget(CMBClientIDType, 3, 1);

    RzDBGrid1 = new DataGrid(this);
    RzDBGrid1->setObjectName(QStringLiteral("RzDBGrid1"));
    // The two grids keep their columns under separate layout keys; a shared key would let one page
    // overwrite the other's layout.
    RzDBGrid1->setLayoutKey(twin.detailLayoutKey);
    RzDBGrid1->setExportTitle(twin.detailExportTitle);
    RzDBGrid1->setFieldDecimals(0);
    // InOutType and InOutRecnum have no column here, yet the row buttons need them. They are read
    // through the model's field index, so the detail statement must go on returning them.
    RzDBGrid1->setColumns({{QStringLiteral("ClientName"), twin.partnerTitle, 140},
                           {QStringLiteral("YwDate"), QStringLiteral("日期"), 120},
                           {QStringLiteral("DataType"), twin.kindTitle, 80},
                           {QStringLiteral("DanCode"), QStringLiteral("业务单号"), 110},
                           {QStringLiteral("YwMoney"), QStringLiteral("货款金额"), 90},
                           {QStringLiteral("SkMoney"), twin.movedTitle, 90},
                           {QStringLiteral("SKtypeName"), twin.methodTitle, 80},
                           {QStringLiteral("ZDManName"), twin.payerTitle, 70},
                           {QStringLiteral("SellManName"), QStringLiteral("责任人"), 70},
                           {QStringLiteral("SFcode"), twin.codeTitle, 110},
                           {QStringLiteral("Note"), QStringLiteral("备注"), 200}});
    RzDBGrid2 = new DataGrid(this);
    RzDBGrid2->setObjectName(QStringLiteral("RzDBGrid2"));
    RzDBGrid2->setLayoutKey(twin.summaryLayoutKey);
    RzDBGrid2->setExportTitle(twin.summaryExportTitle);
    RzDBGrid2->setFieldDecimals(0);
    RzDBGrid2->setColumns({{QStringLiteral("ClientName"), twin.partnerTitle, 160},
                           {QStringLiteral("InitMoney"), QStringLiteral("上期期初"), 100},
                           {QStringLiteral("YwMoney"), QStringLiteral("货款金额"), 100},
                           {QStringLiteral("SkMoney"), twin.movedTitle, 100},
                           {QStringLiteral("Yue"), QStringLiteral("余额"), 100}});
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(RzDBGrid1, QStringLiteral("明细表"));
    PageControl1->addTab(RzDBGrid2, QStringLiteral("汇总表"));
    PageControl1->widget(0)->setProperty("page", QStringLiteral("TabSheet1"));
    PageControl1->widget(1)->setProperty("page", QStringLiteral("TabSheet2"));

    // Bound to the detail grid at first; the tab handler below moves it to the grid of the page
    // shown.
    Toolbar = new ListToolbar(RzDBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), twin.printText);
    Toolbar->BtnColumns->setObjectName(QStringLiteral("RzToolButton1"));
    Toolbar->BtnSearch->setObjectName(QStringLiteral("RzToolButton7"));
    Toolbar->BtnSearch->setText(QStringLiteral("快速定位"));
    Toolbar->BtnExport->setObjectName(QStringLiteral("RzToolButton2"));
    Toolbar->BtnExport->setText(QStringLiteral("导出数据"));
    Toolbar->BtnExit->setObjectName(QStringLiteral("RzToolButton5"));
    // one pair of column items per page
    Toolbar->NSetColumns->setVisible(false);
    Toolbar->NResetColumns->setVisible(false);
    Toolbar->addColumnActions(RzDBGrid1, QStringLiteral("设置显示列(明细)"), QStringLiteral("恢复默认列(明细)"));
    Toolbar->addColumnActions(RzDBGrid2, QStringLiteral("设置显示列(汇总)"), QStringLiteral("恢复默认列(汇总)"));
    Toolbar->setButtons({Toolbar->BtnColumns, Toolbar->BtnSearch, Toolbar->BtnExport, BtnPrint, Toolbar->BtnExit});
    // Nothing is listed yet; a query or a change of page decides this again from the row count.
    Toolbar->setExportEnabled(false);

    RzStatusPane1 = statisticsPane(this, "RzStatusPane1");
    RzStatusPane7 = statisticsPane(this, "RzStatusPane7");
    RzStatusPane6 = statisticsPane(this, "RzStatusPane6");
    RzStatusPane5 = statisticsPane(this, "RzStatusPane5");
    RzStatusPane2 = statisticsPane(this, "RzStatusPane2");
    auto* status = new QHBoxLayout;
    for (QLabel* p : {RzStatusPane1, RzStatusPane7, RzStatusPane6, RzStatusPane5, RzStatusPane2})
        status->addWidget(p);
    status->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar);
    layout->addLayout(filter);
    // The pages have the one stretch factor in this layout, so they take the spare height when the
    // form grows.
    layout->addWidget(PageControl1, 1);
    layout->addLayout(status);

    connect(BtnChaxun, &QPushButton::clicked, this, &TFrmPartnerStatistics::BtnChaxunClick);
    connect(BtnDanju, &QPushButton::clicked, this, &TFrmPartnerStatistics::BtnDanjuClick);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmPartnerStatistics::requestClose);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmPartnerStatistics::BtnPrintClick);
    connect(SPClientID, &QPushButton::clicked, this, [this] { SelectPartner(CMBClientID, m_twin.pickerKind); });
    connect(SPSellMan, &QPushButton::clicked, this, [this] { SelectPerson(SellMan); });
    connect(SPSellMan2, &QPushButton::clicked, this, [this] { SelectPerson(ZDMan); });
    // A view gets a new selection model when its model is replaced, so this connection holds only
    // while the grid keeps its present model.
    connect(RzDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmPartnerStatistics::updateRowButtons);
    // Export works on the toolbar's grid, so its state is worked out again at a page change: with
    // 20 detail rows and an empty summary it is on for page 0 and off for page 1.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        DataGrid* grid = page == 0 ? RzDBGrid1 : RzDBGrid2;
        Toolbar->setGrid(grid);
        Toolbar->setExportEnabled(grid->recordCount() > 0);
    });

    // The first tab added is already current, so no currentChanged comes from here. The toolbar
    // does not need it, having received RzDBGrid1 when it was created.
    PageControl1->setCurrentIndex(0);
    // With both grids still empty, this gives the panes their starting texts: 0/0 for the counts
    // and 0.00 for the amounts.
    showTotals();
    updateRowButtons();
    // Comes last, when the child widgets it may have to style exist.
    ApplyFormSkin(this);
}

void TFrmPartnerStatistics::showEvent(QShowEvent* event)
{
    // The flag is set before the work, so the combos and dates are prepared a single time. Showing
    // the form again keeps whatever the user has entered since.
    if (!m_prepared) {
        m_prepared = true;
        RzDBGrid1->loadLayout();
        RzDBGrid2->loadLayout();
        // The three fills share one try: if the partner query fails, both person combos stay
        // unfilled as well. The error is logged and the form still opens.
        try {
            FillScopedCombo(CMBClientID, sckPartners, {}, m_twin.comboCondition);
            FillPersonCombo(SellMan, -1);
            FillPersonCombo(ZDMan, -1);
        } catch (const QueryError& e) {
            LogError(e.error(), objectName(), QStringLiteral("FormShow"), caption());
        }
        // Clears what a fill may have selected, so the form starts with no partner and no person
        // chosen.
        CMBClientID->setCurrentIndex(-1);
        SellMan->setCurrentIndex(-1);
        ZDMan->setCurrentIndex(-1);
        // List 11 holds the payment methods; the settlement form uses the same number under the
        // name SettlementMethods.
        FillDictCombo(SKtype, 11);
        SKtype->setCurrentIndex(-1);
        // Both ends get the same day, so the first query covers today alone.
        const QDate today = QDate::currentDate();
        InOutDate1->setDate(today);
        InOutDate2->setDate(today);
    }
    ModuleForm::showEvent(event);
}

// Refilling replaces the items and with them the selection. The chosen id is therefore remembered
// first and selected again afterwards, so opening the list does not by itself lose the partner.
void TFrmPartnerStatistics::refillPartners()
{
    // the type's id is the tree's own number, never typed text
    QString condition = m_twin.comboCondition;
    const int type = ComboTag(CMBClientIDType);
    // The type counts only with a positive id and some text in the box, so emptying the box lifts
    // the restriction. For type 12 the pattern becomes '%,12,%', which finds partners' types that
    // have 12 anywhere in their path; the commas keep 12 from matching 112 or 120.
    if (type > 0 && !CMBClientIDType->currentText().trimmed().isEmpty())
        condition += QStringLiteral(" and TypeID in (select TypeID from TYClient where Paths like '%,%1,%')").arg(type);
    const int chosen = ComboSelectedID(CMBClientID);
    try {
        FillScopedCombo(CMBClientID, sckPartners, {}, condition);
    } catch (const QueryError& e) {
        LogError(e.error(), objectName(), QStringLiteral("CMBClientIDDropDown"), caption());
    }
    // If no partner was chosen before, the refilled list must not settle on one by itself.
    if (chosen > 0)
        ComboSelectID(CMBClientID, chosen);
    else
        CMBClientID->setCurrentIndex(-1);
}

// Takes the panel as it stands, without checks. Partner and persons come from the combos'
// selection and not from their text, which is why the query resolves typed boxes before it calls
// this.
PartnerStatsFilter TFrmPartnerStatistics::filter() const
{
    PartnerStatsFilter f;
    f.from = InOutDate1->date();
    f.to = InOutDate2->date();
    f.clientId = ComboSelectedID(CMBClientID);
    f.danCode = InOutNo->text();
    f.sfCode = SFcode->text();
    f.note = Note->text();
    f.dataType = Danjutype->currentText();
    // A null value turns into 0 through toInt(), so this flag is what tells "no method chosen"
    // from a method whose value is 0.
    f.methodChosen = !ComboDictValue(SKtype).isNull();
    f.payMethod = ComboDictValue(SKtype).toInt();
    f.sellMan = ComboSelectedCode(SellMan);
    f.zdMan = ComboSelectedCode(ZDMan);
    // The same text test as in refillPartners: with a blank box partnerType keeps its default,
    // whatever the tag says.
    if (!CMBClientIDType->currentText().trimmed().isEmpty())
        f.partnerType = ComboTag(CMBClientIDType);
    return f;
}

void TFrmPartnerStatistics::BtnChaxunClick()
{
    // a button clicked by its key takes no focus: the boxes typed are resolved as leaving them would
    // a refused box stands emptied: the rows of what it chose before go
    if (!ResolveTypedBoxes(this)) {
        // Both pages are cleared, and the totals and row buttons must follow, as they would
        // otherwise still describe the removed rows.
        RzDBGrid1->gridModel()->clearRows();
        RzDBGrid2->gridModel()->clearRows();
        Toolbar->setExportEnabled(false);
        showTotals();
        updateRowButtons();
        return;
    }
    const PartnerStatsFilter f = filter();
    const SqlCondition detail = PartnerStatistics::detailStatement(m_twin, f);
    const SqlCondition summary = PartnerStatistics::summaryStatement(m_twin, f);
    // Both grids are loaded whichever page is in front, because the status line counts the rows of
    // both and takes its sums from the summary.
    RzDBGrid1->open(detail.sql, detail.values, ReportQueryTimeout);
    RzDBGrid2->open(summary.sql, summary.values, ReportQueryTimeout);
    // The toolbar exports the page in front, so that page's rows decide and not the other's.
    const DataGrid* front = PageControl1->currentIndex() == 0 ? RzDBGrid1 : RzDBGrid2;
    Toolbar->setExportEnabled(front->recordCount() > 0);
    // Makes a row current so that the row buttons have something to judge; current() returns
    // nothing without one.
    if (RzDBGrid1->recordCount() > 0)
        RzDBGrid1->setCurrentRow(0);
    showTotals();
    // Called directly as well as through the selection signal, because an empty result must also
    // switch the buttons off.
    updateRowButtons();
}

void TFrmPartnerStatistics::showTotals()
{
    const GridModel* s = RzDBGrid2->gridModel();
    const bool rows = s->recordCount() > 0;
    // Three outcomes: an empty summary shows 0.00, a valid sum shows two decimals, and rows whose
    // sum is not valid show nothing instead of a misleading zero.
    const auto total = [&](const QString& field) {
        const Decimal4 sum = s->total(field);
        return rows && sum.isValid() ? sum.toString(2) : (rows ? QString() : QStringLiteral("0.00"));
    };
    // Detail rows first, then partners: 35 ledger rows of 4 partners read 35/4.
    RzStatusPane1->setText(QStringLiteral("合计：%1/%2").arg(RzDBGrid1->recordCount()).arg(s->recordCount()));
    RzStatusPane7->setText(QStringLiteral("期初：") + total(QStringLiteral("InitMoney")));
    RzStatusPane6->setText(QStringLiteral("货款：") + total(QStringLiteral("YwMoney")));
    RzStatusPane5->setText(m_twin.movedStatus + total(QStringLiteral("SkMoney")));
    RzStatusPane2->setText(QStringLiteral("余额：") + total(QStringLiteral("Yue")));
}

// Looks the field up in the current detail row. Without such a row the result is an invalid
// QVariant, which reads as 0 or as an empty string, so a caller for whom 0 has a meaning must test
// isValid() first.
QVariant TFrmPartnerStatistics::current(const QString& field) const
{
    const int row = RzDBGrid1->currentIndex().row();
    const GridModel* m = RzDBGrid1->gridModel();
    if (row < 0 || row >= m->recordCount())
        return {};
    return m->value(row, m->fieldIndex(field));
}

void TFrmPartnerStatistics::updateRowButtons()
{
    const QVariant kind = current(QStringLiteral("InOutType"));
    // Kinds from 0 upwards lead to a stock document, negative ones do not. The validity tests are
    // needed because an invalid or null value also reads as 0 and would pass the comparison.
    BtnDanju->setEnabled(kind.isValid() && !kind.isNull() && kind.toInt() >= 0);
    // A note is reprinted from a row that carries a settlement code; a code made of spaces counts
    // as none.
    BtnPrint->setEnabled(!current(QStringLiteral("SFcode")).toString().trimmed().isEmpty());
}

void TFrmPartnerStatistics::BtnDanjuClick()
{
    // The slot is public and can be called whatever state the button is in, so it tests the row
    // itself.
    const QVariant kind = current(QStringLiteral("InOutType"));
    if (!kind.isValid() || kind.toInt() < 0)
        return;
    ShowInOutDetail(current(QStringLiteral("InOutRecnum")).toInt());
}

void TFrmPartnerStatistics::BtnPrintClick()
{
    // A code that is not blank also proves that there is a current row, since current() gives
    // nothing without one. The row index below can therefore be used without another check.
    if (current(QStringLiteral("SFcode")).toString().trimmed().isEmpty())
        return;
    const int row = RzDBGrid1->currentIndex().row();
    const GridModel* m = RzDBGrid1->gridModel();
    // the grid's fields come as the server names them (lower case)
    QVariantMap values;
    // The map keeps the spelling written here as its keys, whatever spelling the model has, and is
    // then handed to reprintNote. A name changed here has to be changed there too.
    for (const char* field : {"DataType", "SKtypeName", "SFcode", "SkMoney", "SellManName", "ClientName", "ZDManName",
                              "YwDate"})
        values.insert(QLatin1String(field), m->value(row, m->fieldIndex(QLatin1String(field))));
    RenderedReport report;
    try {
        report = PartnerStatistics::reprint(DM_data->db(), m_twin, PartnerStatistics::reprintNote(values));
    } catch (const ReportError& e) {
        AppendErrorRecord(QDateTime::currentDateTime(), e.message(), objectName(), QStringLiteral("BtnPrintClick"),
                          caption(), {});
        // The user gets a general message; the cause stands in the error record written just
        // before.
        ShowMessage(QStringLiteral("打印出现错误，请检查原因！"), QStringLiteral("系统提示"), MsgIcon::Error);
        return;
    }
    // The report is moved into the preview and must not be used here afterwards.
    auto* preview = new ReportPreviewDialog(std::move(report), this);
    preview->setObjectName(QStringLiteral("SettlementPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the dialog has to live on the heap and delete itself on closing.
    preview->open();
}
