#pragma once

#include "core/CatalogTree.h"

// The asset categories (`FixedClass`): roots have a NULL parent.  A category
// with sub-categories or filed assets is not deleted.
const CatalogTreeSpec& AssetCategoryTreeSpec();
