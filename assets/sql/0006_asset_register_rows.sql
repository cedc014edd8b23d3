-- The rows that name an asset beside its own: a month's workload and
-- depreciation (one row per asset and month) and the equipment records.
-- Each declares its key, so an asset named by them is never deleted by
-- accident; the register's delete removes the workload and unbooked
-- depreciation rows itself and refuses the rest.
create table if not exists Fixed_WorkValue (
    FixID integer not null references FixedListInfo (FixID),
    LYear integer not null,
    LMonth integer not null,
    WorkValues numeric(18,4),
    InputMan varchar(20),
    InputDate timestamp,
    unique (FixID, LYear, LMonth)
);

create table if not exists Fixed_DepValue (
    FixID integer not null references FixedListInfo (FixID),
    LYear integer not null,
    LMonth integer not null,
    DepValue numeric(18,4),
    InputMan varchar(20),
    InputDate timestamp,
    unique (FixID, LYear, LMonth)
);

alter table Fixed_FuzhuInfo add column if not exists FixID integer references FixedListInfo (FixID);
create index if not exists fixed_fuzhuinfo_asset on Fixed_FuzhuInfo (FixID) where FixID is not null;

-- The asset query by registration date.
create index if not exists fixedlistinfo_input on FixedListInfo (InPutDate);
