-- The decision reports keep to the operator's scope on every road: with no
-- department chosen the follow-up statistics read the session's operator's
-- departments (fn_ReportDepartments); a scoped operator's department
-- statistics leave out the 无部门 row (what has no department cannot be
-- told to be his), a member's figures count a document without a
-- department only when its store is his, and the partner statistics
-- count his departments' business as their sibling summaries do.
-- Otherwise as sql/0012, sql/0016_no_department_row and sql/0019.

-- The departments of an operator's scope: the one rule of
-- fn_ScopeDepartments (masterdata), under the name the summaries call.
create or replace function fn_OperatorDepartments(p_operator varchar)
returns integer[]
language sql stable
as $$
    select fn_ScopeDepartments(p_operator)
$$;

-- Follow-up statistics per salesperson over the sales documents that are no
-- return (split pieces left out) dated p_from <= InOutDate < p_to.  A
-- document with a second salesperson counts 0.5 for each; a followed-up
-- document (bit 32) counts by its result text.  p_depart (-1: the session's
-- operator's departments) narrows to the document's department; p_person (NULL: anyone) to that person's
-- row.  p_mode 2 is the sales documents, the only mode there is.
create or replace function P_RepSell_Huifang(p_from date, p_to date, p_depart integer, p_person varchar,
                                             p_mode integer)
returns table (DepartName varchar, C_code varchar, C_name varchar, PensonSx text,
               DanjuNumber numeric, HuifangNumber numeric, NoHuifangNumber numeric, HuifangLv numeric,
               FCMYNumber numeric, MYNumber numeric, YBNumber numeric, NMYNumber numeric, FCNMYNumber numeric,
               ManyiLv numeric, NoManyiLv numeric)
language plpgsql stable
as $$
declare
    departs integer[] := fn_ReportDepartments(p_depart, fn_SessionOperator());
begin
    if p_mode is distinct from 2 then
        raise exception '回访统计的类型 % 不存在', p_mode;
    end if;
    return query
    with docs as (
        select nullif(trim(a.SellMan), '') as man1, nullif(trim(a.SellMan2), '') as man2,
               a.InOutFlags & 32 = 32 as visited, trim(coalesce(a.YewuHuifangResult, '')) as result
          from StoreGoodsInOut a
          join StockKindRole k on k.InOutType = a.InOutType and k.Roles & 4 <> 0 and k.Roles & 4096 = 0
         where a.InOutFlags & 64 = 0
           and a.InOutDate >= p_from and a.InOutDate < p_to
           and (departs is null or a.DepartID = any (departs))
    ), shares as (
        select d.man1 as man, case when d.man2 is null then 1.0 else 0.5 end as share, d.visited, d.result
          from docs d
        union all
        select d.man2, 0.5, d.visited, d.result from docs d where d.man2 is not null
    ), per as (
        select s.man,
               sum(s.share) as dan,
               sum(s.share) filter (where s.visited) as hf,
               coalesce(sum(s.share) filter (where s.visited and s.result = '非常满意'), 0) as fcmy,
               coalesce(sum(s.share) filter (where s.visited and s.result = '满意'), 0) as my,
               coalesce(sum(s.share) filter (where s.visited and s.result = '一般'), 0) as yb,
               coalesce(sum(s.share) filter (where s.visited and s.result = '不满意'), 0) as nmy,
               coalesce(sum(s.share) filter (where s.visited and s.result = '非常不满意'), 0) as fcnmy
          from shares s
         where p_person is null or s.man::citext = p_person::citext
         group by s.man
    )
    select dp.DepartName, coalesce(p.C_code::varchar, per.man)::varchar, p.C_name, fn_PersonRoles(p.UserClass),
           per.dan, coalesce(per.hf, 0), per.dan - coalesce(per.hf, 0),
           round(per.hf * 100 / nullif(per.dan, 0), 2),
           per.fcmy, per.my, per.yb, per.nmy, per.fcnmy,
           round((per.fcmy + per.my) * 100 / nullif(per.hf, 0), 2),
           round((per.nmy + per.fcnmy) * 100 / nullif(per.hf, 0), 2)
      from per
      left join DepartPeson p on p.C_code = per.man::citext
      left join Department dp on dp.DepartID = p.DepartID
     order by dp.DepartName nulls last, per.man nulls last;
end
$$;

-- P_RepSearch_CustomSum: sql/0022_member_figures_in_scope.sql.

-- Department statistics: as sql/0016_no_department_row.sql, the 无部门 row
-- for an operator without listed departments alone.
create or replace function P_RepSearch_DepartIDSum(p_datekind integer, p_from date, p_to date, p_depart integer,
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
    scoped integer[] := fn_ScopeDepartments(p_operator);
begin
    if p_sort is null or p_sort not between 0 and 23 then
        raise exception '部门统计的排序 % 不存在', p_sort;
    end if;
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
                -- what has no department, for an operator of every department
                union all
                select 0, '无部门'
                 where p_depart = -1 and scoped is null and exists (select 1 from f where f.key = 0)) d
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

-- Partner statistics: as sql/0012; a scoped operator's figures are his
-- departments' business and each partner's ledger.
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
    scoped integer[] := fn_ScopeDepartments(p_operator);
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
          from (select * from fn_Figures_All(p_datekind, p_from, p_to, 'partner', -1) a where scoped is null
                union all
                -- his departments' business, one department at a time as every provider filters
                select a.* from unnest(scoped) s(id)
                 cross join lateral fn_Figures_All(p_datekind, p_from, p_to, 'partner', s.id) a
                union all
                -- the partner's own ledger, which carries no department
                select * from fn_Figures_PartnerLedger(p_datekind, p_from, p_to, 'partner', -1) a
                 where scoped is not null) x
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
