/*
 * Builds the common frame of the step forms on one order and loads the order into it. An order
 * arrives either as a typed number through the query button or as a key set before the first show;
 * both ways pass the acceptance look-up and end in loadOrder, which fills the header, lets the
 * member fill its lower part and then enables the action button. Members add their lower part,
 * status panes and replaced fields to the layouts built in the constructor. Printing uses the
 * order's values as they were when it was loaded.
 */
#include "production/OrderBoundDialog.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "masterdata/Pickers.h"
#include "production/ProductionOrderRecord.h"
#include "production/StepPrint.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/DocumentCheck.h"
#include "widgets/FormSkin.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"
#include "widgets/UntDingwei.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A date that ShownOrderDate returns as invalid gives an empty text.
QString dayText(const QVariant& stored)
{
    const QVariant shown = ShownOrderDate(stored);
    return shown.isValid() ? shown.toDateTime().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Read-only rather than disabled, so the text can still be selected and copied.
QLineEdit* readOnlyEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

// `spec` is moved into m_spec, so the body must read m_spec. The pure virtual orderLoaded is not
// reached from here; loading waits for the show event or a query.
TFrmOrderBoundDialog::TFrmOrderBoundDialog(OrderBoundSpec spec, QWidget* parent)
    : ModuleForm(parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    setCaption(m_spec.caption);

    const NumberLookupBar bar(this, QStringLiteral("生产单号 → "), QStringLiteral("PickProductionOrder"),
                              QString::number(m_spec.pickerMode), [this] { BtnQueryClick(); });
    LblInOutNoCode = bar.label;
    InOutNoCode = bar.number;
    BtnInOutNoCode = bar.picker;
    BtnQuery = bar.query;
    InOutNoCode->installEventFilter(this);
    BtnAction = new QPushButton(m_spec.actionCaption, this);
    BtnAction->setObjectName(m_spec.actionName);
    // Stays disabled until loadOrder has succeeded once, so the action does not start without an
    // order.
    BtnAction->setEnabled(false);
    BtnExit = new QPushButton(QStringLiteral("退出"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(4, 2, 4, 2);
    for (QWidget* w : bar.widgets())
        toolbar->addWidget(w);
    toolbar->addWidget(BtnAction);
    toolbar->addWidget(BtnExit);
    toolbar->addStretch();

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("PanelHeader"));
    auto* grid = m_header = new QGridLayout(header);
    grid->setContentsMargins(4, 2, 4, 2);
    int placed = 0;
    // Four label-and-edit pairs make a row of eight grid columns. A field of span n covers n
    // pairs, its edit taking 2n - 1 columns: the notes come with placed = 13 and span 3, so the
    // label goes to row 3, column 2 and the edit to columns 3 to 7. Nothing wraps a wide field, so
    // its span must fit what is left of the row.
    const auto field = [&](const QString& label, QLineEdit* edit, int span = 1) {
        const int row = placed / 4, column = (placed % 4) * 2;
        grid->addWidget(new QLabel(label, header), row, column);
        grid->addWidget(edit, row, column + 1, 1, span * 2 - 1);
        placed += span;
    };
    // Remembers which order column the field shows, for replaceHeaderField to limit the member's
    // control by.
    const auto shows = [this](QLineEdit* edit, const char* column) {
        m_headerColumns.insert(edit, QString::fromLatin1(column));
        return edit;
    };
    field(QStringLiteral("单 据 号"), EdtInOutNo = readOnlyEdit(header, "EdtInOutNo"));
    field(QStringLiteral("单据日期"), EdtInOutDate = readOnlyEdit(header, "EdtInOutDate"));
    field(QStringLiteral("库房名称"), EdtStore = readOnlyEdit(header, "EdtStore"));
    field(m_spec.partnersOfBothKinds ? QStringLiteral("门店委托") : QStringLiteral("门    店"),
          EdtClient = readOnlyEdit(header, "EdtClient"));
    field(QStringLiteral("部    门"), EdtDepart = readOnlyEdit(header, "EdtDepart"));
    field(QStringLiteral("总负责人"), EdtSellMan = readOnlyEdit(header, "EdtSellMan"));
    field(QStringLiteral("商品编号"), EdtGoodsCode = readOnlyEdit(header, "EdtGoodsCode"));
    field(QStringLiteral("商品名称"), EdtGoodsName = readOnlyEdit(header, "EdtGoodsName"));
    field(QStringLiteral("生产数量"), EdtMadeNumber = readOnlyEdit(header, "EdtMadeNumber"));
    field(QStringLiteral("开工日期"), EdtBeginDate = readOnlyEdit(header, "EdtBeginDate"));
    field(QStringLiteral("完成日期"), EdtEndDate = readOnlyEdit(header, "EdtEndDate"));
    field(QStringLiteral("用户姓名"), EdtUserName = shows(readOnlyEdit(header, "EdtUserName"), "UserName"));
    field(QStringLiteral("用户电话"), EdtUserTele = shows(readOnlyEdit(header, "EdtUserTele"), "UserTele"));
    field(QStringLiteral("备    注"), EdtNote = shows(readOnlyEdit(header, "EdtNote"), "Notes"), 3);

    LblMaker = new QLabel(QStringLiteral("制单："), this);
    LblMaker->setObjectName(QStringLiteral("LblMaker"));
    m_status = new QHBoxLayout;
    m_status->setContentsMargins(4, 2, 4, 4);  // the last line clear of the edge
    m_status->setSpacing(16);
    m_status->addWidget(LblMaker);
    m_status->addStretch();

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addLayout(toolbar);
    m_layout->addWidget(header);
    m_layout->addLayout(m_status);

    // nothing runs while a box holds more than its column, nor before each
    // typed box is resolved as leaving it would (the button takes no focus)
    connect(BtnAction, &QPushButton::clicked, this, [this] {
        // The length check comes second so that it sees the boxes as resolving left them; if
        // either step returns false, the action does not run.
        if (ResolveTypedBoxes(this) && CheckBoxLengths(this))
            ActionClick();
    });
    connect(BtnExit, &QPushButton::clicked, this, &ModuleForm::requestClose);
    ApplyFormSkin(this);
}

void TFrmOrderBoundDialog::setLowerPart(QWidget* part)
{
    // The status bar is the last item, so inserting at count - 1 puts the part just above it.
    // Stretch 1 gives the part the spare height.
    m_layout->insertWidget(m_layout->count() - 1, part, 1);
}

void TFrmOrderBoundDialog::replaceHeaderField(QLineEdit* field, QWidget* control)
{
    control->setParent(field->parentWidget());
    // replaceWidget hands back the old layout item, which the caller must delete; the field itself
    // survives, and loadOrder goes on writing to it while it is hidden.
    delete m_header->replaceWidget(field, control);
    field->hide();
    LimitToColumn(control, QStringLiteral("MadeInfoMaster"), m_headerColumns.value(field));
}

QLineEdit* TFrmOrderBoundDialog::orderEdit(QWidget* parent, const char* column)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(column));
    LimitToColumn(e, QStringLiteral("MadeInfoMaster"), QString::fromLatin1(column));
    return e;
}

