#include "warehouse/PendingQueries.h"

PendingListQuery OtherIssuePendingQuery()
{
    PendingListQuery q;
    q.baseText = PendingStockHeaderText();
    q.kindCondition = QStringLiteral(" and InOutType = 1 ");
    // the partners the other-issue form offers
    q.partnerScope = PartnerKinds::NonSuppliers;
    return q;
}
