// Upgrading a company that an older program made: `velmora-db upgrade`
// refuses before any step when the company's own rows would make a step
// fail, and names them; every step's look-ahead reads the company as that
// step finds it.

#include "core/DataModule.h"
#include "db/SchemaTool.h"
#include "db/StepLookAhead.h"
#include "db/TestCluster.h"
#include "tests/support/OlderDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
const QString NumbersStep = QStringLiteral("warehouse/0014_numbers_without_case.sql");

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// velmora-db with the arguments, as an administrator runs it.
Run velmoraDb(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VELMORA_DB_PROGRAM), arguments);
    Run run;
    if (!process.waitForFinished(240000)) {
        run.err = QStringLiteral("did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A connection to a company of the test cluster, closed at the end.
class CompanyConnection
{
public:
    explicit CompanyConnection(const QString& name) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(TestDatabase::socketDir());
        db.setDatabaseName(m_name);
        db.setUserName(TestCluster::Role);
        if (!db.open())
            qWarning("%s: %s", qPrintable(m_name), qPrintable(db.lastError().text()));
    }
    ~CompanyConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    CompanyConnection(const CompanyConnection&) = delete;
    CompanyConnection& operator=(const CompanyConnection&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    int appliedSteps() const { return int(SchemaTool(db()).appliedSteps().size()); }
    bool exec(const QString& sql) const
    {
        QSqlQuery q(db());
        if (q.exec(sql))
            return true;
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    QString text(const QString& sql) const
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<%1>").arg(q.lastError().text());
    }

private:
    QString m_name;
};


// Everything an upgrade could change, as one text: the schema (tables,
// columns, constraints, indexes, functions, triggers, views, types) and
// every table's rows, the step table's among them.
QString companyState(const QSqlDatabase& db)
{
    QStringList parts;
    QSqlQuery q(db);
    q.exec(QStringLiteral(
        "select c.relname || ' ' || c.relkind from pg_class c where c.relnamespace = 'public'::regnamespace "
        "union all select attrelid::regclass || '.' || attname || ' ' || format_type(atttypid, atttypmod) "
        "|| ' ' || attnotnull || ' ' || coalesce(pg_get_expr(d.adbin, d.adrelid), '') from pg_attribute a "
        "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum join pg_class c on c.oid = a.attrelid "
        "where c.relnamespace = 'public'::regnamespace and a.attnum > 0 and not a.attisdropped "
        "union all select conrelid::regclass || ' ' || conname || ' ' || pg_get_constraintdef(oid) || ' ' || convalidated "
        "from pg_constraint where connamespace = 'public'::regnamespace "
        "union all select pg_get_indexdef(indexrelid) from pg_index x join pg_class c on c.oid = x.indexrelid "
        "where c.relnamespace = 'public'::regnamespace "
        "union all select p.oid::regprocedure || ' ' || md5(prosrc) from pg_proc p "
        "where pronamespace = 'public'::regnamespace "
        "union all select pg_get_triggerdef(oid) from pg_trigger where not tgisinternal "
        "union all select typname from pg_type where typnamespace = 'public'::regnamespace "
        "union all select viewname || ' ' || md5(definition) from pg_views where schemaname = 'public' "
        "union all select extname from pg_extension order by 1"));
    QStringList tables;
    while (q.next())
        parts << q.value(0).toString();
    q.exec(QStringLiteral("select relname from pg_class where relnamespace = 'public'::regnamespace "
                          "and relkind = 'r' order by 1"));
    while (q.next())
        tables << QStringLiteral("select '%1 ' || md5(coalesce(string_agg(t::text, '|' order by t::text), '')) "
                                 "from %1 t").arg(q.value(0).toString());
    if (!tables.isEmpty() && q.exec(tables.join(QStringLiteral(" union all "))))
        while (q.next())
            parts << q.value(0).toString();
    return parts.join(QLatin1Char('\n'));
}

// What the catalogue says of a company's keys, required columns, checks
// and types: one entry per object, its definition as the value.
QMap<QString, QString> catalogue(const QSqlDatabase& db)
{
    QMap<QString, QString> objects;
    QSqlQuery q(db);
    q.exec(QStringLiteral(
        "select 'column ' || c.relname || '.' || a.attname, format_type(a.atttypid, a.atttypmod) || "
        "case when a.attnotnull then ' not null' else '' end "
        "from pg_attribute a join pg_class c on c.oid = a.attrelid "
        "where c.relnamespace = 'public'::regnamespace and c.relkind = 'r' and a.attnum > 0 and not a.attisdropped "
        "union all "
        "select 'unique ' || i.relname, pg_get_indexdef(x.indexrelid) "
        "from pg_index x join pg_class i on i.oid = x.indexrelid "
        "where i.relnamespace = 'public'::regnamespace and x.indisunique "
        "union all "
        "select case contype when 'f' then 'foreign key ' else 'check ' end || conname, "
        "conrelid::regclass || ' ' || pg_get_constraintdef(oid) "
        "from pg_constraint where connamespace = 'public'::regnamespace and contype in ('f', 'c') and convalidated "
        "and conrelid <> 0"));
    while (q.next())
        objects.insert(q.value(0).toString(), q.value(1).toString());
    return objects;
}

// What a step puts on rows that were there before it: a key, a NOT NULL, a
// check or a type over columns the company already had.
QStringList changesOnExistingRows(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QSet<QString> oldTables;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (it.key().startsWith(QStringLiteral("column ")))
            oldTables << it.key().mid(7).section(QLatin1Char('.'), 0, 0);
    // The columns each old table gains in the step hold no rows' values yet.
    QMultiHash<QString, QString> added;
    QStringList typeChanged;
    QStringList changes;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!it.key().startsWith(QStringLiteral("column ")))
            continue;
        const QString table = it.key().mid(7).section(QLatin1Char('.'), 0, 0);
        const QString column = it.key().section(QLatin1Char('.'), 1);
        if (!oldTables.contains(table))
            continue;
        if (!before.contains(it.key())) {
            added.insert(table, column);
            continue;
        }
        const QString was = before.value(it.key());
        const bool nowRequired = it.value().endsWith(QStringLiteral(" not null"));
        const bool wasRequired = was.endsWith(QStringLiteral(" not null"));
        QString type = it.value(), oldType = was;
        type.remove(QStringLiteral(" not null"));
        oldType.remove(QStringLiteral(" not null"));
        if (type != oldType) {
            changes << QStringLiteral("type %1.%2 %3 → %4").arg(table, column, oldType, type);
            typeChanged << table + QLatin1Char('.') + column;
        }
        if (nowRequired && !wasRequired)
            changes << QStringLiteral("not null %1.%2").arg(table, column);
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.key().startsWith(QStringLiteral("column ")))
            continue;
        // "<table> …" for constraints; "create unique index … on public.<table> …" for keys
        static const QRegularExpression onTable(QStringLiteral(" ON (?:ONLY )?(?:public\\.)?(\\w+) "));
        const bool key = it.key().startsWith(QStringLiteral("unique "));
        const QString table = key ? onTable.match(it.value()).captured(1) : it.value().section(QLatin1Char(' '), 0, 0);
        if (!oldTables.contains(table))
            continue;
        const QString definition = key ? it.value().section(QStringLiteral(" USING "), 1) : it.value().section(QLatin1Char(' '), 1);
        const auto mentions = [&](const QString& column) {
            return definition.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(column),
                                                          QRegularExpression::CaseInsensitiveOption));
        };
        bool rebuilt = false;
        for (const QString& column : typeChanged)
            if (column.section(QLatin1Char('.'), 0, 0) == table && mentions(column.section(QLatin1Char('.'), 1)))
                rebuilt = true;
        if (before.value(it.key()) == it.value() && !rebuilt)
            continue;
        bool onOldColumns = true;
        for (const QString& column : added.values(table))
            if (mentions(column))
                onOldColumns = false;
        if (onOldColumns)
            changes << it.key();
    }
    return changes;
}

