-- Print counters of equipment files and equipment records.

create table if not exists FixedListInfo (
    FixCode varchar(50) primary key
);
alter table FixedListInfo add column if not exists PrintNum integer;
alter table FixedListInfo add column if not exists PrintMan varchar(20);
alter table FixedListInfo add column if not exists PrintDate timestamp;

create table if not exists Fixed_FuzhuInfo (
    Danhao varchar(50) primary key
);
alter table Fixed_FuzhuInfo add column if not exists DanjuFlag integer;
alter table Fixed_FuzhuInfo add column if not exists PrintNum integer;
alter table Fixed_FuzhuInfo add column if not exists PrintMan varchar(20);
alter table Fixed_FuzhuInfo add column if not exists PrintDate timestamp;

