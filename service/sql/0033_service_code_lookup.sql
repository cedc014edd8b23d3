-- A new service order's code is tested against the codes in use through
-- their unique index: the code compared as citext, the column's own type.
-- Compared as varchar, each new order read every code of the company.
create or replace function fn_NewFixCode()
returns varchar
language plpgsql
as $$
declare
    code varchar;
begin
    loop
        code := fn_TakeDanCode(localtimestamp, 61);
        if code is null then
            raise exception '服务单号序列不存在';
        end if;
        exit when not exists (select 1 from FixRepInfo where FixCode = code::citext);
    end loop;
    return code;
end;
$$;
