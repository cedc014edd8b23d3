#pragma once

#include <QTest>

// Rows of a test run with the incremental search (parameter 15) off and on:
// a row named "<name>, search off|on" with the parameter's value as its
// first column ("search").
inline QTestData& SearchRow(const char* name, int search)
{
    return QTest::addRow("%s, search %s", name, search ? "on" : "off") << search;
}

// The rows of a person box where two persons are called 王明: the shared
// name committed by an input method, and the second 王明 picked, each with
// the search off and on (columns "search" and "picked").
inline void AddNamesakeRows()
{
    QTest::addColumn<int>("search");
    QTest::addColumn<bool>("picked");  // else 王明 committed
    for (int search : {0, 1}) {
        SearchRow("王明 committed", search) << false;
        SearchRow("second 王明 picked", search) << true;
    }
}
