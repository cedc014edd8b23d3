-- A journal row's partner and its cash and bank accounts are optional
-- references (see masterdata 0011).
update FinSyInfo a set ClientID = null
 where a.ClientID is not null and not exists (select 1 from ClientInfo c where c.ClientID = a.ClientID);
update FinSyInfo a set CashID = null
 where a.CashID is not null and not exists (select 1 from CanshuInit k where k.KemuID = a.CashID);
update FinSyInfo a set BankID = null
 where a.BankID is not null and not exists (select 1 from CanshuInit k where k.KemuID = a.BankID);
update FinSyInfo a set BankID2 = null
 where a.BankID2 is not null and not exists (select 1 from CanshuInit k where k.KemuID = a.BankID2);
update FinSyInfo a set BankID3 = null
 where a.BankID3 is not null and not exists (select 1 from CanshuInit k where k.KemuID = a.BankID3);

alter table FinSyInfo
    add constraint finsyinfo_client_fk foreign key (ClientID) references ClientInfo (ClientID),
    add constraint finsyinfo_cash_fk foreign key (CashID) references CanshuInit (KemuID),
    add constraint finsyinfo_bank_fk foreign key (BankID) references CanshuInit (KemuID),
    add constraint finsyinfo_bank2_fk foreign key (BankID2) references CanshuInit (KemuID),
    add constraint finsyinfo_bank3_fk foreign key (BankID3) references CanshuInit (KemuID);

create index if not exists finsyinfo_client on FinSyInfo (ClientID) where ClientID is not null;
create index if not exists finsyinfo_cash on FinSyInfo (CashID) where CashID is not null;
create index if not exists finsyinfo_bank on FinSyInfo (BankID) where BankID is not null;
create index if not exists finsyinfo_bank2 on FinSyInfo (BankID2) where BankID2 is not null;
create index if not exists finsyinfo_bank3 on FinSyInfo (BankID3) where BankID3 is not null;
