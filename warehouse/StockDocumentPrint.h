#pragma once

#include "platform/report/ReportEngine.h"

#include <QSqlDatabase>
#include <QString>

// Renders a one-row stock document with its template (the print contract:
// inside the print step's transaction, so it reads the marks the step just
// wrote).  The template receives the company variables, the header with
// resolved names as the master record and the detail table "lines".  Throws
// ReportError, also for a failed read.
RenderedReport RenderStockDocument(QSqlDatabase db, int key, const QString& templateName);

// Renders a transfer (its out row's key) with "调拨单": the header with both
// stores ("OutStoreName", "InStoreName") and the paired lines with out and in
// states and prices ("OutState", "InState", "OutPrice", "InPrice").
RenderedReport RenderTransfer(QSqlDatabase db, int outKey);

// Renders an assembly (its out row's key) with "组装拆分单": the header with
// both stores ("StoreName" the out store, "InStoreName") and the detail
// tables "outLines" and "inLines".
RenderedReport RenderAssembly(QSqlDatabase db, int outKey);

// Renders a price adjustment (its out row's key) with "调价单": the lines
// paired by position with "OldPrice" and "NewPrice".
RenderedReport RenderPriceAdjustment(QSqlDatabase db, int outKey);
