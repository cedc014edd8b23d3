-- The journal lists and reports filter by every date kind, by department
-- and by who entered or paid a row (the own-rows right).
create index if not exists finsyinfo_input_date on FinSyInfo (InputDate);
create index if not exists finsyinfo_print_date on FinSyInfo (PrintDate) where PrintDate is not null;
create index if not exists finsyinfo_reconciled on FinSyInfo (DuizhangDate) where DuizhangDate is not null;
create index if not exists finsyinfo_date on FinSyInfo (SyDate);
create index if not exists finsyinfo_input_man on FinSyInfo (InputMan);
create index if not exists finsyinfo_sy_man on FinSyInfo (SyMan);
