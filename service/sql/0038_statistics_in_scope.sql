-- The follow-up and efficiency statistics read the departments of the
-- session's operator when none is chosen (fn_ReportDepartments), as the
-- summaries do: a clerk of one store sees his store's orders, persons and
-- categories alone.  Otherwise as sql/0012_service_statistics.sql.

-- The follow-up statistics: per service person, the orders entered in
-- p_from <= FixDate < p_to of department p_depart (-1: the operator's departments)
-- on whose staff the person stands (p_person NULL: every person), each
-- order counted in equal shares among its staff.  An order is followed up
-- when HuifangDate is set; its grade is HuifangEnd.  Rates are percentages,
-- NULL where their base is 0.  p_flag has no effect.
create or replace function P_RepSell_FixHuifang(p_from date, p_to date, p_depart integer, p_person varchar,
                                                p_flag integer)
returns table (DepartName varchar, C_code varchar, C_name varchar,
               DanjuNumber numeric, HuifangNumber numeric, NoHuifangNumber numeric, HuifangLv numeric,
               FCMYNumber numeric, MYNumber numeric, YBNumber numeric, NMYNumber numeric, FCNMYNumber numeric,
               ManyiLv numeric, NoManyiLv numeric)
language sql stable
as $$
    with shares as (
        select x.C_code, 1.0 / count(*) over (partition by a.FixNum) as share,
               a.HuifangDate is not null as followed, trim(a.HuifangEnd) as grade
          from FixRepInfo a
          join FixRepInfo_Penson x on x.FixNum = a.FixNum
         cross join (select fn_ReportDepartments(p_depart, fn_SessionOperator()) as ids) sc
         where a.FixDate >= p_from and a.FixDate < p_to
           and (sc.ids is null or a.DepartID = any (sc.ids))
    ), counts as (
        select s.C_code,
               sum(s.share) as d,
               coalesce(sum(s.share) filter (where s.followed), 0) as h,
               coalesce(sum(s.share) filter (where s.followed and s.grade = '非常满意'), 0) as g1,
               coalesce(sum(s.share) filter (where s.followed and s.grade = '满意'), 0) as g2,
               coalesce(sum(s.share) filter (where s.followed and s.grade = '一般'), 0) as g3,
               coalesce(sum(s.share) filter (where s.followed and s.grade = '不满意'), 0) as g4,
               coalesce(sum(s.share) filter (where s.followed and s.grade = '非常不满意'), 0) as g5
          from shares s
         where p_person is null or s.C_code = p_person::citext
         group by s.C_code
    )
    select d.DepartName, c.C_code::varchar, p.C_name,
           c.d, c.h, c.d - c.h, case when c.d <> 0 then c.h * 100 / c.d end,
           c.g1, c.g2, c.g3, c.g4, c.g5,
           case when c.h <> 0 then (c.g1 + c.g2) * 100 / c.h end,
           case when c.h <> 0 then (c.g4 + c.g5) * 100 / c.h end
      from counts c
      left join DepartPeson p on p.C_code = c.C_code
      left join Department d on d.DepartID = p.DepartID
     order by d.DepartName, c.C_code
$$;

-- The efficiency statistics: the orders entered in p_from <= FixDate < p_to
-- of department p_depart (-1: the operator's departments) per category p_kind: 0
-- department, 1 kind, 2 nature, 3 shop, 4 source, 5 plan class, 6 service
-- person (each person's orders once each).  Completed orders fall into
-- the bands of the hours from entry to completion, (0, LvWork1],
-- (LvWork1, LvWork2] … (LvWork4, LvWork5], the rest in LvNum6; AvgLvNum is
-- their average in hours at one decimal.  The bands are the settings row's.
create or replace function P_RepSearch_WorkXl(p_from date, p_to date, p_depart integer, p_kind integer)
returns table (TypeName varchar, SumDan bigint, WwSumDan bigint, YwSumDan bigint,
               LvNum1 bigint, LvNum2 bigint, LvNum3 bigint, LvNum4 bigint, LvNum5 bigint, LvNum6 bigint,
               AvgLvNum numeric)
language sql stable
as $$
    with bands as (
        select coalesce(s.LvWork1, 24) as b1, coalesce(s.LvWork2, 48) as b2, coalesce(s.LvWork3, 72) as b3,
               coalesce(s.LvWork4, 96) as b4, coalesce(s.LvWork5, 120) as b5
          from (select 1) one
          left join SysSetInfo s on s.RecNum = (select min(RecNum) from SysSetInfo)
    ), orders as (
        select a.*, extract(epoch from a.WangongDate - a.FixDate) / 3600.0 as hours
          from FixRepInfo a
         cross join (select fn_ReportDepartments(p_depart, fn_SessionOperator()) as ids) sc
         where a.FixDate >= p_from and a.FixDate < p_to
           and (sc.ids is null or a.DepartID = any (sc.ids))
    ), typed as (
        select case p_kind
                   when 0 then (select x.DepartName from Department x where x.DepartID = o.DepartID)
                   when 1 then (select x.SBValues from SBItemValue x where x.ItemID = 34 and x.ValueOrder = o.FixType limit 1)
                   when 2 then (select x.SBValues from SBItemValue x where x.ItemID = 35 and x.ValueOrder = o.ServiceType limit 1)
                   when 3 then o.BuyStore
                   when 4 then o.InfoCome
                   when 5 then (select x.SBValues from DaimaItemValue x where x.ValueOrder = o.FanganClass limit 1)
                   else st.C_name
               end as name,
               o.WangongDate is not null as done, o.hours
          from orders o
          left join lateral (select distinct p.C_code, p.C_name
                               from FixRepInfo_Penson x join DepartPeson p on p.C_code = x.C_code
                              where p_kind = 6 and x.FixNum = o.FixNum) st on true
    )
    select coalesce(nullif(trim(t.name), ''), '其他')::varchar,
           count(*),
           count(*) filter (where not t.done),
           count(*) filter (where t.done),
           count(*) filter (where t.done and t.hours > 0 and t.hours <= b.b1),
           count(*) filter (where t.done and t.hours > b.b1 and t.hours <= b.b2),
           count(*) filter (where t.done and t.hours > b.b2 and t.hours <= b.b3),
           count(*) filter (where t.done and t.hours > b.b3 and t.hours <= b.b4),
           count(*) filter (where t.done and t.hours > b.b4 and t.hours <= b.b5),
           count(*) filter (where t.done and not (t.hours > 0 and t.hours <= b.b5)),
           round(avg(t.hours) filter (where t.done), 1)
      from typed t cross join bands b
     group by coalesce(nullif(trim(t.name), ''), '其他'), b.b1, b.b2, b.b3, b.b4, b.b5
     order by 1
$$;
