-- The sales kinds' roles for the server's functions (warehouse's
-- StockKindRole; the bits of core/StockKindRoles.h, as sales/SalesKinds.cpp
-- declares them): the sales issue (16) sells (4), is dispatched from stock
-- (8) and held by an installation dispatch (128); the return (17) sells.
insert into StockKindRole (InOutType, Roles) values (16, 4 | 8 | 128), (17, 4)
    on conflict (InOutType) do nothing;

-- The sales documents not yet followed up (the reminder counts), read from
-- the index alone; it was the warehouse's, it names the sales kinds.
drop index if exists storegoodsinout_not_followed;
create index storegoodsinout_not_followed on StoreGoodsInOut (InOutType, InOutFlags)
    include (DepartID, StoreID, ClientID, ZDMan) where InOutFlags & 32 = 0 and InOutType in (16, 17);
