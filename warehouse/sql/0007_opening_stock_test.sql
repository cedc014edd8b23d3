-- Re-saving a store's opening stock.  The opening figures replace the ones
-- posted before, so lowering them takes stock away like an issue: it is
-- tested under the balance locks and refused when a balance would fall
-- below zero.  The new opening document keeps the place of the one it
-- replaces in the order of approvals, and the balance rows it touches are
-- replayed from the documents: the average cost then runs from the new
-- opening price through every later movement, the figures the rebuild finds.

-- Replays the quantity, average cost and value of balance rows from the
-- approved documents, per balance row in the order they were approved
-- (documents from before the order was kept first, by approval date).  With
-- keys, only those rows, which the caller holds locked; with null arrays,
-- every row that has an approved line.  KDNumber is not touched.
create or replace function storegoodsshu_replay(p_stores integer[], p_goods integer[], p_states varchar[])
returns void
language plpgsql
as $$
declare
    c refcursor;
    r record;
    v_store integer;
    v_goods integer;
    v_state varchar;
    v_qty numeric := 0;
    v_avg numeric := 0;
    v_money numeric := 0;
    v_started boolean := false;
    v_more boolean;
begin
    if p_stores is null then
        open c for
            select a.StoreID, b.GoodsCode, b.GoodsState, a.InOutFlags & 1 = 1 as outside,
                   sum(b.Amount) as amount, sum(b.Amount * coalesce(b.SalePrice, 0)) as money
              from StoreGoodsInOut a
              join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
             where a.InOutFlags & 20 = 4
             group by a.InOutRecnum, b.GoodsCode, b.GoodsState
             order by a.StoreID, b.GoodsCode, b.GoodsState, a.StockSeq nulls first,
                      a.CheckDate nulls first, a.InOutRecnum;
    else
        -- a key without an approved line any more holds nothing
        update StoreGoodsShu x
           set CurrNumber = 0, AvePrice = 0, SPMoney = 0
          from unnest(p_stores, p_goods, p_states) as k(s, g, st)
         where x.StoreID = k.s and x.GoodsCode = k.g and x.GoodsState = k.st;
        open c for
            select a.StoreID, b.GoodsCode, b.GoodsState, a.InOutFlags & 1 = 1 as outside,
                   sum(b.Amount) as amount, sum(b.Amount * coalesce(b.SalePrice, 0)) as money
              from (select distinct s, g, st from unnest(p_stores, p_goods, p_states) as k(s, g, st)) k
              join StoreGoodsInOutDetail b on b.GoodsCode = k.g and b.GoodsState = k.st
              join StoreGoodsInOut a on a.InOutRecnum = b.InOutRecnum and a.StoreID = k.s
             where a.InOutFlags & 20 = 4
             group by a.InOutRecnum, b.GoodsCode, b.GoodsState
             order by a.StoreID, b.GoodsCode, b.GoodsState, a.StockSeq nulls first,
                      a.CheckDate nulls first, a.InOutRecnum;
    end if;
    loop
        fetch c into r;
        v_more := found;
        if not v_more or (v_started and (r.StoreID <> v_store or r.GoodsCode <> v_goods
                                        or r.GoodsState <> v_state)) then
            if v_started then
                insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState, CurrNumber, AvePrice, SPMoney)
                values (v_store, v_goods, v_state, v_qty, v_avg, v_money)
                on conflict (StoreID, GoodsCode, GoodsState) do update
                   set CurrNumber = excluded.CurrNumber, AvePrice = excluded.AvePrice, SPMoney = excluded.SPMoney;
            end if;
            exit when not v_more;
            v_started := false;
        end if;
        if not v_started then
            v_started := true;
            v_store := r.StoreID;
            v_goods := r.GoodsCode;
            v_state := r.GoodsState;
            v_qty := 0;
            v_avg := 0;
            v_money := 0;
        end if;
        -- The same arithmetic as storegoodsshu_move.
        if r.outside then
            v_qty := v_qty - r.amount;
        else
            if v_qty + r.amount > 0 then
                v_avg := round((v_money + r.money) / (v_qty + r.amount), 4);
            end if;
            v_qty := v_qty + r.amount;
        end if;
        v_money := round(v_qty * v_avg, 4);
    end loop;
    close c;
end
$$;

