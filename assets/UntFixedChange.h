#pragma once

#include "assets/AssetChooser.h"
#include "assets/AssetDisposal.h"
#include "widgets/MasterEditDialog.h"

// Opens the change dialog on an asset in use (FixID), or with 0 on none:
// the asset is chosen by code.
void ShowAssetChange(int id);

// "资产变更": an asset in use chosen by code; its department, place, state
// of use, depreciation method and basis and note changed in place
// ("保存变更").  A failed or refused save keeps the dialog open with its
// input.
class TFrmFixedChange : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmFixedChange(QWidget* parent = nullptr);

    void setAsset(int id);

    TAssetChooser* Asset;
    QLineEdit* EdtCarCPH;  // the chooser's code box

protected:
    bool saveRecord() override;
    void showListRow(int) override {}
    bool captionShowsMode() const override { return false; }
    // The menu item's right opens the dialog; it has no save right of its own.
    bool mayModify() const override { return true; }

private:
    AssetChange::Record fields() const;
};
