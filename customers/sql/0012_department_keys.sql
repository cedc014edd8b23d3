-- Customers, member transactions, vouchers and complaints name existing
-- departments (see masterdata 0011 and 0012).  The department is an optional
-- reference, except in a voucher's list of departments where it may be
-- used: a row of that list is never changed (dropping the only row of a
-- voucher would let it be used everywhere), so its key is checked from now
-- on and validated once no row names a missing department.
update CustomInfo a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update CustomInfo_Xf a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update CashCouponInfo a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
update CashCouponInfo a set SyDepartID = null
 where a.SyDepartID is not null and not exists (select 1 from Department d where d.DepartID = a.SyDepartID);
update Tscl a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);

alter table CustomInfo
    add constraint custominfo_depart_fk foreign key (DepartID) references Department (DepartID);
alter table CustomInfo_Xf
    add constraint custominfo_xf_depart_fk foreign key (DepartID) references Department (DepartID);
alter table CashCouponInfo
    add constraint cashcouponinfo_depart_fk foreign key (DepartID) references Department (DepartID),
    add constraint cashcouponinfo_sydepart_fk foreign key (SyDepartID) references Department (DepartID);
alter table Tscl
    add constraint tscl_depart_fk foreign key (DepartID) references Department (DepartID);
alter table CashCouponDept
    add constraint cashcoupondept_depart_fk foreign key (DepartID) references Department (DepartID) not valid;
select validate_key_when_clean('cashcoupondept', 'cashcoupondept_depart_fk');

create index if not exists custominfo_xf_depart on CustomInfo_Xf (DepartID) where DepartID is not null;
create index if not exists cashcouponinfo_depart on CashCouponInfo (DepartID) where DepartID is not null;
create index if not exists cashcouponinfo_sydepart on CashCouponInfo (SyDepartID) where SyDepartID is not null;
create index if not exists cashcoupondept_depart on CashCouponDept (DepartID);
create index if not exists tscl_depart on Tscl (DepartID) where DepartID is not null;
