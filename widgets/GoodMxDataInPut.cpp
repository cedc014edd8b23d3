/*
 * Fills the line grid of a document being entered from the rows of a sheet. createSink builds a
 * sink over the open workbook and keeps a plain pointer to it; imported passes the lines gathered
 * there to the caller's LineSink and drops the pointer. The sink must therefore still exist when
 * imported runs.
 */
#include "widgets/GoodMxDataInPut.h"

#include "core/DocumentLineImport.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "widgets/FormSkin.h"

#include <QApplication>

TFrmGoodMxDataInPut::TFrmGoodMxDataInPut(LineImport::Kind kind, LineSink& lines, LineImport::Quantities quantities,
                                         QWidget* parent)
    : TFrmImportDialog(parent), m_kind(std::move(kind)), m_quantities(quantities), m_lines(lines)
{
    setObjectName(QStringLiteral("FrmGoodMxDataInPut"));
    setCaption(m_kind.caption);
    setFields(LineImport::fields());
    setFieldMapStore(std::make_unique<GoodMxFieldMapStore>());
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、请使用EXCEL2000，EXCEL2003的表作为数据来源"),
              QStringLiteral("2、EXCEL不要设访问密码"), QStringLiteral("3、商品状态不导入将默认为 成品")});
    ApplyFormSkin(this);
}

std::unique_ptr<ImportSink> TFrmGoodMxDataInPut::createSink(const QList<ImportField>& fields)
{
    // The goods numbers of the whole sheet are found by one statement.
    const SpreadsheetReader& sheet = *workbook();
    auto sink = std::make_unique<DocumentLineImportSink>(m_kind, sheet, fields, 1, sheet.rowCount(), m_quantities);
    m_sink = sink.get();
    // Ownership leaves here with the return; m_sink only borrows the object.
    return sink;
}

bool TFrmGoodMxDataInPut::canSaveMap(const QList<ImportField>& fields) const
{
    return LineImport::hasRequiredColumns(fields);
}

void TFrmGoodMxDataInPut::imported(const ImportResult& result)
{
    Q_UNUSED(result);
    // Without a sink of this run there is nothing to hand over, and clearing the pointer
    // afterwards keeps the same lines from being taken twice.
    if (m_sink)
        m_lines.takeLines(m_sink->takeLines());
    m_sink = nullptr;
}

void ImportDocumentLines(LineSink& lines, const LineImport::Kind& kind, LineImport::Quantities quantities)
{
    ModalHost::exec(new TFrmGoodMxDataInPut(kind, lines, quantities), QApplication::activeWindow());
}
