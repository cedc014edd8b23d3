-- A journal row's department is an optional reference to an existing
-- department (see masterdata 0011 and 0012).
update FinSyInfo a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
alter table FinSyInfo
    add constraint finsyinfo_depart_fk foreign key (DepartID) references Department (DepartID);
create index if not exists finsyinfo_depart on FinSyInfo (DepartID) where DepartID is not null;
