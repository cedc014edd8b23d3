#pragma once

#include "delivery/VehicleRecordKinds.h"
#include "widgets/RegisterList.h"

// The register list's spec of a vehicle record kind, from its descriptor:
// rules, form and layout names, statement, date kinds and state filter
// (审核状态 and 打印状态, or one 单据状态 combo).  The kind's own filters and
// columns come with its list.
RegisterSpec VehicleRecordSpec(TVehicleRecordType type);
