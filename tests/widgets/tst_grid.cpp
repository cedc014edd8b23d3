/*
 * Checks the list grid and what stands around it: stored column layouts, title sorting, quick
 * locate, the column chooser, export, cell editing, the form skin and the filter panel. Small
 * grids are built in memory by the helpers at the top, while tests on numeric, date and large
 * columns run queries on the session's database. The layout file is shared and is removed before
 * each test; the grid writes it when first shown and when its form closes, so a test shows or
 * closes a form before reading it. The skin tests share SysParams[6], the switch between flat and
 * framed, and set it themselves where they depend on it. Exports are judged by reading the
 * workbook back and by listing the folder, hidden files included.
 */
#include "core/DecimalText.h"
#include "platform/decimal/ExactDecimal.h"
#include "platform/inifile/IniFile.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/spreadsheet/XlsxReader.h"
#include "tests/support/ExportWatch.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/EditableGrid.h"
#include "widgets/ExportProgress.h"
#include "widgets/NullableDateEdit.h"
#include "widgets/FormSkin.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ModuleForm.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/QueryListForm.h"
#include "widgets/ScopedCombo.h"
#include "widgets/UntCheckCol.h"
#include "widgets/UntDingwei.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {
// The section that holds each column's place, visibility and width; the same name with "_sx" holds
// the fields and titles in their order.
const QString Key = QStringLiteral("DBGrid1_Test");

// A list form as later forms build it: a grid with designed columns, a
// layout key and the tool bar.
struct ListForm
{
    // Declared first because the two members below take it as their parent. The form owns them, so
    // the plain pointers end with it.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    DataGrid* grid = new DataGrid(form.get());
    ListToolbar* toolbar = new ListToolbar(grid, form.get());

    explicit ListForm(const QString& key = Key)
    {
        auto* layout = new QVBoxLayout(form.get());
        layout->addWidget(toolbar);
        layout->addWidget(grid);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        // The stored layout is looked up by this key when the form is shown, so it is set while
        // the form is still hidden.
        grid->setLayoutKey(key);
        grid->setExportTitle(QStringLiteral("测试列表"));
        grid->setColumns({{QStringLiteral("Code"), QStringLiteral("编号"), 80, true},
                          {QStringLiteral("Name"), QStringLiteral("名称"), 64, true},
                          {QStringLiteral("Price"), QStringLiteral("单价"), 100, true}});
        // Neither codes nor prices are in order, and "A120" and "120" share digits, so sorting and
        // partial or exact search each give a result of their own.
        std::vector<GridModel::Row> rows{{QStringLiteral("B1"), QStringLiteral("乙"), 5.0},
                                         {QStringLiteral("A120"), QStringLiteral("甲"), 12.5},
                                         {QStringLiteral("120"), QStringLiteral("丙"), 7.25}};
        grid->gridModel()->setRows({{QStringLiteral("Code"), QMetaType::QString, {}},
                                    {QStringLiteral("Name"), QMetaType::QString, {}},
                                    {QStringLiteral("Price"), QMetaType::Double, {}}},
                                   std::move(rows));
        form->resize(600, 400);
    }
    void show() { form->show(); }
    void close() { form->close(); }
    // Lists the fields as the grid holds them now: after reopening, in the stored order and not in
    // the designed one.
    QStringList fields() const
    {
        QStringList out;
        for (const GridColumn& c : grid->columns())
            out << c.field;
        return out;
    }
    QList<int> widths() const
    {
        QList<int> out;
        for (const GridColumn& c : grid->columns())
            out << c.width;
        return out;
    }
    QList<bool> shown() const
    {
        QList<bool> out;
        for (const GridColumn& c : grid->columns())
            out << c.visible;
        return out;
    }
};

// The sheet holds `rows` rows while it lives.
struct SheetRowLimit
{
    // The limit is set through a static function and so holds for every writer. The destructor
    // passes 0 also when a failed check returns early, so no later test runs with the small sheet.
    explicit SheetRowLimit(int rows) { SpreadsheetWriter::setRowLimitForTests(rows); }
    ~SheetRowLimit() { SpreadsheetWriter::setRowLimitForTests(0); }
};

// A grid of one text column "编号" holding the codes, exported under the title.
void showCodes(DataGrid& grid, const QString& title, const QStringList& codes)
{
    // Replaces title, columns and rows. It also serves to change a grid while its export is still
    // running.
    grid.setExportTitle(title);
    grid.setColumns({{QStringLiteral("Code"), QStringLiteral("编号"), 80, true}});
    std::vector<GridModel::Row> rows;
    for (const QString& code : codes)
        rows.push_back({code});
    grid.gridModel()->setRows({{QStringLiteral("Code"), QMetaType::QString, {}}}, std::move(rows));
}

// A grid of `records` rows: 编号 CK<n>, 名称 "铜像 <n> 号", 金额 n × 1.25.
void showGenerated(DataGrid& grid, int records)
{
    grid.setExportTitle(QStringLiteral("其他出库单列表"));
    grid.setColumns({{"InOutNo", "单号", 90, true}, {"GoodsName", "商品名称", 120, true}, {"Moneys", "金额", 80, true}});
    std::vector<GridModel::Row> rows;
    rows.reserve(size_t(records));
    // Multiples of 1.25 are exact in a double, so the text read back can be compared digit for
    // digit.
    for (int i = 0; i < records; ++i)
        rows.push_back({QStringLiteral("CK%1").arg(i), QStringLiteral("铜像 %1 号").arg(i), i * 1.25});
    grid.gridModel()->setRows({{"InOutNo", QMetaType::QString, {}}, {"GoodsName", QMetaType::QString, {}},
                               {"Moneys", QMetaType::Double, {}}},
                              std::move(rows));
}

// Every row of showGenerated's export is in the file, in its order.
bool readsBackGenerated(const QString& path, int records)
{
    XlsxReader reader;
    if (!reader.open(path) || !reader.readSheet(0))
        return false;
    const QVector<QStringList> rows = reader.rows();
    // The title and the header come before the records, so record i is found at index i + 2.
    if (rows.size() != records + 2)
        return false;
    for (int i = 0; i < records; ++i)
        if (rows[i + 2] != QStringList{QStringLiteral("CK%1").arg(i), QStringLiteral("铜像 %1 号").arg(i),
                                                QString::number(i * 1.25, 'g', 15)})
            return false;
    return true;
}

// An export's pace whose packing waits until the test lets it go (the
// window's events must run meanwhile for that): a minute at most, then it
// fails.
class HeldPacking : public ExportProgress
{
public:
    // The null argument leaves the progress without a parent window. The semaphore is the test's
    // own and must outlive this object.
    HeldPacking(int records, QSemaphore& mayGo) : ExportProgress(records, nullptr), m_mayGo(mayGo) {}
    bool finish(const std::function<bool()>& finishing) override
    {
        // Wraps the real packing in a wait of up to 60000 ms. If no permit comes, tryAcquire
        // returns false, the packing is never run and the save counts as not done. The lambda
        // holds finishing by reference, so it must be through before the base's finish returns.
        return ExportProgress::finish([&] { return m_mayGo.tryAcquire(1, 60000) && finishing(); });
    }

private:
    QSemaphore& m_mayGo;
};

// A file that cannot be opened reads as empty, which differs from the non-empty bytes of
// writeEarlierFile.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An earlier export under the name; its bytes.
QByteArray writeEarlierFile(const QString& path)
{
    // Plain text and no workbook, so any write by an export would change the bytes. They are
    // returned for a later comparison with contentsOf.
    const QByteArray bytes("an earlier export");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return bytes;
}

// Returns the raw entry at a position counted from 1, read fresh from disk. A missing file,
// section or entry gives an empty string.
QString stored(const QString& section, int position)
{
    IniFile ini(GridLayoutFile());
    ini.load();
    return ini.readString(section, QStringLiteral("FieldName%1").arg(position));
}

// An editable grid over one row in memory: a money column, a height (blank
// is none, at most an int of ten-thousandths), a whole number and a remark
// of five characters.
struct EditGrid
{
    EditableDataGrid grid;
    // Taken from the grid, so it must stay declared after it.
    EditableGridModel* model = grid.editableModel();

    EditGrid()
    {
        grid.setColumns({{QStringLiteral("Id"), QStringLiteral("编号"), 40},
                         {QStringLiteral("Money"), QStringLiteral("期初金额"), 90},
                         {QStringLiteral("Height"), QStringLiteral("报表高度"), 90},
                         {QStringLiteral("Whole"), QStringLiteral("配置值"), 60},
                         {QStringLiteral("Note"), QStringLiteral("说明"), 90}});
        // The height is a null variant that still has the type double: a blank cell in a number
        // column.
        std::vector<GridModel::Row> rows{{1, 12.5, QVariant(QMetaType::fromType<double>()), 7, QStringLiteral("x")}};
        grid.gridModel()->setRows({{QStringLiteral("Id"), QMetaType::Int},
                                   {QStringLiteral("Money"), QMetaType::Double},
                                   {QStringLiteral("Height"), QMetaType::Double},
                                   {QStringLiteral("Whole"), QMetaType::Int},
                                   {QStringLiteral("Note"), QMetaType::QString}},
                                  std::move(rows));
        // Each change is reported with the row's key values; for this row the key is the single Id
        // 1.
        model->setKeyFields({QStringLiteral("Id")});
        model->setEditableField(QStringLiteral("Money"), CellRule::money());
        // Bounds are given in ten-thousandths: 2147483647 units are 214748.3647, and the lower
        // bound is zero. A blank is stored as null and not as 0.
        model->setEditableField(QStringLiteral("Height"),
                                CellRule::number(4, Decimal4{}, Decimal4::fromUnits(2147483647), CellRule::Blank::Null));
        model->setEditableField(QStringLiteral("Whole"), CellRule::integer());
        model->setEditableField(QStringLiteral("Note"), CellRule::text(5));
        grid.resize(500, 200);
        grid.show();
    }
    // Finds the column by field name in the only row. An unknown field gives an invalid index.
    QModelIndex cell(const QString& field) const
    {
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldNameOfColumn(c) == field)
                return model->index(0, c);
        return {};
    }
    // Opens the cell's editor; null when it is no line edit.
    QLineEdit* open(const QString& field)
    {
        // The cell is made current before its editor is opened. The cast gives null for another
        // kind of editor, such as the date picker.
        grid.setCurrentIndex(cell(field));
        grid.edit(cell(field));
        return qobject_cast<QLineEdit*>(grid.indexWidget(cell(field)));
    }
};

