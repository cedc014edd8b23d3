#pragma once

#include "platform/report/ReportEngine.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTimer;
class QVBoxLayout;

// The report designer: the template's text beside a live preview of its
// sample data.  It saves to the settings folder's "Report" (the program's
// folder may be read-only), so the saved template is the one used from then
// on.  Whoever opens it reads the first page's height afterwards.
class TFrmReportDesigner : public QDialog
{
    Q_OBJECT
public:
    // `name` is the template ("其他出库单" or "其他出库单.rmf"); a name no
    // folder holds starts from an empty page.
    explicit TFrmReportDesigner(const QString& name, QWidget* parent = nullptr);

    QString templateName() const { return m_name; }
    QString loadedPath() const { return m_path; }
    QString text() const;
    void setText(const QString& text);
    bool isModified() const;

    // Writes the text to the settings folder's "Report"; broken markup is
    // refused with its message (nothing half-saved).
    bool save();
    // The first page's height of the template as last loaded or saved, in
    // the engine's unit; 0 when it cannot be read.
    int firstPageHeightUm() const { return m_firstPageHeight; }

    // Renders the preview now (the editor does it shortly after typing stops).
    void refreshPreview();
    QString previewError() const { return m_previewError; }
    int previewPageCount() const { return m_previewPages; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool askToSave();

    QString m_name;
    QString m_path;
    QPlainTextEdit* m_edit = nullptr;
    QVBoxLayout* m_pagesLayout = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_timer = nullptr;
    QString m_previewError;
    int m_previewPages = 0;
    int m_firstPageHeight = 0;
    bool m_closing = false;
};

// Opens the designer on a template modally and returns the first page's
// height of the template used from now on (0 when none can be read).
int DesignReport(const QString& name, QWidget* parent);
