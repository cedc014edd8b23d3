#pragma once

#include <QList>
#include <QString>

// The record families: kinds of record a dialog reads, the operator edits
// and a save writes back as one row of one table by its key, refusing a
// record another workstation saved since it was read (core/RecordVersion.h).
// Each owner declares its families where it registers its forms, next to
// the opener of the form that edits them; the stale-save test walks them,
// so a family is tested from the day it is declared.  Documents (stock
// documents, orders) are refused by their own families' services and are
// not declared here.
struct RecordFamily
{
    QString name;   // what the operator calls one record ("发票")
    QString table;  // the row the save writes
    QString key;    // its key column
};

namespace RecordFamilies {
// Declares a family.  Declared again (the registrations run twice) it is
// kept once; one name for two tables or keys stops the program.
void declare(const RecordFamily& family);
// Every declared family, in the order declared.
QList<RecordFamily> all();
// The family of that name; an empty one when none is declared.
RecordFamily find(const QString& name);
} // namespace RecordFamilies
