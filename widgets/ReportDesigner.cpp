/*
 * Edits a report template as markup beside its rendered sample pages. Typing restarts a timer
 * whose timeout calls refreshPreview(), which renders the text in memory; save() parses that text
 * before writing it to the settings folder's path. Closing goes through askToSave(), with
 * m_closing guarding against a second question. The document's modified flag ties loading, saving
 * and closing together, so code that replaces the text has to leave it right.
 */
#include "widgets/ReportDesigner.h"
#include "core/Messages.h"
#include "platform/report/ReportOutput.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Lengths run at 10000 to the centimetre, so the page is 21 by 29.7 cm, and the text's 190000 is
// the width 210000 less the two side margins of 10000.
const char* const EmptyTemplate =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<report width=\"210000\" height=\"297000\" left=\"10000\" top=\"10000\" right=\"10000\" bottom=\"10000\">\n"
    "  <band type=\"pageHeader\" height=\"15000\">\n"
    "    <text x=\"0\" y=\"0\" w=\"190000\" h=\"10000\" align=\"center\" size=\"16\" bold=\"1\"></text>\n"
    "  </band>\n"
    "</report>\n";

// Preview pages are drawn at this many pixels per centimetre.
constexpr double PreviewPxPerUm = 30.0 / 10000.0;
} // namespace

TFrmReportDesigner::TFrmReportDesigner(const QString& name, QWidget* parent)
    : QDialog(parent), m_name(ReportFolders::fileNameOf(name))
{
    setObjectName(QStringLiteral("TFrmReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计器 - %1").arg(m_name));
    resize(1200, 800);

    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("EditTemplate"));
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* pages = new QWidget;
    m_pagesLayout = new QVBoxLayout(pages);
    m_pagesLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("PreviewArea"));
    scroll->setWidget(pages);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);

    auto* split = new QSplitter(this);
    split->addWidget(m_edit);
    split->addWidget(scroll);
    split->setSizes({600, 600});

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelStatus"));
    m_status->setWordWrap(true);
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("BtnSave"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    connect(save, &QPushButton::clicked, this, &TFrmReportDesigner::save);
    connect(close, &QPushButton::clicked, this, &TFrmReportDesigner::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // Each textChanged restarts the single shot, so typing with pauses under 400 ms keeps putting
    // the render off until 400 ms after the last change.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, &TFrmReportDesigner::refreshPreview);
    connect(m_edit, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));

    m_path = ReportFolders::locate(m_name);
    QString text = QString::fromLatin1(EmptyTemplate);
    if (!m_path.isEmpty()) {
        QFile f(m_path);
        if (f.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(f.readAll());
        else
            ShowError(QStringLiteral("报表模板“%1”无法打开：%2").arg(m_path, f.errorString()));
    }
    setText(text);
    // setText marks the document modified, so the flag is cleared after it; otherwise closing an
    // untouched template would ask to save.
    m_edit->document()->setModified(false);
    try {
        if (!m_path.isEmpty())
            m_firstPageHeight = ReportTemplate::fromFile(m_path).pageHeight;
    } catch (const ReportError&) {
        m_firstPageHeight = 0;
    }
}

QString TFrmReportDesigner::text() const
{
    return m_edit->toPlainText();
}

void TFrmReportDesigner::setText(const QString& text)
{
    m_edit->setPlainText(text);
    m_edit->document()->setModified(true);
    refreshPreview();
}

bool TFrmReportDesigner::isModified() const
{
    return m_edit->document()->isModified();
}

void TFrmReportDesigner::refreshPreview()
{
    // Drops a render still pending from typing or from the textChanged that setText has just
    // caused, since this run covers it.
    m_timer->stop();
    // takeAt hands over the layout item but does not delete its widget, so the old page label is
    // deleted separately.
    while (QLayoutItem* item = m_pagesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_previewPages = 0;
    m_previewError.clear();
    const QString target = ReportFolders::savePath(m_name);
    try {
        ReportEngine engine;
        engine.loadText(text(), target);
        engine.useSampleData();
        const RenderedReport report = engine.render();
        for (const ReportPage& page : report.pages) {
            // A page of 210000 by 297000 units becomes about 630 by 891 pixels, and the resolution
            // set below comes to 3000 dots a metre.
            QImage image(QSize(int(page.size.width() * PreviewPxPerUm), int(page.size.height() * PreviewPxPerUm)),
                         QImage::Format_RGB32);
            image.setDotsPerMeterX(int(PreviewPxPerUm * 1e6));
            image.setDotsPerMeterY(int(PreviewPxPerUm * 1e6));
            image.fill(Qt::white);
            QPainter painter(&image);
            PaintReportPage(painter, page, PreviewPxPerUm);
            painter.end();
            auto* label = new QLabel;
            label->setPixmap(QPixmap::fromImage(image));
            m_pagesLayout->addWidget(label);
        }
        m_previewPages = report.pageCount();
        m_status->setText(QStringLiteral("共%1页，第一页高度 %2（%3 厘米）")
                              .arg(m_previewPages)
                              .arg(engine.firstPageHeightUm())
                              .arg(engine.firstPageHeightUm() / 10000.0, 0, 'f', 2));
    } catch (const ReportError& e) {
        // Half-typed markup is normal while editing, so its error goes to the status line and not
        // to a dialog. The old pages are gone by then and the page count is 0.
        m_previewError = e.message();
        m_status->setText(m_previewError);
    }
}

bool TFrmReportDesigner::save()
{
    const QString target = ReportFolders::savePath(m_name);
    int height = 0;
    try {
        // Parsing comes before the file is opened, so broken markup leaves the stored template
        // alone. The height stays local until the commit succeeds.
        height = ReportTemplate::fromText(text(), target).pageHeight;
    } catch (const ReportError& e) {
        ShowError(e.message());
        return false;
    }
    // QSaveFile writes to a temporary file that replaces the target at commit(), so a failed write
    // leaves the old template in place.
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly) || f.write(text().toUtf8()) < 0 || !f.commit()) {
        ShowError(QStringLiteral("报表模板“%1”无法保存：%2").arg(target, f.errorString()));
        return false;
    }
    m_path = target;
    m_firstPageHeight = height;
    m_edit->document()->setModified(false);
    return true;
}

// True means the window may close. Answering no discards the edits; a failed save returns false,
// so the window stays open with the text in it.
bool TFrmReportDesigner::askToSave()
{
    if (!isModified())
        return true;
    if (AskYesNo(QStringLiteral("报表模板已修改，是否保存？")) != IDYES)
        return true;
    return save();
}

// Closing asks once: the window's close button comes through closeEvent
// (which rejects), Escape and "关闭" through reject.
void TFrmReportDesigner::closeEvent(QCloseEvent* event)
{
    if (!m_closing && !askToSave()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject(), and after a no the document still counts as modified;
    // without the flag the question would come twice.
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

void TFrmReportDesigner::reject()
{
    if (!m_closing && !askToSave())
        return;
    m_closing = true;
    QDialog::reject();
    m_closing = false;
}

int DesignReport(const QString& name, QWidget* parent)
{
    TFrmReportDesigner designer(name, parent);
    designer.exec();
    // The template is located and read again after the dialog, so the height is that of the stored
    // file: discarded edits do not count.
    const QString path = ReportFolders::locate(name);
    if (path.isEmpty())
        return 0;
    try {
        return ReportTemplate::fromFile(path).pageHeight;
    } catch (const ReportError&) {
        return 0;
    }
}
