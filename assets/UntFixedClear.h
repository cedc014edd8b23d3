#pragma once

#include "assets/AssetChooser.h"
#include "masterdata/DisposalEdit.h"

// Opens the disposal dialog: 0 an empty one whose asset is chosen by code;
// a disposed asset's FixID shows its disposal for reading (reprinting is the
// list's "打印").
void ShowAssetDisposal(int id);

// "资产减少信息": the asset chosen among those in use, how, when, by whom
// and for how much it leaves.  "保存" and "保存|打印" (right 910204) close
// after a save; a failed save keeps the dialog open with its input.
class TFrmFixedClearEdit : public TDisposalEditDialog
{
    Q_OBJECT
public:
    explicit TFrmFixedClearEdit(QWidget* parent = nullptr);

    void setAsset(int id) { setItem(id, id > 0); }

    TAssetChooser* Asset;
};

// "资产减少": the disposed assets, their disposal viewed, restored and
// printed.
class TFrmFixedClear : public TDisposalList
{
    Q_OBJECT
public:
    explicit TFrmFixedClear(QWidget* parent = nullptr);

protected:
    void addConditions(FilterBuilder& f) const override;
};
