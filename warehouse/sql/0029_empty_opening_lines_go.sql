-- The 库房期初 form writes a line for every goods item and state of a store
-- as soon as the store's opening is opened.  A line whose quantity and price
-- are both 0 holds nothing: it goes with its goods or its store, whoever
-- deletes them, inside the delete's transaction, so that opening a store's
-- opening never keeps a goods item or the store from being deleted.  A line
-- holding a figure stays, and its key refuses the delete as before.
create or replace function storepd_opening_line_empty(p_number numeric, p_price numeric)
returns boolean
language sql
immutable
as $$
    select coalesce(p_number, 0) = 0 and coalesce(p_price, 0) = 0
$$;

create or replace function goodsinfolist_drop_empty_opening_lines() returns trigger language plpgsql as $$
begin
    -- a line typed meanwhile is waited for and kept
    delete from StorePDDetail d
     using StorePD p
     where d.GoodsCode = old.GoodsCode and p.PDID = d.PDID and p.PDType = '期初'
       and storepd_opening_line_empty(d.SRNumber, d.AvePrice);
    return old;
end
$$;
drop trigger if exists goodsinfolist_drop_empty_opening_lines on GoodsInfoList;
create trigger goodsinfolist_drop_empty_opening_lines before delete on GoodsInfoList
    for each row execute function goodsinfolist_drop_empty_opening_lines();

-- The store's opening record goes too once it has no line left; it is locked
-- first, so no line is added to it meanwhile (its lines would go with it).
create or replace function yansecimakf_drop_empty_opening() returns trigger language plpgsql as $$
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
    return old;
end
$$;
drop trigger if exists yansecimakf_drop_empty_opening on YansecimaKf;
create trigger yansecimakf_drop_empty_opening before delete on YansecimaKf
    for each row execute function yansecimakf_drop_empty_opening();

-- The goods delete reads a goods item's lines (and its key checks them).
create index if not exists storepddetail_goods on StorePDDetail (GoodsCode);
