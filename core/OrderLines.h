#pragma once

#include "core/DocumentLine.h"

#include <QList>
#include <QString>
#include <functional>

class QSqlQuery;

// The lines of one header (:key) of OrderInOut, in their order, with the
// goods' data, as the order forms read them.
QString OrderLinesSql();
// The goods lines a statement selects as SelfCode, GoodsCode, ChucangCode,
// GoodsName, Model, Style, Unit, Amount::text, SalePrice::text, GoodsState,
// Notes and, with `lineKey`, the line's key (into `extra` as "MXRecNum");
// `more` reads what the statement selects beyond them.
QList<DocumentLine> ReadGoodsLines(QSqlQuery* q, bool lineKey,
                                   const std::function<void(const QSqlQuery&, DocumentLine&)>& more = {});
