// Upgrading a company that an older program made: `velmora-db upgrade`
// refuses before any step when the company's own rows would make a step
// fail, and names them; every step's look-ahead reads the company as that
// step finds it.  A company that a newer program upgraded is refused
// untouched.

#include "core/DataModule.h"
#include "db/EmbeddedServer.h"
#include "db/SchemaTool.h"
#include "db/StepLookAhead.h"
#include "db/TestCluster.h"
#include "tests/db/VelmoraDb.h"
#include "tests/support/OlderDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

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
// Builds companies stopped at chosen upgrade steps, puts rows into them by SQL, runs the upgrade
// and reads from the database what it left. companyState gives one text to compare around a run
// that must change nothing; catalogue and changesOnExistingRows tell what a step demands of older
// rows. BrokenBy, Refused, MendedByStep and CannotFail are tied to those demands by exact strings,
// and the last test walks the steps in order and holds the lists against what it finds. A new step
// that puts a key, check, NOT NULL or tighter type on old columns therefore needs an entry in one
// of them.
const QString NumbersStep = QStringLiteral("warehouse/0014_numbers_without_case.sql");

// A connection to a company of the test cluster, closed at the end.
class CompanyConnection
{
public:
    // The database's name doubles as the name of the Qt connection, so two of these for one
    // company must not live at the same time: Qt replaces a connection when the same name is added
    // again. A failed open is only warned about here; the caller meets it at its first statement.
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
        // The false asks Qt for the connection as it stands, without opening it again just to
        // close it. The handle is a temporary that is gone by the next line, because
        // removeDatabase warns of a connection still in use while a handle or query on it lives.
        // Callers keep to the same rule by declaring their own handles after this object, so that
        // they go first.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would share the connection's name, and the first of the two to end would close and
    // remove the connection under the other.
    CompanyConnection(const CompanyConnection&) = delete;
    CompanyConnection& operator=(const CompanyConnection&) = delete;

    // Gives a fresh handle by name instead of keeping one as a member, since a member would still
    // be alive while the destructor removes the connection.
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
    // Gives the first column of the first row as text. A failed statement, or one without a row,
    // gives the error's words in angle brackets instead, so a QCOMPARE prints the reason and no
    // expected value is met by accident. The step walk relies on this: a boolean comes back as
    // "true", and a row that is missing does not.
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
    // One line per object, sorted by the database over the whole union, so that two readings of
    // the same schema give the same text. Function bodies and view definitions go in as md5 sums
    // to keep it short. A sequence shows by its name and kind but not by its position, which
    // PostgreSQL does not take back when a transaction is rolled back.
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
    // Now the rows: one select is built per ordinary table. The rows are sorted as text before
    // they are hashed, so their place on disk does not count. The coalesce is for an empty table,
    // where string_agg gives null and would turn the whole line, table name included, into null.
    q.exec(QStringLiteral("select relname from pg_class where relnamespace = 'public'::regnamespace "
                          "and relkind = 'r' order by 1"));
    while (q.next())
        tables << QStringLiteral("select '%1 ' || md5(coalesce(string_agg(t::text, '|' order by t::text), '')) "
                                 "from %1 t").arg(q.value(0).toString());
    // With no table in the company the joined text would be empty and no statement at all, so it
    // is not run.
    if (!tables.isEmpty() && q.exec(tables.join(QStringLiteral(" union all "))))
        while (q.next())
            parts << q.value(0).toString();
    return parts.join(QLatin1Char('\n'));
}

// What the catalogue says of a company's keys, required columns, checks
// and types: one entry per object, its definition as the value.
QMap<QString, QString> catalogue(const QSqlDatabase& db)
{
    // Three shapes of entry, which changesOnExistingRows takes apart again: "column table.name"
    // with the type and perhaps " not null", "unique index" with the index definition, and
    // "foreign key name" or "check name" with the table followed by the definition. Primary keys
    // come in through their unique index. Changing a wording here means changing the parsing
    // there.
    QMap<QString, QString> objects;
    QSqlQuery q(db);
    // The filter on convalidated leaves out a key that was added as "not valid", so such a key
    // appears here only after it has been validated. Checks that belong to a type have no table
    // (conrelid 0) and are left out too.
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
    // A table counts as old when it had a column before the step. Keys and checks on a table that
    // the step itself creates are passed over below, since no row of the company was there to
    // break them. The 7 is the length of "column ", so "column orderinout.inoutno" gives
    // "orderinout".
    QSet<QString> oldTables;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (it.key().startsWith(QStringLiteral("column ")))
            oldTables << it.key().mid(7).section(QLatin1Char('.'), 0, 0);
    // The columns each old table gains in the step hold no rows' values yet.
    QMultiHash<QString, QString> added;
    // Columns whose type changed, as "table.column". The second loop needs the full list to find
    // the keys that are rebuilt on them, which is why the columns go through a loop of their own
    // first.
    QStringList typeChanged;
    QStringList changes;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!it.key().startsWith(QStringLiteral("column ")))
            continue;
        const QString table = it.key().mid(7).section(QLatin1Char('.'), 0, 0);
        const QString column = it.key().section(QLatin1Char('.'), 1);
        if (!oldTables.contains(table))
            continue;
        // A column new to an old table is remembered and not reported, even if it is NOT NULL: the
        // older rows held no value in it that could break the rule.
        if (!before.contains(it.key())) {
            added.insert(table, column);
            continue;
        }
        const QString was = before.value(it.key());
        const bool nowRequired = it.value().endsWith(QStringLiteral(" not null"));
        const bool wasRequired = was.endsWith(QStringLiteral(" not null"));
        // The type and the NOT NULL share one text, so the suffix is cut off both sides before the
        // types are compared. A column going from "integer" to "integer not null" then counts as
        // newly required and not as a change of type; a column that does both gives two entries.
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
        // The table stands in different places: after ON in an index definition, and as the first
        // word of a constraint's value. For "CREATE UNIQUE INDEX orderinout_kind_no ON
        // public.orderinout USING btree (...)" the pattern captures "orderinout".
        const bool key = it.key().startsWith(QStringLiteral("unique "));
        const QString table = key ? onTable.match(it.value()).captured(1) : it.value().section(QLatin1Char(' '), 0, 0);
        if (!oldTables.contains(table))
            continue;
        // Only the part after the table is searched for column names: what follows USING for an
        // index, what follows the first blank for a constraint. The names of the index and the
        // table thus cannot pass for a column.
        const QString definition = key ? it.value().section(QStringLiteral(" USING "), 1) : it.value().section(QLatin1Char(' '), 1);
        // Whole words only, so that a search for "bankid" does not find "bankid2".
        const auto mentions = [&](const QString& column) {
            return definition.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(column),
                                                          QRegularExpression::CaseInsensitiveOption));
        };
        // A key can read the same before and after and still be stricter, because a column under
        // it changed its type: values that differed as varchar may be equal in a type blind to
        // case. Such a key is reported although its definition did not change.
        bool rebuilt = false;
        for (const QString& column : typeChanged)
            if (column.section(QLatin1Char('.'), 0, 0) == table && mentions(column.section(QLatin1Char('.'), 1)))
                rebuilt = true;
        // For a key the step adds, before.value gives an empty string, which differs from the
        // definition, so the key goes on to the next test.
        if (before.value(it.key()) == it.value() && !rebuilt)
            continue;
        // A definition that mentions a column added in the same step is not reported, as the older
        // rows bring no values of their own to that column.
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
// needs a company that breaks it, or a reason why none can (CannotFail).
// These are broken by tests of their own, refused with the rows named and
// left as they were; the walk of the steps breaks the others (Refused,
// MendedByStep).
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

