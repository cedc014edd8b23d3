-- Roles on the production records of p_from <= date < p_to, for the
-- personnel statistics: a production order's (MadeInfoMaster, InOutDate)
-- maker ZDNumber (InputMan), printer, approver, person in charge ZZNumber
-- (SellMan), safety officer SafeNumber12 and inspector MassNumber12; a
-- safety inspection's (Made_FuzhuInfo kind 0, DanDate) inspector
-- SafeNumber12, a quality check's (kind 1) MassNumber12, and their maker
-- and approver.
create or replace function fn_RoleCounts_Production(p_from date, p_to date)
returns table (C_code varchar, Role varchar, Number bigint)
language sql stable
as $$
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from MadeInfoMaster a
     cross join lateral (values ('ZDNumber', a.InputMan), ('DYNumber', a.PrintMan), ('SHNumber', a.CheckMan),
                                ('ZZNumber', a.SellMan), ('SafeNumber12', a.SafeMan),
                                ('MassNumber12', a.MassMan)) x(role, man)
     where a.InOutDate >= p_from and a.InOutDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
    union all
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from Made_FuzhuInfo f
     cross join lateral (values ('ZDNumber', f.InputMan), ('SHNumber', f.CheckMan),
                                (case f.DanjuType when 0 then 'SafeNumber12' else 'MassNumber12' end, f.JsMan)) x(role, man)
     where f.DanDate >= p_from and f.DanDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
$$;
