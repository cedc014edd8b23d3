/*
 * Shows the report templates in a grid with their heights in centimetres and lets the user edit a
 * height, design a template or preview it. The grid's model holds the edited heights until
 * writeEdits stores them; a change of row, a new filter, the design button and closing the window
 * all go through that method. Design and preview both start from the name in the current row, so
 * openQuery and showEvent take care that a filled list has one. The designer and the previewer are
 * replaceable functions, preset by the constructor.
 */
#include "masterdata/UntRepEdit.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/ReportTemplates.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "widgets/EditableGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/ReportDesigner.h"
#include "widgets/ReportPreview.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Position of ReportGao in the setColumns list of the constructor, counted from 0 (ReportName is
// 0). Reordering that list means changing this number too, or the wrong column is highlighted.
constexpr int HeightColumn = 1;


QToolButton* repEditButton(QWidget* parent, const QString& name, const QString& text, const QString& hint = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}
} // namespace

TFrmRepEdit::TFrmRepEdit(QWidget* parent)
    : ModuleForm(parent), m_designer(DesignReport), m_previewer(PreviewReport)
{
    setObjectName(QStringLiteral("FrmRepEdit"));
    setCaption(QStringLiteral("报表设计"));

    BtnDesign = repEditButton(this, QStringLiteral("BtnDesign"), QStringLiteral("设计"));
    BtnPreview = repEditButton(this, QStringLiteral("BtnPreview"), QStringLiteral("预览"));
    EdtFilter = new QLineEdit(this);
    EdtFilter->setObjectName(QStringLiteral("EdtFilter"));
    EdtFilter->setMaximumWidth(160);
    BtnClose = repEditButton(this, QStringLiteral("BtnClose"), QStringLiteral("关闭"), QStringLiteral("退出该窗口"));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 2);  // the buttons clear of the window's edge
    bar->addWidget(BtnDesign);
    bar->addWidget(BtnPreview);
    bar->addWidget(new QLabel(QStringLiteral("过滤→"), this));
    bar->addWidget(EdtFilter);
    bar->addWidget(BtnClose);
    bar->addStretch();

    DBGrid1 = new EditableDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(objectName());
    DBGrid1->highlightColumn(HeightColumn);
    DBGrid1->setColumns({{QStringLiteral("ReportName"), QStringLiteral("报表名"), 260},
                         {QStringLiteral("ReportGao"), QStringLiteral("报表高度(厘米)"), 110}});
    EditableGridModel* model = DBGrid1->editableModel();
    model->setKeyFields({QStringLiteral("ReportName")});
    model->setEditableField(QStringLiteral("ReportGao"), ReportTemplates::heightRule());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1);
    resize(460, 520);

    // The grid and its model are complete before the signals are connected, because openQuery and
    // writeEdits, which the slots call, use both.
    connect(BtnDesign, &QToolButton::clicked, this, &TFrmRepEdit::BtnDesignClick);
    connect(BtnPreview, &QToolButton::clicked, this, &TFrmRepEdit::BtnPreviewClick);
    connect(BtnClose, &QToolButton::clicked, this, &TFrmRepEdit::requestClose);
    connect(EdtFilter, &QLineEdit::textChanged, this, &TFrmRepEdit::openQuery);
    // an edited row is written when the cursor leaves it
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (previous.isValid() && current.row() != previous.row())
                    writeEdits();
            });

    ApplyFormSkin(this);
    // Registration comes before the first openQuery so that templates registered just now already
    // appear in the list.
    ReportTemplates::registerNew(DM_data->db());
    openQuery();
}

QString TFrmRepEdit::currentReportName() const
{
    // Without a current index row() is -1, so the range check covers the empty list as well as a
    // cursor not yet set.
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= DBGrid1->recordCount())
        return {};
    const GridModel* m = DBGrid1->gridModel();
    return m->value(row, m->fieldIndex(QStringLiteral("ReportName"))).toString();
}

// Closes the open cell editor first, so that the text still being typed counts as a change.
// Without changes it returns true and leaves the database alone, which makes it cheap to call
// before other steps.
bool TFrmRepEdit::writeEdits()
{
    if (!DBGrid1->finishEditing())
        return false;
    EditableGridModel* model = DBGrid1->editableModel();
    if (!model->hasChanges())
        return true;
    CellRows rows;
    // On failure, rows names the records changed elsewhere, if that was the cause, and the message
    // lists them by report name; otherwise a general error is shown. acceptChanges is reached
    // after a successful save only, so the model never takes a failed height for a stored one.
    if (!ReportTemplates::saveHeights(DM_data->db(), model->changes(), &rows)) {
        if (!rows.changedElsewhere.isEmpty())
            ShowWarning(model->changedRowsText(rows, QStringLiteral("ReportName")));
        else
            ShowError(QStringLiteral("报表高度保存失败！"));
        return false;
    }
    model->acceptChanges(rows);
    return true;
}

void TFrmRepEdit::openQuery()
{
    // a new list drops edits not written
    writeEdits();
    const SqlCondition q = ReportTemplates::listQuery(EdtFilter->text());
    DBGrid1->open(q.sql, q.values);
    // Design and preview need a current row; an empty list gets none, and currentReportName then
    // returns an empty name.
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(0);
}

// Stops at the first row with this name. If none matches, the cursor stays where openQuery put it.
void TFrmRepEdit::selectReport(const QString& name)
{
    const GridModel* m = DBGrid1->gridModel();
    const int field = m->fieldIndex(QStringLiteral("ReportName"));
    for (int row = 0; row < DBGrid1->recordCount(); ++row) {
        if (m->value(row, field).toString() == name) {
            DBGrid1->setCurrentRow(row);
            return;
        }
    }
}

// The name is read first because openQuery later moves the cursor to row 0. Pending edits are
// written before the designer opens: a typed 10 left waiting while the designer returns 14 would
// otherwise be written by openQuery after the 14.
void TFrmRepEdit::BtnDesignClick()
{
    const QString name = currentReportName();
    if (name.isEmpty() || !writeEdits())
        return;
    const int height = m_designer(name, this);
    // no readable template afterwards: the registered height stays
    if (height <= 0)
        return;
    if (!ReportTemplates::storeDesignedHeight(DM_data->db(), name, height)) {
        ShowError(QStringLiteral("报表高度保存失败！"));
        return;
    }
    // Reloading shows the new height but selects the first row, so the designed report is selected
    // again afterwards.
    openQuery();
    selectReport(name);
}

void TFrmRepEdit::BtnPreviewClick()
{
    const QString name = currentReportName();
    if (name.isEmpty())
        return;
    const QString path = ReportFolders::locate(name);
    if (path.isEmpty()) {
        ShowError(QStringLiteral("找不到报表模板“%1”").arg(name));
        return;
    }
    // The engine lives on the stack and the previewer gets a reference to it, so a previewer must
    // be finished with it when it returns.
    ReportEngine engine;
    try {
        engine.load(path);
    } catch (const ReportError& e) {
        ShowError(e.message());
        return;
    }
    engine.useSampleData();
    m_previewer(engine, this);
}

void TFrmRepEdit::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // the grid's layout, applied on its first show, resets the cursor
    if (!DBGrid1->currentIndex().isValid() && DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(0);
}

// The row under the cursor may hold an edit, and closing the window causes no change of row that
// would write it.
void TFrmRepEdit::closeEvent(QCloseEvent* event)
{
    writeEdits();
    ModuleForm::closeEvent(event);
}

void ShowReportTemplates()
{
    ModalHost::show(new TFrmRepEdit, nullptr);
}
