-- Server functions of the decision reports.  Each takes its range as dates,
-- the second one exclusive (the day after the last day shown); the client
-- binds every argument.

-- The roles of a person as words, in the person lists' order.
create or replace function fn_PersonRoles(p_class integer)
returns text
language sql immutable
as $$
    select ltrim(
        (case when p_class & 1 = 1 then '驾驶员' else '' end) ||
        (case when p_class & 2 = 2 then ' 业务员' else '' end) ||
        (case when p_class & 4 = 4 then ' 财务员' else '' end) ||
        (case when p_class & 8 = 8 then ' 库管员' else '' end) ||
        (case when p_class & 32 = 32 then ' 搬运员' else '' end) ||
        (case when p_class & 64 = 64 then ' 生产人员' else '' end) ||
        (case when p_class & 128 = 128 then ' 安装售后员' else '' end) ||
        (case when p_class & 16 = 16 then ' 其他人员' else '' end))
$$;

-- Follow-up statistics per salesperson over the sales documents (kind 16,
-- split pieces left out) dated p_from <= InOutDate < p_to.  A document with a
-- second salesperson counts 0.5 for each; a followed-up document (bit 32)
-- counts by its result text.  p_depart (-1: any) narrows to the document's
-- department; p_person (NULL: anyone) to that person's row.  p_mode 2 is the
-- sales documents, the only kind there is.
create or replace function P_RepSell_Huifang(p_from date, p_to date, p_depart integer, p_person varchar,
                                             p_mode integer)
returns table (DepartName varchar, C_code varchar, C_name varchar, PensonSx text,
               DanjuNumber numeric, HuifangNumber numeric, NoHuifangNumber numeric, HuifangLv numeric,
               FCMYNumber numeric, MYNumber numeric, YBNumber numeric, NMYNumber numeric, FCNMYNumber numeric,
               ManyiLv numeric, NoManyiLv numeric)
language plpgsql stable
as $$
begin
    if p_mode is distinct from 2 then
        raise exception '回访统计的类型 % 不存在', p_mode;
    end if;
    return query
    with docs as (
        select nullif(trim(a.SellMan), '') as man1, nullif(trim(a.SellMan2), '') as man2,
               a.InOutFlags & 32 = 32 as visited, trim(coalesce(a.YewuHuifangResult, '')) as result
          from StoreGoodsInOut a
         where a.InOutType = 16 and a.InOutFlags & 64 = 0
           and a.InOutDate >= p_from and a.InOutDate < p_to
           and (p_depart = -1 or a.DepartID = p_depart)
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


-- The sales documents by each date the reports choose from.
create index if not exists storegoodsinout_kind_print on StoreGoodsInOut (InOutType, PrintDate);
create index if not exists storegoodsinout_kind_check on StoreGoodsInOut (InOutType, CheckDate);
create index if not exists storegoodsinout_kind_followed on StoreGoodsInOut (InOutType, EndHuifangDate);
