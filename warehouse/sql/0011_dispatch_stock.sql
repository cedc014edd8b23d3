-- Stock free for delivery dispatch: the balance less what documents already
-- dispatched will take out of the store before they are approved (the out
-- lines of sales issues, purchase returns and transfer out rows that carry
-- SongHuoPdDate, are not delivered, not approved and not superseded).  An
-- approved document's goods have already left the balance.  p_exclude
-- leaves out the document of that number: the one under test.
drop function if exists fn_StoreNumber_SH(integer, integer, varchar);

create or replace function fn_StoreNumber_SH(p_store integer, p_goods integer, p_state varchar,
                                             p_exclude varchar default null)
returns numeric
language sql stable
as $$
    select fn_StoreNumber_DQ(p_store, p_goods, p_state)
         - coalesce((select sum(stock_line_held(a.InOutFlags, b.Amount))
                       from StoreGoodsInOut a
                       join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
                      where a.StoreID = p_store and b.GoodsCode = p_goods and b.GoodsState = p_state
                        and a.SongHuoPdDate is not null and a.SongDaoDate is null
                        and a.InOutFlags & 21 = 1
                        and a.InOutType in (2, 12, 16)
                        and a.InOutNo is distinct from p_exclude), 0)
$$;

-- The documents dispatched and still to leave the store, by store.
create index if not exists storegoodsinout_dispatched_open on StoreGoodsInOut (StoreID)
    where SongHuoPdDate is not null and SongDaoDate is null and InOutFlags & 21 = 1;