// Sets the caller's `combo` pointer through the reference. `pick` is kept for later clicks, so it
// must hold a callable and whatever it captures must outlive the cell.
QWidget* TFrmOrderBoundDialog::pickerCell(QWidget* parent, ScopedComboBox*& combo, const char* name, int typing,
                                          std::function<void(QComboBox*)> pick)
{
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    combo = new ScopedComboBox(cell, ScopedComboBox::Typing(typing));
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(typing != int(ScopedComboBox::Typing::None));
    auto* picker = new QPushButton(QStringLiteral("..."), cell);
    picker->setObjectName(QStringLiteral("Btn") + QString::fromLatin1(name));
    picker->setFixedWidth(24);
    QComboBox* target = combo;
    // With the combo as context, the connection ends when the combo is destroyed.
    QObject::connect(picker, &QPushButton::clicked, combo, [target, pick] { pick(target); });
    PickerFollowsField(picker, combo);
    row->addWidget(combo, 1);
    row->addWidget(picker);
    return cell;
}

QWidget* TFrmOrderBoundDialog::personCell(QWidget* parent, ScopedComboBox*& combo, const char* name, int role)
{
    return pickerCell(parent, combo, name, int(ScopedComboBox::Typing::Person),
                      [role](QComboBox* target) { SelectPerson(target, role); });
}

