/*
 * Shows the parameter rows in a grid where only the value column can be edited, and writes all
 * pending edits together. A change of the filter text, typed or set by a quick-label button, runs
 * openQuery, which reloads the grid from Parameters::listQuery. Saving runs the other way: the
 * open cell is finished, the model's changes go to Parameters::save, and only a success reaches
 * acceptChanges. The note column is refitted whenever the form is shown or resized.
 */
#include "masterdata/UntCONSet.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/ParameterService.h"
#include "widgets/EditableGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/ListToolbar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Both numbers are positions in the setColumns list of the constructor (SysID 0, Name 1, ValueInt
// 2, Note 3), so reordering that list means changing them too.
constexpr int ValueColumn = 2;
constexpr int NoteColumn = 3;


QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text, const QString& hint = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}
} // namespace

TFrm_CONSet::TFrm_CONSet(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("Frm_CONSet"));
    setCaption(QStringLiteral("配置值"));

    BtnRefresh = toolButton(this, QStringLiteral("BtnRefresh"), QStringLiteral("刷新"), QStringLiteral("刷新当前数据"));
    BtnExport = toolButton(this, QStringLiteral("BtnExport"), QStringLiteral("导出"), QStringLiteral("导出数据到Excel"));
    EdtFilter = new QLineEdit(this);
    EdtFilter->setObjectName(QStringLiteral("EdtFilter"));
    EdtFilter->setMaximumWidth(140);
    BtnSave = toolButton(this, QStringLiteral("BtnSave"), QStringLiteral("保存"));
    BtnExit = toolButton(this, QStringLiteral("BtnExit"), QStringLiteral("退出"), QStringLiteral("退出该窗口"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(BtnRefresh);
    bar->addWidget(BtnExport);
    bar->addWidget(new QLabel(QStringLiteral("过滤 → "), this));
    bar->addWidget(EdtFilter);
    bar->addWidget(new QLabel(QStringLiteral("常用搜索标签 → "), this));
    // Each text serves as both the caption and the search word, because a click copies the caption
    // into the filter.
    static const char* const labels[] = {"销售", "采购", "库房", "送货", "安装", "售后", "生产",
                                         "客户", "打印", "审核", "付款", "收款", "工资", "提醒"};
    int n = 0;
    for (const char* text : labels) {
        // The counter is raised before use, so the object names run from Label1 to Label14.
        QToolButton* b = toolButton(this, QStringLiteral("Label%1").arg(++n), QString::fromUtf8(text));
        // The label replaces the whole filter text rather than adding to it. setText emits
        // textChanged only when the text differs, so a second click on the same label does not
        // query again.
        connect(b, &QToolButton::clicked, this, [this, b] { EdtFilter->setText(b->text()); });
        QuickLabels << b;
        bar->addWidget(b);
    }
    bar->addWidget(BtnSave);
    bar->addWidget(BtnExit);
    bar->addStretch();

    DBGrid1 = new EditableDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->highlightColumn(ValueColumn, Qt::AlignCenter);
    DBGrid1->setExportTitle(QStringLiteral("参数配置值表"));
    DBGrid1->setColumns({{QStringLiteral("SysID"), QStringLiteral("序号"), 50},
                         {QStringLiteral("Name"), QStringLiteral("名称"), 220},
                         {QStringLiteral("ValueInt"), QStringLiteral("配置值"), 70},
                         {QStringLiteral("Note"), QStringLiteral("备注"), 300}});
    EditableGridModel* model = DBGrid1->editableModel();
    model->setKeyFields({QStringLiteral("SysID")});
    model->setEditableField(QStringLiteral("ValueInt"), CellRule::integer());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1);

    connect(BtnRefresh, &QToolButton::clicked, this, &TFrm_CONSet::BtnRefreshClick);
    connect(BtnExport, &QToolButton::clicked, this, &TFrm_CONSet::BtnExportClick);
    connect(BtnSave, &QToolButton::clicked, this, &TFrm_CONSet::BtnSaveClick);
    connect(BtnExit, &QToolButton::clicked, this, &TFrm_CONSet::requestClose);
    connect(EdtFilter, &QLineEdit::textChanged, this, &TFrm_CONSet::openQuery);

    ApplyFormSkin(this);
    BtnExport->setEnabled(DM_data->RightExport);
    // The first load comes last because it needs the columns, key and edit rule set above; the
    // filter is still empty here.
    openQuery();
}

QString TFrm_CONSet::logModule() const
{
    // entry and exit rows name the module differently
    return isClosing() ? QStringLiteral("系统参数配置值") : QStringLiteral("参数配置值");
}

// The one way into the grid's data for the first load, refresh and filter. The values travel
// beside the SQL text instead of being pasted into it.
void TFrm_CONSet::openQuery()
{
    const SqlCondition q = Parameters::listQuery(EdtFilter->text());
    DBGrid1->open(q.sql, q.values);
}

void TFrm_CONSet::BtnRefreshClick()
{
    openQuery();
}

void TFrm_CONSet::BtnExportClick()
{
    ExportGridAsking(DBGrid1, m_exportPath);
}

void TFrm_CONSet::BtnSaveClick()
{
    // Text still in an open cell editor is not yet in the model, so it has to be committed before
    // changes() is read. A refused commit ends the save with nothing written.
    if (!DBGrid1->finishEditing())
        return;
    EditableGridModel* model = DBGrid1->editableModel();
    CellRows rows;
    // `rows` tells the two failures apart: entries in changedElsewhere lead to a warning that
    // names those rows by their Name field, an empty list to the general failure message.
    if (!Parameters::save(DM_data->db(), model->changes(), &rows)) {
        // the edits stay in the grid
        if (!rows.changedElsewhere.isEmpty())
            ShowWarning(model->changedRowsText(rows, QStringLiteral("Name")));
        else
            ShowInfo(QStringLiteral("保存失败！"));
        return;
    }
    // Reached only after a successful save; accepting earlier would make the model treat unsaved
    // edits as done.
    model->acceptChanges(rows);
    ShowInfo(QStringLiteral("保存成功！"));
}

void TFrm_CONSet::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    fitNoteColumn();
}

void TFrm_CONSet::resizeEvent(QResizeEvent* event)
{
    ModuleForm::resizeEvent(event);
    fitNoteColumn();
}

void TFrm_CONSet::fitNoteColumn()
{
    // Gives the note column what is left of the grid's width, but at least 40: a grid 800 wide
    // yields 433, one 400 wide would yield 33 and so gets 40. The deduction is a constant and does
    // not follow changes to the other columns' widths.
    DBGrid1->horizontalHeader()->resizeSection(NoteColumn, qMax(40, DBGrid1->width() - 367));
}
