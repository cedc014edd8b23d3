-- The statistics gather every area's figure provider; the department
-- statistics show the service orders too.

-- Journal figures grouped also by day, month or year (fn_FigureGroupKey),
-- by SyDate whatever the date kind, the account transfers (SyType 200) left
-- out as they move money within the company: SkMoneys receipts, FKMoneys
-- payments, DJQMoney the vouchers taken in receipts.
create or replace function fn_Figures_Journal(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                              p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    perform fn_FigureDateColumn(p_datekind);
    return query execute format($q$
    with per as (
        select %1$s as key,
               coalesce(sum(a.SumMoneys) filter (where a.SyInout = 0), 0) as sk,
               coalesce(sum(a.SumMoneys) filter (where a.SyInout = 1), 0) as fk,
               coalesce(sum(a.DJQMoney) filter (where a.SyInout = 0), 0) as djq
          from FinSyInfo a
         where a.SyDate >= $1 and a.SyDate < $2 and a.SyType is distinct from 200
           and ($3 = -1 or a.DepartID = $3) and %1$s is not null
         group by 1
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('SkMoneys', p.sk), ('FKMoneys', p.fk), ('DJQMoney', p.djq)) f(name, value)
    $q$, fn_FigureGroupKey(p_grouping, 'sydate'))
    using p_from, p_to, p_depart;
end
$$;

-- Other money documents (qtsk) by the date kind: 0 the document date,
-- 1 printed, 2 approved, none for 3.  OnthSkMoneys other income (kind 0)
-- and OnthFKMoneys other expense (kind 1), their SKMoneys; FeeSkMoneys the
-- expense applications (kind 2, SKMoneys) and FeeFKMoneys the
-- reimbursements (kind 3, the sum paid out SjbxMoneys).
create or replace function fn_Figures_OtherMoney(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                                 p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
declare
    datecol text := (array['inoutdate', 'printdate', 'checkdate'])[p_datekind + 1];
begin
    perform fn_FigureDateColumn(p_datekind);
    if datecol is null then
        return;
    end if;
    return query execute format($q$
    with per as (
        select %2$s as key,
               coalesce(sum(a.SKMoneys) filter (where a.InOutType = 0), 0) as income,
               coalesce(sum(a.SKMoneys) filter (where a.InOutType = 1), 0) as expense,
               coalesce(sum(a.SKMoneys) filter (where a.InOutType = 2), 0) as applied,
               coalesce(sum(a.SjbxMoneys) filter (where a.InOutType = 3), 0) as reimbursed
          from qtsk a
         where a.InOutType between 0 and 3 and a.%1$I >= $1 and a.%1$I < $2 and ($3 = -1 or a.DepartID = $3)
           and %2$s is not null
         group by 1
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('OnthSkMoneys', p.income), ('OnthFKMoneys', p.expense),
                                 ('FeeSkMoneys', p.applied), ('FeeFKMoneys', p.reimbursed)) f(name, value)
    $q$, datecol, fn_FigureGroupKey(p_grouping, datecol))
    using p_from, p_to, p_depart;
end
$$;

-- Every area's figures for one grouping, summed per group and figure.  In
-- plpgsql: the assets' provider is created after this folder's scripts.
create or replace function fn_Figures_All(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                          p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    return query
    select f.GroupKey, f.Figure, sum(f.Value)
      from (select * from fn_Figures_Purchasing(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Sales(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Production(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Stock(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Members(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Service(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Delivery(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Vehicles(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Journal(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_OtherMoney(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_PartnerLedger(p_datekind, p_from, p_to, p_grouping, p_depart)
            union all select * from fn_Figures_Assets(p_datekind, p_from, p_to, p_grouping, p_depart)) f
     group by f.GroupKey, f.Figure;
end
$$;

-- One row per department of the operator's scope (DataGuanxia kind 0; none:
-- every department), p_depart (-1: any) narrowing to one.  SumDan counts
-- the purchase, sales, production and service documents.  Rows by the p_sort-th figure of the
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
          from Department d left join f on f.key = d.DepartID
         where (p_depart = -1 or d.DepartID = p_depart)
           and (scoped is null or d.DepartID = any (scoped))
    )
    select (row_number() over (order by (array[r.dan, r.hy, r.sc, r.cga, r.cgm, r.cgp, r.cgq, r.sa, r.sm, r.sp, r.sq,
                                               r.nh, r.hs, r.dh, r.cz, r.dk, r.djq, r.sk, r.fk, r.cy,
                                               r.fw, r.fwm, r.fb, r.fbm])[p_sort + 1] desc,
                                        r.name))::integer,
           r.name, r.dan, r.hy, r.sc, r.cga, r.cgm, r.cgp, r.cgq, r.sa, r.sm, r.sp, r.sq,
           r.fw, r.fwm, r.fb, r.fbm,
           r.nh, r.hs, r.dh, r.cz, r.dk, r.djq, r.sk, r.fk, r.cy
      from r
     order by 1;
end
$$;