// Rows that break one change of a step ("<step> <change>"): the walk of
// the steps puts them into the company just before the step.
struct BreakingRows
{
    // Must equal, letter for letter, what the walk builds: the step's id, a blank, and the wording
    // of changesOnExistingRows. Names of keys and columns are in lower case there, as PostgreSQL
    // stores names written without quotes. The walk also uses the part up to the blank to find the
    // entries of a step.
    QString change;
    // empty where the change before it in the list put them in
    QString rows;
    // Refused: the words that name the rows.  Mended by the step: a
    // statement that gives true after it.
    QString outcome;
    // What takes the rows out again, so that the walk goes on.
    QString mend;
};

// The store and goods that the rows below name where a key already holds.
const QString Masters = QStringLiteral(
    "insert into YansecimaKf (StoreID, TypeCode, TypeName) values (901, 'S901', '生产库') on conflict do nothing; "
    "insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) values (901, 'P901', '石狮') on conflict do nothing; ");

// Refused by a look-ahead with the rows named, the company left as it was.
const QList<BreakingRows> Refused = {
    {"core/0003_text_comparison.sql unique userpower_pkey",
     "insert into UserPower (UserID, PowerID) values ('li', 5), ('LI', 5)",
     "以下操作员权限仅操作员编号的大小写不同，请先删除其中一条：\nLI 权限 5 / li 权限 5",
     "delete from UserPower where UserID = 'LI'"},
    {"core/0003_text_comparison.sql unique usersysok_zhongduan_key",
     "insert into UserSysOk (Zhongduan) values ('PC1'), ('pc1')",
     "以下终端名称仅大小写不同，请先修改其中一个的终端名称：\nPC1 / pc1",
     "delete from UserSysOk where Zhongduan = 'pc1'"},
    {"masterdata/0004_person_codes_without_case.sql unique departpeson_pkey",
     "insert into DepartPeson (C_code, C_name) values ('w01', '王一'), ('W01', '王二')",
     "以下人员编号仅大小写不同，请先修改其中一个的人员编号：\nW01（王二） / w01（王一）",
     "delete from DepartPeson where C_code = 'W01'"},
    {"masterdata/0007_partner_codes.sql unique clientinfo_clientcode_key",
     "insert into ClientInfo (ClientCode, ClientName) values ('K01', '甲'), ('k01', '乙')",
     "以下往来单位编号仅大小写不同，请先修改其中一个的往来单位编号：\nK01（甲） / k01（乙）",
     "delete from ClientInfo where ClientCode = 'k01'"},
    {"warehouse/0003_goods_foreign_key.sql foreign key storegoodsinoutdetail_goods_fk",
     "insert into YansecimaKf (StoreID, TypeCode, TypeName) values (902, 'S902', '总库'); "
     "insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutDate, StoreID) "
     "values (902, 'CK9', 2, '2025-06-07', 902); "
     "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount) values (902, 999, '正常', 1)",
     "以下单据的明细行所用商品已被删除，请先改为现有的商品：\nCK9（类型 2，2025-06-07） 商品 999",
     "delete from StoreGoodsInOutDetail where InOutRecnum = 902; delete from StoreGoodsInOut where InOutRecnum = 902"},
    {"customers/0007_vouchers.sql unique cashcouponinfo_djcode_key",
     "insert into CashCouponInfo (DjCode) values ('DJ1'), ('dj1')",
     "以下代金券编号仅大小写不同，请先修改其中一个的代金券编号：\nDJ1 / dj1",
     "delete from CashCouponInfo where DjCode = 'dj1'"},
    {"production/0004_production_tables.sql unique madeinfomaster_number",
     Masters + "insert into MadeInfoMaster (InOutNo, InOutType, InOutDate, StoreID, MadeGoodscode) "
     "values ('SC01', 0, '2025-02-01', 901, 901), ('sc01', 0, null, 901, 901)",
     "以下单号仅大小写不同，请先修改其中一张的单号：\nSC01（生产单，2025-02-01） / sc01（生产单，无日期）",
     "delete from MadeInfoMaster where InOutNo = 'sc01'"},
    {"production/0009_numbers_without_case.sql unique madebaoprice_pkey",
     "insert into MadeBaoPrice (MadeBaoCode) values ('BJ1'), ('bj1')",
     "以下报价单号仅大小写不同，请先修改其中一个的报价单号：\nBJ1 / bj1",
     "delete from MadeBaoPrice where MadeBaoCode = 'bj1'"},
    {"production/0009_numbers_without_case.sql unique orderinout_kind_no",
     Masters + "insert into OrderInOut (InOutNo, InOutType, InOutDate, StoreID) "
     "values ('JH01', 2, '2025-02-03', 901), ('jh01', 2, '2025-02-04', 901)",
     "以下单号仅大小写不同，请先修改其中一张的单号：\nJH01（生产计划，2025-02-03） / jh01（生产计划，2025-02-04）",
     "delete from OrderInOut where InOutNo = 'jh01'"},
    {"delivery/0007_delivery_workflow.sql unique cardelivery_code",
     "insert into CarDelivery (DelClassID, DelCode, DelDate) values (1, 'PC01', '2025-03-01'), "
     "(1, 'PC01', '2025-03-02'), (2, 'PC01', '2025-03-02'), (1, '', null), (1, '', null)",
     "以下派车单号在同一类派车单中重复，请先修改其中一张的单号：\n"
     "PC01（派车单，2025-03-01） / PC01（派车单，2025-03-02）",
     "delete from CarDelivery where DelClassID = 1 and DelDate = '2025-03-02'"},
    {"delivery/0008_vehicle_plates_without_case.sql unique carlistinfo_plate",
     "insert into CarListInfo (CarCPH, CarName) values ('京A123', '货车'), (' 京a123', '货车二')",
     "以下车牌号仅大小写或前后空格不同，请先修改其中一个的车牌号：\n“ 京a123” / “京A123”",
     "delete from CarListInfo where CarName = '货车二'"},
    {"assets/0010_inspection_items.sql check fixedcheckclass_typename_check",
     "insert into FixedCheckClass (CheckID, TypeName) values (901, ' '), (902, '温度')",
     "以下巡检项目没有名称，请先填写名称或删除：\n编号 901",
     "delete from FixedCheckClass where CheckID = 901"},
    {"personnel/0003_overtime_leave.sql unique workkaohe_code",
     "insert into WorkKaohe (Danhao) values ('JB01'), ('jb01')",
     "以下加班请假单号仅大小写不同，请先修改其中一个的加班请假单号：\n“JB01” / “jb01”",
     "delete from WorkKaohe where Danhao = 'jb01'"},
    {"personnel/0004_office_records.sql unique workpeixun_code",
     "insert into WorkPeiXun (Dancode) values ('PX01'), ('px01')",
     "以下培训单号仅大小写不同，请先修改其中一个的培训单号：\n“PX01” / “px01”",
     "delete from WorkPeiXun where Dancode = 'px01'"},
    {"personnel/0004_office_records.sql unique workkaoshi_code",
     "insert into WorkKaoshi (Dancode) values ('KS01'), ('ks01')",
     "以下考试单号仅大小写不同，请先修改其中一个的考试单号：\n“KS01” / “ks01”",
     "delete from WorkKaoshi where Dancode = 'ks01'"},
    {"personnel/0004_office_records.sql unique workgongw_code",
     "insert into WorkGongw (Dancode) values ('GW01'), ('gw01')",
     "以下公文单号仅大小写不同，请先修改其中一个的公文单号：\n“GW01” / “gw01”",
     "delete from WorkGongw where Dancode = 'gw01'"},
    {"personnel/0004_office_records.sql unique workkaihui_code",
     "insert into WorkKaihui (Dancode) values ('HY01'), ('hy01')",
     "以下会议单号仅大小写不同，请先修改其中一个的会议单号：\n“HY01” / “hy01”",
     "delete from WorkKaihui where Dancode = 'hy01'"},
    {"personnel/0005_recruitment.sql unique workzhaop_code",
     "insert into WorkZhaoP (Dancode) values ('ZP01'), ('zp01')",
     "以下招聘单号仅大小写不同，请先修改其中一个的招聘单号：\n“ZP01” / “zp01”",
     "delete from WorkZhaoP where Dancode = 'zp01'"},
    {"personnel/0006_office_registers.sql unique workpaperslist_dancode",
     "insert into WorkPapersList (Dancode) values ('ZJ01'), (' zj01')",
     "以下证件登记单号仅大小写或前后空格不同，请先修改其中一个的证件登记单号：\n“ zj01” / “ZJ01”",
     "delete from WorkPapersList where Dancode = ' zj01'"},
    {"personnel/0006_office_registers.sql unique workzllist_dancode",
     "insert into WorkZlList (Dancode) values ('ZL01'), ('zl01 ')",
     "以下资料登记单号仅大小写或前后空格不同，请先修改其中一个的资料登记单号：\n“ZL01” / “zl01 ”",
     "delete from WorkZlList where Dancode = 'zl01 '"},
    {"personnel/0007_office_borrowing.sql unique workpapersch_values_code",
     "insert into WorkPapersCh_Values (JYCode) values ('JY01'), ('jy01')",
     "以下证件借用单号仅大小写不同，请先修改其中一个的证件借用单号：\n“JY01” / “jy01”",
     "delete from WorkPapersCh_Values where JYCode = 'jy01'"},
    {"personnel/0007_office_borrowing.sql unique workzlchange_values_code",
     "insert into WorkZlChange_Values (JYCode) values ('ZY01'), ('zy01')",
     "以下资料借用单号仅大小写不同，请先修改其中一个的资料借用单号：\n“ZY01” / “zy01”",
     "delete from WorkZlChange_Values where JYCode = 'zy01'"},
};

