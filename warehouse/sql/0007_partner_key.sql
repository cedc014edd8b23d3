-- A stock document's partner is optional: one that names no partner (0 in
-- older rows, or a deleted partner) holds NULL.  See masterdata 0011.
update StoreGoodsInOut a set ClientID = null
 where a.ClientID is not null and not exists (select 1 from ClientInfo c where c.ClientID = a.ClientID);
alter table StoreGoodsInOut
    add constraint storegoodsinout_client_fk foreign key (ClientID) references ClientInfo (ClientID);
