-- A count line is counted against what its grid showed.  A line not yet
-- typed (PDMXFlag 0) follows the store: each query of the open count takes
-- its book quantity and the pieces on their way out again, its counted
-- quantity with them.  Writing a line's counted quantity (and nothing of its
-- book) marks it typed (PDMXFlag 1): its book quantity and pieces on their
-- way stay as the grid showed them, and the posting books what was found
-- against them.  A car that leaves between the count's making and the
-- counting is then no loss: the query after it shows the piece on its way.

-- Lines of open counts left as counted hold their book as counted quantity,
-- so a query that moves a line's book moves both; lines whose counted
-- quantity differs were typed.
update StorePDDetail d
   set SRNumber = d.ZMNumber
  from StorePD p
 where p.PDID = d.PDID and p.PDType = '盘点' and coalesce(p.PDFlags, 0) = 0 and d.SRNumber is null;
update StorePDDetail d
   set PDMXFlag = 1
  from StorePD p
 where p.PDID = d.PDID and p.PDType = '盘点' and coalesce(p.PDFlags, 0) = 0
   and d.SRNumber <> d.ZMNumber and d.PDMXFlag = 0;

-- An open count made by a version before sql/0023 (that step applied by
-- this same upgrade) holds in its lines' book the pieces a car or an
-- installer took: posting it would book them as lost, and their sale's
-- approval would take them again.  It posts as one made now: a typed line
-- has its book lowered by the pieces on their way now (shown beside it),
-- its found quantity as typed.
update StorePDDetail d
   set OnWayNumber = s.held, ZMNumber = d.ZMNumber - s.held
  from (select x.PDRecNum, round(stock_held_on_their_way(p.StoreID, x.GoodsCode, x.GoodsState), 4) as held
          from StorePD p
          join StorePDDetail x on x.PDID = p.PDID
         where p.PDType = '盘点' and coalesce(p.PDFlags, 0) = 0 and x.PDMXFlag = 1) s
 where d.PDRecNum = s.PDRecNum and s.held <> 0
   and exists (select 1 from velmora_schema_steps
                where step = 'warehouse/0023_count_knows_goods_on_their_way.sql' and applied_at >= localtimestamp);

create or replace function storepddetail_typed()
returns trigger
language plpgsql
as $$
begin
    if new.PDMXFlag = 0 and new.ZMNumber is not distinct from old.ZMNumber
       and new.SRNumber is distinct from old.SRNumber
       and exists (select 1 from StorePD where PDID = new.PDID and PDType = '盘点') then
        new.PDMXFlag := 1;
    end if;
    return new;
end
$$;

drop trigger if exists storepddetail_typed on StorePDDetail;
create trigger storepddetail_typed before update of SRNumber on StorePDDetail
    for each row execute function storepddetail_typed();

-- Takes the lines of an open count not yet typed to the store as it stands:
-- book quantity = balance less the pieces on their way out (shown beside
-- it), counted quantity = book quantity; lines already so are not written.
-- Balances and holds are read in one statement.  Meant to run with the
-- count locked.
create or replace function storepd_refresh(p_pdid integer)
returns void
language sql
as $$
    update StorePDDetail d
       set ZMNumber = s.book, OnWayNumber = s.held, SRNumber = s.book
      from (select x.PDRecNum, round(coalesce(b.CurrNumber, 0), 4) - h.held as book, h.held
              from StorePD p
              join StorePDDetail x on x.PDID = p.PDID
              left join StoreGoodsShu b
                on b.StoreID = p.StoreID and b.GoodsCode = x.GoodsCode and b.GoodsState = x.GoodsState
             cross join lateral (select round(stock_held_on_their_way(p.StoreID, x.GoodsCode, x.GoodsState), 4)
                                        as held) h
             where p.PDID = p_pdid and p.PDType = '盘点' and coalesce(p.PDFlags, 0) = 0
               and x.PDMXFlag = 0) s
     where d.PDRecNum = s.PDRecNum
       and (d.ZMNumber, d.OnWayNumber, d.SRNumber) is distinct from (s.book, s.held, s.book)
$$;

-- Lines left as counted follow the store from now on.
select storepd_refresh(PDID) from StorePD where PDType = '盘点' and coalesce(PDFlags, 0) = 0;
