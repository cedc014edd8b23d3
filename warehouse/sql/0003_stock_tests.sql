-- The stock tests of the document steps.  They run inside the step's
-- transaction after locking every balance row the step will read or move,
-- in one order (store, goods, state): two workstations testing the same
-- stock wait for each other instead of both passing, and never deadlock.
-- The triggers then find the rows already locked.

-- Locks the balance rows of the given keys in order, each by its key (a
-- missing row is made first).
create or replace function lock_stock_keys(p_stores integer[], p_goods integer[], p_states varchar[])
returns void
language plpgsql
as $$
declare
    r record;
begin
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

-- Save test of a document's lines before they are written: locks the keys,
-- then returns the first line (in line order) short of stock, none when all
-- pass.  p_test 1: KC - KD - quantity >= 0 with the document's own stored
-- lines left out of KD, goods allowed to go negative (GoodsFlag & 2) not
-- tested; p_test 2: KC - quantity >= 0 for every goods; 0: lock only.  A
-- goods named on several lines is tested with the quantities up to that line.
create or replace function stock_save_test(p_lock_stores integer[], p_lock_goods integer[],
                                           p_lock_states varchar[], p_store integer, p_goods integer[],
                                           p_states varchar[], p_amounts numeric[], p_test integer,
                                           p_exclude integer)
returns table (LineNo bigint, SelfCode varchar, GoodsName varchar)
language plpgsql
as $$
begin
    perform lock_stock_keys(p_lock_stores, p_lock_goods, p_lock_states);
    if p_test = 0 then
        return;
    end if;
    return query
    select k.n, g.SelfCode::varchar, g.GoodsName::varchar
      from (select x.*, sum(round(x.amount, 4)) over (partition by x.goods, x.state order by x.n) as taken
              from unnest(p_goods, p_states, p_amounts) with ordinality as x(goods, state, amount, n)) k
      join GoodsInfoList g on g.GoodsCode = k.goods
     where (p_test = 2 or g.GoodsFlag & 2 = 0)
       and round(fn_StoreNumber_DQ(p_store, k.goods, k.state), 4)
           - case when p_test = 1 then round(fn_StoreNumber_KD(p_store, k.goods, k.state, 0, p_exclude), 4)
                  else 0 end
           - k.taken < 0
     order by k.n
     limit 1;
end
$$;

-- Approval test of stored documents: locks the balance rows of all the
-- rows in p_lock, then (when p_run) returns the first line of the out rows
-- among p_test whose store holds less than the quantity (KC - quantity >= 0;
-- GoodsFlag not consulted).
create or replace function stock_approval_test(p_lock integer[], p_test integer[], p_run boolean)
returns table (SelfCode varchar, GoodsName varchar)
language plpgsql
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
     where round(fn_StoreNumber_DQ(k.StoreID, k.GoodsCode, k.GoodsState), 4) - k.taken < 0
     order by k.InOutRecnum, k.MXRecNum
     limit 1;
end
$$;