// Every key, NOT NULL, check and type change a step puts on rows that were
// there before it ("<step> <change>", as changesOnExistingRows words it)
// with the test that makes a company breaking it, refused with the rows
// named and left as it was.
const QHash<QString, QString> BrokenBy = {
    {"core/0003_text_comparison.sql unique z_sys_user_pkey",
     "lookAheadFindsItsRows(operator ids)"},
    {"masterdata/0008_goods_codes_regions.sql unique goodsinfolist_selfcode_key",
     "lookAheadFindsItsRows(goods numbers with blanks)"},
    {"warehouse/0002_store_foreign_key.sql foreign key storegoodsinout_store_fk",
     "lookAheadFindsItsRows(documents of a deleted store)"},
    {"customers/0007_vouchers.sql type cashcouponinfo.moneys double precision → numeric(18,4)",
     "lookAheadFindsItsRows(coupon money, coupon money just under the limit)"},
    {"customers/0007_vouchers.sql type cashcouponinfo.symoneys double precision → numeric(18,4)",
     "lookAheadFindsItsRows(coupon money)"},
    {"sales/0005_order_numbers.sql unique orderinout_kind_no",
     "lookAheadFindsItsRows(plan and order numbers)"},
    {"sales/0008_split_numbers.sql unique storegoodsinout_sales_number",
     "caseBlindNumbersRefusedBeforeAnyStep"},
    {"assets/0005_asset_categories.sql unique fixedlistinfo_code",
     "lookAheadFindsItsRows(asset codes)"},
    {"personnel/0002_work_plans.sql unique workplan_code",
     "lookAheadFindsItsRows(work plan numbers)"},
    {"production/0009_numbers_without_case.sql unique madedesigninfo_designcode_key",
     "lookAheadFindsItsRows(design numbers)"},
    {"masterdata/0005_store_code_name.sql unique yansecimakf_code_name",
     "storesWithoutCodesUpgrade"},
};

