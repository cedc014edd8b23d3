-- A count books each piece once.  Only a store's latest count posts: an
-- older one's book quantities were taken before the later count's, so
-- posting both would book the same difference twice.  And a posting never
-- takes goods that may not go below zero (GoodsFlag & 2 = 0) there: what
-- left the store since the count (a sale approved) was counted as missing
-- already.  A line that posts nothing is never refused.

-- The first goods (by goods and state) whose balance the count's loss would
-- take below zero.  Meant to run under the balance locks storepd_post takes.
create or replace function storepd_shortage(p_pdid integer)
returns table (SelfCode varchar, GoodsName varchar)
language sql stable
as $$
    select g.SelfCode::varchar, g.GoodsName::varchar
      from StorePD p
      join StorePDDetail d on d.PDID = p.PDID
      join GoodsInfoList g on g.GoodsCode = d.GoodsCode
      left join StoreGoodsShu s
        on s.StoreID = p.StoreID and s.GoodsCode = d.GoodsCode and s.GoodsState = d.GoodsState
     where p.PDID = p_pdid
       and coalesce(d.SRNumber, d.ZMNumber) < d.ZMNumber
       and coalesce(g.GoodsFlag, 0) & 2 = 0
       and round(coalesce(s.CurrNumber, 0), 4) + coalesce(d.SRNumber, d.ZMNumber) - d.ZMNumber < 0
     order by d.GoodsCode, d.GoodsState
     limit 1
$$;

-- Posts the profit and loss of an open count, as sql/0023 did, after two
-- refusals that write nothing: 3 when the store has a later count (the
-- store row is locked as a count's making locks it, so none is made
-- meanwhile), 4 when a loss would take a balance below zero
-- (storepd_shortage).  Returns 0 when posted, 1 when posted already, 2 when
-- there is no such count.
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
    perform 1 from YansecimaKf where StoreID = v_store for no key update;
    perform 1 from StorePD where PDType = '盘点' and StoreID = v_store and PDDate > v_date;
    if found then
        return 3;
    end if;
    perform lock_stock_keys(array_agg(v_store), array_agg(GoodsCode), array_agg(GoodsState))
       from StorePDDetail where PDID = p_pdid and SRNumber is distinct from ZMNumber;
    perform 1 from storepd_shortage(p_pdid);
    if found then
        return 4;
    end if;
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
