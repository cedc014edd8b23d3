-- Stock free for delivery dispatch: the balance less every document that has
-- left or is leaving the store and is not yet out of the balance.  A document
-- is on its way from its dispatch (SongHuoPdDate) through its delivery
-- (SongDaoDate) and the customer's confirmation (QueRenDate) until it is
-- approved (bit 4), when the balance itself lets the goods go; a superseded
-- one (bit 16) is counted by its pieces.  Whatever takes goods out of the
-- store holds them: out lines with a positive quantity, in lines with a
-- negative one (a purchase return), as stock_line_held counts them for
-- KDNumber, so no kind needs naming here.  p_exclude leaves out the document
-- of that number: the one under test.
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
                        and (a.SongHuoPdDate is not null or a.SongDaoDate is not null or a.QueRenDate is not null)
                        and a.InOutFlags & 20 = 0
                        and a.InOutNo is distinct from p_exclude), 0)
$$;

-- The documents dispatched and not yet approved, by store; the index of the
-- undelivered ones alone serves nothing any more.
create index if not exists storegoodsinout_dispatched_unapproved on StoreGoodsInOut (StoreID)
    where (SongHuoPdDate is not null or SongDaoDate is not null or QueRenDate is not null) and InOutFlags & 20 = 0;
drop index if exists storegoodsinout_dispatched_open;
