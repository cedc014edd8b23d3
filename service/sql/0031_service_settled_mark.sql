-- A service order is settled (SYDate, SYMan) only while nothing is owed on
-- it.  Receipts set and clear the mark themselves; a change of the charges
-- (the order forms' save, or any other writer of DJMoneys) that leaves money
-- owed, or paid beyond the charges, clears it in the same statement, so the
-- lists of unpaid orders find the order again until a receipt covers it.
-- A change that leaves nothing owed keeps the mark as it was.
create or replace function fixrepinfo_charges_unsettle()
returns trigger
language plpgsql
as $$
begin
    if coalesce(new.DJMoneys, 0) - coalesce(new.SKMoneys, 0) <> 0 then
        new.SYDate := null;
        new.SYMan := null;
    end if;
    return new;
end;
$$;

drop trigger if exists fixrepinfo_charges_unsettle on FixRepInfo;
create trigger fixrepinfo_charges_unsettle
    before update of DJMoneys on FixRepInfo
    for each row
    when (new.DJMoneys is distinct from old.DJMoneys)
    execute function fixrepinfo_charges_unsettle();
