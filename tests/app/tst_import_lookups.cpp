// Every sheet import that reads a department, partner or person by name, run
// by a clerk of one department: a name his form's box would not offer him,
// or one two records of that list bear, refuses the row (named) and writes
// nothing of it; a code, or a name the list holds once, is written.
// Every import with a figure column writes the figure the sheet shows
// exactly, reads it by the rule of the box its form gives the field, and
// refuses by its row, among good rows, a cell its column cannot hold.

#include "accounts/Invoices.h"
#include "assets/AssetRegister.h"
#include "assets/AssetSpecs.h"
#include "assets/InspectionItems.h"
#include "core/CatalogTree.h"
#include "core/DataModule.h"
#include "core/SheetImport.h"
#include "customers/CustomerImport.h"
#include "customers/VoucherService.h"
#include "delivery/VehicleFile.h"
#include "masterdata/ExcelImport.h"
#include "masterdata/GoodsService.h"
#include "masterdata/PersonListService.h"
#include "personnel/OfficeRegisters.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "production/CatalogItems.h"
#include "service/ServiceOrderImport.h"
#include "tests/support/FigureSheets.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <tuple>
#include <memory>

namespace {

// One import: its fields, a sink as its dialog makes one (of the fields the
// run maps), the cells every row needs (%1: the row's own number), and where
// a row lands.
struct ImportKind
{
    // Each run copies this list and sets the columns on the copy, so an entry in kinds can serve
    // one test row after another without keeping the mapping of an earlier run.
    QList<ImportField> fields;
    // Called once for each run, after the fields have their columns. The sinks of the table
    // imports take that list; the others ignore the argument and carry what they need in the
    // lambda's captures.
    std::function<std::unique_ptr<ImportSink>(const QList<ImportField>&)> sink;
    // Pairs of field key and cell text. A text without %1 goes into each row unchanged. A key may
    // also be the one under test: its typed column then stands further right and takes its place.
    QList<std::pair<QString, QString>> cells;
    // Put into the SQL text as it stands, like the number column, because an identifier cannot be
    // bound as a parameter.
    QString table;
    // Must be the key of one of the cells, and that cell must hold %1; otherwise the row cannot be
    // looked up again by its own number.
    QString numberColumn;
};

} // namespace

