// Every sheet import that reads a department, partner or person by name, run
// by a clerk of one department: a name his form's box would not offer him,
// or one two records of that list bear, refuses the row (named) and writes
// nothing of it; a code, or a name the list holds once, is written.

#include "accounts/Invoices.h"
#include "assets/AssetRegister.h"
#include "assets/AssetSpecs.h"
#include "core/CatalogTree.h"
#include "core/DataModule.h"
#include "core/SheetImport.h"
#include "customers/VoucherService.h"
#include "delivery/VehicleFile.h"
#include "personnel/OfficeRegisters.h"
#include "platform/spreadsheet/SpreadsheetReader.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// One import: its fields, a sink as its dialog makes one, the cells every
// row needs (%1: the row's own number), and where a row lands.
struct ImportKind
{
    QList<ImportField> fields;
    std::function<std::unique_ptr<ImportSink>()> sink;
    QList<std::pair<QString, QString>> cells;
    QString table;
    QString numberColumn;
};

} // namespace

class TestImportLookups : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QHash<QString, ImportKind> kinds;
    int number = 0;

    QSqlDatabase db() { return session->dm().db(); }
    int addDepartment(const QString& code, const QString& name)
    {
        return session->value(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) "
                                             "values (?, ?, 0) returning DepartID"),
                              {code, name})
            .toInt();
    }
    int addPartnerType(const QString& name)
    {
        const int id = session->value(QStringLiteral("insert into TYClient (TypeName, ParentID) values (?, 0) "
                                                     "returning TypeID"),
                                      {name})
                           .toInt();
        session->exec(QStringLiteral("update TYClient set Paths = ',' || TypeID || ',' where TypeID = ?"), {id});
        return id;
    }

    // Imports one row: the kind's cells and `key` holding `typed`.
    ImportResult importRow(const ImportKind& kind, const QString& rowNumber, const QString& key, const QString& typed)
    {
        QList<std::pair<QString, QString>> cells;
        for (const auto& [k, v] : kind.cells)
            cells.append({k, v.contains(QLatin1String("%1")) ? v.arg(rowNumber) : v});
        cells.append({key, typed});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        QStringList heads, values;
        for (const auto& [k, v] : cells) {
            heads << k;
            values << v;
        }
        file.write((heads.join(u',') + u'\n' + values.join(u',') + u'\n').toUtf8());
        file.close();
        auto sheet = SpreadsheetReader::forFile(path);
        if (!sheet->open(path) || !sheet->readSheet(0))
            return {};
        QList<ImportField> fields = kind.fields;
        for (ImportField& f : fields) {
            for (qsizetype c = 0; c < cells.size(); ++c)
                if (cells[c].first == f.key)
                    f.column = QString(QChar(u'A' + int(c)));
            f.ticked = !f.column.isEmpty();
        }
        auto sink = kind.sink();
        return RunImport(db(), *sheet, fields, 2, 2, *sink);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));

        // K1 keeps to 本部, both 销售部 and the first 展厅; 安装部 and the
        // second 展厅 are another clerk's
        const int own = addDepartment(QStringLiteral("B1"), QStringLiteral("本部"));
        const int other = addDepartment(QStringLiteral("A1"), QStringLiteral("安装部"));
        const int sales1 = addDepartment(QStringLiteral("S1"), QStringLiteral("销售部"));
        const int sales2 = addDepartment(QStringLiteral("S2"), QStringLiteral("销售部"));
        const int hall = addDepartment(QStringLiteral("Z1"), QStringLiteral("展厅"));
        QVERIFY(addDepartment(QStringLiteral("Z2"), QStringLiteral("展厅")) > 0);
        const int near = addPartnerType(QStringLiteral("本地"));
        const int far = addPartnerType(QStringLiteral("外地"));
        QVERIFY(own > 0 && other > 0 && sales1 > 0 && sales2 > 0 && hall > 0 && near > 0 && far > 0);
        QVERIFY(session->exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)")));
        QVERIFY(session->addStoreClerk(QStringLiteral("K1"), own, 1, near));
        QVERIFY(session->exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values "
                                             "('K1', ?, 0), ('K1', ?, 0), ('K1', ?, 0)"),
                              {sales1, sales2, hall}));
        QVERIFY(session->exec(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, TypeID, LeixingFlag) values "
                                             "('MC1', '木料厂', ?, 0), ('MC2', '木料厂', ?, 0), ('TC1', '铜厂', ?, 0), "
                                             "('SC1', '石材厂', ?, 0), ('TC2', '铜厂', ?, 0)"),
                              {near, near, near, far, far}));
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name, DepartID) values "
                                             "('W1', '王明', ?), ('W2', '王明', ?), ('Z3', '张三', ?), ('L4', '李四', ?), "
                                             "('Z9', '张三', ?)"),
                              {own, sales1, own, other, other}));
        QVERIFY(session->exec(QStringLiteral("insert into SBItemValue (ItemID, ValueOrder, SBValues) values "
                                             "(4, 1, '货车'), (5, 1, '白色'), (6, 1, '柴油')")));
        const int folder = session->value(QStringLiteral("insert into WorkPapersClass (ClassName) values ('柜') "
                                                         "returning ClassID"))
                               .toInt();
        QVERIFY(session->exec(QStringLiteral("update WorkPapersClass set Paths = ',' || ClassID || ','")));
        const int category = CatalogTree::insertNode(db(), AssetCategoryTreeSpec(), -1,
                                                     {QStringLiteral("FixClassName")}, {QStringLiteral("车床")});
        QVERIFY(folder > 0 && category > 0);
        QVERIFY(session->loginAs(QStringLiteral("K1")));

        const QString clerk = QStringLiteral("K1");
        kinds.insert(QStringLiteral("coupons"),
                     {Vouchers::importFields(),
                      [clerk] {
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
                      [clerk] { return std::make_unique<Invoices::InvoiceImportSink>(clerk); },
                      {{"InvoiceCode", "FP%1"}, {"SumMoneys", "10"}},
                      QStringLiteral("FinInvoiceInOut"),
                      QStringLiteral("InvoiceCode")});
        kinds.insert(QStringLiteral("certificates"),
                     {OfficeRegisterImportFields(OfficeRegisterKind::Certificates),
                      [clerk, folder] {
                          return MakeOfficeRegisterImportSink(OfficeRegisterKind::Certificates, folder, clerk);
                      },
                      {{"ZJCode", "ZJ%1"}, {"ZJName", "执照"}},
                      QStringLiteral("WorkPapersList"),
                      QStringLiteral("ZJCode")});
        kinds.insert(QStringLiteral("vehicles"),
                     {Vehicles::importFields(),
                      [clerk] { return std::make_unique<Vehicles::VehicleImportSink>(clerk); },
                      {{"CarCPH", "京A%1"}, {"CarName", "大客"}, {"CarType", "货车"}, {"CarYanse", "白色"},
                       {"RanyouType", "柴油"}},
                      QStringLiteral("CarListInfo"),
                      QStringLiteral("CarCPH")});
        kinds.insert(QStringLiteral("assets"),
                     {Assets::importFields(),
                      [clerk, category] { return std::make_unique<Assets::AssetImportSink>(category, clerk); },
                      {{"FixCode", "ZC%1"}, {"FixName", "机床"}},
                      QStringLiteral("FixedListInfo"),
                      QStringLiteral("FixCode")});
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
        for (const char* kind : {"coupons", "invoices", "certificates", "vehicles", "assets"}) {
            const QString name = QLatin1String(kind);
            QTest::addRow("%s: another clerk's department", kind)
                << name << "DepartID" << "安装部" << "" << "部门不存在：安装部";
            QTest::addRow("%s: a department name two bear", kind) << name << "DepartID" << "销售部" << "" << shared;
            QTest::addRow("%s: the department's code", kind) << name << "DepartID" << "s2" << "S2" << "";
            QTest::addRow("%s: a name his list holds once", kind) << name << "DepartID" << "展厅" << "Z1" << "";
        }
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
        const ImportKind& k = kinds[kind];
        const QString row = QString::number(++number);
        const QString recordNumber = [&] {
            for (const auto& [cell, value] : k.cells)
                if (cell == k.numberColumn)
                    return value.arg(row);
            return QString();
        }();
        const ImportResult result = importRow(k, row, key, typed);
        QVERIFY2(!result.failed, qPrintable(result.error));
        const QString stored = session->text(QStringLiteral("select coalesce(string_agg(%1::text, ','), '-') from %2 "
                                                            "where %3 = ?")
                                                 .arg(key, k.table, k.numberColumn),
                                             {recordNumber});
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
};

VELMORA_TEST_MAIN(TestImportLookups)
#include "tst_import_lookups.moc"
