#pragma once

#include "core/CatalogTree.h"

// The goods catalog (`GoodsMulu`, client-made, roots NULL) and the partner
// type tree (`TYClient`, server-made, roots 0) as the pickers and the opening
// balances show them.  The forms that edit these trees add their delete checks.
const CatalogTreeSpec& GoodsCatalogTreeSpec();
const CatalogTreeSpec& PartnerTypeTreeSpec();
