-- The reminder counts of stock documents read these partial indexes: the
-- unapproved rows, the unsettled ones by their agreed date, the deliveries
-- and installations waiting for dispatch, and the sales documents not yet
-- followed up.
create index if not exists storegoodsinout_unapproved on StoreGoodsInOut (InOutType, InOutFlags)
    where CheckDate is null;
create index if not exists storegoodsinout_unsettled on StoreGoodsInOut (InOutType, NextSkDate)
    where SYDate is null;
create index if not exists storegoodsinout_delivery_due on StoreGoodsInOut (SonghuoDate)
    where YewuFlag & 1 = 1 and PrintDate is not null and SongHuoPdDate is null;
create index if not exists storegoodsinout_install_due on StoreGoodsInOut (FixOrderDate)
    where YewuFlag & 2 = 2 and YewuFlag & 128 = 0 and PrintDate is not null and FixOrderDate is not null;
create index if not exists storegoodsinout_not_followed on StoreGoodsInOut (InOutType, InOutFlags)
    where InOutFlags & 32 = 0 and InOutType in (16, 17);
