-- The stock tests with fewer statements inside: the balance rows are locked
-- by one ordered statement when they all exist (the usual case), and the
-- approval test reads the locked rows in one statement instead of a function
-- call per line.  The order (store, goods, state) and the refusals stay.
-- Their statements keep one plan per session: with arrays as parameters the
-- planner would otherwise plan them again at every call (its estimate for a
-- given array is always below the kept plan's), which cost more than the
-- statements themselves.

-- Locks the balance rows of the given keys in order.  When every row
-- exists, one statement locks them all: the rows are locked as they leave
-- the sort, so in the same order as one by one.  A missing row takes the way
-- key by key (which makes it) before anything is locked, so that no row is
-- held while an earlier one is made.
create or replace function lock_stock_keys(p_stores integer[], p_goods integer[], p_states varchar[])
returns void
language plpgsql
set plan_cache_mode = force_generic_plan
as $$
declare
    r record;
    v_keys integer;
    v_locked integer;
begin
    select count(*), count(s.StoreID) into v_keys, v_locked
      from (select distinct s, g, st from unnest(p_stores, p_goods, p_states) as k(s, g, st)) k
      left join StoreGoodsShu s on s.StoreID = k.s and s.GoodsCode = k.g and s.GoodsState = k.st;
    if v_keys = v_locked then
        perform 1 from StoreGoodsShu x
          where (x.StoreID, x.GoodsCode, x.GoodsState) in
                (select s, g, st from unnest(p_stores, p_goods, p_states) as k(s, g, st))
          order by x.StoreID, x.GoodsCode, x.GoodsState
          for update;
        get diagnostics v_locked = row_count;
        if v_locked = v_keys then
            return;
        end if;
    end if;
    for r in
        select distinct s, g, st from unnest(p_stores, p_goods, p_states) as k(s, g, st)
         order by s, g, st
    loop
        perform 1 from StoreGoodsShu
          where StoreID = r.s and GoodsCode = r.g and GoodsState = r.st
          for update;
        if not found then
            perform lock_storegoodsshu(r.s, r.g, r.st);
        end if;
    end loop;
end
$$;

-- Locks the balance rows of the stored lines of the given document rows.
create or replace function lock_stock_documents(p_docs integer[])
returns void
language plpgsql
set plan_cache_mode = force_generic_plan
as $$
declare
    v_stores integer[];
    v_goods integer[];
    v_states varchar[];
begin
    select array_agg(a.StoreID), array_agg(b.GoodsCode), array_agg(b.GoodsState)
      into v_stores, v_goods, v_states
      from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
     where a.InOutRecnum = any (p_docs);
    if v_stores is not null then
        perform lock_stock_keys(v_stores, v_goods, v_states);
    end if;
end
$$;

-- Approval test of stored documents: locks the balance rows of all the
-- rows in p_lock, then (when p_run) returns the first line of the out rows
-- among p_test whose store holds less than the quantity (KC - quantity >= 0;
-- GoodsFlag not consulted).  The balances are read after the lock (a new
-- statement), so they are the ones the approval will move.
create or replace function stock_approval_test(p_lock integer[], p_test integer[], p_run boolean)
returns table (SelfCode varchar, GoodsName varchar)
language plpgsql
set plan_cache_mode = force_generic_plan
as $$
begin
    perform lock_stock_documents(p_lock);
    if not p_run then
        return;
    end if;
    return query
    select g.SelfCode::varchar, g.GoodsName::varchar
      from (select a.InOutRecnum, b.MXRecNum, a.StoreID, b.GoodsCode, b.GoodsState,
                   sum(b.Amount) over (partition by a.StoreID, b.GoodsCode, b.GoodsState
                                       order by a.InOutRecnum, b.MXRecNum) as taken
              from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
             where a.InOutRecnum = any (p_test) and a.InOutFlags & 1 = 1) k
      join GoodsInfoList g on g.GoodsCode = k.GoodsCode
      left join StoreGoodsShu s
        on s.StoreID = k.StoreID and s.GoodsCode = k.GoodsCode and s.GoodsState = k.GoodsState
     where round(coalesce(s.CurrNumber, 0), 4) - k.taken < 0
     order by k.InOutRecnum, k.MXRecNum
     limit 1;
end
$$;
