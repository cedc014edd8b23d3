#pragma once

#include <QString>

struct DocumentWorkListSpec;

// The statements of the stock-document work lists (warehouse/DocumentWorkList.h)
// and of the lists that show their rows.

// The address a list shows for a document row `a`: for a transfer "issuing
// store 到 receiving store" (its out row names the first), else `fallback`.
QString TransferRouteAddress(const QString& fallback, const QString& a = QStringLiteral("a"));

// The name of the kind in `column`: the caption of every registered kind
// that holds a role (NULL for any other).
QString WorkListKindName(const QString& column);

// The document list's select of the family (before its conditions): the
// document's columns, the goods text, the store, kind, salesperson, partner
// and department names, with jobs the job's columns, porters and driver.
QString DocumentWorkListSelect(const DocumentWorkListSpec& spec, int goodsNameMode);