// Changes still without such a company: listed so that a new step's change
// fails the test until it has one.
const QStringList NotYetBroken = {
    "core/0003_text_comparison.sql unique userpower_pkey",
    "core/0003_text_comparison.sql unique usersysok_zhongduan_key",
    "masterdata/0004_person_codes_without_case.sql unique departpeson_pkey",
    "masterdata/0007_partner_codes.sql unique clientinfo_clientcode_key",
    "masterdata/0011_master_keys.sql foreign key clientyewu_client_fk",
    "masterdata/0012_department_keys.sql foreign key departpeson_depart_fk",
    "warehouse/0003_goods_foreign_key.sql foreign key storegoodsinoutdetail_goods_fk",
    "warehouse/0007_partner_key.sql foreign key storegoodsinout_client_fk",
    "warehouse/0009_department_key.sql foreign key storegoodsinout_depart_fk",
    "customers/0006_member_ledger.sql foreign key custominfo_customtype_fkey",
    "customers/0006_member_ledger.sql unique custominfo_xf_code",
    "customers/0007_vouchers.sql unique cashcouponinfo_djcode_key",
    "customers/0012_department_keys.sql foreign key cashcoupondept_depart_fk",
    "customers/0012_department_keys.sql foreign key cashcouponinfo_depart_fk",
    "customers/0012_department_keys.sql foreign key cashcouponinfo_sydepart_fk",
    "customers/0012_department_keys.sql foreign key custominfo_depart_fk",
    "customers/0012_department_keys.sql foreign key custominfo_xf_depart_fk",
    "customers/0012_department_keys.sql foreign key tscl_depart_fk",
    "sales/0003_order_keys.sql foreign key orderinout_client_fk",
    "sales/0003_order_keys.sql foreign key orderinout_plan_goods_fk",
    "sales/0003_order_keys.sql foreign key orderinout_store_fk",
    "sales/0003_order_keys.sql foreign key orderinoutdetail_goods_fk",
    "sales/0009_department_key.sql foreign key orderinout_depart_fk",
    "production/0003_order_keys.sql foreign key madeinfomaster_client_fk",
    "production/0003_order_keys.sql foreign key madeinfomaster_goods_fk",
    "production/0003_order_keys.sql foreign key madeinfomaster_store_fk",
    "production/0004_production_tables.sql not null made_fuzhuinfo.danjuflag",
    "production/0004_production_tables.sql unique madeinfomaster_number",
    "production/0009_department_keys.sql foreign key made_fuzhuinfo_depart_fk",
    "production/0009_department_keys.sql foreign key madebaoprice_depart_fk",
    "production/0009_department_keys.sql foreign key madedesigninfo_depart_fk",
    "production/0009_department_keys.sql foreign key madeinfomaster_depart_fk",
    "production/0009_department_keys.sql foreign key mademanlistgs_depart_fk",
    "production/0009_department_keys.sql foreign key madetype_detail_depart_fk",
    "production/0009_department_keys.sql foreign key madetypeset_depart_fk",
    "production/0009_numbers_without_case.sql unique madebaoprice_pkey",
    "production/0009_numbers_without_case.sql unique madeinfomaster_number",
    "production/0009_numbers_without_case.sql unique orderinout_kind_no",
    "service/0003_person_key.sql foreign key fixrepinfo_penson_person_fk",
    "service/0004_department_key.sql foreign key fixrepinfo_depart_fk",
    "service/0006_service_order_record.sql check fixrepinfo_code_trimmed",
    "delivery/0005_partner_key.sql foreign key carlistinfo_client_fk",
    "delivery/0006_department_keys.sql foreign key carlistinfo_chulidepart_fk",
    "delivery/0006_department_keys.sql foreign key carlistinfo_depart_fk",
    "delivery/0007_delivery_workflow.sql unique cardelivery_code",
    "delivery/0008_vehicle_plates_without_case.sql not null carlistinfo.carflag",
    "delivery/0008_vehicle_plates_without_case.sql unique carlistinfo_plate",
    "delivery/0009_vehicle_upkeep_records.sql not null carfuzhuinfo.danjuflag",
    "accounts/0002_journal_keys.sql foreign key finsyinfo_bank2_fk",
    "accounts/0002_journal_keys.sql foreign key finsyinfo_bank3_fk",
    "accounts/0002_journal_keys.sql foreign key finsyinfo_bank_fk",
    "accounts/0002_journal_keys.sql foreign key finsyinfo_cash_fk",
    "accounts/0002_journal_keys.sql foreign key finsyinfo_client_fk",
    "accounts/0004_department_key.sql foreign key finsyinfo_depart_fk",
    "accounts/0012_invoice_register.sql not null fininvoiceinout.inoutflags",
    "assets/0003_department_keys.sql foreign key fixedlistinfo_chulidepart_fk",
    "assets/0003_department_keys.sql foreign key fixedlistinfo_depart_fk",
    "assets/0005_asset_categories.sql not null fixedlistinfo.fixflag",
    "assets/0005_asset_categories.sql foreign key fixedlistinfo_class_fk",
    "assets/0005_asset_categories.sql unique fixedlistinfo_pkey",
    "assets/0009_upkeep_records.sql not null fixed_fuzhuinfo.danjuflag",
    "assets/0010_inspection_items.sql check fixedcheckclass_typename_check",
    "personnel/0002_work_plans.sql not null workplan.danjuflag",
    "personnel/0003_overtime_leave.sql not null workkaohe.danjuflag",
    "personnel/0003_overtime_leave.sql unique workkaohe_code",
    "personnel/0004_office_records.sql unique workgongw_code",
    "personnel/0004_office_records.sql unique workkaihui_code",
    "personnel/0004_office_records.sql unique workkaoshi_code",
    "personnel/0004_office_records.sql unique workpeixun_code",
    "personnel/0005_recruitment.sql unique workzhaop_code",
    "personnel/0006_office_registers.sql unique workpaperslist_dancode",
    "personnel/0006_office_registers.sql unique workzllist_dancode",
    "personnel/0007_office_borrowing.sql unique workpapersch_values_code",
    "personnel/0007_office_borrowing.sql unique workzlchange_values_code",
};

