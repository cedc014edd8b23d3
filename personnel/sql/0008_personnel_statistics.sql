-- Roles on the personnel records of p_from <= date < p_to, for the
-- personnel statistics: a work plan's (Workplan, PlanDate) maker ZDNumber,
-- printer DYNumber, approver SHNumber and responsible person ZZNumber
-- (ZherenMan); an overtime or leave record's (WorkKaohe, DanDate) maker,
-- printer and approver; an exam's (WorkKaoshi, KsDate) maker, approver and
-- responsible person (KsMan).
create or replace function fn_RoleCounts_Personnel(p_from date, p_to date)
returns table (C_code varchar, Role varchar, Number bigint)
language sql stable
as $$
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from Workplan w
     cross join lateral (values ('ZDNumber', w.InputMan), ('DYNumber', w.PrintMan), ('SHNumber', w.CheckMan),
                                ('ZZNumber', w.ZherenMan)) x(role, man)
     where w.PlanDate >= p_from and w.PlanDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
    union all
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from WorkKaohe k
     cross join lateral (values ('ZDNumber', k.InputMan), ('DYNumber', k.PrintMan), ('SHNumber', k.CheckMan)) x(role, man)
     where k.DanDate >= p_from and k.DanDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
    union all
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from WorkKaoshi e
     cross join lateral (values ('ZDNumber', e.InputMan), ('SHNumber', e.CheckMan), ('ZZNumber', e.KsMan)) x(role, man)
     where e.KsDate >= p_from and e.KsDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
$$;

-- Every role count of p_from <= date < p_to: one provider per area
-- (docs/decision-reports.md, 人员统计).
create or replace function fn_RoleCounts_All(p_from date, p_to date)
returns table (C_code varchar, Role varchar, Number bigint)
language sql stable
as $$
    select * from fn_RoleCounts_Stock(p_from, p_to)
    union all select * from fn_RoleCounts_Accounts(p_from, p_to)
    union all select * from fn_RoleCounts_Customers(p_from, p_to)
    union all select * from fn_RoleCounts_Production(p_from, p_to)
    union all select * from fn_RoleCounts_Delivery(p_from, p_to)
    union all select * from fn_RoleCounts_Service(p_from, p_to)
    union all select * from fn_RoleCounts_Personnel(p_from, p_to)
$$;

-- The personnel statistics: per person of DepartPeson with any count in
-- p_from <= date < p_to, how many records name the person in each role,
-- SumNumber their total, PensonSx the person's roles.  p_depart (-1: any)
-- and p_person (NULL: anyone) narrow by the person's current row.
create or replace function P_RepSearch_Penson(p_from date, p_to date, p_depart integer, p_person varchar)
returns table (DepartName varchar, C_code varchar, C_name varchar, PensonSx text,
               ZDNumber bigint,
               JSNumber bigint,
               DYNumber bigint,
               SHNumber bigint,
               ZZNumber bigint,
               ZZNumber_XS11 bigint,
               ZZNumber_CG11 bigint,
               SafeNumber12 bigint,
               MassNumber12 bigint,
               SongLaNumber13 bigint,
               BanyunNumber13 bigint,
               ResultNumber13 bigint,
               HFNumber11 bigint,
               DZNumber4 bigint,
               SQNumber5 bigint,
               BXNumber5 bigint,
               FWNumber20 bigint,
               SumNumber bigint)
language sql stable
as $$
    with counts as (
        select p.C_code,
               coalesce(sum(r.Number) filter (where r.Role = 'ZDNumber'), 0)::bigint as zdnumber,
               coalesce(sum(r.Number) filter (where r.Role = 'JSNumber'), 0)::bigint as jsnumber,
               coalesce(sum(r.Number) filter (where r.Role = 'DYNumber'), 0)::bigint as dynumber,
               coalesce(sum(r.Number) filter (where r.Role = 'SHNumber'), 0)::bigint as shnumber,
               coalesce(sum(r.Number) filter (where r.Role = 'ZZNumber'), 0)::bigint as zznumber,
               coalesce(sum(r.Number) filter (where r.Role = 'ZZNumber_XS11'), 0)::bigint as zznumber_xs11,
               coalesce(sum(r.Number) filter (where r.Role = 'ZZNumber_CG11'), 0)::bigint as zznumber_cg11,
               coalesce(sum(r.Number) filter (where r.Role = 'SafeNumber12'), 0)::bigint as safenumber12,
               coalesce(sum(r.Number) filter (where r.Role = 'MassNumber12'), 0)::bigint as massnumber12,
               coalesce(sum(r.Number) filter (where r.Role = 'SongLaNumber13'), 0)::bigint as songlanumber13,
               coalesce(sum(r.Number) filter (where r.Role = 'BanyunNumber13'), 0)::bigint as banyunnumber13,
               coalesce(sum(r.Number) filter (where r.Role = 'ResultNumber13'), 0)::bigint as resultnumber13,
               coalesce(sum(r.Number) filter (where r.Role = 'HFNumber11'), 0)::bigint as hfnumber11,
               coalesce(sum(r.Number) filter (where r.Role = 'DZNumber4'), 0)::bigint as dznumber4,
               coalesce(sum(r.Number) filter (where r.Role = 'SQNumber5'), 0)::bigint as sqnumber5,
               coalesce(sum(r.Number) filter (where r.Role = 'BXNumber5'), 0)::bigint as bxnumber5,
               coalesce(sum(r.Number) filter (where r.Role = 'FWNumber20'), 0)::bigint as fwnumber20,
               sum(r.Number)::bigint as total
          from fn_RoleCounts_All(p_from, p_to) r
          join DepartPeson p on p.C_code = r.C_code::citext
         where (p_depart = -1 or p.DepartID = p_depart) and (p_person is null or p.C_code = p_person::citext)
         group by p.C_code
    )
    select d.DepartName, p.C_code::varchar, p.C_name, fn_PersonRoles(p.UserClass),
           c.zdnumber, c.jsnumber, c.dynumber, c.shnumber, c.zznumber, c.zznumber_xs11, c.zznumber_cg11, c.safenumber12, c.massnumber12, c.songlanumber13, c.banyunnumber13, c.resultnumber13, c.hfnumber11, c.dznumber4, c.sqnumber5, c.bxnumber5, c.fwnumber20, c.total
      from counts c
      join DepartPeson p on p.C_code = c.C_code
      left join Department d on d.DepartID = p.DepartID
     order by p.DepartID nulls last, p.C_code
$$;
