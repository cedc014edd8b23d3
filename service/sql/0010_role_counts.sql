-- Roles on the installation and after-sales orders dated
-- p_from <= FixDate < p_to, for the personnel statistics: the maker
-- ZDNumber, printer DYNumber, approver SHNumber and each person of the
-- order's staff FWNumber20 (FixRepInfo_Penson, once per order).
create or replace function fn_RoleCounts_Service(p_from date, p_to date)
returns table (C_code varchar, Role varchar, Number bigint)
language sql stable
as $$
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from FixRepInfo f
     cross join lateral (values ('ZDNumber', f.ZDMan), ('DYNumber', f.PrintMan), ('SHNumber', f.CheckMan)) x(role, man)
     where f.FixDate >= p_from and f.FixDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
    union all
    select p.C_code::varchar, 'FWNumber20'::varchar, count(distinct f.FixNum)
      from FixRepInfo f join FixRepInfo_Penson p on p.FixNum = f.FixNum
     where f.FixDate >= p_from and f.FixDate < p_to
     group by p.C_code
$$;
