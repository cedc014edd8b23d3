-- What the sales documents earn or cost their salespersons in a pay run
-- (docs/pay-run.md): one row per document and salesperson, approved
-- (InOutFlags & 4) in p_from <= CheckDate < p_to, split pieces left out.
--   销售单/销售退货单: YewuTc = Σ Amount × TcMoney (the second salesperson
--     TcMoney2); a return's lines are stored negated, so it takes back.
--     A sale (kind 16) counts YeNumber: 1, or 0.5 each for two salespersons.
--   回访满意/回访不满意: a followed-up sale (bit 32) by its result text,
--     HfOKTc / HfNoKk = parameter 201 / 202 × the salesperson's share,
--     JCtype 2, or -3 for the deduction.
-- Every provider of the pay run returns these columns (fn_PayEvents_All).
insert into Sysbase (SysID, Name, ValueInt, Note) values
    (201, '回访满意奖励', 0, '每次满意回访奖励业务员的金额'),
    (202, '回访不满意扣款', 0, '每次不满意回访扣业务员的金额')
on conflict do nothing;

create index if not exists storegoodsinout_sales_checked on StoreGoodsInOut (CheckDate)
    where InOutType in (16, 17);

create or replace function fn_PayEvents_Sales(p_from date, p_to date)
returns table (C_code varchar, KindName varchar, JCtype integer, FixCode varchar, DanjuDate timestamp,
               Figure varchar, Amount numeric, Counted varchar, Share numeric)
language sql stable
as $$
    with docs as (
        select a.InOutRecnum, a.InOutNo, a.InOutType, a.InOutDate,
               nullif(trim(a.SellMan), '') as man1, nullif(trim(a.SellMan2), '') as man2,
               a.InOutType = 16 and a.InOutFlags & 32 = 32 as visited, trim(coalesce(a.YewuHuifangResult, '')) as result
          from StoreGoodsInOut a
         where a.InOutType in (16, 17) and a.InOutFlags & 64 = 0 and a.InOutFlags & 4 = 4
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
    select s.man::varchar, (case s.InOutType when 16 then '销售单' else '销售退货单' end)::varchar, null::integer,
           s.InOutNo::varchar, s.InOutDate, 'YewuTc'::varchar, s.tc,
           (case s.InOutType when 16 then 'YeNumber' end)::varchar, s.share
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
