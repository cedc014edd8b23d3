-- The receivable and payable settlement lists read approved documents of
-- kinds 0, 1, 4 and 6 that still owe money, by approval date.  The predicate
-- is the lists' own condition, so that the planner can prove it.
create index if not exists storegoodsinout_open_settlement on StoreGoodsInOut (CheckDate)
    where InOutType in (0, 1, 4, 6) and coalesce(DJMoneys, 0) <> coalesce(SKMoneys, 0);
