-- Stock free for installation dispatch: the balance less what dispatched
-- installations still hold, the sales issues dispatched (YewuFlag 128) and
-- not yet approved.  An approved issue has already left the balance, and a
-- superseded one is counted by its pieces.
create index if not exists storegoodsinout_install_held on StoreGoodsInOut (StoreID)
    where InOutType = 16 and YewuFlag & 128 = 128 and InOutFlags & 4 = 0 and InOutFlags & 16 = 0;

create or replace function fn_StoreNumber_AZ(p_store integer, p_goods integer, p_state varchar)
returns numeric
language sql stable
as $$
    select fn_StoreNumber_DQ(p_store, p_goods, p_state)
         - coalesce((select sum(abs(b.Amount))
                       from StoreGoodsInOut a
                       join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
                      where a.StoreID = p_store and a.InOutType = 16 and a.YewuFlag & 128 = 128
                        and a.InOutFlags & 4 = 0 and a.InOutFlags & 16 = 0
                        and b.GoodsCode = p_goods and b.GoodsState = p_state), 0)
$$;
