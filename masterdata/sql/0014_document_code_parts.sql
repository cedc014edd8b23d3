-- The rules of a document code as plain SQL functions, which the planner
-- folds into the statement that uses them (no function call per number):
-- the number a series gives next, the highest it may give (eight digits at
-- most), and the code of a number.  fn_DanCodeOf, fn_GetDanCode and
-- fn_TakeDanCode build on them, and so does the client's statement that
-- takes a number by a plain UPDATE of the series row.

create or replace function fn_DanNextNumber(p_curr integer, p_min integer)
returns integer
language sql
immutable
as $$ select greatest(coalesce(p_curr, 1), coalesce(p_min, 1)) $$;

create or replace function fn_DanNumberTop(p_max integer)
returns integer
language sql
immutable
as $$ select least(coalesce(p_max, 99999999), 99999999) $$;

create or replace function fn_DanCodeText(p_prefix varchar, p_n integer)
returns varchar
language sql
immutable
as $$ select (coalesce(trim(p_prefix), '') || lpad(p_n::text, 8, '0'))::varchar $$;

create or replace function fn_DanCodeOf(p_xuno integer, p_prefix varchar, p_n integer, p_max integer)
returns varchar
language plpgsql
immutable
as $$
begin
    if p_n > fn_DanNumberTop(p_max) then
        raise exception '序号 % 已超过最大值 %', p_xuno, fn_DanNumberTop(p_max);
    end if;
    return fn_DanCodeText(p_prefix, p_n);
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
    return fn_DanCodeOf(p_xuno, s.Qianzui, fn_DanNextNumber(s.CurrNo, s.MinNo), s.MaxNo);
end;
$$;

create or replace function fn_TakeDanCode(p_date timestamp, p_xuno integer)
returns varchar
language plpgsql
as $$
declare
    prefix varchar;
    n integer;
    top integer;
begin
    update SetXuhaoNo set CurrNo = fn_DanNextNumber(CurrNo, MinNo) + 1
     where XuNo = p_xuno
    returning Qianzui, CurrNo - 1, MaxNo into prefix, n, top;
    if not found then
        return null;
    end if;
    return fn_DanCodeOf(p_xuno, prefix, n, top);
end;
$$;
