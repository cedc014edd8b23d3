-- The client reads the running number of a code without "-" from its last
-- eight characters, so a counter beyond eight digits would be read short and
-- hand out old numbers again.  The series refuses to go past 99999999 even
-- when its MaxNo allows more.
create or replace function fn_GetDanCode(p_date timestamp, p_xuno integer)
returns varchar
language plpgsql
as $$
declare
    s record;
    n integer;
    top integer;
begin
    select Qianzui, CurrNo, MinNo, MaxNo into s
      from SetXuhaoNo where XuNo = p_xuno for update;
    if not found then
        return null;
    end if;
    n := greatest(coalesce(s.CurrNo, 1), coalesce(s.MinNo, 1));
    top := least(coalesce(s.MaxNo, 99999999), 99999999);
    if n > top then
        raise exception '序号 % 已超过最大值 %', p_xuno, top;
    end if;
    return coalesce(trim(s.Qianzui), '') || lpad(n::text, 8, '0');
end;
$$;
