/*
 * Builds and runs the base dialog for importing a worksheet: choose a file, pick a sheet, match
 * fields to column letters, then run the import. Leaving the path edit opens a reader and fills
 * the sheet list, and selecting a sheet reads it, which sets the last row and hands its column
 * letters to the field editor. The import button needs that finished read: it takes the editor's
 * fields, asks the derived dialog for a sink and passes both to RunImport on the window's thread.
 * The field map is loaded separately, at the first show, so derived dialogs must have set their
 * fields and store by then.
 */
#include "widgets/ImportDialog.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "widgets/NumberInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

ImportCheckList::ImportCheckList(QWidget* parent) : ImportFieldEditor(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

// Rebuilds all the rows from scratch, so ticks and columns not yet collected through fields() are
// lost. The letters of the last setColumnChoices call are reused, which lets fields and sheet
// arrive in either order.
void ImportCheckList::showFields(const QList<ImportField>& fields)
{
    for (const Row& row : std::as_const(m_rows)) {
        delete row.check;
        delete row.combo;
    }
    m_rows.clear();
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->layout();
        delete item;
    }
    m_fields = fields;
    auto* grid = new QGridLayout;
    m_layout->addLayout(grid);
    for (const ImportField& field : fields) {
        auto* check = new QCheckBox(field.caption, this);
        check->setObjectName(QStringLiteral("Chk") + field.key);
        if (field.required)
            check->setStyleSheet(QStringLiteral("color: blue"));
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("Cmb") + field.key);
        combo->addItems(m_letters);
        // A stored column outside the present letters still gets an entry, otherwise findText
        // below would give -1 and the choice would vanish. With letters A to C and a stored F, the
        // list reads A, B, C, F.
        if (!field.column.isEmpty() && combo->findText(field.column) < 0)
            combo->addItem(field.column);
        // The index is set even for an unused field, because a combo box selects its first item
        // when items are added to an empty list; without the -1 such a field would show A.
        combo->setCurrentIndex(field.isUsed() ? combo->findText(field.column) : -1);
        check->setChecked(field.ticked);
        combo->setEnabled(field.ticked);
        // Unticking drops the column as well as disabling the combo, and ticking again does not
        // bring it back: the user has to choose anew.
        connect(check, &QCheckBox::toggled, combo, [combo](bool on) {
            combo->setEnabled(on);
            if (!on)
                combo->setCurrentIndex(-1);
        });
        // Two fields share a grid line, each taking a check box cell and a combo cell. The fourth
        // field has r = 3, so it lands in grid row 1, columns 2 and 3.
        const int r = int(m_rows.size());
        grid->addWidget(check, r / 2, (r % 2) * 2);
        grid->addWidget(combo, r / 2, (r % 2) * 2 + 1);
        m_rows.append({check, combo});
    }
}

// Starts from the fields as shown and overwrites just tick and column, so whatever else they carry
// comes back unchanged. m_rows[i] belongs to m_fields[i]; the two lists must keep the same order.
// An unticked field is returned with an empty column.
QList<ImportField> ImportCheckList::fields() const
{
    QList<ImportField> result = m_fields;
    for (qsizetype i = 0; i < result.size() && i < m_rows.size(); ++i) {
        result[i].ticked = m_rows[i].check->isChecked();
        result[i].column = result[i].ticked ? m_rows[i].combo->currentText().trimmed() : QString();
    }
    return result;
}

// Swaps the letters while keeping each row's choice by its text, since the same letter may sit at
// another index in the new list. A chosen letter the new sheet lacks is appended rather than
// dropped, and an empty choice is put back to -1 after addItems has selected the first entry.
void ImportCheckList::setColumnChoices(const QStringList& letters)
{
    m_letters = letters;
    for (const Row& row : std::as_const(m_rows)) {
        const QString current = row.combo->currentText();
        row.combo->clear();
        row.combo->addItems(letters);
        if (!current.isEmpty() && row.combo->findText(current) < 0)
            row.combo->addItem(current);
        row.combo->setCurrentIndex(current.isEmpty() ? -1 : row.combo->findText(current));
    }
}

namespace {
// How many rows of a run pass between two paints of its progress bar.
constexpr int ProgressPaintRows = 100;

// 导入起始行 as the dialog opens: the row under the captions.
const QString FirstRowText = QStringLiteral("2");

QLineEdit* importRowEdit(QWidget* parent, const QString& name, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    // Digits only: the rows of the sheet as it shows them.
    SetNumberInput(edit, NumberInput::digits());
    edit->setMaximumWidth(80);
    return edit;
}
} // namespace

