#pragma once

#include <QList>
#include <QString>

// One node of the rights tree PowerQX.
struct RightNode
{
    int code = 0;
    QString name;
    int parent = 0;  // 0: a top node
    QString paths;   // ",top,…,code,"
};

// Every right code the program knows, parents before their children: each
// coded menu item under the nearest coded submenu above it (the first item of
// a code decides), the codes of the main window's buttons beside the item
// they act as, and the rights that forms test without a menu item of their
// own.  The seed rows of PowerQX are written from this list; later
// subsystems add theirs by their own scripts.
QList<RightNode> KnownRights();

// The insert statements that seed PowerQX with KnownRights().
QString KnownRightsSeedSql();
