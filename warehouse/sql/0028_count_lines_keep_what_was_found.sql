-- A typed count line keeps what the storekeeper found: the difference
-- between his counted quantity and the book quantity his grid showed
-- (SRNumber - ZMNumber), whatever moves after it.  Each query of an open
-- count shows every line at the store's figures of that moment, a typed one
-- with its counted quantity moved by the same amount, so typing it again
-- records the difference against what the grid now shows, and a movement
-- between two typings is never booked twice.  A loss the store no longer
-- holds (the counted quantity would fall below none) is a line to count
-- again.  And a posting never leaves goods that may not go below zero with
-- fewer pieces than are on their way out.

-- Whether a schema step came with the upgrade running now: its row in the
-- step table was written by this very transaction or a savepoint in it (a
-- transaction number not older than this one's).  Every other row was
-- committed before this upgrade took the step table's lock, so by a
-- transaction numbered before it.  The clock cannot tell (a stamp without
-- zone, written in the zone of the session that applied it).
create or replace function schema_step_in_this_upgrade(p_step varchar)
returns boolean
language sql volatile
as $$
    select exists (select 1 from velmora_schema_steps s where s.step = p_step and age(s.xmin) <= 0)
$$;

-- A count open across the upgrade that brought the goods on their way
-- (sql/0023) was made by a version that posted the counted quantity against
-- the balance at the posting.  Its typed lines take their book from the
-- balance now less the pieces on their way now (shown beside it), the
-- counted quantity as typed: posted, and the pieces on their way approved,
-- the balance is what was counted.  sql/0025 lowered their book made from
-- an older balance; this replaces it.  The holds are read once per count.
with c as materialized (
    select p.PDID, p.StoreID, stock_held_on_their_way_by_goods(p.StoreID) as holds
      from StorePD p
     where p.PDType = '盘点' and coalesce(p.PDFlags, 0) = 0
       and schema_step_in_this_upgrade('warehouse/0023_count_knows_goods_on_their_way.sql')),
s as (select x.PDRecNum, round(coalesce(b.CurrNumber, 0), 4) - h.held as book, h.held
        from c
        join StorePDDetail x on x.PDID = c.PDID
        left join StoreGoodsShu b
          on b.StoreID = c.StoreID and b.GoodsCode = x.GoodsCode and b.GoodsState = x.GoodsState
       cross join lateral (select round(coalesce((c.holds -> stock_goods_key(x.GoodsCode, x.GoodsState))::numeric, 0), 4)
                                  as held) h
       where x.PDMXFlag = 1)
update StorePDDetail d
   set ZMNumber = s.book, OnWayNumber = s.held
  from s
 where d.PDRecNum = s.PDRecNum;

-- A count made under sql/0023 keeps the difference it was typed with.  When
-- sql/0025 came with this upgrade but sql/0023 came earlier, 0025 took its
-- clock for proof that 0023 came now (a session in a zone ahead had applied
-- it) and lowered the typed lines' book by the pieces on their way: the
-- same test, in the same transaction, tells which lines it lowered, and
-- they get those pieces back (the holds are those 0025 read: nothing moved
-- since within this transaction).
with c as materialized (
    select p.PDID, p.StoreID, stock_held_on_their_way_by_goods(p.StoreID) as holds
      from StorePD p
     where p.PDType = '盘点' and coalesce(p.PDFlags, 0) = 0
       and schema_step_in_this_upgrade('warehouse/0025_count_lines_as_queried.sql')
       and not schema_step_in_this_upgrade('warehouse/0023_count_knows_goods_on_their_way.sql')
       and exists (select 1 from velmora_schema_steps
                    where step = 'warehouse/0023_count_knows_goods_on_their_way.sql'
                      and applied_at >= localtimestamp)),
s as (select x.PDRecNum, h.held
        from c
        join StorePDDetail x on x.PDID = c.PDID
       cross join lateral (select round(coalesce((c.holds -> stock_goods_key(x.GoodsCode, x.GoodsState))::numeric, 0), 4)
                                  as held) h
       where x.PDMXFlag = 1 and h.held <> 0)
update StorePDDetail d
   set ZMNumber = d.ZMNumber + s.held
  from s
 where d.PDRecNum = s.PDRecNum;

-- Writing a line's counted quantity (and nothing of its book) marks a line
-- not yet typed as typed; a query that takes a typed line back to one not
-- yet typed is no typing.
create or replace function storepddetail_typed()
returns trigger
language plpgsql
as $$
begin
    if new.PDMXFlag = 0 and old.PDMXFlag = 0 and new.ZMNumber is not distinct from old.ZMNumber
       and new.SRNumber is distinct from old.SRNumber
       and exists (select 1 from StorePD where PDID = new.PDID and PDType = '盘点') then
        new.PDMXFlag := 1;
    end if;
    return new;
end
$$;

-- The query of an open count: every line at the store as it stands, book
-- quantity = balance less the pieces on their way out (shown beside it), in
-- one statement that reads the holds once.  A line not yet typed is counted
-- as booked; a typed one keeps its difference (counted = book +
-- difference), unless it is a loss the store no longer holds (counted below
-- none): that line is not yet typed again.  Only lines that move are
-- written (a new row version: a grid holding the older one is refused).
-- Meant to run with the count locked.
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
    with m as materialized (select stock_held_on_their_way_by_goods(v_store) as held),
    n as (select x.PDRecNum, x.ZMNumber, x.OnWayNumber, x.SRNumber, x.PDMXFlag,
                 round(coalesce(b.CurrNumber, 0), 4) - h.held as book, h.held,
                 case when x.PDMXFlag = 1 then coalesce(x.SRNumber, x.ZMNumber) - x.ZMNumber else 0 end as diff
            from StorePDDetail x
           cross join m
            left join StoreGoodsShu b
              on b.StoreID = v_store and b.GoodsCode = x.GoodsCode and b.GoodsState = x.GoodsState
           cross join lateral (select round(coalesce((m.held -> stock_goods_key(x.GoodsCode, x.GoodsState))::numeric, 0), 4)
                                      as held) h
           where x.PDID = p_pdid),
    s as (select n.*, case when n.diff < 0 and n.book + n.diff < 0 then 0 else n.PDMXFlag end as flag
            from n)
    update StorePDDetail d
       set ZMNumber = s.book, OnWayNumber = s.held,
           SRNumber = s.book + case when s.flag = 1 then s.diff else 0 end, PDMXFlag = s.flag
      from s
     where d.PDRecNum = s.PDRecNum
       and (s.ZMNumber, s.OnWayNumber, s.SRNumber, s.PDMXFlag)
           is distinct from (s.book, s.held, s.book + case when s.flag = 1 then s.diff else 0 end, s.flag);
end
$$;

-- The lines of an open count whose posting would leave goods that may not
-- go below zero there with fewer pieces than are on their way out: a loss
-- taking the balance below those pieces.  A line that posts nothing or a
-- gain is never one of them.  The holds are read once.
create or replace function storepd_short_lines(p_pdid integer)
returns setof integer
language sql stable
as $$
    with p as materialized (select StoreID, stock_held_on_their_way_by_goods(StoreID) as holds
                              from StorePD where PDID = p_pdid)
    select d.PDRecNum
      from p
      join StorePDDetail d on d.PDID = p_pdid
      join GoodsInfoList g on g.GoodsCode = d.GoodsCode
      left join StoreGoodsShu s
        on s.StoreID = p.StoreID and s.GoodsCode = d.GoodsCode and s.GoodsState = d.GoodsState
     where coalesce(d.SRNumber, d.ZMNumber) < d.ZMNumber
       and coalesce(g.GoodsFlag, 0) & 2 = 0
       and round(coalesce(s.CurrNumber, 0), 4) + coalesce(d.SRNumber, d.ZMNumber) - d.ZMNumber
           < round(coalesce((p.holds -> stock_goods_key(d.GoodsCode, d.GoodsState))::numeric, 0), 4)
$$;
