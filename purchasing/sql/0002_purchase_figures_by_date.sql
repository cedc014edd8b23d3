-- Purchase figures grouped also by day, month or year (fn_FigureGroupKey):
-- kinds 11 receipt, 12 return counted against, 13 price change (money
-- only), split pieces left out: CGDan documents, CGAmount the lines'
-- quantity, CGMoneys the amount, CGSYMoneys paid (SKMoneys); for the
-- summaries also each kind apart: CGDan11/12/13, CGAmount11/12,
-- CGMoneys11/12/13 (returns positive).
create or replace function fn_Figures_Purchasing(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                                 p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    return query execute format($q$
    with docs as (
        select a.InOutRecnum, %2$s as key, a.InOutType,
               case when a.InOutType = 12 then -1 else 1 end as sign,
               coalesce(a.DJMoneys, 0) as money, coalesce(a.SKMoneys, 0) as paid
          from StoreGoodsInOut a
         where a.InOutType in (11, 12, 13) and a.InOutFlags & 64 = 0
           and a.%1$I >= $1 and a.%1$I < $2 and ($3 = -1 or a.DepartID = $3) and %2$s is not null
    ), qty as (
        select b.InOutRecnum, sum(b.Amount) as amount
          from StoreGoodsInOutDetail b
         where b.InOutRecnum in (select d.InOutRecnum from docs d where d.InOutType <> 13)
         group by b.InOutRecnum
    ), per as (
        select d.key, count(*)::numeric as dan, sum(d.sign * coalesce(q.amount, 0)) as amount,
               sum(d.sign * d.money) as money, sum(d.sign * d.paid) as paid,
               count(*) filter (where d.InOutType = 11)::numeric as dan11,
               coalesce(sum(q.amount) filter (where d.InOutType = 11), 0) as amount11,
               coalesce(sum(d.money) filter (where d.InOutType = 11), 0) as money11,
               count(*) filter (where d.InOutType = 12)::numeric as dan12,
               coalesce(sum(q.amount) filter (where d.InOutType = 12), 0) as amount12,
               coalesce(sum(d.money) filter (where d.InOutType = 12), 0) as money12,
               count(*) filter (where d.InOutType = 13)::numeric as dan13,
               coalesce(sum(d.money) filter (where d.InOutType = 13), 0) as money13
          from docs d left join qty q on q.InOutRecnum = d.InOutRecnum
         group by d.key
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('CGDan', p.dan), ('CGAmount', p.amount), ('CGMoneys', p.money),
                                 ('CGSYMoneys', p.paid), ('CGDan11', p.dan11), ('CGAmount11', p.amount11),
                                 ('CGMoneys11', p.money11), ('CGDan12', p.dan12), ('CGAmount12', p.amount12),
                                 ('CGMoneys12', p.money12), ('CGDan13', p.dan13), ('CGMoneys13', p.money13)) f(name, value)
    $q$, fn_FigureDateColumn(p_datekind), fn_FigureGroupKey(p_grouping, fn_FigureDateColumn(p_datekind)))
    using p_from, p_to, p_depart;
end
$$;
