-- Every column that names a store, goods item, partner, money account or
-- person declares its key, so that a master row still named somewhere cannot
-- be deleted (the deletes rely on the key's refusal, SQLSTATE 23503).
--
-- Databases made before a key was declared may hold rows that name a deleted
-- master row.  An optional reference that names nothing is set to NULL by the
-- upgrade: every reader already finds no row for it.  A required reference
-- (a document's store, a ledger row's partner) is never changed or deleted:
-- its key is added "not valid", which checks every new row and every delete
-- from then on, and is validated at once when no row dangles.  Otherwise it
-- stays not valid until the rows are mended and validate_key_when_clean is
-- called again.

-- Validates a key added "not valid"; false (and the key left not valid) while
-- rows still name a missing row.
create or replace function validate_key_when_clean(p_table regclass, p_key name)
returns boolean
language plpgsql
as $$
begin
    execute format('alter table %s validate constraint %I', p_table, p_key);
    return true;
exception when foreign_key_violation then
    return false;
end
$$;

-- The partner ledger: the postings of a partner keep it.
alter table ClientYewu
    add constraint clientyewu_client_fk foreign key (ClientID) references ClientInfo (ClientID) not valid;
select validate_key_when_clean('clientyewu', 'clientyewu_client_fk');

-- The data scope names stores by id beside departments and catalog nodes
-- (Typeflag), so it cannot carry a key: the store rows of the scope go with
-- their store, however it is deleted, inside the delete's transaction.
create or replace function yansecimakf_drop_scope() returns trigger language plpgsql as $$
begin
    delete from DataGuanxia where Typeflag = 1 and DepartID = old.StoreID;
    return old;
end
$$;
create trigger yansecimakf_drop_scope after delete on YansecimaKf
    for each row execute function yansecimakf_drop_scope();

-- Scope rows of stores deleted before grant nothing.
delete from DataGuanxia d
 where d.Typeflag = 1 and not exists (select 1 from YansecimaKf s where s.StoreID = d.DepartID);
