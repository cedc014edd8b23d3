#pragma once

#include "core/SheetImport.h"
#include "widgets/ModuleForm.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class SpreadsheetReader;

// Shows the import's fields and lets the user tick them and choose their
// sheet columns.
class ImportFieldEditor : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void showFields(const QList<ImportField>& fields) = 0;
    // The fields with the user's ticks and columns.
    virtual QList<ImportField> fields() const = 0;
    // The column letters of the chosen sheet ("A" … up to its used columns).
    virtual void setColumnChoices(const QStringList& letters) = 0;
};

// The usual editor: per field a check box (blue when required) and a combo
// box of column letters, enabled while the box is ticked.  Controls are named
// "Chk" + key and "Cmb" + key.
class ImportCheckList : public ImportFieldEditor
{
    Q_OBJECT
public:
    explicit ImportCheckList(QWidget* parent = nullptr);
    void showFields(const QList<ImportField>& fields) override;
    QList<ImportField> fields() const override;
    void setColumnChoices(const QStringList& letters) override;

private:
    struct Row
    {
        class QCheckBox* check;
        QComboBox* combo;
    };
    QList<ImportField> m_fields;
    QList<Row> m_rows;
    QStringList m_letters;
    QVBoxLayout* m_layout;
};

// The base of every spreadsheet import dialog: the file ("文件路径" with
// "..."), opened when the path edit is left or Enter is pressed; the sheet
// ("工作表名"); the rows ("导入起始行", "导入终止行" := the sheet's used rows);
// the field editor; "保存设置" through the member's FieldMapStore; "导入"
// through RunImport with the member's ImportSink; "关闭".  A member gives its
// fields, store and sink, and its hints, options and notes.  A member whose
// runs keep a mark names a run of the chosen worksheet that never finished:
// 导入起始行 then begins at the row its saved parts reached, and the dialog
// says so ("上次导入（时间）在第N行前已保存，请从第N行继续").
class TFrmImportDialog : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmImportDialog(QWidget* parent = nullptr);
    ~TFrmImportDialog() override;

    bool isWorkbookOpen() const { return m_open; }
    const SpreadsheetReader* workbook() const { return m_reader.get(); }
    QStringList columnChoices() const { return m_letters; }
    const ImportResult& lastResult() const { return m_result; }
    ImportFieldEditor* fieldEditor() const { return m_editor; }

    // The worksheet chosen, by its name.
    QString sheetName() const;

    // Tests stand in for the file dialog.
    void setOpenFileProvider(std::function<QString()> provider) { m_openFile = std::move(provider); }

public slots:
    void BtnFilePathClick();
    void EdtFilePathExit();
    void CmbSheetChange(int index);
    void BtnSaveSetClick();
    void BtnImportClick();

protected:
    // The member's part.
    void setFields(const QList<ImportField>& fields) { m_fields = fields; }
    void setFieldMapStore(std::unique_ptr<FieldMapStore> store);
    // Replaces the check-box editor (before the form is first shown).
    void setFieldEditor(ImportFieldEditor* editor);
    // The sink of one run over these fields.
    virtual std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) = 0;
    // Whether "保存设置" may save these choices; false saves nothing.
    virtual bool canSaveMap(const QList<ImportField>& fields) const
    {
        Q_UNUSED(fields);
        return true;
    }
    virtual QString savedMessage() const { return QStringLiteral("保存设置成功！"); }
    // Before a run, after the file and rows are checked: the member's own
    // choices (a store); false, having said why, runs nothing.
    virtual bool canImport() { return true; }
    // After a run that wrote rows.
    virtual void imported(const ImportResult& result) { Q_UNUSED(result); }
    // A run over this file's worksheet that never reached its end, whose
    // saved parts the member keeps: 导入起始行 goes on from its row.
    virtual std::optional<ImportRunMark> unfinishedRun(const QString& path, const QString& sheet)
    {
        Q_UNUSED(path);
        Q_UNUSED(sheet);
        return std::nullopt;
    }

    void setHint(const QString& text);
    void setNotes(const QStringList& lines);
    // Where members put their own groups (between the fields and the notes).
    QVBoxLayout* optionsLayout() const { return m_options; }
    QPushButton* importButton() const { return m_btnImport; }
    // Reads the store into the editor (done when first shown).
    bool loadFieldMap();

    void showEvent(QShowEvent* event) override;

private:
    void closeWorkbook();
    void showRunMark(const std::optional<ImportRunMark>& mark);

    QList<ImportField> m_fields;
    std::unique_ptr<FieldMapStore> m_store;
    std::unique_ptr<SpreadsheetReader> m_reader;
    bool m_open = false;
    QString m_failedPath;
    bool m_sheetRead = false;
    bool m_mapLoaded = false;
    QStringList m_letters;
    ImportResult m_result;
    std::function<QString()> m_openFile;

    QLineEdit* m_path;
    QComboBox* m_sheet;
    QLineEdit* m_firstRow;
    QLineEdit* m_lastRow;
    int m_markedRow = 0;  // 导入起始行 as an unfinished run's mark set it
    QLabel* m_runMark;
    QLabel* m_hint;
    QVBoxLayout* m_editorHost;
    ImportFieldEditor* m_editor = nullptr;
    QVBoxLayout* m_options;
    QLabel* m_notes;
    QPlainTextEdit* m_resultMemo;
    QProgressBar* m_progress;
    QPushButton* m_btnImport;
};
