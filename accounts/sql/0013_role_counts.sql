-- Roles on the journal rows (FinSyInfo, by SyDate) and the other money
-- documents (qtsk, by InOutDate) of p_from <= date < p_to, for the personnel
-- statistics: ZDNumber the maker (InputMan, ZDMan), DYNumber the printer,
-- SHNumber the approver (qtsk), DZNumber4 the reconciler (DuizhangMan);
-- qtsk's SellMan is the applicant (SQNumber5) of kind 2, the claimant
-- (BXNumber5) of kind 3 and the handler (JSNumber) of the others.
create or replace function fn_RoleCounts_Accounts(p_from date, p_to date)
returns table (C_code varchar, Role varchar, Number bigint)
language sql stable
as $$
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from FinSyInfo a
     cross join lateral (values ('ZDNumber', a.InputMan), ('DYNumber', a.PrintMan),
                                ('DZNumber4', a.DuizhangMan)) x(role, man)
     where a.SyDate >= p_from and a.SyDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
    union all
    select trim(x.man)::varchar, x.role::varchar, count(*)
      from qtsk a
     cross join lateral (values ('ZDNumber', a.ZDMan), ('DYNumber', a.PrintMan), ('SHNumber', a.CheckMan),
                                (case a.InOutType when 2 then 'SQNumber5' when 3 then 'BXNumber5' else 'JSNumber' end,
                                 a.SellMan)) x(role, man)
     where a.InOutDate >= p_from and a.InOutDate < p_to and nullif(trim(x.man), '') is not null
     group by trim(x.man), x.role
$$;
