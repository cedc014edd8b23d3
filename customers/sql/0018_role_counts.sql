-- Roles on the customer records of p_from <= date < p_to, for the
-- personnel statistics: HFNumber11 the caller of a follow-up (CustomInfo_Hf,
-- HuifangDate); a complaint's (Tscl, TsDate) maker ZDNumber, printer
-- DYNumber and the person complained about ZZNumber; a member transaction's
-- (CustomInfo_Xf, XFDate) maker ZDNumber and handler JSNumber.
create or replace function fn_RoleCounts_Customers(p_from date, p_to date)
returns table (C_code varchar, Role varchar, Number bigint)
language sql stable
as $$
    select trim(h.HuifangMan)::varchar, 'HFNumber11'::varchar, count(*)
      from CustomInfo_Hf h
     where h.HuifangDate >= p_from and h.HuifangDate < p_to and nullif(trim(h.HuifangMan), '') is not null
     group by trim(h.HuifangMan)
    union all
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from Tscl t
     cross join lateral (values ('ZDNumber', t.ZDMan), ('DYNumber', t.PrintMan), ('ZZNumber', t.BToushuMan)) x(role, man)
     where t.TsDate >= p_from and t.TsDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
    union all
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from CustomInfo_Xf f
     cross join lateral (values ('ZDNumber', f.InputMan), ('JSNumber', f.JsrMan)) x(role, man)
     where f.XFDate >= p_from and f.XFDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
$$;