// A dangling optional reference: the step empties it first.
BreakingRows emptied(const QString& change, const QString& table, const QString& column, const QString& row,
                     const QString& rows)
{
    // For department "D9" the outcome reads "select DepartID is null from DepartPeson where C_code
    // = 'D9'", which is true only if the row survived and its 999 was emptied. There is no mend:
    // with the reference gone the row fits the key and may stay for the rest of the walk. Empty
    // rows mean that an earlier entry of the same step put the row in with several dangling
    // references at once.
    return {change, rows, QStringLiteral("select %1 is null from %2 where %3").arg(column, table, row), {}};
}

// A dangling required reference: the step adds its key "not valid" and
// validates it only once no row dangles.
BreakingRows notValid(const QString& change, const QString& key, const QString& rows, const QString& mend)
{
    // The mend has to do two things: take the dangling rows out, and then have the key validated.
    // Without the second the key would stay out of the catalogue, the walk would not find the
    // change, and the entry would be reported as one that no step makes.
    return {change, rows, QStringLiteral("select not convalidated from pg_constraint where conname = '%1'").arg(key), mend};
}

// An empty flag: the step fills it first.
BreakingRows filled(const QString& change, const QString& table, const QString& column, const QString& row,
                    const QString& rows)
{
    // A flag that the step left null would make the comparison null, which is not read as "true",
    // so this fails on an unfilled flag as well as on a wrong value. The filled row fits the NOT
    // NULL and needs no mend.
    return {change, rows, QStringLiteral("select %1 = 0 from %2 where %3").arg(column, table, row), {}};
}

