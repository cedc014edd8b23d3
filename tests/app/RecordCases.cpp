/*
 * Sets up the shared rows of a test database and keeps a registry of record cases that can be
 * stored, edited, saved and compared. setUp inserts the base rows, logs in and has the
 * per-subsystem functions add their cases, so it must succeed before a case is stored: their
 * statements refer to its ids and codes. stored runs a case's own store function on first use and
 * keeps the key for later calls. snapshot and differences leave the reading and the comparison of
 * a row to the database server, which knows the column types.
 */
#include "tests/app/RecordCases.h"

#include "app/EveryTarget.h"

#include "widgets/EditableGrid.h"

#include <QAbstractButton>

bool RecordCaseBook::setUp()
{
    // A failed insert leaves no id to convert, so toInt gives 0 and the depart > 0 test below ends
    // the set-up.
    depart = value(QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) values ('FW', '服务部', 4) "
                                  "returning DepartID"))
                 .toInt();
    // The && chain stops at the first failure. The codes and ids are fixed because cases name them
    // literally, such as 'P1' or client 3; a person already present keeps the existing row.
    const bool stored
        = depart > 0 && session.addOperator(QStringLiteral("C01"), QStringLiteral("出纳"), QStringLiteral("1"), depart, 4)
          && session.exec(QStringLiteral(
                              "insert into DepartPeson (C_code, C_name, DepartID, UserClass) values ('P6', '张师傅', ?, 64), "
                              "('D1', '钱七', ?, 1), ('P1', '李四', ?, 32), ('H1', '赵六', ?, 16), ('ADMIN', '管理员', ?, 0) "
                              "on conflict do nothing"),
                          {depart, depart, depart, depart, depart})
          && session.exec(QStringLiteral(
              "insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) overriding system value "
              "values (2, 'GY1', '石雕厂', 0), (3, 'MD1', '鼓楼门店', 1)"))
          // the partners' own numbering past the two just given
          && session.exec(QStringLiteral("select setval(pg_get_serial_sequence('clientinfo', 'clientid'), "
                                         "(select max(ClientID) from ClientInfo))"))
          && session.exec(QStringLiteral(
              "insert into SBItemValue (ItemID, ValueOrder, SBValues) values (4, 1, '货车'), (5, 1, '白色'), "
              "(6, 1, '柴油'), (19, 1, '出售'), (32, 1, '展会运输'), (7, 1, '个人'), (37, 1, '电话'), "
              "(26, 1, '购入'), (27, 1, '国产'), (28, 1, '在用'), (29, 1, '日常保养')"))
          && session.exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, CarType, JsyMan, DepartID, CarFlag) "
                                         "values ('闽A001', '厢式货车', 1, 'D1', ?, 0)"),
                          {depart});
    if (!stored)
        return false;
    assetClass = value(QStringLiteral("insert into FixedClass (FixClassName) values ('设备') returning FixClassID")).toInt();
    fileFolder = value(QStringLiteral("insert into WorkZlClass (ClassName) values ('资料柜') returning ClassID")).toInt();
    // Paths holds the folder's own id between commas, so it needs a second statement once the id
    // is known: ClassID 5 gets ',5,'.
    if (assetClass <= 0 || fileFolder <= 0
        || !session.exec(QStringLiteral("update WorkZlClass set Paths = ',' || ClassID || ',' where ClassID = ?"),
                         {fileFolder}))
        return false;
    // the departments just added in the operator's scope
    if (!session.loginAs(QStringLiteral("ADMIN")))
        return false;
    RegisterEveryTarget();
    // The order of these calls is the order of names. Cases keep a reference to this book, so it
    // must outlive them.
    AddMoneyRecordCases(*this);
    AddDeliveryRecordCases(*this);
    AddAssetsRecordCases(*this);
    AddPersonnelRecordCases(*this);
    AddMasterdataRecordCases(*this);
    AddCustomersRecordCases(*this);
    AddSalesRecordCases(*this);
    AddProductionRecordCases(*this);
    AddMasterRecordsRecordCases(*this);
    AddFoldersRecordCases(*this);
    AddSettlementRecordCases(*this);
    AddServiceRecordCases(*this);
    AddWarehouseRecordCases(*this);
    AddShellRecordCases(*this);
    return true;
}

void RecordCaseBook::add(const QString& family, RecordCase c)
{
    // Checked before the insert below, so adding a family again replaces its case without listing
    // the name twice.
    if (!cases.contains(family))
        names << family;
    cases.insert(family, std::move(c));
}

RecordKey RecordCaseBook::stored(const QString& family)
{
    // The family must have been added: a missing one would yield a default case whose empty store
    // function throws when called.
    if (!m_stored.contains(family))
        m_stored.insert(family, cases[family].store());
    return m_stored[family];
}

void RecordCaseBook::clickSave(QWidget& dialog, QAbstractButton* button)
{
    // The caller has already loaded the record, so the hook acts between that load and the click.
    // click() does nothing on a disabled button.
    dialog.show();
    aboutToSave();
    button->click();
}

bool RecordCaseBook::editCell(EditableDataGrid* grid, const QString& keyField, const QVariant& key,
                              const QString& field, const QVariant& typed)
{
    EditableGridModel* model = grid->editableModel();
    int row = -1;
    // Keys are compared as text, so an integer 7 matches a cell holding "7"; the first match ends
    // the loop.
    for (int r = 0; r < model->recordCount() && row < 0; ++r)
        if (model->value(r, model->fieldIndex(keyField)).toString() == key.toString())
            row = r;
    // With no matching row, row is still -1 and this loop is skipped, giving false.
    for (int c = 0; row >= 0 && c < model->columnCount(); ++c)
        if (model->fieldNameOfColumn(c).compare(field, Qt::CaseInsensitive) == 0)
            return model->setTyped(model->index(row, c), typed);
    return false;
}

QString RecordCaseBook::snapshot(const QString& family, const RecordKey& key)
{
    const RecordFamily f = RecordFamilies::find(family);
    const RecordCase& c = cases[family];
    QStringList stamps;
    // PostgreSQL folds unquoted column names to lower case, and removing a jsonb key is
    // case-sensitive.
    for (const QString& stamp : c.stamps)
        stamps << stamp.toLower();
    // The minus binds tighter than ||, so the stamps go before the details are added. Table, key
    // column and details expression cannot be bound and are put into the text; the stamps are
    // bound as an array literal, for instance {enddate,notes}, or {} to remove nothing.
    return value(QStringLiteral("select (to_jsonb(t) - cast(? as text[]) || jsonb_build_object('(details)', %3))::text "
                                "from %1 t where %2::text = ?")
                     .arg(f.table, f.key, c.details.isEmpty() ? QStringLiteral("null") : c.details),
                 {QStringLiteral("{%1}").arg(stamps.join(QLatin1Char(','))), key.value.toString()})
        .toString();
}

QString RecordCaseBook::differences(const QString& before, const QString& after)
{
    // Values are compared as jsonb, so 2.50 equals 2.5, and "is distinct from" also catches a key
    // absent from the second snapshot, shown as (none). The outer coalesce turns "no rows" into an
    // empty string.
    return value(QStringLiteral("select coalesce(string_agg(b.key || ': ' || b.value || ' -> ' || "
                                "coalesce(a.value::text, '(none)'), '; ' order by b.key), '') "
                                "from jsonb_each(cast(? as jsonb)) b left join jsonb_each(cast(? as jsonb)) a "
                                "on a.key = b.key where a.value is distinct from b.value"),
                 {before, after})
        .toString();
}
