-- Vouchers: exact amounts, codes without letter case, and departments of
-- their own (no longer mixed with the operators' store scope).

alter table CashCouponInfo alter column Moneys type numeric(18,4);
alter table CashCouponInfo alter column SyMoneys type numeric(18,4);

create domain citext60 as citext check (char_length(value) <= 60);
alter table CashCouponInfo alter column DjCode type citext60;

-- A voucher without rows is usable in every department.
create table CashCouponDept (
    DjCode citext60 not null references CashCouponInfo (DjCode) on update cascade on delete cascade,
    DepartID integer not null,
    primary key (DjCode, DepartID)
);

-- The departments written so far as data-scope rows of kind 1: those of a
-- voucher code that is no operator's code move here; a code both share
-- stays the operator's store scope.
insert into CashCouponDept (DjCode, DepartID)
select distinct c.DjCode, g.DepartID
  from DataGuanxia g
  join CashCouponInfo c on lower(c.DjCode::text) = lower(g.C_code::text)
 where g.Typeflag = 1 and g.DepartID is not null
   and not exists (select 1 from z_sys_user u where lower(u.C_userid::text) = lower(g.C_code::text))
on conflict do nothing;

delete from DataGuanxia g
 where g.Typeflag = 1
   and exists (select 1 from CashCouponInfo c where lower(c.DjCode::text) = lower(g.C_code::text))
   and not exists (select 1 from z_sys_user u where lower(u.C_userid::text) = lower(g.C_code::text));

create index if not exists cashcouponinfo_fabudate on CashCouponInfo (FabuDate);
create index if not exists cashcouponinfo_sydate on CashCouponInfo (SyDate);
