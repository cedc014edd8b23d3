-- The reminder counts of service orders: open ones, agreed payment and
-- receipt dates, repeat service and follow-ups still to make.
create index if not exists FixRepInfo_open on FixRepInfo (DepartID) where WangongDate is null;
create index if not exists FixRepInfo_subcontract_due on FixRepInfo (WtNextDate) where WtNextDate is not null;
create index if not exists FixRepInfo_receipt_due on FixRepInfo (NextSkDate) where NextSkDate is not null;
create index if not exists FixRepInfo_repeat on FixRepInfo (WangongDate)
    where coalesce(TishiDay, 0) > 0 and WangongDate is not null;
create index if not exists FixRepInfo_no_followup on FixRepInfo (DepartID) where HuifangDate is null;
create index if not exists FixRepInfo_Penson_person on FixRepInfo_Penson (C_code, FixNum);
