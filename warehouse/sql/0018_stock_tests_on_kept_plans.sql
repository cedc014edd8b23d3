-- The stock tests run on kept plans that can only follow keys.  Planning a
-- statement afresh for every document (as 0015 did, to keep an opening
-- stock's average document from turning the read into a scan) cost more
-- than the rest of a five-line test.  Here each function keeps its plans and
-- holds the planner to index look-ups and nested loops while it plans them,
-- so the plan is the one a few lines need whatever the statistics say: a
-- document's lines by its key, each line's goods and balance by theirs.

-- The lines of the given document rows with their row's store and flags,
-- one document at a time by its key.
create or replace function stock_document_lines(p_docs integer[])
returns table (Doc integer, Line integer, Store integer, Flags integer, Goods integer, State varchar,
               Amount numeric)
language plpgsql
stable
set plan_cache_mode = force_generic_plan
set enable_seqscan = off
set enable_bitmapscan = off
set enable_hashjoin = off
set enable_mergejoin = off
as $$
declare
    v_doc integer;
begin
    foreach v_doc in array coalesce(p_docs, '{}') loop
        return query
        select a.InOutRecnum, b.MXRecNum, a.StoreID, a.InOutFlags, b.GoodsCode, b.GoodsState::varchar, b.Amount
          from StoreGoodsInOut a
          join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
         where a.InOutRecnum = v_doc;
    end loop;
end
$$;

-- Approval test of stored documents: locks the balance rows of all the
-- rows in p_lock, then (when p_run) returns the first line of p_test whose
-- store holds less than the quantities up to that line take (out rows take
-- their quantity, in rows the negated one; GoodsFlag not consulted).  The
-- balances are read after the lock, so they are the ones the approval will
-- move.
create or replace function stock_approval_test(p_lock integer[], p_test integer[], p_run boolean)
returns table (SelfCode varchar, GoodsName varchar)
language plpgsql
set plan_cache_mode = force_generic_plan
set enable_seqscan = off
set enable_bitmapscan = off
set enable_hashjoin = off
set enable_mergejoin = off
as $$
begin
    perform lock_stock_documents(p_lock);
    if not p_run then
        return;
    end if;
    return query
    select g.SelfCode::varchar, g.GoodsName::varchar
      from (select l.Doc, l.Line, l.Goods,
                   round(coalesce(s.CurrNumber, 0), 4)
                   - sum(case when l.Flags & 1 = 1 then l.Amount else -l.Amount end)
                         over (partition by l.Store, l.Goods, l.State order by l.Doc, l.Line) as left_over
              from stock_document_lines(p_test) l
              left join StoreGoodsShu s
                on s.StoreID = l.Store and s.GoodsCode = l.Goods and s.GoodsState = l.State) t
      join GoodsInfoList g on g.GoodsCode = t.Goods
     where t.left_over < 0
     order by t.Doc, t.Line
     limit 1;
end
$$;

-- Save test of a document's lines before they are written: locks the keys,
-- then returns the first line (in line order) short of stock, none when all
-- pass.  p_test 1: KC - KD - quantity >= 0 with the document's own stored
-- lines left out of KD, goods allowed to go negative (GoodsFlag & 2) not
-- tested; p_test 2: KC - quantity >= 0 for every goods; 0: lock only.  A
-- goods named on several lines is tested with the quantities up to that line;
-- a line of unknown goods is not tested.
create or replace function stock_save_test(p_lock_stores integer[], p_lock_goods integer[],
                                           p_lock_states varchar[], p_store integer, p_goods integer[],
                                           p_states varchar[], p_amounts numeric[], p_test integer,
                                           p_exclude integer)
returns table (LineNo bigint, SelfCode varchar, GoodsName varchar)
language plpgsql
set plan_cache_mode = force_generic_plan
set enable_seqscan = off
set enable_bitmapscan = off
set enable_hashjoin = off
set enable_mergejoin = off
as $$
begin
    perform lock_stock_keys(p_lock_stores, p_lock_goods, p_lock_states);
    if p_test = 0 then
        return;
    end if;
    return query
    select t.n, t.SelfCode, t.GoodsName
      from (select x.n, g.SelfCode::varchar as SelfCode, g.GoodsName::varchar as GoodsName, g.GoodsFlag,
                   round(coalesce(s.CurrNumber, 0), 4)
                   - case when p_test <> 1 then 0
                          when p_exclude <> 0 then round(fn_StoreNumber_KD(p_store, x.goods, x.state, 0, p_exclude), 4)
                          else round(coalesce(s.KDNumber, 0), 4) end
                   - sum(round(x.amount, 4)) over (partition by x.goods, x.state order by x.n) as left_over
              from unnest(p_goods, p_states, p_amounts) with ordinality as x(goods, state, amount, n)
              join GoodsInfoList g on g.GoodsCode = x.goods
              left join StoreGoodsShu s
                on s.StoreID = p_store and s.GoodsCode = x.goods and s.GoodsState = x.state) t
     where (p_test = 2 or coalesce(t.GoodsFlag & 2 = 0, false)) and t.left_over < 0
     order by t.n
     limit 1;
end
$$;
