/*
 * Records a follow-up on a service order and shows the earlier ones beside it. Loading an order
 * fills the history grid, rebuilds the option list and puts in the user's name and the server's
 * date. Saving reads the boxes back, hands them to ServiceOrderService and loads the same order
 * again. The option list mixes header rows with tickable rows, and m_headers holds the header
 * positions on which collecting the ticks depends.
 */
#include "service/UntHuifangFix.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "service/ServiceFollowUps.h"
#include "service/ServiceOrderFilter.h"
#include "service/ServiceOrderService.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

TFrmHuifangFix::TFrmHuifangFix(QWidget* parent)
    : TFrmServiceOrderDialog({QStringLiteral("FrmHuifangFix"),
                              QStringLiteral("回访处理"),
                              {{"FixCode", "服务单号"},
                               {"UserName", "客户名称"},
                               {"MobilePhone", "客户电话"},
                               {"UserAddress", "客户地址"},
                               {"DepartID", "服务部门", ServiceReferenceField::Depart},
                               {"SPModel", "商品型号"},
                               {"Note", "备    注"}}},
                             parent)
{
    BtnSave = addButton(QStringLiteral("BtnSave"), QStringLiteral("保存"));
    auto* part = new QWidget(this);
    auto* grid = new QGridLayout(part);
    DBGridHistory = new DataGrid(part);
    DBGridHistory->setObjectName(QStringLiteral("DBGridHistory"));
    DBGridHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridHistory->setColumns({GridColumnOf("HuifangDate", "回访日期", 90), GridColumnOf("HuifangManName", "回访人员", 70),
                               GridColumnOf("YewuHuifangResult", "回访结果", 80), GridColumnOf("HuifangNote1", "好评情况", 120),
                               GridColumnOf("HuifangNote2", "差评情况", 120), GridColumnOf("HuifangNote3", "建议情况", 120),
                               GridColumnOf("Notes", "回访说明", 150)});
    ListOptions = new QListWidget(part);
    ListOptions->setObjectName(QStringLiteral("ListOptions"));
    CmbResult = new QComboBox(part);
    CmbResult->setObjectName(QStringLiteral("CmbResult"));
    // The empty first entry leaves the box without a result at the start, so BtnSaveClick can tell
    // that none was chosen.
    CmbResult->addItem(QString());
    CmbResult->addItems(ServiceFollowUpResults());
    MemoNote = new QPlainTextEdit(part);
    MemoNote->setObjectName(QStringLiteral("MemoNote"));
    MemoNote->setMaximumHeight(70);
    EdtMan = new QLineEdit(part);
    EdtMan->setObjectName(QStringLiteral("EdtMan"));
    EdtMan->setReadOnly(true);
    EdtDate = new QLineEdit(part);
    EdtDate->setObjectName(QStringLiteral("EdtDate"));
    EdtDate->setReadOnly(true);
    grid->addWidget(DBGridHistory, 0, 0, 1, 4);
    grid->addWidget(ListOptions, 1, 0, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("回访结果"), part), 1, 2);
    grid->addWidget(CmbResult, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("回访说明"), part), 2, 2);
    grid->addWidget(MemoNote, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("回访人员"), part), 3, 2);
    grid->addWidget(EdtMan, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("回访日期"), part), 4, 2);
    grid->addWidget(EdtDate, 4, 3);
    setLowerPart(part);
    setWindowFlag(Qt::Window);
    resize(820, 560);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmHuifangFix::BtnSaveClick);
    // a header is never ticked
    connect(ListOptions, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Resetting the state raises itemChanged once more; on that second pass the state is
        // already Unchecked, so the handler ends there.
        if (m_headers.contains(ListOptions->row(item)) && item->checkState() != Qt::Unchecked)
            item->setCheckState(Qt::Unchecked);
    });
}

void TFrmHuifangFix::loadOptions()
{
    // Setting check states below would raise itemChanged for new rows while m_headers is still
    // being filled. The blocker silences only the widget's own signals; the view still follows its
    // model.
    const QSignalBlocker block(ListOptions);
    ListOptions->clear();
    m_headers.clear();
    const QList<ServiceFollowUpGroup> groups = ServiceFollowUpGroups(DM_data->db());
    for (const ServiceFollowUpGroup& g : groups) {
        // The count before the header is appended is the row the header will get. With groups of
        // 3, 1 and 2 entries, m_headers becomes 0, 4, 6.
        m_headers << ListOptions->count();
        auto* header = new QListWidgetItem(g.header, ListOptions);
        header->setFlags(Qt::ItemIsEnabled);
        for (const QString& entry : g.entries) {
            auto* item = new QListWidgetItem(entry, ListOptions);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
}

QStringList TFrmHuifangFix::tickedGroups() const
{
    QStringList out;
    for (int g = 0; g < m_headers.size(); ++g) {
        // A group runs from the row after its header to the next header, the last one to the end
        // of the list. With headers at 0, 4, 6 and 9 rows, the groups are rows 1-3, 5 and 7-8.
        const int end = g + 1 < m_headers.size() ? m_headers.at(g + 1) : ListOptions->count();
        QStringList ticked;
        for (int r = m_headers.at(g) + 1; r < end; ++r)
            if (ListOptions->item(r)->checkState() == Qt::Checked)
                ticked << ListOptions->item(r)->text();
        // A group without ticks still adds an empty string, so a text's position in the result
        // stays its group's position.
        out << ticked.join(u',');
    }
    return out;
}

void TFrmHuifangFix::orderLoaded()
{
    DBGridHistory->open(ServiceFollowUpHistorySql(), {fixNum()});
    loadOptions();
    EdtMan->setText(DM_data->LoginUserName);
    EdtDate->setText(GetServerDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
}

// Stops with a message when no result is chosen, and silently when no order is loaded. A save that
// is not done shows the service's message and leaves the input as typed.
void TFrmHuifangFix::BtnSaveClick()
{
    const QString result = CmbResult->currentText().trimmed();
    if (result.isEmpty()) {
        ShowInfo(QStringLiteral("请选择回访结果!"));
        CmbResult->setFocus();
        return;
    }
    if (fixNum() < 1)
        return;
    ServiceOrderService service(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
    // The date comes from the read-only box, not from the clock: an order loaded at 23:50 and
    // saved at 00:10 keeps the earlier day. The pattern must match the one orderLoaded writes
    // with, or the date would not parse.
    const StepOutcome out = service.saveFollowUp(fixNum(), result, tickedGroups(), MemoNote->toPlainText().trimmed(),
                                                 QDate::fromString(EdtDate->text(), QStringLiteral("yyyy-MM-dd")));
    if (!out.done()) {
        ShowInfo(out.message);
        return;
    }
    ShowInfo(QStringLiteral("保存成功!"));
    loadOrder(fixNum());
}

// The second parameter is unnamed and has no effect here.
void ShowServiceFollowUp(int fixNum, int, DataGrid* list)
{
    auto* dialog = new TFrmHuifangFix;
    dialog->setBrowseList(list);
    dialog->loadOrder(fixNum);
    TFrmServiceOrderDialog::showModal(dialog);
}
