#pragma once

#include "core/CellChanges.h"
#include "core/DocumentLineImport.h"
#include "core/DocumentStep.h"
#include "core/RecordVersion.h"
#include "core/SqlFilters.h"
#include "platform/report/ReportOutput.h"
#include "widgets/DocumentListRows.h"
#include "widgets/GridLayout.h"
#include "widgets/ListToolbar.h"
#include "widgets/ModuleForm.h"
#include "widgets/RequiredLists.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QVector>
#include <vector>
#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class DocumentLines;
struct DocumentLine;
class QAction;
class QDateTimeEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSqlError;
class QMenu;
class QPushButton;
class QTabWidget;
class ScopedComboBox;

// One line grid of a document form: its own lines, pop-up, layout, line
// import and export title.
struct LineGridSpec
{
    QString objectName = QStringLiteral("DBGrid1");
    QString group;        // a titled frame around the grid ("出库明细"); empty: none
    QString layoutKey;
    LineImport::Kind lineImport{};  // without a caption: no import
    QString exportTitle = QStringLiteral("明细表");  // after the caption
};

// One column of a document's line grid: a field of the lines (the family's,
// or a kind's line column carried in DocumentLine::extra), its title and
// width, how its figures show, and its sum in the status bar.
struct LineColumn
{
    // Default: the family's fields as the family shows them, a kind's
    // column as text.  Quantity: every place it has; Money: parameter 46's.
    enum Format { Default, Text, Quantity, Money };
    QString field;
    QString title;
    int width = 64;
    Format format = Default;
    // "金额：": the status bar shows the first grid's Σ of the column after
    // it; empty: no sum.
    QString sumLabel{};
    int sumPlaces = 2;  // -1: as many as the sum has
};

// The family's line columns with their sums (quantity and amount; two-sided
// lines, the transfers', add the in state, in price and in amount).
QList<LineColumn> FamilyLineColumns(bool twoSided = false);

// What the members of the document entry family differ in, besides their
// header controls and their steps.
struct DocumentEntryConfig
{
    QString caption;        // "其他出库单": the caption and the module of every log row
    int inOutType = 0;      // the kind a key load reads
    QString layoutKey;      // the line grid's layout ("DBGrid1_OutStoreInfoKd")
    int deleteRight = 0, printRight = 0, approveRight = 0;  // 0: none
    LineImport::Kind lineImport{};  // the owner's line import; without a caption: none
    // How the import takes a sheet's quantities (the kind's lines stored
    // negated: given positive, stored negated).
    LineImport::Quantities importQuantities = LineImport::Quantities::AsGiven;
    // Two-sided lines (transfers): without `columns`, the family's two-sided
    // columns (FamilyLineColumns(true)).
    bool inColumns = false;
    // The line grids from top to bottom, sharing the height (the assembly's
    // out and in lines); empty: one grid "DBGrid1" of layoutKey and lineImport.
    QList<LineGridSpec> lineGrids{};
    // The grids' columns; empty: the family's (with inColumns, the two sides).
    // A kind's line column is shown by listing it.
    QList<LineColumn> columns{};
    // No list: one new document per opening (server date, not editable),
    // toolbar "保存", "保存打印", "退出"; a save that wrote closes the form.
    bool singleNewDocument = false;
    // The steps the kind offers (DocumentStep bits): the others' buttons are
    // disabled and their steps never run.
    int steps = AllDocumentSteps;
    // The remark of the entry log row; empty: "进出" + caption.
    QString enterRemark{};
    // The kind's own header and line columns, read with the document (the
    // header's by name into its row, the lines' into DocumentLine::extra).
    QStringList headerColumns{};
    QStringList lineColumns{};
    // The right "修改" needs; 0: none.
    int editRight = 0;
    // A read-only copy of the form for the check family: no list moves, no
    // new document, never the edit layout; the toolbar keeps "审核" (when the
    // kind offers it) and "退出", and a successful approval closes the form.
    // The list is read when the member asks (`readList`): the documents its
    // look-up finds.  The line pop-up offers only what changes no line:
    // 导出明细 (titled with the document's number), 列设置, 恢复列, 快速定位.
    bool readOnly = false;
    // What a line holds, in the pop-up's "新增商品", "修改商品", "删除商品".
    QString lineNoun = QStringLiteral("商品");
    // "修改商品" with no line to change opens the line dialog for a new one.
    bool editWithoutLineAdds = false;
    // Line fields typed in the first grid's cells even when read-only (the
    // approver's remarks), painted light yellow; the grid holds the typed
    // values (`DBGrid1`'s model) until the member reads them.
    QStringList editableLineFields{};
    // The steps write their "号：" operation-log rows in their own
    // transaction (the base writes them otherwise).
    bool stepsWriteLogRows = false;
    // The title of the lines' page when a member adds pages beside them
    // (`addPage`): the lines become the first page of `Pages`; empty: the
    // lines without pages.
    QString linesPage{};
    // What an editable field's cells take (default: text as long as its
    // column of `linesTable`).
    QHash<QString, CellRule> editableLineRules{};
    // The tables the header and the lines are stored in: a header text box
    // bound to a field takes at most what the field's column holds, and a
    // save refuses a box holding more, naming it, before anything is written.
    QString headerTable = QStringLiteral("StoreGoodsInOut");
    QString linesTable = QStringLiteral("StoreGoodsInOutDetail");
};