// Upgraded through: the step mends the rows itself, so it cannot fail on them.
const QList<BreakingRows> MendedByStep = {
    notValid("masterdata/0011_master_keys.sql foreign key clientyewu_client_fk", "clientyewu_client_fk",
             "insert into ClientYewu (DanCode, ClientID, DataType) values ('YW9', 999, 1)",
             "delete from ClientYewu where DanCode = 'YW9'; "
             "select validate_key_when_clean('clientyewu', 'clientyewu_client_fk')"),
    emptied("masterdata/0012_department_keys.sql foreign key departpeson_depart_fk", "DepartPeson", "DepartID",
            "C_code = 'D9'", "insert into DepartPeson (C_code, C_name, DepartID) values ('D9', '离职', 999)"),
    emptied("warehouse/0007_partner_key.sql foreign key storegoodsinout_client_fk", "StoreGoodsInOut", "ClientID",
            "InOutNo = 'KH9'",
            Masters + "insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, ClientID) "
                      "values ('KH9', 1, 901, 999)"),
    emptied("warehouse/0009_department_key.sql foreign key storegoodsinout_depart_fk", "StoreGoodsInOut", "DepartID",
            "InOutNo = 'BM9'",
            "insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, DepartID) values ('BM9', 1, 901, 999)"),
    emptied("customers/0006_member_ledger.sql foreign key custominfo_customtype_fkey", "CustomInfo", "CustomType",
            "CustomCode = 'HY9'",
            "insert into CustomInfo (CustomCode, CustomName, CustomType) values ('HY9', '会员', 999)"),
    emptied("customers/0012_department_keys.sql foreign key custominfo_depart_fk", "CustomInfo", "DepartID",
            "CustomCode = 'HY8'",
            "insert into CustomInfo (CustomCode, CustomName, DepartID) values ('HY8', '会员', 999)"),
    emptied("customers/0012_department_keys.sql foreign key custominfo_xf_depart_fk", "CustomInfo_Xf", "DepartID",
            "XFCode = 'XF9'", "insert into CustomInfo_Xf (XFCode, DepartID) values ('XF9', 999)"),
    emptied("customers/0012_department_keys.sql foreign key cashcouponinfo_depart_fk", "CashCouponInfo", "DepartID",
            "DjCode = 'DJ9'", "insert into CashCouponInfo (DjCode, DepartID, SyDepartID) values ('DJ9', 999, 998)"),
    emptied("customers/0012_department_keys.sql foreign key cashcouponinfo_sydepart_fk", "CashCouponInfo", "SyDepartID",
            "DjCode = 'DJ9'", {}),
    emptied("customers/0012_department_keys.sql foreign key tscl_depart_fk", "Tscl", "DepartID", "TsCode = 'TS9'",
            "insert into Tscl (TsCode, TsMan, TsTel, BTouShuMan, TsNote, DepartID) "
            "values ('TS9', '甲', '1', '乙', '慢', 999)"),
    notValid("customers/0012_department_keys.sql foreign key cashcoupondept_depart_fk", "cashcoupondept_depart_fk",
             "insert into CashCouponDept (DjCode, DepartID) values ('DJ9', 999)",
             "delete from CashCouponDept where DepartID = 999; "
             "select validate_key_when_clean('cashcoupondept', 'cashcoupondept_depart_fk')"),
    emptied("sales/0003_order_keys.sql foreign key orderinout_client_fk", "OrderInOut", "ClientID", "InOutNo = 'DD9'",
            "insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, PlanGoodscode) "
            "values ('DD9', 1, 901, 999, 999)"),
    emptied("sales/0003_order_keys.sql foreign key orderinout_plan_goods_fk", "OrderInOut", "PlanGoodscode",
            "InOutNo = 'DD9'", {}),
    notValid("sales/0003_order_keys.sql foreign key orderinout_store_fk", "orderinout_store_fk",
             "insert into OrderInOut (OrderRecnum, InOutNo, InOutType, StoreID) values (909, 'DD8', 1, 999); "
             "insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount) values (909, 999, '正常', 1)",
             "delete from OrderInOutDetail where OrderRecnum = 909; delete from OrderInOut where OrderRecnum = 909; "
             "select validate_key_when_clean('orderinout', 'orderinout_store_fk'); "
             "select validate_key_when_clean('orderinoutdetail', 'orderinoutdetail_goods_fk')"),
    notValid("sales/0003_order_keys.sql foreign key orderinoutdetail_goods_fk", "orderinoutdetail_goods_fk", {}, {}),
    emptied("sales/0009_department_key.sql foreign key orderinout_depart_fk", "OrderInOut", "DepartID", "InOutNo = 'DD7'",
            "insert into OrderInOut (InOutNo, InOutType, StoreID, DepartID) values ('DD7', 1, 901, 999)"),
    emptied("production/0003_order_keys.sql foreign key madeinfomaster_client_fk", "MadeInfoMaster", "ClientID",
            "InOutNo = 'SC9'",
            Masters + "insert into MadeInfoMaster (InOutNo, InOutType, StoreID, MadeGoodscode, ClientID) "
                      "values ('SC9', 0, 901, 901, 999)"),
    notValid("production/0003_order_keys.sql foreign key madeinfomaster_store_fk", "madeinfomaster_store_fk",
             "insert into MadeInfoMaster (InOutNo, InOutType, StoreID, MadeGoodscode) values ('SC8', 0, 999, 999)",
             "delete from MadeInfoMaster where InOutNo = 'SC8'; "
             "select validate_key_when_clean('madeinfomaster', 'madeinfomaster_store_fk'); "
             "select validate_key_when_clean('madeinfomaster', 'madeinfomaster_goods_fk')"),
    notValid("production/0003_order_keys.sql foreign key madeinfomaster_goods_fk", "madeinfomaster_goods_fk", {}, {}),
    filled("production/0004_production_tables.sql not null made_fuzhuinfo.danjuflag", "Made_FuzhuInfo", "DanjuFlag",
           "Danhao = 'FZ9'", "insert into Made_FuzhuInfo (Danhao, DanjuFlag) values ('FZ9', null)"),
    emptied("production/0009_department_keys.sql foreign key madeinfomaster_depart_fk", "MadeInfoMaster", "DepartID",
            "InOutNo = 'SC7'",
            Masters + "insert into MadeInfoMaster (InOutNo, InOutType, StoreID, MadeGoodscode, DepartID) "
                      "values ('SC7', 0, 901, 901, 999)"),
    emptied("production/0009_department_keys.sql foreign key madebaoprice_depart_fk", "MadeBaoPrice", "DepartID",
            "MadeBaoCode = 'BJ9'", "insert into MadeBaoPrice (MadeBaoCode, DepartID) values ('BJ9', 999)"),
    emptied("production/0009_department_keys.sql foreign key made_fuzhuinfo_depart_fk", "Made_FuzhuInfo", "DepartID",
            "Danhao = 'FZ8'", "insert into Made_FuzhuInfo (Danhao, DanjuType, DepartID) values ('FZ8', 1, 999)"),
    emptied("production/0009_department_keys.sql foreign key mademanlistgs_depart_fk", "MadeManListGs", "DepartID",
            "Danhao = 'GS9'", "insert into MadeManListGs (Danhao, DepartID) values ('GS9', 999)"),
    emptied("production/0009_department_keys.sql foreign key madetypeset_depart_fk", "MadeTypeSet", "DepartID",
            "MadeTypeCode = 'LX9'", "insert into MadeTypeSet (MuluID, MadeTypeCode, DepartID) values (1, 'LX9', 999)"),
    emptied("production/0009_department_keys.sql foreign key madetype_detail_depart_fk", "MadeType_Detail", "DepartID",
            "TypeNote = 'MX9'",
            "insert into MadeType_Detail (ScRecnum, SetID, TypeNote, DepartID) values (1, 1, 'MX9', 999)"),
    emptied("production/0009_department_keys.sql foreign key madedesigninfo_depart_fk", "MadeDesignInfo", "DepartID",
            "DesignCode = 'SJ9'", "insert into MadeDesignInfo (DesignCode, DepartID) values ('SJ9', 999)"),
    notValid("service/0003_person_key.sql foreign key fixrepinfo_penson_person_fk", "fixrepinfo_penson_person_fk",
             "insert into FixRepInfo (FixNum, FixCode, FixType) values (999, 'FW7', 0); "
             "insert into FixRepInfo_Penson (FixNum, C_code) values (999, 'GONE')",
             "delete from FixRepInfo_Penson where C_code = 'GONE'; "
             "select validate_key_when_clean('fixrepinfo_penson', 'fixrepinfo_penson_person_fk')"),
    emptied("service/0004_department_key.sql foreign key fixrepinfo_depart_fk", "FixRepInfo", "DepartID",
            "FixCode = 'FW9'", "insert into FixRepInfo (FixCode, FixType, DepartID) values ('FW9', 0, 999)"),
    {"service/0006_service_order_record.sql check fixrepinfo_code_trimmed",
     "insert into FixRepInfo (FixCode, FixType) values (' FW8 ', 0)",
     "select count(*) = 1 from FixRepInfo where FixCode = 'FW8'", {}},
    emptied("delivery/0005_partner_key.sql foreign key carlistinfo_client_fk", "CarListInfo", "ClientID",
            "CarCPH = '沪A9'", "insert into CarListInfo (CarCPH, CarName, ClientID) values ('沪A9', '客车', 999)"),
    emptied("delivery/0006_department_keys.sql foreign key carlistinfo_depart_fk", "CarListInfo", "DepartID",
            "CarCPH = '沪A8'",
            "insert into CarListInfo (CarCPH, CarName, DepartID, ChuliDepartID) values ('沪A8', '客车', 999, 998)"),
    emptied("delivery/0006_department_keys.sql foreign key carlistinfo_chulidepart_fk", "CarListInfo", "ChuliDepartID",
            "CarCPH = '沪A8'", {}),
    filled("delivery/0008_vehicle_plates_without_case.sql not null carlistinfo.carflag", "CarListInfo", "CarFlag",
           "CarCPH = '沪A7'", "insert into CarListInfo (CarCPH, CarName, CarFlag) values ('沪A7', '客车', null)"),
    filled("delivery/0009_vehicle_upkeep_records.sql not null carfuzhuinfo.danjuflag", "CarFuzhuInfo", "DanjuFlag",
           "Danhao = 'BY9'", "insert into CarFuzhuInfo (Danhao, DanjuFlag) values ('BY9', null)"),
    emptied("accounts/0002_journal_keys.sql foreign key finsyinfo_client_fk", "FinSyInfo", "ClientID", "DanjuCode = 'SY9'",
            "insert into FinSyInfo (DanjuCode, ClientID, CashID, BankID, BankID2, BankID3) "
            "values ('SY9', 999, 999, 998, 997, 996)"),
    emptied("accounts/0002_journal_keys.sql foreign key finsyinfo_cash_fk", "FinSyInfo", "CashID", "DanjuCode = 'SY9'",
            {}),
    emptied("accounts/0002_journal_keys.sql foreign key finsyinfo_bank_fk", "FinSyInfo", "BankID", "DanjuCode = 'SY9'",
            {}),
    emptied("accounts/0002_journal_keys.sql foreign key finsyinfo_bank2_fk", "FinSyInfo", "BankID2", "DanjuCode = 'SY9'",
            {}),
    emptied("accounts/0002_journal_keys.sql foreign key finsyinfo_bank3_fk", "FinSyInfo", "BankID3", "DanjuCode = 'SY9'",
            {}),
    emptied("accounts/0004_department_key.sql foreign key finsyinfo_depart_fk", "FinSyInfo", "DepartID",
            "DanjuCode = 'SY8'", "insert into FinSyInfo (DanjuCode, DepartID) values ('SY8', 999)"),
    filled("accounts/0012_invoice_register.sql not null fininvoiceinout.inoutflags", "FinInvoiceInOut", "InOutFlags",
           "RecNum = 909", "insert into FinInvoiceInOut (RecNum, InOutFlags) values (909, null)"),
    emptied("assets/0003_department_keys.sql foreign key fixedlistinfo_depart_fk", "FixedListInfo", "DepartID",
            "FixCode = 'ZC9'",
            "insert into FixedListInfo (FixCode, DepartID, ChuliDepartID) values ('ZC9', 999, 998)"),
    emptied("assets/0003_department_keys.sql foreign key fixedlistinfo_chulidepart_fk", "FixedListInfo", "ChuliDepartID",
            "FixCode = 'ZC9'", {}),
    emptied("assets/0005_asset_categories.sql foreign key fixedlistinfo_class_fk", "FixedListInfo", "FixClassID",
            "FixCode = 'ZC8'", "insert into FixedListInfo (FixCode, FixClassID, FixFlag) values ('ZC8', 999, null)"),
    filled("assets/0005_asset_categories.sql not null fixedlistinfo.fixflag", "FixedListInfo", "FixFlag",
           "FixCode = 'ZC8'", {}),
    filled("assets/0009_upkeep_records.sql not null fixed_fuzhuinfo.danjuflag", "Fixed_FuzhuInfo", "DanjuFlag",
           "Danhao = 'WX9'", "insert into Fixed_FuzhuInfo (Danhao, DanjuFlag) values ('WX9', null)"),
    filled("personnel/0002_work_plans.sql not null workplan.danjuflag", "Workplan", "DanjuFlag", "JihuaCode = 'JH9'",
           "insert into Workplan (JihuaCode, DanjuFlag) values ('JH9', null)"),
    filled("personnel/0003_overtime_leave.sql not null workkaohe.danjuflag", "WorkKaohe", "DanjuFlag", "Danhao = 'JB9'",
           "insert into WorkKaohe (Danhao, DanjuFlag) values ('JB9', null)"),
};

