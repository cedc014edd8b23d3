-- The follow-up statistics (回访统计) and the customer statistics (客户统计)
-- read a document's kind by its role (StockKindRole, core/StockKindRoles.h):
-- the sales documents are the kinds that sell goods (4), a return (4096)
-- counted against; the follow-ups count the sales that are no return.
-- Everything else as before (sql/0009, sql/0018).

-- Follow-up statistics per salesperson over the sales documents that are no
-- return (split pieces left out) dated p_from <= InOutDate < p_to.  A
-- document with a second salesperson counts 0.5 for each; a followed-up
-- document (bit 32) counts by its result text.  p_depart (-1: any) narrows
-- to the document's department; p_person (NULL: anyone) to that person's
-- row.  p_mode 2 is the sales documents, the only mode there is.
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
          join StockKindRole k on k.InOutType = a.InOutType and k.Roles & 4 <> 0 and k.Roles & 4096 = 0
         where a.InOutFlags & 64 = 0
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
