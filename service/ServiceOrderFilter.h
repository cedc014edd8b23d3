#pragma once

#include "core/SqlFilters.h"

#include <QDate>
#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The conditions of the service order panel, shared by every order list and
// report of the subsystem, over `FixRepInfo a`; kept apart from any widget
// so that a test or a benchmark builds the same text the forms send.

// A choice of a kind combo (date, person, other number) and its column.
struct ServiceOrderColumn
{
    QString caption;
    QString column;
};
// 制单日期 … 质量日期: the eleven date kinds.
const QList<ServiceOrderColumn>& ServiceOrderDateKinds();
// 制单员 … 质量员: the six person kinds.
const QList<ServiceOrderColumn>& ServiceOrderPersonKinds();
// The other-number kinds of the queries: 销售单号, 保修单号, 发票号, 质量结果,
// 质量说明 and the blank kind (no column: adds nothing).
const QList<ServiceOrderColumn>& ServiceOrderNumberKinds();
// The longer list of the reports: 用户姓名 … 分包单位 (电话号码 searches both
// phone columns).
const QList<ServiceOrderColumn>& ServiceOrderTextKinds();
// 收费状态 after its blank item: 已收, 已收部分, 未收.
QStringList ServiceChargeItems();
QStringList ServiceChargeFragments();
// 单据情况 after its blank item: 未打印 … 已质量检验.
QStringList ServiceStateItems();
QStringList ServiceStateFragments();
// The items of 回访结果.
QStringList ServiceFollowUpResults();

// What the panel holds.  Texts are trimmed by the reader; a blank text, a
// null entry, an id of 0, item 0 and an empty column add nothing.
struct ServiceOrderFilter
{
    bool dated = false;
    QString dateColumn;   // of ServiceOrderDateKinds
    QDate from, to;
    QVariant fixType, serviceType;  // dictionary entries (ValueOrder)
    int charge = 0;       // position in ServiceChargeItems + 1
    QString userName, phone, address, model, shop, goodsCode;
    int departId = 0;
    QString fault, source, customerType, plan;
    int planClass = 0;    // ItemRecnum of code list 3
    QString code, cause, note, subcontractor, overdue, followUp;
    QVariant handIn;      // JiaodanFlag entry
    QString staff;        // a person of the order's staff
    QString personColumn; // of ServiceOrderPersonKinds
    QString person;
    QString stateFragment;  // of ServiceStateFragments
    QString otherColumn;    // of ServiceOrderNumberKinds / ServiceOrderTextKinds
    QString otherText;
};

// Which restrictions follow the panel's conditions.
struct ServiceOrderScope
{
    bool department = true;   // rows without a department stay
    bool ownJobs = true;      // with right 150910 the operator's own orders
    bool technician = true;   // a technician (role bit 128) with parameter 60 = 1: his orders
};

// The restrictions of `scope` for the logged-in operator (" and …" over
// alias a, with bound values): the orders the lists and the order picker
// offer him.
SqlCondition ServiceOrderScopeCondition(const ServiceOrderScope& scope = {});

// Whether order `fixNum` lies within the order picker's restrictions: a
// key from a call, a link or a typed number opens only such an order.
// False too when the read failed, `error` then saying why.
bool ServiceOrderInScope(QSqlDatabase db, int fixNum, QSqlError* error = nullptr);
inline const QString ServiceOrderOutOfScopeText = QStringLiteral("该服务单不在您的数据范围内，不能打开！");

// " and a.FixNum in (select … where C_code = ?)": the orders a person is
// on the staff of.
SqlCondition ServiceStaffCondition(const QString& person);

// The member's fixed condition (program text, may be empty), then every
// fragment of the panel in its order with bound values (texts matched
// literally), then the restrictions of `scope` for the logged-in operator.
SqlCondition BuildServiceOrderFilter(const ServiceOrderFilter& filter, const QString& fixedCondition = {},
                                     const ServiceOrderScope& scope = {});

// The order lists' select: every column of the order and its names (persons,
// department, kind, nature, hand-in state, plan class, staff), for
// conditions " and …" to follow.
const QString& ServiceOrderListDesign();
// The design, the conditions and " ORDER BY a.FixDate DESC ".
SqlCondition ServiceOrderListStatement(const SqlCondition& conditions);
