-- Production records name existing departments (see masterdata 0011 and
-- 0012); every one of these references is optional.
update MadeInfoMaster a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update MadeBaoPrice a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update Made_FuzhuInfo a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update MadeManListGs a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update MadeTypeSet a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update MadeType_Detail a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update MadeDesignInfo a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);

alter table MadeInfoMaster
    add constraint madeinfomaster_depart_fk foreign key (DepartID) references Department (DepartID);
alter table MadeBaoPrice
    add constraint madebaoprice_depart_fk foreign key (DepartID) references Department (DepartID);
alter table Made_FuzhuInfo
    add constraint made_fuzhuinfo_depart_fk foreign key (DepartID) references Department (DepartID);
alter table MadeManListGs
    add constraint mademanlistgs_depart_fk foreign key (DepartID) references Department (DepartID);
alter table MadeTypeSet
    add constraint madetypeset_depart_fk foreign key (DepartID) references Department (DepartID);
alter table MadeType_Detail
    add constraint madetype_detail_depart_fk foreign key (DepartID) references Department (DepartID);
alter table MadeDesignInfo
    add constraint madedesigninfo_depart_fk foreign key (DepartID) references Department (DepartID);

create index if not exists madebaoprice_depart on MadeBaoPrice (DepartID) where DepartID is not null;
create index if not exists made_fuzhuinfo_depart on Made_FuzhuInfo (DepartID) where DepartID is not null;
create index if not exists mademanlistgs_depart on MadeManListGs (DepartID) where DepartID is not null;
create index if not exists madetype_detail_depart on MadeType_Detail (DepartID) where DepartID is not null;
create index if not exists madedesigninfo_depart on MadeDesignInfo (DepartID) where DepartID is not null;
