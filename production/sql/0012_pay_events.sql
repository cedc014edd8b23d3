-- What production pays its people in a pay run (docs/pay-run.md):
--   计件工资: approved piece wages (MadeManListGs TypeFlag 1, DanjuFlag & 2)
--     dated p_from <= InputDate < p_to, WorkMoneys to the worker as JijianTc.
--   生产单: the labour cost (GSCB) of the approved production orders
--     (kind 0) completed p_from <= SuccEndDate < p_to, shared among the
--     workers dispatched to the order by their hours (TypeFlag 0,
--     WorkMoneys); an order without hours gives it to its person in charge
--     (SellMan).  MadeTc.
create index if not exists mademanlistgs_piece_date on MadeManListGs (InputDate) where TypeFlag = 1;
create index if not exists madeinfomaster_completed on MadeInfoMaster (SuccEndDate) where InOutType = 0;

create or replace function fn_PayEvents_Production(p_from date, p_to date)
returns table (C_code varchar, KindName varchar, JCtype integer, FixCode varchar, DanjuDate timestamp,
               Figure varchar, Amount numeric, Counted varchar, Share numeric)
language sql stable
as $$
    with orders as (
        select o.ScRecNum, o.InOutNo, o.InOutDate, nullif(trim(o.SellMan), '') as man, o.GSCB
          from MadeInfoMaster o
         where o.InOutType = 0 and o.InOutFlags & 4 = 4 and o.SuccEndDate >= p_from and o.SuccEndDate < p_to
           and coalesce(o.GSCB, 0) <> 0
    ), hours as (
        select g.ScRecNum, trim(g.SellMan) as man, sum(g.WorkMoneys) as h
          from MadeManListGs g
          join orders o on o.ScRecNum = g.ScRecNum
         where g.TypeFlag = 0 and g.WorkMoneys > 0 and nullif(trim(g.SellMan), '') is not null
         group by g.ScRecNum, trim(g.SellMan)
    ), totals as (
        select h.ScRecNum, sum(h.h) as t from hours h group by h.ScRecNum
    )
    select g.SellMan::varchar, '计件工资'::varchar, null::integer,
           coalesce(nullif(trim(g.Danhao), ''), g.GsRecnum::text)::varchar, g.InputDate, 'JijianTc'::varchar,
           coalesce(g.WorkMoneys, 0), null::varchar, 0::numeric
      from MadeManListGs g
     where g.TypeFlag = 1 and g.DanjuFlag & 2 = 2 and g.InputDate >= p_from and g.InputDate < p_to
       and nullif(trim(g.SellMan), '') is not null
    union all
    select h.man::varchar, '生产单'::varchar, null::integer, o.InOutNo::varchar, o.InOutDate, 'MadeTc'::varchar,
           round(o.GSCB * h.h / t.t, 4), null::varchar, 0::numeric
      from hours h join totals t on t.ScRecNum = h.ScRecNum join orders o on o.ScRecNum = h.ScRecNum
    union all
    select o.man::varchar, '生产单'::varchar, null::integer, o.InOutNo::varchar, o.InOutDate, 'MadeTc'::varchar,
           o.GSCB, null::varchar, 0::numeric
      from orders o
     where o.man is not null and not exists (select 1 from hours h where h.ScRecNum = o.ScRecNum)
$$;
