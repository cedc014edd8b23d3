-- The opening record's rows carry each line's version (its xmin as text,
-- RowVersion), read in the function's own statement so that the lines it
-- makes on the first reading have theirs too: a save refuses a line another
-- workstation saved since the form read it.
drop function if exists P_StoreInit(varchar, integer);
create function P_StoreInit(p_operator varchar, p_store integer)
returns table (SelfCode varchar, ChucangCode varchar, GoodsName varchar, Model varchar, Style varchar,
               Unit varchar, GoodsState varchar, SRNumber numeric, AvePrice numeric, ZMNumber numeric,
               OldAvePrice numeric, PDID integer, PDRecNum integer, PDMXFlag integer, RowVersion text)
language plpgsql
as $$
#variable_conflict use_column
declare
    v_pdid integer;
begin
    select p.PDID into v_pdid from StorePD p where p.PDType = '期初' and p.StoreID = p_store;
    if v_pdid is null then
        insert into StorePD (PDType, StoreID, PDDate, CZY, PDFlags)
        values ('期初', p_store, current_date, p_operator, 0)
        on conflict do nothing;
        select p.PDID into v_pdid from StorePD p where p.PDType = '期初' and p.StoreID = p_store;
    end if;
    insert into StorePDDetail as d (PDID, GoodsCode, GoodsState, ZMNumber, SRNumber, AvePrice, OldAvePrice, PDMXFlag)
    select v_pdid, g.GoodsCode, st.s, coalesce(b.CurrNumber, 0), 0, 0, coalesce(b.AvePrice, 0), 0
      from GoodsInfoList g
     cross join (values ('成品'), ('半成品'), ('样品')) as st(s)
      left join StoreGoodsShu b on b.StoreID = p_store and b.GoodsCode = g.GoodsCode and b.GoodsState = st.s
     where g.GoodsFlag & 1 = 0
       and not exists (select 1 from StorePDDetail x
                        where x.PDID = v_pdid and x.GoodsCode = g.GoodsCode and x.GoodsState = st.s)
     order by g.GoodsCode, st.s
    on conflict do nothing;
    return query
    select g.SelfCode::varchar, g.ChucangCode, g.GoodsName, g.Model, g.Style, g.Unit, d.GoodsState,
           d.SRNumber, d.AvePrice, d.ZMNumber, d.OldAvePrice, d.PDID, d.PDRecNum, d.PDMXFlag, d.xmin::text
      from StorePDDetail d
      join GoodsInfoList g on g.GoodsCode = d.GoodsCode
     where d.PDID = v_pdid and g.GoodsFlag & 1 = 0
     order by g.SelfCode, d.GoodsState desc;
end
$$;
