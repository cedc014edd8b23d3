#pragma once

#include "widgets/ModuleForm.h"

#include <functional>

class EditableDataGrid;
class QLineEdit;
class QToolButton;
class ReportEngine;

// "报表设计": the report templates with their page heights.  Showing it
// registers template files that have no row yet; a height edited in the list
// is written when the cursor leaves its row.  "设计" opens the designer and
// then stores the first page's height; "预览" shows the template with its
// sample data.
class TFrmRepEdit : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmRepEdit(QWidget* parent = nullptr);

    // The designer and the preview; tests replace them (both are modal).
    using Designer = std::function<int(const QString& name, QWidget* parent)>;
    using Previewer = std::function<void(const ReportEngine& engine, QWidget* parent)>;
    void setDesigner(Designer designer) { m_designer = std::move(designer); }
    void setPreviewer(Previewer previewer) { m_previewer = std::move(previewer); }

    // The template of the current row; empty when the list is empty.
    QString currentReportName() const;

    QToolButton* BtnDesign;
    QToolButton* BtnPreview;
    QLineEdit* EdtFilter;
    QToolButton* BtnClose;
    EditableDataGrid* DBGrid1;

public slots:
    void BtnDesignClick();
    void BtnPreviewClick();
    // Writes the heights edited and not yet written; false after a failure.
    bool writeEdits();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openQuery();
    void selectReport(const QString& name);

    Designer m_designer;
    Previewer m_previewer;
};

// Opens the template list, modal over the main window; it frees itself when closed.
void ShowReportTemplates();
