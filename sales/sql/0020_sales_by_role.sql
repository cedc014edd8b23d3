-- The sales figures and the sales pay events read a document's kind by its
-- role (StockKindRole, core/StockKindRoles.h), as the follow-up and customer
-- statistics do: the sales documents are the kinds that sell goods (4), a
-- return (4096) counted against, so a sales kind added later is counted
-- with the sales.  Everything else as sql/0012_sales_figures_by_date.sql and
-- sql/0012_pay_events.sql tell; the per-kind figures keep their names
-- (Sell*16 the sales that are no return, Sell*17 the returns).
create or replace function fn_Figures_Sales(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                            p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    return query execute format($q$
    with docs as (
        select a.InOutRecnum, %2$s as key, a.CustomID, k.Roles & 4096 <> 0 as is_return,
               case when k.Roles & 4096 <> 0 then -1 else 1 end as sign,
               coalesce(a.DJMoneys, 0) as money, coalesce(a.SYmoneys, 0) as paid
          from StoreGoodsInOut a
          join StockKindRole k on k.InOutType = a.InOutType and k.Roles & 4 <> 0
         where a.InOutFlags & 64 = 0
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
               count(*) filter (where not d.is_return)::numeric as dan16,
               coalesce(sum(q.amount) filter (where not d.is_return), 0) as amount16,
               coalesce(sum(d.money) filter (where not d.is_return), 0) as money16,
               count(*) filter (where d.is_return)::numeric as dan17,
               coalesce(sum(q.amount) filter (where d.is_return), 0) as amount17,
               coalesce(sum(d.money) filter (where d.is_return), 0) as money17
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

-- A sale that is no return counts YeNumber and its follow-up; its kind name
-- is 销售单, a return's 销售退货单.
create or replace function fn_PayEvents_Sales(p_from date, p_to date)
returns table (C_code varchar, KindName varchar, JCtype integer, FixCode varchar, DanjuDate timestamp,
               Figure varchar, Amount numeric, Counted varchar, Share numeric)
language sql stable
as $$
    with docs as (
        select a.InOutRecnum, a.InOutNo, k.Roles & 4096 <> 0 as is_return, a.InOutDate,
               nullif(trim(a.SellMan), '') as man1, nullif(trim(a.SellMan2), '') as man2,
               k.Roles & 4096 = 0 and a.InOutFlags & 32 = 32 as visited,
               trim(coalesce(a.YewuHuifangResult, '')) as result
          from StoreGoodsInOut a
          join StockKindRole k on k.InOutType = a.InOutType and k.Roles & 4 <> 0
         where a.InOutFlags & 64 = 0 and a.InOutFlags & 4 = 4
           and a.CheckDate >= p_from and a.CheckDate < p_to
    ), money as (
        select l.InOutRecnum, sum(l.Amount * coalesce(l.TcMoney, 0)) as tc1, sum(l.Amount * coalesce(l.TcMoney2, 0)) as tc2
          from StoreGoodsInOutDetail l
          join docs d on d.InOutRecnum = l.InOutRecnum
         group by l.InOutRecnum
    ), shares as (
        select d.*, d.man1 as man, case when d.man2 is null then 1.0 else 0.5 end as share, coalesce(m.tc1, 0) as tc
          from docs d left join money m on m.InOutRecnum = d.InOutRecnum
         where d.man1 is not null
        union all
        select d.*, d.man2, case when d.man1 is null then 1.0 else 0.5 end, coalesce(m.tc2, 0)
          from docs d left join money m on m.InOutRecnum = d.InOutRecnum
         where d.man2 is not null
    ), rates as (
        select coalesce((select ValueInt from Sysbase where SysID = 201), 0)::numeric as reward,
               coalesce((select ValueInt from Sysbase where SysID = 202), 0)::numeric as penalty
    )
    select s.man::varchar, (case when s.is_return then '销售退货单' else '销售单' end)::varchar, null::integer,
           s.InOutNo::varchar, s.InOutDate, 'YewuTc'::varchar, s.tc,
           (case when not s.is_return then 'YeNumber' end)::varchar, s.share
      from shares s
    union all
    select s.man::varchar, '回访满意'::varchar, 2, s.InOutNo::varchar, s.InOutDate, 'HfOKTc'::varchar,
           r.reward * s.share, 'HfOKNumber'::varchar, s.share
      from shares s cross join rates r
     where s.visited and s.result in ('非常满意', '满意')
    union all
    select s.man::varchar, '回访不满意'::varchar, -3, s.InOutNo::varchar, s.InOutDate, 'HfNoKk'::varchar,
           r.penalty * s.share, 'HfNoNumber'::varchar, s.share
      from shares s cross join rates r
     where s.visited and s.result in ('不满意', '非常不满意')
$$;
