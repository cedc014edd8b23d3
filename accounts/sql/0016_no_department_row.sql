-- The department statistics show what has no department (key 0 of the
-- figure providers) in a row of its own, "无部门", last, so that each
-- column adds up to the company's figure; the counts of service orders,
-- subcontracts and members are integers (shown as counts, not amounts).
-- The business and profit summaries by department name that row too
-- (fn_SummaryGroups, sql/0016_summaries_in_scope).

drop function if exists P_RepSearch_DepartIDSum(integer, date, date, integer, integer, varchar);

create function P_RepSearch_DepartIDSum(p_datekind integer, p_from date, p_to date, p_depart integer,
                                                   p_sort integer, p_operator varchar)
returns table (mc integer, DepartName varchar, SumDan numeric, HySumDan numeric, SCAmount numeric,
               CGAmount numeric, CGMoneys numeric, CGSYMoneys numeric, CGQkMoneys numeric, SumAmount numeric,
               DJMoneys numeric, SYMoneys numeric, QkMoneys numeric, FwDan integer, FwDJMoneys numeric,
               FwfbDan integer, FwWtMoneys numeric, NewhySum integer, HuiyuanSum integer, DhNumber numeric,
               CZMoneys numeric, DKMoneys numeric, DJQMoney numeric, SkMoneys numeric, FKMoneys numeric,
               CYMoneys numeric)
language plpgsql stable
as $$
declare
    scoped integer[];
begin
    if p_sort is null or p_sort not between 0 and 23 then
        raise exception '部门统计的排序 % 不存在', p_sort;
    end if;
    select array_agg(g.DepartID) into scoped
      from DataGuanxia g where g.C_code = p_operator::citext and g.Typeflag = 0 and g.DepartID is not null;
    return query
    with f as (
        select x.GroupKey as key,
               sum(x.Value) filter (where x.Figure in ('SellDan', 'CGDan', 'SCDan', 'WTSumDan', 'FwDan')) as dan,
               sum(x.Value) filter (where x.Figure = 'HySumDan') as hy,
               sum(x.Value) filter (where x.Figure = 'SCAmount') as sc,
               sum(x.Value) filter (where x.Figure = 'CGAmount') as cga,
               sum(x.Value) filter (where x.Figure = 'CGMoneys') as cgm,
               sum(x.Value) filter (where x.Figure = 'CGSYMoneys') as cgp,
               sum(x.Value) filter (where x.Figure = 'SumAmount') as sa,
               sum(x.Value) filter (where x.Figure = 'DJMoneys') as sm,
               sum(x.Value) filter (where x.Figure = 'SYMoneys') as sp,
               sum(x.Value) filter (where x.Figure = 'NewhySum') as nh,
               sum(x.Value) filter (where x.Figure = 'HuiyuanSum') as hs,
               sum(x.Value) filter (where x.Figure = 'DhNumber') as dh,
               sum(x.Value) filter (where x.Figure = 'CZMoneys') as cz,
               sum(x.Value) filter (where x.Figure = 'DKMoneys') as dk,
               sum(x.Value) filter (where x.Figure = 'DJQMoney') as djq,
               sum(x.Value) filter (where x.Figure = 'SkMoneys') as sk,
               sum(x.Value) filter (where x.Figure = 'FKMoneys') as fk,
               sum(x.Value) filter (where x.Figure = 'FwDan') as fw,
               sum(x.Value) filter (where x.Figure = 'FwDJMoneys') as fwm,
               sum(x.Value) filter (where x.Figure = 'FwWtDan') as fb,
               sum(x.Value) filter (where x.Figure = 'FwWtMoneys') as fbm
          from fn_Figures_All(p_datekind, p_from, p_to, 'department', p_depart) x
         group by x.GroupKey
    ), r as (
        select d.DepartID, d.DepartName::varchar as name,
               coalesce(f.dan, 0) as dan, coalesce(f.hy, 0) as hy, coalesce(f.sc, 0) as sc,
               coalesce(f.cga, 0) as cga, coalesce(f.cgm, 0) as cgm, coalesce(f.cgp, 0) as cgp,
               coalesce(f.cgm, 0) - coalesce(f.cgp, 0) as cgq,
               coalesce(f.sa, 0) as sa, coalesce(f.sm, 0) as sm, coalesce(f.sp, 0) as sp,
               coalesce(f.sm, 0) - coalesce(f.sp, 0) as sq,
               coalesce(f.nh, 0) as nh, coalesce(f.hs, 0) as hs, coalesce(f.dh, 0) as dh,
               coalesce(f.cz, 0) as cz, coalesce(f.dk, 0) as dk, coalesce(f.djq, 0) as djq,
               coalesce(f.sk, 0) as sk, coalesce(f.fk, 0) as fk, coalesce(f.sk, 0) - coalesce(f.fk, 0) as cy,
               coalesce(f.fw, 0) as fw, coalesce(f.fwm, 0) as fwm, coalesce(f.fb, 0) as fb, coalesce(f.fbm, 0) as fbm
          from (select d.DepartID, d.DepartName
                  from Department d
                 where (p_depart = -1 or d.DepartID = p_depart)
                   and (scoped is null or d.DepartID = any (scoped))
                -- what has no department, in everyone's scope as in the lists
                union all
                select 0, '无部门'
                 where p_depart = -1 and exists (select 1 from f where f.key = 0)) d
          left join f on f.key = d.DepartID
    )
    select (row_number() over (order by r.DepartID = 0, (array[r.dan, r.hy, r.sc, r.cga, r.cgm, r.cgp, r.cgq, r.sa, r.sm, r.sp, r.sq,
                                               r.nh, r.hs, r.dh, r.cz, r.dk, r.djq, r.sk, r.fk, r.cy,
                                               r.fw, r.fwm, r.fb, r.fbm])[p_sort + 1] desc,
                                        r.name))::integer,
           r.name, r.dan, r.hy, r.sc, r.cga, r.cgm, r.cgp, r.cgq, r.sa, r.sm, r.sp, r.sq,
           r.fw::integer, r.fwm, r.fb::integer, r.fbm,
           r.nh::integer, r.hs::integer, r.dh, r.cz, r.dk, r.djq, r.sk, r.fk, r.cy
      from r
     order by 1;
end
$$;
