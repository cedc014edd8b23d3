-- Every column that names a department declares its key, as the store, goods
-- and partner columns do (see 0011): a department still named anywhere
-- cannot be deleted, and the delete reads the key's refusal as "in use".
-- Each table's owner declares its own; this script the persons'.
--
-- A department reference is optional: one that names nothing (0 or a
-- deleted department) holds NULL from here on; every reader already found no
-- department for it.

update DepartPeson a set DepartID = null
 where a.DepartID is not null and not exists (select 1 from Department d where d.DepartID = a.DepartID);
alter table DepartPeson
    add constraint departpeson_depart_fk foreign key (DepartID) references Department (DepartID);

-- The data scope names departments by id beside stores and catalog nodes
-- (Typeflag), so it cannot carry a key: a department's scope rows go with
-- it, inside the delete's transaction, as a store's do.
create or replace function department_drop_scope() returns trigger language plpgsql as $$
begin
    delete from DataGuanxia where Typeflag = 0 and DepartID = old.DepartID;
    return old;
end
$$;
create trigger department_drop_scope after delete on Department
    for each row execute function department_drop_scope();

-- Scope rows of departments deleted before grant nothing.
delete from DataGuanxia d
 where d.Typeflag = 0 and not exists (select 1 from Department t where t.DepartID = d.DepartID);
