-- What the complaints handled in p_from <= ChuliDate < p_to cost or earn the
-- person complained about (BToushuMan) in a pay run (docs/pay-run.md): each
-- counts TsNumber 1; ChuliFangan 0 (penalty) deducts ChuliMoney as TousuKk,
-- JCtype -1; 1 (reward) gives it back (TousuKk negative), JCtype 1; any
-- other handling moves no money.
create or replace function fn_PayEvents_Complaints(p_from date, p_to date)
returns table (C_code varchar, KindName varchar, JCtype integer, FixCode varchar, DanjuDate timestamp,
               Figure varchar, Amount numeric, Counted varchar, Share numeric)
language sql stable
as $$
    select trim(t.BToushuMan)::varchar, '投诉'::varchar, case when t.ChuliFangan = 0 then -1 else 1 end,
           coalesce(nullif(trim(t.Tscode), ''), t.TsRecnum::text)::varchar, t.TsDate, 'TousuKk'::varchar,
           case t.ChuliFangan when 0 then coalesce(t.ChuliMoney, 0) when 1 then -coalesce(t.ChuliMoney, 0) else 0 end,
           'TsNumber'::varchar, 1::numeric
      from Tscl t
     where t.ChuliDate >= p_from and t.ChuliDate < p_to and nullif(trim(t.BToushuMan), '') is not null
$$;