TFrmImportDialog::TFrmImportDialog(QWidget* parent) : ModuleForm(parent)
{
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件路径"), this));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("EdtFilePath"));
    fileRow->addWidget(m_path, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("BtnFilePath"));
    browse->setMaximumWidth(32);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);

    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(new QLabel(QStringLiteral("工作表名"), this));
    m_sheet = new QComboBox(this);
    m_sheet->setObjectName(QStringLiteral("CmbSheet"));
    sheetRow->addWidget(m_sheet, 1);
    sheetRow->addWidget(new QLabel(QStringLiteral("导入起始行"), this));
    m_firstRow = importRowEdit(this, QStringLiteral("EdtBeginRow"), FirstRowText);
    sheetRow->addWidget(m_firstRow);
    sheetRow->addWidget(new QLabel(QStringLiteral("导入终止行"), this));
    m_lastRow = importRowEdit(this, QStringLiteral("EdtEndRow"), {});
    sheetRow->addWidget(m_lastRow);
    layout->addLayout(sheetRow);

    m_runMark = new QLabel(this);
    m_runMark->setObjectName(QStringLiteral("LblRunMark"));
    m_runMark->setVisible(false);
    layout->addWidget(m_runMark);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("LblHint"));
    m_hint->setVisible(false);
    layout->addWidget(m_hint);

    m_editorHost = new QVBoxLayout;
    layout->addLayout(m_editorHost, 1);
    // Needs m_editorHost to exist already. Derived dialogs may replace this default editor later
    // through the same call.
    setFieldEditor(new ImportCheckList(this));

    m_options = new QVBoxLayout;
    layout->addLayout(m_options);

    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("LblNotes"));
    layout->addWidget(m_notes);
    setNotes({QStringLiteral("说明："), QStringLiteral("1、请使用EXCEL2000，EXCEL2003的表作为数据来源"),
              QStringLiteral("2、EXCEL不要设访问密码")});

    layout->addWidget(new QLabel(QStringLiteral("导入结果："), this));
    m_resultMemo = new QPlainTextEdit(this);
    m_resultMemo->setObjectName(QStringLiteral("MemoResult"));
    m_resultMemo->setReadOnly(true);
    m_resultMemo->setMaximumHeight(90);
    layout->addWidget(m_resultMemo);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("保存设置"), this);
    save->setObjectName(QStringLiteral("BtnSaveSet"));
    m_btnImport = new QPushButton(QStringLiteral("导入"), this);
    m_btnImport->setObjectName(QStringLiteral("BtnImport"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    buttons->addWidget(save);
    buttons->addWidget(m_btnImport);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &TFrmImportDialog::BtnFilePathClick);
    connect(m_path, &QLineEdit::editingFinished, this, &TFrmImportDialog::EdtFilePathExit);
    // Moving the focus also ends the path edit, so one Enter can reach EdtFilePathExit more than
    // once; its checks on m_open and m_failedPath turn the repeats into no-ops.
    connect(m_path, &QLineEdit::returnPressed, m_sheet, [this] { m_sheet->setFocus(); });
    // A path typed anew is another file.
    connect(m_path, &QLineEdit::textEdited, this, [this] { closeWorkbook(); });
    connect(m_sheet, &QComboBox::currentIndexChanged, this, &TFrmImportDialog::CmbSheetChange);
    connect(save, &QPushButton::clicked, this, &TFrmImportDialog::BtnSaveSetClick);
    connect(m_btnImport, &QPushButton::clicked, this, &TFrmImportDialog::BtnImportClick);
    connect(close, &QPushButton::clicked, this, &ModuleForm::requestClose);
    resize(640, 560);
}

// Defaulted here and not in the header, where SpreadsheetReader is just declared: the unique_ptr
// needs the complete type to delete it.
TFrmImportDialog::~TFrmImportDialog() = default;

void TFrmImportDialog::setFieldMapStore(std::unique_ptr<FieldMapStore> store)
{
    m_store = std::move(store);
}

// Takes ownership of the editor and deletes the previous one at once, so pointers from
// fieldEditor() go stale. The new editor stays empty until loadFieldMap fills it.
void TFrmImportDialog::setFieldEditor(ImportFieldEditor* editor)
{
    if (m_editor) {
        m_editorHost->removeWidget(m_editor);
        delete m_editor;
    }
    m_editor = editor;
    m_editor->setParent(this);
    m_editorHost->addWidget(m_editor);
}

void TFrmImportDialog::setHint(const QString& text)
{
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty());
}

