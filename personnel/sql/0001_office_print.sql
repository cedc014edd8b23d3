-- Print counters of work plans, overtime and leave, and office records.

create table if not exists Workplan (
    JihuaCode varchar(50) primary key
);
alter table Workplan add column if not exists DanjuFlag integer;
alter table Workplan add column if not exists PrintNum integer;
alter table Workplan add column if not exists PrintMan varchar(20);
alter table Workplan add column if not exists PrintDate timestamp;

create table if not exists WorkKaohe (
    Danhao varchar(50) primary key
);
alter table WorkKaohe add column if not exists DanjuFlag integer;
alter table WorkKaohe add column if not exists PrintNum integer;
alter table WorkKaohe add column if not exists PrintMan varchar(20);
alter table WorkKaohe add column if not exists PrintDate timestamp;

create table if not exists WorkZhaoP (
    Dancode varchar(50) primary key
);
alter table WorkZhaoP add column if not exists PrintNum integer;
alter table WorkZhaoP add column if not exists PrintMan varchar(20);
alter table WorkZhaoP add column if not exists PrintDate timestamp;

create table if not exists WorkPeiXun (
    Dancode varchar(50) primary key
);
alter table WorkPeiXun add column if not exists PrintNum integer;
alter table WorkPeiXun add column if not exists PrintMan varchar(20);
alter table WorkPeiXun add column if not exists PrintDate timestamp;

create table if not exists WorkKaoshi (
    Dancode varchar(50) primary key
);
alter table WorkKaoshi add column if not exists PrintNum integer;
alter table WorkKaoshi add column if not exists PrintMan varchar(20);
alter table WorkKaoshi add column if not exists PrintDate timestamp;

create table if not exists WorkGongw (
    Dancode varchar(50) primary key
);
alter table WorkGongw add column if not exists PrintNum integer;
alter table WorkGongw add column if not exists PrintMan varchar(20);
alter table WorkGongw add column if not exists PrintDate timestamp;

create table if not exists WorkKaihui (
    Dancode varchar(50) primary key
);
alter table WorkKaihui add column if not exists PrintNum integer;
alter table WorkKaihui add column if not exists PrintMan varchar(20);
alter table WorkKaihui add column if not exists PrintDate timestamp;

create table if not exists WorkZlList (
    Dancode varchar(50) primary key
);
alter table WorkZlList add column if not exists PrintNum integer;
alter table WorkZlList add column if not exists PrintMan varchar(20);
alter table WorkZlList add column if not exists PrintDate timestamp;

create table if not exists WorkPapersList (
    Dancode varchar(50) primary key
);
alter table WorkPapersList add column if not exists PrintNum integer;
alter table WorkPapersList add column if not exists PrintMan varchar(20);
alter table WorkPapersList add column if not exists PrintDate timestamp;

create table if not exists WorkZlChange_Values (
    JYCode varchar(50) primary key
);
alter table WorkZlChange_Values add column if not exists PrintNum integer;
alter table WorkZlChange_Values add column if not exists PrintMan varchar(20);
alter table WorkZlChange_Values add column if not exists PrintDate timestamp;

create table if not exists WorkPapersCh_Values (
    JYCode varchar(50) primary key
);
alter table WorkPapersCh_Values add column if not exists PrintNum integer;
alter table WorkPapersCh_Values add column if not exists PrintMan varchar(20);
alter table WorkPapersCh_Values add column if not exists PrintDate timestamp;

