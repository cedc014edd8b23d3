-- Lowering a store's opening figure lowers the balance at its place in the
-- order of approvals and at every approved document after it, not only the
-- stock of now: an issue that was covered by the old figure would afterwards
-- have gone out of nothing.  The test therefore walks the history of every
-- lowered goods item and names the first document that would go short.

drop function if exists storeinit_shortage(integer);

-- The first goods (by goods and state) whose balance the opening record's
-- figures would take below zero, where a figure is lower than the one
-- posted before, and the first approved document from the opening's place on
-- at which it would (InOutNo null: at the opening itself).  The new figures
-- take the place of the old ones (the end of the order when nothing was
-- posted yet).  Meant to run under the balance locks storeinit_post takes.
create function storeinit_shortage(p_pdid integer)
returns table (SelfCode varchar, GoodsName varchar, InOutNo varchar)
language plpgsql
as $$
#variable_conflict use_column
declare
    v_store integer;
    v_seq bigint;
begin
    select p.StoreID into v_store from StorePD p where p.PDID = p_pdid and p.PDType = '期初';
    select min(a.StockSeq) into v_seq
      from StoreGoodsInOut a
     where a.InOutType = 3 and a.InOutNo = 'PD-' || p_pdid and a.StoreID = v_store and a.InOutFlags & 20 = 4;
    return query
    with posted as (
        select b.GoodsCode as g, b.GoodsState as st,
               sum(case when a.InOutFlags & 1 = 1 then -b.Amount else b.Amount end) as q
          from StoreGoodsInOut a
          join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
         where a.InOutType = 3 and a.InOutNo = 'PD-' || p_pdid and a.StoreID = v_store
           and a.InOutFlags & 20 = 4
         group by b.GoodsCode, b.GoodsState),
    wanted as (
        select d.GoodsCode as g, d.GoodsState as st, sum(d.SRNumber) as q
          from StorePDDetail d
         where d.PDID = p_pdid and d.SRNumber <> 0
         group by d.GoodsCode, d.GoodsState),
    lowered as (
        select coalesce(n.g, o.g) as g, coalesce(n.st, o.st) as st,
               coalesce(n.q, 0) as new_q, coalesce(n.q, 0) - coalesce(o.q, 0) as delta
          from posted o
          full join wanted n on n.g = o.g and n.st = o.st
         where coalesce(n.q, 0) < coalesce(o.q, 0)),
    -- every approved document of those goods in the store with its quantity
    docs as (
        select l.g, l.st, l.delta, a.InOutRecnum as doc, a.InOutNo as no, a.StockSeq as seq, a.CheckDate as checked,
               a.InOutType = 3 and a.InOutNo = 'PD-' || p_pdid as opening,
               sum(case when a.InOutFlags & 1 = 1 then -b.Amount else b.Amount end) as q
          from lowered l
          join StoreGoodsInOutDetail b on b.GoodsCode = l.g and b.GoodsState = l.st
          join StoreGoodsInOut a on a.InOutRecnum = b.InOutRecnum and a.StoreID = v_store
         where a.InOutFlags & 20 = 4
         group by l.g, l.st, l.delta, a.InOutRecnum, a.InOutNo, a.StockSeq, a.CheckDate, a.InOutType),
    -- as the replay orders them, with the balance after each
    moves as (
        select d.*,
               sum(d.q) over (partition by d.g, d.st
                              order by d.seq nulls first, d.checked nulls first, d.doc) as balance,
               row_number() over (partition by d.g, d.st
                                  order by d.seq nulls first, d.checked nulls first, d.doc) as place
          from docs d),
    -- the opening itself: what came before its place and the new figure
    at_opening as (
        select l.g, l.st,
               l.new_q + coalesce((select sum(d.q) from docs d
                                    where d.g = l.g and d.st = l.st and not d.opening
                                      and (v_seq is null or d.seq is null or d.seq < v_seq)), 0) as balance
          from lowered l),
    short as (
        select o.g, o.st, null::varchar as no, 0 as after_opening, 0::bigint as place
          from at_opening o
         where round(o.balance, 4) < 0
        union all
        select m.g, m.st, m.no::varchar, 1, m.place
          from moves m
         where v_seq is not null and m.seq > v_seq and not m.opening
           and round(m.balance, 4) + m.delta < 0)
    select gi.SelfCode::varchar, gi.GoodsName::varchar, s.no
      from short s
      join GoodsInfoList gi on gi.GoodsCode = s.g
     order by s.g, s.st, s.after_opening, s.place
     limit 1;
end
$$;