// Changes that no company's rows can break, and why.
const QHash<QString, QString> CannotFail = {
    {"customers/0006_member_ledger.sql unique custominfo_xf_code",
     "the same column, of the same type, was the table's primary key"},
    {"production/0009_numbers_without_case.sql unique madeinfomaster_number",
     "the key it replaces compared lower(InOutNo), as the case-blind type does"},
    {"assets/0005_asset_categories.sql unique fixedlistinfo_pkey",
     "FixID has been an identity under a unique index (fixedlistinfo_id) since assets/0002"},
};

// A type change that every old value fits needs none: a varchar(n) becoming
// a case-blind citextN (its check is char_length <= N) or a varchar of N,
// with N >= n.  The keys rebuilt on it are changes of their own.
bool everyValueFits(const QString& change)
{
    // For "type t.c character varying(20) → citext30" the two captures are 20 and 30, and 30 >= 20
    // passes; from 50 to 20 it does not. A change of another shape, such as double precision to
    // numeric, does not match at all and so must be found in one of the lists.
    static const QRegularExpression widened(
        QStringLiteral("^type \\S+ character varying\\((\\d+)\\) → (?:citext|character varying\\()(\\d+)"));
    const QRegularExpressionMatch m = widened.match(change);
    return m.hasMatch() && m.captured(2).toInt() >= m.captured(1).toInt();
}

// The program takes these by position: server, port, database, user. The folder of the server's
// socket stands in for a host name, as libpq allows, and the port then picks the socket in it.
// Callers put "--before" and a step after them.
QStringList upgradeArguments(const QString& database)
{
    return {QStringLiteral("upgrade"), TestDatabase::socketDir(), QStringLiteral("5432"), database, TestCluster::Role};
}
} // namespace

