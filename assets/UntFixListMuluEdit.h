#pragma once

#include "widgets/CatalogNodeDialog.h"

// "资产目录": the asset categories' node dialog.
class TFrmFixListMuluEdit : public CatalogNodeDialog
{
    Q_OBJECT
public:
    explicit TFrmFixListMuluEdit(QWidget* parent = nullptr);
};

// Mode 0 with -1 adds a top category, with a category a child of it; mode 1
// renames the category.  Shows the dialog modally; true when it saved.
bool EditAssetCategory(int mode, int node);
