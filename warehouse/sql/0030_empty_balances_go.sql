-- A balance row that holds nothing (no pieces, none held back, no value) is
-- no use: every stock test makes one for the keys it locks, an opening set
-- back to 0 or a deleted document leaves one behind.  Such rows go with their
-- goods item or store, inside the delete's transaction, beside the opening
-- lines of 0; nothing removes them earlier, so the stock lists show what they
-- showed.  A row a document line names needs no test here: that line's own
-- key refuses the delete, which undoes the whole of it.  The average cost a
-- row keeps after its pieces went is no holding.
create or replace function storegoodsshu_empty(p_number numeric, p_held numeric, p_money numeric)
returns boolean
language sql
immutable
as $$
    select p_number = 0 and p_held = 0 and p_money = 0
$$;

drop trigger if exists goodsinfolist_drop_empty_opening_lines on GoodsInfoList;
drop function if exists goodsinfolist_drop_empty_opening_lines();
create or replace function goodsinfolist_drop_empty_rows() returns trigger language plpgsql as $$
begin
    -- a line typed meanwhile is waited for and kept
    delete from StorePDDetail d
     using StorePD p
     where d.GoodsCode = old.GoodsCode and p.PDID = d.PDID and p.PDType = '期初'
       and storepd_opening_line_empty(d.SRNumber, d.AvePrice);
    -- locked in the stock writers' order (store, goods, state); a row that
    -- took a figure meanwhile stays
    perform 1 from StoreGoodsShu s
      where s.GoodsCode = old.GoodsCode and storegoodsshu_empty(s.CurrNumber, s.KDNumber, s.SPMoney)
      order by s.StoreID, s.GoodsState
      for update;
    delete from StoreGoodsShu s
     where s.GoodsCode = old.GoodsCode and storegoodsshu_empty(s.CurrNumber, s.KDNumber, s.SPMoney);
    return old;
end
$$;
create trigger goodsinfolist_drop_empty_rows before delete on GoodsInfoList
    for each row execute function goodsinfolist_drop_empty_rows();

-- The store's opening record goes too once it has no line left; it is locked
-- first, so no line is added to it meanwhile (its lines would go with it).
drop trigger if exists yansecimakf_drop_empty_opening on YansecimaKf;
drop function if exists yansecimakf_drop_empty_opening();
create or replace function yansecimakf_drop_empty_rows() returns trigger language plpgsql as $$
declare
    v_pdid integer;
begin
    select p.PDID into v_pdid from StorePD p where p.PDType = '期初' and p.StoreID = old.StoreID for update;
    if v_pdid is not null then
        delete from StorePDDetail d
         where d.PDID = v_pdid and storepd_opening_line_empty(d.SRNumber, d.AvePrice);
        delete from StorePD p
         where p.PDID = v_pdid and not exists (select 1 from StorePDDetail d where d.PDID = v_pdid);
    end if;
    perform 1 from StoreGoodsShu s
      where s.StoreID = old.StoreID and storegoodsshu_empty(s.CurrNumber, s.KDNumber, s.SPMoney)
      order by s.GoodsCode, s.GoodsState
      for update;
    delete from StoreGoodsShu s
     where s.StoreID = old.StoreID and storegoodsshu_empty(s.CurrNumber, s.KDNumber, s.SPMoney);
    return old;
end
$$;
create trigger yansecimakf_drop_empty_rows before delete on YansecimaKf
    for each row execute function yansecimakf_drop_empty_rows();

-- Whether the 库房期初 alone keeps a goods item or a store from its delete:
-- with the opening lines holding a figure and what they posted taken away,
-- the delete would pass.  Tried inside a subtransaction that is always
-- undone (the state 'VUNDO' raised at its end), so the refusal's words name
-- what the user can change.  The locks are taken in the deletes' order (the
-- goods item or store first).
create or replace function goods_held_by_opening_alone(p_goods integer)
returns varchar
language plpgsql
as $$
declare
    v_store varchar;
