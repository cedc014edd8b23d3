-- Numbers people type find their row in any letter case ("sc001" finds
-- "SC001") and cannot be stored beside one that differs only in case: the
-- order numbers, the plan and quotation numbers an order names, the
-- quotations' and designs' own numbers and the order number of an
-- inspection.  Plans share OrderInOut with the sales orders, which follow.
alter table MadeInfoMaster
    alter column InOutNo type citext50,
    alter column OldInOutNo type citext50,
    alter column MadeBaoCode type citext50,
    alter column DesignCode type citext50;
drop index if exists madeinfomaster_number;
create unique index if not exists madeinfomaster_number on MadeInfoMaster (InOutNo);

alter table OrderInOut alter column InOutNo type citext50;
alter table MadeBaoPrice alter column MadeBaoCode type citext50;
alter table MadeDesignInfo alter column DesignCode type citext50;

alter table Made_FuzhuInfo alter column InfoCode type citext50;
drop index if exists made_fuzhuinfo_order;
create index if not exists made_fuzhuinfo_order on Made_FuzhuInfo (InfoCode, DanjuType);
