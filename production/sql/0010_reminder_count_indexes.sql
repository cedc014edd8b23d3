-- The reminders of orders falling due and due for inspection count from
-- these indexes alone: they carry the goods and the data scope's columns.
drop index if exists madeinfomaster_due;
create index madeinfomaster_due on MadeInfoMaster (EndDate)
    include (MadeGoodscode, DepartID, StoreID, ClientID, InputMan)
    where SuccEndDate is null and EndDate is not null;
drop index if exists madeinfomaster_inspection;
create index madeinfomaster_inspection on MadeInfoMaster (NexCkeckDate)
    include (MadeGoodscode, DepartID, StoreID, ClientID, InputMan)
    where SuccEndDate is null and NexCkeckDate is not null and InOutType = 0;
