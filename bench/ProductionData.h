#pragma once

#include <QByteArray>
#include <QTextStream>
#include <functional>

// The production part of the benchmark company, made by the server from the
// goods, partners, stores and production plans already loaded: `orders`
// production and outsourcing orders over the last year (one in five
// outsourced, numbered in series 5 and 49), five material lines each, four
// in five approved, the older ones completed with their cost; their
// material movements, step progress, dispatch rows, safety and quality
// checks, material issue, return and receipt documents (approved, numbered
// in series 46, 45 and by order number), outsourcing payments and log
// entries; beside them process steps, check items, quotations, designs and
// piece wages.  `exec` runs one statement on the generator's connection;
// the stock documents are written with the stock triggers off, so call it
// before the balances are rebuilt.
bool GenerateProductionData(const std::function<bool(const QByteArray& sql)>& exec, int orders, QTextStream& log);
