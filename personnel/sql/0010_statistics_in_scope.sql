-- The personnel statistics and the commission details read the persons of
-- the session's operator's departments when none is chosen
-- (fn_ReportDepartments): a clerk of one store sees his store's persons
-- alone.  Otherwise as sql/0007_commission_pay.sql and
-- sql/0008_personnel_statistics.sql.

-- The personnel statistics: per person of DepartPeson with any count in
-- p_from <= date < p_to, how many records name the person in each role,
-- SumNumber their total, PensonSx the person's roles.  p_depart (-1: the operator's departments)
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
         cross join (select fn_ReportDepartments(p_depart, fn_SessionOperator()) as ids) sc
         where (sc.ids is null or p.DepartID = any (sc.ids)) and (p_person is null or p.C_code = p_person::citext)
         group by p.C_code
    )
    select d.DepartName, p.C_code::varchar, p.C_name, fn_PersonRoles(p.UserClass),
           c.zdnumber, c.jsnumber, c.dynumber, c.shnumber, c.zznumber, c.zznumber_xs11, c.zznumber_cg11, c.safenumber12, c.massnumber12, c.songlanumber13, c.banyunnumber13, c.resultnumber13, c.hfnumber11, c.dznumber4, c.sqnumber5, c.bxnumber5, c.fwnumber20, c.total
      from counts c
      join DepartPeson p on p.C_code = c.C_code
      left join Department d on d.DepartID = p.DepartID
     order by p.DepartID nulls last, p.C_code
$$;

-- The pay events of the period p_start to p_end (both inclusive) as the
-- detail list shows them: the event's amount in its FixRepGs column and
-- SumTc what it does to the pay (a deduction negative); events that move
-- no money are left out.  p_depart (-1: the operator's departments) and p_person (NULL: anyone)
-- narrow by the person's current row.
create or replace function P_InertRepCalGs_Mx(p_start date, p_end date, p_depart integer, p_person varchar)
returns table (DepartName varchar, C_code varchar, C_name varchar, JCtypeName varchar, FixCode varchar,
               DanjuDate timestamp, MadeTc numeric, JijianTc numeric, YewuTc numeric, DaijiaTc numeric,
               BanyunTc numeric, FixTc numeric, HfOKTc numeric, JiaBanTc numeric, HfNoKk numeric, TousuKk numeric,
               QingjiaKK numeric, SumTc numeric)
language sql stable
as $$
    select d.DepartName, p.C_code::varchar, p.C_name, e.KindName, e.FixCode, e.DanjuDate,
           case when e.Figure = 'MadeTc' then e.Amount end,
           case when e.Figure = 'JijianTc' then e.Amount end,
           case when e.Figure = 'YewuTc' then e.Amount end,
           case when e.Figure = 'DaijiaTc' then e.Amount end,
           case when e.Figure = 'BanyunTc' then e.Amount end,
           case when e.Figure = 'FixTc' then e.Amount end,
           case when e.Figure = 'HfOKTc' then e.Amount end,
           case when e.Figure = 'JiaBanTc' then e.Amount end,
           case when e.Figure = 'HfNoKk' then e.Amount end,
           case when e.Figure = 'TousuKk' then e.Amount end,
           case when e.Figure = 'QingjiaKK' then e.Amount end,
           case when fn_PayDeduction(e.Figure) then -e.Amount else e.Amount end
      from fn_PayEvents_All(p_start, p_end + 1) e
      join DepartPeson p on p.C_code = e.C_code::citext
      left join Department d on d.DepartID = p.DepartID
     cross join (select fn_ReportDepartments(p_depart, fn_SessionOperator()) as ids) sc
     where e.Amount <> 0
       and (sc.ids is null or p.DepartID = any (sc.ids))
       and (p_person is null or p.C_code = p_person::citext)
     order by p.DepartID nulls last, p.C_code, e.DanjuDate, e.FixCode
$$;
