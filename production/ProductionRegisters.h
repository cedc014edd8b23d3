#pragma once

#include "core/RegisterBook.h"

// The production registers' traits: what their family's service reads,
// prints and removes besides the row itself.

// The register of production quotations (MadeBaoPrice): series 44, print
// kind 25 counted by MadeBaoCode with "Report/生产报价.rmf", rights
// 200101 … 200105; approval touches its row alone (log "审核报价单号：").
RegisterTraits QuotationTraits();

// The register of design records (MadeDesignInfo): series 43, no print and
// no approval, rights 200201 新增, 200202 修改, 200203 删除, 200204 图纸; a
// delete takes the record's pictures (ImgDataInfo kind 4) with it.
RegisterTraits DesignTraits();
// The kind of the design pictures among the owners of ImgDataInfo.
constexpr int DesignPictures = 4;
