-- The upkeep reminder counts from the index alone: it carries the department.
drop index if exists fixedlistinfo_upkeep;
create index fixedlistinfo_upkeep on FixedListInfo (BaoyangDate)
    include (DepartID) where coalesce(FixFlag, 0) & 1 = 0 and BaoyangDate is not null;
