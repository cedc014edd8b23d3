-- Orders name an existing store, partner and goods (see masterdata 0011):
-- the store and the lines' goods are required, the partner and the plan's
-- product optional.  The indexes let a master delete find its orders.
update OrderInOut a set ClientID = null
 where a.ClientID is not null and not exists (select 1 from ClientInfo c where c.ClientID = a.ClientID);
update OrderInOut a set PlanGoodscode = null
 where a.PlanGoodscode is not null
   and not exists (select 1 from GoodsInfoList g where g.GoodsCode = a.PlanGoodscode);

alter table OrderInOut
    add constraint orderinout_client_fk foreign key (ClientID) references ClientInfo (ClientID),
    add constraint orderinout_plan_goods_fk foreign key (PlanGoodscode) references GoodsInfoList (GoodsCode),
    add constraint orderinout_store_fk foreign key (StoreID) references YansecimaKf (StoreID) not valid;
select validate_key_when_clean('orderinout', 'orderinout_store_fk');

alter table OrderInOutDetail
    add constraint orderinoutdetail_goods_fk foreign key (GoodsCode) references GoodsInfoList (GoodsCode) not valid;
select validate_key_when_clean('orderinoutdetail', 'orderinoutdetail_goods_fk');

create index if not exists orderinout_store on OrderInOut (StoreID);
create index if not exists orderinout_client on OrderInOut (ClientID) where ClientID is not null;
create index if not exists orderinout_plan_goods on OrderInOut (PlanGoodscode) where PlanGoodscode is not null;
create index if not exists orderinoutdetail_goods on OrderInOutDetail (GoodsCode);
