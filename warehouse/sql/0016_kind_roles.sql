-- What each stock document kind (InOutType) is, for the server's functions:
-- the role bits its traits declare (core/StockKindRoles.h), one row per
-- kind, written by the kind's owner in its own sql/ script.  The functions
-- here read roles, never kind numbers, so a kind joins them by its row.
-- Bits: 1 purchase goods, 2 supplier money, 4 sales goods, 8 dispatched
-- from stock, 16 production goods, 32 material, 64 price only, 128 held
-- by an installation dispatch until approved.
create table if not exists StockKindRole (
    InOutType integer primary key,
    Roles integer not null default 0
);

insert into StockKindRole (InOutType, Roles) values (5, 64)  -- the price adjustment: price only
    on conflict (InOutType) do nothing;

-- How often each person stands in each role on the stock documents dated
-- p_from <= InOutDate < p_to (the personnel statistics, P_RepSearch_Penson):
-- one count per document (both rows of a two-row kind count once), split
-- pieces left out.  ZDNumber the maker, DYNumber the printer, SHNumber the
-- approver, ZZNumber_XS11 either salesperson of a sales kind (4),
-- ZZNumber_CG11 the buyer of a purchase goods or supplier money kind (1, 2).
create or replace function fn_RoleCounts_Stock(p_from date, p_to date)
returns table (C_code varchar, Role varchar, Number bigint)
language sql stable
as $$
    select trim(x.man)::varchar, x.role::varchar,
           count(distinct (a.InOutType, coalesce(a.InOutNo, a.InOutRecnum::text)))
      from StoreGoodsInOut a
      left join StockKindRole k on k.InOutType = a.InOutType
     cross join lateral (values ('ZDNumber', a.ZDMan), ('DYNumber', a.PrintMan), ('SHNumber', a.CheckMan),
                                ('ZZNumber_XS11', case when k.Roles & 4 <> 0 then a.SellMan end),
                                ('ZZNumber_XS11', case when k.Roles & 4 <> 0
                                                        and trim(a.SellMan2) is distinct from trim(a.SellMan)
                                                       then a.SellMan2 end),
                                ('ZZNumber_CG11', case when k.Roles & 3 <> 0 then a.SellMan end)) x(role, man)
     where a.InOutDate >= p_from and a.InOutDate < p_to and a.InOutFlags & 64 = 0
       and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
$$;

-- Stock free for installation dispatch: the balance less what dispatched
-- installations still hold, the documents of the kinds held so (128)
-- dispatched (YewuFlag 128) and not yet approved.  An approved one has
-- already left the balance, and a superseded one is counted by its pieces.
create or replace function fn_StoreNumber_AZ(p_store integer, p_goods integer, p_state varchar)
returns numeric
language sql stable
as $$
    select fn_StoreNumber_DQ(p_store, p_goods, p_state)
         - coalesce((select sum(abs(b.Amount))
                       from StoreGoodsInOut a
                       join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
                      where a.StoreID = p_store and a.YewuFlag & 128 = 128
                        and a.InOutType in (select k.InOutType from StockKindRole k where k.Roles & 128 <> 0)
                        and a.InOutFlags & 4 = 0 and a.InOutFlags & 16 = 0
                        and b.GoodsCode = p_goods and b.GoodsState = p_state), 0)
$$;

-- The installations dispatched and still held, by store, whatever their kind
-- (only the installation road sets YewuFlag 128).
drop index if exists storegoodsinout_install_held;
create index if not exists storegoodsinout_install_dispatched on StoreGoodsInOut (StoreID)
    where YewuFlag & 128 = 128 and InOutFlags & 4 = 0 and InOutFlags & 16 = 0;
