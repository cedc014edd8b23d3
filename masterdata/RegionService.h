#pragma once

#include "core/CatalogTree.h"

#include <QSqlDatabase>
#include <QString>

// One region as the edit dialog shows it.
struct RegionRecord
{
    QString code;
    QString name;
    QString version;  // the row's version as read (core/RecordVersion.h); empty: not compared
};

// The region tree (`Diqu`, client-made, roots NULL): its spec for the
// catalog-tree routines and the rules of its dialogs, callable without a window.
namespace Regions {

const CatalogTreeSpec& spec();

// The first check the record fails ("区域编码不能为空", "区域名称不能为空"), or empty.
QString check(const RegionRecord& record);
// Adds a region under parentId (-1: a new root); its new id, or -1.
int add(QSqlDatabase db, int parentId, const RegionRecord& record);
// Changes a region's code and name.  One saved elsewhere since
// `record.version` was read is refused with RecordChangedText; Failed when
// it failed or the region is gone.
StepOutcome modify(QSqlDatabase db, int id, const RegionRecord& record);
// Reads one region with its version; false when there is none.
bool read(QSqlDatabase db, int id, RegionRecord* record);
// Deletes a region unless it has sub-regions.
CatalogTree::DeleteResult remove(QSqlDatabase db, int id);
// What a pick writes into an address: the parent's name followed directly by
// the region's own ("浙江省杭州市"); a root gives its own name alone.
QString pickText(QSqlDatabase db, int id);

} // namespace Regions