-- Recomputes every balance from the documents: the approved rows replayed,
-- then the open rows' held quantities.  Document writes wait while it runs.
create or replace function rebuild_storegoodsshu()
returns void
language plpgsql
as $$
begin
    lock table StoreGoodsInOut, StoreGoodsInOutDetail in share mode;
    lock table StoreGoodsShu in exclusive mode;
    delete from StoreGoodsShu;
    perform storegoodsshu_replay(null, null, null);
    insert into StoreGoodsShu (StoreID, GoodsCode, GoodsState, KDNumber)
    select a.StoreID, b.GoodsCode, b.GoodsState, sum(stock_line_held(a.InOutFlags, b.Amount))
      from StoreGoodsInOut a
      join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
     where a.InOutFlags & 20 = 0
     group by a.StoreID, b.GoodsCode, b.GoodsState
    having sum(stock_line_held(a.InOutFlags, b.Amount)) <> 0
    on conflict (StoreID, GoodsCode, GoodsState) do update set KDNumber = excluded.KDNumber;
end
$$;

-- The first goods (by goods and state) whose stock the opening record's
-- figures would take below zero: its stock now less what the record posted
-- before plus its figure now, where the figure is lower than before.  Meant
-- to run under the balance locks storeinit_post takes.
create or replace function storeinit_shortage(p_pdid integer)
returns table (SelfCode varchar, GoodsName varchar)
language plpgsql
as $$
#variable_conflict use_column
declare
    v_store integer;
begin
    select p.StoreID into v_store from StorePD p where p.PDID = p_pdid and p.PDType = '期初';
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
         group by d.GoodsCode, d.GoodsState)
    select gi.SelfCode::varchar, gi.GoodsName::varchar
      from posted o
      full join wanted n on n.g = o.g and n.st = o.st
      join GoodsInfoList gi on gi.GoodsCode = coalesce(n.g, o.g)
      left join StoreGoodsShu s
        on s.StoreID = v_store and s.GoodsCode = coalesce(n.g, o.g) and s.GoodsState = coalesce(n.st, o.st)
     where coalesce(n.q, 0) < coalesce(o.q, 0)
       and round(coalesce(s.CurrNumber, 0), 4) - coalesce(o.q, 0) + coalesce(n.q, 0) < 0
     order by coalesce(n.g, o.g), coalesce(n.st, o.st)
     limit 1;
end
$$;

-- Posts a store's opening figures: under the locks of the balance rows both
-- the old and the new figures touch, refused (-2, nothing changed; see
-- storeinit_shortage) when a balance would fall below zero; else the
-- documents this record posted before are taken back and one approved in
-- row with every line of a quantity other than 0 takes their place in the
-- order of approvals, and those balance rows are replayed.  Returns the
-- number of lines posted, -1 when there is no such record.
create or replace function storeinit_post(p_pdid integer, p_operator varchar)
returns integer
language plpgsql
as $$
declare
    v_store integer;
    v_seq bigint;
    v_goods integer[];
    v_states varchar[];
    v_amounts numeric[];
    v_prices numeric[];
    v_lock_stores integer[];
    v_lock_goods integer[];
    v_lock_states varchar[];
begin
    select StoreID into v_store from StorePD where PDID = p_pdid and PDType = '期初' for update;
    if not found then
        return -1;
    end if;
    select array_agg(v_store), array_agg(k.g), array_agg(k.st)
      into v_lock_stores, v_lock_goods, v_lock_states
      from (select d.GoodsCode as g, d.GoodsState as st from StorePDDetail d
              where d.PDID = p_pdid and d.SRNumber <> 0
             union
             select b.GoodsCode, b.GoodsState from StoreGoodsInOut a
               join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
              where a.InOutType = 3 and a.InOutNo = 'PD-' || p_pdid and a.StoreID = v_store) k;
    if v_lock_stores is null then
        return 0;
    end if;
    perform lock_stock_keys(v_lock_stores, v_lock_goods, v_lock_states);
    perform 1 from storeinit_shortage(p_pdid);
    if found then
        return -2;
    end if;

    select min(StockSeq) into v_seq
      from StoreGoodsInOut where InOutType = 3 and InOutNo = 'PD-' || p_pdid and StoreID = v_store;
    delete from StoreGoodsInOut where InOutType = 3 and InOutNo = 'PD-' || p_pdid and StoreID = v_store;
    select array_agg(GoodsCode order by GoodsCode, GoodsState), array_agg(GoodsState order by GoodsCode, GoodsState),
           array_agg(SRNumber order by GoodsCode, GoodsState),
           array_agg(coalesce(AvePrice, 0) order by GoodsCode, GoodsState)
      into v_goods, v_states, v_amounts, v_prices
      from StorePDDetail where PDID = p_pdid and SRNumber <> 0;
    perform storepd_document(p_pdid, v_store, false, localtimestamp, p_operator,
                             v_goods, v_states, v_amounts, v_prices);
    if v_seq is not null then
        update StoreGoodsInOut set StockSeq = v_seq
         where InOutType = 3 and InOutNo = 'PD-' || p_pdid and StoreID = v_store;
    end if;
    perform storegoodsshu_replay(v_lock_stores, v_lock_goods, v_lock_states);
    return coalesce(array_length(v_goods, 1), 0);
end
$$;
