-- A count reads what the goods on their way out of its store hold in one
-- pass over the store's dispatched rows, not once per line: a store of
-- fifteen thousand goods with some hundreds of documents on their way took
-- minutes to count and again at every query.  The rows on their way are
-- still chosen by one rule (sql/0021), now a function of its own that both
-- the one-goods figure of the dispatch tests and the whole store's read.

-- The rows on their way out of a store, leaving out the document of number
-- p_exclude (the one under test).  The candidates come by the two partial
-- indexes of dispatched rows (a row both delivered and installed comes once,
-- by the first); stock_row_on_its_way decides.
create or replace function stock_rows_on_their_way(p_store integer, p_exclude varchar default null)
returns table (InOutRecnum integer, InOutFlags integer)
language sql stable
as $$
    select a.InOutRecnum, a.InOutFlags
      from StoreGoodsInOut a
     where a.StoreID = p_store
       and (a.SongHuoPdDate is not null or a.SongDaoDate is not null or a.QueRenDate is not null)
       and a.InOutFlags & 20 = 0
       and a.InOutNo is distinct from p_exclude
    union all
    select a.InOutRecnum, a.InOutFlags
      from StoreGoodsInOut a
     where a.StoreID = p_store
       and a.YewuFlag & 128 = 128 and a.InOutFlags & 4 = 0 and a.InOutFlags & 16 = 0
       and a.SongHuoPdDate is null and a.SongDaoDate is null and a.QueRenDate is null
       and stock_row_on_its_way(a.InOutType, a.InOutFlags, a.YewuFlag, a.SongHuoPdDate, a.SongDaoDate,
                                a.QueRenDate)
       and a.InOutNo is distinct from p_exclude
$$;

create or replace function stock_held_on_their_way(p_store integer, p_goods integer, p_state varchar,
                                                   p_exclude varchar default null)
returns numeric
language sql stable
as $$
    select coalesce(sum(stock_line_held(c.InOutFlags, b.Amount)), 0)
      from stock_rows_on_their_way(p_store, p_exclude) c
      join StoreGoodsInOutDetail b on b.InOutRecnum = c.InOutRecnum
     where b.GoodsCode = p_goods and b.GoodsState = p_state
$$;

-- The key of a goods and state in stock_held_on_their_way_by_goods.
create or replace function stock_goods_key(p_goods integer, p_state varchar)
returns text
language sql immutable
as $$
    select p_goods::text || '/' || p_state::text
$$;

-- What the rows on their way out of a store hold, by goods and state: one
-- object keyed by stock_goods_key (each goods and state such a row names),
-- that a count's lines look up one by one whatever the planner makes of them.
create or replace function stock_held_on_their_way_by_goods(p_store integer)
returns jsonb
language sql stable
as $$
    select coalesce(jsonb_object_agg(stock_goods_key(g.GoodsCode, g.GoodsState), g.held), '{}')
      from (select b.GoodsCode, b.GoodsState, sum(stock_line_held(c.InOutFlags, b.Amount)) as held
              from stock_rows_on_their_way(p_store) c
              join StoreGoodsInOutDetail b on b.InOutRecnum = c.InOutRecnum
             group by b.GoodsCode, b.GoodsState) g
$$;

-- sql/0023's making of a count, the holds read once.
create or replace function P_StoreNumber_Pandian(p_operator varchar, p_store integer, p_date date)
returns integer
language plpgsql
as $$
declare
    v_last date;
    v_pdid integer;
begin
    perform 1 from YansecimaKf where StoreID = p_store for no key update;
    if not found then
        raise exception 'store % does not exist', p_store;
    end if;
    select max(PDDate) into v_last from StorePD where PDType = '盘点' and StoreID = p_store;
    if v_last is not null and p_date < v_last then
        return -1;
    end if;
    if v_last = p_date then
        return -2;
    end if;
    insert into StorePD (PDType, StoreID, PDDate, CZY, PDFlags)
    values ('盘点', p_store, p_date, p_operator, 0)
    returning PDID into v_pdid;
    -- one statement: the balances and the holds come from one snapshot, the
    -- holds read once (materialized)
    insert into StorePDDetail (PDID, GoodsCode, GoodsState, OnWayNumber, ZMNumber, SRNumber, AvePrice, OldAvePrice,
                               PDMXFlag)
    with h as materialized (select stock_held_on_their_way_by_goods(p_store) as held)
    select v_pdid, s.GoodsCode, s.GoodsState, s.held, s.CurrNumber - s.held, s.CurrNumber - s.held,
           s.AvePrice, s.AvePrice, 0
      from (select b.GoodsCode, b.GoodsState, b.CurrNumber, b.AvePrice,
                   coalesce((h.held -> stock_goods_key(b.GoodsCode, b.GoodsState))::numeric, 0) as held
              from StoreGoodsShu b
             cross join h
             where b.StoreID = p_store) s
     order by s.GoodsCode, s.GoodsState;
    return v_pdid;
end
$$;

-- sql/0025's query of an open count, the holds read once, and first the
-- short lines (sql/0026) taken back to lines not yet typed.
create or replace function storepd_refresh(p_pdid integer)
returns void
language plpgsql
as $$
declare
    v_store integer;
begin
    select StoreID into v_store from StorePD where PDID = p_pdid and PDType = '盘点' and coalesce(PDFlags, 0) = 0;
    if not found then
        return;
    end if;
    update StorePDDetail
       set PDMXFlag = 0
     where PDRecNum in (select storepd_short_lines(p_pdid)) and PDMXFlag = 1;
    -- balances and holds from one snapshot: one statement reads both, the
    -- holds once (materialized)
    with m as materialized (select stock_held_on_their_way_by_goods(v_store) as held),
    s as (select x.PDRecNum, round(coalesce(b.CurrNumber, 0), 4) - h.held as book, h.held
            from StorePDDetail x
           cross join m
            left join StoreGoodsShu b
              on b.StoreID = v_store and b.GoodsCode = x.GoodsCode and b.GoodsState = x.GoodsState
           cross join lateral (select round(coalesce((m.held -> stock_goods_key(x.GoodsCode, x.GoodsState))::numeric, 0), 4)
                                      as held) h
           where x.PDID = p_pdid and x.PDMXFlag = 0)
    update StorePDDetail d
       set ZMNumber = s.book, OnWayNumber = s.held, SRNumber = s.book
      from s
     where d.PDRecNum = s.PDRecNum
       and (d.ZMNumber, d.OnWayNumber, d.SRNumber) is distinct from (s.book, s.held, s.book);
end
$$;