void TFrmImportDialog::setNotes(const QStringList& lines)
{
    m_notes->setText(lines.join(QLatin1Char('\n')));
}

// The store loads into a copy, so a failed load leaves m_fields as it was. m_mapLoaded then stays
// false, which makes the next show try again and keeps BtnSaveSetClick from writing. Without a
// store, the fields given by setFields are shown as they are.
bool TFrmImportDialog::loadFieldMap()
{
    QString error;
    QList<ImportField> fields = m_fields;
    if (m_store && !m_store->load(fields, &error)) {
        ShowError(error);
        return false;
    }
    m_fields = fields;
    m_editor->showFields(m_fields);
    m_editor->setColumnChoices(m_letters);
    m_mapLoaded = true;
    return true;
}

// Loading waits for the first show because the store is set by the derived dialog, after this base
// constructor has finished. Later shows keep the user's choices.
void TFrmImportDialog::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (!m_mapLoaded)
        loadFieldMap();
}

// Resets the flags alone: the reader and the sheet list stay until EdtFilePathExit opens the next
// path, but m_sheetRead being false already blocks an import. Forgetting the failed path lets the
// same file be tried again.
void TFrmImportDialog::closeWorkbook()
{
    m_open = false;
    m_sheetRead = false;
    m_failedPath.clear();
}

void TFrmImportDialog::BtnFilePathClick()
{
    const QString path = m_openFile ? m_openFile()
                                    : QFileDialog::getOpenFileName(
                                          this, QString(), QString(),
                                          QStringLiteral("EXCEL文件(*.xls *.xlt *.xlsx *.csv *.XLS *.XLT *.XLSX *.CSV);;"
                                                         "所有文件(*)"));
    // setText does not emit textEdited, so the workbook has to be closed explicitly here. The
    // focus then goes to the path edit, since leaving that edit is what opens the file.
    m_path->setText(path);
    closeWorkbook();
    m_path->setFocus();
}

void TFrmImportDialog::EdtFilePathExit()
{
    const QString path = m_path->text().trimmed();
    // A file that failed is not tried again until another path is given.
    if (path.isEmpty() || m_open || path == m_failedPath)
        return;
    m_sheetRead = false;
    // Clearing and filling the combo would otherwise fire CmbSheetChange in between, reading a
    // sheet before the list is complete.
    QSignalBlocker block(m_sheet);
    m_sheet->clear();
    m_reader = SpreadsheetReader::forFile(path);
    if (!m_reader->open(path)) {
        // The text is fetched before the reader that supplies it is destroyed.
        const QString error = m_reader->error();
        m_reader.reset();
        // Recorded before the message is shown, so an exit from the edit caused by the message
        // does not open the file again.
        m_failedPath = path;
        ShowError(error);
        return;
    }
    m_open = true;
    m_sheet->addItems(m_reader->sheetNames());
    // addItems has already selected the first sheet silently. Going back to -1 makes the
    // setCurrentIndex(0) after the unblock a real change, so CmbSheetChange runs once and reads
    // the sheet.
    m_sheet->setCurrentIndex(-1);
    block.unblock();
    if (m_sheet->count() > 0)
        m_sheet->setCurrentIndex(0);
}

// Clears the read flag and the old run mark before anything can fail, so a sheet that cannot be
// read leaves the import blocked and shows no mark of another sheet.
void TFrmImportDialog::CmbSheetChange(int index)
{
    m_sheetRead = false;
    showRunMark(std::nullopt);
    if (!m_reader || index < 0)
        return;
    if (!m_reader->readSheet(index)) {
        ShowError(m_reader->error());
        return;
    }
    m_sheetRead = true;
    // Replaces whatever last row was typed for the previous sheet; the first row is kept unless it
    // came from a run mark.
    m_lastRow->setText(QString::number(m_reader->rowCount()));
    m_letters.clear();
    for (int c = 1; c <= m_reader->columnCount(); ++c)
        m_letters << ColumnLetters(c);
    m_editor->setColumnChoices(m_letters);
    showRunMark(unfinishedRun(m_reader->path(), sheetName()));
}

QString TFrmImportDialog::sheetName() const
{
    return m_sheet->currentText();
}

