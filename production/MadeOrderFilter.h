#pragma once

#include "core/SqlFilters.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class FilterBuilder;

// The conditions of the production filter panel (the order query, its
// picker and the production reports) over orders `MadeInfoMaster a` joined
// to their product `GoodsInfoList c`, kept apart from any widget so that a
// test or a benchmark builds the same text the forms send.

// A choice of the panel and the column it filters.
struct MadeOrderColumn
{
    QString caption;
    QString column;
};
// The kinds of both date rows: 制单日期, 打印日期, 审核日期, 完工日期, 成本核算日期.
const QList<MadeOrderColumn>& MadeOrderDateKinds();
// The eight roles of the person filter: 总负责人 … 成本核算员.
const QList<MadeOrderColumn>& MadeOrderRoles();
// Which remark the 完工说明/成本说明 text searches.
const QList<MadeOrderColumn>& MadeOrderRemarkKinds();
// The items after the blank one of 审核状态, 打印状态 and 单据类型, and their fragments.
QStringList MadeOrderApprovalItems();
QStringList MadeOrderApprovalFragments();
QStringList MadeOrderPrintItems();
QStringList MadeOrderKindItems();
QStringList MadeOrderKindFragments();

// Items of 审核状态 by position (0 is the blank item).
enum MadeOrderApproval : int {
    maAny = 0,
    maUnapproved = 1,
    maApproved = 2,
    maApprovedOpen = 3,   // approved and not completed
    maCompleted = 4,
};

// A ticked date row: its kind (position in MadeOrderDateKinds) and days,
// both whole.
struct MadeOrderDates
{
    bool ticked = false;
    int kind = 0;
    QDate from, to;
};

// What the panel holds.  Texts are trimmed; a blank text, an id of 0 and
// item 0 add nothing.
struct MadeOrderFilter
{
    MadeOrderDates first, second;
    int storeId = 0;
    int clientId = 0;
    int departId = 0;
    QString selfCode, goodsName, model;
    int catalogNode = 0;
    QString userName, userTele;
    QString userAddress;   // the whole address, not a part of it
    QString number, quotationNumber, designCode, planNumber, notes;
    int remarkKind = 0;    // position in MadeOrderRemarkKinds; -1: none
    QString remark;
    QString materialNotes; // any material line's remark
    int approval = maAny;
    int print = 0;         // 1 未打印, 2 已打印
    int orderKind = 0;     // 1 生产单, 2 委外单
    // Outsourcing orders not paid in full and of some amount (the payment's picker).
    bool unpaidOnly = false;
    int role = 0;          // position in MadeOrderRoles
    QString person;        // the person's code
};

// The condition text (each fragment " and …" with "?" placeholders) and its
// bound values, in the panel's order, ending with the operator's department,
// store, partner (kinds 0 and 1) and goods scopes (rows without department,
// store or partner pass) and, with the own-documents right, orders he
// entered.  Typed texts are matched literally (ILIKE with quotes, percent
// signs, underscores and backslashes escaped), never written into the text.
SqlCondition BuildMadeOrderFilter(const MadeOrderFilter& filter);

// The operator's scopes alone, as BuildMadeOrderFilter ends: over an order
// `a` joined to its product `c`.  What a typed number, a key or an
// approval's write may reach.
SqlCondition MadeOrderScopeCondition();

// The order list's select: every column of the order, its product and the
// names, for conditions " and …" to follow.
const QString& MadeOrderListDesign();

// The reminders over open orders: falling due (both kinds, an end date at
// most `days` ahead or past) and due for safety inspection (production
// orders, the next inspection at most `days` ahead or past).  `days` is
// bound; a negative one keeps orders overdue by at least that many days.
enum class OrderReminder { Due, SafetyInspection };
// The reminder's conditions, the panel's, the scopes as BuildMadeOrderFilter
// ends, newest first.
SqlCondition OrderReminderStatement(OrderReminder reminder, int days,
                                    const std::function<void(FilterBuilder&)>& panel = {});