// A header control bound to a document field: the base shows the field of
// a stored row in it, gathers it for the save, checks it when required and
// gives it the focus when a step's refusal names the field.
struct HeaderBinding
{
    enum Kind { Id, Code, Text };
    QString field;             // "StoreID", "SellMan", "Note", a kind's column ...
    QWidget* control = nullptr;
    Kind kind = Text;
    QPushButton* picker = nullptr;  // enabled with the control
    QString missing{};         // required: the message when blank; empty: optional
};

// The base of every document entry form: a list of the open documents of a
// kind that doubles as the header being edited, the header panel (filled by
// the member), an in-memory line grid with its pop-up, the status bar and the
// toolbar with its two layouts, browse and edit.  The steps (save, print,
// approve, delete) are the member's, run through a service; the base shows
// their outcome, logs them and moves in the list.  A failed or refused save
// keeps the edit layout with everything typed; the list is read again only
// after a step that wrote.
class TFrmDocumentEntry : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmDocumentEntry(DocumentEntryConfig config, QWidget* parent = nullptr);
    ~TFrmDocumentEntry() override;

    // The form state an entry routine sets before the form is shown.
    // Key > 0: that document alone.  Edit mode 0: the edit layout until a
    // save has passed its check; ViewOnly: a key load is shown in the browse
    // layout; any other: after a key load, modify.  The job
    // code fills "业务单号" of new documents; with a follow-on flag > 0 and job
    // lookup, the list holds that job's documents and no new one starts.
    static constexpr int ViewOnly = -2;
    void setDocumentKey(int key) { m_documentKey = key; }
    void setEditMode(int mode) { m_editMode = mode; }
    void setJobCode(const QString& code) { m_jobCode = code.trimmed(); }
    void setYewuFlag(int flag) { m_yewuFlag = flag; }
    void setJobLookup(int lookup) { m_jobLookup = lookup; }
    int documentKey() const { return m_documentKey; }
    int editMode() const { return m_editMode; }
    int yewuFlag() const { return m_yewuFlag; }
    QString jobCode() const { return m_jobCode; }
    int jobLookup() const { return m_jobLookup; }

    const DocumentEntryConfig& config() const { return m_config; }
    // 修改, 删除, 打印 and 审核 (a member adds its own buttons').
    QList<int> rightsAsked() const override
    {
        return {m_config.editRight, m_config.deleteRight, m_config.printRight, m_config.approveRight};
    }
    // The lines of the first grid, or of grid `grid` (top to bottom).
    DocumentLines& lines() { return *m_lines; }
    DocumentLines& lines(int grid);
    const DocumentLines& lines(int grid) const;
    int lineGridCount() const { return static_cast<int>(m_grids.size()); }
    DataGrid* lineGrid(int grid) const;
    // A line field as the first grid holds it (an editable column's typed
    // values): one value per line, in the lines' order.
    QList<QVariant> typedLineValues(const QString& field) const;
    // Commits the cell being typed in, if any; false when the cell's rule
    // refused it (the grid has said why).
    bool finishLineEditing();
    QMenu* linePopup(int grid) const;
    // The shown document's key; 0 for a new one or none.
    int currentKey() const;
    // The shown stored row (empty for a new document).
    QSqlRecord currentRecord() const;
    // The document `key` with the version it was read at when it is the one
    // shown (its list row's RowVersion), for the steps to compare.
    ShownRecord shownRecord(int key) const;
    bool isEditing() const { return m_editing; }
    int listCount() const { return static_cast<int>(m_rows.size()); }

    // The open-document list as the form state says (the key load is the
    // base's own statement).  It starts with `documentSelect()`, so that the
    // list, the key load and the read by key give rows of one shape.
    virtual SqlCondition listStatement() const = 0;
    // "select <the header's columns> from StoreGoodsInOut a ...": what the
    // header and the list need, the maker's name (`MakerName`) included, and
    // not every column (each cell read costs a conversion).  moreColumns are
    // a member's own (`a.` prefixed).  Times come as text (`DateColumn`):
    // the driver's conversion of every row's times would cost more than the
    // reading; `toDateTime()` reads the shown row's.
    static QString DocumentSelect(const QString& moreColumns = {});
    static QString DateColumn(const QString& column);
    // The kind's own header columns (config) come with the family's.
    virtual QString documentSelect() const;
    // The lines of a one-row document (:key).
    static const QString LinesSql;

    QString enterRemark() const override;
    // Unsaved header edits or lines of a document being edited.
    bool hasUnsavedChanges() const override;

    // Stand-ins for tests: the line dialog (goods code, store, state) and the
    // line import.
    using LineEditor = std::function<void(int goodsCode, int storeId, const QString& state, DocumentLines& lines)>;
    // The importer gets the lines of the grid whose pop-up was used.
    void setLineEditor(LineEditor editor) { m_lineEditor = std::move(editor); }
    void setLineImporter(std::function<void(DocumentLines&)> importer) { m_lineImporter = std::move(importer); }
    void setExportPathProvider(ExportPathProvider provider) { m_exportPath = std::move(provider); }

    // The pop-up commands of any grid (the slots below act on the first).
    enum class LineCommand { Add, Edit, Delete, Clear, Import, Export };
    void runLineCommand(int grid, LineCommand command);

    QPushButton* BtnPrior;
    QPushButton* BtnNext;
    QPushButton* BtnAdd;
    QPushButton* BtnEdit;
    QPushButton* BtnDelete;
    QPushButton* BtnCancel;
    QPushButton* BtnSave;
    QPushButton* BtnPrint;
    QPushButton* BtnCheck;
    QPushButton* BtnSavePrint = nullptr;  // single new documents only
    QPushButton* BtnExit;
    QWidget* PanelHeader;
    QLineEdit* EdtInOutNo;
    QDateTimeEdit* DtpInOutDate;
    QLabel* LblInOutDate;  // "单据日期"; a member may name the date its own way
    DataGrid* DBGrid1;
    QMenu* PopupLines;
    QAction* ActAddLine;
    QAction* ActEditLine;
    QAction* ActDeleteLine;
    QAction* ActClearLines;
    QAction* ActImportLines;
    QAction* ActExportLines;
    QAction* ActChooseColumns;
    QAction* ActResetColumns;
    QAction* ActLocate;
    QLabel* LblCount;
    QLabel* LblAmount;
    QLabel* LblMoney;
    QLabel* LblInMoney;
    // The sums of the columns beyond the family's ("LblSum" + field).
    QList<QLabel*> LblSums;
    QLabel* LblMaker;
    QLabel* LblState;
    // The pages under the header with the lines first (config().linesPage);
    // null without.
    QTabWidget* Pages = nullptr;

