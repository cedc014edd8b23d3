-- Goods on their way out, one rule for every road.  A document row holds its
-- goods from the moment they leave for the customer, by a delivery dispatch
-- (SongHuoPdDate, then SongDaoDate and QueRenDate) or by an installation
-- dispatch of a kind the installation holds (YewuFlag 128, role 128), until
-- it is approved (bit 4), when the balance itself lets them go.  A
-- superseded row (bit 16) holds nothing: its pieces do.  Each line holds what
-- it takes out of the store (stock_line_held).
create or replace function stock_row_on_its_way(p_type integer, p_flags integer, p_yewu integer,
                                                p_dispatched timestamp, p_delivered timestamp,
                                                p_confirmed timestamp)
returns boolean
language sql stable
as $$
    select p_flags & 20 = 0
       and (p_dispatched is not null or p_delivered is not null or p_confirmed is not null
            or (p_yewu & 128 = 128
                and exists (select 1 from StockKindRole k where k.InOutType = p_type and k.Roles & 128 <> 0)))
$$;

-- What the rows on their way out of a store hold of one goods and state,
-- leaving out the document of number p_exclude (the one under test).  The
-- candidates come by the two partial indexes of dispatched rows (a row both
-- delivered and installed comes once, by the first); the rule above decides.
create or replace function stock_held_on_their_way(p_store integer, p_goods integer, p_state varchar,
                                                   p_exclude varchar default null)
returns numeric
language sql stable
as $$
    select coalesce(sum(stock_line_held(c.InOutFlags, b.Amount)), 0)
      from (select a.InOutRecnum, a.InOutFlags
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
               and a.InOutNo is distinct from p_exclude) c
      join StoreGoodsInOutDetail b on b.InOutRecnum = c.InOutRecnum
     where b.GoodsCode = p_goods and b.GoodsState = p_state
$$;

-- Stock free for every dispatch road, delivery and installation alike: the
-- balance less every hold of goods on their way out.
create or replace function fn_StoreNumber_SH(p_store integer, p_goods integer, p_state varchar,
                                             p_exclude varchar default null)
returns numeric
language sql stable
as $$
    select fn_StoreNumber_DQ(p_store, p_goods, p_state) - stock_held_on_their_way(p_store, p_goods, p_state, p_exclude)
$$;

create or replace function fn_StoreNumber_AZ(p_store integer, p_goods integer, p_state varchar)
returns numeric
language sql stable
as $$
    select fn_StoreNumber_SH(p_store, p_goods, p_state)
$$;

-- Approval test of stored documents (as 0018), now on the free stock: an
-- approval may not take what other documents hold on their way out, so the
-- balance left over is the balance less those holds less the quantities up
-- to the line.  A document on its way out itself leaves its own hold out
-- (rows of one document share its number).
create or replace function stock_approval_test(p_lock integer[], p_test integer[], p_run boolean)
returns table (SelfCode varchar, GoodsName varchar)
language plpgsql
set plan_cache_mode = force_generic_plan
set enable_seqscan = off
set enable_bitmapscan = off
set enable_hashjoin = off
set enable_mergejoin = off
as $$
declare
    v_number varchar;
begin
    perform lock_stock_documents(p_lock);
    if not p_run then
        return;
    end if;
    select a.InOutNo into v_number from StoreGoodsInOut a where a.InOutRecnum = p_test[1];
    return query
    select g.SelfCode::varchar, g.GoodsName::varchar
      from (select l.Doc, l.Line, l.Goods,
                   round(coalesce(s.CurrNumber, 0), 4)
                   - round(stock_held_on_their_way(l.Store, l.Goods, l.State, v_number), 4)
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