// A type change that every old value fits needs none: a varchar(n) becoming
// a case-blind citextN (its check is char_length <= N) or a varchar of N,
// with N >= n.  The keys rebuilt on it are changes of their own.
bool everyValueFits(const QString& change)
{
    static const QRegularExpression widened(
        QStringLiteral("^type \\S+ character varying\\((\\d+)\\) → (?:citext|character varying\\()(\\d+)"));
    const QRegularExpressionMatch m = widened.match(change);
    return m.hasMatch() && m.captured(2).toInt() >= m.captured(1).toInt();
}

QStringList upgradeArguments(const QString& database)
{
    return {QStringLiteral("upgrade"), TestDatabase::socketDir(), QStringLiteral("5432"), database, TestCluster::Role};
}
} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // The company of an older program holding two sales numbers that differ
    // only in letter case: refused with every pair before any step, and
    // upgraded once one of each pair is renumbered.
    void caseBlindNumbersRefusedBeforeAnyStep()
    {
        const QString name = QStringLiteral("upgrade_case_pairs");
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name));
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("create database ") + name));
        const Run made = velmoraDb(upgradeArguments(name) << QStringLiteral("--before") << NumbersStep);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const int before = SchemaTool::stepIndex(NumbersStep);
        {
            CompanyConnection old(name);
            QCOMPARE(old.appliedSteps(), before);
            QVERIFY(old.exec(QStringLiteral(
                "with store as (insert into YansecimaKf (TypeCode, TypeName) values ('01', '总库') returning StoreID) "
                "insert into StoreGoodsInOut (InOutNo, InOutType, InOutDate, StoreID) "
                "select n, k, d::timestamp, StoreID from store, (values "
                "('XS00000001', 16, '2026-03-01 10:00'), ('xs00000001', 16, '2026-03-02 11:00'), "
                "('TH001', 17, '2026-04-01'), ('th001', 17, '2026-04-05'), ('Th001', 17, null), "
                // one number in two kinds, and a pair of a kind no number key holds
                "('XS2', 16, '2026-03-01'), ('xs2', 17, '2026-03-01'), "
                "('RK1', 1, '2026-03-01'), ('rk1', 1, '2026-03-01')) v (n, k, d)")));

            const Run refused = velmoraDb(upgradeArguments(name));
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains(QStringLiteral("以下单号仅大小写不同，请先修改其中一张的单号：\n"
                                                         "TH001（销售退货单，2026-04-01） / Th001（销售退货单，无日期） / "
                                                         "th001（销售退货单，2026-04-05）\n"
                                                         "XS00000001（销售单，2026-03-01） / xs00000001（销售单，2026-03-02）")),
                     qPrintable(refused.err));
            QVERIFY2(!refused.err.contains(QStringLiteral("XS2")) && !refused.err.contains(QStringLiteral("RK1")),
                     qPrintable(refused.err));
            QVERIFY(refused.err.contains(SchemaTool::refusalHead()));
            QCOMPARE(old.appliedSteps(), before);
            QCOMPARE(old.text(QStringLiteral("select data_type from information_schema.columns "
                                             "where table_name = 'storegoodsinout' and column_name = 'inoutno'")),
                     QStringLiteral("character varying"));

            QVERIFY(old.exec(QStringLiteral("update StoreGoodsInOut set InOutNo = case InOutNo "
                                            "when 'xs00000001' then 'XS00000002' when 'th001' then 'TH002' "
                                            "else 'TH003' end where InOutNo in ('xs00000001', 'th001', 'Th001')")));
            const Run upgraded = velmoraDb(upgradeArguments(name));
            QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.err));
            QCOMPARE(old.appliedSteps(), int(SchemaTool::steps().size()));
            QVERIFY2(SchemaTool(old.db()).compareWithProgram().none(), "steps differ after the upgrade");
            QCOMPARE(old.text(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'th002'")),
                     QStringLiteral("1"));
        }
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name + " with (force)"));
    }

    void lookAheadFindsItsRows_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("finding");
        QTest::newRow("operator ids")
            << "core/0003_text_comparison.sql"
            << "insert into z_sys_user (C_userid, C_username) values ('zhang', '张三'), ('ZHANG', '张三丰')"
            << "以下操作员编号仅大小写不同，请先修改其中一个的操作员编号：\nZHANG（张三丰） / zhang（张三）";
        QTest::newRow("goods numbers with blanks")
            << "masterdata/0008_goods_codes_regions.sql"
            << "insert into GoodsInfoList (SelfCode, GoodsName) values ('A1', '石像'), ('a1 ', '铜像'), ('B1', '木雕')"
            << "以下商品编号仅大小写或前后空格不同，请先修改其中一个的商品编号：\n“A1” / “a1 ”";
        QTest::newRow("documents of a deleted store")
            << "warehouse/0002_store_foreign_key.sql"
            << "insert into YansecimaKf (StoreID, TypeCode, TypeName) values (7, '07', '旧库'); "
               "insert into StoreGoodsInOut (InOutNo, InOutType, InOutDate, StoreID) "
               "values ('RK0001', 1, '2025-05-06', 7); delete from YansecimaKf where StoreID = 7"
            << "以下单据的库房已被删除，请先改为现有的库房：\nRK0001（类型 1，2025-05-06） 库房 7";
        QTest::newRow("coupon money")
            << "customers/0007_vouchers.sql"
            << "insert into CashCouponInfo (DjCode, Moneys, SyMoneys) values ('Q1', 1e15, 0), ('Q2', 100, 100), "
               "('Q5', 0, -1e15)"
            << "以下代金券的金额超出范围（须小于一百万亿），请先改正：\nQ1\nQ5";
        // the step converts to 15 digits first, which rounds this up to the limit
        QTest::newRow("coupon money just under the limit")
            << "customers/0007_vouchers.sql"
            << "insert into CashCouponInfo (DjCode, Moneys, SyMoneys) values ('Q3', 99999999999999.98, 0), "
               "('Q0', 99999999999999.9, 0)"
            << "以下代金券的金额超出范围（须小于一百万亿），请先改正：\nQ3";
        QTest::newRow("design numbers")
            << "production/0009_numbers_without_case.sql"
            << "insert into MadeDesignInfo (DesignCode, DanDate) values ('SJ0001', '2025-03-04'), ('sj0001', null)"
            << "以下设计单号仅大小写不同，请先修改其中一个的设计单号：\nSJ0001（设计，2025-03-04） / sj0001（设计，无日期）";
        QTest::newRow("plan and order numbers")
            << "sales/0005_order_numbers.sql"
            << "insert into YansecimaKf (StoreID, TypeCode, TypeName) values (8, '08', '总库'); "
               "insert into OrderInOut (InOutNo, InOutType, InOutDate, StoreID) values "
               "('DD01', 1, '2025-01-02', 8), ('dd01', 1, '2025-01-03', 8), ('dd01', 0, '2025-01-03', 8)"
            << "以下单号仅大小写不同，请先修改其中一张的单号：\n"
               "DD01（销售订单，2025-01-02） / dd01（销售订单，2025-01-03）";
        QTest::newRow("asset codes")
            << "assets/0005_asset_categories.sql"
            << "insert into FixedListInfo (FixCode, FixName) values (' GD-1', '雕刻机'), ('gd-1', '雕刻机二')"
            << "以下资产编号仅大小写或前后空格不同，请先修改其中一个的资产编号：\n“ GD-1”（雕刻机） / “gd-1”（雕刻机二）";
        QTest::newRow("work plan numbers")
            << "personnel/0002_work_plans.sql"
            << "insert into Workplan (JihuaCode) values ('JH01'), ('jh01')"
            << "以下工作计划编号仅大小写不同，请先修改其中一个的工作计划编号：\n“JH01” / “jh01”";
    }

    // A company made before a step, holding rows that would make the step
    // fail: its upgrade applies nothing and names them.
    void lookAheadFindsItsRows()
    {
        QFETCH(QString, step);
        QFETCH(QString, rows);
        QFETCH(QString, finding);
        OlderDatabase old(QStringLiteral("upgrade_look_ahead"), step);
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        QVERIFY2(old.exec(rows, &error), qPrintable(error));
        const QString before = companyState(old.db());
        QVERIFY(!old.upgrade(&error));
        QVERIFY2(error.contains(finding), qPrintable(error));
        QVERIFY2(error.startsWith(SchemaTool::refusalHead()), qPrintable(error));
        QCOMPARE(companyState(old.db()), before);
    }

    // The unique key over a store's kind, code and name counts rows with an
    // absent code apart, as its look-ahead does: such stores upgrade.
    void storesWithoutCodesUpgrade()
    {
        OlderDatabase old(QStringLiteral("upgrade_store_names"), QStringLiteral("masterdata/0005_store_code_name.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        QVERIFY2(old.exec(QStringLiteral("insert into YansecimaKf (TypeName) values ('门店'), ('门店')"), &error),
                 qPrintable(error));
        QVERIFY2(old.upgrade(&error), qPrintable(error));
        QCOMPARE(old.appliedSteps(), int(SchemaTool::steps().size()));
        QCOMPARE(old.text(QStringLiteral("select count(*) from YansecimaKf where TypeName = '门店'")), QStringLiteral("2"));
    }

    // A step that fails on something no look-ahead foresaw, after other
    // steps were applied: the whole upgrade is rolled back, and the words
    // name the step and the duplicated key.
    void unforeseenFailureChangesNothing()
    {
        OlderDatabase old(QStringLiteral("upgrade_unforeseen"), QStringLiteral("personnel/0002_work_plans.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        // a table of the company's own, named as one a later step creates
        QVERIFY2(old.exec(QStringLiteral("create table FixRepGs (GzYear integer, GzMonth integer, C_code text); "
                                         "insert into FixRepGs values (2026, 1, 'A7'), (2026, 1, 'A7')"),
                          &error),
                 qPrintable(error));
        const QString before = companyState(old.db());
        QVERIFY(!old.upgrade(&error));
        QVERIFY2(error.startsWith(SchemaTool::untouched() + QStringLiteral("升级步骤 personnel/0007_commission_pay.sql 没能完成。\n"
                                                                            "表 FixRepGs 中以下值重复（gzyear, gzmonth, c_code）：2026, 1, A7")),
                 qPrintable(error));
        QCOMPARE(companyState(old.db()), before);
    }

    // An upgrade killed, or its session ended by the server, at three
    // moments of its transaction leaves the company as it was; run again,
    // it completes.
    void killedUpgradeChangesNothing()
    {
        OlderDatabase old(QStringLiteral("upgrade_killed"), QStringLiteral("masterdata/0005_store_code_name.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        const QString before = companyState(old.db());
        // how far the upgrade has come: the locks its transaction holds
        QSqlQuery q(old.db());
        const QString progress = QStringLiteral(
            "select a.pid, count(l.pid) from pg_stat_activity a left join pg_locks l on l.pid = a.pid "
            "where a.datname = current_database() and a.pid <> pg_backend_pid() and a.backend_xid is not null "
            "group by a.pid");
        const struct
        {
            int locks;
            bool byServer;
        } moments[] = {{1, false}, {150, true}, {600, false}};
        for (const auto& moment : moments) {
            QProcess upgrade;
            upgrade.start(QStringLiteral(VELMORA_DB_PROGRAM), upgradeArguments(QStringLiteral("upgrade_killed")));
            QVERIFY(upgrade.waitForStarted());
            int pid = 0;
            QElapsedTimer waited;
            waited.start();
            while (pid == 0 && waited.elapsed() < 60000 && upgrade.state() == QProcess::Running) {
                QVERIFY(q.exec(progress));
                if (q.next() && q.value(1).toInt() >= moment.locks)
                    pid = q.value(0).toInt();
            }
            QVERIFY2(pid != 0, qPrintable(QStringLiteral("the upgrade ended before %1 locks").arg(moment.locks)));
            if (moment.byServer)
                QVERIFY(q.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)));
            else
                upgrade.kill();
            upgrade.waitForFinished();
            QVERIFY(q.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)));
            do
                QVERIFY(q.exec(QStringLiteral("select 1 from pg_stat_activity where pid = %1").arg(pid)));
            while (q.next() && waited.elapsed() < 60000);
            QCOMPARE(companyState(old.db()), before);
        }
        QString error;
        QVERIFY2(old.upgrade(&error), qPrintable(error));
        QVERIFY(SchemaTool(old.db()).compareWithProgram().none());
    }

    // Every look-ahead names a step of the program and runs, without an
    // error, on the company as its step finds it: the steps are applied one
    // by one and each step's look-aheads run just before it.  A full company
    // with no faulty rows passes every one.
    void everyLookAheadRunsBeforeItsStep()
    {
        const QList<SchemaTool::Step> steps = SchemaTool::steps();
        QStringList ids;
        for (const SchemaTool::Step& step : steps)
            ids << step.id;
        QMultiHash<QString, const StepLookAhead*> byStep;
        for (const StepLookAhead& check : StepLookAheads()) {
            QVERIFY2(ids.contains(check.step), qPrintable(check.step));
            QVERIFY2(!check.headline.isEmpty(), qPrintable(check.step));
            byStep.insert(check.step, &check);
        }

        const QString name = QStringLiteral("upgrade_step_by_step");
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name));
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("create database ") + name));
        {
            CompanyConnection company(name);
            QSqlDatabase db = company.db();
            QVERIFY(db.isOpen());
            SchemaTool tool(db);
            int checked = 0;
            QStringList found;
            for (int i = 0; i < steps.size(); ++i) {
                for (const StepLookAhead* check : byStep.values(steps[i].id)) {
                    QSqlQuery q(db);
                    QVERIFY2(q.exec(check->query), qPrintable(check->step + ": " + q.lastError().text()));
                    QVERIFY2(!q.next(), qPrintable(check->step + " finds rows in a company without any"));
                    ++checked;
                }
                QString error;
                const QMap<QString, QString> before = catalogue(db);
                QVERIFY2(tool.apply(&error, i + 1), qPrintable(error));
                for (const QString& change : changesOnExistingRows(before, catalogue(db)))
                    if (!everyValueFits(change))
                        found << steps[i].id + QLatin1Char(' ') + change;
            }
            QCOMPARE(checked, int(StepLookAheads().size()));
            // The catalogue, not a hand list, says which changes need a breaking company.
            QStringList unbroken, stale;
            for (const QString& change : std::as_const(found))
                if (!BrokenBy.contains(change) && !NotYetBroken.contains(change))
                    unbroken << change;
            for (const QString& change : BrokenBy.keys() + NotYetBroken)
                if (!found.contains(change))
                    stale << change;
            QVERIFY2(unbroken.isEmpty(), qPrintable(QStringLiteral("no company breaks:\n") + unbroken.join(QLatin1Char('\n'))));
            QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("no step makes:\n") + stale.join(QLatin1Char('\n'))));
        }
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name + " with (force)"));
    }
};

VELMORA_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
