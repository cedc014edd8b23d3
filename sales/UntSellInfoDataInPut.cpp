/*
 * Imports sales documents from a spreadsheet into one chosen store, as a specialisation of the
 * general import dialog. The dialog drives the run through the overrides: canImport checks the
 * store, createSink supplies the object that takes the rows, and imported writes the tally to the
 * system log. Between these last two, m_sink remembers the sink, because its counts are needed
 * after ownership has passed to the dialog.
 */
#include "sales/UntSellInfoDataInPut.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

TFrmSellDataInPut::TFrmSellDataInPut(QWidget* parent) : TFrmImportDialog(parent)
{
    setObjectName(QStringLiteral("FrmSellDataInPut"));
    setCaption(QStringLiteral("导入销售单"));
    setFields(SalesImport::fields());
    setFieldMapStore(std::make_unique<SalesImportFieldMapStore>());
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、可导入 .xlsx、.xls 和 .csv 文件（CSV 为 UTF-8 或 GBK 编码）"),
              QStringLiteral("2、工作簿不要设访问密码"), QStringLiteral("3、商品状态不导入将默认为 成品"),
              QStringLiteral("4、手动选择库房"), QStringLiteral("5、原单号将导入到备注中体现")});
    auto* storeRow = new QHBoxLayout;
    storeRow->addWidget(new QLabel(QStringLiteral("库房名称"), this));
    CmbStore = new ScopedComboBox(this);
    CmbStore->setObjectName(QStringLiteral("CmbStore"));
    storeRow->addWidget(CmbStore, 1);
    optionsLayout()->addLayout(storeRow);
    ApplyFormSkin(this);
}

void TFrmSellDataInPut::showEvent(QShowEvent* event)
{
    TFrmImportDialog::showEvent(event);
    if (m_filled)
        return;
    // Show events can come repeatedly, but the stores are loaded once. The mark is set before the
    // query, so a failed load is logged and not tried again at the next show.
    m_filled = true;
    try {
        FillScopedCombo(CmbStore, sckStores);
    } catch (const QueryError& e) {
        LogError(e.error(), objectName(), QStringLiteral("FormShow"), caption());
    }
}

bool TFrmSellDataInPut::canSaveMap(const QList<ImportField>& fields) const
{
    return SalesImport::hasRequiredColumns(fields);
}

bool TFrmSellDataInPut::canImport()
{
    // A store is required because createSink passes the selected ID straight on as the target of
    // the documents.
    if (ComboSelectedID(CmbStore) > 0)
        return true;
    ShowWarning(QStringLiteral("请选择库房！"));
    CmbStore->setFocus();
    return false;
}

std::unique_ptr<ImportSink> TFrmSellDataInPut::createSink(const QList<ImportField>& fields)
{
    const SpreadsheetReader& sheet = *workbook();
    // Settings given by setStepSettings take precedence, though value_or still evaluates
    // settingsOfLogin in that case.
    auto sink = std::make_unique<SalesImportSink>(m_settings.value_or(SalesSteps::settingsOfLogin()),
                                                  SalesImport::Scope::ofLogin(), ComboSelectedID(CmbStore), sheet,
                                                  fields, 1, sheet.rowCount());
    sink->keepRunMark(sheet.path(), sheetName());
    // A plain pointer is kept because the return gives ownership away; it is good only while the
    // dialog keeps the sink alive.
    m_sink = sink.get();
    return sink;
}

void TFrmSellDataInPut::imported(const ImportResult& result)
{
    Q_UNUSED(result);
    if (!m_sink)
        return;
    const SalesImport::Counts counts = m_sink->counts();
    // Cleared once the counts are copied, so no later call can reach a sink that is gone.
    m_sink = nullptr;
    write_sys_log(DM_data->LoginUserID, logModule(),
                  QStringLiteral("导入销售单：%1，导入 %2 张，未导入 %3 张")
                      .arg(workbook() ? workbook()->path() : QString())
                      .arg(counts.written)
                      .arg(counts.refused));
}

std::optional<ImportRunMark> TFrmSellDataInPut::unfinishedRun(const QString& path, const QString& sheet)
{
    return SalesImport::unfinishedRun(DM_data->db(), path, sheet);
}

void ShowSalesImport()
{
    ModalHost::exec(new TFrmSellDataInPut, QApplication::activeWindow());
}
