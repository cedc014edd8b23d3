-- The reminder counts of service orders read these indexes alone: each
-- carries what its count tests, the department, the operator who entered
-- the order and the order's key (a technician's own orders).
drop index if exists FixRepInfo_open;
create index FixRepInfo_open on FixRepInfo (DepartID)
    include (PaidanDate, WtDate, ZDMan, FixNum) where WangongDate is null;
drop index if exists FixRepInfo_subcontract_due;
create index FixRepInfo_subcontract_due on FixRepInfo (WtNextDate)
    include (WtMoneys, WtFkMoneys, DepartID, ZDMan, FixNum) where WtNextDate is not null;
drop index if exists FixRepInfo_receipt_due;
create index FixRepInfo_receipt_due on FixRepInfo (NextSkDate)
    include (DJMoneys, SKMoneys, DepartID, ZDMan, FixNum) where NextSkDate is not null;
drop index if exists FixRepInfo_repeat;
create index FixRepInfo_repeat on FixRepInfo (WangongDate)
    include (TishiDay, EndFuwuDate, DepartID, ZDMan, FixNum)
    where coalesce(TishiDay, 0) > 0 and WangongDate is not null;
drop index if exists FixRepInfo_no_followup;
create index FixRepInfo_no_followup on FixRepInfo (DepartID)
    include (ZDMan, FixNum) where HuifangDate is null;
