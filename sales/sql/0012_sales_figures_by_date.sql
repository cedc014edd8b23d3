-- Sales figures grouped also by day, month or year (fn_FigureGroupKey):
-- kind 16, returns 17 counted against, split pieces left out: SellDan
-- documents, HySumDan those naming a customer (members), SumAmount the
-- lines' quantity, DJMoneys the amount, SYMoneys received; for the
-- summaries also each kind apart (Sell*16, Sell*17, returns positive) and
-- SellCost the goods' cost (quantity × CBPrice, returns against).
create or replace function fn_Figures_Sales(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                            p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    return query execute format($q$
    with docs as (
        select a.InOutRecnum, %2$s as key, a.CustomID, a.InOutType,
               case when a.InOutType = 17 then -1 else 1 end as sign,
               coalesce(a.DJMoneys, 0) as money, coalesce(a.SYmoneys, 0) as paid
          from StoreGoodsInOut a
         where a.InOutType in (16, 17) and a.InOutFlags & 64 = 0
           and a.%1$I >= $1 and a.%1$I < $2 and ($3 = -1 or a.DepartID = $3) and %2$s is not null
    ), qty as (
        select b.InOutRecnum, sum(b.Amount) as amount, sum(b.Amount * coalesce(b.CBPrice, 0)) as cost
          from StoreGoodsInOutDetail b where b.InOutRecnum in (select d.InOutRecnum from docs d)
         group by b.InOutRecnum
    ), per as (
        select d.key, count(*)::numeric as dan, count(d.CustomID)::numeric as members,
               sum(d.sign * coalesce(q.amount, 0)) as amount,
               sum(d.sign * d.money) as money, sum(d.sign * d.paid) as paid,
               coalesce(sum(d.sign * q.cost), 0) as cost,
               count(*) filter (where d.InOutType = 16)::numeric as dan16,
               coalesce(sum(q.amount) filter (where d.InOutType = 16), 0) as amount16,
               coalesce(sum(d.money) filter (where d.InOutType = 16), 0) as money16,
               count(*) filter (where d.InOutType = 17)::numeric as dan17,
               coalesce(sum(q.amount) filter (where d.InOutType = 17), 0) as amount17,
               coalesce(sum(d.money) filter (where d.InOutType = 17), 0) as money17
          from docs d left join qty q on q.InOutRecnum = d.InOutRecnum
         group by d.key
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('SellDan', p.dan), ('HySumDan', p.members), ('SumAmount', p.amount),
                                 ('DJMoneys', p.money), ('SYMoneys', p.paid), ('SellCost', p.cost),
                                 ('SellDan16', p.dan16), ('SellAmount16', p.amount16), ('SellMoneys16', p.money16),
                                 ('SellDan17', p.dan17), ('SellAmount17', p.amount17),
                                 ('SellMoneys17', p.money17)) f(name, value)
    $q$, fn_FigureDateColumn(p_datekind), fn_FigureGroupKey(p_grouping, fn_FigureDateColumn(p_datekind)))
    using p_from, p_to, p_depart;
end
$$;