QLabel* TFrmOrderBoundDialog::addStatusPane(const char* name)
{
    auto* pane = new QLabel(this);
    pane->setObjectName(QString::fromLatin1(name));
    addStatusWidget(pane);
    return pane;
}

void TFrmOrderBoundDialog::addStatusWidget(QWidget* widget)
{
    // Inserting at the maker label's current index keeps the panes in the order of the calls: the
    // first goes to 0 and moves the label to 1, where the second then goes.
    m_status->insertWidget(m_status->indexOf(LblMaker), widget);
}

// The actions capture `grid` as a plain pointer, so it must live as long as the form's menu can be
// used.
QMenu* TFrmOrderBoundDialog::addGridPopup(DataGrid* grid)
{
    auto* popup = new QMenu(this);
    connect(popup->addAction(QStringLiteral("导出明细")), &QAction::triggered, this, [this, grid] {
        // The title is put together at the click, so it carries the number of the order loaded at
        // that moment.
        grid->setExportTitle(caption() + QStringLiteral("明细表(") + EdtInOutNo->text() + QStringLiteral(")"));
        ExportGridAsking(grid, m_exportPath);
    });
    connect(popup->addAction(QStringLiteral("快速定位")), &QAction::triggered, this,
            [grid] { QuickLocate(grid, grid->currentPosition()); });
    connect(popup->addAction(QStringLiteral("列设置")), &QAction::triggered, this, [grid] { ChooseAndStoreColumns(grid); });
    QAction* reset = popup->addAction(QStringLiteral("恢复列"));
    reset->setObjectName(QStringLiteral("ActResetColumns"));
    connect(reset, &QAction::triggered, this, [grid] { grid->resetLayout(); });
    // Without this policy the grid would not emit customContextMenuRequested.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates, hence the mapping through
    // the viewport and not the grid.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [popup, grid](const QPoint& at) { popup->popup(grid->viewport()->mapToGlobal(at)); });
    return popup;
}

void TFrmOrderBoundDialog::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (m_shownOnce)
        return;
    // Set before the key is tested, so the first show counts even without a key: a key handed over
    // later is not loaded by showing the form again.
    m_shownOnce = true;
    if (m_pendingKey <= 0)
        return;
    // whoever opened the form, the order must pass the look-up
    if (IsAcceptedOrder(DM_data->db(), m_spec.state, m_pendingKey))
        loadOrder(m_pendingKey);
    else
        ShowMessage(m_spec.notFound, OrderStepTitle, MsgIcon::Information);
}

// A blank box does nothing. Only a key above 0 reaches loadOrder; the other outcomes return before
// it, so an order loaded earlier stays in the form.
void TFrmOrderBoundDialog::BtnQueryClick()
{
    const QString number = InOutNoCode->text().trimmed();
    if (number.isEmpty())
        return;
    QSqlError error;
    const int key = AcceptedOrderKey(DM_data->db(), m_spec.state, number, &error);
    if (key < 0) {
        // a look-up that did not run says why, not that the number names nothing
        LogError(error, objectName(), QStringLiteral("BtnQueryClick"), number);
        return;
    }
    if (key == 0) {
        ShowMessage(m_spec.notFound, OrderStepTitle, MsgIcon::Information);
        return;
    }
    loadOrder(key);
}

