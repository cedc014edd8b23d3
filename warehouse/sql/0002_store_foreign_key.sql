-- A stock document names an existing store: a store still used by one cannot
-- be deleted.  Later tables that name a store declare their own keys.
alter table StoreGoodsInOut
    add constraint storegoodsinout_store_fk foreign key (StoreID) references YansecimaKf (StoreID);
