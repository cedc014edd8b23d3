-- A vehicle's department and handling department are optional references
-- to existing departments (see masterdata 0011 and 0012).
update CarListInfo a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update CarListInfo a set ChuliDepartID = null
 where a.ChuliDepartID is not null and not exists (select 1 from Department d where d.DepartID = a.ChuliDepartID);
alter table CarListInfo
    add constraint carlistinfo_depart_fk foreign key (DepartID) references Department (DepartID),
    add constraint carlistinfo_chulidepart_fk foreign key (ChuliDepartID) references Department (DepartID);
create index if not exists carlistinfo_chulidepart on CarListInfo (ChuliDepartID) where ChuliDepartID is not null;