public slots:
    void BtnPriorClick();
    void BtnNextClick();
    void BtnAddClick();
    void BtnEditClick();
    void BtnCancelClick();
    void BtnSaveClick();
    void BtnSavePrintClick();
    void BtnPrintClick();
    void BtnCheckClick();
    void BtnDeleteClick();
    void AddLineClick();
    void EditLineClick();
    void DeleteLineClick();
    void ClearLinesClick();
    void ImportLinesClick();
    void ExportLinesClick();

protected:
    // The header shown from a stored row or emptied for a new document
    // (null): the bound controls, the maker and the state; members with more
    // to show add it after calling this.
    virtual void showHeader(const QSqlRecord* row);
    // The controls the edit layout enables: the bound controls and their
    // pickers unless a member says otherwise.
    virtual QList<QWidget*> headerEditors() const;
    // The document's store (the "StoreID" binding; 0: none chosen).
    virtual int storeId() const;
    // The steps.  key is the shown document's (0 for a new one).  The print
    // steps get the output the base chose before them (ChoosePrintOutput).
    // Only the steps of config().steps are ever run.
    virtual StepOutcome saveDocument(int key) = 0;
    virtual StepOutcome printDocument(int key, const PrintOutput& output);
    virtual StepOutcome approveDocument(int key);
    virtual StepOutcome removeDocument(int key);
    // "保存打印" of a single new document: the save that also prints (after
    // its commit); by default a plain save.
    virtual StepOutcome saveAndPrintDocument(int key, const PrintOutput& output)
    {
        Q_UNUSED(output);
        return saveDocument(key);
    }
    // A new document's header after it was emptied (the job code).
    virtual void prepareNewDocument() {}
    // After the buttons and header editors follow the edit or browse state
    // (a member that edits some fields of a shown document enables them).
    virtual void layoutApplied() {}
    // Where the store is chosen ("请选择库房!" focuses it): the "StoreID"
    // binding.
    virtual QWidget* storeControl() const;
    // Whether the form shows one document instead of the list (a key set
    // before showing), and the statement that reads it.
    virtual bool loadsOneDocument() const { return m_documentKey > 0; }
    virtual SqlCondition oneDocumentStatement() const;
    // The pop-up's line commands of a grid: the stores a line needs
    // ("请选择库房!"), the store its line dialog looks at, then the line
    // dialog for a new line (null) or the current one.
    virtual bool checkLineStores(int grid);
    // The check of the two-store forms (transfer, assembly): the out store
    // (`storeId`), then `inStore`, each with its message and the focus.
    bool checkOutAndInStores(ScopedComboBox* inStore);
    virtual int lineStoreId(int grid) const { Q_UNUSED(grid); return storeId(); }
    virtual void editLine(int grid, int goodsCode, const DocumentLine* line);

    // Header controls as every member makes them: a combo (typed persons
    // are checked on leaving), its "..." picker button, the two in a row,
    // and an edit with what a double click in it does while it is enabled.
    ScopedComboBox* headerCombo(const char* name, bool person = false);
    QPushButton* headerPicker(const char* name);
    static QHBoxLayout* withPicker(QWidget* combo, QPushButton* picker);
    QLineEdit* headerEdit(const char* name, std::function<void(QLineEdit*)> onDoubleClick = {});

    // The header's bindings, declared once by the member (in the order the
    // required ones are checked).  A text binding limits its box to the
    // field's column of `DocumentEntryConfig::headerTable`.
    void bindHeader(const HeaderBinding& binding);
    const QList<HeaderBinding>& headerBindings() const { return m_bindings; }
    // The bound fields' values: ids (0: none), codes and texts as typed.
    QVariantMap headerValues() const;
    // The control bound to a field; null when none is.
    QWidget* boundControl(const QString& field) const;
    // Gives the focus to the control of a field; false when none is bound.
    bool focusField(const QString& field);
    // The chosen department for the person pickers; -1 when none is chosen.
    int chosenDepartment() const;
    // A person's name for the status bar (empty when unknown).
    QString personName(const QString& code) const;
    // The maker's name of a stored row: read with the list, else looked up.
    QString makerName(const QSqlRecord& row) const;
    // Selects an id or a code in a combo (one it lacks makes it read its
    // list again); nothing selected shows no text.
    static void selectId(ScopedComboBox* combo, int id);
    static void selectCode(ScopedComboBox* combo, const QString& code);
    // Shows a stored document's id or code: one the list no longer offers
    // gets an item of its own (named as its row is), read back as stored.
    static void showStoredId(ScopedComboBox* combo, int id);
    static void showStoredCode(ScopedComboBox* combo, const QString& code);

    // A header combo a save needs an entry of and the list its entries come
    // from; an editable form names every such list that offers no entry
    // when it first shows (the dialogs' rule, widgets/RequiredLists.h).
    void requireList(const QComboBox* box, const RequiredList& list);

    // A header combo the lines depend on (their prices follow it): while the
    // first grid holds lines, another choice is refused with `refusal`
    // ("系统提示") and the one held comes back.  The choice held is the shown
    // document's (none for a new one) and follows every change made while
    // there are no lines.
    void lockWhileLines(ScopedComboBox* combo, const QString& refusal);

    // Reads the list (or the document of the key set) again and shows the
    // row of moveToKey, else the first, else none.
    void readList(int moveToKey = 0) { openList(moveToKey); }
    // Why the last reading of the list failed (told already); nothing after
    // one that read, empty or not.
    const std::optional<QSqlError>& listFailure() const { return m_listFailure; }
    // Puts a member's control into the toolbar before `before` (null: before
    // "退出").
    void addToolbarWidget(QWidget* widget, QWidget* before = nullptr);
    // A member's page after the lines' and the pages added before (with
    // config().linesPage only); its index in `Pages`.
    int addPage(const QString& title, QWidget* content);
    // Shows or hides a page's tab; a hidden current page gives way to the lines.
    void setPageShown(int page, bool shown);
    // A page became the current one (the operator chose it, or the form did);
    // the lines' page is 0.  A member reads a page when first shown here.
    virtual void pageShown(int page) { Q_UNUSED(page); }
    // Shows `other` where the line grids are (a read-only view of the lines
    // of a document that is no longer edited); null: the line grids again.
    void showInPlaceOfLines(QWidget* other);
    // Whether the shown document may be changed ("修改"); a member's
    // approved document is only shown.
    virtual bool editable() const { return true; }
    // The steps a stored row's state still allows (DocumentStep bits;
    // StepSave is "修改"): the browse layout enables only those, and "修改"
    // opens no edit of another.  The member's service refuses the others
    // whatever the form offers; by default every step.
    virtual int stepsOpen(const QSqlRecord& row) const
    {
        Q_UNUSED(row);
        return AllDocumentSteps;
    }
    // The document to show after a successful approval (0: the list's first
    // row); by default the approved one while the list still holds it, else
    // the row that took its place.
    virtual int shownAfterApproval(int key) { return key; }
    // Where the exports of the lines and a member's pages go.
    const ExportPathProvider& exportPathProvider() const { return m_exportPath; }
    // "修改商品" with no line to change adds one (see the config).
    void setEditWithoutLineAdds(bool on) { m_config.editWithoutLineAdds = on; }

    // The header grid the member fills with its labelled controls.
    QGridLayout* headerLayout() const { return m_headerLayout; }
    // Adds a label and its control (a widget or a layout) at a place of the
    // header grid; span in columns of controls.
    // The label made for it is returned.
    QLabel* addHeaderField(int row, int column, const QString& label, QWidget* control, int span = 1);
    QLabel* addHeaderField(int row, int column, const QString& label, QLayout* control, int span = 1);
    // The status bar's maker and state.
    void showMakerAndState(const QString& makerName, const QString& stateText);
    // The lines of a stored document (one-row kinds); members with more
    // lines replace it.
    virtual void loadLines(int key);
    // The stored lines of one row (:key), in their order.
    QList<DocumentLine> storedLines(int key) const;
    // Before a document's lines are taken into the one being edited: when
    // lines are there already, asks whether to clear them (Yes clears, No
    // keeps them and the taken lines follow).
    void askToClearLines();
    // Lines with their quantities negated (a return's, taken from the
    // document it returns).
    static QList<DocumentLine> negatedLines(QList<DocumentLine> lines);
    // One row of a statement with its values; an empty record when none or
    // when the read failed (logged).
    QSqlRecord readRecord(const SqlCondition& statement) const;
    // The status bar's figures after every change of the lines: the count
    // and the sums of the columns (Amount into LblAmount, Moneys into
    // LblMoney, InMoneys into LblInMoney, others into LblSums); members with
    // other totals replace it.
    virtual void showTotals();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool saveUnsavedChanges() override;