// A member of the query family over stored figures, the status line their
// sum: what the stock queries do with their money columns.
class FigureList : public TFrmQueryList
{
public:
    explicit FigureList(QStringList figures) : TFrmQueryList(config()), m_figures(std::move(figures)) {}

    // All figures travel as one bound text such as "{8980.0700,0.0050}", which the server turns
    // into an array. The ordinality column keeps them in the order given, since unnest alone
    // promises none.
    SqlCondition statement() const override
    {
        return {QStringLiteral("select f::numeric(18,4) as Moneys from unnest(cast(? as text[])) "
                               "with ordinality as t(f, n) order by n"),
                {QLatin1Char('{') + m_figures.join(QLatin1Char(',')) + QLatin1Char('}')}};
    }

protected:
    // Sums the stored values of the field and formats the result once, so rounding comes after
    // adding.
    QString sumsText() const override { return money(fieldSum(QStringLiteral("Moneys"))); }

private:
    // Static because it is called to build the argument of the base class, before this object
    // exists.
    static QueryListConfig config()
    {
        QueryListConfig c;
        c.objectName = QStringLiteral("FrmFigures");
        c.caption = QStringLiteral("金额");
        c.columns = {{QStringLiteral("Moneys"), QStringLiteral("金额"), 80}};
        c.decimals = 2;
        return c;
    }

    QStringList m_figures;
};

// Replaces the whole layout file. It has to run before the form is shown, since that is when the
// grid reads its layout.
void writeLayoutFile(const QString& text)
{
    QFile file(GridLayoutFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}
} // namespace

class GridTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY(session->database().isValid());
        // Set once for all tests, ahead of those that press the export button.
        session->dm().RightExport = true;
    }
    // Runs before every test function and before every data row, so each starts without a stored
    // layout.
    void init() { QFile::remove(GridLayoutFile()); }

    // A list read again with the fields it had leaves its header alone (the
    // views re-measured every title on each "查询"); other fields, or the
    // same in another order, are told and shown in their columns.
    void readingAgainTellsTheHeaderOnlyOfOtherFields()
    {
        GridModel model;
        model.setColumns({QStringLiteral("Code"), QStringLiteral("Name")}, {QStringLiteral("编号"), QStringLiteral("名称")});
        const QList<GridField> fields{{QStringLiteral("Code")}, {QStringLiteral("Name")}};
        model.setRows(fields, {{QStringLiteral("A1"), QStringLiteral("甲")}});
        // The spy is attached after the first reading, so that reading's own header signal is not
        // counted.
        QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
        model.setRows(fields, {{QStringLiteral("A2"), QStringLiteral("乙")}});
        // An empty result with the same fields counts as unchanged too.
        model.setRows(fields, {});
        QCOMPARE(header.count(), 0);
        model.setRows({{QStringLiteral("Name")}, {QStringLiteral("Code")}}, {{QStringLiteral("丙"), QStringLiteral("A3")}});
        QCOMPARE(header.count(), 1);
        // The fields now arrive as Name, Code, but column 0 still shows Code: cells are found by
        // field name and not by the position in the row.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("A3"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("丙"));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
    }

    void firstShowWritesBothSections()
    {
        ListForm f;
        f.show();
        // An entry reads place, shown (1 or 0) and width, each followed by a comma.
        QCOMPARE(stored(Key, 1), QStringLiteral("1,1,80,"));
        QCOMPARE(stored(Key, 2), QStringLiteral("2,1,65,"));    // designed 64 shows 65
        QCOMPARE(stored(Key, 3), QStringLiteral("3,1,100,"));
        QCOMPARE(stored(Key + "_sx", 1), QStringLiteral("Code,编号,"));
        QCOMPARE(stored(Key + "_sx", 3), QStringLiteral("Price,单价,"));
        // The width on screen matches the stored one: 65 and not the designed 64.
        QCOMPARE(f.grid->horizontalHeader()->sectionSize(1), 65);
    }

    void widthAndOrderSurviveReopening()
    {
        {
            ListForm f;
            f.show();
            QHeaderView* header = f.grid->horizontalHeader();
            // Sizes and order are changed through the header, as a user's dragging would do it.
            // Nothing is stored until the form closes.
            header->resizeSection(0, 120);
            header->resizeSection(2, 64);     // set by the user: stored as 63
            header->moveSection(1, 0);        // 名称 first
            f.close();
        }
        // Places are numbered anew in the order on screen: 名称 is now 1, 编号 with its new width of
        // 120 is 2, and 单价 is 3.
        QCOMPARE(stored(Key, 1), QStringLiteral("1,1,65,"));
        QCOMPARE(stored(Key, 2), QStringLiteral("2,1,120,"));
        QCOMPARE(stored(Key, 3), QStringLiteral("3,1,63,"));
        QCOMPARE(stored(Key + "_sx", 1), QStringLiteral("Name,名称,"));

        ListForm again;
        again.show();
        QCOMPARE(again.fields(), (QStringList{"Name", "Code", "Price"}));
        QCOMPARE(again.widths(), (QList<int>{65, 120, 63}));
        QCOMPARE(again.grid->gridModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));
        // The moved column takes its data along: row 1 of the new first column shows the name
        // belonging to A120.
        QCOMPARE(again.grid->gridModel()->data(again.grid->gridModel()->index(1, 0)).toString(),
                 QStringLiteral("甲"));
    }

    void hiddenColumnStaysHiddenUntilReset()
    {
        MessageRecorder messages;
        {
            ListForm f;
            f.show();
            TCheckCol chooser(f.grid, Key);
            chooser.show();
            QCOMPARE(chooser.CheckListBox1->count(), 3);
            // Item 2 is 单价; the chooser lists the columns in grid order.
            chooser.CheckListBox1->item(2)->setCheckState(Qt::Unchecked);
            QVERIFY(FormDriver::click(&chooser, "BtnSave"));
            QCOMPARE(f.shown(), (QList<bool>{true, true, false}));
            SaveGridLayout(f.grid->columns(), Key);
            WriteGridColumns(f.grid->columns(), Key + "_sx");
            f.close();
        }
        // A hidden column keeps its width of 100, so it can come back at the size it had.
        QCOMPARE(stored(Key, 3), QStringLiteral("3,0,100,"));
        {
            ListForm f;
            f.show();
            QCOMPARE(f.shown(), (QList<bool>{true, true, false}));

            // The first question is answered with no: only the question is recorded and the stored
            // layout stays.
            messages.answerNext(IDNO);
            f.toolbar->NResetColumnsClick();
            QCOMPARE(messages.texts(), QStringList{"是否恢复默认显示列？"});
            QCOMPARE(messages.last().buttons, MsgButtons::YesNo);
            QVERIFY(!stored(Key, 3).isEmpty());

            messages.clear();
            // Without a prepared answer the question counts as confirmed, so the sections are
            // removed and the second message follows.
            f.toolbar->NResetColumnsClick();
            QCOMPARE(messages.texts(), (QStringList{"是否恢复默认显示列？", "恢复成功，请重新打开界面后查看！"}));
            QCOMPARE(messages.last().title, QStringLiteral("提示"));
            QCOMPARE(f.shown(), (QList<bool>{true, true, false}));   // the open grid is unchanged
            // A change after the reset must not be saved when the form closes. Otherwise the old
            // grid would write back the very sections that were just removed.
            f.grid->horizontalHeader()->resizeSection(0, 200);
            f.close();
        }
        QVERIFY(stored(Key, 1).isEmpty());
        QVERIFY(stored(Key + "_sx", 1).isEmpty());
        ListForm f;
        f.show();
        // With nothing stored the design applies again, the hidden column included.
        QCOMPARE(f.shown(), (QList<bool>{true, true, true}));
        QCOMPARE(f.widths(), (QList<int>{80, 65, 100}));
    }

    void grownGridGetsNewEntries()
    {
        // The file knows only two columns while the grid has three. The stored entries are kept
        // and the third is added with its designed width.
        writeLayoutFile("[DBGrid1_Test]\nFieldName1=1,1,90,\nFieldName2=2,0,70,\n");
        ListForm f;
        f.show();
        QCOMPARE(stored(Key, 1), QStringLiteral("1,1,90,"));
        QCOMPARE(stored(Key, 2), QStringLiteral("2,0,70,"));
        QCOMPARE(stored(Key, 3), QStringLiteral("3,1,100,"));
        QCOMPARE(f.shown(), (QList<bool>{true, false, true}));
        QCOMPARE(f.widths(), (QList<int>{90, 70, 100}));
    }

    void handEditedFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<bool>>("shown");
        const QStringList designed{"Code", "Name", "Price"};
        // Blanks around names and values are dropped and section names match in any case: the
        // width of 90 is taken.
        QTest::newRow("blanks")
            << "[ dbgrid1_test ]\n  fieldname1 =  1 , 1 , 90 ,  \n\n[DBGrid1_Test_sx]\nFieldName1 = Code , 编号 , \n"
            << designed << QList<int>{90, 65, 100} << QList<bool>{true, true, true};
        // An entry for place 9 has no column here, and a section of another name is not looked at.
        QTest::newRow("unknown keys")
            << "[DBGrid1_Test]\nColor=red\nFieldName9=9,0,5,\n[Other]\nFieldName1=1,0,1,\n"
            << designed << QList<int>{80, 65, 100} << QList<bool>{true, true, true};
        // Only fields and titles move. Widths belong to the place and not to the field, so Price
        // in first place gets 80. Place 2 has no entry and keeps Name.
        QTest::newRow("only the _sx section")
            << "[DBGrid1_Test_sx]\nFieldName1=Price,单价,\nFieldName3=Code,编号,\n"
            << QStringList{"Price", "Name", "Code"} << QList<int>{80, 65, 100} << QList<bool>{true, true, true};
        QTest::newRow("unknown field keeps the design")
            << "[DBGrid1_Test_sx]\nFieldName1=Nope,不存在,\nFieldName2=,,\n"
            << designed << QList<int>{80, 65, 100} << QList<bool>{true, true, true};
        // Parts that are no numbers fall back to the design. The "garbage" entry has no second
        // part equal to 1, so its column comes out hidden, with the width still 65.
        QTest::newRow("not numbers")
            << "[DBGrid1_Test]\nFieldName1=x,1,wide,\nFieldName2=garbage\n"
            << designed << QList<int>{80, 65, 100} << QList<bool>{true, false, true};
    }
    void handEditedFile()
    {
        QFETCH(QString, text);
        writeLayoutFile(text);
        ListForm f;
        f.show();
        QTEST(f.fields(), "fields");
        QTEST(f.widths(), "widths");
        QTEST(f.shown(), "shown");
        // However the file looks, the records themselves are untouched.
        QCOMPARE(f.grid->recordCount(), 3);
    }

    void titleClickSortsInMemory()
    {
        ListForm f;
        f.show();
        f.grid->setCurrentRow(1);                       // on "A120"
        // Prices going up give B1 at 5, 120 at 7.25 and A120 at 12.5, so the current record moves
        // from row 1 to row 2.
        GridTitleSort(f.grid, 2);                        // 单价
        GridModel* m = f.grid->gridModel();
        QCOMPARE(m->sortText(), QStringLiteral("Price ASC"));
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("B1"));
        QCOMPARE(f.grid->currentIndex().row(), 2);       // the current record moved with its row
        GridTitleSort(f.grid, 0);                        // another column toggles too
        // The direction belongs to the grid and not to the column: after Price ASC the next click
        // sorts down even though it is on another title.
        QCOMPARE(m->sortText(), QStringLiteral("Code DESC"));
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("B1"));
        QCOMPARE(m->data(m->index(2, 0)).toString(), QStringLiteral("120"));
        GridTitleSort(f.grid, 0);
        QCOMPARE(m->sortText(), QStringLiteral("Code ASC"));
        QVERIFY(f.grid->horizontalHeader()->isSortIndicatorShown());

        // rows read anew come in read order: no title still shows the sort
        m->setRows(m->fields(), {{QStringLiteral("C3"), QStringLiteral("丁"), 1.0},
                                 {QStringLiteral("A1"), QStringLiteral("戊"), 2.0}});
        // The sort is dropped with the old rows: C3 stays ahead of A1, and the arrow in the header
        // goes as well.
        QVERIFY(m->sortText().isEmpty());
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("C3"));
        QVERIFY(!f.grid->horizontalHeader()->isSortIndicatorShown());
    }

    void quickLocateMessages()
    {
        MessageRecorder messages;
        ListForm f;
        f.show();
        // Position -1 means that no column is preselected, so the search has nothing to look in.
        // The dialog says so and stays open.
        TFrmDingwei none(f.grid, -1);
        none.show();
        QVERIFY(FormDriver::click(&none, "BtnQuery"));
        QCOMPARE(messages.last().text, QStringLiteral("请选择快速定位查询的列！"));
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QVERIFY(none.isVisible());

        TFrmDingwei blank(f.grid, 0);
        blank.show();
        // A value made only of blanks counts as no value.
        FormDriver::setText(&blank, "EdtValue", "   ");
        QVERIFY(FormDriver::click(&blank, "BtnQuery"));
        QCOMPARE(messages.last().text, QStringLiteral("请输入要查询的条件！"));
        QVERIFY(blank.isVisible());
    }

    void quickLocateFinds_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<int>("row");
        // "12" occurs in "A120" and "120"; the search stops at the first, row 1.
        QTest::newRow("partial finds A120 first") << 0 << "12" << true << 1;
        // Blanks around the value are cut off and case does not matter.
        QTest::newRow("exact ignores case") << 0 << " a120 " << false << 1;
        // The same digits as above, but "A120" is not equal to "120", so row 2 is found.
        QTest::newRow("exact whole value") << 0 << "120" << false << 2;
        QTest::newRow("exact number") << 2 << "7.25" << false << 2;
        // Without a match the current row stays at 0. The dialog still closes as accepted and says
        // nothing.
        QTest::newRow("no match stays") << 1 << "丁" << true << 0;
    }
    void quickLocateFinds()
    {
        QFETCH(int, position);
        MessageRecorder messages;
        ListForm f;
        f.show();
        f.grid->setCurrentRow(0);
        TFrmDingwei dialog(f.grid, position);
        dialog.show();
        QFETCH(QString, value);
        QFETCH(bool, partial);
        FormDriver::setText(&dialog, "EdtValue", value);
        (partial ? dialog.RBPartial : dialog.RBExact)->setChecked(true);
        QVERIFY(FormDriver::click(&dialog, "BtnQuery"));
        QTEST(f.grid->currentIndex().row(), "row");
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void quickLocatePreselectsCurrentColumn()
    {
        ListForm f;
        f.show();
        // Hiding 编号 leaves two choices. Position 2 in the grid is then the second button and not
        // the third.
        f.grid->setColumnVisibleAt(0, false);
        f.grid->setCurrentIndex(f.grid->gridModel()->index(0, 2));
        TFrmDingwei dialog(f.grid, f.grid->currentPosition());
        const auto items = dialog.RadioGroup1->findChildren<QRadioButton*>();
        QCOMPARE(items.size(), 2);                       // shown columns only
        QVERIFY(items[1]->isChecked());
        QCOMPARE(items[1]->text(), QStringLiteral("单价"));
        // The kind of search follows the column: a number column starts with exact, a text column
        // with partial, and choosing another column switches it.
        QVERIFY(dialog.RBExact->isChecked());            // a number column
        items[0]->click();
        QVERIFY(dialog.RBPartial->isChecked());          // a text column
    }

    void quickLocateLayout_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("shift");
        QTest::newRow("9") << 9 << 1 << 0 << 0;
        QTest::newRow("60") << 60 << 6 << 0 << 0;
        // The three rows fit ten items to a column, rounded up: 60 items give 6 and 75 give 8. The
        // buttons move by half of the extra width, 148 / 2 = 74.
        QTest::newRow("75") << 75 << 8 << 148 << 74;
    }
    void quickLocateLayout()
    {
        QFETCH(int, items);
        const QuickLocateShape shape = QuickLocateLayout(items);
        QTEST(shape.columns, "columns");
        QTEST(shape.extraWidth, "extra");
        QTEST(shape.buttonShift, "shift");
    }

    void columnChooserClearAllHidesEverything()
    {
        MessageRecorder messages;
        ListForm f;
        f.show();
        TCheckCol chooser(f.grid, Key);
        chooser.show();
        // Clearing every box is accepted: the grid may end up without a shown column.
        QVERIFY(FormDriver::click(&chooser, "BtnClearAll"));
        QVERIFY(FormDriver::click(&chooser, "BtnSave"));
        QCOMPARE(f.shown(), (QList<bool>{false, false, false}));

        TCheckCol again(f.grid, Key);
        again.show();
        // A second chooser starts from the grid's present state, so the cleared boxes are still
        // clear.
        QCOMPARE(again.CheckListBox1->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(FormDriver::click(&again, "BtnSelectAll"));
        QVERIFY(FormDriver::click(&again, "BtnClose"));
        QCOMPARE(f.shown(), (QList<bool>{false, false, false}));    // closing changes nothing
        // The default button asks the same question as the tool bar's reset.
        QVERIFY(FormDriver::click(&again, "BtnDefault"));
        QCOMPARE(messages.texts().value(0), QStringLiteral("是否恢复默认显示列？"));
    }

    void exportReadsBack()
    {
        QTemporaryDir dir;
        DataGrid grid;
        grid.setExportTitle(QStringLiteral("其他出库单列表"));
        grid.setColumns({{"InOutNo", "单号", 90, true}, {"GoodsName", "商品名称", 120, true},
                         {"Hidden", "隐藏", 50, false}, {"Moneys", "金额", 80, true}});
        std::vector<GridModel::Row> rows;
        // Codes are padded to eight digits, so the last one is CK00009999. The hidden column is
        // filled as well, to show that its text stays out of the file.
        for (int i = 0; i < 10000; ++i)
            rows.push_back({QStringLiteral("CK%1").arg(i, 8, 10, QLatin1Char('0')),
                            QStringLiteral("铜像 %1 号").arg(i), QStringLiteral("x"), i * 1.25});
        grid.gridModel()->setRows({{"InOutNo", QMetaType::QString, {}}, {"GoodsName", QMetaType::QString, {}},
                                   {"Hidden", QMetaType::QString, {}}, {"Moneys", QMetaType::Double, {}}},
                                  std::move(rows));
        const QString path = dir.filePath("export.xlsx");
        QVERIFY(ExportGrid(&grid, path));

        XlsxReader reader;
        QVERIFY2(reader.open(path), qPrintable(reader.error()));
        // The export title serves twice: as the sheet's name and as the text of its first row.
        QCOMPARE(reader.sheetNames(), QStringList{"其他出库单列表"});
        QVERIFY(reader.readSheet(0));
        // The title, the header and 10000 records.
        QCOMPARE(reader.rows().size(), 10002);
        QCOMPARE(reader.cell(0, 0), QStringLiteral("其他出库单列表"));
        QCOMPARE(reader.rows()[1], (QStringList{"单号", "商品名称", "金额"}));
        QCOMPARE(reader.rows()[2], (QStringList{"CK00000000", "铜像 0 号", "0"}));
        // 9999 times 1.25 is 12498.75, written as a number with no places added or lost.
        QCOMPARE(reader.rows()[10001], (QStringList{"CK00009999", "铜像 9999 号", "12498.75"}));
    }

    void toolbarExportUsesFormTitle()
    {
        QTemporaryDir dir;
        ListForm f;
        QStringList asked;
        // Stands in for the save dialog and records the title it is offered, so the test can count
        // how often a path was asked for.
        f.toolbar->setExportPathProvider([&](const QString& title) {
            asked << title;
            return dir.filePath("list.xlsx");
        });
        QVERIFY(FormDriver::click(f.form.get(), "BtnExport"));
        QCOMPARE(asked, QStringList{"测试列表"});
        XlsxReader reader;
        QVERIFY(reader.open(dir.filePath("list.xlsx")) && reader.readSheet(0));
        // Index 3 is the second record, after the title, the header and B1.
        QCOMPARE(reader.rows()[3], (QStringList{"A120", "甲", "12.5"}));

        QFile::remove(dir.filePath("list.xlsx"));
        // With no rows the button does nothing: the provider is not asked again, so its count
        // stays at 1.
        f.grid->gridModel()->clearRows();     // nothing to export: no question, no file
        QVERIFY(FormDriver::click(f.form.get(), "BtnExport"));
        QCOMPARE(asked.size(), 1);
        QVERIFY(!QFile::exists(dir.filePath("list.xlsx")));
    }

    void exportFailureIsReported()
    {
        MessageRecorder messages;
        ListForm f;
        // The folder does not exist, so the file cannot be written. The failure is told once and
        // returned as false.
        QVERIFY(!ExportGrid(f.grid, QStringLiteral("/nonexistent-folder/list.xlsx")));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("导出失败")));
    }

    // The rows an export writes (title, header, records) against a sheet of
    // five rows: a list that fits is written over the earlier file; one that
    // does not is refused with the words, the earlier file left as it was.
    void exportBeyondTheSheetIsRefused_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("refusal");
        const QString words = QStringLiteral("超过表格的最大行数 5，请缩小查询范围后再导出！");
        // With a limit of 5 the title and the header leave room for 3 records; without a title the
        // header leaves room for 4.
        QTest::newRow("title, header and 3 fill it") << QStringLiteral("测试列表") << 3 << QString();
        QTest::newRow("title, header and 4") << QStringLiteral("测试列表") << 4
                                             << QStringLiteral("共4条记录，") + words;
        QTest::newRow("no title: header and 4 fill it") << QString() << 4 << QString();
        QTest::newRow("no title: header and 5") << QString() << 5 << QStringLiteral("共5条记录，") + words;
    }
    void exportBeyondTheSheetIsRefused()
    {
        QFETCH(QString, title);
        QFETCH(int, records);
        QFETCH(QString, refusal);
        // Has to live through the whole export, since its destructor lifts the limit.
        const SheetRowLimit limit(5);
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString path = dir.filePath("list.xlsx");
        const QByteArray earlier = writeEarlierFile(path);
        DataGrid grid;
        QStringList codes;
        for (int i = 1; i <= records; ++i)
            codes << QStringLiteral("CK%1").arg(i);
        showCodes(grid, title, codes);

        const bool written = ExportGrid(&grid, path);
        // Hidden files are listed too, so a working file left beside the target would be seen,
        // after a success as well as after a refusal.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.xlsx"});
        if (!refusal.isEmpty()) {
            QVERIFY(!written);
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("导出失败：") + refusal});
            // A refused export must not have touched the file under that name, not even to empty
            // it.
            QCOMPARE(contentsOf(path), earlier);
            return;
        }
        QVERIFY(written);
        QVERIFY(messages.messages().isEmpty());
        XlsxReader reader;
        QVERIFY2(reader.open(path) && reader.readSheet(0), qPrintable(reader.error()));
        // The sheet is exactly full and its last row is the last record, so none was dropped to
        // make it fit.
        QCOMPARE(reader.rows().size(), 5);
        QCOMPARE(reader.rows().last(), QStringList{codes.last()});
    }

    // A cell the sheet cannot take fails the export after earlier rows were
    // written: what was under the name before (a file or nothing) stays so.
    void exportFailingWhileWritingLeavesNoFile_data()
    {
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("over an earlier file") << true;
        QTest::newRow("no file before") << false;
    }
    void exportFailingWhileWritingLeavesNoFile()
    {
        QFETCH(bool, earlierFile);
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString path = dir.filePath("list.xlsx");
        const QByteArray earlier = earlierFile ? writeEarlierFile(path) : QByteArray();
        DataGrid grid;
        // More characters than a cell holds (32767), in the last row.
        showCodes(grid, QStringLiteral("测试列表"), {QStringLiteral("CK1"), QString(40000, u'长')});

        QVERIFY(!ExportGrid(&grid, path));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("导出失败")));
        // Nothing but the earlier file may be left, not even a half-written working file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 earlierFile ? QStringList{"list.xlsx"} : QStringList{});
        if (earlierFile)
            QCOMPARE(contentsOf(path), earlier);
    }

    // An export of more than 5,000 rows shows how far it got, the value
    // moving at least every 1,000 rows with the window's events running
    // between (the watch's turns); a shorter one shows nothing.  The file
    // holds every row, and nothing is said at the end.
    void longExportShowsHowFarItGot_data()
    {
        QTest::addColumn<int>("records");
        // The boundary lies between these two: 5000 rows still count as short and 5001 as long.
        QTest::newRow("5,000 rows: no dialog") << 5000;
        QTest::newRow("5,001 rows") << 5001;
        QTest::newRow("200,000 rows") << 200000;
    }
    void longExportShowsHowFarItGot()
    {
        QFETCH(int, records);
        MessageRecorder messages;
        QTemporaryDir dir;
        DataGrid grid;
        showGenerated(grid, records);
        const QString path = dir.filePath("list.xlsx");
        // Set up before the export so that it sees the first turn. It records value and label each
        // time the window's events run.
        ExportWatch watch;
        QVERIFY(ExportGrid(&grid, path));

        QVERIFY(messages.messages().isEmpty());
        const QList<int> values = watch.values();
        // A short export shows no dialog, so the watch has nothing to record.
        if (records <= ExportProgress::LongFrom) {
            QVERIFY(values.isEmpty());
        } else {
            QVERIFY(!values.isEmpty());
            QVERIFY2(values.first() <= 1000, qPrintable(QString::number(values.first())));
            // The value may stand still but never goes back, and no step is larger than 1000.
            for (int i = 1; i < values.size(); ++i)
                QVERIFY2(values[i] >= values[i - 1] && values[i] - values[i - 1] <= 1000,
                         qPrintable(QStringLiteral("%1 then %2").arg(values[i - 1]).arg(values[i])));
            // The last value shown is the full count, so the display ends at the end.
            QCOMPARE(values.last(), records);
            QCOMPARE(watch.turns.first().label, QStringLiteral("正在导出：已写入0条，共%1条").arg(records));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.xlsx"});
        QVERIFY(readsBackGenerated(path, records));
    }

    // 取消 half-way through 200,000 rows stops the export without a word and
    // leaves under the name what was there (nothing, or the earlier file),
    // no part of the new one; a list read again meanwhile fails the export
    // with its words, the same way.
    void longExportStoppedLeavesNoFile_data()
    {
        QTest::addColumn<bool>("earlierFile");
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("取消, no file before") << false << false;
        QTest::newRow("取消 over an earlier file") << true << false;
        QTest::newRow("list read again") << false << true;
    }
    void longExportStoppedLeavesNoFile()
    {
        QFETCH(bool, earlierFile);
        QFETCH(bool, readAgain);
        const int records = 200000;
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString path = dir.filePath("list.xlsx");
        const QByteArray earlier = earlierFile ? writeEarlierFile(path) : QByteArray();
        DataGrid grid;
        showGenerated(grid, records);
        // Called on each turn with the value reached; returning true presses 取消. Below 100000 of
        // the 200000 rows it lets the export go on.
        ExportWatch watch([&](const ExportWatch::Turn& turn) {
            if (turn.value < records / 2)
                return false;
            if (!readAgain)
                return true;
            // The export is still running when the grid gets a single new row. It must notice this
            // and not go on with rows that are gone. False is returned, so the failure is the
            // export's own and not a cancel.
            showCodes(grid, QStringLiteral("其他出库单列表"), {QStringLiteral("CK1")});
            return false;
        });
        QVERIFY(!ExportGrid(&grid, path));

        // The export really ended early; otherwise the checks below would say nothing about
        // stopping.
        QVERIFY(watch.values().last() < records);
        // A cancel is the user's own wish and brings no message, while a changed list is an error
        // and does.
        QCOMPARE(messages.texts(), readAgain ? QStringList{QStringLiteral("导出失败：导出时列表已改变，请重新导出！")}
                                             : QStringList{});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 earlierFile ? QStringList{"list.xlsx"} : QStringList{});
        if (earlierFile)
            QCOMPARE(contentsOf(path), earlier);
    }

    // The workbook's packing (the long part of a large sheet) runs beside
    // the window: it is held here until the window's events have shown
    // "正在保存文件…", which they could not while it ran on the window's
    // thread.  取消 then saves nothing.
    void packingRunsBesideTheWindow_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("saved") << false;
        QTest::newRow("取消 while packing") << true;
    }
    void packingRunsBesideTheWindow()
    {
        QFETCH(bool, stop);
        QTemporaryDir dir;
        const QString path = dir.filePath("list.xlsx");
        // The smallest count that still gets a dialog, which the watch needs in order to see
        // anything.
        const int records = ExportProgress::LongFrom + 1;
        // Starts without a permit, so the packing waits until the watch below releases one.
        QSemaphore packingMayGo;
        HeldPacking pace(records, packingMayGo);
        // Turns during the writing carry another label and are passed over. At the saving label
        // the packing is let go and, in the second data row, 取消 is pressed as well.
        ExportWatch watch([&](const ExportWatch::Turn& turn) {
            if (turn.label != QStringLiteral("正在保存文件…"))
                return false;
            packingMayGo.release();
            return stop;
        });
        SpreadsheetWriter writer(path, QStringLiteral("列表"));
        // Drives the writer and the pace by hand, since ExportGrid offers no way to hand in a
        // pace. A false from written would mean that the export was stopped.
        for (int r = 0; r < records; ++r) {
            writer.writeText(r, 0, QStringLiteral("CK%1").arg(r));
            QVERIFY(pace.written(r + 1));
        }
        // Returns false when stopped, but the error text stays empty: a cancel is not a failure.
        QCOMPARE(writer.close(pace), !stop);
        QVERIFY(writer.error().isEmpty());
        // If the label was never shown, the packing ran out its minute; this check names the
        // cause.
        QVERIFY(std::any_of(watch.turns.cbegin(), watch.turns.cend(), [](const ExportWatch::Turn& turn) {
            return turn.label == QStringLiteral("正在保存文件…");
        }));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 stop ? QStringList{} : QStringList{"list.xlsx"});
        if (!stop) {
            XlsxReader reader;
            QVERIFY(reader.open(path) && reader.readSheet(0));
            // No title and no header were written here, so the rows are just the records.
            QCOMPARE(reader.rows().size(), records);
        }
    }

    void toolbarExitClosesItsFormOnly()
    {
        QWidget window;
        // The form deletes itself on closing. QPointer turns null then, where a plain pointer
        // would be left dangling.
        QPointer<ModuleForm> form = new ModuleForm(&window);
        form->setCaption(QStringLiteral("测试列表"));
        auto* grid = new DataGrid(form);
        auto* toolbar = new ListToolbar(grid, form);
        window.show();
        QVERIFY(FormDriver::click(toolbar, "BtnExit"));
        // A deferred delete waits for the event loop to come round. Posting it through by hand
        // makes the deletion happen inside the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.isNull());
        QVERIFY(window.isVisible());
    }

    void fieldFormats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("format");
        QTest::newRow("price 2") << "CBPrice" << int(QMetaType::Double) << 2 << "#0.00";
        // One decimal still gives two places: money never shows fewer.
        QTest::newRow("price 1") << "CBPrice" << int(QMetaType::Double) << 1 << "#0.00";
        QTest::newRow("price 3") << "SalePrice" << int(QMetaType::Double) << 3 << "#0.000";
        QTest::newRow("price 4") << "Moneys" << int(QMetaType::Double) << 4 << "#0.0000";
        // Quantities get no fixed format, whatever the decimals are, so 2.5 stays 2.5 and is not
        // padded.
        QTest::newRow("amount") << "Amount" << int(QMetaType::Double) << 2 << "";
        QTest::newRow("goods num") << "GoodsNum" << int(QMetaType::Double) << 2 << "";
        // The name is written in lower case here and still counts as a quantity.
        QTest::newRow("made amount") << "madeamount" << int(QMetaType::Double) << 4 << "";
        QTest::newRow("count") << "SumDan" << int(QMetaType::Double) << 0 << "";
        // A money name alone is not enough: an integer field gets no format.
        QTest::newRow("integer") << "CBPrice" << int(QMetaType::Int) << 2 << "";
        QTest::newRow("date") << "InOutDate" << int(QMetaType::QDateTime) << 2 << "yyyy-MM-dd";
        // For dates the decimals choose between two formats: 0 adds hours and minutes ("nn" are
        // the minutes), 2 shows the day alone.
        QTest::newRow("date 0") << "InOutDate" << int(QMetaType::QDateTime) << 0 << "yyyy-MM-dd hh:nn";
    }
    void fieldFormats()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, decimals);
        QTEST(FieldDisplayFormat(name, static_cast<QMetaType::Type>(type), decimals), "format");
    }

    // The light-yellow column a user types in stands as the form says
    // (centred), a number included; without a word, as every number does.
    void highlightedColumnPaintsItsAlignment_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("middle");  // where the text's middle falls: 0 left, 1 centre, 2 right
        // The value of the alignment is passed as an int, and 0 means that the form gave none.
        QTest::newRow("centred") << int(Qt::AlignCenter) << 1;
        QTest::newRow("the number's own") << 0 << 2;
    }
    void highlightedColumnPaintsItsAlignment()
    {
        QFETCH(int, alignment);
        QFETCH(int, middle);
        EditableDataGrid grid;
        grid.setColumns({{QStringLiteral("Code"), QStringLiteral("编号"), 80, true},
                         {QStringLiteral("ValueInt"), QStringLiteral("配置值"), 240, true}});
        std::vector<GridModel::Row> rows{{QStringLiteral("A1"), 7}};
        grid.gridModel()->setRows({{QStringLiteral("Code"), QMetaType::QString, {}},
                                   {QStringLiteral("ValueInt"), QMetaType::Int, {}}},
                                  std::move(rows));
        grid.editableModel()->setEditableField(QStringLiteral("ValueInt"), CellRule::integer());
        grid.highlightColumn(1, Qt::Alignment(alignment));
        // The delegate paints one cell into a picture of its own, so the result does not depend on
        // where the grid puts the column.
        QImage image(240, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.initFrom(&grid);
        option.rect = image.rect();
        QPainter painter(&image);
        grid.itemDelegate()->paint(&painter, option, grid.gridModel()->index(0, 1));
        painter.end();
        // Starts as an empty span, left beyond the right edge and right before the left one. If no
        // dark pixel is found, right stays below left and the next check fails.
        int left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY(right >= left);
        // Divides the width into thirds in whole numbers. A middle of 120 gives 120 * 3 / 240 = 1,
        // the centre; one of 230 gives 2, the right.
        QCOMPARE((left + right) / 2 * 3 / image.width(), middle);
    }

    void gridOverQueryFormatsFields()
    {
        DataGrid grid;
        grid.setFieldDecimals(2);
        grid.setLayoutKey(QStringLiteral("DBGrid1_Query"));
        grid.show();                     // columns come from the query
        // The bound text is cast to four places, 3.1416, and shown with two. The decimals were set
        // before the query was opened, since the formats are chosen for its fields.
        QVERIFY(grid.open("select ?::numeric(18,4) as CBPrice, 2.5::numeric(18,4) as Amount, "
                          "timestamp '2024-03-05 10:20:00' as InOutDate, 'x''y' as Note",
                          {QStringLiteral("3.14159")}));
        QCOMPARE(grid.recordCount(), 1);
        GridModel* m = grid.gridModel();
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("3.14"));
        // Amount is a quantity, so it shows its own places and not two.
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("2.5"));
        QCOMPARE(m->data(m->index(0, 2)).toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(m->data(m->index(0, 3)).toString(), QStringLiteral("x'y"));
        // PostgreSQL folds unquoted names to lower case, and a column without a designed title
        // shows the field's name.
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("cbprice"));
        // Columns that come from the query are stored like designed ones, with a width of 65 for
        // this one.
        QCOMPARE(stored("DBGrid1_Query", 4), QStringLiteral("4,1,65,"));
        QCOMPARE(stored("DBGrid1_Query_sx", 4), QStringLiteral("note,note,"));
    }

    // numeric columns arrive as the server's text: a cell and the footer show
    // the exact value at two places, half away from zero (a double would show
    // 7500.07 for 7500.0750 and sum 8980.07 + 0.005 to 8980.07).
    void halfCentsShownAndSummed_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("sum");
        QTest::newRow("7500.0750") << QStringList{"7500.0750"} << QStringList{"7500.08"} << "7500.08";
        QTest::newRow("2.6750") << QStringList{"2.6750"} << QStringList{"2.68"} << "2.68";
        QTest::newRow("1.0050") << QStringList{"1.0050"} << QStringList{"1.01"} << "1.01";
        QTest::newRow("-0.0050") << QStringList{"-0.0050"} << QStringList{"-0.01"} << "-0.01";
        // The stored values add up to 8980.0750, which rounds to 8980.08.
        QTest::newRow("sum reaches half a cent")
            << QStringList{"8980.0700", "0.0050"} << QStringList{"8980.07", "0.01"} << "8980.08";
        QTest::newRow("tenths") << QStringList{"0.1000", "0.2000", "-0.3000"} << QStringList{"0.10", "0.20", "-0.30"}
                                << "0.00";
        // Rounding to two places carries through all the nines; the shown text may have one digit
        // more than the column can store.
        QTest::newRow("largest") << QStringList{"99999999999999.9999"} << QStringList{"100000000000000.00"}
                                 << "100000000000000.00";
        // The sum is exactly 10^14, one step beyond the largest value. The overflow words take its
        // place, while the cells are still shown.
        QTest::newRow("sum beyond numeric(18,4)") << QStringList{"99999999999999.9999", "0.0001"}
                                                  << QStringList{"100000000000000.00", "0.00"}
                                                  << Decimal4::OverflowText;
    }
    void halfCentsShownAndSummed()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        FigureList form(stored);
        form.show();
        // The list is filled by its query button, the way a user fills it, and not by showing the
        // form.
        QVERIFY(FormDriver::click(&form, "BtnQuery"));
        GridModel* m = form.DBGrid1->gridModel();
        QStringList cells;
        for (int r = 0; r < m->rowCount(); ++r)
            cells << m->data(m->index(r, 0)).toString();
        QCOMPARE(cells, shown);
        QTEST(form.StatusSums->text(), "sum");
    }

    // Sorting a numeric column orders by the exact value, not as text and
    // not as doubles (which hold the last two alike), whether the values fit
    // in 18 digits at the most places any has or not.
    void numericColumnSortsByValue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QStringList>("ascending");  // the values as the server gives them
        // As text "10.5" would come before "9.75", and the two largest values differ only in their
        // last place.
        QTest::newRow("money") << "numeric(18,4)" << "'99999999999999.9999', '10.5', '-2', '99999999999999.9998', '9.75'"
                               << QStringList{"-2.0000", "9.7500", "10.5000", "99999999999999.9998",
                                              "99999999999999.9999"};
        // Without a fixed scale each value keeps its own number of places, from none in "10" to
        // three in "-0.001".
        QTest::newRow("places of their own") << "numeric" << "'1.5', '-0.001', '10', '1.25', '-0.01'"
                                             << QStringList{"-0.01", "-0.001", "1.25", "1.5", "10"};
        // These values do not fit into 18 digits at a common scale, so a way of comparing for long
        // values is needed.
        QTest::newRow("beyond 18 digits")
            << "numeric" << "'123456789012345678901.5', '-3', '123456789012345678901.45', '0.000000000000000001'"
            << QStringList{"-3", "0.000000000000000001", "123456789012345678901.45", "123456789012345678901.5"};
    }
    void numericColumnSortsByValue()
    {
        QFETCH(QString, type);
        QFETCH(QString, values);
        QFETCH(QStringList, ascending);
        DataGrid grid;
        grid.setFieldDecimals(4);
        grid.show();
        // The type and the values are put into the statement's text, because a type name cannot be
        // a bound parameter.
        QVERIFY(grid.open(QStringLiteral("select f::%1 as Moneys from unnest(array[%2]) f").arg(type, values)));
        GridModel* m = grid.gridModel();
        // Reads the stored values and not the shown ones, so no display format can hide a
        // difference.
        auto column = [m] {
            QStringList cells;
            for (int r = 0; r < m->rowCount(); ++r)
                cells << m->value(r, 0).toString();
            return cells;
        };
        GridTitleSort(&grid, 0);
        QCOMPARE(column(), ascending);
        GridTitleSort(&grid, 0);
        // All values differ, so going down is exactly the list above reversed.
        std::reverse(ascending.begin(), ascending.end());
        QCOMPARE(column(), ascending);
    }

    // A title sort turns each value into its sort key once: a decimal
    // column is parsed once per distinct value, never per comparison, and
    // comes out in exact order,
    // nulls first, equal values in their present order, both ways.
    void aSortParsesEachValueOnce_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("most");  // parses a sort may take
        // The limit equals the number of distinct values that are not null. The query has 5000
        // rows, so parsing once per row would already go over it.
        QTest::newRow("values repeat") << repeatingAmounts() << 490;
        // 6000 rows of which every 50th is null, 120 in all, leave 5880 values, all different and
        // on both sides of zero.
        QTest::newRow("every row its own value")
            << QStringLiteral("select i as n, case when i % 50 = 0 then null else (0.25 - i * 0.0001)::numeric(18,4) "
                              "end as amount from generate_series(1, 6000) i")
            << 5880;
    }

    void aSortParsesEachValueOnce()
    {
        QFETCH(QString, sql);
        QFETCH(int, most);
        DataGrid grid;
        QVERIFY(grid.open(sql));
        GridModel* m = grid.gridModel();
        const int amount = m->fieldIndex(QStringLiteral("amount"));
        // The first pass sorts up and the second, a click on the same title, sorts down.
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // The counter only grows and counts for this thread, so the difference is what this
            // one click took.
            const qint64 before = ExactDecimal::parsesOnThisThread();
            GridTitleSort(&grid, 1);
            const qint64 parses = ExactDecimal::parsesOnThisThread() - before;
            QVERIFY2(parses <= most, qPrintable(QStringLiteral("%1 parses").arg(parses)));
            QVERIFY(m->sortText().endsWith(order == Qt::AscendingOrder ? QLatin1String(" ASC") : QLatin1String(" DESC")));
            // Used as a flag: 0 going up, where nulls lead, and 1 going down, where they trail.
            const int nulls = order == Qt::AscendingOrder ? 0 : 1;  // the side nulls come on
            for (int r = 1; r < m->recordCount(); ++r) {
                const QVariant a = m->value(r - 1, amount), b = m->value(r, amount);
                if (a.isNull() || b.isNull()) {
                    // nulls stand together at their end
                    QVERIFY2(a.isNull() == b.isNull() || a.isNull() != bool(nulls), qPrintable(QString::number(r)));
                    continue;
                }
                // Going down is not the list from above read backwards: rows of equal amount keep
                // a rising n in both directions.
                const int c = CompareDecimal(a, b);
                QVERIFY2(order == Qt::AscendingOrder ? c <= 0 : c >= 0, qPrintable(QString::number(r)));
                // equal values stay in the order the sort found them: by n
                if (c == 0)
                    QVERIFY(m->value(r - 1, 0).toInt() < m->value(r, 0).toInt());
            }
        }
    }

    // (i % 500) × 1.25 - 100 with every tenth of them missing: 490 values
    static QString repeatingAmounts()
    {
        // The remainders of 500 give 500 amounts, and the ten divisible by 50 are null, which
        // leaves 490, each about ten times in 5000 rows. Qt Test runs only slots that return
        // nothing, so this function is not taken for a test.
        return QStringLiteral("select i as n, case when i % 50 = 0 then null else ((i % 500) * 1.25 - 100)::numeric(18,4) "
                              "end as amount from generate_series(1, 5000) i");
    }

    // A second click on the title sorted last reverses its order without
    // turning a value into its key again, and a third puts the first's
    // order back; rows read again, or a value changed, are ranked afresh.
    void aSecondClickBuildsNoKeys()
    {
        DataGrid grid;
        QVERIFY(grid.open(repeatingAmounts()));
        GridModel* m = grid.gridModel();
        const int amount = m->fieldIndex(QStringLiteral("amount"));
        // The numbers in column 0 identify the rows, so two orders can be compared even where
        // amounts are equal.
        const auto order = [m] {
            QList<int> numbers;
            for (int r = 0; r < m->recordCount(); ++r)
                numbers << m->value(r, 0).toInt();
            return numbers;
        };
        const auto parsesOfAClick = [&grid] {
            const qint64 before = ExactDecimal::parsesOnThisThread();
            GridTitleSort(&grid, 1);
            return ExactDecimal::parsesOnThisThread() - before;
        };
        // The first click has to parse, which also shows that the counter works; without this the
        // zeros below would prove nothing.
        QVERIFY(parsesOfAClick() > 0);
        const QList<int> first = order();
        QCOMPARE(parsesOfAClick(), 0);
        QCOMPARE(m->sortText(), QStringLiteral("amount DESC"));
        // Going down, the nulls are at the end.
        QVERIFY(m->value(0, amount).isValid() && m->value(m->recordCount() - 1, amount).isNull());
        QCOMPARE(parsesOfAClick(), 0);
        // Comparing the whole order shows that rows of equal amount are back in their places too.
        QCOMPARE(order(), first);

        // A new reading throws away the kept ranking, although the query and its values are the
        // same.
        QVERIFY(grid.open(repeatingAmounts()));
        QVERIFY(parsesOfAClick() > 0);
        // each row's amount := its place: equal amounts are no longer equal
        m->numberRows(QStringLiteral("amount"));
        // The click goes down. If the ranks from before the change were used, rows that had equal
        // amounts would stand in the wrong order.
        GridTitleSort(&grid, 1);
        QCOMPARE(m->sortText(), QStringLiteral("amount DESC"));
        for (int r = 0; r < m->recordCount(); ++r)
            QCOMPARE(m->value(r, amount).toInt(), m->recordCount() - r);
    }

    // Years of documents: every row is read once and sorted in memory.
    // (How fast is a benchmark's question, not a test's.)
    void largeQueryLoadsAndSorts()
    {
        DataGrid grid;
        grid.setLayoutKey(QStringLiteral("DBGrid1_Large"));
        grid.resize(800, 600);
        grid.show();
        QVERIFY(grid.open("select i as RecNum, 'CK' || lpad(i::text, 8, '0') as InOutNo, "
                          "(i * 1.25)::numeric(18,4) as Moneys, timestamp '2020-01-01' + i * interval '1 minute' "
                          "as InOutDate, md5(i::text) as Note from generate_series(1, 100000) i"));
        QCOMPARE(grid.recordCount(), 100000);
        GridModel* m = grid.gridModel();
        // A current row is set, so the sorts below also have a current record to carry along.
        grid.setCurrentRow(0);
        GridTitleSort(&grid, 4);                        // text
        QCOMPARE(m->sortText(), QStringLiteral("note ASC"));
        // The second click sorts down although the title is another one, so the largest amount is
        // on top, that of RecNum 100000.
        GridTitleSort(&grid, 2);                        // numbers
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("100000"));
        // The third click sorts up again: the earliest time belongs to RecNum 1.
        GridTitleSort(&grid, 3);                        // dates
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("1"));
    }

    void stripedCells()
    {
        const auto& c = session->dm().Colors;
        // Rows count from 1 here: odd ones take GridColor and even ones GridBrushColor. Selection
        // goes before the stripe and makes the text white.
        QCOMPARE(GridCellColors(1, false).background, c.GridColor);
        QCOMPARE(GridCellColors(2, false).background, c.GridBrushColor);
        QCOMPARE(GridCellColors(2, true).background, c.GridSelectedColor);
        QCOMPARE(GridCellColors(2, true).text, QColor(Qt::white));

        ListForm f;
        f.show();
        // A selected or current row would be painted in the selection colour and hide its stripe.
        f.grid->clearSelection();
        f.grid->setCurrentIndex({});
        const QImage image = f.grid->viewport()->grab().toImage();
        // Samples three pixels in from the cell's corner, clear of the grid lines. Row 0 on screen
        // is record 1 and so has the odd colour.
        const int x = f.grid->columnViewportPosition(0) + 3;
        QCOMPARE(image.pixelColor(x, f.grid->rowViewportPosition(0) + 3), c.GridColor);
        QCOMPARE(image.pixelColor(x, f.grid->rowViewportPosition(1) + 3), c.GridBrushColor);
    }

    void skinPaintsAndKeepsLimits_data()
    {
        QTest::addColumn<int>("framed");
        QTest::newRow("flat") << 0;
        QTest::newRow("framed") << 1;
    }
    void skinPaintsAndKeepsLimits()
    {
        QFETCH(int, framed);
        // The setting stays as it is after the test, so a later test that depends on the look sets
        // it again.
        session->dm().SysParams[6] = framed;
        QWidget form;
        auto* edit = new QLineEdit(&form);
        auto* readOnly = new QLineEdit(&form);
        readOnly->setReadOnly(true);
        auto* label = new QLabel("x", &form);
        auto* combo = new QComboBox(&form);
        edit->setMaxLength(10);
        QList<QComboBox*> wired;
        // The handler is kept outside this test and holds the local list by reference. It is taken
        // away right after the skin is applied, before the list goes out of scope.
        SetSkinComboHandler([&](QComboBox* c) { wired << c; });
        ApplyFormSkin(&form);
        SetSkinComboHandler({});
        const auto& c = session->dm().Colors;
        QCOMPARE(form.palette().color(QPalette::Window), c.SetColor);
        QCOMPARE(label->palette().color(QPalette::Window), c.SetColor);
        QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), c.EditColor);
        // The skin gives the disabled state its own colour in the palette, so an edit changes
        // colour by itself when it is disabled later.
        QCOMPARE(edit->palette().color(QPalette::Disabled, QPalette::Base), c.DSColor);
        QCOMPARE(readOnly->palette().color(QPalette::Active, QPalette::Base), c.DSColor);
        // Skinning must not undo what the form set up before.
        QCOMPARE(edit->maxLength(), 10);
        QCOMPARE(edit->hasFrame(), framed == 1);
        QCOMPARE(combo->hasFrame(), framed == 1);
        // The handler is called for the combo box only, and only once.
        QCOMPARE(wired, QList<QComboBox*>{combo});
        // Frames in the scheme's colour, or none in the flat look.
        QCOMPARE(edit->styleSheet().contains(c.EditFrameColor.name()), framed == 1);
        QVERIFY(edit->styleSheet().contains(framed == 1 ? "1px solid" : "border: none"));
    }

    // A skinned combo box's list shows every item's text, the chosen one
    // too (the goods dialog's 商品类型 at "商品" showed a blank line there).
    void skinnedComboListShowsTheChosenItem()
    {
        session->dm().SysParams[6] = 1;
        QWidget form;
        auto* combo = new QComboBox(&form);
        combo->addItems({QStringLiteral("辅料"), QStringLiteral("商品")});
        // The second item is chosen, so the list is checked with both a plain and a highlighted
        // item.
        combo->setCurrentIndex(1);
        (new QVBoxLayout(&form))->addWidget(combo);
        ApplyFormSkin(&form);
        form.show();
        // The popup and the picture of it need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        const QImage shot = view->viewport()->grab().toImage();
        for (int row = 0; row < combo->count(); ++row) {
            // Cut to the picture's area, because reading a pixel outside it would not be valid. An
            // item that lies wholly outside fails the check below.
            const QRect item = view->visualRect(view->model()->index(row, 0)).intersected(shot.rect());
            QVERIFY2(!item.isEmpty(), qPrintable(combo->itemText(row)));
            // the text's pixels stand out from the item's ground
            const QRgb ground = shot.pixel(item.left() + 1, item.center().y());
            int inked = 0;
            // Counts pixels that are more than 60 grey levels darker or lighter than the ground,
            // so dark text on light and light text on dark both count.
            for (int x = item.left(); x <= item.right(); ++x)
                for (int y = item.top(); y <= item.bottom(); ++y)
                    inked += qGray(shot.pixel(x, y)) + 60 < qGray(ground) || qGray(shot.pixel(x, y)) > qGray(ground) + 60;
            // A few stray pixels are not taken for text.
            QVERIFY2(inked > 10, qPrintable(combo->itemText(row)));
        }
        combo->hidePopup();
    }

    // Panels tagged 1-3 get the gradient, buttons the button frame; a combo
    // box keeps its colour while it holds the focus, an edit takes the focus colour.
    void skinGradientFramesAndFocus()
    {
        session->dm().SysParams[6] = 1;
        QWidget form;
        auto* tagged = new QFrame(&form);
        // The panel is recognised by this property; the frame below has none and must stay plain.
        tagged->setProperty("Tag", 2);
        auto* plain = new QFrame(&form);
        auto* button = new QPushButton("确定", &form);
        auto* edit = new QLineEdit(&form);
        auto* combo = new QComboBox(&form);
        combo->setEditable(true);
        (new QVBoxLayout(&form))->addWidget(edit);
        form.layout()->addWidget(combo);
        ApplyFormSkin(&form);
        const auto& c = session->dm().Colors;
        const QBrush brush = tagged->palette().brush(QPalette::Window);
        QVERIFY(brush.gradient());
        // The gradient runs from the form's own colour to JianbianColor.
        QCOMPARE(brush.gradient()->stops().first().second, c.SetColor);
        QCOMPARE(brush.gradient()->stops().last().second, c.JianbianColor);
        QVERIFY(!plain->palette().brush(QPalette::Window).gradient());
        QVERIFY(button->styleSheet().contains(c.BtnFrameColor.name()));

        form.show();
        // Only an active window can give a control the focus.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        // The combo box is editable and holds the focus, and still keeps the edit colour, unlike
        // the line edit below.
        QCOMPARE(combo->palette().color(QPalette::Active, QPalette::Base), c.EditColor);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), c.FsColor);
    }

    // What the user sees: editable inputs on the edit colour, read-only and
    // disabled ones (a document in browse layout) on the disabled colour, the
    // edit holding the focus on the focus colour, in both looks.
    void skinPaintsInputColours_data()
    {
        QTest::addColumn<int>("framed");
        QTest::newRow("flat") << 0;
        QTest::newRow("framed") << 1;
    }
    void skinPaintsInputColours()
    {
        QFETCH(int, framed);
        session->dm().SysParams[6] = framed;
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        // Gives each input a width of at least 240, so there is free ground to sample. It returns
        // a plain QWidget, hence the casts at the calls.
        auto add = [&](QWidget* w) {
            w->setMinimumWidth(240);
            layout->addWidget(w);
            return w;
        };
        auto* editable = static_cast<QLineEdit*>(add(new QLineEdit(&form)));
        auto* readOnly = static_cast<QLineEdit*>(add(new QLineEdit(&form)));
        readOnly->setReadOnly(true);
        auto* disabled = static_cast<QLineEdit*>(add(new QLineEdit(&form)));
        auto* combo = static_cast<QComboBox*>(add(new QComboBox(&form)));
        combo->setEditable(true);
        auto* choice = static_cast<QComboBox*>(add(new QComboBox(&form)));
        auto* focused = static_cast<QLineEdit*>(add(new QLineEdit(&form)));
        ApplyFormSkin(&form);
        // Disabled after the skin was applied, as a form does when it changes to browsing: the
        // colour has to follow without skinning again. The read-only edit was set before.
        disabled->setEnabled(false);
        combo->setEnabled(false);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());
        // The checks read the picture and not the palettes, so a style sheet that covers a palette
        // colour would be noticed.
        const QImage shot = form.grab().toImage();
        auto colourOf = [&](const QWidget* w) {
            // Takes the point three quarters across: right of the text and the cursor and left of
            // a combo box's arrow.
            return QColor(shot.pixel(w->geometry().center() + QPoint(w->width() / 4, 0)));
        };
        const auto& c = session->dm().Colors;
        QCOMPARE(colourOf(editable), c.EditColor);
        QCOMPARE(colourOf(readOnly), c.DSColor);
        QCOMPARE(colourOf(disabled), c.DSColor);
        QCOMPARE(colourOf(combo), c.DSColor);
        QCOMPARE(colourOf(choice), c.EditColor);
        QCOMPARE(colourOf(focused), c.FsColor);
    }

    // A kind combo shows its longest item whole; a panel shorter than its
    // rows grows to them.
    void filterPanelShowsItsControlsWhole()
    {
        const QList<FilterOption> kinds{{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                                        {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}};
        const QList<FilterOption> persons{{QStringLiteral("责任人销售员"), QStringLiteral("a.SellMan")}};
        // A date range and a person, each with its kind box, are followed by twelve text fields,
        // enough rows to need more height than is set below.
        QList<FilterControl> controls{
            FilterControl::dateRange({"ChkDate", "CmbDateKind", "DateFrom", "DateTo"}, QStringLiteral("日期范围"), kinds, 0),
            FilterControl::person(QStringLiteral("CmbPerson"), QStringLiteral("CmbPersonKind"), persons)};
        for (int i = 0; i < 12; ++i)
            controls << FilterControl::text(QStringLiteral("Edt%1").arg(i), QStringLiteral("条件%1").arg(i), QStringLiteral("a.X"));
        QWidget form;
        auto* panel = new TQueryFilterPanel(controls, &form);
        // Far too little for the rows above, so the panel has to go beyond the height it was
        // given.
        panel->setExpandedHeight(40);
        (new QVBoxLayout(&form))->addWidget(panel);
        ApplyFormSkin(&form);
        form.resize(700, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QList<QPair<const char*, QString>> longest{{"CmbDateKind", QStringLiteral("制单日期")},
                                                         {"CmbPersonKind", QStringLiteral("责任人销售员")}};
        // Each box is checked against the longest item it holds, in the box's own font, with 16
        // pixels more for the arrow.
        for (const auto& [name, text] : longest) {
            auto* combo = qobject_cast<QComboBox*>(panel->control(QLatin1String(name)));
            QVERIFY(combo);
            // the text and the arrow beside it
            QVERIFY2(combo->width() >= combo->fontMetrics().horizontalAdvance(text) + 16, name);
        }
        QVERIFY(panel->height() >= panel->layout()->minimumSize().height());
        // The panel takes exactly the height its rows need and no more.
        QCOMPARE(panel->height(), panel->expandedMinimum());
    }

    // A labelled person control shows its label, not its one kind, and
    // filters its column by the chosen person.
    void labelledPersonFilter()
    {
        QWidget form;
        auto* panel = new TQueryFilterPanel({FilterControl::labelledPerson(QStringLiteral("CmbHandler"),
                                                                          QStringLiteral("处 理 人"),
                                                                          QStringLiteral("a.ChuliMan"))},
                                            &form);
        (new QVBoxLayout(&form))->addWidget(panel);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The kind box exists under the name with "Kind" added, but stays hidden because there is
        // only one kind to choose.
        QVERIFY(!panel->control(QStringLiteral("CmbHandlerKind"))->isVisible());
        QStringList labels;
        for (const QLabel* label : panel->findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("处 理 人")), qPrintable(labels.join(',')));
        auto* combo = qobject_cast<QComboBox*>(panel->control(QStringLiteral("CmbHandler")));
        // The item is put in by hand, with its text and its code, so the test does not depend on
        // persons in the database.
        AddComboItem(combo, QStringLiteral("王强"), QStringLiteral("E02"));
        // An empty combo box chooses the first item added to it, so the choice is taken back to
        // test the case of nobody chosen.
        combo->setCurrentIndex(-1);
        FilterBuilder none;
        panel->appendConditions(none);
        // Without a person the control adds no condition at all, so the query is not narrowed.
        QVERIFY(none.isEmpty());
        combo->setCurrentIndex(0);
        FilterBuilder chosen;
        panel->appendConditions(chosen);
        // The condition compares with the person's code and not the name, and passes it as a bound
        // value.
        QCOMPARE(chosen.conditions().values, QVariantList{QStringLiteral("E02")});
        QVERIFY2(chosen.conditions().sql.contains(QStringLiteral("a.ChuliMan")), qPrintable(chosen.conditions().sql));
    }

    // Positions are stored from 1 up to the first one missing.
    void saveStopsAtTheFirstMissingEntry()
    {
        // The file has places 1 and 3 but not 2.
        writeLayoutFile("[DBGrid1_Gap]\nFieldName1=1,1,90,\nFieldName3=3,1,70,\n");
        const QList<GridColumn> columns{{"A", "甲", 50, false}, {"B", "乙", 60, true}, {"C", "丙", 64, true}};
        SaveGridLayout(columns, QStringLiteral("DBGrid1_Gap"));
        // Place 1 is updated: the column is hidden and its width is 50.
        QCOMPARE(stored("DBGrid1_Gap", 1), QStringLiteral("1,0,50,"));
        QCOMPARE(stored("DBGrid1_Gap", 2), QString());
        // Saving stopped at the gap, so place 3 keeps its old width of 70 although the third
        // column has another.
        QCOMPARE(stored("DBGrid1_Gap", 3), QStringLiteral("3,1,70,"));
    }

    // Date-only and time fields follow the two date formats.
    void dateAndTimeFields_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // With 2 decimals a date shows the day alone and a time its seconds.
        QTest::newRow("decimals 2") << 2 << "2024-03-05" << "10:20:30";
        // With 0 decimals a plain date also shows hours and minutes, midnight here, and a time
        // loses its seconds.
        QTest::newRow("decimals 0") << 0 << "2024-03-05 00:00" << "10:20";
    }
    void dateAndTimeFields()
    {
        QFETCH(int, decimals);
        DataGrid grid;
        grid.setFieldDecimals(decimals);
        grid.show();
        QVERIFY(grid.open("select date '2024-03-05' as DayOnly, time '10:20:30' as AtTime", {}));
        GridModel* m = grid.gridModel();
        QTEST(m->data(m->index(0, 0)).toString(), "date");
        QTEST(m->data(m->index(0, 1)).toString(), "time");
    }

    // The editable grid's editor starts with every place of the stored value,
    // takes the column's places and bounds, and refuses the rest with a
    // message naming the column; Enter commits.
    void editableGridEditor_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written"); // the change's value; empty: none
        QTest::addColumn<QString>("message");
        const QString money = QStringLiteral("Money"), height = QStringLiteral("Height"), whole = QStringLiteral("Whole");
        // The fifth place is rounded, half away from zero: 500.12345 becomes 500.1235.
        QTest::newRow("money keeps four places") << money << "12.5" << "500.12345" << "500.1235" << "";
        // The bound itself is still accepted; the next two rows go beyond it, one on each side.
        QTest::newRow("money: the greatest numeric(18,4)") << money << "12.5" << "-99999999999999.9999"
                                                           << "-99999999999999.9999" << "";
        QTest::newRow("money: 10^14") << money << "12.5" << "100000000000000" << ""
                                      << "期初金额不能大于99999999999999.9999！";
        QTest::newRow("money: below -10^14") << money << "12.5" << "-123456789012345678" << ""
                                             << "期初金额不能小于-99999999999999.9999！";
        QTest::newRow("money: no number") << money << "12.5" << "abc" << "" << "期初金额输入错误，请输入数字！";
        QTest::newRow("money: comma") << money << "12.5" << "1,5" << "" << "期初金额输入错误，请输入数字！";
        // For money a blank means zero. This is a change here, since 12.5 was stored.
        QTest::newRow("money: blank is 0") << money << "12.5" << " " << "0.0000" << "";
        // Values are compared as numbers: 12.50 equals the stored 12.5, so nothing is recorded.
        QTest::newRow("money: as stored is no change") << money << "12.5" << "12.50" << "" << "";
        // Leaving a blank height blank records nothing, as blank is a value of its own there.
        QTest::newRow("empty height opens empty") << height << "" << "" << "" << "";
        // 214748.3647 is 2147483647 ten-thousandths, the largest int; the next row is one unit
        // more and is refused.
        QTest::newRow("height: an int of units") << height << "" << "214748.3647" << "214748.3647" << "";
        QTest::newRow("height: above an int") << height << "" << "214748.3648" << ""
                                              << "报表高度不能大于214748.3647！";
        QTest::newRow("height: negative") << height << "" << "-1" << "" << "报表高度不能为负数！";
        // Blanks around a number are dropped before it is read.
        QTest::newRow("whole number") << whole << "7" << " 9 " << "9" << "";
        QTest::newRow("whole: places") << whole << "7" << "3.5" << "" << "配置值须为整数！";
        QTest::newRow("whole: blank") << whole << "7" << "" << "" << "配置值不能为空！";
        QTest::newRow("whole: above an int") << whole << "7" << "2147483648" << "" << "配置值不能大于2147483647！";
        QTest::newRow("remark past its length") << "Note" << "x" << "abcdefg" << "" << "说明最多5个字符！";
    }
    void editableGridEditor()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, message);
        MessageRecorder messages;
        EditGrid g;
        // Kept to show that a refusal leaves the stored value as it was.
        const QVariant before = g.model->value(0, g.model->fieldIndex(field));
        QLineEdit* editor = g.open(field);
        QVERIFY(editor);
        QTEST(editor->text(), "start");
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view commits Enter queued
        // The editor closes after a refusal too; the text typed is then gone and the cell shows
        // its old value.
        QVERIFY(!g.grid.indexWidget(g.cell(field)));
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        const QList<CellChange> changes = g.model->changes();
        // At most one change: an edit either gives a single entry or none.
        QCOMPARE(changes.size(), written.isEmpty() ? 0 : 1);
        if (written.isEmpty()) {
            QCOMPARE(g.model->value(0, g.model->fieldIndex(field)), before);
            return;
        }
        // The change names its row by the key field Id and not by the row's place in the grid.
        QCOMPARE(changes[0].key, QVariantList{1});
        QCOMPARE(changes[0].value.toString(), written);
        // opened again, the editor shows the edit with all its places
        QLineEdit* again = g.open(field);
        QVERIFY(again);
        // For the two decimal columns the editor leaves out trailing zeros, so the "0.0000"
        // written for a blank opens as "0".
        QCOMPARE(again->text(), field == QLatin1String("Money") || field == QLatin1String("Height")
                                    ? Decimal4::parse(written)->toShortString()
                                    : written);
    }

    // A save commits the open editor first; what it refuses stops the save.
    void finishEditingReportsARefusal()
    {
        MessageRecorder messages;
        EditGrid g;
        QLineEdit* editor = g.open(QStringLiteral("Money"));
        QVERIFY(editor);
        editor->setText(QStringLiteral("12,5"));
        // The open editor is committed without Enter. A false here tells the caller to give up its
        // save.
        QVERIFY(!g.grid.finishEditing());
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("期初金额输入错误，请输入数字！")});
        QVERIFY(!g.model->hasChanges());
        // The refused editor was closed, so a new one is opened; the old pointer must not be used
        // any more.
        editor = g.open(QStringLiteral("Money"));
        editor->setText(QStringLiteral("7"));
        QVERIFY(g.grid.finishEditing());
        QCOMPARE(g.model->changes().size(), 1);
        // With no editor open there is nothing to refuse, so a save may go ahead.
        QVERIFY(g.grid.finishEditing());  // nothing open
        // Still only the message from the refusal.
        QCOMPARE(messages.texts().size(), 1);
    }

    // A click on a date cell opens its picker, blank while the cell holds
    // no date; the picker's date is written as a date, a blank cell as none.
    // Derived fields are computed for rows read, too.
    void dateCellsAndDerivedFields()
    {
        MessageRecorder messages;
        EditableDataGrid grid;
        grid.setColumns({{QStringLiteral("Id"), QStringLiteral("编号"), 40},
                         {QStringLiteral("Day"), QStringLiteral("日期"), 100},
                         {QStringLiteral("Twice"), QStringLiteral("两倍"), 60}});
        // The date is null but typed as a date, and the derived field holds 0 until it is
        // computed.
        std::vector<GridModel::Row> rows{{3, QVariant(QMetaType::fromType<QDate>()), 0}};
        grid.gridModel()->setRows({{QStringLiteral("Id"), QMetaType::Int},
                                   {QStringLiteral("Day"), QMetaType::QDate},
                                   {QStringLiteral("Twice"), QMetaType::Int}},
                                  std::move(rows));
        EditableGridModel* m = grid.editableModel();
        m->setKeyFields({QStringLiteral("Id")});
        m->setEditableField(QStringLiteral("Day"), CellRule::date());
        // The function gets the model and a row and returns the field's value: the Id doubled, so
        // 3 gives 6.
        m->setDerivedField(QStringLiteral("Twice"), [](const GridModel& g, int row) { return g.value(row, 0).toInt() * 2; });
        // The rows were read before the rule was set, so the values have to be computed once by an
        // explicit call.
        m->computeDerivedFields();
        QCOMPARE(m->value(0, 2).toInt(), 6);
        grid.resize(300, 120);
        // The grid must be on screen, or the cell has no place to click on.
        grid.show();
        const QModelIndex day = m->index(0, 1);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(day).center());
        auto* picker = qobject_cast<NullableDateEdit*>(grid.indexWidget(day));
        QVERIFY(picker);
        // A blank cell must open blank: a picker that started with some date would write it on
        // leaving.
        QVERIFY(picker->isNull());
        picker->setValue(QDate(2026, 3, 1));
        QVERIFY(grid.finishEditing());
        QCOMPARE(m->changes().size(), 1);
        QCOMPARE(m->changes().at(0).value.toDate(), QDate(2026, 3, 1));
        QString refusal;
        // There is no month 13. setTyped hands the reason back through the pointer and opens no
        // message box, which the last check confirms.
        QVERIFY(!m->setTyped(day, QStringLiteral("2026-13-01"), &refusal));
        QCOMPARE(refusal, QStringLiteral("日期不是有效的日期！"));
        // An empty text clears the date again and leaves null in the cell.
        QVERIFY(m->setTyped(day, QString(), &refusal));
        QVERIFY(m->value(0, 1).isNull());
        QVERIFY(messages.texts().isEmpty());
    }

};

VELMORA_TEST_MAIN(GridTest)
#include "tst_grid.moc"
