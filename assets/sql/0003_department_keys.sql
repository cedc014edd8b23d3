-- An asset's department and handling department are optional references to
-- existing departments (see masterdata 0011 and 0012).
update FixedListInfo a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update FixedListInfo a set ChuliDepartID = null
 where a.ChuliDepartID is not null and not exists (select 1 from Department d where d.DepartID = a.ChuliDepartID);
alter table FixedListInfo
    add constraint fixedlistinfo_depart_fk foreign key (DepartID) references Department (DepartID),
    add constraint fixedlistinfo_chulidepart_fk foreign key (ChuliDepartID) references Department (DepartID);
create index if not exists fixedlistinfo_chulidepart on FixedListInfo (ChuliDepartID) where ChuliDepartID is not null;
