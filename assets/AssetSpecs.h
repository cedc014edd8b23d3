#pragma once

#include "core/CatalogTree.h"

// The asset categories (`FixedClass`): roots have a NULL parent.  A category
// with sub-categories or filed assets is not deleted.
const CatalogTreeSpec& AssetCategoryTreeSpec();

#include "widgets/MasterListForm.h"

// The asset register's records in the tree (`FixedListInfo`, moved by FixID)
// and the texts of marking and moving them.  A moved one-asset mark is cleared.
MasterListForm::RecordFields AssetRecordFields();
MasterListForm::MoveTexts AssetMoveTexts();

#include "widgets/TreeDropDown.h"

// "选择资产类型": the category drop-down under a combo box (its text and tag
// take the pick; an empty text sets the tag to 0).  Returns at once.
const TreeDropDownSpec& AssetCategoryDropDown();
TreeDropDown* SelectAssetCategory(QComboBox* combo, int width);
