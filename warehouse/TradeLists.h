#pragma once

#include "core/PendingListQuery.h"
#include "core/PeriodReport.h"
#include "core/RankingReport.h"
#include "widgets/GridLayout.h"
#include "widgets/QueryFilterPanel.h"

#include <optional>
#include <utility>

// The lists and reports over the stock documents with a partner and money
// that the sales and the purchase side keep alike: each side states its
// kinds, partner, words and persons, and the lists are made of them.

// The partner filters of the two sides: "门    店" (store partners) and
// "供 应 商" (suppliers), each with its picker.
FilterControl StorePartnerFilter();
FilterControl SupplierFilter();
// Store, the side's partner and department.
QList<FilterControl> TradePartyFilters(const FilterControl& partner);

// The labels of the header texts a side words its own way.
struct TradeTextLabels
{
    QString contact;       // UserName
    QString address;       // UserAddress
    QString sourceNumber;  // OldInOutNo: the order or plan
    QString number;        // InOutNo
};
// Contact, phone, address, source number, number, remark and line note.
QList<FilterControl> TradeTextFilters(const TradeTextLabels& labels);
// The last text of a sales list: the customer code.
FilterControl CustomerCodeFilter();
// In its place on a purchase list: "付款状态" (未付款, 已付部分).
FilterControl PaymentStateFilter();

// "需<word>" / "不需<word>" on the delivery bit of `YewuFlag`.
FilterControl DeliveryFilter(const QString& label, const QString& word);
// "单据类型": one item per kind.
FilterControl DocumentKindFilter(const QList<std::pair<QString, int>>& kinds);
// The two date ranges, each with its label and default kind.
QList<FilterControl> TradeDateRanges(const QList<FilterOption>& kinds, const QString& firstLabel, int firstKind,
                                     const QString& secondLabel, int secondKind);
// A person of the kinds given (the first preselected).
FilterControl TradePersonFilter(const QList<FilterOption>& kinds);

// The panel of a trade list or report, in its order: the date ranges,
// store, partner, department, the goods (with its state on reports), the
// texts and the last one, the delivery, the approval and print states, the
// kinds and the person.
struct TradeFilterParts
{
    QList<FilterControl> dates;
    FilterControl partner;
    bool goodsState = false;
    TradeTextLabels texts;
    std::optional<FilterControl> lastText;
    FilterControl delivery;
    int approvalDefault = 0;
    int printDefault = 0;
    FilterControl kinds;
    FilterControl person;
};
QList<FilterControl> TradeFilters(const TradeFilterParts& parts);

// A side's document kinds with their names ("销售单", "入库单").
using TradeKindNames = QList<std::pair<int, QString>>;
// The name of `a.InOutType`'s kind, an expression valid without kinds too.
QString TradeKindName(const TradeKindNames& kinds);
// " and a.InOutType in (…) " of the kinds (none: no row).
QString TradeKindCondition(const TradeKindNames& kinds);

// What the header lists of a side differ in.
struct TradeListSide
{
    TradeKindNames kinds;
    QString deliveryWord;      // the state text of the delivery bit: "需送货", "需拉货"
    bool installAndFollowUp;   // the install date and the follow-up person (sales)
    PartnerKinds partners;
};

// The lines of a side's documents with their headers, goods and names (each
// name from a keyed join), the document's version (RowVersion), ending inside
// the WHERE clause (no kind or scope yet).
QString TradeLinesDesign(const TradeListSide& side);

// The side's document headers with their names, kind name and state, one
// row per document of the lines a list's conditions pick (the statement
// ends inside its WHERE clause); with `balances` only the documents without
// a fully settled date whose amount differs from the settled amount, with
// the money and the outstanding amount `WKmoneys`.
QString TradeHeaderSelect(const TradeListSide& side, bool balances);
// The outstanding balances of the side's kinds (`moreCondition` narrows
// them) within the side's partners.
PendingListQuery TradeBalanceQuery(const TradeListSide& side, const QString& moreCondition = {});

// The words a side's document lists name their columns with.
struct TradeListWords
{
    QString date;         // InOutDate: "销售日期"
    QString number;       // InOutNo: "销售单号"
    QString partner;      // ClientName: "门店"
    QString amount;       // DJMoneys: "销售金额"
    QString money;        // of the settled and agreed columns: "收", "付"
    QString contact;      // UserName
    QString address;      // UserAddress
    QString delivery;     // SonghuoDate: "送货日期"
    QString source;       // OldInOutNo: "订单号"
    QString responsible;  // SellManName: "销售员"
};
// The columns of a document list, in the order of `fields` (names split
// at spaces), titled in the side's words.
QList<GridColumn> TradeListColumns(const TradeListWords& words, const QString& fields);

// The period report spec of a side's lines (`kindCondition` picks the
// documents): by period, partner, store, department, the side's responsible
// person and 制单员, 打印员, 审核员; the measures 笔数, 数量 and 金额.
PeriodReportSpec TradePeriodSpec(PeriodBucket bucket, const QString& kindCondition, const QString& partnerCaption,
                                 const PeriodGrouping& responsible);
// The ranking keys of the same documents: 年, 年月, 日期, the partner, store
// and department named as the period reports name them, the responsible
// person, 制单员, 打印员 and 审核员.
QList<RankingKey> TradeRankingSingles(const PeriodReportSpec& period, const RankingKey& responsible);
