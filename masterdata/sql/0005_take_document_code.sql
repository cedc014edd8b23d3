-- Taking a number in one server call.  fn_TakeDanCode advances the counter
-- of a series and returns the code of the number taken: the series row stays
-- locked until the caller's transaction ends, so a second workstation waits
-- and then takes the next number, and a rolled-back save gives its number
-- back.  fn_GetDanCode still only reads the next code (under the same lock).
-- Both build the code in one place, fn_DanCodeOf: the prefix and the running
-- number in eight digits.  The client reads the running number of such a
-- code from its last eight characters, so a series stops at 99999999 even
-- when its MaxNo allows more.  An unknown series gives null.

create or replace function fn_DanCodeOf(p_xuno integer, p_prefix varchar, p_n integer, p_max integer)
returns varchar
language plpgsql
immutable
as $$
declare
    top integer := least(coalesce(p_max, 99999999), 99999999);
begin
    if p_n > top then
        raise exception '序号 % 已超过最大值 %', p_xuno, top;
    end if;
    return coalesce(trim(p_prefix), '') || lpad(p_n::text, 8, '0');
end;
$$;

create or replace function fn_GetDanCode(p_date timestamp, p_xuno integer)
returns varchar
language plpgsql
as $$
declare
    s record;
begin
    select Qianzui, CurrNo, MinNo, MaxNo into s
      from SetXuhaoNo where XuNo = p_xuno for update;
    if not found then
        return null;
    end if;
    return fn_DanCodeOf(p_xuno, s.Qianzui, greatest(coalesce(s.CurrNo, 1), coalesce(s.MinNo, 1)), s.MaxNo);
end;
$$;

-- One UPDATE locks the row and moves the counter (a failed code check below
-- undoes it with the statement).
create or replace function fn_TakeDanCode(p_date timestamp, p_xuno integer)
returns varchar
language plpgsql
as $$
declare
    prefix varchar;
    n integer;
    top integer;
begin
    update SetXuhaoNo set CurrNo = greatest(coalesce(CurrNo, 1), coalesce(MinNo, 1)) + 1
     where XuNo = p_xuno
    returning Qianzui, CurrNo - 1, MaxNo into prefix, n, top;
    if not found then
        return null;
    end if;
    return fn_DanCodeOf(p_xuno, prefix, n, top);
end;
$$;
