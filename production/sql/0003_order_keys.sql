-- Production orders name an existing store, product and partner (see
-- masterdata 0011): store and product are required, the partner optional.
update MadeInfoMaster a set ClientID = null
 where a.ClientID is not null and not exists (select 1 from ClientInfo c where c.ClientID = a.ClientID);

alter table MadeInfoMaster
    add constraint madeinfomaster_client_fk foreign key (ClientID) references ClientInfo (ClientID),
    add constraint madeinfomaster_store_fk foreign key (StoreID) references YansecimaKf (StoreID) not valid,
    add constraint madeinfomaster_goods_fk foreign key (MadeGoodscode) references GoodsInfoList (GoodsCode) not valid;
select validate_key_when_clean('madeinfomaster', 'madeinfomaster_store_fk');
select validate_key_when_clean('madeinfomaster', 'madeinfomaster_goods_fk');

create index if not exists madeinfomaster_store on MadeInfoMaster (StoreID);
create index if not exists madeinfomaster_goods on MadeInfoMaster (MadeGoodscode);
create index if not exists madeinfomaster_client on MadeInfoMaster (ClientID) where ClientID is not null;
