-- The next code of a series taken in one call: fn_GetDanCode builds it and
-- locks the series row (until the caller's transaction ends), and the
-- counter moves past the code's running number.  A rolled-back save gives
-- the number back.  The running number is the code's last eight digits when
-- it ends in eight digits, otherwise the text after its first "-"; a code
-- without one is refused.  A series without a code gives its null or blank
-- code back and changes nothing.
create or replace function fn_TakeDanCode(p_date timestamp, p_xuno integer)
returns varchar
language plpgsql
as $$
declare
    code varchar;
    running text;
begin
    code := fn_GetDanCode(p_date, p_xuno);
    if coalesce(trim(code), '') = '' then
        return code;
    end if;
    if code ~ '[0-9]{8}$' then
        running := right(code, 8);
    elsif position('-' in code) > 0 then
        running := trim(substr(code, position('-' in code) + 1));
    end if;
    if running is null or running !~ '^[0-9]{1,9}$' then
        raise exception '单号没有流水号：%', code;
    end if;
    update SetXuhaoNo set CurrNo = running::integer + 1 where XuNo = p_xuno;
    return code;
end;
$$;
