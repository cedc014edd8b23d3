#pragma once

#include "masterdata/PartnerLedger.h"

#include <QString>
#include <QVariant>
#include <optional>

// The stock documents: one header row in StoreGoodsInOut (two for the
// two-row kinds, one per side, sharing InOutNo) and its lines in
// StoreGoodsInOutDetail.  Kinds, state bits, follow-on bits and what differs
// between the kinds.

// InOutType.  No form writes 6 to 10, 14 or 15.
enum TStockDocType : int {
    sdOtherReceipt = 0,
    sdOtherIssue = 1,
    sdTransfer = 2,
    sdStockCount = 3,
    sdAssembly = 4,
    sdStockPriceAdjust = 5,
    sdPurchaseReceipt = 11,
    sdPurchaseReturn = 12,
    sdPurchasePriceChange = 13,
    sdSalesIssue = 16,
    sdSalesReturn = 17,
    sdMaterialReturn = 18,
    sdMaterialIssue = 19,
    sdProductionReceipt = 20,
};

// InOutFlags.  Bits 2 and 4 are never cleared.  Bit 32 means "followed up"
// only; the pieces of a sales batch split carry 64.
enum TDocStateFlag : int {
    dsOutSide = 1,
    dsPrinted = 2,
    dsChecked = 4,
    dsSplit = 8,
    dsSuperseded = 16,
    dsFollowedUp = 32,
    dsSplitPiece = 64,
};

// YewuFlag.  4 and 8 are whole values (the materials of a service order),
// never combined.
enum TYewuFlag : int {
    yfDelivery = 1,
    yfInstallation = 2,
    yfChargedMaterial = 4,
    yfWarrantyMaterial = 8,
    yfInstallDispatched = 128,
};

// The name the document viewer shows for a row of a kind ("调拨单-出库" …).
QString StockDocTypeText(int inOutType, int inOutFlags);

// Decided on the dates, never on the bits.
QString DocumentStateText(const QVariant& checkDate, const QVariant& printDate);

// Purchase documents (11 to 13) name the customer fields after the supplier's
// contact.
bool StockDocHasSupplierContact(int inOutType);

// Which stock test a kind's steps run on its out lines.
enum class StockTest {
    None,          // in documents
    OutLines,      // save: KC - KD - quantity (GoodsFlag & 2 exempt); approval: KC - quantity unless parameter 30 = 1
    CurrentStock,  // at save, always: KC - quantity (price adjustment)
};

// When a kind posts its amount to the partner ledger.
enum class LedgerPosting {
    None,
    ByParameters,  // at print or approval as parameters 27 and 28 say, at most once
    Revaluation,   // at save, the in total less the out total, on the in row
    OwnSteps,      // the kind's own subsystem posts (sales, purchase, production)
};

struct StockDocTraits
{
    TStockDocType kind = sdOtherIssue;
    int series = 0;               // numbering series; 0: numbered by its own steps
    QString caption;              // the form's caption, the module of its logs
    int deleteRight = 0, printRight = 0, approveRight = 0;
    std::optional<TLedgerDataType> ledger;
    bool twoRows = false;         // an out row and an in row with one number
    bool outSide = false;         // one-row kinds: the row's side
    StockTest test = StockTest::None;
    bool costOnOutLines = true;   // out lines get CBPrice at save
    bool costIsLinePrice = false; // ... their own price (the price adjustment's old price), not the store's cost
    LedgerPosting posting = LedgerPosting::None;
    bool positiveQuantities = false;  // quantities <= 0 refused
    bool approvedAtSave = false;      // written printed and approved by the save
    bool distinctStores = false;      // two-row kinds: the out and in store must differ
    bool twoStores = false;           // two-row kinds: the out and in store are chosen apart
    bool inLinesRequired = false;     // only the in lines must not be empty (the assembly)
};

// The traits of a kind that has a writer; null for the others.
const StockDocTraits* StockDocTraitsOf(int inOutType);