begin
    -- the first store (by its code) whose opening holds a figure of the item
    select s.TypeName into v_store
      from StorePDDetail d
      join StorePD p on p.PDID = d.PDID and p.PDType = '期初'
      join YansecimaKf s on s.StoreID = p.StoreID
     where d.GoodsCode = p_goods and not storepd_opening_line_empty(d.SRNumber, d.AvePrice)
     order by s.TypeCode, s.StoreID
     limit 1;
    if v_store is null then
        return null;
    end if;
    begin
        perform 1 from GoodsInfoList where GoodsCode = p_goods for update;
        delete from StoreGoodsInOutDetail b
         using StoreGoodsInOut a, StorePD p
         where b.GoodsCode = p_goods and a.InOutRecnum = b.InOutRecnum and a.InOutType = 3
           and p.PDType = '期初' and a.InOutNo = 'PD-' || p.PDID and a.StoreID = p.StoreID;
        delete from StorePDDetail d
         using StorePD p
         where d.GoodsCode = p_goods and p.PDID = d.PDID and p.PDType = '期初';
        delete from GoodsInfoList where GoodsCode = p_goods;
        raise exception using errcode = 'VUNDO';
    exception
        when sqlstate 'VUNDO' then
            return v_store;
        when foreign_key_violation then
            return null;
    end;
end
$$;

create or replace function store_held_by_opening_alone(p_store integer)
returns boolean
language plpgsql
as $$
begin
    if not exists (select 1 from StorePDDetail d
                     join StorePD p on p.PDID = d.PDID and p.PDType = '期初'
                    where p.StoreID = p_store and not storepd_opening_line_empty(d.SRNumber, d.AvePrice)) then
        return false;
    end if;
    begin
        perform 1 from YansecimaKf where StoreID = p_store for update;
        delete from StoreGoodsInOut a
         using StorePD p
         where p.StoreID = p_store and p.PDType = '期初' and a.InOutType = 3 and a.InOutNo = 'PD-' || p.PDID
           and a.StoreID = p_store;
        delete from StorePD p where p.StoreID = p_store and p.PDType = '期初';
        delete from YansecimaKf where StoreID = p_store;
        raise exception using errcode = 'VUNDO';
    exception
        when sqlstate 'VUNDO' then
            return true;
        when foreign_key_violation then
            return false;
    end;
end
$$;

-- The first locks of a save of a store's opening, in the order the store's
-- and the goods' deletes take theirs, so that neither waits on the other in
-- a circle: the store (kept from its delete), the opening record, then the
-- goods items of every line the save may post (the lines it changes, p_lines
-- by PDRecNum, those holding a quantity and what the record posted before),
-- in order.  A delete that came first is waited for: a store gone with its
-- opening answers -1; a goods item gone took its empty line with it, which
-- the save's write then misses.  0 when all is locked.
create or replace function storeinit_lock(p_pdid integer, p_lines integer[])
returns integer
language plpgsql
as $$
declare
    v_store integer;
begin
    select s.StoreID into v_store
      from StorePD p
      join YansecimaKf s on s.StoreID = p.StoreID
     where p.PDID = p_pdid and p.PDType = '期初'
       for key share of s;
    if v_store is null then
        return -1;
    end if;
    perform 1 from StorePD p where p.PDID = p_pdid for update;
    perform 1 from GoodsInfoList g
      where g.GoodsCode in (select d.GoodsCode from StorePDDetail d
                             where d.PDID = p_pdid and (d.PDRecNum = any (p_lines) or d.SRNumber <> 0)
                            union
                            select b.GoodsCode from StoreGoodsInOut a
                              join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum
                             where a.InOutType = 3 and a.InOutNo = 'PD-' || p_pdid and a.StoreID = v_store)
      order by g.GoodsCode
      for key share;
    return 0;
end
$$;

-- The opening record of a store and its lines (as 0019), the store kept from
-- its delete while they are read and the goods items of new lines from
-- theirs: a goods item deleted meanwhile gets no line, a store deleted
-- already is refused as its key would refuse it.
create or replace function P_StoreInit(p_operator varchar, p_store integer)
returns table (SelfCode varchar, ChucangCode varchar, GoodsName varchar, Model varchar, Style varchar,
               Unit varchar, GoodsState varchar, SRNumber numeric, AvePrice numeric, ZMNumber numeric,
               OldAvePrice numeric, PDID integer, PDRecNum integer, PDMXFlag integer, RowVersion text)
language plpgsql
as $$
#variable_conflict use_column
declare
    v_pdid integer;
begin
    perform 1 from YansecimaKf s where s.StoreID = p_store for key share;
    if not found then
        raise exception using errcode = 'foreign_key_violation',
                              message = format('store %s does not exist', p_store);
    end if;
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
       for key share of g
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
