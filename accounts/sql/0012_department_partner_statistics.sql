-- Department and partner statistics over the figure providers of every
-- area; the range's second date is exclusive (the day after the last day
-- shown).

-- Every area's figures for one grouping, summed per group and figure.
create or replace function fn_Figures_All(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                          p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language sql stable
as $$
    select f.GroupKey, f.Figure, sum(f.Value)
      from (select * from fn_Figures_Purchasing(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Sales(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Production(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Members(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Journal(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_PartnerLedger(p_datekind, p_from, p_to, p_grouping, p_depart)) f
     group by f.GroupKey, f.Figure
$$;

-- One row per department of the operator's scope (DataGuanxia kind 0; none:
-- every department), p_depart (-1: any) narrowing to one.  SumDan counts
-- the purchase, sales and production documents; the service figures have
-- no provider yet and stay empty.  Rows by the p_sort-th figure of the
-- sort list (SumDan … FwWtMoneys) descending, then by name; mc their rank.
create or replace function P_RepSearch_DepartIDSum(p_datekind integer, p_from date, p_to date, p_depart integer,
                                                   p_sort integer, p_operator varchar)
returns table (mc integer, DepartName varchar, SumDan numeric, HySumDan numeric, SCAmount numeric,
               CGAmount numeric, CGMoneys numeric, CGSYMoneys numeric, CGQkMoneys numeric, SumAmount numeric,
               DJMoneys numeric, SYMoneys numeric, QkMoneys numeric, FwDan numeric, FwDJMoneys numeric,
               FwfbDan numeric, FwWtMoneys numeric, NewhySum numeric, HuiyuanSum numeric, DhNumber numeric,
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
               sum(x.Value) filter (where x.Figure in ('SellDan', 'CGDan', 'SCDan', 'WTSumDan')) as dan,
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
               sum(x.Value) filter (where x.Figure = 'FKMoneys') as fk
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
               coalesce(f.sk, 0) as sk, coalesce(f.fk, 0) as fk, coalesce(f.sk, 0) - coalesce(f.fk, 0) as cy
          from Department d left join f on f.key = d.DepartID
         where (p_depart = -1 or d.DepartID = p_depart)
           and (scoped is null or d.DepartID = any (scoped))
    )
    select (row_number() over (order by (array[r.dan, r.hy, r.sc, r.cga, r.cgm, r.cgp, r.cgq, r.sa, r.sm, r.sp, r.sq,
                                               r.nh, r.hs, r.dh, r.cz, r.dk, r.djq, r.sk, r.fk, r.cy,
                                               null, null, null, null]::numeric[])[p_sort + 1] desc nulls last,
                                        r.name))::integer,
           r.name, r.dan, r.hy, r.sc, r.cga, r.cgm, r.cgp, r.cgq, r.sa, r.sm, r.sp, r.sq,
           null::numeric, null::numeric, null::numeric, null::numeric,
           r.nh, r.hs, r.dh, r.cz, r.dk, r.djq, r.sk, r.fk, r.cy
      from r
     order by 1;
end
$$;

-- One row per supplier (LeixingFlag 0) and store (1) within the operator's
-- partner scope (DataGuanxia kind 2: the partner types' subtrees; none:
-- every partner), p_client (-1: any) narrowing to one.  Purchase, sales and
-- production figures as the department statistics; the ledger's columns by
-- the side's sign: suppliers owe-to Σ YwMoney − Σ SkMoney (InitMoney2 …
-- YueMoney2), the others Σ SkMoney − Σ YwMoney (InitMoney … YueMoney).
-- Rows by the p_sort-th figure (SumDan … YueMoney) descending, then name.
create or replace function P_RepSearch_ClientIDSum(p_datekind integer, p_from date, p_to date, p_client integer,
                                                   p_sort integer, p_operator varchar)
returns table (mc integer, ClientName varchar, SumDan numeric, HySumDan numeric, SCAmount numeric,
               WTSumDan numeric, SCMoneys numeric, SCSYMoneys numeric, SCQkMoneys numeric, CGAmount numeric,
               CGMoneys numeric, CGSYMoneys numeric, CGQkMoneys numeric, SumAmount numeric, DJMoneys numeric,
               SYMoneys numeric, QkMoneys numeric, InitMoney2 numeric, YwMoney2 numeric, SkMoney2 numeric,
               YueMoney2 numeric, InitMoney numeric, YwMoney numeric, SkMoney numeric, YueMoney numeric)
language plpgsql stable
as $$
declare
    patterns text[];
begin
    if p_sort is null or p_sort not between 0 and 22 then
        raise exception '往来单位统计的排序 % 不存在', p_sort;
    end if;
    select array_agg('%,' || g.DepartID || ',%') into patterns
      from DataGuanxia g where g.C_code = p_operator::citext and g.Typeflag = 2 and g.DepartID is not null;
    return query
    with f as (
        select x.GroupKey as key,
               sum(x.Value) filter (where x.Figure in ('SellDan', 'CGDan', 'SCDan', 'WTSumDan')) as dan,
               sum(x.Value) filter (where x.Figure = 'HySumDan') as hy,
               sum(x.Value) filter (where x.Figure = 'SCAmount') as sc,
               sum(x.Value) filter (where x.Figure = 'WTSumDan') as wt,
               sum(x.Value) filter (where x.Figure = 'SCMoneys') as wtm,
               sum(x.Value) filter (where x.Figure = 'SCSYMoneys') as wtp,
               sum(x.Value) filter (where x.Figure = 'CGAmount') as cga,
               sum(x.Value) filter (where x.Figure = 'CGMoneys') as cgm,
               sum(x.Value) filter (where x.Figure = 'CGSYMoneys') as cgp,
               sum(x.Value) filter (where x.Figure = 'SumAmount') as sa,
               sum(x.Value) filter (where x.Figure = 'DJMoneys') as sm,
               sum(x.Value) filter (where x.Figure = 'SYMoneys') as sp,
               coalesce(sum(x.Value) filter (where x.Figure = 'LedgerInitYw'), 0) as iyw,
               coalesce(sum(x.Value) filter (where x.Figure = 'LedgerInitSk'), 0) as isk,
               coalesce(sum(x.Value) filter (where x.Figure = 'LedgerYw'), 0) as yw,
               coalesce(sum(x.Value) filter (where x.Figure = 'LedgerSk'), 0) as sk
          from fn_Figures_All(p_datekind, p_from, p_to, 'partner', -1) x
         group by x.GroupKey
    ), r as (
        select c.ClientName::varchar as name, c.LeixingFlag = 0 as supplier,
               coalesce(f.dan, 0) as dan, coalesce(f.hy, 0) as hy, coalesce(f.sc, 0) as sc,
               coalesce(f.wt, 0) as wt, coalesce(f.wtm, 0) as wtm, coalesce(f.wtp, 0) as wtp,
               coalesce(f.wtm, 0) - coalesce(f.wtp, 0) as wtq,
               coalesce(f.cga, 0) as cga, coalesce(f.cgm, 0) as cgm, coalesce(f.cgp, 0) as cgp,
               coalesce(f.cgm, 0) - coalesce(f.cgp, 0) as cgq,
               coalesce(f.sa, 0) as sa, coalesce(f.sm, 0) as sm, coalesce(f.sp, 0) as sp,
               coalesce(f.sm, 0) - coalesce(f.sp, 0) as sq,
               coalesce(f.iyw, 0) as iyw, coalesce(f.isk, 0) as isk, coalesce(f.yw, 0) as yw, coalesce(f.sk, 0) as sk
          from ClientInfo c left join f on f.key = c.ClientID
         where c.LeixingFlag in (0, 1) and (p_client = -1 or c.ClientID = p_client)
           and (patterns is null
                or c.TypeID in (select t.TypeID from TYClient t where t.Paths like any (patterns)))
    ), s as (
        select r.*,
               case when r.supplier then r.iyw - r.isk else 0 end as init2,
               case when r.supplier then r.yw else 0 end as yw2,
               case when r.supplier then r.sk else 0 end as sk2,
               case when r.supplier then r.iyw - r.isk + r.yw - r.sk else 0 end as yue2,
               case when r.supplier then 0 else r.isk - r.iyw end as init1,
               case when r.supplier then 0 else r.yw end as yw1,
               case when r.supplier then 0 else r.sk end as sk1,
               case when r.supplier then 0 else r.isk - r.iyw + r.sk - r.yw end as yue1
          from r
    )
    select (row_number() over (order by (array[s.dan, s.hy, s.sc, s.wt, s.wtm, s.wtp, s.wtq, s.cga, s.cgm, s.cgp,
                                               s.cgq, s.sa, s.sm, s.sp, s.sq, s.init2, s.yw2, s.sk2, s.yue2,
                                               s.init1, s.yw1, s.sk1, s.yue1])[p_sort + 1] desc, s.name))::integer,
           s.name, s.dan, s.hy, s.sc, s.wt, s.wtm, s.wtp, s.wtq, s.cga, s.cgm, s.cgp, s.cgq, s.sa, s.sm, s.sp, s.sq,
           s.init2, s.yw2, s.sk2, s.yue2, s.init1, s.yw1, s.sk1, s.yue1
      from s
     order by 1;
end
$$;