private:
    // placeIfLeft < 0: a document moveToKey the list does not hold is read
    // by its key and shown after the list (a save's); else the row at that
    // place is shown (a document a step took out of the list).
    void openList(int moveToKey, int placeIfLeft = -1);
    // The steps the shown document's state allows (a new one: every step).
    int shownStepsOpen() const;
    void moveTo(int row);
    void setEditLayout(bool edit);
    void showServerDate();
    void applyLayout();
    void showLines(int grid);
    void logNumber(const QString& prefix, const QString& number);
    bool showRefusal(const StepOutcome& outcome);
    void readAgainWhenChanged(const StepOutcome& outcome, int key);
    int lineOfGridRow(int grid) const;
    bool checkStore();
    void addLineGrid(const LineGridSpec& spec);
    void clearLines();
    bool saveWith(const std::function<StepOutcome(int key)>& step, bool closing = false);
    bool offers(DocumentStep step) const { return (m_config.steps & step) != 0; }
    bool requiredHeaderGiven();
    void lockedComboChanged(int lock);
    void holdLockedChoices();
    void watchHeaderEdits();
    void markChanged();

    struct LineGrid
    {
        LineGridSpec spec;
        DocumentLines* lines;
        DataGrid* grid;
        QMenu* popup;
    };
    DocumentEntryConfig m_config;
    QList<LineColumn> m_columns;  // the config's or the family's
    QList<QPair<LineColumn, QLabel*>> m_sums;
    std::vector<LineGrid> m_grids;
    DocumentLines* m_lines = nullptr;
    QWidget* m_linesArea = nullptr;      // the line grids (with their frames)
    QWidget* m_inPlaceOfLines = nullptr; // shown instead of them
    QGridLayout* m_headerLayout;
    QHBoxLayout* m_toolbar;
    DocumentListRows m_rows;
    std::optional<QSqlError> m_listFailure;
    int m_row = -1;          // the shown row of the list; -1: a new document or none
    bool m_newDocument = false;
    bool m_editing = false;
    bool m_started = false;
    bool m_dateShown = false;  // the date edit holds a document's or the server's date
    int m_documentKey = 0;
    int m_editMode = -1;
    QString m_jobCode;
    int m_yewuFlag = 0;
    int m_jobLookup = 0;
    QList<HeaderBinding> m_bindings;
    QList<RequiredBox> m_requiredBoxes;
    RequiredListGuard m_required;
    QHash<QObject*, std::function<void(QLineEdit*)>> m_doubleClicks;
    bool m_changed = false;  // header or lines edited since the document was shown
    // A save found the shown document changed elsewhere: 取消 reads it again.
    bool m_changedElsewhere = false;
    struct ComboLock
    {
        ScopedComboBox* combo;
        QString refusal;
        int held = 0;
    };
    QList<ComboLock> m_locks;
    bool m_showingDocument = false;  // the header is being filled, not edited
    LineEditor m_lineEditor;
    std::function<void(DocumentLines&)> m_lineImporter;
    ExportPathProvider m_exportPath;
};
