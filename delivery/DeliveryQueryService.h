#pragma once

#include "widgets/QueryFilterPanel.h"

#include <QString>

// The statements of the delivery query and the delivery statistics
// (delivery/DeliveryQuery.h).

// Every job with its document, "from … where …" open for the conditions:
// jobs of documents asking for a road's work, of the kinds either road
// carries (a two-row kind by its receiving row), and other deliveries;
// `joins` joins more to each job (its porters).
QString DeliveryQuerySource(const QString& joins = {});
// The document kind's name of a job ("其他配送单" for an other delivery).
QString DeliveryQueryKindName();
// The query's columns, "select …" before DeliveryQuerySource().
QString DeliveryQuerySelect();
// The jobs `code` carried as a porter.
void DeliveryQueryPorterCondition(FilterBuilder& filters, const QString& code);
// The "单据类型" box: the kinds either road carries by their captions, in
// the order of their numbers, then "其他配送单".
FilterControl DeliveryQueryKindFilter();