// m_markedRow remembers the row this method put into the first-row edit, to tell it from one the
// user typed. After a mark at row 501, switching sheets turns an untouched 501 back into 2, while
// a typed 300 stays.
void TFrmImportDialog::showRunMark(const std::optional<ImportRunMark>& mark)
{
    if (mark) {
        // the saved parts stay as they are: the next run begins after them
        m_markedRow = mark->nextRow;
        m_firstRow->setText(QString::number(m_markedRow));
        // The second arg fills both places of %2, as QString::arg replaces every occurrence of the
        // lowest marker left.
        m_runMark->setText(QStringLiteral("上次导入（%1）在第%2行前已保存，请从第%2行继续")
                               .arg(mark->began.toString(QStringLiteral("yyyy-MM-dd hh:mm")))
                               .arg(m_markedRow));
    } else {
        // another sheet's mark is no row of this one
        if (m_markedRow > 0 && m_firstRow->text() == QString::number(m_markedRow))
            m_firstRow->setText(FirstRowText);
        m_markedRow = 0;
        m_runMark->clear();
    }
    m_runMark->setVisible(mark.has_value());
}

void TFrmImportDialog::BtnSaveSetClick()
{
    // Without a loaded map the editor holds no fields from the store, and saving would overwrite
    // the stored map with them.
    if (!m_store || !m_mapLoaded)
        return;
    const QList<ImportField> fields = m_editor->fields();
    if (!canSaveMap(fields))
        return;
    QString error;
    if (!m_store->save(fields, &error)) {
        ShowError(error);
        return;
    }
    // Taken over after the store has accepted them, so m_fields does not run ahead of what was
    // saved.
    m_fields = fields;
    ShowInfo(savedMessage());
}

void TFrmImportDialog::BtnImportClick()
{
    if (!m_reader || !m_sheetRead) {
        ShowWarning(QStringLiteral("请先打开要导入的文件并选择工作表！"));
        return;
    }
    // the run reads no further than the sheet's rows, however many are typed
    const auto rowOf = [](const QLineEdit* edit) {
        bool ok = false;
        const qlonglong row = edit->text().toLongLong(&ok);
        // digits only: a text that is no number is too long for one
        if (!ok)
            return edit->text().isEmpty() ? 0 : std::numeric_limits<int>::max();
        return int(std::min<qlonglong>(row, std::numeric_limits<int>::max()));
    };
    const int firstRow = rowOf(m_firstRow);
    const int lastRow = rowOf(m_lastRow);
    // An empty edit counts as 0 and is refused here, as is a range such as 5 to 3. An overlong
    // number became the largest int and passes as a last row.
    if (firstRow < 1 || lastRow < firstRow) {
        ShowWarning(QStringLiteral("导入起始行和导入终止行不正确！"));
        return;
    }
    if (!canImport())
        return;
    // Read after canImport(), and used for both the sink and the run, so the two work on the same
    // ticks and columns.
    const QList<ImportField> fields = m_editor->fields();
    std::unique_ptr<ImportSink> sink = createSink(fields);
    // this run keeps its own mark
    m_markedRow = 0;
    m_runMark->setVisible(false);
    m_progress->setValue(0);
    // The run holds the window's thread: the bar is painted as it moves, every
    // so many rows, so that a large sheet shows how far it has come (no other
    // event is taken meanwhile: nothing may start on the run's connection).
    int painted = 0;
    m_result = RunImport(DM_data->db(), *m_reader, fields, firstRow, lastRow, *sink,
                         [this, &painted](int done, int total) {
                             m_progress->setMaximum(total);
                             m_progress->setValue(done);
                             // With 250 rows reported one by one, this paints at 100, 200 and 250.
                             // The test for done below painted covers a count that starts over,
                             // which would otherwise go unpainted until it caught up.
                             if (done - painted >= ProgressPaintRows || done < painted || done == total) {
                                 painted = done;
                                 m_progress->repaint();
                             }
                         });
    const QString text = m_result.text();
    m_resultMemo->setPlainText(text);
    // A failed run ends here: the row edits stay as typed and imported() is not called.
    if (m_result.failed) {
        ShowError(text);
        return;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // The memo holds the whole text; the message box gets at most 11 lines plus the pointer to the
    // memo, so a result of 30 lines shows as 12.
    if (lines.size() > 11) {
        lines = lines.mid(0, 11);
        lines << QStringLiteral("……（详见导入结果）");
    }
    if (m_result.stoppedAtRow > 0) {
        // the next 导入 goes on where the run stopped, never over what it saved
        m_firstRow->setText(QString::number(m_result.stoppedAtRow));
        ShowError(lines.join(QLatin1Char('\n')));
    } else {
        ShowInfo(lines.join(QLatin1Char('\n')));
    }
    // Also reached by a run that stopped part way, as long as it imported rows, so overrides must
    // not take the call as proof of a complete import.
    if (m_result.imported > 0)
        imported(m_result);
}