// Each test works on companies of its own name in the test cluster, so none depends on what
// another left. The slots ending in _data give the rows for the slot of the same name. A failed
// QVERIFY or QCOMPARE leaves the slot at once, so clean-up written at the end of a slot does not
// run after a failure.
class TestUpgrade : public QObject
{
    Q_OBJECT

    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;

private slots:
    // The company of an older program holding two sales numbers that differ
    // only in letter case: refused with every pair before any step, and
    // upgraded once one of each pair is renumbered.
    void caseBlindNumbersRefusedBeforeAnyStep()
    {
        const QString name = QStringLiteral("upgrade_case_pairs");
        // A run that failed earlier may have left the database behind, since it is dropped at the
        // end of the test; without this the create would then fail.
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name));
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("create database ") + name));
        // Applies the steps ahead of NumbersStep and stops, which gives the company as an older
        // program left it. The index of a step, counted from 0, is also the number of steps before
        // it, so stepIndex is the count to expect in the step table.
        const Run made = velmoraDb(upgradeArguments(name) << QStringLiteral("--before") << NumbersStep);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const int before = SchemaTool::stepIndex(NumbersStep);
        {
            // The braces end the connection before the database is dropped below.
            CompanyConnection old(name);
            QCOMPARE(old.appliedSteps(), before);
            // Two numbers of kind 16 and three of kind 17 clash within their kind. The null date
            // is there to show how a document without one is named. The other four rows must not
            // be reported.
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
            // The expected text is one piece, so it also fixes the order of the groups, the order
            // within a group, and the date shown without its time. The three spellings of TH001
            // stand in one line and not as separate pairs.
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains(QStringLiteral("以下单号仅大小写不同，请先修改其中一张的单号：\n"
                                                         "TH001（销售退货单，2026-04-01） / Th001（销售退货单，无日期） / "
                                                         "th001（销售退货单，2026-04-05）\n"
                                                         "XS00000001（销售单，2026-03-01） / xs00000001（销售单，2026-03-02）")),
                     qPrintable(refused.err));
            QVERIFY2(!refused.err.contains(QStringLiteral("XS2")) && !refused.err.contains(QStringLiteral("RK1")),
                     qPrintable(refused.err));
            QVERIFY(refused.err.contains(SchemaTool::refusalHead()));
            // No step was recorded, and the column still has its old type: the refusal came before
            // the work, which the step count alone would not prove.
            QCOMPARE(old.appliedSteps(), before);
            QCOMPARE(old.text(QStringLiteral("select data_type from information_schema.columns "
                                             "where table_name = 'storegoodsinout' and column_name = 'inoutno'")),
                     QStringLiteral("character varying"));

            // The column is still a varchar that tells case apart, so "th001" and "Th001" reach
            // different branches: the first becomes TH002 and the second, by the else, TH003. One
            // spelling of each group keeps its old number.
            QVERIFY(old.exec(QStringLiteral("update StoreGoodsInOut set InOutNo = case InOutNo "
                                            "when 'xs00000001' then 'XS00000002' when 'th001' then 'TH002' "
                                            "else 'TH003' end where InOutNo in ('xs00000001', 'th001', 'Th001')")));
            const Run upgraded = velmoraDb(upgradeArguments(name));
            QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.err));
            QCOMPARE(old.appliedSteps(), int(SchemaTool::steps().size()));
            QVERIFY2(SchemaTool(old.db()).compareWithProgram().none(), "steps differ after the upgrade");
            // TH002 is looked up as "th002": finding it shows that the column now compares without
            // regard to case.
            QCOMPARE(old.text(QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = 'th002'")),
                     QStringLiteral("1"));
        }
        // The force option ends sessions that are still on the database, which would otherwise
        // make the drop fail.
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name + " with (force)"));
    }

    void lookAheadFindsItsRows_data()
    {
        // The step is the one the company stops before, the rows are SQL run on that company, and
        // the finding is text that the refusal must contain.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("finding");
        QTest::newRow("operator ids")
            << "core/0003_text_comparison.sql"
            << "insert into z_sys_user (C_userid, C_username) values ('zhang', '张三'), ('ZHANG', '张三丰')"
            << "以下操作员编号仅大小写不同，请先修改其中一个的操作员编号：\nZHANG（张三丰） / zhang（张三）";
        // "A1" and "a1 " differ in case and in a blank at the end, and must still be paired. The
        // quotation marks in the finding make the blank visible to the person who has to correct
        // it.
        QTest::newRow("goods numbers with blanks")
            << "masterdata/0008_goods_codes_regions.sql"
            << "insert into GoodsInfoList (SelfCode, GoodsName) values ('A1', '石像'), ('a1 ', '铜像'), ('B1', '木雕')"
            << "以下商品编号仅大小写或前后空格不同，请先修改其中一个的商品编号：\n“A1” / “a1 ”";
        // The foreign key does not exist yet at this point, so the store can be deleted while its
        // document remains. The finding gives the number of the missing store, as its name is
        // gone.
        QTest::newRow("documents of a deleted store")
            << "warehouse/0002_store_foreign_key.sql"
            << "insert into YansecimaKf (StoreID, TypeCode, TypeName) values (7, '07', '旧库'); "
               "insert into StoreGoodsInOut (InOutNo, InOutType, InOutDate, StoreID) "
               "values ('RK0001', 1, '2025-05-06', 7); delete from YansecimaKf where StoreID = 7"
            << "以下单据的库房已被删除，请先改为现有的库房：\nRK0001（类型 1，2025-05-06） 库房 7";
        // The new type numeric(18,4) leaves 14 digits before the point, so an amount must stay
        // below 1e14. Q1 breaks this in the first column and Q5, with a negative amount, in the
        // second: the look-ahead has to read both columns and both signs. Q2 with 100 fits.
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
        // The two numbers differ only in case. One has no date, and the refusal must say so in
        // words instead of losing the row's description to a null.
        QTest::newRow("design numbers")
            << "production/0009_numbers_without_case.sql"
            << "insert into MadeDesignInfo (DesignCode, DanDate) values ('SJ0001', '2025-03-04'), ('sj0001', null)"
            << "以下设计单号仅大小写不同，请先修改其中一个的设计单号：\nSJ0001（设计，2025-03-04） / sj0001（设计，无日期）";
        // The number "dd01" is there under kind 1 and under kind 0. The expected line pairs only
        // the two documents of kind 1, since the key is over kind and number together.
        QTest::newRow("plan and order numbers")
            << "sales/0005_order_numbers.sql"
            << "insert into YansecimaKf (StoreID, TypeCode, TypeName) values (8, '08', '总库'); "
               "insert into OrderInOut (InOutNo, InOutType, InOutDate, StoreID) values "
               "('DD01', 1, '2025-01-02', 8), ('dd01', 1, '2025-01-03', 8), ('dd01', 0, '2025-01-03', 8)"
            << "以下单号仅大小写不同，请先修改其中一张的单号：\n"
               "DD01（销售订单，2025-01-02） / dd01（销售订单，2025-01-03）";
        // Here the blank is in front, the counterpart of the goods numbers with a blank at the
        // end, and the names are shown beside the codes because the codes look so alike.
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
        // OlderDatabase gives a company that has the steps before the named one. The rows can go
        // in because the key or type that would reject them is not there yet.
        OlderDatabase old(QStringLiteral("upgrade_look_ahead"), step);
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        QVERIFY2(old.exec(rows, &error), qPrintable(error));
        // Taken after the rows went in, so that the comparison at the end measures the upgrade
        // alone.
        const QString before = companyState(old.db());
        QVERIFY(!old.upgrade(&error));
        QVERIFY2(error.contains(finding), qPrintable(error));
        // The opening words tell a refusal by a look-ahead from a step that failed and was rolled
        // back, which starts with SchemaTool::untouched() instead. Both leave the company
        // unchanged, so the state alone could not tell them apart.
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
        // Two stores of the same name, both without a code. In a unique key PostgreSQL counts
        // nulls as different from each other, so the pair does not clash.
        QVERIFY2(old.exec(QStringLiteral("insert into YansecimaKf (TypeName) values ('门店'), ('门店')"), &error),
                 qPrintable(error));
        QVERIFY2(old.upgrade(&error), qPrintable(error));
        QCOMPARE(old.appliedSteps(), int(SchemaTool::steps().size()));
        // Both stores must still be there: the upgrade may not get through by dropping or renaming
        // one.
        QCOMPARE(old.text(QStringLiteral("select count(*) from YansecimaKf where TypeName = '门店'")), QStringLiteral("2"));
    }

    // A step that fails on something no look-ahead foresaw, after other
    // steps were applied: the whole upgrade is rolled back, and the words
    // name the step and the duplicated key.
    void unforeseenFailureChangesNothing()
    {
        // The start is several steps ahead of the one that fails, so there is applied work for the
        // rollback to undo. Starting right before the failing step would not show that.
        OlderDatabase old(QStringLiteral("upgrade_unforeseen"), QStringLiteral("personnel/0002_work_plans.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        QString error;
        // a table of the company's own, named as one a later step creates
        QVERIFY2(old.exec(QStringLiteral("create table FixRepGs (GzYear integer, GzMonth integer, C_code text); "
                                         "insert into FixRepGs values (2026, 1, 'A7'), (2026, 1, 'A7')"),
                          &error),
                 qPrintable(error));
        // The state includes the company's own table, which must also come through the failed
        // upgrade unchanged.
        const QString before = companyState(old.db());
        QVERIFY(!old.upgrade(&error));
        QVERIFY2(error.startsWith(SchemaTool::untouched() + QStringLiteral("升级步骤 personnel/0007_commission_pay.sql 没能完成。\n"
                                                                            "表 FixRepGs 中以下值重复（gzyear, gzmonth, c_code）：2026, 1, A7")),
                 qPrintable(error));
        QCOMPARE(companyState(old.db()), before);
    }

    void newerCompanyRefusedUntouched_data()
    {
        QTest::addColumn<QString>("lacking");      // the first of our steps it lacks; none when empty
        QTest::addColumn<QStringList>("unknown");  // a newer program's steps
        QTest::addColumn<bool>("before");          // the tests' form, --before our last step
        const QString commission = QStringLiteral("personnel/0007_commission_pay.sql");
        const QStringList later{QStringLiteral("warehouse/9999_later.sql")};
        // The company has the program's own steps in full and one more. Nothing is left to apply,
        // and it must be refused all the same.
        QTest::newRow("every step of ours") << QString() << later << false;
        QTest::newRow("lacking steps of ours")
            << commission
            << QStringList{QStringLiteral("core/9001_a.sql"), QStringLiteral("sales/9002_b.sql"),
                           QStringLiteral("personnel/9003_c.sql")}
            << false;
        // With a stop before the last step the tool is asked for less than a full upgrade, and the
        // unknown step must still be noticed.
        QTest::newRow("--before") << commission << later << true;
    }

    // A company that a newer program upgraded holds steps this one does not
    // know: every road that upgrades (the administrator's tool, the private
    // server's start) refuses it before any step, names those steps in the
    // login's words and writes nothing, not even the steps of ours it lacks.
    void newerCompanyRefusedUntouched()
    {
        QFETCH(QString, lacking);
        QFETCH(QStringList, unknown);
        QFETCH(bool, before);
        const QString last = SchemaTool::steps().last().id;
        const QString name = QStringLiteral("upgrade_newer");
        // The constructor can only stop before a step, so for a company lacking none it stops
        // before the last one, and the upgrade a few lines down applies the rest.
        OlderDatabase company(name, lacking.isEmpty() ? last : lacking);
        QVERIFY2(company.isValid(), qPrintable(company.error()));
        QString error;
        if (lacking.isEmpty())
            QVERIFY2(company.upgrade(&error), qPrintable(error));
        // A row in the step table is enough to stand for a newer program's upgrade: what is tested
        // is how an unknown step name is met, not what that step did. The rows must go in after
        // the upgrade above, which would otherwise be refused itself.
        for (const QString& step : std::as_const(unknown))
            QVERIFY2(company.exec(QStringLiteral("insert into velmora_schema_steps (step) values ('%1')").arg(step), &error),
                     qPrintable(error));
        const int applied = company.appliedSteps();
        const QString state = companyState(company.db());

        QStringList arguments = upgradeArguments(name);
        if (before)
            arguments << QStringLiteral("--before") << last;
        const Run tool = velmoraDb(arguments);
        // Exit code 1 is a refused or failed command; 2 would mean that the arguments were not
        // understood.
        QVERIFY2(tool.exitCode == 1, qPrintable(QStringLiteral("exit %1: %2").arg(tool.exitCode).arg(tool.err)));
        QVERIFY2(tool.err.contains(SchemaTool::untouched()) && tool.err.contains(QStringLiteral("请更换为新版程序。")),
                 qPrintable(tool.err));
        for (const QString& step : std::as_const(unknown))
            QVERIFY2(tool.err.contains(step), qPrintable(tool.err));
        QCOMPARE(company.appliedSteps(), applied);
        QCOMPARE(companyState(company.db()), state);

        // The private server's start, and its login's refusal: the steps
        // once, and no advice to upgrade what no upgrade takes.
        QVERIFY(!CreateOrUpgradeDatabase(TestDatabase::socketDir(), 5432, name, TestCluster::Role, &error));
        // The words of the private server's start must be found inside the tool's output, which
        // keeps the two roads from drifting apart in what they tell the user.
        QVERIFY2(tool.err.contains(error), qPrintable(error));
        QCOMPARE(companyState(company.db()), state);
        const QString refusal = SchemaTool(company.db()).mismatch(error);
        // The message is built from an error that already names the unknown steps, so the count
        // guards against the same sentence being added a second time. The number in it is 1 or 3,
        // by the data row.
        QCOMPARE(refusal.count(QStringLiteral("本程序不认识它的 %1 个升级步骤").arg(unknown.size())), 1);
        QVERIFY2(!refusal.contains(QStringLiteral("velmora-db upgrade")), qPrintable(refusal));
    }

    // An upgrade killed, or its session ended by the server, at three
    // moments of its transaction leaves the company as it was; run again,
    // it completes.  The test holds the upgrade at each moment: a lock of its
    // own on a table that a later step changes, so the upgrade waits there
    // with every step before it done in its transaction.
    void killedUpgradeChangesNothing()
    {
        OlderDatabase old(QStringLiteral("upgrade_killed"), QStringLiteral("masterdata/0005_store_code_name.sql"));
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        const QString before = companyState(old.db());
        // The lock needs a session of its own: its transaction stays open while the first
        // connection goes on asking the server who is waiting.
        QSqlDatabase holder = QSqlDatabase::cloneDatabase(old.db(), QStringLiteral("upgrade_killed_holder"));
        QVERIFY2(holder.open(), qPrintable(holder.lastError().text()));
        // the upgrade's session waiting on a lock, with the locks its
        // transaction holds: "pid|locks", empty while it waits on none
        QSqlQuery q(old.db());
        const auto waitingUpgrade = [&q]() -> QString {
            // A session counts when it waits on a lock and its transaction already has a number of
            // its own, which PostgreSQL gives once the transaction writes. A failed query gives
            // the same empty text as no waiting session, and the caller simply asks again.
            if (!q.exec(QStringLiteral(
                    "select a.pid || '|' || count(l.pid) from pg_stat_activity a join pg_locks l on l.pid = a.pid "
                    "where a.datname = current_database() and a.pid <> pg_backend_pid() and a.backend_xid is not null "
                    "and a.wait_event_type = 'Lock' group by a.pid"))
                || !q.next())
                return {};
            return q.value(0).toString();
        };
        // early (a column's type of the partners' table), half-way (a key
        // onto the departments) and late (a column of the persons' table)
        const struct
        {
            const char* table;
            // The mode decides which statement gets stuck. "access share" blocks only what needs
            // the table to itself, such as a change of a column's type, and lets reads and writes
            // pass. A foreign key onto Department takes a weaker lock that would pass it, so that
            // moment needs "exclusive".
            const char* mode;
            // True ends the server's session and leaves the program to notice; false kills the
            // program and leaves the server's session behind.
            bool byServer;
        } moments[] = {{"ClientInfo", "access share", false},
                       {"Department", "exclusive", true},
                       {"DepartPeson", "access share", false}};
        int locksBefore = 0;
        for (const auto& moment : moments) {
            QSqlQuery hold(holder);
            QVERIFY(holder.transaction());
            QVERIFY2(hold.exec(QStringLiteral("lock table %1 in %2 mode").arg(QLatin1String(moment.table),
                                                                              QLatin1String(moment.mode))),
                     qPrintable(hold.lastError().text()));
            // Started directly and not through velmoraDb, which hands back a finished run: here
            // the test has to act while the program is stuck.
            QProcess upgrade;
            upgrade.start(QStringLiteral(VELMORA_DB_PROGRAM), upgradeArguments(QStringLiteral("upgrade_killed")));
            QVERIFY(upgrade.waitForStarted());
            QString waiting;
            // Stops early if the program ends without getting stuck, instead of waiting out the
            // full minute. The result is not looked at, because an empty text gives pid 0 and the
            // check below reports which table was not reached.
            QTest::qWaitFor([&] {
                waiting = waitingUpgrade();
                return !waiting.isEmpty() || upgrade.state() != QProcess::Running;
            }, Wide);
            // The text "4711|38" would give process 4711 holding or awaiting 38 locks. A
            // transaction keeps its locks to its end, so their number can serve as a measure of
            // how far the upgrade has come.
            const int pid = waiting.section(QLatin1Char('|'), 0, 0).toInt();
            const int locks = waiting.section(QLatin1Char('|'), 1, 1).toInt();
            QVERIFY2(pid != 0, qPrintable(QStringLiteral("the upgrade did not wait at %1").arg(QLatin1String(moment.table))));
            // each moment further into the transaction than the one before
            QVERIFY2(locks > locksBefore, qPrintable(QStringLiteral("%1 locks at %2").arg(locks).arg(QLatin1String(moment.table))));
            locksBefore = locks;
            if (moment.byServer)
                QVERIFY(q.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)));
            else
                upgrade.kill();
            // Nothing between the kill and this line may run the event loop: waitForFinished gives
            // false for a process whose end Qt has already noticed.
            QVERIFY(upgrade.waitForFinished(Wide));
            // A server session waiting on a lock does not notice that its program was killed, and
            // would keep the locks of its transaction. It is therefore ended here, before the
            // holder lets go. If it is gone already, PostgreSQL only warns and the statement still
            // succeeds.
            QVERIFY(q.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)));
            // The end of a session takes a moment after the request. Reading the company earlier
            // could wait on locks the upgrade still holds. A query that fails is not taken for a
            // session that is gone.
            QTRY_VERIFY_WITH_TIMEOUT(q.exec(QStringLiteral("select 1 from pg_stat_activity where pid = %1").arg(pid))
                                         && !q.next(),
                                     Wide);
            // Frees the table, and ends the transaction so that the next moment can begin its own
            // on the same connection.
            QVERIFY(holder.rollback());
            QCOMPARE(companyState(old.db()), before);
        }
        holder.close();
        // The handle has to be emptied first, as Qt warns when a connection is removed while a
        // handle to it is alive. The queries on it ended with the loop.
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("upgrade_killed_holder"));
        QString error;
        // The same company, after three upgrades cut short, must now go through: nothing they left
        // may stand in the way.
        QVERIFY2(old.upgrade(&error), qPrintable(error));
        QVERIFY(SchemaTool(old.db()).compareWithProgram().none());
    }

    // Every look-ahead names a step of the program and runs, without an
    // error, on the company as its step finds it: the steps are applied one
    // by one and each step's look-aheads run just before it.  A full company
    // with no faulty rows passes every one.  Then the rows that break the
    // step go in: those of `Refused` are refused with the rows named and
    // the company left as it was, then taken out; those of `MendedByStep`
    // are upgraded through.  The catalogue, read around each step, says
    // which changes need such rows.
    void everyLookAheadRunsBeforeItsStep()
    {
        const QList<SchemaTool::Step> steps = SchemaTool::steps();
        QStringList ids;
        for (const SchemaTool::Step& step : steps)
            ids << step.id;
        // Holds pointers into the list that StepLookAheads() gives, used long after this loop, so
        // that list must outlive the test and not be a temporary copy.
        QMultiHash<QString, const StepLookAhead*> byStep;
        for (const StepLookAhead& check : StepLookAheads()) {
            // A look-ahead with a mistyped step would not be run by the walk below, so the name is
            // checked against the program's steps first.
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
            // The tool shares the company's connection, so what it applies is seen at once by the
            // queries of the walk. It is declared after the connection and so ends before it.
            SchemaTool tool(db);
            int checked = 0;
            QStringList found, broken;
            // The order within a turn matters: look-aheads on the company without faulty rows, the
            // catalogue before, the refused rows one entry at a time, the mended rows together,
            // the step, its outcomes, the mends, and last the catalogue after.
            for (int i = 0; i < steps.size(); ++i) {
                for (const StepLookAhead* check : byStep.values(steps[i].id)) {
                    QSqlQuery q(db);
                    QVERIFY2(q.exec(check->query), qPrintable(check->step + ": " + q.lastError().text()));
                    // The company is not empty by then: rows that earlier turns mended or kept one
                    // of a pair from are still in it, and later look-aheads must let them pass.
                    QVERIFY2(!q.next(), qPrintable(check->step + " finds rows in a company without any"));
                    ++checked;
                }
                const QMap<QString, QString> before = catalogue(db);
                const QString prefix = steps[i].id + QLatin1Char(' ');
                // Each entry goes in, is refused and is taken out before the next, so a refusal
                // can be put down to the rows of that entry. Entries without rows of their own
                // would not work here.
                for (const BreakingRows& rows : Refused) {
                    if (!rows.change.startsWith(prefix))
                        continue;
                    QVERIFY2(company.exec(rows.rows), qPrintable(rows.change));
                    const QString state = companyState(db);
                    QString error;
                    // The bound i + 1 is a number of steps: with the i earlier ones applied, it
                    // leaves just the step at index i to do. A refusal must leave that step
                    // undone, as the real apply further down still has to make it.
                    QVERIFY2(!tool.apply(&error, i + 1), qPrintable(rows.change + QStringLiteral(": upgraded")));
                    QVERIFY2(error.startsWith(SchemaTool::refusalHead()) && error.contains(rows.outcome),
                             qPrintable(rows.change + QStringLiteral(":\n") + error));
                    QVERIFY2(companyState(db) == state, qPrintable(rows.change + QStringLiteral(": the company changed")));
                    QVERIFY2(company.exec(rows.mend), qPrintable(rows.change));
                    broken << rows.change;
                }
                QList<const BreakingRows*> mended;
                // These all go in before the one run of the step, since it can be applied only
                // once. That is what lets an entry with empty rows lean on an earlier entry:
                // voucher DJ9 carries 999 and 998 for two different keys.
                for (const BreakingRows& rows : MendedByStep)
                    if (rows.change.startsWith(prefix)) {
                        QVERIFY2(rows.rows.isEmpty() || company.exec(rows.rows), qPrintable(rows.change));
                        mended << &rows;
                    }
                QString error;
                QVERIFY2(tool.apply(&error, i + 1), qPrintable(error));
                for (const BreakingRows* rows : std::as_const(mended)) {
                    QVERIFY2(company.text(rows->outcome) == QStringLiteral("true"),
                             qPrintable(rows->change + QStringLiteral(": not mended by its step")));
                    broken << rows->change;
                }
                // A loop of its own, after all outcomes were read, because one mend may serve
                // several entries: the mend for orderinout_store_fk also validates
                // orderinoutdetail_goods_fk, whose outcome expects it not yet validated. It must
                // also come before the catalogue is read below, where keys that are not validated
                // do not show.
                for (const BreakingRows* rows : std::as_const(mended))
                    QVERIFY2(rows->mend.isEmpty() || company.exec(rows->mend), qPrintable(rows->change));
                for (const QString& change : changesOnExistingRows(before, catalogue(db)))
                    if (!everyValueFits(change))
                        found << steps[i].id + QLatin1Char(' ') + change;
            }
            // Shows that the look-aheads were each run in the walk, and not just that those which
            // ran found nothing.
            QCOMPARE(checked, int(StepLookAheads().size()));
            // The catalogue, not a hand list, says which changes need a breaking company.
            QStringList unbroken, stale;
            // A change that a step makes but no list knows fails here by name. The cure is a
            // company that breaks it, or a reason in CannotFail.
            for (const QString& change : std::as_const(found))
                if (!BrokenBy.contains(change) && !broken.contains(change) && !CannotFail.contains(change))
                    unbroken << change;
            // The other direction: an entry whose key or step was renamed or dropped must not
            // linger. Entries of Refused and MendedByStep come in through the broken list, so one
            // whose step id matches no step is not seen here; the change it was meant for then
            // turns up as unbroken.
            for (const QString& change : BrokenBy.keys() + broken + CannotFail.keys())
                if (!found.contains(change))
                    stale << change;
            QVERIFY2(unbroken.isEmpty(), qPrintable(QStringLiteral("no company breaks:\n") + unbroken.join(QLatin1Char('\n'))));
            QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("no step makes:\n") + stale.join(QLatin1Char('\n'))));
        }
        QVERIFY(TestDatabase::execOnCluster(QStringLiteral("drop database if exists ") + name + " with (force)"));
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in a .cpp file: the
// code moc makes for it needs to see the full class.
VELMORA_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
