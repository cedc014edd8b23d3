/*
 * Turns a DocumentWorkListSpec into a filtered list of stock documents. WorkListConfig translates
 * the spec into panel controls, columns and show-time behaviour for TFrmQueryList; the constructor
 * then adds the buttons the spec asks for. Each query comes from `statement`, which puts the
 * member's conditions, the panel's, the address box's and the operator's scopes, in that order,
 * behind the select of DocumentWorkListSelect. The filters name their columns through the alias
 * `a`, so that select must keep calling StoreGoodsInOut `a`.
 */
#include "warehouse/DocumentWorkList.h"

#include "core/QueryServices.h"
#include "core/StockKindRoles.h"
#include "masterdata/Pickers.h"
#include "warehouse/DocumentWorkListStatements.h"
#include "warehouse/StockDocument.h"
#include "warehouse/UntGoodscodeInoutInfo.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace {
// WorkListConfig creates the address box and its switch under these names and `statement` finds
// them again by the same names, so both sides must use the constants.
const QString AddressBox = QStringLiteral("UserAddress");
const QString AddressSwitch = QStringLiteral("CMBAddressNote");

QueryListConfig WorkListConfig(const DocumentWorkListSpec& spec)
{
    using F = FilterControl;
    QueryListConfig c;
    c.objectName = spec.objectName;
    c.caption = spec.caption;
    // Two parallel lists: the caption at position n is filtered by the fragment at position n, so
    // they must grow together.
    QStringList kindItems, kindFragments;
    for (const auto& [item, kind] : spec.documentKinds) {
        kindItems << item;
        kindFragments << QStringLiteral(" and a.InOutType = %1 ").arg(kind);
    }
    // Copies for the partner picker's lambda. It is called after this function has returned, when
    // a captured reference to `spec` could dangle, because the constructor's parameter dies with
    // the constructor.
    const QString partnerExtra = spec.partnerExtra;
    const int partnerPicker = spec.partnerPicker;
    // Captions and SQL fragments of a choice pair up by position. In the state choice bit 2 of
    // InOutFlags means printed and bit 4 approved, each tested alone: flags 2 are found under both
    // 已打印 and 未审核, flags 6 under 已打印 and 已审核.
    c.filters = {
        F::dateRange({QStringLiteral("CBDate1"), QStringLiteral("CMBDateKind1"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     spec.dateLabel, spec.dateKinds, spec.firstDateKind),
        F::dateRange({QStringLiteral("CBDate2"), QStringLiteral("CMBDateKind2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     spec.dateLabel, spec.dateKinds, spec.secondDateKind),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), spec.partnerLabel, QStringLiteral("a.ClientID"),
                  spec.partnerCombo, partnerExtra,
                  [partnerPicker, partnerExtra](QComboBox* combo) { SelectPartner(combo, partnerPicker, partnerExtra); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("UserName"), spec.nameLabel, QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), spec.phoneLabel, QStringLiteral("a.UserTele")),
        // with the switch the family applies the box itself
        spec.addressOrNote ? F::box(AddressBox, spec.addressLabel)
                           : F::text(AddressBox, spec.addressLabel, QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("InOutNo"), spec.numberLabel, QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), spec.noteLabel, QStringLiteral("a.Note")),
        F::choice(QStringLiteral("cmbCheck"), spec.stateLabel,
                  {QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("未审核"), QStringLiteral("已审核")},
                  {QStringLiteral(" and a.InOutFlags & 2 = 0 "), QStringLiteral(" and a.InOutFlags & 2 = 2 "),
                   QStringLiteral(" and a.InOutFlags & 4 = 0 "), QStringLiteral(" and a.InOutFlags & 4 = 4 ")}),
    };
    // A member without document kinds gets no kind combo at all, rather than an empty one.
    if (!kindItems.isEmpty())
        c.filters << F::choice(QStringLiteral("cmbType"), QStringLiteral("单据类型"), kindItems, kindFragments);
    c.filters << F::person(QStringLiteral("CBPenson"), QStringLiteral("CMBPersonKind"), spec.personKinds,
                           spec.personKind, [](QComboBox* combo) { SelectPerson(combo); });
    // The switch carries no SQL of its own. `statement` reads its index and takes 2 for the note
    // and anything else for the address, so the two items must keep their order.
    if (spec.addressOrNote)
        c.filters << F::choice(AddressSwitch, QStringLiteral("地址备注"),
                               {QStringLiteral("拉送地址"), QStringLiteral("业务备注")}, {}, 1);
    c.filters << spec.extras;
    c.panelHeight = spec.panelHeight;
    c.columns = spec.columns;
    if (spec.marks) {
        // `at` ends just behind the column named by `marksAfter`: found at index 2, the mark
        // column goes in at 3. With an empty or unmatched name it stays 0 and the marks come
        // first.
        qsizetype at = 0;
        for (qsizetype i = 0; i < c.columns.size() && !spec.marksAfter.isEmpty(); ++i)
            if (c.columns[i].field == spec.marksAfter)
                at = i + 1;
        c.columns.insert(at, GridColumn{QStringLiteral("Mark"), QStringLiteral("选择"), 36});
    }
    c.layoutKey = spec.layoutKey;
    c.exportTitle = (spec.module.isEmpty() ? spec.caption : spec.module) + QStringLiteral("表");
    if (spec.firstRangeTicked)
        c.tickedAtShow = {QStringLiteral("CBDate1")};
    // Only a reminder runs its query at show, and only then is the list given the longer report
    // time limit, so that the unasked first read can finish.
    c.queryOnShow = spec.reminder;
    if (spec.reminder)
        c.statementTimeout = ReportQueryTimeout;
    return c;
}
} // namespace

// The order matters: when no kind is chosen `statement` falls back to index 0, so the range then
// applies to a.InOutDate. The road's own date is at index 3.
QList<FilterOption> WorkListDateKinds(const QString& roadCaption, const QString& roadColumn)
{
    return {{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
            {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
            {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
            {roadCaption, roadColumn}};
}

// The first entry alone sets the extra flag, for the kind that matches either salesperson; it is
// also the one `statement` falls back to when a person kind is left unchosen.
QList<FilterOption> WorkListPersonKinds(const QString& firstCaption)
{
    return {{firstCaption, QStringLiteral("a.SellMan"), true},
            {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
            {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
            {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
}

QList<std::pair<QString, int>> WorkListDocumentKinds(unsigned roles)
{
    QList<std::pair<QString, int>> kinds;
    // One shared role bit is enough. Passing ~0u, as WorkListKindName does, takes in every kind
    // that has a role, while a kind with no roles is left out whatever the mask.
    for (const StockDocTraits* t : StockDocKinds())
        if ((t->roles & roles) != 0)
            kinds.append({t->caption, int(t->kind)});
    // Sorting by number makes the combo's order independent of the order in which StockDocKinds
    // lists the kinds.
    std::sort(kinds.begin(), kinds.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
    return kinds;
}

FilterControl WorkListDirectionFilter()
{
    // Bit 1 of InOutFlags is the side: clear for goods in, set for goods out, so flags 5 count as
    // 出库. PostgreSQL binds & tighter than =, so the tests need no parentheses.
    return FilterControl::choice(QStringLiteral("cmbInOut"), QStringLiteral("出入方向"),
                                 {QStringLiteral("入库"), QStringLiteral("出库")},
                                 {QStringLiteral(" and a.InOutFlags & 1 = 0 "), QStringLiteral(" and a.InOutFlags & 1 = 1 ")});
}

// The base class is built before the members, so WorkListConfig still reads the full spec; only
// afterwards is it moved into m_spec. The body must therefore use m_spec, as `spec` has been
// emptied by then.
TFrmDocumentWorkList::TFrmDocumentWorkList(DocumentWorkListSpec spec, QWidget* parent)
    : TFrmQueryList(WorkListConfig(spec), parent), m_spec(std::move(spec))
{
    if (!m_spec.actionName.isEmpty()) {
        BtnAction = Toolbar->addButton(m_spec.actionName, m_spec.actionCaption);
        BtnAction->setEnabled(false);
    }
    // With jobs the key is DelID, because the join on InOutNo can show one document once for each
    // of its jobs and InOutRecnum would then not tell the rows apart. The column that shows the
    // marks was put in by WorkListConfig under the same `spec.marks`.
    if (m_spec.marks)
        enableMarks(m_spec.jobs ? QStringLiteral("DelID") : QStringLiteral("InOutRecnum"), QStringLiteral("msgflag"));
    BtnDetail = Toolbar->addButton(QStringLiteral("BtnDetail"), QStringLiteral("单据详情"));
    BtnDetail->setEnabled(false);
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);
    connect(BtnDetail, &QToolButton::clicked, this, &TFrmDocumentWorkList::DetailClick);
    if (m_spec.detailOnDoubleClick)
        connect(DBGrid1, &DataGrid::doubleClicked, this, &TFrmDocumentWorkList::DetailClick);
    if (!m_spec.helpLine.isEmpty()) {
        StatusHelp = new QLabel(m_spec.helpLine, this);
        StatusHelp->setObjectName(QStringLiteral("StatusHelp"));
        addStatusWidget(StatusHelp);
    }
}

// Builds the query anew from the present state of the controls. Although const, it may change the
// panel: unchosen kind combos are set to their first item.
SqlCondition TFrmDocumentWorkList::statement() const
{
    // a kind left unchosen is the first: a chosen person or a ticked range
    // always filters
    for (const char* name : {"CMBDateKind1", "CMBDateKind2", "CMBPersonKind"}) {
        // Must happen before `appendConditions` reads the panel. A member without such a control,
        // or with an empty combo, is passed over.
        auto* kinds = qobject_cast<QComboBox*>(Panel->control(QLatin1String(name)));
        if (kinds && kinds->currentIndex() < 0 && kinds->count() > 0)
            kinds->setCurrentIndex(0);
    }
    FilterBuilder filters;
    memberConditions(filters);
    Panel->appendConditions(filters);
    if (m_spec.addressOrNote) {
        auto* box = qobject_cast<QComboBox*>(Panel->control(AddressSwitch));
        // A missing switch, or no choice in it, means the address. WorkListConfig made the box
        // without a column in this case, so this is the one place where its text becomes a
        // condition.
        const bool note = box && box->currentIndex() == 2;
        filters.contains(note ? QStringLiteral("a.Note") : QStringLiteral("a.UserAddress"), Panel->text(AddressBox));
    }
    // The scopes are added whatever the panel holds, so clearing the filters never shows rows
    // outside the operator's departments, stores and partners.
    filters.departScope(QStringLiteral("a"));
    filters.storeScope(QStringLiteral("a"));
    filters.partnerScope(m_spec.partnerScope, QStringLiteral("a"));
    // System parameter 37 ends up as the second argument of fn_GetDeliveryGoodsName and so governs
    // the goods text of each row.
    return filters.appended(DocumentWorkListSelect(m_spec, GetSysParam(37)), QStringLiteral(" ORDER BY a.InOutDate DESC "));
}

QString TFrmDocumentWorkList::logModule() const
{
    return m_spec.module.isEmpty() ? TFrmQueryList::logModule() : m_spec.module;
}

QString TFrmDocumentWorkList::enterRemark() const
{
    // `logModule` is virtual, so a member that overrides it changes this remark as well.
    return QStringLiteral("进入") + logModule();
}

QVariant TFrmDocumentWorkList::rowValue(int row, const QString& field) const
{
    // The field is looked up by name at each call, so callers need not know the order of the
    // columns.
    const GridModel* m = DBGrid1->gridModel();
    return m->value(row, m->fieldIndex(field));
}

// The buttons depend on whether the list has rows, not on which row is current; DetailClick
// therefore checks the key itself. BtnAction is null when the spec names no action.
void TFrmDocumentWorkList::updateRowButtons()
{
    const bool rows = DBGrid1->recordCount() > 0;
    BtnDetail->setEnabled(rows);
    if (BtnAction)
        BtnAction->setEnabled(rows);
}

void TFrmDocumentWorkList::DetailClick()
{
    // An invalid key, as opposed to a key of 0, ends the click without opening anything. Double
    // clicks arrive here too when the spec allows them.
    const QVariant key = current(QStringLiteral("InOutRecnum"));
    if (!key.isValid())
        return;
    if (m_detail)
        m_detail(key.toInt());
    else
        ShowInOutDetail(key.toInt());
}
