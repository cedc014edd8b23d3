-- The 应收/应付期初 forms write an opening row for every partner of their
-- side.  An opening row of 0 holds nothing: it goes with its partner, whoever
-- deletes him, inside the delete's transaction.  An opening of money stays,
-- and its key refuses the delete as before.
create or replace function clientinfo_drop_empty_opening() returns trigger language plpgsql as $$
begin
    -- a figure typed meanwhile is waited for and kept
    delete from ClientYewu
     where ClientID = old.ClientID and DataType = '期初'
       and coalesce(YwMoney, 0) = 0 and coalesce(SkMoney, 0) = 0;
    return old;
end
$$;
drop trigger if exists clientinfo_drop_empty_opening on ClientInfo;
create trigger clientinfo_drop_empty_opening before delete on ClientInfo
    for each row execute function clientinfo_drop_empty_opening();
