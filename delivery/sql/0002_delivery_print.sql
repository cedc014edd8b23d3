-- Print counters of vehicle files and vehicle records (DanjuFlag bit 1 printed).

create table if not exists CarListInfo (
    CarCPH varchar(20) primary key
);
alter table CarListInfo add column if not exists PrintNum integer;
alter table CarListInfo add column if not exists PrintMan varchar(20);
alter table CarListInfo add column if not exists PrintDate timestamp;

create table if not exists CarFuzhuInfo (
    Danhao varchar(50) primary key
);
alter table CarFuzhuInfo add column if not exists DanjuFlag integer;
alter table CarFuzhuInfo add column if not exists PrintNum integer;
alter table CarFuzhuInfo add column if not exists PrintMan varchar(20);
alter table CarFuzhuInfo add column if not exists PrintDate timestamp;

