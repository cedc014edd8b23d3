-- What the installation and after-sales orders approved in
-- p_from <= CheckDate < p_to pay their staff in a pay run
-- (docs/pay-run.md): each person of the order (FixRepInfo_Penson) his
-- FuwuFee as FixTc, counting FixNumber 1.
create index if not exists fixrepinfo_checkdate on FixRepInfo (CheckDate) where CheckDate is not null;

create or replace function fn_PayEvents_Service(p_from date, p_to date)
returns table (C_code varchar, KindName varchar, JCtype integer, FixCode varchar, DanjuDate timestamp,
               Figure varchar, Amount numeric, Counted varchar, Share numeric)
language sql stable
as $$
    select p.C_code::varchar, '安装售后'::varchar, null::integer, f.FixCode::varchar, f.FixDate, 'FixTc'::varchar,
           coalesce(p.FuwuFee, 0), 'FixNumber'::varchar, 1::numeric
      from FixRepInfo f join FixRepInfo_Penson p on p.FixNum = f.FixNum
     where f.CheckDate >= p_from and f.CheckDate < p_to
$$;
