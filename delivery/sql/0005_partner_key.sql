-- A vehicle's partner is optional (see masterdata 0011).
update CarListInfo a set ClientID = null
 where a.ClientID is not null and not exists (select 1 from ClientInfo c where c.ClientID = a.ClientID);
alter table CarListInfo
    add constraint carlistinfo_client_fk foreign key (ClientID) references ClientInfo (ClientID);