// Does not test acceptance itself; both callers do so first. The header is read before anything is
// changed, so a failed read leaves the form as it was.
bool TFrmOrderBoundDialog::loadOrder(int key)
{
    auto header = ReadBoundOrderHeader(DM_data->db(), key, m_spec.partnersOfBothKinds);
    if (!header)
        return false;
    m_order = header->record;
    m_orderValues = header->printValues;
    m_key = key;
    // A null column, or one the record does not have, gives an empty text.
    const auto text = [this](const char* field) { return m_order.value(QString::fromLatin1(field)).toString().trimmed(); };
    EdtInOutNo->setText(text("InOutNo"));
    // Puts the stored number in the look-up box too, which matters when the order came by key and
    // nothing was typed.
    InOutNoCode->setText(text("InOutNo"));
    EdtInOutDate->setText(dayText(m_order.value(QStringLiteral("InOutDate"))));
    EdtStore->setText(text("StoreName"));
    EdtClient->setText(text("ClientName"));
    EdtDepart->setText(text("DepartName"));
    EdtSellMan->setText(text("SellManName"));
    EdtGoodsCode->setText(text("SelfCode"));
    EdtGoodsName->setText(text("GoodsFullName"));
    const QVariant made = m_order.value(QStringLiteral("MadeNumber"));
    // A null quantity shows as an empty box, to tell it from a stored zero; a text that does not
    // parse falls back to a default Decimal4.
    EdtMadeNumber->setText(made.isNull() ? QString()
                                         : Decimal4::parse(made.toString()).value_or(Decimal4()).toShortString());
    EdtBeginDate->setText(dayText(m_order.value(QStringLiteral("BeginDate"))));
    EdtEndDate->setText(dayText(m_order.value(QStringLiteral("EndDate"))));
    EdtUserName->setText(text("UserName"));
    EdtUserTele->setText(text("UserTele"));
    EdtNote->setText(text("Notes"));
    LblMaker->setText(QStringLiteral("制单：") + text("MakerName"));
    // Called once the record, print values, key and header boxes are all set, because the member
    // may read any of them; the action button follows only when it has returned.
    orderLoaded();
    BtnAction->setEnabled(true);
    return true;
}

bool TFrmOrderBoundDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The double click goes through the picker button's own click, so both open the picker the
    // same way. Returning true keeps the event from the edit, which would otherwise select a word;
    // with the picker disabled the event takes its normal course.
    if (watched == InOutNoCode && event->type() == QEvent::MouseButtonDblClick && BtnInOutNoCode->isEnabled()) {
        BtnInOutNoCode->click();
        return true;
    }
    return ModuleForm::eventFilter(watched, event);
}

void TFrmOrderBoundDialog::printStep(const QString& templateName, const QVariantMap& values)
{
    RenderedReport pages;
    try {
        // The whole report is rendered before any output, so a ReportError prints nothing. The
        // step's own values are passed beside the order's, which still show the state before the
        // step.
        pages = RenderOrderStep(templateName, m_orderValues, values);
    } catch (const ReportError& e) {
        // The logging routine takes a QSqlError, so the report's message is wrapped in one.
        LogIgnoredError(QSqlError(QString(), QString::fromUtf8(e.what()), QSqlError::UnknownError),
                        QStringLiteral("TFrmOrderBoundDialog.printStep"), templateName);
        ShowMessage(QStringLiteral("打印出现错误，请检查原因！"), OrderStepTitle, MsgIcon::Information);
        return;
    }
    PrintDocument(pages, m_output, QStringLiteral("打印出现错误，请检查原因！\n"));
}

void TFrmOrderBoundDialog::showFor(TFrmOrderBoundDialog* form, int orderKey)
{
    // The key must be set before the form is shown, since the first show event is what reads it.
    form->setOrderKey(orderKey);
    ModalHost::exec(form, nullptr);
}

FieldGridPanel::FieldGridPanel(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(4, 2, 4, 2);
}

// Counts pairs as the header does, but without spans: the sixth control finds m_placed = 5 and
// goes to row 1, its label in column 2 and itself in column 3.
void FieldGridPanel::add(const QString& label, QWidget* control)
{
    m_grid->addWidget(new QLabel(label, this), m_placed / 4, (m_placed % 4) * 2);
    m_grid->addWidget(control, m_placed / 4, (m_placed % 4) * 2 + 1);
    ++m_placed;
}

void FieldGridPanel::finish()
{
    // The stretch goes to a row below the last one filled, which takes the spare height: after 5
    // controls rows 0 and 1 are in use and row 2 stretches, after 8 it is row 3. Controls added
    // later could land in the stretched row.
    m_grid->setRowStretch(m_placed / 4 + 1, 1);
}
