#pragma once

#include "core/RegisterBook.h"

// The production registers' traits: what their family's service reads,
// prints and removes besides the row itself.

// The register of production quotations (MadeBaoPrice): series 44, print
// kind 25 counted by MadeBaoCode with "Report/生产报价.rmf", rights
// 200101 … 200105; approval touches its row alone (log "审核报价单号：").
RegisterTraits QuotationTraits();
// The quotations as their list reads them: the row with its version, the
// goods, the names of its people, department and store (" and …" follows).
QString QuotationListSql();

// The register of design records (MadeDesignInfo): series 43, no print and
// no approval, rights 200201 新增, 200202 修改, 200203 删除, 200204 图纸; a
// delete takes the record's pictures (ImgDataInfo kind 4) with it.
RegisterTraits DesignTraits();
// The design records as their list reads them: the row with its version,
// the goods, the maker's, designer's and department's names.
QString DesignListSql();
// The kind of the design pictures among the owners of ImgDataInfo.
constexpr int DesignPictures = 4;

// The register of piece-work wages (MadeManListGs, TypeFlag 1): a typed
// 业务单号, print counter 30 by the record's key, printed before approved,
// rights 501801 … 501805; the approval log names the key.
RegisterTraits PieceWageTraits();
// The records as their list reads them: the row with its version, the work
// period's name (WorkTimeDuanName, dictionary list 24), the names of its
// people and department.
QString PieceWageListSql();
// One row per piece-worker, under the worker's own department (not the
// records'; a worker no longer in the list by his stored code, without
// one), over the list's conditions: the select, then the conditions, then
// the tail.
QString PieceWageSummarySql();
QString PieceWageSummaryTail();
