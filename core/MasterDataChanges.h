#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

// Tells the lists, trees and combo boxes open in this process that the rows
// of a master table (departments, persons, partners, stores, a catalog tree)
// changed, so that they read them again instead of showing what they read
// when they opened.  Changes made at other workstations are not signalled:
// a pick of a row a combo box lacks reads that combo box again.
class MasterDataNotifier : public QObject
{
    Q_OBJECT
public:
    static MasterDataNotifier* instance();

signals:
    // The table's name as its services spell it ("Department", "DepartPeson").
    void changed(const QString& table);
};

// The master tables that open combo boxes show (catalog trees signal their
// own table's name).
inline const QString DepartmentTable = QStringLiteral("Department");
inline const QString PersonTable = QStringLiteral("DepartPeson");
inline const QString PartnerTable = QStringLiteral("ClientInfo");
inline const QString StoreTable = QStringLiteral("YansecimaKf");

// Signals that the rows of `table` changed through `db`: at once when no
// transaction is open there, else when the outermost one commits (nothing
// when it rolls back).
void MasterDataChanged(const QSqlDatabase& db, const QString& table);
