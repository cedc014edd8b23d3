#pragma once

#include "core/DocumentLine.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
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
// The lines of one header of OrderInOut (OrderLinesSql, with the line's
// key); false with `error` when the read failed (no lines then).
bool ReadOrderLines(QSqlDatabase db, int key, QList<DocumentLine>& lines, QSqlError* error);

// The goods a planned product's code (its SelfCode) names; 0 when none
// does, -1 when the statement failed (`error` says why).
int PlanGoodsOfCode(QSqlDatabase db, const QString& selfCode, QSqlError* error = nullptr);
// A planned product's code and its name, model and style in one text; false
// when the goods item is not there.
bool PlanProductOf(QSqlDatabase db, int goodsCode, QString& selfCode, QString& name);
