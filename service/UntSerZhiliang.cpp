/*
 * Edits the quality inspection of one service order: result, inspector, time and note. Loading an
 * order in the base class leads to orderLoaded, which fills the boxes and notes the inspection's
 * version in m_version. Saving tests the boxes one by one, hands them to ServiceOrderService with
 * that version, and loads the order again so that the boxes and the version match what was stored.
 * Printing goes by the stored inspection, not by the boxes.
 */
#include "service/UntSerZhiliang.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "service/ServiceOrderService.h"
#include "service/UntFixServerPrint.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
const QString QualityTitle = QStringLiteral("系统提示");
// Writes the date box and reads it back, so both ways share one pattern; hh without AP counts 24
// hours, and text with seconds, such as 14:30:15, doesn't parse.
const QString QualityMinuteFormat = QStringLiteral("yyyy-MM-dd hh:mm");
} // namespace

TFrmSerZhiliang::TFrmSerZhiliang(QWidget* parent)
    : TFrmServiceOrderDialog({QStringLiteral("FrmSerZhiliang"),
                              QStringLiteral("质量检验单"),
                              ServiceOrderReference()},
                             parent)
{
    BtnSave = addButton(QStringLiteral("BtnSave"), QStringLiteral("保存"));
    BtnPrint = addButton(QStringLiteral("BtnPrint"), QStringLiteral("打印"));
    auto* part = new QWidget(this);
    auto* grid = new QGridLayout(part);
    CmbResult = new QComboBox(part);
    CmbResult->setObjectName(QStringLiteral("CmbResult"));
    CmbResult->setEditable(true);
    CmbResult->addItems({QStringLiteral("合格"), QStringLiteral("不合格"), QStringLiteral("其他")});
    CmbResult->lineEdit()->setMaxLength(20);
    // Filling an empty combo box makes its first entry current; without this reset a new form
    // would show 合格 before anyone has judged.
    CmbResult->setCurrentIndex(-1);
    CmbMan = new ScopedComboBox(part, ScopedComboBox::Typing::Person);
    CmbMan->setObjectName(QStringLiteral("CmbMan"));
    CmbMan->setEditable(true);
    try {
        FillPersonCombo(CmbMan, -1);
    } catch (const QueryError&) {
        // the list stays empty; the error is logged where it was read
    }
    auto* pick = new QToolButton(part);
    pick->setText(QStringLiteral("..."));
    connect(pick, &QToolButton::clicked, this, [this] { SelectPerson(CmbMan); });
    EdtDate = new QLineEdit(part);
    EdtDate->setObjectName(QStringLiteral("EdtDate"));
    EdtDate->setPlaceholderText(QStringLiteral("0000-00-00 00:00"));
    EdtNote = new QLineEdit(part);
    EdtNote->setObjectName(QStringLiteral("EdtNote"));
    EdtNote->setMaxLength(500);
    grid->addWidget(new QLabel(QStringLiteral("检验结果"), part), 0, 0);
    grid->addWidget(CmbResult, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("质量人员"), part), 0, 2);
    grid->addWidget(CmbMan, 0, 3);
    grid->addWidget(pick, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("检验日期"), part), 1, 0);
    grid->addWidget(EdtDate, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("检验说明"), part), 1, 2);
    grid->addWidget(EdtNote, 1, 3, 1, 2);
    setLowerPart(part);
    setWindowFlag(Qt::Window);
    resize(860, 420);
    // Drops whatever connection the close button already has to this dialog, so that a click runs
    // BtnCloseClick alone, which writes the log row before it asks to close.
    disconnect(BtnClose, nullptr, this, nullptr);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmSerZhiliang::BtnCloseClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmSerZhiliang::BtnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmSerZhiliang::BtnPrintClick);
}