// One session and one set of import kinds serve all the tests, and the rows they write mostly stay
// in the tables. initTestCase must have filled kinds and logged in as K1 before a test runs. Most
// tests go the same way: take a kind by name, draw a fresh row number, import a small sheet, then
// compare both the result and the table.
class TestImportLookups : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that the set-up slot opens it and the clean-up slot closes it, rather
    // than the constructor and destructor of the test object.
    std::unique_ptr<TestSession> session;
    QHash<QString, ImportKind> kinds;
    // The last row number given out. It is raised before use, so the first row is 1, and it is
    // shared by all kinds and never set back. A number used twice would meet the row an earlier
    // test left in the table.
    int number = 0;

    QSqlDatabase db() { return session->dm().db(); }
    // Answers the new DepartID. A result that holds no number becomes 0, which the set-up checks
    // for before it goes on.
    int addDepartment(const QString& code, const QString& name)
    {
        return session->value(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) "
                                             "values (?, ?, 0) returning DepartID"),
                              {code, name})
            .toInt();
    }
    // Two statements are needed because the path holds the id that the insert hands out: type 7
    // gets the path ',7,'.
    int addPartnerType(const QString& name)
    {
        const int id = session->value(QStringLiteral("insert into TYClient (TypeName, ParentID) values (?, 0) "
                                                     "returning TypeID"),
                                      {name})
                           .toInt();
        session->exec(QStringLiteral("update TYClient set Paths = ',' || TypeID || ',' where TypeID = ?"), {id});
        return id;
    }

    // The record number of the row numbered `rowNumber`.
    static QString recordNumber(const ImportKind& kind, const QString& rowNumber)
    {
        // Gives the text under which the row was written: for coupons, whose DjCode cell is DJ%1,
        // row number 4 is found again as DJ4.
        for (const auto& [cell, value] : kind.cells)
            if (cell == kind.numberColumn)
                return value.arg(rowNumber);
        // Reached only if the kind's number column is not among its cells.
        return {};
    }

    // Imports one sheet row per entry of `rows` (its own number, and `key`
    // holding the typed text): the kind's cells beside it.
    ImportResult importRows(const ImportKind& kind, const QList<std::pair<QString, QString>>& rows, const QString& key)
    {
        // The sheet is a CSV with a heading line of field keys and one line per row. Coupons with
        // row number 4 and S2 typed for DepartID give the lines "DjCode,Moneys,DepartID" and
        // "DJ4,100,S2". Cells are joined without quoting, so neither a kind's cells nor a typed
        // text may hold a comma, a quote or a line break, which would shift the columns after it.
        QStringList heads, lines;
        for (const auto& [k, v] : kind.cells)
            heads << k;
        // The field under test goes last, and its value is appended last to each line below, so
        // headings and cells stay in step.
        heads << key;
        for (const auto& [rowNumber, typed] : rows) {
            QStringList values;
            // The number is put in only where the text has a place for it, since arg() on a text
            // without one prints a warning. A kind may use it in several cells, as customers do in
            // both code and name.
            for (const auto& [k, v] : kind.cells)
                values << (v.contains(QLatin1String("%1")) ? v.arg(rowNumber) : v);
            values << typed;
            lines << values.join(u',');
        }
        // Removes itself with the file at the end of this method. It is declared before the
        // reader, so the reader is destroyed first and no longer holds the file when the directory
        // goes.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write((heads.join(u',') + u'\n' + lines.join(u'\n') + u'\n').toUtf8());
        // Closing writes out what the file object still buffers; the reader opens the same path by
        // itself and could otherwise find the file short or empty.
        file.close();
        auto sheet = SpreadsheetReader::forFile(path);
        if (!sheet->open(path) || !sheet->readSheet(0))
            return {};
        QList<ImportField> fields = kind.fields;
        // The columns a field list came with are dropped first, so that only headings of this
        // sheet are mapped. A field without a heading stays without a column and is unticked.
        for (ImportField& f : fields) {
            f.column.clear();
            // The search does not stop at the first match, so the last heading of a name wins.
            // Invoices tested on SumMoneys have the headings InvoiceCode, SumMoneys, SumMoneys:
            // column B holds the kind's usual 10 and column C the typed figure, and the field ends
            // up on C. Leaving the loop early would import the 10 and test nothing.
            for (qsizetype c = 0; c < heads.size(); ++c)
                if (heads[c] == f.key)
                    f.column = QString(QChar(u'A' + int(c)));
            f.ticked = !f.column.isEmpty();
        }
        // Made only now, because a table sink is given the fields with the columns and ticks just
        // set.
        auto sink = kind.sink(fields);
        // The heading takes sheet row 1, so the data runs from row 2 to the number of rows plus
        // one: three rows are 2 to 4. The tests expect a refused row under these sheet numbers,
        // not under its place in the list.
        return RunImport(db(), *sheet, fields, 2, int(rows.size()) + 1, *sink);
    }
    // The single row is sheet row 2, the number a refusal must name.
    ImportResult importRow(const ImportKind& kind, const QString& rowNumber, const QString& key, const QString& typed)
    {
        return importRows(kind, {{rowNumber, typed}}, key);
    }
    // The fields of a table the set-up imports into, as its map keeps them.
    static QList<ImportField> tableFields(const QString& table)
    {
        QList<ImportField> fields;
        ExcelInsertListStore(table).load(fields, nullptr);
        return fields;
    }
    static std::function<std::unique_ptr<ImportSink>(const QList<ImportField>&)> tableSink(const QString& table)
    {
        // The table name is captured by value because the function is kept in kinds and called
        // long after this method has returned.
        return [table](const QList<ImportField>& fields) {
            // The target is dereferenced without a check, so the table must be one that
            // ImportTargetOf knows. The clerk is the same K1 that the set-up logs in last.
            auto sink = std::make_unique<TableImportSink>(*ImportTargetOf(table), ImportMode::Add,
                                                          DuplicateNumber::Skip, QStringLiteral("K1"));
            sink->setFields(fields);
            return sink;
        };
    }

