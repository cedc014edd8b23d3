/*
 * Translates a kind's descriptor into the RegisterSpec its list starts from; the caller then puts
 * its own filters in front of those set here and adds the columns.
 */
#include "delivery/VehicleRecordLists.h"

#include "core/FilterBuilder.h"

RegisterSpec VehicleRecordSpec(TVehicleRecordType type)
{
    const VehicleRecordKind& kind = VehicleRecordKindOf(type);
    RegisterSpec s;
    s.traits = kind.traits();
    // mid(4) cuts off "TFrm", so "TFrmCarBaoYang" becomes "FrmCarBaoYang".
    s.objectName = QStringLiteral("Frm") + kind.listForm.mid(4);
    s.name = kind.gridName;
    s.listSelect = kind.listSelect();
    // Names and columns are paired by index, so dateColumns needs at least as many entries as
    // dateKinds.
    for (qsizetype i = 0; i < kind.dateKinds.size(); ++i)
        s.dateKinds << FilterOption{kind.dateKinds[i], QStringLiteral("a.") + kind.dateColumns[i]};
    s.defaultDateKind = kind.defaultDateKind;
    s.exportTitle = kind.exportTitle;
    switch (kind.stateFilter) {
    case VehicleRecordStateFilter::ApprovalAndPrint:
        // Two separate combos take the place of the single state combo.
        s.stateFilter = false;
        s.filters = {FilterControl::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                                           {QStringLiteral("未审核"), QStringLiteral("已审核")},
                                           ApprovalStateFragments()),
                     FilterControl::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                                           {QStringLiteral("未打印"), QStringLiteral("已打印")},
                                           PrintStateFragments())};
        break;
    case VehicleRecordStateFilter::StatesAndReturn:
        s.moreStates = {QStringLiteral("未还车"), QStringLiteral("已还车")};
        // A record without an EndDate counts as not returned; the order matches moreStates.
        s.moreStateFragments = {QStringLiteral(" and a.EndDate is null "), QStringLiteral(" and a.EndDate is not null ")};
        break;
    case VehicleRecordStateFilter::States:
        break;
    }
    return s;
}
