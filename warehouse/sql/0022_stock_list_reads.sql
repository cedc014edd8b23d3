-- The movement query tests the superseded bit (InOutFlags & 16), an
-- expression the planner guesses at half a percent of the rows: it took a
-- month's documents for a handful and joined them to the staff names by
-- nested loops over every name, sorting the lines on disk.  With its
-- statistics it sees the month as it is.
create statistics if not exists storegoodsinout_superseded on (InOutFlags & 16) from StoreGoodsInOut;
analyze StoreGoodsInOut;

-- The stock lists read a goods item's balances in every store at once
-- (库房查询 goods by goods, the distribution grouped by goods).  Keyed by
-- goods and store and holding the figures they show, this index answers
-- them alone, in goods order, where the goods index sent every balance row
-- to a heap page of its own.  It serves whatever the goods index served.
drop index if exists storegoodsshu_goods;
create index if not exists storegoodsshu_goods_store on StoreGoodsShu (GoodsCode, StoreID, GoodsState)
    include (CurrNumber, AvePrice, SPMoney);
