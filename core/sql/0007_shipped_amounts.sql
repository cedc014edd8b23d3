-- The one update of an order's shipped (or received) quantities: each line
-- (goods, state, amount) finds its order line, the first of the same goods
-- and state, else the first of the same goods, in the first order of number
-- p_order and kind p_type; the quantities going to one order line are added
-- together.  The order lines are locked in key order first, so that two
-- stations shipping against one order at once wait for each other instead
-- of deadlocking.  The statement's plan is kept and made with the planner
-- held to look-ups by key (the order by its number, its lines by order and
-- goods), so that no document pays for planning it afresh and no
-- statistics turn it into a scan.
create or replace function add_shipped_amounts(p_order varchar, p_type integer, p_goods integer[],
                                               p_states varchar[], p_amounts numeric[])
returns void
language plpgsql
set plan_cache_mode = force_generic_plan
set enable_seqscan = off
set enable_bitmapscan = off
set enable_hashjoin = off
set enable_mergejoin = off
as $$
begin
    with o as materialized (
        select OrderRecnum from OrderInOut
         where InOutNo = cast(p_order as citext) and InOutType = p_type
         order by OrderRecnum limit 1),
    s as (
        select (select d.MXRecNum from OrderInOutDetail d join o on d.OrderRecnum = o.OrderRecnum
                 where d.GoodsCode = l.goods
                 order by d.GoodsState = l.state desc, d.MXRecNum limit 1) as mx,
               l.amount
          from unnest(p_goods, p_states, p_amounts) as l(goods, state, amount)),
    t as (select mx, sum(amount) as amount from s where mx is not null group by mx),
    k as materialized (
        select d.MXRecNum from OrderInOutDetail d where d.MXRecNum in (select mx from t)
         order by d.MXRecNum for update)
    update OrderInOutDetail d set FHAmount = coalesce(d.FHAmount, 0) + t.amount
      from t join k on k.MXRecNum = t.mx
     where d.MXRecNum = t.mx;
end
$$;