void TFrmSerZhiliang::orderLoaded()
{
    write_sys_log(DM_data->LoginUserID, caption(), QStringLiteral("进入质量检验单 单号：") + fixCode());
    const QSqlRecord& r = order();
    CmbResult->setEditText(r.value(QStringLiteral("ZhiliangReult")).toString().trimmed());
    const QString man = r.value(QStringLiteral("ZhiliangMan")).toString().trimmed();
    if (man.isEmpty()) {
        CmbMan->setCurrentIndex(-1);
        CmbMan->clearEditText();
    } else {
        ComboShowStoredCode(CmbMan, man, QString());
    }
    const QVariant when = ServiceDateValue(r.value(QStringLiteral("ZhiliangDate")));
    // An order without an inspection date gets the server's time as a proposal, so a filled box
    // doesn't mean an inspected order. A stored 14:30:45 shows as 14:30, and saving it again
    // passes 14:30:00.
    EdtDate->setText((when.isNull() ? GetServerDateTime() : when.toDateTime()).toString(QualityMinuteFormat));
    EdtNote->setText(r.value(QStringLiteral("ZhiliangNote")).toString().trimmed());
    // Renewed with each load, including the one after a save, so the version BtnSaveClick gives
    // back goes with the boxes on screen.
    m_version = ServiceOrderService(DM_data->db(), DM_data->LoginUserID, GetTerminalName()).qualityVersion(fixNum());
}

void TFrmSerZhiliang::orderCleared()
{
    CmbResult->setCurrentIndex(-1);
    CmbResult->clearEditText();
    CmbMan->setCurrentIndex(-1);
    CmbMan->clearEditText();
    EdtDate->clear();
    EdtNote->clear();
    // Goes with the boxes: a version left from the previous order must not reach a save of another
    // one.
    m_version.clear();
}

void TFrmSerZhiliang::BtnSaveClick()
{
    // 保存 by its key takes no focus: each typed box is resolved as leaving it would
    if (!ResolveTypedBoxes(this))
        return;
    if (EdtCode->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("请选择服务单后，才保存！"), QualityTitle, MsgIcon::Information);
        return;
    }
    // A code is typed but no order is loaded: there is nothing to save, and no message is shown.
    if (fixNum() < 1)
        return;
    const QString result = CmbResult->currentText().trimmed();
    if (result.isEmpty()) {
        ShowMessage(QStringLiteral("请选择质量检验结果！"), QualityTitle, MsgIcon::Information);
        return;
    }
    if (CmbMan->currentText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("请选择质量检验人员！"), QualityTitle, MsgIcon::Information);
        return;
    }
    const QDateTime when = QDateTime::fromString(EdtDate->text().trimmed(), QualityMinuteFormat);
    // Empty text, a half-typed time and an impossible date all fail to parse and get the same
    // message.
    if (!when.isValid()) {
        ShowMessage(QStringLiteral("请输入质量检验日期！"), QualityTitle, MsgIcon::Information);
        return;
    }
    QString man = ComboSelectedCode(CmbMan);
    if (man.isEmpty())
        man = DM_data->LoginUserID;
    ServiceOrderService service(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
    const StepOutcome out
        = service.saveQuality(fixNum(), fixCode(), when, man, EdtNote->text().trimmed(), result, m_version);
    // Tested before the general failure so that the service's own message reaches the user; the
    // boxes stay as typed and nothing is loaded again.
    if (IsRecordChanged(out)) {
        ShowMessage(out.message, QualityTitle, MsgIcon::Warning);
        return;
    }
    if (!out.done()) {
        ShowMessage(QStringLiteral("保存出错, 请检查原因！"), QualityTitle, MsgIcon::Error);
        return;
    }
    ShowMessage(QStringLiteral("保存成功！"), QualityTitle, MsgIcon::Information);
    loadOrder(fixNum());
}

void TFrmSerZhiliang::BtnPrintClick()
{
    if (fixNum() < 1)
        return;
    // Asks for the stored date, since the date box holds a proposed time even before the first
    // inspection.
    if (orderService().stepDate(fixNum(), QStringLiteral("ZhiliangDate")).isNull()) {
        ShowMessage(QStringLiteral("未质量检验处理，不能打印！"), QualityTitle, MsgIcon::Information);
        return;
    }
    PrintServiceSheet(fixNum(), 6);
}

void TFrmSerZhiliang::BtnCloseClick()
{
    write_sys_log(DM_data->LoginUserID, caption(), QStringLiteral("退出质量检验单号：") + fixCode());
    requestClose();
}

void ShowQualityInspection(int fixNum, DataGrid* list)
{
    // The code box and the list are set before the order is loaded. A fixNum of 0 gets neither the
    // code box nor an order.
    auto* dialog = new TFrmSerZhiliang;
    dialog->setCodeEntry(fixNum < 0);
    dialog->setBrowseList(list);
    if (fixNum > 0)
        dialog->loadOrder(fixNum);
    TFrmServiceOrderDialog::showModal(dialog);
}
