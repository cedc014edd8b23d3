-- A typed count line whose posting would take goods that may not go below
-- zero there (the store gave away since the typing what the storekeeper
-- found missing) is refused with "请重新查询后再盘点".  The
-- query after that refusal (storepd_refresh, sql/0027) takes such a line
-- back to one not yet typed, so the grid shows it as the store stands and
-- the storekeeper counts it again against that.  A line that posts right
-- keeps what it was typed against.

-- The lines of an open count whose posting would take goods that may not go
-- below zero there below zero: a loss larger than the balance now.
create or replace function storepd_short_lines(p_pdid integer)
returns setof integer
language sql stable
as $$
    select d.PDRecNum
      from StorePD p
      join StorePDDetail d on d.PDID = p.PDID
      join GoodsInfoList g on g.GoodsCode = d.GoodsCode
      left join StoreGoodsShu s
        on s.StoreID = p.StoreID and s.GoodsCode = d.GoodsCode and s.GoodsState = d.GoodsState
     where p.PDID = p_pdid
       and coalesce(d.SRNumber, d.ZMNumber) < d.ZMNumber
       and coalesce(g.GoodsFlag, 0) & 2 = 0
       and round(coalesce(s.CurrNumber, 0), 4) + coalesce(d.SRNumber, d.ZMNumber) - d.ZMNumber < 0
$$;

create or replace function storepd_shortage(p_pdid integer)
returns table (SelfCode varchar, GoodsName varchar)
language sql stable
as $$
    select g.SelfCode::varchar, g.GoodsName::varchar
      from StorePDDetail d
      join GoodsInfoList g on g.GoodsCode = d.GoodsCode
     where d.PDRecNum in (select storepd_short_lines(p_pdid))
     order by d.GoodsCode, d.GoodsState
     limit 1
$$;