private slots:
    // The order matters: the records are laid down as ADMIN, then the session logs in as K1, and
    // from there on the imports run under that clerk's limits. The kinds come last because their
    // sinks capture ids of the records made before.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // the tables' owners check each row, as the running program has them
        RegisterServiceImportRules();
        RegisterCustomerImportRules();

        // K1 keeps to 本部, both 销售部 and the first 展厅; 安装部 and the
        // second 展厅 are another clerk's
        const int own = addDepartment(QStringLiteral("B1"), QStringLiteral("本部"));
        // Its id is used only for people of that department and is never granted to K1.
        const int other = addDepartment(QStringLiteral("A1"), QStringLiteral("安装部"));
        const int sales1 = addDepartment(QStringLiteral("S1"), QStringLiteral("销售部"));
        const int sales2 = addDepartment(QStringLiteral("S2"), QStringLiteral("销售部"));
        const int hall = addDepartment(QStringLiteral("Z1"), QStringLiteral("展厅"));
        // Bears the same name as Z1 but is not granted to K1. The name is therefore double in the
        // table and single in his list, which is the case a plain lookup by name would get wrong.
        QVERIFY(addDepartment(QStringLiteral("Z2"), QStringLiteral("展厅")) > 0);
        const int near = addPartnerType(QStringLiteral("本地"));
        const int far = addPartnerType(QStringLiteral("外地"));
        QVERIFY(own > 0 && other > 0 && sales1 > 0 && sales2 > 0 && hall > 0 && near > 0 && far > 0);
        QVERIFY(session->exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)")));
        // Gives K1 his first department, 本部, and the partner type 本地. The three rows after it add
        // both 销售部 and the first 展厅, which makes four departments in all.
        QVERIFY(session->addStoreClerk(QStringLiteral("K1"), own, 1, near));
        QVERIFY(session->exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values "
                                             "('K1', ?, 0), ('K1', ?, 0), ('K1', ?, 0)"),
                              {sales1, sales2, hall}));
        // One partner for each outcome: 木料厂 is borne by two within K1's type and is ambiguous, 石材厂
        // lies only in the other type and is not found, and 铜厂 is in both types but once in his,
        // so it must resolve to TC1.
        QVERIFY(session->exec(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, TypeID, LeixingFlag) values "
                                             "('MC1', '木料厂', ?, 0), ('MC2', '木料厂', ?, 0), ('TC1', '铜厂', ?, 0), "
                                             "('SC1', '石材厂', ?, 0), ('TC2', '铜厂', ?, 0)"),
                              {near, near, near, far, far}));
        // The same three outcomes for people: 王明 is in two departments K1 holds, 李四 only in one he
        // does not, and 张三 in both, of which he sees Z3 alone.
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID) values "
                                             "('W1', '王明', ?), ('W2', '王明', ?), ('Z3', '张三', ?), ('L4', '李四', ?), "
                                             "('Z9', '张三', ?)"),
                              {own, sales1, own, other, other}));
        // The same words stand in the vehicle kind's cells for type, colour and fuel; the two
        // places have to be changed together.
        QVERIFY(session->exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values "
                                             "(4, 1, '货车'), (5, 1, '白色'), (6, 1, '柴油')")));
        const int folder = session->value(QStringLiteral("insert into WorkPapersClass (ClassName) values ('柜') "
                                                         "returning ClassID"))
                               .toInt();
        // The path can be written only once ClassID exists. Without a where clause the statement
        // gives every folder in the table a path of its own id alone, which suits top-level
        // folders only.
        QVERIFY(session->exec(QStringLiteral("update WorkPapersClass set Paths = ',' || ClassID || ','")));
        const int category = CatalogTree::insertNode(db(), AssetCategoryTreeSpec(), -1,
                                                     {QStringLiteral("FixClassName")}, {QStringLiteral("车床")});
        const int shelf = session->value(QStringLiteral("insert into WorkZlClass (ClassName) values ('架') "
                                                        "returning ClassID"))
                              .toInt();
        QVERIFY(session->exec(QStringLiteral("update WorkZlClass set Paths = ',' || ClassID || ','")));
        const int node = session->value(QStringLiteral("insert into GoodsMulu (MuluName, Paths) values ('石雕', '') "
                                                       "returning MuluID"))
                             .toInt();
        QVERIFY(session->exec(QStringLiteral("update GoodsMulu set Paths = ',' || MuluID || ','")));
        // The sinks below capture these ids, so a record that was not made stops the set-up here
        // instead of showing up later as refused rows.
        QVERIFY(folder > 0 && shelf > 0 && category > 0 && node > 0);
        // From here on the lists are K1's. Were the session still ADMIN's, the rows naming another
        // clerk's department, partner or person would not test K1's limits.
        QVERIFY(session->loginAs(QStringLiteral("K1")));

        const QString clerk = QStringLiteral("K1");
        // The lambdas here and below capture by value, because kinds outlives the local variables
        // of this slot. For coupons the record of defaults supplies what the sheet leaves out: a
        // validity from 1 December 2026 to 365 days later, 1 December 2027, and K1 as the person.
        kinds.insert(QStringLiteral("coupons"),
                     {Vouchers::importFields(),
                      [clerk](const QList<ImportField>&) {
                          VoucherRecord defaults;
                          defaults.fabuDate = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
                          defaults.beginDate = defaults.fabuDate;
                          defaults.endDate = defaults.fabuDate.addDays(365);
                          defaults.jsrMan = clerk;
                          return std::make_unique<Vouchers::VoucherImportSink>(defaults, clerk);
                      },
                      {{"DjCode", "DJ%1"}, {"Moneys", "100"}},
                      QStringLiteral("CashCouponInfo"),
                      QStringLiteral("DjCode")});
        kinds.insert(QStringLiteral("invoices"),
                     {Invoices::importFields(),
                      [clerk](const QList<ImportField>&) { return std::make_unique<Invoices::InvoiceImportSink>(clerk); },
                      {{"InvoiceCode", "FP%1"}, {"SumMoneys", "10"}},
                      QStringLiteral("FinInvoiceInOut"),
                      QStringLiteral("InvoiceCode")});
        kinds.insert(QStringLiteral("certificates"),
                     {OfficeRegisterImportFields(OfficeRegisterKind::Certificates),
                      [clerk, folder](const QList<ImportField>&) {
                          return MakeOfficeRegisterImportSink(OfficeRegisterKind::Certificates, folder, clerk);
                      },
                      {{"ZJCode", "ZJ%1"}, {"ZJName", "执照"}},
                      QStringLiteral("WorkPapersList"),
                      QStringLiteral("ZJCode")});
        // The only kind with five cells of its own; three of them hold the words entered in
        // SBItemValue above.
        kinds.insert(QStringLiteral("vehicles"),
                     {Vehicles::importFields(),
                      [clerk](const QList<ImportField>&) { return std::make_unique<Vehicles::VehicleImportSink>(clerk); },
                      {{"CarCPH", "京A%1"}, {"CarName", "大客"}, {"CarType", "货车"}, {"CarYanse", "白色"},
                       {"RanyouType", "柴油"}},
                      QStringLiteral("CarListInfo"),
                      QStringLiteral("CarCPH")});
        kinds.insert(QStringLiteral("assets"),
                     {Assets::importFields(),
                      [clerk, category](const QList<ImportField>&) { return std::make_unique<Assets::AssetImportSink>(category, clerk); },
                      {{"FixCode", "ZC%1"}, {"FixName", "机床"}},
                      QStringLiteral("FixedListInfo"),
                      QStringLiteral("FixCode")});
        // The sink is made for K1's own department, so the rows need no department cell.
        kinds.insert(QStringLiteral("persons"),
                     {PersonList::importFields(),
                      [own](const QList<ImportField>&) { return std::make_unique<PersonList::PersonImportSink>(own); },
                      {{"C_code", "P%1"}, {"C_name", "新人"}},
                      QStringLiteral("DepartPeson"),
                      QStringLiteral("C_code")});
        // The table name is taken from the register's own description, so the checks look where
        // that description says the rows belong.
        kinds.insert(QStringLiteral("files"),
                     {OfficeRegisterImportFields(OfficeRegisterKind::Files),
                      [clerk, shelf](const QList<ImportField>&) {
                          return MakeOfficeRegisterImportSink(OfficeRegisterKind::Files, shelf, clerk);
                      },
                      {{"ZlCode", "ZL%1"}, {"ZlName", "图册"}},
                      OfficeRegisterOf(OfficeRegisterKind::Files).table,
                      QStringLiteral("ZlCode")});
        kinds.insert(QStringLiteral("steps"),
                     {ProcessSteps::importFields(),
                      [clerk, node](const QList<ImportField>&) {
                          return std::make_unique<ProcessSteps::StepImportSink>(node, clerk);
                      },
                      {{"MadeTypeCode", "GX%1"}, {"MadeTypeName", "打磨"}},
                      QStringLiteral("MadeTypeSet"),
                      QStringLiteral("MadeTypeCode")});
        // These rows carry no code, so the running number goes into the name and the name serves
        // to find the row again. The inspection items do the same.
        kinds.insert(QStringLiteral("quality items"),
                     {CheckItems::importFields(CheckItemKind::Quality),
                      [node](const QList<ImportField>&) {
                          return std::make_unique<CheckItems::ItemImportSink>(CheckItemKind::Quality, node);
                      },
                      {{"TypeName", "尺寸%1"}, {"SuccessName", "合格"}, {"ErrorName", "不合格"}},
                      QStringLiteral("MadeMassClass"),
                      QStringLiteral("TypeName")});
        kinds.insert(QStringLiteral("inspection items"),
                     {InspectionItems::importFields(),
                      [category](const QList<ImportField>&) {
                          return std::make_unique<InspectionItems::ItemImportSink>(category);
                      },
                      {{"TypeName", "油压%1"}, {"SuccessName", "正常"}, {"ErrorName", "异常"}},
                      QStringLiteral("FixedCheckClass"),
                      QStringLiteral("TypeName")});
        kinds.insert(QStringLiteral("goods"),
                     {Goods::importFields(),
                      [node](const QList<ImportField>&) { return std::make_unique<Goods::GoodsImportSink>(node); },
                      {{"SelfCode", "SP%1"}, {"GoodsName", "石狮"}},
                      QStringLiteral("GoodsInfoList"),
                      QStringLiteral("SelfCode")});
        // The fields are read from the stored map here, once. This kind and the customers go
        // through the general table import, where the rules registered at the start of the set-up
        // check the rows; the others bring a sink of their own.
        kinds.insert(QStringLiteral("installation orders"),
                     {tableFields(QStringLiteral("FixRepInfo")),
                      tableSink(QStringLiteral("FixRepInfo")),
                      {{"UserName", "U%1"}, {"MobilePhone", "13900000000"}, {"UserAddress", "东街"},
                       {"GoodCode", "G1"}, {"SPModel", "M1"}, {"InitGuzhang", "安装"}},
                      QStringLiteral("FixRepInfo"),
                      QStringLiteral("UserName")});
        // The empty CustomByTel still gets a heading, so that field is mapped and ticked and reads
        // an empty cell rather than being left out.
        kinds.insert(QStringLiteral("customers"),
                     {tableFields(QStringLiteral("CustomInfo")),
                      tableSink(QStringLiteral("CustomInfo")),
                      {{"CustomCode", "C%1"}, {"CustomName", "客户%1"}, {"CustomSex", "男"}, {"CustomTel", "13900000001"},
                       {"CustomByTel", ""}, {"CustomAdder", "西街"}},
                      QStringLiteral("CustomInfo"),
                      QStringLiteral("CustomCode")});
    }
    void cleanupTestCase() { session.reset(); }

    void namesAsTheBoxOffersThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");      // the field holding the name
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");  // the record's code the row names; empty: refused
        QTest::addColumn<QString>("reason");

        const QString shared = QStringLiteral("部门“销售部”重名，请填写部门编号");
        // Five kinds with four cases each, so that imports with separate sinks are held to the
        // same wording and the same choice of department. With the twelve rows on people and
        // partners below this makes 32.
        for (const char* kind : {"coupons", "invoices", "certificates", "vehicles", "assets"}) {
            const QString name = QLatin1String(kind);
            // The department exists, yet the refusal is worded as if it did not: for this clerk a
            // name outside his list counts as unknown.
            QTest::addRow("%s: another clerk's department", kind)
                << name << "DepartID" << "安装部" << "" << "部门不存在：安装部";
            QTest::addRow("%s: a department name two bear", kind) << name << "DepartID" << "销售部" << "" << shared;
            // Typed in small letters while the record has S2, so a code must be found whatever its
            // case. It also picks one of the two departments whose shared name is refused just
            // above.
            QTest::addRow("%s: the department's code", kind) << name << "DepartID" << "s2" << "S2" << "";
            QTest::addRow("%s: a name his list holds once", kind) << name << "DepartID" << "展厅" << "Z1" << "";
        }
        // The wording differs by import: coupons speak of 人员, invoices of 经办人. Each row therefore
        // states its reason in full.
        QTest::newRow("coupons: another clerk's person") << "coupons" << "JsrMan" << "李四" << "" << "找不到人员“李四”";
        QTest::newRow("coupons: a person's name two bear")
            << "coupons" << "JsrMan" << "王明" << "" << "人员“王明”重名，请填写人员编号";
        QTest::newRow("coupons: the person's code") << "coupons" << "JsrMan" << "W2" << "W2" << "";
        QTest::newRow("coupons: a person his list holds once") << "coupons" << "JsrMan" << "张三" << "Z3" << "";
        QTest::newRow("invoices: another clerk's person")
            << "invoices" << "InputMan" << "李四" << "" << "经办人不存在：李四";
        QTest::newRow("invoices: a person's name two bear")
            << "invoices" << "InputMan" << "王明" << "" << "经办人“王明”重名，请填写经办人编号";
        QTest::newRow("invoices: the person's code") << "invoices" << "InputMan" << "W2" << "W2" << "";
        QTest::newRow("invoices: a person his list holds once") << "invoices" << "InputMan" << "张三" << "Z3" << "";
        QTest::newRow("invoices: another clerk's partner")
            << "invoices" << "ClientID" << "石材厂" << "" << "往来单位不存在：石材厂";
        QTest::newRow("invoices: a partner's name two bear")
            << "invoices" << "ClientID" << "木料厂" << "" << "往来单位“木料厂”重名，请填写往来单位编号";
        QTest::newRow("invoices: the partner's code") << "invoices" << "ClientID" << "MC2" << "MC2" << "";
        QTest::newRow("invoices: a partner his list holds once") << "invoices" << "ClientID" << "铜厂" << "TC1" << "";
    }
    void namesAsTheBoxOffersThem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, reason);
        // The index operator would add an empty entry for an unknown name, whose sink cannot be
        // called, so the names in the data rows must match the keys of kinds exactly.
        const ImportKind& k = kinds[kind];
        const QString row = QString::number(++number);
        const ImportResult result = importRow(k, row, key, typed);
        // A failed run is not the same as a refused row: a refusal leaves failed unset and is
        // listed in skipped, so the refusal cases have to pass this check too.
        QVERIFY2(!result.failed, qPrintable(result.error));
        // Reads the stored key as text. No row, or a row with a null key, gives "-"; two rows
        // under one number would give a list with a comma, which matches no expected code.
        const QString stored = session->text(QStringLiteral("select coalesce(string_agg(%1::text, ','), '-') from %2 "
                                                            "where %3 = ?")
                                                 .arg(key, k.table, k.numberColumn),
                                             {recordNumber(k, row)});
        if (written.isEmpty()) {
            QCOMPARE(result.imported, 0);
            QCOMPARE(result.skipped.size(), 1);
            QCOMPARE(result.skipped.first().sheetRow, 2);
            QCOMPARE(result.skipped.first().reason, reason);
            QCOMPARE(stored, QStringLiteral("-"));
            return;
        }
        QVERIFY2(result.skipped.isEmpty(), qPrintable(result.text()));
        QCOMPARE(result.imported, 1);
        // the stored key as its record's code
        const QString code = key == QLatin1String("DepartID")
                                 ? session->text(QStringLiteral("select DepartCode from Department where DepartID = ?"),
                                                 {stored.toInt()})
                             : key == QLatin1String("ClientID")
                                 ? session->text(QStringLiteral("select ClientCode from ClientInfo where ClientID = ?"),
                                                 {stored.toInt()})
                                 : stored;
        QCOMPARE(code, written);
    }

    // The figure the sheet shows is the figure written, never a double's
    // text ("1e+05") a sink cannot read back; a figure no money box would
    // take, or one past its column, is refused by its row, named.
    void figuresAsTheSheetShowsThem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");  // empty: written as typed; else the refusal names it

        // Each entry gives four rows, three figures to be written and one to be refused, so the
        // eleven entries make 44. Some of these keys are also among their kind's usual cells, and
        // the typed figure must then take the place of the usual one.
        const QList<std::tuple<const char*, const char*, const char*>> figures{
            {"invoices", "SumMoneys", "发票金额"},
            {"coupons", "Moneys", "发行金额"},
            {"assets", "SumMoneys", "资产金额"},
            {"assets", "YiZheMoneys", "已折金额"},
            {"persons", "BasicSalary", "基本工资"},
            {"files", "BuyPrice", "购买单价"},
            {"steps", "SetPrice", "工序单价"},
            {"quality items", "BeginValue", "指标下限"},
            {"inspection items", "BeginValue", "指标下限"},
            {"installation orders", "DJMoneys", "总收费用"},
            {"customers", "DanMoneys", "当前金额"}};
        for (const auto& [kind, key, caption] : figures) {
            // The round figures are ones an exponent form would shorten, and 12345.6789 would lose
            // places in a text of six digits, 12345.7. All three fit a column with four places.
            for (const char* typed : {"100000", "1000000", "12345.6789"})
                QTest::addRow("%s %s: %s", kind, key, typed) << kind << key << typed << "";
            QTest::addRow("%s %s: fifteen digits", kind, key) << kind << key << "123456789012345" << caption;
        }
        // An exponent, a sign and a fifth decimal place are refused. They are tried on one import
        // with its own sink and one that goes through the general table import.
        for (const char* typed : {"1e3", "-500", "1.23456"}) {
            QTest::addRow("invoices: %s", typed) << "invoices" << "SumMoneys" << typed << "发票金额";
            QTest::addRow("installation orders: %s", typed) << "installation orders" << "DJMoneys" << typed << "总收费用";
        }
    }
    void figuresAsTheSheetShowsThem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        const ImportKind& k = kinds[kind];
        const QString row = QString::number(++number);
        const ImportResult result = importRow(k, row, key, typed);
        QVERIFY2(!result.failed, qPrintable(result.error));
        const QString rows = QStringLiteral("select count(*) from %1 where %2 = ?").arg(k.table, k.numberColumn);
        if (!caption.isEmpty()) {
            QCOMPARE(result.imported, 0);
            QCOMPARE(result.skipped.size(), 1);
            QCOMPARE(result.skipped.first().sheetRow, 2);
            // Only the field's caption is looked for, because the sinks word the rest of the
            // refusal differently.
            QVERIFY2(result.skipped.first().reason.contains(caption), qPrintable(result.text()));
            QCOMPARE(session->count(rows, {recordNumber(k, row)}), 0);
            return;
        }
        QVERIFY2(result.skipped.isEmpty(), qPrintable(result.text()));
        QCOMPARE(result.imported, 1);
        // Compared as numbers, so a stored 100000.0000 equals the typed 100000. The arg() call
        // applies to the added condition alone, not to the joined text, and a count of 1 also
        // shows that the row was written only once.
        QCOMPARE(session->count(rows + QStringLiteral(" and %1 = cast(? as numeric)").arg(key),
                                {recordNumber(k, row), typed}),
                 1);
    }

    // The figures of a real .xlsx and .xls sheet, number cells and text
    // cells alike, are read by the rule of the box the record's form gives
    // the field: written as the sheet shows them (1000000, never 1e+06), or
    // refused by their row, named, where that box would not take them; an
    // exponent typed as text no box takes.
    void figuresByTheirBoxFromRealSheets_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("numbers");  // the number cells, else the text cells
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("refused");  // of FigureSheets::figures(), besides "1e5" as text

        // The entries must be spelled as in FigureSheets::figures(), since they are matched as
        // text. -5 falls for its sign and 1.23456 for its fifth place; a field of whole numbers
        // refuses 1234567.89 as well.
        const QStringList noSign{"-5", "1.23456"};          // digits and a point, four places kept
        const QStringList signedFour{"1.23456"};            // a sign too
        const QStringList anyPlaces{"-5"};                  // digits and a point, a double column
        const QStringList whole{"1234567.89", "-5", "1.23456"};  // digits alone
        // The rule belongs to the field and not to the import: among the assets, SumMonth takes
        // whole numbers only while SumMoneys takes four places.
        const QList<std::tuple<const char*, const char*, const char*, QStringList>> fields{
            {"steps", "SetPrice", "工序单价", noSign},
            {"steps", "SetMixOf", "进度占比", noSign},
            {"quality items", "BeginValue", "指标下限", noSign},
            {"quality items", "EndValue", "指标上限", noSign},
            {"inspection items", "EndValue", "指标上限", noSign},
            {"customers", "DisCount", "折扣", noSign},
            {"customers", "InitJifen", "初始积分", signedFour},
            {"customers", "DanMoneys", "当前金额", signedFour},
            {"goods", "SalePrice", "销售价格", noSign},
            {"goods", "BuyPrice", "采购价格", noSign},
            {"goods", "Tiji", "体积大小", anyPlaces},
            {"assets", "SumMonth", "总折月份", whole},
            {"assets", "CanzhiMoney", "预计残值", whole},
            {"assets", "SumMoneys", "资产金额", noSign}};
        // Fourteen fields in two formats and two kinds of cell make 56 rows.
        for (const char* format : {"xlsx", "xls"})
            for (const auto& [kind, key, caption, refused] : fields)
                for (const bool numbers : {true, false})
                    QTest::addRow("%s %s %s: %s cells", format, kind, key, numbers ? "number" : "text")
                        << format << numbers << kind << key << caption << refused;
    }
    void figuresByTheirBoxFromRealSheets()
    {
        QFETCH(QString, format);
        QFETCH(bool, numbers);
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(QStringList, refused);
        QTemporaryDir dir;
        const QString path = FigureSheets::sheet(dir.path(), format);
        QVERIFY(!path.isEmpty());
        auto sheet = SpreadsheetReader::forFile(path);
        QVERIFY2(sheet->open(path) && sheet->readSheet(0), qPrintable(sheet->error()));
        const ImportKind& k = kinds[kind];
        QList<ImportField> fields = k.fields;
        // The number cells use column A for the code and C for the figure, the text cells E and D.
        // Any other required field reads column B, so the row is not refused for a missing value.
        // The order of the tests matters: a field under test that is itself required must take the
        // figure's column, not B.
        for (ImportField& f : fields) {
            f.column = f.key == k.numberColumn ? QString(numbers ? "A" : "E")
                       : f.key == key          ? QString(numbers ? "C" : "D")
                       : f.required            ? QStringLiteral("B")
                                               : QString();
            f.ticked = !f.column.isEmpty();
        }
        // the rows a run before this one wrote under the same codes
        QStringList codes;
        for (qsizetype i = 0; i < FigureSheets::figures().size(); ++i)
            codes << FigureSheets::code(numbers, i);
        // The codes are bound as one parameter in PostgreSQL's array notation, {a,b,c}. Several
        // fields of one kind and both formats use the same codes, so without this delete a refused
        // figure could still find the row of an earlier run and the count of 0 would fail.
        QVERIFY(session->exec(QStringLiteral("delete from %1 where %2 = any(?)").arg(k.table, k.numberColumn),
                              {QStringLiteral("{%1}").arg(codes.join(u','))}));
        const auto sink = k.sink(fields);
        const ImportResult result = RunImport(db(), *sheet, fields, 2, 7, *sink);
        QVERIFY2(!result.failed, qPrintable(result.error));

        const QString rows = QStringLiteral("select count(*) from %1 where %2 = ?").arg(k.table, k.numberColumn);
        for (qsizetype i = 0; i < FigureSheets::figures().size(); ++i) {
            const QString figure = FigureSheets::figures()[i];
            const QString code = codes[i];
            // The figure at index i stands on sheet row i + 2, below the heading. Reaching the end
            // of the list means that the row was not refused.
            const auto skipped = std::find_if(result.skipped.cbegin(), result.skipped.cend(),
                                              [&](const ImportProblem& p) { return p.sheetRow == i + 2; });
            // 1e5 is refused only where it was typed as text; in a number cell it is simply a
            // value, and what the sheet shows for it must be written.
            if (refused.contains(figure) || (!numbers && figure == QLatin1String("1e5"))) {
                // The iterator is tested first, since it may be dereferenced only when a refusal
                // was found.
                QVERIFY2(skipped != result.skipped.cend() && skipped->reason.contains(caption),
                         qPrintable(figure + QLatin1Char('\n') + result.text()));
                QCOMPARE(session->count(rows, {code}), 0);
            } else {
                QVERIFY2(skipped == result.skipped.cend(), qPrintable(figure + QLatin1Char('\n') + result.text()));
                QVERIFY2(session->count(rows + QStringLiteral(" and %1 = cast(? as numeric)").arg(key),
                                        {code, FigureSheets::shown(figure)})
                             == 1,
                         qPrintable(figure));
            }
        }
    }

    // Among good rows, a cell its column cannot hold (a figure past the
    // column's digits or an integer's range, a text past its width) refuses
    // its own row, named; the good rows are written.
    void aCellItsColumnCannotHoldIsRefusedByItsRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("reason");

        // Fifteen digits are too many for the money columns tested here, though a double still
        // holds such a figure exactly. The upper bounds below need twenty digits to be refused.
        const QString fifteen = QStringLiteral("123456789012345");
        QTest::newRow("installation orders: a fifteen-digit charge")
            << "installation orders" << "DJMoneys" << "100" << fifteen << "总收费用超出范围：" + fifteen;
        // 12345678901 lies past 2147483647, the largest 32-bit integer.
        QTest::newRow("installation orders: an eleven-digit quantity")
            << "installation orders" << "SPnumber" << "2" << "12345678901" << "数量不是整数或超出范围：12345678901";
        QTest::newRow("customers: a fifteen-digit balance")
            << "customers" << "DanMoneys" << "100" << fifteen << "当前金额超出范围：" + fifteen;
        QTest::newRow("persons: a fifteen-digit salary")
            << "persons" << "BasicSalary" << "100" << fifteen << "基本工资不是数字：" + fifteen;
        QTest::newRow("assets: a fifteen-digit workload")
            << "assets" << "WorkValue" << "100" << fifteen << "总工作量不正确：" + fifteen;
        QTest::newRow("files: a fifteen-digit price") << "files" << "BuyPrice" << "100" << fifteen << "购买单价不是金额";
        QTest::newRow("steps: a fifteen-digit price")
            << "steps" << "SetPrice" << "100" << fifteen << "工序单价超出范围：" + fifteen;
        QTest::newRow("quality items: a fifteen-digit lower bound")
            << "quality items" << "BeginValue" << "1" << fifteen << "指标下限超出范围：" + fifteen;
        QTest::newRow("quality items: a twenty-digit upper bound")
            << "quality items" << "EndValue" << "1" << "12345678901234567890"
            << "指标上限超出范围：12345678901234567890";
        QTest::newRow("inspection items: a twenty-digit upper bound")
            << "inspection items" << "EndValue" << "1" << "12345678901234567890"
            << "指标上限超出范围：12345678901234567890";
        // Each text is one character over its limit, 61 against 60 and 201 against 200, so a limit
        // set one too high would show.
        QTest::newRow("invoices: a summary past its width")
            << "invoices" << "Summary" << "短" << QString(61, u'摘') << "摘要最多60个字符！";
        QTest::newRow("invoices: a note past its width")
            << "invoices" << "Notes" << "短" << QString(201, u'备') << "备注最多200个字符！";
        QTest::newRow("invoices: a business number past its width")
            << "invoices" << "YewuCode" << "Y1" << QString(61, u'9') << "业务单号最多60个字符！";
        QTest::newRow("invoices: a customer name past its width")
            << "invoices" << "UserName" << "张" << QString(61, u'张') << "客户名称最多60个字符！";
    }
    void aCellItsColumnCannotHoldIsRefusedByItsRow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, good);
        QFETCH(QString, bad);
        QFETCH(QString, reason);
        const ImportKind& k = kinds[kind];
        QStringList numbers;
        for (int i = 0; i < 3; ++i)
            numbers << QString::number(++number);
        // The bad cell stands between two good ones: the first row shows that a refusal does not
        // undo what was written before it, the third that the run goes on after it.
        const ImportResult result = importRows(k, {{numbers[0], good}, {numbers[1], bad}, {numbers[2], good}}, key);
        QVERIFY2(!result.failed, qPrintable(result.error));
        QCOMPARE(result.imported, 2);
        QCOMPARE(result.skipped.size(), 1);
        // The second of the three rows, one further down for the heading.
        QCOMPARE(result.skipped.first().sheetRow, 3);
        QCOMPARE(result.skipped.first().reason, reason);
        const QString rows = QStringLiteral("select count(*) from %1 where %2 = ?").arg(k.table, k.numberColumn);
        QCOMPARE(session->count(rows, {recordNumber(k, numbers[0])}), 1);
        QCOMPARE(session->count(rows, {recordNumber(k, numbers[1])}), 0);
        QCOMPARE(session->count(rows, {recordNumber(k, numbers[2])}), 1);
    }

    // An asset's net value and monthly amount come from the exact figures
    // of its amount and what is written off.
    void anAssetsFiguresFromTheExactAmounts()
    {
        // A copy, because the cells added below would otherwise stay in the shared kind and appear
        // in the sheet of any asset row imported later.
        ImportKind k = kinds[QStringLiteral("assets")];
        k.cells.append({QStringLiteral("SumMoneys"), QStringLiteral("100000")});
        k.cells.append({QStringLiteral("YiZheMoneys"), QStringLiteral("20000")});
        k.cells.append({QStringLiteral("SumMonth"), QStringLiteral("10")});
        const QString row = QString::number(++number);
        // CanzhiLV is a percentage: 5 keeps 5000 of the 100000.
        const ImportResult result = importRow(k, row, QStringLiteral("CanzhiLV"), QStringLiteral("5"));
        QVERIFY2(!result.failed && result.imported == 1, qPrintable(result.text()));
        // a tenth a month, less the 5% kept as residue
        QCOMPARE(session->text(QStringLiteral("select concat_ws(' ', SyuMoneys = 80000, MonthDepMoneys = 9500) "
                                              "from FixedListInfo where FixCode = ?"),
                               {recordNumber(k, row)}),
                 QStringLiteral("t t"));
    }
};

VELMORA_TEST_MAIN(TestImportLookups)
#include "tst_import_lookups.moc"
