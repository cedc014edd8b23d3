-- A count knows the goods on their way out.  Pieces a delivery or an
-- installation has taken from the shelf stay in the balance until their
-- document is approved; a storekeeper cannot find them in the store.  So a
-- count's book quantity is the balance less those pieces (shown beside it
-- as OnWayNumber), the quantity found starts there, and the posting books
-- only the difference the storekeeper found (SRNumber - ZMNumber): goods on
-- their way leave the books once, by their own approval, and movements
-- between the count and its posting keep their effect.

alter table StorePDDetail add column if not exists OnWayNumber numeric(18,4) not null default 0;

-- Creates the count of a store and day: one line per goods item and state
-- with a balance row in the store, its book quantity the balance less what
-- is on its way out, the counted quantity starting at the book quantity.
-- Counts of a store are made one at a time (the store row is locked) and
-- follow each other in date order.  Returns the new PDID, -1 for a date
-- before the store's last count, -2 when the day is counted already.
-- (The first definitions of this and storepd_post, sql/0004, are taken out
-- of that script: this one defines them whole.)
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
    -- one statement: the balances and the holds come from one snapshot
    insert into StorePDDetail (PDID, GoodsCode, GoodsState, OnWayNumber, ZMNumber, SRNumber, AvePrice, OldAvePrice,
                               PDMXFlag)
    select v_pdid, s.GoodsCode, s.GoodsState, s.held, s.CurrNumber - s.held, s.CurrNumber - s.held,
           s.AvePrice, s.AvePrice, 0
      from (select b.GoodsCode, b.GoodsState, b.CurrNumber, b.AvePrice,
                   stock_held_on_their_way(b.StoreID, b.GoodsCode, b.GoodsState) as held
              from StoreGoodsShu b
             where b.StoreID = p_store) s
     order by s.GoodsCode, s.GoodsState;
    return v_pdid;
end
$$;

-- Posts the profit and loss of an open count: each line's difference
-- between the quantity found and its book quantity becomes a line of the
-- gain (in, at the line's price) or loss (out) document, under the locks of
-- the balance rows they move, and the count is marked posted.  A line left
-- as counted posts nothing.  Returns 0 when posted, 1 when posted already,
-- 2 when there is no such count.
create or replace function storepd_post(p_pdid integer, p_operator varchar)
returns integer
language plpgsql
as $$
declare
    v_store integer;
    v_flags integer;
    v_date date;
    r record;
    v_in_goods integer[] := '{}';
    v_in_states varchar[] := '{}';
    v_in_amounts numeric[] := '{}';
    v_in_prices numeric[] := '{}';
    v_out_goods integer[] := '{}';
    v_out_states varchar[] := '{}';
    v_out_amounts numeric[] := '{}';
    v_out_prices numeric[] := '{}';
begin
    select StoreID, PDFlags, PDDate into v_store, v_flags, v_date
      from StorePD where PDID = p_pdid and PDType = '盘点' for update;
    if not found then
        return 2;
    end if;
    if coalesce(v_flags, 0) >= 1 then
        return 1;
    end if;
    perform lock_stock_keys(array_agg(v_store), array_agg(GoodsCode), array_agg(GoodsState))
       from StorePDDetail where PDID = p_pdid and SRNumber is distinct from ZMNumber;
    for r in
        select d.GoodsCode, d.GoodsState, coalesce(d.AvePrice, 0) as price,
               coalesce(d.SRNumber, d.ZMNumber) - d.ZMNumber as diff
          from StorePDDetail d
         where d.PDID = p_pdid
         order by d.GoodsCode, d.GoodsState
    loop
        if r.diff > 0 then
            v_in_goods := v_in_goods || r.GoodsCode;
            v_in_states := v_in_states || r.GoodsState;
            v_in_amounts := v_in_amounts || r.diff;
            v_in_prices := v_in_prices || r.price;
        elsif r.diff < 0 then
            v_out_goods := v_out_goods || r.GoodsCode;
            v_out_states := v_out_states || r.GoodsState;
            v_out_amounts := v_out_amounts || -r.diff;
            v_out_prices := v_out_prices || r.price;
        end if;
    end loop;
    perform storepd_document(p_pdid, v_store, false, v_date::timestamp, p_operator,
                             v_in_goods, v_in_states, v_in_amounts, v_in_prices);
    perform storepd_document(p_pdid, v_store, true, v_date::timestamp, p_operator,
                             v_out_goods, v_out_states, v_out_amounts, v_out_prices);
    update StorePD set PDFlags = 1 where PDID = p_pdid;
    return 0;
end
$$;
